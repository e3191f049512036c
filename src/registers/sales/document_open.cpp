/*
 * Puts a document on its record without any screen. SelectDocument saves a pending edit, re-reads
 * the table and moves to the record. If needed, it reopens the table narrowed to that id. It then
 * points the shared document context and the line query at that document. FindDocumentId turns a
 * typed number into an id and keeps "not found" (0) apart from "query failed" (-1).
 */
#include "registers/sales/document_open.h"

#include "db/database_module.h"
#include "db/open_table.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "registers/sales/document_numbers.h"

namespace bedrivo::sales {

bool SelectDocument(db::DatabaseModule& dm, DocumentKind kind, qint64 id, QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  db::Dataset& t = DocumentTable(dm, kind);
  // If saving the pending edit fails, the method stops with the dataset's error before the record
  // is moved.
  if (t.isEditing() && !t.post()) return fail(t.lastError());
  // Read again, as a screen does on show: another workstation may have changed it.
  if (t.isOpen()) t.refresh();
  // locate fails when the record lies outside the current filter or the table is closed. The table
  // is then reopened showing only that id.
  if (!t.isOpen() || !t.locate(id)) {
    t.setFilter(QStringLiteral("id=") + db::SqlInt(id));
    if (!db::OpenTable(t, true)) return fail(QStringLiteral("Kan ikke åpne ") + DocumentTableName(kind));
    if (!t.locate(id)) return fail(QStringLiteral("Finner ikke dokumentet med id %1").arg(id));
  }
  CurrentDocumentContext& c = App().doc;
  // All four ids are cleared so that only the selected kind's id is non-zero afterwards.
  c.CurrentOrderId = c.CurrentPOId = c.CurrentOfferId = c.CurrentInvoiceId = 0;
  switch (kind) {
    case DocumentKind::Order: c.CurrentOrderId = static_cast<int>(id); break;
    case DocumentKind::PurchaseOrder: c.CurrentPOId = static_cast<int>(id); break;
    case DocumentKind::Offer: c.CurrentOfferId = static_cast<int>(id); break;
    case DocumentKind::Invoice: c.CurrentInvoiceId = static_cast<int>(id); break;
  }
  c.CurrentVatCode = t.value(QStringLiteral("vatcode")).toInt();
  // The line filter is set last, after the context has been switched to this document.
  if (!SetItemsFilter(dm, DocumentLineFilter(kind, id))) return fail(dm.ItemsQuery().lastError());
  return true;
}

qint64 FindDocumentId(db::Connection& c, DocumentKind kind, const QString& number) {
  if (number.trimmed().isEmpty()) return 0;
  db::Result r;
  // The collation makes the comparison case-insensitive, and ORDER BY id with LIMIT 1 picks the
  // oldest of any duplicate numbers.
  if (!c.queryParams(QStringLiteral("SELECT id FROM `%1` WHERE ordernumber=? COLLATE utf8mb4_danish_ci ORDER BY id "
                                    "LIMIT 1")
                         .arg(DocumentTableName(kind)),
                     {number.trimmed()}, r))
    return -1;  // a failed query is not "no such document"
  // An empty result gives 0, which callers must tell apart from the -1 for a failed query.
  return r.rowCount() == 0 ? 0 : r.value(0, 0).toLongLong();
}

}  // namespace bedrivo::sales
