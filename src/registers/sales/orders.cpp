/*
 * Runs order-level operations on the shared document datasets: creating a document from a company
 * and product codes, delivering, invoicing, crediting and duplicating an order. Multi-step writes
 * run inside db::RunTransaction, whose body reports a failure by filling its QString. Its rollback
 * callback and the failure branch after it both call rereadAfterRollback, so the datasets show
 * what the server holds. New documents are made current with SelectDocument before
 * AddProductLines, AddLinesInBulk or SumDocumentLines run, as those take no document id. Results
 * come back as Outcome, bool, an id, or a message shown with ShowFailure.
 */
#include "registers/sales/orders.h"

#include "db/database_module.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "db/transaction_retry.h"
#include "db/wait_cursor.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/text_file_io.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/bulk_lines.h"
#include "registers/sales/delivery.h"
#include "registers/sales/document_numbers.h"
#include "registers/sales/document_open.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/due_date.h"
#include "registers/sales/insale.h"
#include "registers/sales/line_clipboard.h"
#include "registers/sales/line_support.h"
#include "registers/sales/order_header_file.h"

#include <QDate>
#include <QFile>
#include <QSaveFile>

namespace bedrivo::sales {

namespace {

// Negates the positive quantities of a document's lines with their sums following, as
// the line rules compute them.
const char* const kNegateLines =
    "UPDATE items SET itemcount=-itemcount, "
    "sum=(COALESCE(price,0)-COALESCE(price,0)/100*COALESCE(discount,0))*itemcount, "
    "sumcost=itemcount*COALESCE(cost,0), itemremain=itemcount-COALESCE(itemdelivered,0) ";

// Gives "avbrutt" when the dataset reports no error text, so messages built from it always name a
// reason.
QString failText(const db::Dataset& d) {
  return d.lastError().isEmpty() ? QStringLiteral("avbrutt") : d.lastError();
}

// Puts a document table back on the rows the server holds after a rollback. A table a step
// of the undone transaction could not open again (its statements were refused once a
// conflict had ended it) is opened here, so that the next run finds it open.
void rereadAfterRollback(db::DatabaseModule& dm, std::initializer_list<db::Dataset*> tables) {
  // Unsaved edits are cancelled first; open tables are re-fetched and closed ones opened with the
  // filter they carry, and the line items are refreshed last.
  for (db::Dataset* t : tables) {
    t->cancel();
    if (t->isOpen()) t->refresh();
    else db::OpenTable(*t);
  }
  RefreshItems(dm);
}

// Keeps the order context on one order for the time of an operation.
class OrderContext {
 public:
  // Stores the previous id and sets the new one; the destructor restores the previous id, also
  // when the operation returns early.
  explicit OrderContext(int id) : previous_(App().doc.CurrentOrderId) { App().doc.CurrentOrderId = id; }
  ~OrderContext() { App().doc.CurrentOrderId = previous_; }

