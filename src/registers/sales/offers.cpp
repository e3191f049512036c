/*
 * Turns the current offer, or an offer or order, into a new document, each in one database
 * transaction: accepting an offer makes an order holding copies of the offer's lines, and a
 * purchase order takes over the source's existing line rows. Both first save the source record
 * through savedCurrent, build the new header with insertCopy from values gathered by copied, run
 * the line statements and sum totals. On any failure they reread the tables so they show what the
 * rollback left. The offer standard text is a UTF-8 file, read whole and replaced atomically
 * through QSaveFile.
 */
#include "registers/sales/offers.h"

#include "db/database_module.h"
#include "db/logged_sql.h"
#include "db/open_table.h"
#include "db/sql_literals.h"
#include "db/transaction_retry.h"
#include "db/wait_cursor.h"
#include "foundation/folders.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/insale.h"
#include "registers/sales/line_support.h"
#include "registers/sales/status_rules.h"

#include <QFile>
#include <QSaveFile>

namespace bedrivo::sales {

namespace {

// Falls back to "avbrutt" when the dataset gives no error text, so a failure reason is never
// empty.
QString failText(const db::Dataset& d) { return d.lastError().isEmpty() ? QStringLiteral("avbrutt") : d.lastError(); }

// Cancels any unsaved edit on each table, re-fetches the open ones from the server, then refreshes
// the line items; closed tables stay closed.
void reread(db::DatabaseModule& dm, std::initializer_list<db::Dataset*> tables) {
  for (db::Dataset* t : tables) {
    t->cancel();
    if (t->isOpen()) t->refresh();
  }
  RefreshItems(dm);
}

// The source document saved when it is being edited; its id, or 0 with the outcome.
qint64 savedCurrent(db::Dataset& d, Outcome* outcome) {
  // Nothing to save: the table is closed, or it has neither a current record nor one being typed.
  if (!d.isOpen() || (!d.hasCurrent() && !d.isEditing())) {
    *outcome = Outcome::Stopped();
    return 0;
  }
  // A veto means the record's own rules stopped the save, so it ends as Stopped without a message;
  // any other refusal is a failure carrying the dataset's reason.
  if (d.isEditing() && !d.post()) {
    *outcome = d.lastWasVetoed() ? Outcome::Stopped() : Outcome::Failed(QStringLiteral("Kan ikke lagre: ") + failText(d));
    return 0;
  }
  return d.currentId();
}

// A new document of `table` with the values copied, saved (numbering and defaults by its
// rules) inside the caller's transaction; its id and number, or 0 with *why.
qint64 insertCopy(db::Connection& c, db::Dataset& table, const QString& tableName,
                  const QList<QPair<QString, QVariant>>& values, QString* number, QString* why) {
  db::DatasetViewGuard keep(table);
  if (table.isEditing() && !table.post()) {
    *why = failText(table);
    return 0;
  }
  // A closed table is opened with a filter on ids below 1, so opening it to add one document does
  // not load the existing ones.
  if (!table.isOpen()) {
    table.setFilter(QStringLiteral("id<1"));
    if (!db::OpenTable(table)) {
      *why = QStringLiteral("kan ikke åpne tabellen ") + tableName;
      return 0;
    }
  }
  if (!table.insert()) {
    *why = failText(table);
    return 0;
  }
  // Values are set after insert(), so whatever insert() filled in stays for every field the list
  // does not name.
  for (const auto& [field, value] : values) table.setValue(field, value);
  if (!table.post()) {
    *why = failText(table);
    // The unsaved insert is dropped so the table is not left in insert state when the caller's
    // transaction rolls back.
    table.cancel();
    return 0;
  }
  // The table re-reads after the save; when the new row falls outside its filter it is no longer
  // current, and lostId() still holds its id.
  const qint64 id = table.currentId() != 0 ? table.currentId() : table.lostId();
  db::Result r;
  // The number is read back from the server rather than from the table; if this query fails, the
  // id is still returned and *number is left as it was.
  if (c.queryParams(QStringLiteral("SELECT ordernumber FROM %1 WHERE id=?").arg(db::SqlIdent(tableName)), {id}, r) &&
      r.rowCount())
    *number = r.value(0, 0).toString();
  return id;
}

// Pairs each named field with its value in `from`, in the given order, taken at the time of the
// call.
QList<QPair<QString, QVariant>> copied(const db::Dataset& from, std::initializer_list<const char*> fields) {
  QList<QPair<QString, QVariant>> out;
  for (const char* f : fields) out.append({QString::fromLatin1(f), from.value(QString::fromLatin1(f))});
  return out;
}

// The columns of `items` a copied line takes over as they are.
bool lineColumns(db::Connection& c, QStringList* columns, QString* why) {
  db::Result r;
  // Reads the live column list of `items` for the connected schema, so columns added to the table
  // are copied without changing this code.
  if (!c.queryParams(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() "
                                    "AND TABLE_NAME='items' ORDER BY ORDINAL_POSITION"),
                     {}, r)) {
    *why = c.lastError();
    return false;
  }
  // Leaves out id and updated, which the table fills, and orderid and offerid, which the INSERT
  // supplies itself; every other name is quoted with SqlIdent for the column list.
  for (int i = 0; i < r.rowCount(); ++i) {
    const QString col = r.value(i, 0).toString();
    if (col != QLatin1String("id") && col != QLatin1String("orderid") && col != QLatin1String("offerid") &&
        col != QLatin1String("updated"))
      *columns << db::SqlIdent(col);
  }
  return true;
}

}  // namespace

