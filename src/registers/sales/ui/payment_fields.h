#pragma once
// The fields of the payment windows ("Innbetaling faktura", "Betaling inngående faktura"):
// number, date, company, accounts, amounts with the amount including VAT, VAT code and
// text, and what is typed read back with the checks a posting needs.
#include "registers/sales/invoices.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales::ui {

struct PaymentFieldValues {
  QString number;  // "Nr.:" (read-only)
  QDate date;
  QString company;  // "Firma:" (read-only)
  int toAccount = 0, fromAccount = 0;  // "INN:", "UT:"
  double sum = 0, vatsum = 0;
  int vatcode = 0;
  QString text;
  bool invoiceField = false;  // "Fakturanr.:" (the supplier's invoice number)
  QString invoiceNumber;
};

// Lays the fields out in the dialog with the buttons "Godkjenn betaling" (returned, not
// connected) and "Avbryt" (rejects); "Dato:" is focused and selected. The fields by their
// captions; the VAT follows a typed sum and "Inkl. MVA:" follows both.
QHash<QString, QLineEdit*> BuildPaymentFields(QDialog* dialog, const PaymentFieldValues& values, QLabel** inclVat,
                                              QPushButton** approve);

// What is typed, checked: a date, accounts that are whole numbers above 0, an amount above
// 0. False (the message shown, the field to correct focused) otherwise.
bool ReadPaymentFields(const QHash<QString, QLineEdit*>& fields, PaymentFieldValues* out);

// The fields of a payment (InvoicePayment, PoPayment) and what was typed back into it.
template <typename Payment>
PaymentFieldValues PaymentFieldsOf(const Payment& p, const QString& company) {
  PaymentFieldValues v;
  v.number = p.invoiceno;
  v.date = p.date;
  v.company = company;
  v.toAccount = p.toAccount;
  v.fromAccount = p.fromAccount;
  v.sum = p.sum;
  v.vatsum = p.vatsum;
  v.vatcode = p.vatcode;
  v.text = p.text;
  return v;
}
template <typename Payment>
void TakeTypedPayment(const PaymentFieldValues& typed, Payment* p) {
  p->date = typed.date;
  p->toAccount = typed.toAccount;
  p->fromAccount = typed.fromAccount;
  p->sum = typed.sum;
  p->vatsum = typed.vatsum;
  p->vatcode = typed.vatcode;
  p->text = typed.text;
}

// A payment window: the fields above, "Godkjenn betaling" running approvePayment (which
// closes the window on success) and "Avbryt".
class PaymentDialog : public QDialog {
  Q_OBJECT
 public:
  PaymentDialog(db::DatabaseModule& dm, QWidget* parent);
  QLineEdit* field(const QString& caption) const { return fields_.value(caption); }  // "Dato:", "Sum:", ...
  QLabel* inclVatLabel() const { return inclVat_; }
  QPushButton* approveButton() const { return approve_; }
  const PostingResult& posting() const { return posting_; }

 public Q_SLOTS:
  // "Godkjenn betaling": saves the posting and the document's new state; closes on success.
  virtual bool approvePayment() = 0;

 protected:
  // Lays out the fields (the window's title set first, for its width).
  void build(const PaymentFieldValues& values);

  db::DatabaseModule& dm_;
  PostingResult posting_;
  QHash<QString, QLineEdit*> fields_;
  QLabel* inclVat_ = nullptr;
  QPushButton* approve_ = nullptr;
};

}  // namespace bedrivo::sales::ui
