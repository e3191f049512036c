/*
 * Keeps ledger postings and account balances in step. InstallLedgerRules attaches closures to the
 * entries dataset that default, check and number a posting; after the save they take back the
 * posting's old balance effect and apply the new one through ApplyBalanceEffect. beforeSave and
 * afterSave share one EntriesState per dataset, so the before/after Effect pair recorded by the
 * first is used by the second. InsertEntry reads the same state through a dataset property to
 * learn whether the balance step failed. The posting-account helpers read and seed the settings in
 * kStandardSection, and a process-wide static remembers the last saved entry date for new
 * postings.
 */
#include "registers/ledger/entries.h"

#include "registers/ledger/accounts.h"

#include "db/database_module.h"
#include "db/number_counters.h"
#include "db/open_table.h"
#include "db/record_rules.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
// Only the header's constant table: the ledger takes its rates from the one VAT table.
#include "registers/ledger/vat_rates.h"

#include <cmath>
#include <iterator>
#include <memory>

namespace bedrivo::ledger {

namespace {

// A function-local static, so every data module in the process shares one last date;
// ResetLedgerState clears it.
QDate& lastEntryDate() {
  static QDate date;
  return date;
}

// NULL counts as 0, so an empty sum or vatsum adds nothing instead of failing.
double num(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }

// One posting's accounts and amounts, as saved before an edit and as being saved now.
struct Effect {
  // False for an insert's "before" side and for any posting dated outside the report period, so
  // afterSave skips that side.
  bool valid = false;
  int from = 0, to = 0;
  double sum = 0, vatsum = 0;
};

// The balances in `accounts` are those of the report period: a posting dated outside it
// moves none of them.
bool inReportPeriod(const QVariant& date) {
  // The posting's day and the period bounds are both zero-padded year.month.day text, so string
  // comparison orders them as dates; an invalid date gives false.
  const QDate d = date.toDate();
  const QString day = d.toString(QStringLiteral("yyyy.MM.dd"));
  return d.isValid() && day >= App().period.ReportPeriodFrom && day <= App().period.ReportPeriodTo;
}

// With old true it reads the values as stored before this edit, so their effect can be taken back;
// otherwise it reads the values about to be saved.
Effect effectOf(const db::Dataset& d, bool old) {
  const auto v = [&](const char* f) {
    return old ? d.oldValue(QString::fromLatin1(f)) : d.value(QString::fromLatin1(f));
  };
  Effect e;
  e.valid = inReportPeriod(v("entrydate"));
  e.from = v("from_account").toInt();
  e.to = v("to_account").toInt();
  e.sum = num(v("sum"));
  e.vatsum = num(v("vatsum"));
  return e;
}

// What the rules of one data module's entries table keep between a save's steps.
struct EntriesState {
  // before and after are filled by beforeSave and used by afterSave, which then resets both. The
  // closures that capture the shared_ptr keep it alive; the dataset property holds only its
  // address.
  Effect before, after;
  QString balanceError;  // the last save's balance update failed (InsertEntry fails then)
};

}  // namespace

QDate LastEntryDate() { return lastEntryDate(); }
void ResetLedgerState() { lastEntryDate() = QDate(); }

int PostingAccount(const QString& settingKey) {
  bool ok = false;
  // toInt fails on empty or non-numeric text, and the setting then gives 0.
  const int account = ReadSectionString(QString::fromLatin1(kStandardSection), settingKey).trimmed().toInt(&ok);
  return ok ? account : 0;
}

const PostingAccountSetting* PostingAccountSettings(int* count) {
  static const PostingAccountSetting settings[] = {
      {kAccountSales, "Faktura ut:", 3000},      {kAccountReceivables, "Kundefordringer:", 1500},
      {kAccountBank, "Bankkonto:", 1920},        {kAccountVat, "Oppgjørskonto MVA:", 2700},
      {kAccountPurchase, "Leverandørgjeld:", 2400}, {kAccountCash, "Kassekonto:", 1900},
  };
  *count = static_cast<int>(std::size(settings));
  // The array has six entries; *count is derived from it, so it follows any row added.
  return settings;
}

bool ValidPostingAccountText(const QString& text, int* account) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  // *account is written only on success, so for text like "", "abc", "0" or "-5" the caller's
  // value stays as it was.
  if (!ok || n <= 0) return false;
  *account = n;
  return true;
}

