/*
 * Offers the order list printout as a choice of three kinds, and prints the invoice list without a
 * dialog, both through the list-print engine. readRows reads the rows of whatever the given
 * dataset shows and reports any failure to the user. print() and PrintInvoiceList then prepare
 * their kind of list and print it at once. The chosen radio button index is stored, so the dialog
 * reopens on the last choice.
 */
#include "registers/sales/ui/order_list_print_form.h"

#include "db/dataset.h"
#include "print/print_settings.h"
#include "print/register_lists.h"
#include "print/ui/list_print.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bedrivo::sales::ui {

using namespace Qt::StringLiterals;

namespace {

// Reads the list's rows with the hourglass; false (the user has been told) on failure.
bool readRows(db::Dataset& table, bool invoices, QList<print::OrderListRow>* rows, QWidget* parent) {
  QString error;
  // The wait cursor is restored before the error box, so the message appears with the normal
  // cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = print::ReadOrderListRows(print::SourceOf(table), invoices, rows, &error);
  QApplication::restoreOverrideCursor();
  if (!ok) QMessageBox::critical(parent, u"FEIL"_s, u"Kan ikke lese listen: "_s + error);
  return ok;
}

}  // namespace

OrderListPrintForm::OrderListPrintForm(db::Dataset& orders, QWidget* parent) : QDialog(parent), orders_(orders) {
  setObjectName(u"OrderListPrintForm"_s);
  setWindowTitle(u"Ordreliste"_s);
  auto* box = new QGroupBox(u"Utskrift av:"_s, this);
  auto* boxLayout = new QVBoxLayout(box);
  for (const QString& text : {u"Ordreliste"_s, u"Ordreliste med ordretotal"_s, u"Produksjonsliste"_s}) {
    auto* r = new QRadioButton(text, box);
    choices_ << r;
    boxLayout->addWidget(r);
  }
  // A stored index outside 0..2, such as 5, falls back to the first choice, "Ordreliste".
  const int index = print::Settings().ReadInteger(u"OrderListPrintIndex"_s);
  choices_.value(index >= 0 && index < choices_.size() ? index : 0)->setChecked(true);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* go = buttons->addButton(u"Skriv ut"_s, QDialogButtonBox::AcceptRole);
  buttons->addButton(u"Avbryt"_s, QDialogButtonBox::RejectRole);
  // The dialog closes only when printing succeeds; on failure it stays open for another try.
  connect(go, &QPushButton::clicked, this, [this] {
    if (print()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addWidget(buttons);
}

bool OrderListPrintForm::print() {
  int index = 0;
  for (int i = 0; i < choices_.size(); ++i)
    if (choices_[i]->isChecked()) index = i;
  // The index is saved before the rows are read, so the choice is kept even when reading or
  // printing fails.
  print::Settings().WriteInteger(u"OrderListPrintIndex"_s, index);
  QList<print::OrderListRow> rows;
  if (!readRows(orders_, false, &rows, this)) return false;
  // The kinds are in the same order as the radio buttons, so index 2, "Produksjonsliste", prints
  // Production.
  const print::OrderListKind kinds[] = {print::OrderListKind::Orders, print::OrderListKind::OrdersWithTotals,
                                        print::OrderListKind::Production};
  print::PrepareOrderListPrintout(kinds[index], std::move(rows));
  return print::PrintListNow(this);
}

// Here the invoices flag is true and the kind is always Invoices.
bool PrintInvoiceList(db::Dataset& invoices, QWidget* parent) {
  QList<print::OrderListRow> rows;
  if (!readRows(invoices, true, &rows, parent)) return false;
  print::PrepareOrderListPrintout(print::OrderListKind::Invoices, std::move(rows));
  return print::PrintListNow(parent);
}

}  // namespace bedrivo::sales::ui