 private:
  int previous_;
};

// Saves the order (with what else is typed into it) under a new status; the reason in *why
// when it is refused.
void saveOrderStatus(db::Dataset& orders, const QString& status, QString* why) {
  // An order not yet being edited is put into edit; one already being typed keeps its changes,
  // which are saved together with the status.
  if (!orders.isEditing() && !orders.edit()) {
    *why = failText(orders);
    return;
  }
  orders.setValue(QStringLiteral("status"), status);
  if (!orders.post()) {
    *why = failText(orders);
    // On a refused save the edit is cancelled, which also drops the other typed changes.
    orders.cancel();
  }
}

// Saves the row being inserted: its id (the re-read after the save may leave it outside
// the table's filter), or 0 with *why set and the insert dropped.
qint64 postNewRow(db::Dataset& d, QString* why) {
  if (!d.post()) {
    *why = failText(d);
    d.cancel();
    return 0;
  }
  return d.currentId() != 0 ? d.currentId() : d.lostId();
}

}  // namespace

QStringList OrderStatuses() { return StatusTexts(DocumentKind::Order); }

// Whether the status's rules freeze delivery; DeliverOrder stops on such a status.
bool OrderDeliveryFrozen(const QString& status) { return RulesOfStatus(DocumentKind::Order, status).deliveryFrozen; }

qint64 NewDocument(db::DatabaseModule& dm, DocumentKind kind) {
  db::Dataset& t = DocumentTable(dm, kind);
  // Returns 0 on every failure; vetoed saves and inserts fail silently, and other failures are
  // shown.
  if (!t.isOpen() && !db::OpenTable(t)) return 0;
  if (t.isEditing() && !t.post()) {
    if (!t.lastWasVetoed()) ShowFailure(QStringLiteral("Kan ikke lagre: ") + failText(t), QStringLiteral("Feil"));
    return 0;
  }
  if (!t.insert()) {
    if (!t.lastWasVetoed()) ShowFailure(QStringLiteral("Kan ikke lage ny post: ") + failText(t), QStringLiteral("Feil"));
    return 0;
  }
  // The new row is saved at once, so there is an id to return.
  if (!t.post()) {
    const bool vetoed = t.lastWasVetoed();
    const QString why = failText(t);
    t.cancel();
    if (!vetoed) ShowFailure(QStringLiteral("Kan ikke lagre ny post: ") + why, QStringLiteral("Feil"));
    return 0;
  }
  // The re-read after the save may find the new row outside the list's filter.
  const qint64 id = t.currentId() != 0 ? t.currentId() : t.lostId();
  // The record is put back into edit so the screen can go on typing into it; when the re-read lost
  // the row, the id is returned without an edit.
  if (t.hasCurrent() && t.currentId() == id) t.edit();
  return id;
}

qint64 NewOrder(db::DatabaseModule& dm) { return NewDocument(dm, DocumentKind::Order); }

bool ApplyCompanyToDocument(db::DatabaseModule& dm, db::Dataset& document, qint64 companyId) {
  db::Result r;
  // An unknown company or a failed query leaves the document untouched and returns false.
  if (!dm.connection().queryParams(
          QStringLiteral("SELECT companyname, streetaddress, postalcode, city, defaultcontact FROM company WHERE id=?"),
          {companyId}, r) ||
      r.rowCount() == 0)
    return false;
  if (!document.isEditing() && !document.edit()) return false;
  document.setValue(QStringLiteral("companyid"), companyId);
  // Filled only when empty: company name, street address, then postal code and city, joined with
  // CRLF and stored as UTF-8 bytes.
  if (document.value(QStringLiteral("deliveryaddress")).toString().isEmpty()) {
    const QString address = r.value(0, 0).toString() + QStringLiteral("\r\n") + r.value(0, 1).toString() +
                            QStringLiteral("\r\n") + r.value(0, 2).toString() + QLatin1Char(' ') +
                            r.value(0, 3).toString();
    document.setValue(QStringLiteral("deliveryaddress"), address.toUtf8());
  }
  // The contact is taken over only when none is set (0 or empty) and the company has a default
  // contact.
  if (document.value(QStringLiteral("external_contact")).toInt() == 0 && !r.value(0, 4).isNull())
    document.setValue(QStringLiteral("external_contact"), r.value(0, 4));
  return true;
}

bool CreateOrder(db::DatabaseModule& dm, qint64 companyId, const QList<OrderLineRequest>& lines,
                 NewOrderResult* result, QString* error) {
  return CreateDocument(dm, DocumentKind::Order, companyId, lines, result, error);
}

bool CreateDocument(db::DatabaseModule& dm, DocumentKind kind, qint64 companyId, const QList<OrderLineRequest>& lines,
                    NewOrderResult* result, QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  db::Result company;
  // Everything is checked before any write: the company must exist and every product code must be
  // found.
  if (!dm.connection().queryParams(QStringLiteral("SELECT id FROM company WHERE id=?"), {companyId}, company))
    return fail(dm.connection().lastError());
  if (company.rowCount() == 0) return fail(QStringLiteral("Finner ikke firma %1").arg(companyId));
  QStringList codes;
  for (const OrderLineRequest& l : lines) codes << l.productcode;
  const QHash<QString, ProductForLine> products = FindProductsByCodes(dm, codes);
  QList<ProductQuantity> wanted;
  QStringList missing;
  // Unknown codes are collected so that one message names them all; a code asked for twice gives
  // two lines from the same lookup.
  for (const OrderLineRequest& l : lines) {
    if (!products.contains(l.productcode)) missing << l.productcode;
    else wanted.append({products.value(l.productcode), l.quantity});
  }
  if (!missing.isEmpty()) return fail(QStringLiteral("Finner ikke varenummer: ") + missing.join(QStringLiteral(", ")));

  db::Dataset& orders = DocumentTable(dm, kind);
  if (orders.isEditing() && !orders.post()) return fail(failText(orders));
  // Opened with a filter on ids below 1, so adding one document does not load all the existing
  // ones.
  if (!orders.isOpen()) {
    orders.setFilter(QStringLiteral("id<1"));
    if (!db::OpenTable(orders)) return fail(QStringLiteral("Kan ikke åpne tabellen ") + DocumentTableName(kind));
  }
  QString why;
  qint64 id = 0;
  db::RunTransaction(
      dm.connection(), QStringLiteral("Nytt dokument"),
      [&](QString* failed) {
        id = 0;
        if (!orders.insert()) {
          *failed = failText(orders);
        } else {
          // Company values go in before the first save, so they are stored with the new row.
          ApplyCompanyToDocument(dm, orders, companyId);
          id = postNewRow(orders, failed);
        }
        // The new document is made current before lines are added, because AddProductLines and
        // SumDocumentLines take no document id.
        if (failed->isEmpty()) SelectDocument(dm, kind, id, failed);
        if (failed->isEmpty() && !wanted.isEmpty() && AddProductLines(dm, wanted) < 0)
          *failed = QStringLiteral("varelinjene");
        // The short words put in *failed end up after "ble ikke laget: ", naming the step that
        // failed.
        if (failed->isEmpty() && !SumDocumentLines(dm, kind)) *failed = QStringLiteral("summene");
      },
      [&] { rereadAfterRollback(dm, {&orders}); }, &why);
  if (!why.isEmpty()) {
    rereadAfterRollback(dm, {&orders});
    return fail((kind == DocumentKind::Order ? QStringLiteral("Ordren") : QStringLiteral("Dokumentet")) +
                QStringLiteral(" ble ikke laget: ") + why);
  }
  // The number is read from the table's current record, which SelectDocument made the new
  // document; lines is the number of lines asked for.
  if (result) {
    result->id = id;
    result->number = orders.value(QStringLiteral("ordernumber")).toString();
    result->lines = static_cast<int>(wanted.size());
  }
  return true;
}

bool DeliverOrder(db::DatabaseModule& dm, bool all, int* booked) {
  if (booked) *booked = 0;
  db::Dataset& orders = dm.OrderTable();
  // Needs an order on screen; pending edits are saved first, so delivery works from the stored
  // order.
  if (!orders.isOpen() || !orders.hasCurrent()) return false;
  if (orders.isEditing() && !orders.post()) {
    ShowFailure(QStringLiteral("Kan ikke lagre ordren: ") + failText(orders), QStringLiteral("Feil"));
    return false;
  }
  // A status whose rules freeze delivery returns false without a message.
  if (OrderDeliveryFrozen(orders.value(QStringLiteral("status")).toString())) return false;
  const qint64 id = orders.currentId();
  const QString filter = DocumentLineFilter(DocumentKind::Order, id);
  // The line query is re-filtered to this order unless it is already open on exactly this filter.
  if ((ItemsFilter(dm) != filter || !dm.ItemsQuery().isOpen()) && !SetItemsFilter(dm, filter)) return false;
  // Measured before delivering, so the date is set only when the order had lines at all.
  const bool hadLines = !dm.ItemsQuery().isEmpty();
  // CurrentOrderId points at this order during DeliverLines and gets its previous value back when
  // the function returns.
  OrderContext context(static_cast<int>(id));
  if (!DeliverLines(dm, all, booked)) return false;
  // Only a full delivery sets deliverydate, to today, and only for users with write access to
  // orders.
  if (all && hadLines && db::CanWrite(QStringLiteral("orders"))) {
    if (!ExecLogged(dm.connection(), QStringLiteral("UPDATE orders SET deliverydate=? WHERE id=?"),
                    {QDate::currentDate(), id})) {
      ShowFailure(QStringLiteral("Leveringsdatoen ble ikke lagret: ") + dm.connection().lastError(), QStringLiteral("Feil"));
      return true;  // the goods went; the date did not
    }
    orders.refresh();
  }
  return true;
}

QString InvoiceCreatedText(const QString& invoiceNumber) {
  return QStringLiteral("Faktura %1 er opprettet.\n\nVil du åpne fakturaen?").arg(invoiceNumber);
}

Outcome InvoiceOrder(db::DatabaseModule& dm, OrderInvoiceResult* result) {
  db::Dataset& orders = dm.OrderTable();
  db::Dataset& invoices = dm.InvoiceTable();
  db::Connection& c = dm.connection();
  if (result) *result = OrderInvoiceResult();
  // Needs an open order table with a current record or one being typed.
  if (!orders.isOpen() || (!orders.hasCurrent() && !orders.isEditing())) return Outcome::Stopped();
  db::WaitCursor wait;
  // A new order being typed is saved first: it needs its id.
  if (orders.state() == db::Dataset::State::Insert && !orders.post()) {
    return orders.lastWasVetoed() ? Outcome::Stopped() : Outcome::Failed(QStringLiteral("Kan ikke lagre ordren: ") + failText(orders));
  }
  // An order that is only being edited is not posted here; its typed changes are saved with the
  // new status inside the transaction.
  const qint64 orderId = orders.currentId();
  const auto v = [&](const char* f) { return orders.value(QString::fromLatin1(f)); };

  QString why;
  OrderInvoiceResult made;
  db::RunTransaction(
      c, QStringLiteral("Faktura fra ordre"),
      [&](QString* failed) {
        QString& why = *failed;
        made = OrderInvoiceResult();
        // The lines still to invoice, locked: a second "Faktura" elsewhere waits and then
        // finds nothing left.
        db::Result open;
        if (!c.queryParams(QStringLiteral("SELECT id FROM items WHERE orderid=? AND (invoiceid IS NULL OR "
                                          "invoiceid=0) FOR UPDATE"),
                           {orderId}, open))
          why = c.lastError();
        // When no line is left open, no invoice is made, but the order is still saved as invoiced
        // below.
        if (why.isEmpty() && open.rowCount() > 0) {
          db::DatasetViewGuard keep(invoices);
          if (invoices.isEditing() && !invoices.post()) why = failText(invoices);
          if (why.isEmpty() && !invoices.isOpen()) {
            // The same filter on ids below 1: opening the table for an insert loads no rows.
            invoices.setFilter(QStringLiteral("id<1"));
            if (!db::OpenTable(invoices)) why = QStringLiteral("kan ikke åpne fakturatabellen");
          }
          if (why.isEmpty() && !invoices.insert()) why = failText(invoices);
          if (why.isEmpty()) {
            for (const char* f : {"companyid", "userid", "external_contact", "subject", "department", "projectid",
                                  "systemid", "assetid", "jobid", "pricelock", "lockedprice", "pricelocktext",
                                  "payment", "deliverydate", "deliverycondition", "deliveryaddress", "transport",
                                  "volume", "weight", "vatcode", "currency"})
              invoices.setValue(QString::fromLatin1(f), v(f));
            // The copied terms decide the due date, counted from the invoice's date.
            invoices.setValue(QStringLiteral("paymentdate"),
                              DueDate(invoices.value(QStringLiteral("orderdate")).toDate(), v("payment").toString()));
            // postNewRow gives the id even when the re-read lost the row; the number is then read
            // from the server.
            made.invoiceId = postNewRow(invoices, &why);
            if (made.invoiceId != 0) {
              db::Result n;
              if (c.queryParams(QStringLiteral("SELECT ordernumber FROM invoice WHERE id=?"), {made.invoiceId}, n) &&
                  n.rowCount())
                made.invoiceNumber = n.value(0, 0).toString();
            }
          }
          // Moves the same open lines that were locked above, so affectedRows counts the lines the
          // invoice took over.
          if (why.isEmpty() &&
              !ExecLogged(c,
                          QStringLiteral("UPDATE items SET invoiceid=? WHERE orderid=? AND (invoiceid IS NULL OR "
                                         "invoiceid=0)"),
                          {made.invoiceId, orderId}))
            why = c.lastError();
          if (why.isEmpty()) made.linesMoved = static_cast<int>(c.affectedRows());
          if (why.isEmpty()) SumDocumentTotals(c, DocumentKind::Invoice, made.invoiceId, &why);
        }
        // Saving the status needs the order current again; an order still being typed is already
        // the current record, so it is not located.
        if (why.isEmpty() && !orders.isEditing() && orders.currentId() != orderId && !orders.locate(orderId))
          why = QStringLiteral("finner ikke ordren");
        if (why.isEmpty()) saveOrderStatus(orders, QString::fromLatin1(kOrderInvoiced), &why);
      },
      [&] {
        rereadAfterRollback(dm, {&orders, &invoices});
        // After a rollback the order is made current again, since rereading may have moved the
        // cursor.
        orders.locate(orderId);
      },
      &why);
  if (!why.isEmpty()) {
    rereadAfterRollback(dm, {&orders, &invoices});
    return Outcome::Failed(QStringLiteral("Fakturaen ble ikke laget: ") + why);
  }
  // Written only after the transaction has committed.
  WriteLog(QStringLiteral("CurrentOrderID:") + QString::number(orderId));
  if (result) *result = made;
  return Outcome::Done();
}

Outcome MakeCreditOrder(db::DatabaseModule& dm) {
  db::Dataset& orders = dm.OrderTable();
  db::Connection& c = dm.connection();
  // The order is not posted first; saveOrderStatus inside the transaction saves any typed changes
  // together with the new status.
  if (!orders.isOpen() || !orders.hasCurrent()) return Outcome::Stopped();
  const qint64 id = orders.currentId();
  QString why;
  db::RunTransaction(
      c, QStringLiteral("Kreditordre"),
      [&](QString* failed) {
    // The update relies on MySQL evaluating single-table SET assignments left to right with the
    // values already updated, so the sums use the negated count. Example: itemcount 3, price 100,
    // discount 10, cost 60, 2 delivered becomes itemcount -3, sum (100-100/100*10)*-3 = -270,
    // sumcost -180, itemdelivered 0, volume 0, itemremain -3. Only lines with itemcount>0 change,
    // so a second run leaves credit lines as they are.
    QString& why = *failed;
    // A credit order holds nothing for sale: its lines' undelivered quantities are released.
    InsaleChange insale(c, ProductTableIdent(dm));
    // Before runs on the lines as they are, before negation, and Apply runs at the end with the
    // same condition, so the change in what the order holds for sale is taken between the two
    // states.
    insale.Before(QStringLiteral("i.orderid=?"), {id}, &why);
    // What a line booked before it became a credit line stays booked; the credit line
    // starts from nothing delivered, so its delivery returns exactly its quantity.
    if (why.isEmpty() &&
        !ExecLogged(c,
                    QString::fromLatin1(kNegateLines).replace(QStringLiteral("itemremain="),
                                                              QStringLiteral("itemdelivered=0, volume=0, itemremain=")) +
                        QStringLiteral("WHERE orderid=? AND itemcount>0"),
                    {id}))
      why = c.lastError();
    // Summed once here: "Kreditordre" freezes the totals afterwards.
    if (why.isEmpty()) SumDocumentTotals(c, DocumentKind::Order, id, &why);
    if (why.isEmpty()) saveOrderStatus(orders, QString::fromLatin1(kOrderCredit), &why);
    // Apply comes after the status save, when the lines are already negated.
    if (why.isEmpty()) insale.Apply(QStringLiteral("i.orderid=?"), {id}, &why);
      },
      [&] {
        rereadAfterRollback(dm, {&orders});
        orders.locate(id);
      },
      &why);
  if (!why.isEmpty()) {
    rereadAfterRollback(dm, {&orders});
    return Outcome::Failed(QStringLiteral("Ordren ble ikke gjort om til kreditordre: ") + why);
  }
  // Refreshed after commit, so the screen shows the new status and totals.
  if (orders.isOpen()) orders.refresh();
  RefreshItems(dm);
  return Outcome::Done();
}

qint64 DuplicateOrder(db::DatabaseModule& dm) {
  db::Dataset& orders = dm.OrderTable();
  db::Connection& c = dm.connection();
  // Needs a current order; pending edits are saved first, so the copy takes the stored values.
  if (!orders.isOpen() || !orders.hasCurrent()) return 0;
  if (orders.isEditing() && !orders.post()) {
    ShowFailure(QStringLiteral("Kan ikke lagre ordren: ") + failText(orders), QStringLiteral("Feil"));
    return 0;
  }
  const qint64 sourceId = orders.currentId();
  // The copy is taken in memory: header fields and lines as they are now.
  QList<QPair<QString, QVariant>> header;
  // The header is the twenty clipboard fields; status, number and dates are not among them, so the
  // copy keeps what insert() gives the new row.
  for (const QString& f : OrderHeaderFields()) header.append({f, orders.value(f)});
  db::Result lines;
  // Twelve line columns in id order; their positions match the names used in the bulk add below.
  if (!c.queryParams(QStringLiteral("SELECT productcode, producttext, price, itemcount, piece, discount, mark, cost, "
                                    "VATcode, serial, EAN, weight FROM items WHERE orderid=? ORDER BY id"),
                     {sourceId}, lines)) {
    ShowFailure(QStringLiteral("Kan ikke lese varelinjene: ") + c.lastError(), QStringLiteral("Feil"));
    return 0;
  }
  // The files of the clipboard, as before, for whoever reads them.
  WriteOrderHeaderFile(orders);
  {
    // The clipboard file is replaced as a whole on commit; if it cannot be opened, nothing is
    // written or reported, and the duplicate is made all the same.
    QSaveFile f(ItemsClipboardFile());
    if (f.open(QIODevice::WriteOnly)) {
      for (int r = 0; r < lines.rowCount(); ++r) {
        QStringList fields;
        for (int i = 0; i < kClipboardFields; ++i) {
          const QVariant x = lines.value(r, i);
          // Doubles keep 15 significant digits and other values use their text form; each row
          // becomes one CSV record ending in CRLF.
          fields << (x.typeId() == QMetaType::Double ? QString::number(x.toDouble(), 'g', 15) : x.toString());
        }
        f.write((ItemsCsvRecord(fields) + QStringLiteral("\r\n")).toUtf8());
      }
      if (!f.commit()) WriteLog(QStringLiteral("Kan ikke skrive ") + ItemsClipboardFile());
    }
  }

  QString why;
  qint64 id = 0;
  db::RunTransaction(
      c, QStringLiteral("Dupliser ordre"),
      [&](QString* failed) {
    QString& why = *failed;
    id = 0;
    // The copy is a new insert, so it starts from what insert() fills in before the header values
    // overwrite the twenty fields.
    if (!orders.insert()) why = failText(orders);
    if (why.isEmpty()) {
      for (const auto& [field, value] : header) orders.setValue(field, value);
      id = postNewRow(orders, &why);
    }
    // Made current before lines are added, since AddLinesInBulk and SumDocumentLines take no
    // document id.
    if (why.isEmpty()) SelectDocument(dm, DocumentKind::Order, id, &why);
    if (why.isEmpty() && lines.rowCount() > 0 &&
        AddLinesInBulk(dm, lines.rowCount(), [&](db::Dataset& d, int r) {
          static const char* const names[] = {"productcode", "producttext", "price",  "itemcount", "piece", "discount",
                                              "mark",        "cost",        "VATcode", "serial",   "EAN",   "weight"};
          // Columns are set by position: the i-th name here is the i-th column of the SELECT
          // above.
          for (int i = 0; i < 12; ++i) d.setValue(QString::fromLatin1(names[i]), lines.value(r, i));
        }) < 0)
      why = QStringLiteral("varelinjene");
    if (why.isEmpty() && !SumDocumentLines(dm, DocumentKind::Order)) why = QStringLiteral("summene");
      },
      [&] { rereadAfterRollback(dm, {&orders}); }, &why);
  if (!why.isEmpty()) {
    rereadAfterRollback(dm, {&orders});
    ShowFailure(QStringLiteral("Ordren ble ikke kopiert: ") + why, QStringLiteral("Feil"));
    return 0;
  }
  // The new order's id; 0 means nothing was made and the reason has been shown.
  return id;
}

}  // namespace bedrivo::sales
