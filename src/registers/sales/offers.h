#pragma once
// Offers: a priced proposal to a customer. Accepting it ("Tilsagn") makes an order with
// copies of its lines; "Lag innkjøp" (also from an order) makes a purchase order that
// shares the document's line rows. The operations work on the current record of the
// document's table (the record screen's, or one put there by SelectDocument), ask no
// questions (the screens ask those named here first) and return their Outcome.
#include "foundation/outcome.h"
#include "registers/sales/line_query.h"

#include <QString>
#include <QStringList>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::sales {

// The drop-down's statuses, in order: "Ikke utsendt", "Utsendt", "Tilsagn", "Avslått".
QStringList OfferStatuses();

// "Tilsagn" chosen and kCreateOrderQuestion answered yes (when the offer had "Tilsagn"
// already, kSecondOrderQuestion first), or `offers accept`: in one transaction a new order
// (numbering and defaults) with the offer's companyid, userid, external_contact, subject,
// department, projectid, systemid, assetid, jobid, pricelock, lockedprice, pricelocktext,
// payment, deliverydate, deliverycondition, deliveryaddress, transport, volume, weight,
// vatcode, currency and note (object_text); copies of every line of the offer, every
// column as it is, with the order's id and no offer id (what the lines hold for sale is
// booked); the order's totals summed; the offer saved as "Tilsagn" (with what else is typed
// into it). The offer's own lines stay as they were. A failure rolls everything back.
struct OfferOrderResult {
  qint64 orderId = 0;
  QString orderNumber;
  int lines = 0;
};
Outcome AcceptOffer(db::DatabaseModule& dm, OfferOrderResult* result);
inline constexpr const char* kCreateOrderQuestion = "Opprette ordre?";
inline constexpr const char* kSecondOrderQuestion = "Tilbudet har allerede fått tilsagn. Lage en ordre til?";

// "Lag innkjøp" on an offer or an order: in one transaction a new purchase order
// (numbering and defaults, no supplier) with the document's userid, subject, department,
// projectid, systemid, assetid, jobid, volume, weight, vatcode and currency (from an order
// also orderid := the order), every line of the document gets poid := the new purchase
// order (the same rows now belong to both), and its totals are summed. Lines that belonged
// to another purchase order move to the new one: the screen asks kLinesOnPurchaseQuestion
// first when LinesOnPurchaseOrders is not 0.
struct PurchaseFromResult {
  qint64 poId = 0;
  QString poNumber;
  int lines = 0;
};
Outcome MakePurchaseOrder(db::DatabaseModule& dm, DocumentKind from, PurchaseFromResult* result);
int LinesOnPurchaseOrders(db::Connection& c, DocumentKind kind, qint64 id);
inline constexpr const char* kLinesOnPurchaseQuestion =
    "Noen av varelinjene hører allerede til en bestilling. Lage innkjøp likevel?";

}  // namespace bedrivo::sales

namespace bedrivo::sales {

// The offer standard text, "OfferStandardText.txt" in the program's "etc" folder; empty
// when there is none.
QString OfferStandardTextFile();
QString ReadOfferStandardText();
// Writes the text back when it is not what was read (`before`); a failure names the file.
Outcome WriteOfferStandardText(const QString& before, const QString& now);

}  // namespace bedrivo::sales
