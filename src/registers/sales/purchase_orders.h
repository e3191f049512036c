#pragma once
// Purchase orders: ordering and receiving with their stock bookings, and the payment of
// the supplier's invoice with its posting. The operations work on the current record of
// POTable (the record screen's, or one put there by SelectDocument), ask no questions (the
// screens ask those named here first) and return their Outcome.
//
// Stock. A line's `volume` holds what has been received into stock for it. Ordering
// ("Bestilt") books the lines' outstanding quantities (itemcount - volume) into the
// products' `inorder`, once: only from a status that has nothing on order ("Ikke bestilt",
// "Prisforespørsel", or any without the status table's onOrder); a second "Bestilt" books
// nothing (result->alreadyOrdered). Receiving books the difference to `volume` into
// `instock` and, when the goods were on order, out of `inorder`: "Delvis mottatt" takes
// the received quantities the user typed ("Mottatt", itemdelivered), "Alt mottatt" the
// whole quantities (the lines then show everything received, itemremain 0). Every booking
// is a relative UPDATE of the product row in the transaction that saves the line and the
// status, and sets the product's lastorder (and firstsale when empty) to today. Lines whose
// product is not in the register are left alone.
#include "foundation/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::sales {

struct PostingResult;

// The drop-down's statuses, in order.
QStringList PurchaseOrderStatuses();

// The stock question of "Bestilt", "Delvis mottatt" and "Alt mottatt"; it names the product
// table when that is not the ordinary one.
QString UpdateStockQuestion(const QString& productTable);
// The statuses that ask it.
bool StatusBooksStock(const QString& status);

// The status chosen: saved with what else is typed into the record, in one transaction with
// its stock bookings when bookStock (the user answered yes). "Alt mottatt" without
// bookStock marks every line fully received (itemdelivered := itemcount, itemremain 0) and
// books nothing. Other statuses are only saved ("Sett status" uses this with bookStock
// false for "Bestilt" and "Ordrebekreftet").
struct PoStatusResult {
  int linesBooked = 0;
  bool alreadyOrdered = false;  // "Bestilt" with the goods on order already: nothing booked
};
Outcome SetPurchaseOrderStatus(db::DatabaseModule& dm, const QString& status, bool bookStock,
                               PoStatusResult* result = nullptr);
inline constexpr const char* kAlreadyOrdered =
    "Varene i denne bestillingen er allerede lagt til i bestilt antall. Ingenting er lagt til på nytt.";

// Lines of the purchase order with more received than ordered; the screen asks
// kOverReceiptQuestion before "Delvis mottatt" books them.
int OverReceivedLines(db::Connection& c, qint64 poId);
inline constexpr const char* kOverReceiptQuestion =
    "Mottatt antall er større enn bestilt antall på en eller flere varelinjer. Ta imot likevel?";

// Received quantities typed by script (`po receive --line CODE:QTY`): the first line with
// that product code gets itemdelivered := QTY. Unknown codes, and more than ordered unless
// allowOver, are named in the failure and nothing is changed.
struct ReceivedQuantity {
  QString productcode;
  double quantity = 0;
};
Outcome SetReceivedQuantities(db::DatabaseModule& dm, const QList<ReceivedQuantity>& received, bool allowOver);

// The payment window "Betaling inngående faktura" ("Betaling inngående faktura / innkjøp
// nr.: <ordernumber>"): prefilled from the current purchase order: date today, the
// supplier, sum ordercost, vatsum orderVAT, vatcode, text "Betaling innkjøp <ordernumber>",
// UT "PosteringKontoBank", INN "PosteringKontoInnkjøp" (0: the setting).
struct PoPayment {
  QDate date;
  qint64 companyid = 0;
  QString invoiceno;
  double sum = 0, vatsum = 0;
  int vatcode = 0;
  QString text;
  int fromAccount = 0, toAccount = 0;
  double inclVat() const { return sum + vatsum; }  // "Inkl. MVA:"
};
PoPayment PoPaymentDefaults(db::DatabaseModule& dm);
QString PoPaymentCaption(const QString& ordernumber);

// "Godkjenn betaling": in one transaction (the purchase order's row locked) the posting is
// saved (vatsum by its own rule) and the purchase order gets status "Betalt". Refused,
// nothing saved: an amount not above 0, accounts that are not set or not whole numbers
// above 0, a purchase order that is paid or cancelled already (kPoNotPayable).
Outcome PayPurchaseOrder(db::DatabaseModule& dm, const PoPayment& payment, PostingResult* result);
inline constexpr const char* kPoNotPayable = "Bestillingen kan ikke betales: den er betalt eller kansellert.";

}  // namespace bedrivo::sales
