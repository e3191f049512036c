#pragma once
// The stock screens: the stock list "Lagerliste" (ProductStoreForm), "Endre varelager"
// (ProductLocationSelectForm), "Varelagerstatus" (ProductStatusForm) and "Forbruk av varer"
// (ProductCountForm).
#include "registers/products/stock.h"
#include "registers/products/stock_tables.h"
#include "shell/ui/list_form.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;

namespace bedrivo::db {
class DatabaseModule;
class DatasetModel;
}  // namespace bedrivo::db

namespace bedrivo::products::ui {

class StockListForm : public bedrivo::ui::ListForm {
  Q_OBJECT
 public:
  explicit StockListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QAction* commandAction(const QString& caption) const;
  bool pricesFirst() const { return pricesFirst_; }

  std::function<void()> showRecordScreen;    // "Rediger"
  std::function<void()> showLocationSelect;  // "Bytt varelager"
  std::function<void()> showStatus;          // "Varelagerstatus"
  std::function<void()> showTerminal;        // "Oppdater lager fra handterminal"

 public Q_SLOTS:
  // The list with the stock filter "instock>0 OR minstock>0".
  void showStock();
  // "Vis priser i de første kolonnene": the price columns from column 5, EAN last; again
  // puts them back.
  void togglePricesFirst();
  void refreshCaption();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  db::DatabaseModule& dm_;
  QList<QAction*> commands_;
  bool pricesFirst_ = false;
};

// "Endre varelager": rows 1 to 6 ("Navn på lager", "Tabellnavn"), row 1 fixed; "Velg varelager"
// lists the names; "Velg" switches; "Opprett tabell" makes the chosen row's table with the
// product layout. Closing stores rows 2 to 6.
class ProductLocationSelectForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProductLocationSelectForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QTableWidget* grid() const { return grid_; }
  QComboBox* choice() const { return choice_; }
  // "Velg": true when the chosen table is now in use.
  bool choose();
  bool createTable();
  std::function<void()> switched;  // after a switch (captions follow)

 protected:
  void done(int r) override;

 private:
  void refreshChoice();
  QList<StockLocation> rows() const;
  db::DatabaseModule& dm_;
  QTableWidget* grid_ = nullptr;
  QComboBox* choice_ = nullptr;
};

// "Varelagerstatus": the figures of the product table in use under its current filter.
class ProductStatusForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProductStatusForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  // Reads the figures again (on show).
  bool refresh();
  QString valueText(const QString& label) const;
  const StockStatus& status() const { return status_; }
  // "Utskrift": prints and closes.
  void print();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  db::DatabaseModule& dm_;
  StockStatus status_;
  QList<QLabel*> values_;
  QList<QString> labels_;
};

// "Forbruk av varer" over the report period.
class ProductCountForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProductCountForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QTableView* grid() const { return grid_; }
  QLineEdit* fromEdit() const { return from_; }
  QLineEdit* toEdit() const { return to_; }
  // Runs the summary for the link, in the current order.
  bool run(ConsumptionLink link);
  bool orderBy(int column);

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void showPeriod();
  db::DatabaseModule& dm_;
  db::DatasetModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLineEdit *from_ = nullptr, *to_ = nullptr;
  ConsumptionLink link_ = ConsumptionLink::All;
  QString order_ = QStringLiteral("antall");
};

}  // namespace bedrivo::products::ui
