/*
 * Runs the invoice operations on the current record of the invoice table: status rules, approval,
 * payment, credit notes, reminders and marking as credited. Approval and payment both go through
 * postOnCurrentInvoice. It first saves any pending edit, then runs a retried transaction that
 * reads the invoice's status and payd again under a row lock. A predicate decides whether that
 * status admits the operation, and a step saves a ledger entry and updates the invoice. Any
 * failure rolls back and rereads the invoice and entries datasets. PayInvoice can run the approval
 * step first in the same transaction, and MakeCreditNote uses its own transaction guard so the
 * lines are negated and summed before the status is saved.
 */
#include "registers/sales/invoices.h"

#include "db/database_module.h"
#include "db/transaction_retry.h"
#include "db/wait_cursor.h"
#include "foundation/ask.h"
#include "foundation/input_checks.h"
#include "foundation/log.h"
#include "foundation/outcome.h"
#include "registers/ledger/entries.h"
#include "registers/sales/document_open.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/insale.h"
#include "registers/sales/invoice_settings.h"
#include "registers/sales/line_support.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>

namespace bedrivo::sales {

namespace {

// An empty error text becomes "avbrutt", so a failure message never ends in an empty string after
// its prefix.
QString failText(const db::Dataset& d) {
  return d.lastError().isEmpty() ? QStringLiteral("avbrutt") : d.lastError();
}

// The current invoice, saved when it is being edited; false (reported) when there is none
// or it cannot be saved.
Outcome currentInvoice(db::Dataset& inv, qint64* id) {
  // No open dataset or no current row is a quiet stop with no message.
  if (!inv.isOpen() || !inv.hasCurrent()) return Outcome::Stopped();
  if (inv.isEditing() && !inv.post()) {
    // A vetoed post stops without adding text of its own; any other failed post is reported with
    // the dataset's error.
    return inv.lastWasVetoed() ? Outcome::Stopped() : Outcome::Failed(QStringLiteral("Kan ikke lagre fakturaen: ") + failText(inv));
  }
  *id = inv.currentId();
  // An id of 0 or below (a row the server has not numbered) is also a quiet stop.
  return *id > 0 ? Outcome::Done() : Outcome::Stopped();
}

// Status and payd of an invoice as the server has them, the row locked until the
// transaction ends: two workstations never post the same invoice twice.
bool lockedState(db::Connection& c, qint64 id, QString* status, int* payd, QString* error) {
  db::Result r;
  // FOR UPDATE keeps the row locked until the transaction ends, so a second workstation running
  // the same query waits and then reads the status the first one wrote.
  if (!c.queryParams(QStringLiteral("SELECT status, payd FROM invoice WHERE id=? FOR UPDATE"), {id}, r)) {
    *error = c.lastError();
    return false;
  }
  // No row means the invoice was deleted after the screen loaded it.
  if (r.rowCount() == 0) {
    *error = QStringLiteral("fakturaen finnes ikke lenger");
    return false;
  }
  *status = r.value(0, 0).toString();
  *payd = r.value(0, 1).toInt();
  return true;
}

// Cancels pending edits on both the invoice and entries datasets and refreshes the open ones. What
// they show then matches the rolled-back server state instead of values set inside the failed
// transaction.
void rereadAfterRollback(db::DatabaseModule& dm) {
  for (db::Dataset* t : {&dm.InvoiceTable(), &dm.EntriesTable()}) {
    t->cancel();
    if (t->isOpen()) t->refresh();
  }
}

// Enters edit only when not already editing, sets all values, then posts once. A failed post is
// cancelled, so the dataset is not left in edit state with half-set values.
bool setAndSave(db::Dataset& inv, const QList<QPair<const char*, QVariant>>& values, QString* why) {
  if (!inv.isEditing() && !inv.edit()) {
    *why = failText(inv);
    return false;
  }
  for (const auto& [field, value] : values) inv.setValue(QString::fromLatin1(field), value);
  if (inv.post()) return true;
  *why = failText(inv);
  inv.cancel();
  return false;
}

// Saves a posting (its save rule sets the VAT amount) and fills what is reported of it.
void saveEntry(db::DatabaseModule& dm, const ledger::EntryValues& e, QString* why, ledger::EntryValues* saved,
               PostingResult* posted) {
  // InsertEntry returns 0 on failure, and callers test posted->entryId for that. Sum and vatsum
  // come from the saved entry because its save rule computes the VAT.
  posted->entryId = ledger::InsertEntry(dm, e, why, saved, &posted->entryno);
  posted->sum = saved->sum;
  posted->vatsum = saved->vatsum;
  posted->fromAccount = e.fromAccount;
  posted->toAccount = e.toAccount;
}

// One posting on the current invoice in one transaction (run again after a lock conflict),
// with the invoice's status read again under a row lock, so that two
// workstations never post the same invoice twice. `allowed` says whether that status
// admits the operation (else refusedText, nothing done); `post` does the work and sets
// why on a failure, which rolls everything back and is reported after failurePrefix.
using PostingStep = std::function<void(qint64 id, const QString& status, QString* why, PostingResult* posted)>;
Outcome postOnCurrentInvoice(db::DatabaseModule& dm, const std::function<bool(const QString&, int)>& allowed,
                          const char* refusedText,
                          const QString& failurePrefix, const PostingStep& post, PostingResult* result) {
  db::Connection& c = dm.connection();
  qint64 id = 0;
  // Any pending edit is saved first; a stop or failure there is returned unchanged.
  if (Outcome o = currentInvoice(dm.InvoiceTable(), &id); !o) return o;
  db::WaitCursor wait;
  QString why, status;
  int payd = 0;
  PostingResult posted;
  bool refused = false;
  // For example "Fakturaen ble ikke godkjent: " becomes "Fakturaen ble ikke godkjent" for the
  // retry's label.
  QString what = failurePrefix.trimmed();  // the retry's log line adds its own ": "
  if (what.endsWith(QLatin1Char(':'))) what.chop(1);
  db::RunTransaction(
      c, what,
      [&](QString* failed) {
        // The body can run more than once, so the refusal flag and the partial result are reset on
        // every attempt.
        refused = false;
        posted = PostingResult();
        // A refusal happens only after a successful locked read and leaves `failed` empty. It is
        // told apart from a failure after the transaction and reported with its own text.
        if (lockedState(c, id, &status, &payd, failed) && !allowed(status, payd)) refused = true;
        if (failed->isEmpty() && !refused) post(id, status, failed, &posted);
      },
      [&] {
        // After a rollback the datasets are reread, and the invoice table is placed on the same
        // invoice again.
        rereadAfterRollback(dm);
        dm.InvoiceTable().locate(id);
      },
      &why);
  // A refusal is reported with the fixed refusedText alone, without failurePrefix.
  if (refused) {
    return Outcome::Failed(QString::fromUtf8(refusedText));
  }
  if (!why.isEmpty()) {
    // On the final failure the datasets are reread so that values the step set into the invoice
    // record are dropped.
    rereadAfterRollback(dm);
    return Outcome::Failed(failurePrefix + why);
  }
  // The result is filled only on success, and a null result pointer is allowed.
  if (result) *result = posted;
  return Outcome::Done();
}

}  // namespace

// The status rules all come from RulesOfStatus for the Invoice kind. The payd-taking rules also
// pass payd, so that an approved credit note (payd 1) differs from an unapproved one.
QStringList InvoiceStatuses() { return StatusTexts(DocumentKind::Invoice); }

bool InvoiceEditable(const QString& status) { return RulesOfStatus(DocumentKind::Invoice, status).headerEditable; }

bool InvoiceDeletable(const QString& status) { return RulesOfStatus(DocumentKind::Invoice, status).deletable; }

bool InvoiceNeedsApproval(const QString& status, int payd) {
  return RulesOfStatus(DocumentKind::Invoice, status, payd).needsApproval;
}

bool InvoiceTotalsFrozen(const QString& status, int payd) {
  return RulesOfStatus(DocumentKind::Invoice, status, payd).totalsFrozen;
}

bool InvoicePayable(const QString& status, int payd) { return RulesOfStatus(DocumentKind::Invoice, status, payd).payable; }

bool InvoiceRemindable(const QString& status, const QDate& paymentdate, int payd, const QDate& today) {
  // Requires a due date strictly before today: paymentdate yesterday with payd 0 gives true, and
  // paymentdate today gives false.
  return status != QLatin1String(kInvoiceNew) && paymentdate.isValid() && paymentdate < today && payd <= 0;
}

qint64 NewInvoice(db::DatabaseModule& dm) { return NewDocument(dm, DocumentKind::Invoice); }

namespace {

// The approval accounts; false with the message when a setting cannot be posted to.
bool approvalAccounts(int* sales, int* receivables, QString* error) {
  // Short-circuits: receivables is looked up only when sales succeeds, so the error names the
  // first setting that fails.
  return ledger::RequirePostingAccount(ledger::kAccountSales, sales, error) &&
         ledger::RequirePostingAccount(ledger::kAccountReceivables, receivables, error);
}

// The approval's work inside the posting transaction (see ApproveInvoice).
void approvalStep(db::DatabaseModule& dm, qint64 id, const QString& status, int sales, int receivables, QString* why,
                  PostingResult* posted) {
  db::Connection& c = dm.connection();
  db::Dataset& inv = dm.InvoiceTable();
  // An invoice not yet posted follows its lines up to this moment.
  SumDocumentTotals(c, DocumentKind::Invoice, id, why);
  if (!why->isEmpty()) return;
  db::Result r;
  // Read straight from the connection, inside the transaction, rather than from the dataset's
  // record.
  if (!c.queryParams(QStringLiteral("SELECT ordertotal, pricelock, lockedprice, companyid, subject, vatcode, projectid, "
                                    "systemid, assetid, ordernumber FROM invoice WHERE id=?"),
                     {id}, r)) {
    *why = c.lastError();
    return;
  }
  const auto v = [&](int col) { return r.value(0, col); };
  // A credit note reverses the approval's accounts, so its posting runs from receivables to sales.
  const bool credit = status == QLatin1String(kInvoiceCreditNote);
  ledger::EntryValues e;
  e.entrydate = QDate::currentDate();
  // For example, a credit note with ordertotal -500 and pricelock 0 posts 500 with the accounts
  // swapped.
  e.sum = AmountDue(v(0).toDouble(), v(1).toInt(), v(2).toDouble());
  e.fromAccount = credit ? receivables : sales;
  e.toAccount = credit ? sales : receivables;
  e.entrytext = v(4).toString();
  e.vatcode = v(5).toInt();
  e.companyid = v(3).toInt();
  e.projectid = v(6).toInt();
  e.subprojectid = v(7).toInt();
  e.assetid = v(8).toInt();
  e.invoiceno = v(9).toString();
  ledger::EntryValues saved;
  saveEntry(dm, e, why, &saved, posted);
  // Entry id 0 means InsertEntry failed and has set why, which rolls the transaction back.
  if (posted->entryId == 0) return;
  // The refresh brings the server-side totals into the record before it is saved below.
  inv.refresh();  // the summed totals
  // The refresh can leave another row current, so the invoice is located again; if it is gone, the
  // error rolls everything back.
  if (inv.currentId() != id && !inv.locate(id)) *why = QStringLiteral("finner ikke fakturaen");
  else if (credit) setAndSave(inv, {{"payd", 1}}, why);
  else setAndSave(inv, {{"status", QString::fromLatin1(kInvoiceApproved)}}, why);
}

}  // namespace

// The accounts are checked before any transaction starts, so a missing setting fails without
// locking the invoice. InvoiceNeedsApproval serves as the locked status check, so a second
// approval is refused with kAlreadyApproved.
Outcome ApproveInvoice(db::DatabaseModule& dm, PostingResult* result) {
  int sales = 0, receivables = 0;
  QString accountError;
  if (!approvalAccounts(&sales, &receivables, &accountError)) {
    return Outcome::Failed(QStringLiteral("Fakturaen ble ikke godkjent: ") + accountError);
  }
  const auto post = [&dm, sales, receivables](qint64 id, const QString& status, QString* why, PostingResult* posted) {
    approvalStep(dm, id, status, sales, receivables, why, posted);
  };
  return postOnCurrentInvoice(dm, InvoiceNeedsApproval, kAlreadyApproved, QStringLiteral("Fakturaen ble ikke godkjent: "),
                              post, result);
}

double AmountDue(double ordertotal, int pricelock, double lockedprice) {
  // The absolute value gives credit notes a positive amount. Only pricelock exactly 1 selects
  // lockedprice: ordertotal -1250.5 with pricelock 0 gives 1250.5, and pricelock 1 with
  // lockedprice 900 gives 900.
  return std::fabs(pricelock == 1 ? lockedprice : ordertotal);
}

// Compares whole cents, so rounding noise does not matter: paid 0.1+0.2 against due 0.3 gives 30
// >= 30, which is true.
bool FullyPaid(double paid, double due) { return std::llround(paid * 100) >= std::llround(due * 100); }

bool ParsePaymentAmount(const QString& text, double* amount) {
  QString s;
  // All whitespace is removed and commas become dots: "1 250,50" becomes "1250.50", while
  // "1.250,50" becomes "1.250.50" and fails the pattern below.
  for (const QChar ch : text)
    if (!ch.isSpace()) s += ch == QLatin1Char(',') ? QLatin1Char('.') : ch;
  // Digits with an optional fraction ("5." passes) or a bare fraction like ".5". There is no sign,
  // so negative text never matches.
  static const QRegularExpression amountText(QStringLiteral("^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
  if (!amountText.match(s).hasMatch()) return false;
  // Rounded to cents before the range check, so "0.004" becomes 0 and is refused.
  const double value = std::llround(s.toDouble() * 100) / 100.0;
  if (value <= 0 || value > kMaxInputNumber) return false;
  *amount = value;
  return true;
}

InvoicePayment PaymentDefaults(db::DatabaseModule& dm) {
  db::Dataset& inv = dm.InvoiceTable();
  InvoicePayment p;
  p.date = QDate::currentDate();
  // Without a current invoice only the date is filled.
  if (!inv.isOpen() || !inv.hasCurrent()) return p;
  const QString number = inv.value(QStringLiteral("ordernumber")).toString();
  p.companyid = inv.value(QStringLiteral("companyid")).toLongLong();
  p.invoiceno = number;
  // What is left of the amount the approval posted, so that receivables come back to
  // where they were once the invoice is paid.
  p.due = AmountDue(Num(inv, QStringLiteral("ordertotal")), inv.value(QStringLiteral("pricelock")).toInt(),
                    Num(inv, QStringLiteral("lockedprice")));
  p.paidBefore = Num(inv, QStringLiteral("sum_paid"));
  // For example, due 1000 and paidBefore 400 give 600. Earlier overpayment would give a negative
  // value, which is clamped to 0.
  p.sum = std::max(0.0, std::llround((p.due - p.paidBefore) * 100) / 100.0);
  double vatsum = 0;
  p.vatcode = inv.value(QStringLiteral("vatcode")).toInt();
  // If the entry VAT rule cannot compute a value, the invoice's own orderVAT is used instead.
  p.vatsum = ledger::EntryVatSum(p.sum, p.vatcode, &vatsum) ? vatsum : Num(inv, QStringLiteral("orderVAT"));
  p.text = QStringLiteral("Betaling faktura ") + number;
  p.toAccount = ledger::PostingAccount(QString::fromLatin1(ledger::kAccountBank));
  p.fromAccount = ledger::PostingAccount(QString::fromLatin1(ledger::kAccountReceivables));
  return p;
}

QString PaymentCaption(const QString& ordernumber) { return QStringLiteral("Innbetaling faktura nr.: ") + ordernumber; }

bool PaymentAccounts(InvoicePayment* p, QString* error) {
  // Accounts left at 0 come from the settings, which must name real accounts.
  if (p->toAccount <= 0 && !ledger::RequirePostingAccount(ledger::kAccountBank, &p->toAccount, error)) return false;
  if (p->fromAccount <= 0 && !ledger::RequirePostingAccount(ledger::kAccountReceivables, &p->fromAccount, error))
    return false;
  return true;
}

Outcome PayInvoice(db::DatabaseModule& dm, const InvoicePayment& payment, PostingResult* result, bool allowOverpayment) {
  // Works on a copy, so the caller's payment is left unchanged.
  InvoicePayment p = payment;
  p.sum = std::llround(p.sum * 100) / 100.0;  // to the cent, as sum_paid is compared
  QString error;
  if (!PaymentAccounts(&p, &error)) {
    return Outcome::Failed(QStringLiteral("Betalingen ble ikke lagret: ") + error);
  }
  // The amount counts once the invoice can be paid at all (otherwise kNotPayable says why).
  const db::Dataset& inv = dm.InvoiceTable();
  const QString shownStatus = inv.hasCurrent() ? inv.value(QStringLiteral("status")).toString() : QString();
  // A "Ikke fakturert" invoice counts as payable here only when approveFirst is set.
  const bool payableNow = inv.hasCurrent() && (InvoicePayable(shownStatus, inv.value(QStringLiteral("payd")).toInt()) ||
                                               (p.approveFirst && shownStatus == QLatin1String(kInvoiceNew)));
  // The amount is judged only when the shown record looks payable; otherwise the locked check
  // refuses with kNotPayable. !(sum > 0) also catches NaN.
  if (payableNow && (!(p.sum > 0) || !std::isfinite(p.sum))) {
    return Outcome::Failed(QString::fromUtf8(kBadPaymentAmount));
  }
  int sales = 0, receivables = 0;
  // The approval accounts are needed only when an approval will be posted first.
  if (p.approveFirst && !approvalAccounts(&sales, &receivables, &error)) {
    return Outcome::Failed(QStringLiteral("Betalingen ble ikke lagret: ") + error);
  }
  const auto post = [&dm, &p, allowOverpayment, sales, receivables](qint64 id, const QString& status, QString* why,
                                                                   PostingResult* posted) {
    db::Connection& c = dm.connection();
    // Approval runs only if the locked status is still "Ikke fakturert". If another workstation
    // approved meanwhile, the payment goes ahead without a second approval posting.
    if (p.approveFirst && status == QLatin1String(kInvoiceNew)) {
      PostingResult approval;
      // A separate result is used so that the caller receives the payment's posting, not the
      // approval's.
      approvalStep(dm, id, status, sales, receivables, why, &approval);
      if (!why->isEmpty()) return;
    }
    db::Result r;
    // Read under the row lock the status check took: two payments at once add up.
    if (!c.queryParams(QStringLiteral("SELECT ordertotal, pricelock, lockedprice, sum_paid FROM invoice WHERE id=?"),
                       {id}, r) ||
        r.rowCount() == 0) {
      *why = c.lastError();
      return;
    }
    const double due = AmountDue(r.value(0, 0).toDouble(), r.value(0, 1).toInt(), r.value(0, 2).toDouble());
    // A NULL sum_paid counts as nothing paid.
    const double before = r.value(0, 3).isNull() ? 0 : r.value(0, 3).toDouble();
    const double paid = std::llround((before + p.sum) * 100) / 100.0;
    // For example, due 1000, before 600 and sum 500 give paid 1100 > 1000, which is refused with
    // "1100.00" and "1000.00".
    if (!allowOverpayment && std::llround(paid * 100) > std::llround(due * 100)) {
      *why = QString::fromUtf8(kOverpayment).arg(QString::number(paid, 'f', 2), QString::number(due, 'f', 2));
      return;
    }
    ledger::EntryValues e;
    // An invalid payment date falls back to today.
    e.entrydate = p.date.isValid() ? p.date : QDate::currentDate();
    e.sum = p.sum;
    e.fromAccount = p.fromAccount;
    e.toAccount = p.toAccount;
    e.entrytext = p.text;
    e.vatcode = p.vatcode;
    e.companyid = static_cast<int>(p.companyid);
    e.invoiceno = p.invoiceno;
    ledger::EntryValues saved;
    saveEntry(dm, e, why, &saved, posted);
    if (posted->entryId == 0) return;
    posted->paidInAll = paid;
    posted->paid = FullyPaid(paid, due);
    // "Betalt" only with the posting saved and the whole amount in; a part payment keeps
    // the status and the due date, so the invoice stays outstanding.
    if (posted->paid)
      setAndSave(dm.InvoiceTable(),
                 {{"status", QString::fromLatin1(kInvoicePaid)},
                  {"payd", 1},
                  {"paymentdate", saved.entrydate},
                  {"sum_paid", paid}},
                 why);
    else
      setAndSave(dm.InvoiceTable(), {{"sum_paid", paid}}, why);
  };
  // approveFirst is copied into the predicate so that it admits "Ikke fakturert" only for an
  // approve-first payment.
  const bool approveFirst = p.approveFirst;
  const auto payable = [approveFirst](const QString& status, int payd) {
    return InvoicePayable(status, payd) || (approveFirst && status == QLatin1String(kInvoiceNew));
  };
  return postOnCurrentInvoice(dm, payable, kNotPayable, QStringLiteral("Betalingen ble ikke lagret: "), post, result);
}

Outcome MakeCreditNote(db::DatabaseModule& dm) {
  db::Dataset& inv = dm.InvoiceTable();
  db::Connection& c = dm.connection();
  if (!inv.isOpen() || !inv.hasCurrent()) return Outcome::Stopped();
  // The screen has put "Kreditnota" into the record: the other typed changes are saved
  // first, the status only once the lines are negated.
  if (inv.state() == db::Dataset::State::Edit) {
    // The status in the edit buffer is put back to its stored value, so this post saves the other
    // typed changes but not "Kreditnota".
    inv.setValue(QStringLiteral("status"), inv.oldValue(QStringLiteral("status")));
    if (!inv.post()) {
      return inv.lastWasVetoed() ? Outcome::Stopped() : Outcome::Failed(QStringLiteral("Kan ikke lagre fakturaen: ") + failText(inv));
    }
  }
  const qint64 id = inv.currentId();
  db::Result r;
  // The subquery counts positive lines of this invoice that also point to an order (orderid > 0).
  if (!c.queryParams(QStringLiteral("SELECT status, (SELECT COUNT(*) FROM items WHERE invoiceid=invoice.id AND "
                                    "itemcount>0 AND orderid>0) FROM invoice WHERE id=?"),
                     {id}, r) ||
      r.rowCount() == 0) {
    return Outcome::Failed(QStringLiteral("Kan ikke lese fakturaen: ") + c.lastError());
  }
  if (!InvoiceEditable(r.value(0, 0).toString())) {
    return Outcome::Failed(QStringLiteral("Bare en faktura som ikke er fakturert kan gjøres om til kreditnota."));
  }
  // The question defaults to no, and "no" stops without a message.
  if (r.value(0, 1).toInt() > 0 && !AskYesNo(QString::fromUtf8(kSharedLinesQuestion), false)) return Outcome::Stopped();
  QString why;
  // Lines shared with an open order stop holding their quantity for sale once negative.
  InsaleChange insale(c, ProductTableIdent(dm));
  {
    // Each step runs only while why is empty, so the first failure skips the rest and commit is
    // never reached.
    db::TransactionGuard tx(c);
    if (!tx.ok()) why = c.lastError();
    if (why.isEmpty()) insale.Before(QStringLiteral("i.invoiceid=?"), {id}, &why);
    // Only lines with itemcount > 0 change, so a line that is already negative is not flipped
    // back. For example, itemcount 3 becomes -3.
    if (why.isEmpty() &&
        !ExecLogged(c,
                    QStringLiteral("UPDATE items SET itemcount=-itemcount, "
                                   "sum=(COALESCE(price,0)-COALESCE(price,0)/100*COALESCE(discount,0))*itemcount, "
                                   "sumcost=itemcount*COALESCE(cost,0), itemremain=itemcount-COALESCE(itemdelivered,0) "
                                   "WHERE invoiceid=? AND itemcount>0"),
                    {id}))
      why = c.lastError();
    // Summing after the negation makes ordertotal negative; AmountDue later takes its absolute
    // value.
    if (why.isEmpty()) SumDocumentTotals(c, DocumentKind::Invoice, id, &why);
    if (why.isEmpty()) {
      // The new totals into the record before its status is saved.
      inv.refresh();
      if (inv.currentId() != id && !inv.locate(id)) why = QStringLiteral("finner ikke fakturaen");
      else setAndSave(inv, {{"status", QString::fromLatin1(kInvoiceCreditNote)}}, &why);
    }
    if (why.isEmpty()) insale.Apply(QStringLiteral("i.invoiceid=?"), {id}, &why);
    if (why.isEmpty() && !tx.commit()) why = c.lastError();
  }
  if (!why.isEmpty()) {
    // After a failure both datasets and the item lines are reread, so the screen drops the changed
    // values.
    rereadAfterRollback(dm);
    RefreshItems(dm);
    return Outcome::Failed(QStringLiteral("Fakturaen ble ikke gjort om til kreditnota: ") + why);
  }
  // On success the item lines are reread too, so the screen shows the negative counts.
  RefreshItems(dm);
  return Outcome::Done();
}

double ReminderFee() {
  const double fee = SettingNumber(QString::fromLatin1(kReminderFeeKey));
  // Only exactly 0 falls back to 62; any other value, including a negative one, is returned as it
  // is.
  return fee == 0 ? 62 : fee;
}

Outcome RecordReminder(db::DatabaseModule& dm) {
  db::Dataset& inv = dm.InvoiceTable();
  qint64 id = 0;
  if (Outcome o = currentInvoice(inv, &id); !o) return o;
  // The status is read after currentInvoice has saved any pending edit.
  if (InvoiceEditable(inv.value(QStringLiteral("status")).toString())) {
    return Outcome::Failed(QStringLiteral("En faktura som ikke er fakturert kan ikke purres."));
  }
  // A reminder after the second one overwrites remaindersum2 and remainderdate2 again.
  const bool second = Num(inv, QStringLiteral("remaindersum1")) > 0;
  QString why;
  if (!setAndSave(inv,
                  {{"status", QString::fromLatin1(kInvoiceReminded)},
                   {second ? "remaindersum2" : "remaindersum1", ReminderFee()},
                   {second ? "remainderdate2" : "remainderdate1", QDate::currentDate()}},
                  &why)) {
    return Outcome::Failed(QStringLiteral("Purringen ble ikke lagret: ") + why);
  }
  return Outcome::Done();
}

Outcome MarkInvoiceCredited(db::DatabaseModule& dm) {
  db::Dataset& inv = dm.InvoiceTable();
  qint64 id = 0;
  // No status check is made: any saved current invoice can be marked.
  if (Outcome o = currentInvoice(inv, &id); !o) return o;
  QString why;
  if (!setAndSave(inv, {{"status", QString::fromLatin1(kInvoiceCredited)}, {"payd", 1}}, &why)) {
    return Outcome::Failed(QStringLiteral("Fakturaen ble ikke merket som kreditert: ") + why);
  }
  return Outcome::Done();
}

}  // namespace bedrivo::sales