bool RequirePostingAccount(const char* settingKey, int* account, QString* error) {
  const QString key = QString::fromUtf8(settingKey);
  const QString text = ReadSectionString(QString::fromLatin1(kStandardSection), key);
  if (ValidPostingAccountText(text, account)) return true;
  QString label;
  int count = 0;
  const PostingAccountSetting* s = PostingAccountSettings(&count);
  for (int i = 0; i < count; ++i)
    if (key == QString::fromUtf8(s[i].key)) label = QString::fromUtf8(s[i].label);
  // The label is found by comparing the key with each table entry; a key missing from the table is
  // named alone. A blank setting gets the "not set up" message; any other text is quoted as
  // invalid.
  const QString what = label.isEmpty() ? key : key + QStringLiteral(" («") + label + QStringLiteral("»)");
  *error = (text.trimmed().isEmpty()
                ? QStringLiteral("Posteringskontoen %1 er ikke satt opp").arg(what)
                : QStringLiteral("Posteringskontoen %1 er ikke et gyldig kontonummer: «%2»").arg(what, text.trimmed())) +
           QStringLiteral(" (Fakturainnstillinger). Ingenting er postert.");
  return false;
}

QStringList WriteStandardPostingAccounts() {
  QStringList written;
  int count = 0;
  const PostingAccountSetting* s = PostingAccountSettings(&count);
  const QString section = QString::fromLatin1(kStandardSection);
  for (int i = 0; i < count; ++i) {
    const QString key = QString::fromUtf8(s[i].key);
    // A setting holding any text, even one that is not a valid account, is left alone; only blank
    // ones get their standard number.
    if (!ReadSectionString(section, key).trimmed().isEmpty()) continue;
    WriteSectionString(section, key, QString::number(s[i].standardAccount));
    written << key;
  }
  return written;
}

bool NextEntryNumber(db::Connection& c, qint64* next, QString* error) {
  return db::PeekNumber(c, QStringLiteral("entries"), next, error);
}

bool EntryVatSum(double sum, const QVariant& vatcode, double* vatsum) {
  const int code = vatcode.isNull() ? 0 : vatcode.toInt();
  if (code < 0 || code >= kVatCodeCount) return false;
  *vatsum = sum / 100 * VatRates[code];
  return true;
}

bool ApplyBalanceEffect(db::Connection& c, int fromAccount, int toAccount, double sum, double vatsum, int sign,
                        QString* error) {
  // With one account on both sides the two updates would cancel out, so neither is run.
  if (fromAccount == toAccount) return true;
  // Bank accounts and account 1500 carry their balance with VAT.
  const QString sql = QStringLiteral(
      "UPDATE accounts SET sum=COALESCE(sum,0)+IF(bankaccount=1 OR account=1500, ?, ?) "
      "WHERE account=? AND (projectid IS NULL OR projectid=0)");
  // The IF takes the first bound parameter (withVat) for bank rows and account 1500, and the
  // second (plain) for all others. Example: sum 1000, vatsum 250, sign +1: a bank to-account gains
  // 1250 and an ordinary one 1000, while the from-account loses the same amounts. Sign -1 negates
  // all four.
  const double plain = sign * sum, withVat = sign * (sum + vatsum);
  // The to-account is credited first and the from-account debited second; the first statement that
  // fails ends the call, and its server text goes to *error.
  if (!c.execParams(sql, {withVat, plain, toAccount}) || !c.execParams(sql, {-withVat, -plain, fromAccount})) {
    if (error) *error = c.lastError();
    return false;
  }
  return true;
}

