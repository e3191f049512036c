#pragma once
// Orders: statuses, new orders, delivery with delivery date, order to invoice, credit
// orders and "Dupliser". The operations work on the current record of OrderTable (the
// record screen's order, or one put there by SelectDocument) and the line query, ask no
// question of their own unless said (the screens ask the questions named here first), and
// report a failure to the user ("Feil" message and a "FEIL:" log line) before returning false.
#include "foundation/outcome.h"
#include "registers/sales/line_query.h"
#include "registers/sales/status_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class DatabaseModule;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::sales {

// The statuses of the record screen's drop-down, in order: "Ikke startet", "Pågående",
// "Utsatt", "Venter på andre", "Venter på kontroll", "Ferdig", "Kontant", "Balanse",
// "Faktura", "Kreditordre".
QStringList OrderStatuses();

// Statuses whose orders are not delivered ("Faktura", "Balanse", "Ferdig"). A credit order
// is delivered: that books its goods back into stock.
bool OrderDeliveryFrozen(const QString& status);

// "Ny" of the list and "Ny post" of the record screen: a row being edited is saved first,
// then a new order is inserted and saved at once (it gets its number and id) and left in
// edit state as the current record. Returns its id; 0 when it could not be made (reported,
// or refused by the numbering).
qint64 NewOrder(db::DatabaseModule& dm);

// A company chosen for a document (order, invoice, offer) being edited: an empty delivery
// address becomes the company's name, street address and "postalcode city" (CR LF between),
// an external_contact of 0 the company's default contact. Sets companyid as well.
bool ApplyCompanyToDocument(db::DatabaseModule& dm, db::Dataset& document, qint64 companyId);

// A new order for a company with lines by product code, in one transaction (batch entry,
// e.g. orders from a web shop). The lines take the product's values as the line editor
// gives them. An unknown company or product code makes nothing and is named in *error.
struct OrderLineRequest {
  QString productcode;
  double quantity = 0;
};
struct NewOrderResult {
  qint64 id = 0;
  QString number;
  int lines = 0;
};
bool CreateOrder(db::DatabaseModule& dm, qint64 companyId, const QList<OrderLineRequest>& lines,
                 NewOrderResult* result, QString* error);
// The same for any document kind (offers, purchase orders: the company is the customer or
// the supplier).
bool CreateDocument(db::DatabaseModule& dm, DocumentKind kind, qint64 companyId, const QList<OrderLineRequest>& lines,
                    NewOrderResult* result, QString* error);

// Delivery of the current order: "Lever ordre" (all false) and "Lever hele ordren" (all
// true; the screen asks kDeliverAllQuestion first). Nothing happens for a status that
// OrderDeliveryFrozen names. DeliverLines runs on the order's lines; when it delivered
// everything and the user may write orders, deliverydate := today and the record is read
// again. The date is written only when the delivery ran. True when the delivery ran.
// *booked: the lines that changed stock (0 when another delivery had booked everything).
bool DeliverOrder(db::DatabaseModule& dm, bool all, int* booked = nullptr);
inline constexpr const char* kDeliverAllQuestion = "Levere alt i ordren?";

// Order to invoice (status "Faktura" chosen and kCreateInvoiceQuestion answered yes, or
// `orders invoice`), all in one transaction: a new invoice (numbering and defaults) with
// the order's companyid, userid, external_contact, subject, department, projectid,
// systemid, assetid, jobid, pricelock, lockedprice, pricelocktext, payment, deliverydate,
// deliverycondition, deliveryaddress, transport, volume, weight, vatcode and currency, and
// its due date from the copied terms; then the order's lines not yet on an invoice
// (invoiceid 0 or NULL) are moved to it, its totals are summed, and the order is saved with
// status "Faktura" (other edits of the order being saved with it). When no line is left to
// move, no invoice is made, the order is still saved as "Faktura" and result->invoiceId is 0
// (the caller tells kNothingToInvoice). A failure rolls everything back; its text is the
// outcome's.
struct OrderInvoiceResult {
  qint64 invoiceId = 0;
  QString invoiceNumber;
  int linesMoved = 0;
};
Outcome InvoiceOrder(db::DatabaseModule& dm, OrderInvoiceResult* result);
inline constexpr const char* kCreateInvoiceQuestion = "Opprette faktura?";
inline constexpr const char* kNothingToInvoice = "Ordren har ingen varelinjer som ikke allerede er fakturert.";
// What the screen says after it made the invoice: "Faktura <nr> er opprettet." and the
// offer to open it.
QString InvoiceCreatedText(const QString& invoiceNumber);

// Credit order (status "Kreditordre" chosen and kCreditOrderQuestion answered yes): every
// line with itemcount > 0 gets -itemcount (its sums following), the order's totals are
// summed once from the negated lines, and the order is saved with status "Kreditordre";
// one transaction. Lines already negative stay, so doing it twice negates nothing more.
Outcome MakeCreditOrder(db::DatabaseModule& dm);
inline constexpr const char* kCreditOrderQuestion = "Gjør ordren om til kreditordre?";

// "Dupliser": a new order (own number, today's date, "Ikke startet") with the header
// fields of the order header file and copies of all lines (code, text, price, quantity,
// unit, discount, mark, cost, VAT code, serial, EAN, weight; nothing delivered). The copy is made in
// memory; the header file and the line clipboard file are written as well, as before.
// The new order becomes the current record and the document context. Returns its id, 0
// on failure (reported; nothing made).
qint64 DuplicateOrder(db::DatabaseModule& dm);

}  // namespace bedrivo::sales
