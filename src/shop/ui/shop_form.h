#pragma once
// "Kvistel Butikk": the keyboard-driven shop screen. F4 opens a sale, the code field takes
// what the scanner or the keyboard types (EAN or product code, Enter), F9 and F10 pay,
// F8 prints the receipt, "Avbryt" cancels the open sale, the arrows and "I DAG" browse
// earlier sales while none is open.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace bedrivo::db {
class DatabaseModule;
}
namespace bedrivo::sales::ui {
class LineGrid;
}

namespace bedrivo::shop::ui {

class ShopForm : public QWidget {
  Q_OBJECT
 public:
  explicit ShopForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  QPushButton* button(const QString& objectName) const;
  QLineEdit* codeField() const { return code_; }
  QLineEdit* quantityField() const { return quantity_; }
  QLabel* sumLabel() const { return sum_; }
  QLabel* cashDueLabel() const { return cashDue_; }
  QLabel* cardDueLabel() const { return cardDue_; }
  QLineEdit* tenderedField() const { return tendered_; }
  QLabel* changeLabel() const { return change_; }
  QLineEdit* extraField() const { return extra_; }
  QLabel* cardSumLabel() const { return cardSum_; }
  QLabel* paymentText() const { return paymentText_; }
  QWidget* cashPanel() const { return cashPanel_; }
  QWidget* cardPanel() const { return cardPanel_; }
  sales::ui::LineGrid* grid() const { return grid_; }
  qint64 sale() const { return sale_; }
  bool saleOpen() const { return open_; }

  void newSale();
  void addCode();
  void pay(int method);
  void printReceipt();
  void cancelSale();
  void step(int direction);
  void showToday();
  void updateSums();

 Q_SIGNALS:
  void openCashier();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void showSale(qint64 sale);
  void setSaleOpen(bool open);
  qint64 lastNumber() const;

  db::DatabaseModule& dm_;
  qint64 sale_ = 0;
  bool open_ = false;
  double total_ = 0, cashDueValue_ = 0;
  QString placementMode_;
  QLineEdit* code_ = nullptr;
  QLineEdit* quantity_ = nullptr;
  QLabel* sum_ = nullptr;
  QLabel* paymentText_ = nullptr;
  QWidget* cashPanel_ = nullptr;
  QLabel* cashDue_ = nullptr;
  QLineEdit* tendered_ = nullptr;
  QLabel* change_ = nullptr;
  QWidget* cardPanel_ = nullptr;
  QLabel* cardDue_ = nullptr;
  QLineEdit* extra_ = nullptr;
  QLabel* cardSum_ = nullptr;
  QLabel* status_ = nullptr;
  sales::ui::LineGrid* grid_ = nullptr;
};

}  // namespace bedrivo::shop::ui