bool EntryLocked(const db::Dataset& d, QString* why) {
  // In Edit the stored value (oldValue) decides, so clearing rec_lock inside the edit does not
  // unlock the posting. In other states the current value is read.
  const QVariant lock = d.state() == db::Dataset::State::Edit ? d.oldValue(QStringLiteral("rec_lock"))
                                                              : d.value(QStringLiteral("rec_lock"));
  // NULL and 0 both mean unlocked.
  if (lock.isNull() || lock.toInt() == 0) return false;
  if (why)
    *why = QStringLiteral("Postering nr. %1 hører til en godkjent faktura eller en betaling (%2) og kan ikke endres "
                          "eller slettes. Rett den med en ny postering.")
               .arg(d.value(QStringLiteral("entryno")).toString(), d.value(QStringLiteral("invoiceno")).toString());
  return true;
}

void InstallLedgerRules(db::DatabaseModule& dm) {
  // Runs on every call, before the once-only guard below.
  InstallAccountRules(dm);
  db::Dataset& entries = dm.EntriesTable();
  // The dynamic property marks a dataset whose rules are already in place. A second call returns
  // here (InsertEntry calls this each time), so the closures are never added twice.
  if (entries.property("bedrivo.ledgerRules").toBool()) return;
  entries.setProperty("bedrivo.ledgerRules", true);

  entries.addCalculatedField(QStringLiteral("inclvat"), db::FieldKind::Float);
  entries.addLookupField(QStringLiteral("companyname"), QStringLiteral("companyid"), &dm.CompanyQS(),
                         QStringLiteral("id"), QStringLiteral("companyname"));
  for (const char* money : {"sum", "vatsum", "inclvat"}) entries.setDisplayDecimals(QString::fromLatin1(money), 2);

  // One state per dataset, shared by beforeSave, afterSave and, through the property set at the
  // end, InsertEntry.
  auto state = std::make_shared<EntriesState>();
  db::Connection* c = &dm.connection();
  db::Dataset::Rules& r = entries.rules();

  r.newRecord.push_back([c](db::Dataset& d) {
    const QDate last = lastEntryDate();
    // Repeating the last saved date lets a run of postings for one day be typed without changing
    // the date each time.
    d.setValue(QStringLiteral("entrydate"), last.isValid() ? last : QDate::currentDate());
    d.setValue(QStringLiteral("vatcode"), 0);
    // The old-data import brings its own numbers.
    if (App().IsImportRunning(QStringLiteral("entries"))) return;
    qint64 next = 0;
    QString error;
    // The number set here is only a preview. A failed read leaves entryno unset, and beforeWrite
    // draws the number that is actually stored.
    if (NextEntryNumber(*c, &next, &error)) d.setValue(QStringLiteral("entryno"), next);
  });

  r.beforeSave.push_back([state](db::Dataset& d) {
    QString why;
    // Only edits are checked for the lock. An insert may carry rec_lock 1, as InsertEntry sets it
    // for locked postings.
    if (d.state() == db::Dataset::State::Edit && EntryLocked(d, &why)) {
      ShowFailure(why);
      return false;
    }
    for (const auto& [field, caption] : {std::pair{"from_account", "UT:"}, std::pair{"to_account", "INN:"}}) {
      const QVariant a = d.value(QString::fromLatin1(field));
      // NULL, 0 or a negative number on either side refuses the save, and the message names the
      // screen caption and the field.
      if (a.isNull() || a.toInt() <= 0) {
        ShowFailure(QStringLiteral("Kontonummer mangler i «%1» (%2). Posteringen er ikke lagret.")
                        .arg(QString::fromLatin1(caption), QString::fromLatin1(field)));
        return false;
      }
    }
    double vatsum = 0;
    if (!EntryVatSum(num(d.value(QStringLiteral("sum"))), d.value(QStringLiteral("vatcode")), &vatsum)) {
      ShowFailure(QStringLiteral("Ugyldig MVA-kode %1 (gyldige koder er 0 til 4). Posteringen er ikke lagret.")
                        .arg(d.value(QStringLiteral("vatcode")).toString()));
      return false;
    }
    // Overwrites whatever vatsum was typed, so the stored VAT always follows sum and vatcode.
    d.setValue(QStringLiteral("vatsum"), vatsum);
    // Effects are recorded only after every check has passed. For an insert the default Effect
    // (valid false) means nothing is taken back.
    state->before = d.state() == db::Dataset::State::Insert ? Effect() : effectOf(d, true);
    state->after = effectOf(d, false);
    return true;
  });

  // As for documents: the number is drawn from its counter row in the save's transaction.
  r.beforeWrite.push_back([c](db::Dataset& d) {
    // An edit keeps its number; only a new row draws one.
    if (d.state() != db::Dataset::State::Insert) return true;
    QString error;
    qint64 next = 0;
    if (!db::DrawNumber(*c, QStringLiteral("entries"), &next, &error)) {
      ShowFailure(QStringLiteral("Kan ikke lage nytt posteringsnummer: ") + error);
      return false;
    }
    // Replaces the preview number set by the newRecord rule.
    d.setValue(QStringLiteral("entryno"), next);
    return true;
  });

  r.afterSave.push_back([c, state](db::Dataset& d) {
    const QVariant date = d.value(QStringLiteral("entrydate"));
    // Only a valid date is remembered; an empty one leaves the previous default in place.
    if (date.toDate().isValid()) lastEntryDate() = date.toDate();
    // Cleared first, so InsertEntry sees only the outcome of this save.
    state->balanceError.clear();
    QString error;
    const Effect& b = state->before;
    const Effect& a = state->after;
    // The old effect is taken back before the new one is applied, and if taking it back fails, ||
    // skips applying. Example: editing a posting into a bank account from 1000/250 to 1200/300
    // takes back 1250 and adds 1500, a net +250 on the bank balance.
    if ((b.valid && !ApplyBalanceEffect(*c, b.from, b.to, b.sum, b.vatsum, -1, &error)) ||
        (a.valid && !ApplyBalanceEffect(*c, a.from, a.to, a.sum, a.vatsum, +1, &error))) {
      state->balanceError = error;
      ShowFailure(QStringLiteral("Kontosaldoene er ikke oppdatert for posteringen: ") + error);
    }
    // Reset so the next save starts with no effect on either side.
    state->before = state->after = Effect();
  });

  // The balance effect goes back in the same transaction as the deletion (the dataset's
  // own DELETE then finds the row gone), after the common question.
  r.beforeDelete.clear();
  // The clear() above removes beforeDelete rules installed earlier. This closure asks the question
  // itself through db::ConfirmDelete, after the lock check, so a locked posting is refused without
  // any question being asked.
  r.beforeDelete.push_back([c](db::Dataset& d) {
    QString why;
    if (EntryLocked(d, &why)) {
      ShowFailure(why);
      return false;
    }
    if (!db::ConfirmDelete(d)) return false;
    // Reads the current values while the row still exists.
    const Effect e = effectOf(d, false);
    db::TransactionGuard tx(*c);
    // If the transaction cannot begin, error is filled, which skips every later step.
    QString error = tx.ok() ? QString() : c->lastError();
    // ApplyBalanceEffect fills error itself on failure. A same-account posting leaves error empty
    // and changes nothing.
    if (error.isEmpty()) ApplyBalanceEffect(*c, e.from, e.to, e.sum, e.vatsum, -1, &error);
    if (error.isEmpty() && !c->execParams(QStringLiteral("DELETE FROM entries WHERE id=?"), {d.currentId()}))
      error = c->lastError();
    // Commits only when both statements succeeded. On any error the guard leaves scope uncommitted
    // and the rule returns false.
    if (error.isEmpty() && !tx.commit()) error = c->lastError();
    if (!error.isEmpty()) {
      ShowFailure(QStringLiteral("Kan ikke slette posteringen: ") + error);
      return false;
    }
    return true;
  });

  r.calcFields.push_back([](db::Dataset& d) {
    // Recomputed for display; a NULL sum or vatsum counts as 0.
    d.setValue(QStringLiteral("inclvat"), num(d.value(QStringLiteral("sum"))) + num(d.value(QStringLiteral("vatsum"))));
  });

  // Stored as an integer address; InsertEntry casts it back to read balanceError.
  entries.setProperty("bedrivo.ledgerState", QVariant::fromValue(reinterpret_cast<quintptr>(state.get())));
}

