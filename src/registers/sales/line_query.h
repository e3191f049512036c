#pragma once
// The one live line query (ItemsQuery) and the document kinds it is pointed at.
//
// The query is always "SELECT * FROM items" with the WHERE text ItemsFilter and the ORDER
// BY text ItemsOrder, rebuilt and re-read whenever either changes. A document without an
// id has no lines: a filter left without its value ("orderid=") selects nothing, where a
// plain rebuild would drop the condition and show every line of the database.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::sales {

enum class DocumentKind { Order, PurchaseOrder, Offer, Invoice };

// "orderid", "poid", "offerid", "invoiceid".
QString DocumentIdColumn(DocumentKind kind);
// OrderTable, POTable, OfferTable, InvoiceTable.
db::Dataset& DocumentTable(db::DatabaseModule& dm, DocumentKind kind);
// "<kind>id=<id>"; "<kind>id=" for an id of 0 (no document).
QString DocumentLineFilter(DocumentKind kind, qint64 id);

// The document of the current-document context: order, else purchase order, else offer,
// else invoice. False when no document screen is open.
bool ContextDocumentKind(DocumentKind* kind);
// Id of the context's document of that kind (CurrentOrderId and the like).
int ContextDocumentId(DocumentKind kind);

// The condition that selects nothing ("id<1"), the line query's start value.
inline constexpr const char* kNoLinesFilter = "id<1";
// True for a filter left without its value, which must select nothing.
bool IsValuelessFilter(const QString& filter);

QString ItemsFilter(db::DatabaseModule& dm);
QString ItemsOrder(db::DatabaseModule& dm);
// Set the text and rebuild the query; false (logged) when it does not open.
bool SetItemsFilter(db::DatabaseModule& dm, const QString& filter);
bool SetItemsOrder(db::DatabaseModule& dm, const QString& order);
bool SetItemsView(db::DatabaseModule& dm, const QString& filter, const QString& order);
// Re-reads the line query as it stands (rebuilt when it was never built or is closed).
bool RefreshItems(db::DatabaseModule& dm);

}  // namespace bedrivo::sales