QStringList OfferStatuses() { return StatusTexts(DocumentKind::Offer); }

Outcome AcceptOffer(db::DatabaseModule& dm, OfferOrderResult* result) {
  if (result) *result = OfferOrderResult();
  db::Dataset& offers = dm.OfferTable();
  db::Dataset& orders = dm.OrderTable();
  db::Connection& c = dm.connection();
  // The status the screen has put into the record is saved with the order, not before it.
  const bool typedAccepted = offers.isEditing() && offers.value(QStringLiteral("status")).toString() ==
                                                       QString::fromUtf8(kOfferAccepted);
  // Example: the offer was "Utsendt" and the user picked "Tilsagn"; the field goes back to
  // "Utsendt", so savedCurrent saves only the other typed changes. The UPDATE at the end of the
  // transaction then sets "Tilsagn", and a failed order leaves the offer's old status in place.
  if (typedAccepted) offers.setValue(QStringLiteral("status"), offers.oldValue(QStringLiteral("status")));
  Outcome outcome;
  const qint64 offerId = savedCurrent(offers, &outcome);
  if (offerId == 0) return outcome;
  // Header values are taken from the saved offer before the transaction starts.
  const auto header = copied(offers, {"companyid", "userid", "external_contact", "subject", "department", "projectid",
                                      "systemid", "assetid", "jobid", "pricelock", "lockedprice", "pricelocktext",
                                      "payment", "deliverydate", "deliverycondition", "deliveryaddress", "transport",
                                      "volume", "weight", "vatcode", "currency", "object_text"});
  db::WaitCursor wait;
  OfferOrderResult made;
  QString why;
  db::RunTransaction(
      c, QStringLiteral("Ordre fra tilbud"),
      [&](QString* failed) {
        // Reset at the top of the body, so each run of it starts without ids from an undone
        // attempt.
        made = OfferOrderResult();
        QStringList cols;
        if (!lineColumns(c, &cols, failed)) return;
        made.orderId = insertCopy(c, orders, QStringLiteral("orders"), header, &made.orderNumber, failed);
        if (made.orderId == 0) return;
        // The copies hold their quantities for sale like any order line.
        InsaleChange insale(c, ProductTableIdent(dm));
        // Before is called with the new order's line condition while it has no lines yet, and
        // Apply after the copy with the same condition; the copies' quantities for sale are booked
        // between the two calls.
        insale.Before(QStringLiteral("i.orderid=?"), {made.orderId}, failed);
        const QString list = cols.join(QLatin1Char(','));
        // Copies the offer's rows in id order, so the new lines get ids in the same order; offerid
        // is set to 0 on the copies, so they belong only to the order.
        if (failed->isEmpty() &&
            !db::ExecLogged(c,
                            QStringLiteral("INSERT INTO items (%1, orderid, offerid) SELECT %1, ?, 0 FROM items "
                                           "WHERE offerid=? ORDER BY id")
                                .arg(list),
                            {made.orderId, offerId}))
          *failed = c.lastError();
        // affectedRows is read straight after the INSERT, before later statements change it.
        if (failed->isEmpty()) made.lines = static_cast<int>(c.affectedRows());
        if (failed->isEmpty()) insale.Apply(QStringLiteral("i.orderid=?"), {made.orderId}, failed);
        if (failed->isEmpty()) SumDocumentTotals(c, DocumentKind::Order, made.orderId, failed);
        // The offer's status is the last write, so it becomes "Tilsagn" only when every step
        // before it succeeded.
        if (failed->isEmpty() &&
            !db::ExecLogged(c, QStringLiteral("UPDATE offer SET status=? WHERE id=?"),
                            {QString::fromUtf8(kOfferAccepted), offerId}))
          *failed = c.lastError();
      },
      [&] { reread(dm, {&offers, &orders}); }, &why);
  // After a failed transaction both tables are read again and the offer is made current again,
  // since rereading may move the cursor.
  if (!why.isEmpty()) {
    reread(dm, {&offers, &orders});
    offers.locate(offerId);
    return Outcome::Failed(QStringLiteral("Ordren ble ikke laget: ") + why);
  }
  // On success only the offer is refreshed, to show its new status.
  offers.refresh();
  offers.locate(offerId);
  if (result) *result = made;
  return Outcome::Done();
}

