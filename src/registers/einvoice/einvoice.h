#pragma once
// Electronic invoices from the invoice register: the EHF document (UBL 2.0) of the invoice
// window, and the same invoice as Peppol BIS Billing 3.0 (UBL 2.1), the format Norwegian
// receivers take today. A credit (a negative invoice) goes out as a CreditNote with its
// amounts turned positive. Nothing is written when a value the format requires is missing.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::einvoice {

struct Party {
  QString name, postbox, street, city, postalCode, country = QStringLiteral("NO");
  QString orgNumber;  // as stored ("999 888 777 MVA" may come)
  QString contact;
};

struct Line {
  qint64 id = 0;
  QString code, text, unit, mark;
  double quantity = 0, price = 0, sum = 0;  // sum: the stored line amount (discount applied)
  int vatCode = 0;
};

struct Document {
  QString number;            // the invoice number
  QDate issueDate, dueDate, deliveryDate;
  QString currency = QStringLiteral("NOK");
  QString reference;         // "Deres ref." (subject)
  qint64 paymentId = 0;      // the record id, the payment reference of the EHF window
  double total = 0, vat = 0; // ordertotal, orderVAT as stored
  bool fixedPrice = false;   // pricelock: one line at the fixed price
  double fixedAmount = 0;
  QString fixedText;
  int vatCode = 0;           // the invoice's own code (fixed price)
  Party seller, buyer;
  QStringList deliveryAddress;  // the invoice's delivery address, line by line
  QString account;           // "Firma_KontoNr"
  QList<Line> lines;
  bool creditNote() const;
};

// The invoice with that id, its lines in line-grid order (mark, then id), the company
// settings and the customer's company row. False with *error when it cannot be read.
bool ReadInvoice(db::Connection& c, qint64 invoiceId, Document* out, QString* error);

// The values the format cannot do without, named for the user ("Firmaets org.nr.",
// "Kundens org.nr.", "Firmaets kontonummer"); empty when nothing is missing.
QStringList MissingValues(const Document& d, bool bis3);

// The EHF document of the invoice window (UBL 2.0 Invoice, or CreditNote).
QString EhfXml(const Document& d);
// Peppol BIS Billing 3.0 (UBL 2.1 Invoice or CreditNote).
QString Bis3Xml(const Document& d);

// One group of the VAT breakdown: category "S" above 0 %, "Z" at 0 %.
struct VatGroup {
  QString category;
  double percent = 0;
  double taxable = 0;  // the lines' amounts, rounded to cents
  double tax = 0;      // taxable × percent, rounded to cents
};
// The lines (or the fixed price) grouped by rate, in code order; amounts as the document
// writes them (a credit note's positive).
QList<VatGroup> VatBreakdown(const Document& d);

// "3.50" / "-3.50": a point, no grouping, rounded half away from zero.
QString Amount(double value, int decimals = 2);

}  // namespace bedrivo::einvoice
