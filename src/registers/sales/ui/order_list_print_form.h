#pragma once
// "Ordreliste" (Ctrl+P on the order list): the order list without or with totals, or the
// production list, of the orders the list shows; and the invoice list's "Fakturaliste".
#include <QDialog>

class QRadioButton;

namespace bedrivo::db {
class Dataset;
}

namespace bedrivo::sales::ui {

class OrderListPrintForm : public QDialog {
  Q_OBJECT
 public:
  explicit OrderListPrintForm(db::Dataset& orders, QWidget* parent = nullptr);
  QRadioButton* choice(int index) const { return choices_.value(index); }

 public Q_SLOTS:
  // "Skriv ut": the chosen list (index kept in "OrderListPrintIndex"). True when printed.
  bool print();

 private:
  db::Dataset& orders_;
  QList<QRadioButton*> choices_;
};

// "Fakturaliste" of the invoices the list shows, printed at once. True when printed.
bool PrintInvoiceList(db::Dataset& invoices, QWidget* parent);

}  // namespace bedrivo::sales::ui
