/*
 * Changes a purchase order's status, received quantities and payment, each in one transaction
 * started by RunTransaction for the current record of POTable. A status change or a payment first
 * locks the order's row and reads its stored status, whose rules (onOrder, payable) decide what is
 * booked or allowed. book moves the inorder and instock of register products by the order's lines,
 * keeping the quantity already taken into stock in each line's volume. On failure the dataset is
 * read again and put back on the same order before a Failed outcome is returned; Stopped means
 * there is no current order.
 */
#include "registers/sales/purchase_orders.h"

#include "db/database_module.h"
#include "db/logged_sql.h"
#include "db/transaction_retry.h"
#include "db/wait_cursor.h"
#include "registers/ledger/entries.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/invoices.h"
#include "registers/sales/line_support.h"
#include "registers/sales/status_rules.h"

#include <cmath>

namespace bedrivo::sales {

namespace {

// A post can fail with no error text, for example when a rule refuses it; "avbrutt" is shown then.
QString failText(const db::Dataset& d) { return d.lastError().isEmpty() ? QStringLiteral("avbrutt") : d.lastError(); }

void reread(db::DatabaseModule& dm) {
  db::Dataset& po = dm.POTable();
  // Pending edits are dropped before the refresh so the screen shows the stored order again.
  po.cancel();
  if (po.isOpen()) po.refresh();
  RefreshItems(dm);
}

// The current purchase order's id; 0 when there is none.
qint64 currentPo(db::Dataset& po) {
  if (!po.isOpen() || !po.hasCurrent()) return 0;
  return po.currentId();
}

// The stored status, the row locked until the transaction ends.
bool lockedStatus(db::Connection& c, qint64 id, QString* status, QString* why) {
  db::Result r;
  if (!c.queryParams(QStringLiteral("SELECT status FROM po WHERE id=? FOR UPDATE"), {id}, r)) {
    *why = c.lastError();
    return false;
  }
  if (r.rowCount() == 0) {
    *why = QStringLiteral("bestillingen finnes ikke lenger");
    return false;
  }
  *status = r.value(0, 0).toString();
  return true;
}

// Saves the record (with what else is typed into it) under the status.
void saveStatus(db::Dataset& po, qint64 id, const QString& status, QString* why) {
  // The record is moved only when it is not being edited; an edited record keeps what was typed
  // and gets the status on top.
  if (po.currentId() != id && !po.isEditing() && !po.locate(id)) {
    *why = QStringLiteral("finner ikke bestillingen");
    return;
  }
  if (!po.isEditing() && !po.edit()) {
    *why = failText(po);
    return;
  }
  po.setValue(QStringLiteral("status"), status);
  if (!po.post()) {
    *why = failText(po);
    po.cancel();
  }
}

enum class Booking { Order, PartReceipt, FullReceipt };

// The bookings of one status change over the purchase order's lines, locked.
int book(db::DatabaseModule& dm, qint64 id, Booking kind, bool wasOnOrder, QString* why) {
  db::Connection& c = dm.connection();
  const QString product = ProductTableIdent(dm);
  db::Result lines;
  if (!c.queryParams(QStringLiteral("SELECT i.id, COALESCE(i.itemcount,0), COALESCE(i.itemdelivered,0), "
                                    "COALESCE(i.volume,0), (SELECT MIN(p.id) FROM %1 p WHERE "
                                    "p.productcode=i.productcode) FROM items i WHERE i.poid=? ORDER BY i.id FOR UPDATE")
                         .arg(product),
                     {id}, lines)) {
    *why = c.lastError();
    return 0;
  }
  int booked = 0;
  for (int r = 0; r < lines.rowCount() && why->isEmpty(); ++r) {
    // The subquery gives NULL when no product in the register has the line's code, so such lines
    // book nothing.
    if (lines.value(r, 4).isNull()) continue;  // not in the register
    const qint64 line = lines.value(r, 0).toLongLong();
    const double count = lines.value(r, 1).toDouble();
    const double delivered = lines.value(r, 2).toDouble();
    const double volume = lines.value(r, 3).toDouble();
    const qint64 productId = lines.value(r, 4).toLongLong();
    double toOrder = 0, toStock = 0;
    if (kind == Booking::Order) {
      // Volume is what stock already holds for the line: count 10 with volume 0 puts 10 on order.
      toOrder = count - volume;
    } else {
      // Example: count 10, delivered 4, volume 0 books 4 into stock; a later part receipt with
      // delivered 7 books 3, and a full receipt after that books 6.
      toStock = (kind == Booking::PartReceipt ? delivered : count) - volume;
      // The quantity leaves inorder only when the stored status had it on order, so stock is not
      // taken off an order that was never booked.
      if (wasOnOrder) toOrder = -toStock;
    }
    // Runs even when both amounts are 0, so lastorder is still set to today and a missing
    // firstsale is filled.
    if (!db::ExecLogged(c,
                        QStringLiteral("UPDATE %1 SET inorder=COALESCE(inorder,0)+?, instock=COALESCE(instock,0)+?, "
                                       "lastorder=CURDATE(), firstsale=COALESCE(firstsale, CURDATE()) WHERE id=?")
                            .arg(product),
                        {toOrder, toStock, productId})) {
      *why = c.lastError();
      break;
    }
    if (toOrder != 0 || toStock != 0) ++booked;
    // Volume follows delivered and itemremain becomes itemcount minus delivered: 10 ordered, 4
    // delivered leaves 6.
    if (kind == Booking::PartReceipt &&
        !db::ExecLogged(c, QStringLiteral("UPDATE items SET volume=?, itemremain=itemcount-? WHERE id=?"),
                        {delivered, delivered, line}))
      *why = c.lastError();
    if (kind == Booking::FullReceipt &&
        !db::ExecLogged(c, QStringLiteral("UPDATE items SET itemdelivered=itemcount, volume=itemcount, itemremain=0 "
                                          "WHERE id=?"),
                        {line}))
      *why = c.lastError();
  }
  // The count is returned even after a failure; the caller's transaction decides whether any of it
  // stays.
  return booked;
}

}  // namespace

QStringList PurchaseOrderStatuses() { return StatusTexts(DocumentKind::PurchaseOrder); }

QString UpdateStockQuestion(const QString& productTable) {
  // The question names the table only when the product register is not the default one.
  if (productTable.isEmpty() || productTable == QLatin1String("product")) return QStringLiteral("Oppdatere varelager?");
  return QStringLiteral("Oppdatere varelager (%1)?").arg(productTable);
}

bool StatusBooksStock(const QString& status) {
  return status == QLatin1String(kPoOrdered) || status == QString::fromUtf8(kPoPartlyReceived) ||
         status == QString::fromUtf8(kPoReceived);
}

Outcome SetPurchaseOrderStatus(db::DatabaseModule& dm, const QString& status, bool bookStock, PoStatusResult* result) {
  if (result) *result = PoStatusResult();
  db::Dataset& po = dm.POTable();
  const qint64 id = currentPo(po);
  if (id == 0) return Outcome::Stopped();
  db::WaitCursor wait;
  PoStatusResult done;
  QString why;
  db::RunTransaction(
      dm.connection(), QStringLiteral("Status på bestilling"),
      [&](QString* failed) {
        // Cleared at the start of the body so nothing from an earlier run of it carries over.
        done = PoStatusResult();
        QString before;
        if (!lockedStatus(dm.connection(), id, &before, failed)) return;
        const bool wasOnOrder = RulesOfStatus(DocumentKind::PurchaseOrder, before).onOrder;
        // An order already counted as on order is not booked again; the caller sees alreadyOrdered
        // instead.
        if (bookStock && status == QLatin1String(kPoOrdered)) {
          if (wasOnOrder) done.alreadyOrdered = true;
          else done.linesBooked = book(dm, id, Booking::Order, false, failed);
        } else if (bookStock && status == QString::fromUtf8(kPoPartlyReceived)) {
          done.linesBooked = book(dm, id, Booking::PartReceipt, wasOnOrder, failed);
        } else if (bookStock && status == QString::fromUtf8(kPoReceived)) {
          done.linesBooked = book(dm, id, Booking::FullReceipt, wasOnOrder, failed);
        } else if (status == QString::fromUtf8(kPoReceived) &&
                   !db::ExecLogged(dm.connection(),
                                   QStringLiteral("UPDATE items SET itemdelivered=itemcount, itemremain=0 WHERE poid=?"),
                                   {id})) {
          *failed = dm.connection().lastError();
        }
        // The status is saved only after the bookings succeeded, inside the same transaction.
        if (failed->isEmpty()) saveStatus(po, id, status, failed);
      },
      [&] { reread(dm); }, &why);
  if (!why.isEmpty()) {
    reread(dm);
    // Puts the screen back on the order the user was working on after the reread.
    po.locate(id);
    return Outcome::Failed(QStringLiteral("Statusen ble ikke lagret: ") + why);
  }
  RefreshItems(dm);
  if (result) *result = done;
  return Outcome::Done();
}

int OverReceivedLines(db::Connection& c, qint64 poId) {
  db::Result r;
  if (!c.queryParams(QStringLiteral("SELECT COUNT(*) FROM items WHERE poid=? AND COALESCE(itemdelivered,0) > "
                                    "COALESCE(itemcount,0)"),
                     {poId}, r) ||
      r.rowCount() == 0)
    return 0;
  // Query failure and an empty result both give 0.
  return r.value(0, 0).toInt();
}

Outcome SetReceivedQuantities(db::DatabaseModule& dm, const QList<ReceivedQuantity>& received, bool allowOver) {
  db::Dataset& po = dm.POTable();
  const qint64 id = currentPo(po);
  if (id == 0) return Outcome::Stopped();
  db::Connection& c = dm.connection();
  QString why;
  QStringList missing;
  db::RunTransaction(
      c, QStringLiteral("Mottatt antall"),
      [&](QString* failed) {
        // Cleared so each run of the body collects unknown codes afresh.
        missing.clear();
        for (const ReceivedQuantity& q : received) {
          // The negated test also refuses NaN, which fails every comparison.
          if (!(q.quantity >= 0) || !std::isfinite(q.quantity)) {
            *failed = QStringLiteral("ugyldig antall for ") + q.productcode;
            return;
          }
          db::Result r;
          // When several lines share a code, only the lowest id gets the quantity.
          if (!c.queryParams(QStringLiteral("SELECT id, COALESCE(itemcount,0) FROM items WHERE poid=? AND productcode=? ORDER BY id LIMIT 1 "
                                            "FOR UPDATE"),
                             {id, q.productcode}, r)) {
            *failed = c.lastError();
            return;
          }
          if (r.rowCount() == 0) {
            missing << q.productcode;
            continue;
          }
          // Example: 10 ordered and 12 received is refused unless allowOver is set.
          if (!allowOver && q.quantity > r.value(0, 1).toDouble()) {
            *failed = QStringLiteral("mer mottatt enn bestilt av ") + q.productcode;
            return;
          }
          // Only the received and remaining quantities change; stock is booked through the status
          // change instead.
          if (!db::ExecLogged(c, QStringLiteral("UPDATE items SET itemdelivered=?, itemremain=itemcount-? WHERE id=?"),
                              {q.quantity, q.quantity, r.value(0, 0)})) {
            *failed = c.lastError();
            return;
          }
        }
        // Unknown codes do not stop the loop, so the failure names each of them instead of only
        // the first.
        if (!missing.isEmpty())
          *failed = QStringLiteral("bestillingen har ingen varelinje med varenummer ") +
                    missing.join(QStringLiteral(", "));
      },
      [&] { RefreshItems(dm); }, &why);
  RefreshItems(dm);
  if (!why.isEmpty()) return Outcome::Failed(QStringLiteral("Mottatt antall ble ikke lagret: ") + why);
  return Outcome::Done();
}

PoPayment PoPaymentDefaults(db::DatabaseModule& dm) {
  const db::Dataset& po = dm.POTable();
  PoPayment p;
  // With no current order only this date is filled in; the rest keep the PoPayment defaults.
  p.date = QDate::currentDate();
  if (!po.isOpen() || !po.hasCurrent()) return p;
  const QString number = po.value(QStringLiteral("ordernumber")).toString();
  p.companyid = po.value(QStringLiteral("companyid")).toLongLong();
  p.invoiceno = number;
  // Rounded to two decimals: 123.456 becomes 12345.6, llround gives 12346, and the sum is 123.46.
  p.sum = std::llround(Num(po, QStringLiteral("ordercost")) * 100) / 100.0;
  p.vatsum = std::llround(Num(po, QStringLiteral("orderVAT")) * 100) / 100.0;
  p.vatcode = po.value(QStringLiteral("vatcode")).toInt();
  p.text = QStringLiteral("Betaling innkjøp ") + number;
  p.fromAccount = ledger::PostingAccount(QString::fromLatin1(ledger::kAccountBank));
  p.toAccount = ledger::PostingAccount(QString::fromUtf8(ledger::kAccountPurchase));
  return p;
}

QString PoPaymentCaption(const QString& ordernumber) {
  return QStringLiteral("Betaling inngående faktura / innkjøp nr.: ") + ordernumber;
}

Outcome PayPurchaseOrder(db::DatabaseModule& dm, const PoPayment& payment, PostingResult* result) {
  if (result) *result = PostingResult();
  db::Dataset& po = dm.POTable();
  const qint64 id = currentPo(po);
  if (id == 0) return Outcome::Stopped();
  PoPayment p = payment;
  // Rounding comes before the check below, so 0.004 becomes 0 and is refused as a bad amount.
  p.sum = std::llround(p.sum * 100) / 100.0;
  QString error;
  // Only an account given as 0 or less is looked up; one the caller gave is used as it is.
  if ((p.fromAccount <= 0 && !ledger::RequirePostingAccount(ledger::kAccountBank, &p.fromAccount, &error)) ||
      (p.toAccount <= 0 && !ledger::RequirePostingAccount(ledger::kAccountPurchase, &p.toAccount, &error)))
    return Outcome::Failed(QStringLiteral("Betalingen ble ikke lagret: ") + error);
  if (!(p.sum > 0) || !std::isfinite(p.sum)) return Outcome::Failed(QString::fromUtf8(kBadPaymentAmount));
  db::WaitCursor wait;
  PostingResult posted;
  bool refused = false;
  QString why;
  db::RunTransaction(
      dm.connection(), QStringLiteral("Betaling innkjøp"),
      [&](QString* failed) {
        posted = PostingResult();
        QString status;
        if (!lockedStatus(dm.connection(), id, &status, failed)) return;
        // A status that its rules do not mark payable posts nothing; this is reported after the
        // transaction, not as a failure text.
        refused = !RulesOfStatus(DocumentKind::PurchaseOrder, status).payable;
        if (refused) return;
        ledger::EntryValues e;
        e.entrydate = p.date.isValid() ? p.date : QDate::currentDate();
        e.sum = p.sum;
        e.fromAccount = p.fromAccount;
        e.toAccount = p.toAccount;
        e.entrytext = p.text;
        e.vatcode = p.vatcode;
        e.companyid = static_cast<int>(p.companyid);
        e.invoiceno = p.invoiceno;
        ledger::EntryValues saved;
        posted.entryId = ledger::InsertEntry(dm, e, failed, &saved, &posted.entryno);
        // An id of 0 means the ledger entry was not made; the status is then not changed.
        if (posted.entryId == 0) return;
        // The sums reported are the ones the ledger stored, which can differ from those passed in.
        posted.sum = saved.sum;
        posted.vatsum = saved.vatsum;
        posted.fromAccount = e.fromAccount;
        posted.toAccount = e.toAccount;
        posted.paid = true;
        saveStatus(po, id, QString::fromLatin1(kPoPaid), failed);
      },
      [&] { reread(dm); }, &why);
  // Refusal is checked before failure text, so an unpayable order always gets kPoNotPayable.
  if (refused) {
    reread(dm);
    po.locate(id);
    return Outcome::Failed(QString::fromUtf8(kPoNotPayable));
  }
  if (!why.isEmpty()) {
    reread(dm);
    po.locate(id);
    return Outcome::Failed(QStringLiteral("Betalingen ble ikke lagret: ") + why);
  }
  if (result) *result = posted;
  return Outcome::Done();
}

}  // namespace bedrivo::sales
