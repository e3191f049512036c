#pragma once
// "Kasse": the touch-friendly cashier. An amount field that takes typed amounts for the 14
// quick buttons and the codes a USB bar-code scanner types (with Enter), the payment
// buttons with the change for cash, the receipt, and a menu with the line grid.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bedrivo::db {
class DatabaseModule;
}
namespace bedrivo::sales::ui {
class LineGrid;
}

namespace bedrivo::shop::ui {

class CashierForm : public QWidget {
  Q_OBJECT
 public:
  explicit CashierForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  QLineEdit* amountField() const { return amount_; }
  QPushButton* quickButton(int n) const { return quick_[n - 1]; }
  QPushButton* button(const QString& objectName) const;  // "CashButton", "CardButton", "NewSaleButton", ...
  QLabel* totalLabel() const { return total_; }
  QLineEdit* tenderedField() const { return tendered_; }
  QLabel* changeLabel() const { return change_; }
  QWidget* cashPanel() const { return cashPanel_; }
  QWidget* menuPanel() const { return menuPanel_; }
  QCheckBox* receiptTick() const { return printReceipt_; }
  QCheckBox* vatTick() const { return printVat_; }
  sales::ui::LineGrid* grid() const { return grid_; }
  qint64 sale() const { return sale_; }
  double runningTotal() const { return runningTotal_; }

  void newSale();
  void pressQuickButton(int n);
  // Enter in the amount field: the text as EAN or product code.
  void scan();
  void pay(int method);
  void refresh();
  void reinitialise();

 Q_SIGNALS:
  void openShop();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showSale(qint64 sale);
  void updateTotal();
  void setSaleOpen(bool open);
  void updateChange();

  db::DatabaseModule& dm_;
  qint64 sale_ = 0;
  double runningTotal_ = 0;
  bool open_ = false;
  QString placementMode_;
  QLineEdit* amount_ = nullptr;
  QPushButton* quick_[14] = {};
  QLabel* total_ = nullptr;
  QLabel* returnNote_ = nullptr;
  QPushButton* cash_ = nullptr;
  QPushButton* card_ = nullptr;
  QPushButton* newSale_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* returnButton_ = nullptr;
  QPushButton* menu_ = nullptr;
  QPushButton* settings_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* products_ = nullptr;
  QCheckBox* printReceipt_ = nullptr;
  QCheckBox* printVat_ = nullptr;
  QWidget* cashPanel_ = nullptr;
  QLineEdit* tendered_ = nullptr;
  QLabel* change_ = nullptr;
  QWidget* menuPanel_ = nullptr;
  sales::ui::LineGrid* grid_ = nullptr;
};

}  // namespace bedrivo::shop::ui