qint64 InsertEntry(db::DatabaseModule& dm, const EntryValues& v, QString* error, EntryValues* saved,
                   qint64* entryno) {
  db::Dataset& entries = dm.EntriesTable();
  // Makes sure the rules and the ledgerState property exist before the insert below depends on
  // them.
  InstallLedgerRules(dm);
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return qint64(0);
  };
  // A pending edit on the shared dataset is saved first; if that save fails, no new posting is
  // started.
  if (entries.isEditing() && !entries.post()) return fail(entries.lastError());
  // The guard's lifetime covers the open, insert and post below.
  db::DatasetViewGuard guard(entries);
  if (!entries.isOpen()) {
    // Nothing needs reading: the new row is all this is about.
    entries.setFilter(QStringLiteral("id<1"));
    if (!db::OpenTable(entries)) return fail(QStringLiteral("Kan ikke åpne posteringene: ") + entries.lastError());
  }
  // When the refusal carries no server text, for example a rule that returned false after showing
  // its own message, the text "avbrutt" is given.
  if (!entries.insert()) return fail(entries.lastError().isEmpty() ? QStringLiteral("avbrutt") : entries.lastError());
  // An invalid date keeps the newRecord default: the last saved date, or today.
  if (v.entrydate.isValid()) entries.setValue(QStringLiteral("entrydate"), v.entrydate);
  entries.setValue(QStringLiteral("sum"), v.sum);
  entries.setValue(QStringLiteral("from_account"), v.fromAccount);
  entries.setValue(QStringLiteral("to_account"), v.toAccount);
  // The text is cut to 127 characters.
  entries.setValue(QStringLiteral("entrytext"), v.entrytext.left(127));
  entries.setValue(QStringLiteral("vatcode"), v.vatcode);
  entries.setValue(QStringLiteral("companyid"), v.companyid);
  entries.setValue(QStringLiteral("projectid"), v.projectid);
  entries.setValue(QStringLiteral("subprojectid"), v.subprojectid);
  entries.setValue(QStringLiteral("assetid"), v.assetid);
  entries.setValue(QStringLiteral("invoiceno"), v.invoiceno);
  // An empty department leaves the field as the new record had it.
  if (!v.department.isEmpty()) entries.setValue(QStringLiteral("department"), v.department);
  // An unlocked posting keeps rec_lock as the new record had it.
  if (v.locked) entries.setValue(QStringLiteral("rec_lock"), 1);
  // post() runs beforeSave, beforeWrite and afterSave. A refusal cancels the insert, so the
  // dataset is not left in Insert state.
  if (!entries.post()) {
    const QString why = entries.lastError().isEmpty() ? QStringLiteral("avbrutt") : entries.lastError();
    entries.cancel();
    return fail(why);
  }
  const auto* state = reinterpret_cast<const EntriesState*>(entries.property("bedrivo.ledgerState").value<quintptr>());
  // The row is already written at this point, yet a failed balance update is still returned as a
  // failure: 0, with the server's text.
  if (state && !state->balanceError.isEmpty()) return fail(state->balanceError);
  if (saved) {
    *saved = v;
    // *saved is the input with date, sum and vatsum replaced by what was stored, such as the
    // derived vatsum or the default date.
    saved->entrydate = entries.value(QStringLiteral("entrydate")).toDate();
    saved->sum = num(entries.value(QStringLiteral("sum")));
    saved->vatsum = num(entries.value(QStringLiteral("vatsum")));
  }
  if (entryno) *entryno = entries.value(QStringLiteral("entryno")).toLongLong();
  // After the post, the current row is the new posting.
  return entries.currentId();
}

}  // namespace bedrivo::ledger