int LinesOnPurchaseOrders(db::Connection& c, DocumentKind kind, qint64 id) {
  db::Result r;
  // Counts the document's lines already tied to a purchase order; a failed query counts as 0.
  if (!c.queryParams(QStringLiteral("SELECT COUNT(*) FROM items WHERE %1=? AND poid>0").arg(DocumentIdColumn(kind)),
                     {id}, r) ||
      r.rowCount() == 0)
    return 0;
  return r.value(0, 0).toInt();
}

Outcome MakePurchaseOrder(db::DatabaseModule& dm, DocumentKind from, PurchaseFromResult* result) {
  if (result) *result = PurchaseFromResult();
  // Only offers and orders can give a purchase order; any other kind stops without a message.
  if (from != DocumentKind::Offer && from != DocumentKind::Order) return Outcome::Stopped();
  db::Dataset& source = DocumentTable(dm, from);
  db::Dataset& purchases = dm.POTable();
  db::Connection& c = dm.connection();
  Outcome outcome;
  const qint64 sourceId = savedCurrent(source, &outcome);
  if (sourceId == 0) return outcome;
  auto header = copied(source, {"userid", "subject", "department", "projectid", "systemid", "assetid", "jobid",
                                "volume", "weight", "vatcode", "currency"});
  if (from == DocumentKind::Order) header.append({QStringLiteral("orderid"), sourceId});
  db::WaitCursor wait;
  PurchaseFromResult made;
  QString why;
  db::RunTransaction(
      c, QStringLiteral("Lag innkjøp"),
      [&](QString* failed) {
        made = PurchaseFromResult();
        made.poId = insertCopy(c, purchases, QStringLiteral("po"), header, &made.poNumber, failed);
        if (made.poId == 0) return;
        // Every line of the source gets the new poid, including lines that had another one. The
        // rows are shared, not copied, so the source and the purchase order show the same lines.
        if (!db::ExecLogged(c, QStringLiteral("UPDATE items SET poid=? WHERE %1=?").arg(DocumentIdColumn(from)),
                            {made.poId, sourceId}))
          *failed = c.lastError();
        if (failed->isEmpty()) made.lines = static_cast<int>(c.affectedRows());
        if (failed->isEmpty()) SumDocumentTotals(c, DocumentKind::PurchaseOrder, made.poId, failed);
      },
      [&] { reread(dm, {&source, &purchases}); }, &why);
  if (!why.isEmpty()) {
    reread(dm, {&source, &purchases});
    source.locate(sourceId);
    return Outcome::Failed(QStringLiteral("Innkjøpet ble ikke laget: ") + why);
  }
  // After success only the line items are refreshed; the source stays on its record.
  RefreshItems(dm);
  if (result) *result = made;
  return Outcome::Done();
}

QString OfferStandardTextFile() { return FolderPath(QStringLiteral("etc")) + QStringLiteral("OfferStandardText.txt"); }

QString ReadOfferStandardText() {
  QFile f(OfferStandardTextFile());
  // A missing or unreadable file gives an empty text; at most 1 MiB is read.
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.read(1024 * 1024));
}

Outcome WriteOfferStandardText(const QString& before, const QString& now) {
  // An unchanged text leaves the file untouched.
  if (now == before) return Outcome::Done();
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves the old text in place.
  QSaveFile f(OfferStandardTextFile());
  if (!f.open(QIODevice::WriteOnly) || f.write(now.toUtf8()) < 0 || !f.commit())
    return Outcome::Failed(QStringLiteral("Kan ikke skrive standardteksten til ") + OfferStandardTextFile() +
                           QStringLiteral(": ") + f.errorString());
  return Outcome::Done();
}

}  // namespace bedrivo::sales
