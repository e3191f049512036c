/*
 * Maps each document kind to its id column and table, reads the open document from the
 * current-document context, and keeps the filter and order text of the line query, rebuilding it
 * through the data module. The private rebuild step puts kNoLinesFilter in place of a valueless
 * filter only for the rebuild, then puts the set text back, so ItemsFilter keeps reporting what
 * was set. RefreshItems re-reads an open query and falls back to a full rebuild when it is closed.
 */
#include "registers/sales/line_query.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/log.h"

namespace bedrivo::sales {

QString DocumentIdColumn(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Order: return QStringLiteral("orderid");
    case DocumentKind::PurchaseOrder: return QStringLiteral("poid");
    case DocumentKind::Offer: return QStringLiteral("offerid");
    case DocumentKind::Invoice: return QStringLiteral("invoiceid");
  }
  // A value outside the four enumerators falls back to the order column.
  return QStringLiteral("orderid");
}

db::Dataset& DocumentTable(db::DatabaseModule& dm, DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Order: return dm.OrderTable();
    case DocumentKind::PurchaseOrder: return dm.POTable();
    case DocumentKind::Offer: return dm.OfferTable();
    case DocumentKind::Invoice: return dm.InvoiceTable();
  }
  return dm.OrderTable();
}

QString DocumentLineFilter(DocumentKind kind, qint64 id) {
  // Offer with id 42 gives "offerid=42"; with id 0 or any negative id it gives "offerid=", which
  // IsValuelessFilter marks to select nothing.
  return DocumentIdColumn(kind) + QLatin1Char('=') + (id > 0 ? QString::number(id) : QString());
}

bool ContextDocumentKind(DocumentKind* kind) {
  const CurrentDocumentContext& c = App().doc;
  // The order of the tests decides: with both an order and an invoice id set, Order wins. *kind is
  // left untouched when false is returned.
  if (c.CurrentOrderId != 0) *kind = DocumentKind::Order;
  else if (c.CurrentPOId != 0) *kind = DocumentKind::PurchaseOrder;
  else if (c.CurrentOfferId != 0) *kind = DocumentKind::Offer;
  else if (c.CurrentInvoiceId != 0) *kind = DocumentKind::Invoice;
  else return false;
  return true;
}

int ContextDocumentId(DocumentKind kind) {
  const CurrentDocumentContext& c = App().doc;
  switch (kind) {
    case DocumentKind::Order: return c.CurrentOrderId;
    case DocumentKind::PurchaseOrder: return c.CurrentPOId;
    case DocumentKind::Offer: return c.CurrentOfferId;
    case DocumentKind::Invoice: return c.CurrentInvoiceId;
  }
  return 0;
}

// Trimmed first, so "orderid= " counts as valueless as well; kNoLinesFilter ("id<1") does not.
bool IsValuelessFilter(const QString& filter) { return filter.trimmed().endsWith(QLatin1Char('=')); }

QString ItemsFilter(db::DatabaseModule& dm) { return dm.ItemsQueryParts().filter; }
QString ItemsOrder(db::DatabaseModule& dm) { return dm.ItemsQueryParts().order; }

namespace {

bool rebuild(db::DatabaseModule& dm) {
  db::QueryParts& p = dm.ItemsQueryParts();
  // The builder leaves out a condition without its value; here it must select nothing.
  const QString kept = p.filter;
  if (IsValuelessFilter(kept)) p.filter = QString::fromLatin1(kNoLinesFilter);
  const bool ok = dm.RebuildItemsQuery();
  // The valueless text is restored, so a later SetItemsOrder passes it back in and gets the same
  // substitution.
  p.filter = kept;
  if (!ok) {
    WriteLog(QStringLiteral("SQL ERROR: ") + dm.ItemsQuery().sql());
    WriteLog(QStringLiteral("DB: ") + dm.ItemsQuery().lastError());
  }
  return ok;
}

}  // namespace

bool SetItemsView(db::DatabaseModule& dm, const QString& filter, const QString& order) {
  db::QueryParts& p = dm.ItemsQueryParts();
  p.filter = filter;
  p.order = order;
  return rebuild(dm);
}

bool SetItemsFilter(db::DatabaseModule& dm, const QString& filter) {
  return SetItemsView(dm, filter, dm.ItemsQueryParts().order);
}

bool SetItemsOrder(db::DatabaseModule& dm, const QString& order) {
  return SetItemsView(dm, dm.ItemsQueryParts().filter, order);
}

bool RefreshItems(db::DatabaseModule& dm) {
  db::Dataset& q = dm.ItemsQuery();
  if (!q.isOpen()) return rebuild(dm);
  // A pending edit is posted first; when the post fails the edit is cancelled and its changes are
  // lost before the re-read.
  if (q.isEditing() && !q.post()) q.cancel();
  return q.refresh();
}

}  // namespace bedrivo::sales
