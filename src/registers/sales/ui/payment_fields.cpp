/*
 * Builds and reads the fields of a payment dialog. BuildPaymentFields lays out one line edit per
 * caption, keeps the VAT and the including-VAT label in step with the amount, and returns the
 * edits keyed by caption. ReadPaymentFields later uses that same map to check the date, accounts
 * and amount and to fill PaymentFieldValues. PaymentDialog::build joins the two by storing the map
 * and wiring the approve button to approvePayment.
 */
#include "registers/sales/ui/payment_fields.h"

#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "registers/ledger/entries.h"
#include "registers/sales/invoices.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace bedrivo::sales::ui {

QHash<QString, QLineEdit*> BuildPaymentFields(QDialog* dialog, const PaymentFieldValues& v, QLabel** inclVat,
                                              QPushButton** approve) {
  QHash<QString, QLineEdit*> fields;
  auto* form = new QFormLayout;
  // Each edit is keyed and named by its caption with the colon, such as "Sum:", which is the key
  // ReadPaymentFields looks up.
  auto add = [&](const QString& caption, const QString& text) {
    auto* e = new QLineEdit(text, dialog);
    e->setObjectName(caption);
    fields.insert(caption, e);
    form->addRow(caption, e);
    return e;
  };
  add(QStringLiteral("Nr.:"), v.number)->setReadOnly(true);
  QLineEdit* date = add(QStringLiteral("Dato:"), v.date.toString(QStringLiteral("dd.MM.yyyy")));
  QLineEdit* company = add(QStringLiteral("Firma:"), v.company);
  company->setReadOnly(true);
  add(QStringLiteral("INN:"), QString::number(v.toAccount));
  add(QStringLiteral("UT:"), QString::number(v.fromAccount));
  QLineEdit* sum = add(QStringLiteral("Sum:"), QString::number(v.sum, 'f', 2));
  QLineEdit* vat = add(QStringLiteral("MVA:"), QString::number(v.vatsum, 'f', 2));
  auto* label = new QLabel(dialog);
  label->setObjectName(QStringLiteral("Inkl. MVA:"));
  // The including-VAT label is not in the map; it reaches the caller only through inclVat.
  form->addRow(QStringLiteral("Inkl. MVA:"), label);
  QLineEdit* code = add(QStringLiteral("MVA-kode:"), QString::number(v.vatcode));
  add(QStringLiteral("Tekst:"), v.text);
  // The invoice number field exists only when invoiceField is set; without it the reader finds no
  // edit and leaves invoiceNumber as it was.
  if (v.invoiceField) add(QStringLiteral("Fakturanr.:"), v.invoiceNumber);
  const auto showInclVat = [sum, vat, label] {
    // Example: sum "100" and VAT "25" show "125.00".
    label->setText(QString::number(ParseNumber(sum->text()) + ParseNumber(vat->text()), 'f', 2));
  };
  // A part payment's VAT follows its amount (the posting derives it the same way).
  QObject::connect(sum, &QLineEdit::textEdited, dialog, [sum, vat, code, showInclVat] {
    double amount = 0, vatsum = 0;
    // When the amount does not parse or no VAT sum can be derived for the code, the VAT field
    // keeps its text and only the total is redrawn.
    if (ParsePaymentAmount(sum->text(), &amount) && ledger::EntryVatSum(amount, code->text().trimmed().toInt(), &vatsum))
      vat->setText(QString::number(vatsum, 'f', 2));
    showInclVat();
  });
  // Editing the VAT by hand updates only the total, so a manual VAT stays until the amount is
  // edited again.
  QObject::connect(vat, &QLineEdit::textEdited, dialog, showInclVat);
  showInclVat();

  auto* buttons = new QDialogButtonBox(dialog);
  *approve = buttons->addButton(QStringLiteral("Godkjenn betaling"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // Wide enough for its caption in the title bar and the company's whole name.
  const QFontMetrics fm = dialog->fontMetrics();
  // Example: a title 300 pixels wide needs 460, so the dialog is at least 460 wide unless the
  // company name needs more.
  dialog->setMinimumWidth(std::max({360, fm.horizontalAdvance(dialog->windowTitle()) + 160,
                                    fm.horizontalAdvance(company->text()) + 140}));
  date->setFocus();
  date->selectAll();
  *inclVat = label;
  return fields;
}

bool ReadPaymentFields(const QHash<QString, QLineEdit*>& fields, PaymentFieldValues* out) {
  // A value that cannot be posted keeps the window open with the field to correct.
  const auto refuse = [&fields](const QString& field, const QString& text) {
    WriteLog(QStringLiteral("FEIL: ") + text);
    ShowMessage(QStringLiteral("FEIL"), text);
    fields.value(field)->setFocus();
    fields.value(field)->selectAll();
    return false;
  };
  const QString dateText = fields.value(QStringLiteral("Dato:"))->text().trimmed();
  // Both "dd.MM.yyyy", the format the field is filled with, and "yyyy-MM-dd" are accepted.
  out->date = QDate::fromString(dateText, QStringLiteral("dd.MM.yyyy"));
  if (!out->date.isValid()) out->date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
  if (!out->date.isValid()) return refuse(QStringLiteral("Dato:"), QStringLiteral("Ugyldig dato: ") + dateText);
  // INN is checked before UT; the first bad account stops reading, and the fields read before it
  // are already written to out.
  for (const auto& [field, account] : {std::pair{"INN:", &out->toAccount}, std::pair{"UT:", &out->fromAccount}}) {
    const QString caption = QString::fromLatin1(field);
    const QString text = fields.value(caption)->text();
    if (!ledger::ValidPostingAccountText(text, account))
      return refuse(caption,
                    QStringLiteral("%1 må være et kontonummer (et helt tall større enn 0): «%2»").arg(caption, text));
  }
  const QString sumText = fields.value(QStringLiteral("Sum:"))->text();
  if (!ParsePaymentAmount(sumText, &out->sum))
    return refuse(QStringLiteral("Sum:"),
                  QString::fromUtf8(kBadPaymentAmount) + QStringLiteral(" («") + sumText + QStringLiteral("»)"));
  // The VAT sum and code are not checked; a code that is not a whole number reads as 0.
  out->vatsum = ParseNumber(fields.value(QStringLiteral("MVA:"))->text());
  out->vatcode = fields.value(QStringLiteral("MVA-kode:"))->text().trimmed().toInt();
  out->text = fields.value(QStringLiteral("Tekst:"))->text();
  if (QLineEdit* invoice = fields.value(QStringLiteral("Fakturanr.:"))) out->invoiceNumber = invoice->text().trimmed();
  return true;
}

PaymentDialog::PaymentDialog(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {}

void PaymentDialog::build(const PaymentFieldValues& values) {
  fields_ = BuildPaymentFields(this, values, &inclVat_, &approve_);
  // build must run before the dialog is used, since fields_ and approve_ are set only here.
  connect(approve_, &QPushButton::clicked, this, [this] { approvePayment(); });
}

}  // namespace bedrivo::sales::ui
