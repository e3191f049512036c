/*
 * Works out account balances from the postings and stores them, builds the SQL filters of the
 * account and posting searches, remembers the balance list's account and installs the account
 * table's record rules. readMoved turns every posting into a plus under its to_account and a minus
 * under its from_account. ComputeBalances folds those into company-wide and per-project sums and
 * matches them to the accounts rows. recalculate runs this for the account table's filter and
 * writes the changed sums in one transaction. PrepareBalanceList sets the static account that
 * BalanceListAccount later returns.
 */
#include "registers/ledger/accounts.h"

#include "db/database_module.h"
#include "db/open_table.h"
#include "db/record_rules.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/input_checks.h"
#include "registers/ledger/vat_rates.h"

#include <QHash>
#include <cmath>

namespace bedrivo::ledger {

using namespace Qt::StringLiterals;

namespace {

// A function-local static shared by PrepareBalanceList and BalanceListAccount; it is 0 until a
// prepare succeeds and is reset to 0 when the account text is not a whole number.
int& balanceListAccount() {
  static int account = 0;
  return account;
}

// Rounds half away from zero (std::round): 12.3456 → 1234.56 → 1235 → 12.35, and -0.126 → -12.6 →
// -13 → -0.13.
double cents(double v) { return std::round(v * 100) / 100; }

// Blanks around the number are allowed; "12a", "1.5" and empty text fail and leave *value
// untouched.
bool wholeNumber(const QString& text, int* value) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (ok) *value = n;
  return ok;
}

// What the postings moved per account number, project and VAT code.
struct Moved {
  int account = 0, project = 0;
  QVariant vatcode;
  double sum = 0;
};

// A posting of 100 from 1920 to 3000 gives 3000: +100 and 1920: -100. A NULL sum counts as 0. The
// <=> test also drops a posting whose two accounts are both NULL, and rows without an account are
// dropped after the union.
bool readMoved(db::Connection& c, const QString& entriesCondition, QList<Moved>* out, QString* error) {
  const QString where = db::AndConditions(entriesCondition, u"NOT (to_account <=> from_account)"_s);
  const QString sql =
      u"SELECT acct, pid, vatcode, SUM(s) FROM ("
      u"SELECT to_account AS acct, IFNULL(projectid,0) AS pid, vatcode, IFNULL(sum,0) AS s FROM entries WHERE "_s +
      where +
      u" UNION ALL SELECT from_account, IFNULL(projectid,0), vatcode, -IFNULL(sum,0) FROM entries WHERE "_s + where +
      u") moved WHERE acct IS NOT NULL GROUP BY acct, pid, vatcode"_s;
  db::Result r;
  if (!c.query(sql, r)) {
    *error = c.lastError();
    return false;
  }
  // Rows are appended, not replacing what *out already holds.
  for (int i = 0; i < r.rowCount(); ++i)
    out->append({r.value(i, 0).toInt(), r.value(i, 1).toInt(), r.value(i, 2), r.value(i, 3).toDouble()});
  return true;
}

}  // namespace

// Both dates are inclusive.
QString PeriodEntriesCondition(const QDate& from, const QDate& to) {
  return u"entrydate<="_s + db::SqlDate(to) + u" AND entrydate>="_s + db::SqlDate(from);
}

bool ComputeBalances(db::Connection& c, const QString& accountCondition, const QString& entriesCondition,
                     QList<AccountBalance>* out, QString* error) {
  // Cleared first, so a failed read leaves the list empty.
  out->clear();
  db::Result rows;
  QString sql = u"SELECT id, account, accountname, bankaccount, IFNULL(projectid,0), IFNULL(sum,0), "
                u"IFNULL(budget,0), IFNULL(lastyearsum,0) FROM accounts"_s;
  // A blank condition selects every row; the ORDER BY gives the account order the header promises.
  if (!accountCondition.trimmed().isEmpty()) sql += u" WHERE "_s + accountCondition;
  sql += u" ORDER BY account, id"_s;
  if (!c.query(sql, rows)) {
    *error = c.lastError();
    return false;
  }
  QList<Moved> moved;
  if (!readMoved(c, entriesCondition, &moved, error)) return false;
  // Per account number: the company plan's figures (every posting) and each project's.
  struct Sums {
    double plain = 0, withVat = 0;
  };
  QHash<int, Sums> company;
  QHash<QPair<int, int>, Sums> project;
  for (const Moved& m : moved) {
    // VAT is added at the posting code's rate: 100 at 25 % gives withVat 125.
    const double withVat = m.sum + m.sum / 100 * VatRate(m.vatcode);
    Sums& all = company[m.account];
    all.plain += m.sum;
    all.withVat += withVat;
    // A posting without a project (NULL becomes 0 in the SQL) counts only in the company sums; a
    // project's posting counts in both.
    if (m.project == 0) continue;
    Sums& p = project[{m.account, m.project}];
    p.plain += m.sum;
    p.withVat += withVat;
  }
  for (int i = 0; i < rows.rowCount(); ++i) {
    AccountBalance b;
    b.id = rows.value(i, 0).toLongLong();
    b.account = rows.value(i, 1).toInt();
    b.accountname = rows.value(i, 2).toString();
    b.bank = rows.value(i, 3).toInt() == 1;
    b.projectid = rows.value(i, 4).toInt();
    b.stored = rows.value(i, 5).toDouble();
    b.budget = rows.value(i, 6).toDouble();
    b.lastyearsum = rows.value(i, 7).toDouble();
    // A row with a NULL account number keeps balance 0. A key with no postings yields zero Sums
    // through value().
    if (!rows.value(i, 1).isNull()) {
      const Sums s = b.projectid == 0 ? company.value(b.account) : project.value({b.account, b.projectid});
      // Bank accounts and 1500 take the VAT-inclusive sum: 100 at 25 % posted into 1500 gives
      // 125.00, into 3000 gives 100.00.
      b.balance = cents(b.bank || b.account == 1500 ? s.withVat : s.plain);
    }
    out->append(b);
  }
  return true;
}

namespace {

Outcome recalculate(db::DatabaseModule& dm, const QString& extraCondition, RecalculateResult* result) {
  RecalculateResult local;
  // result may be null; the local copy takes the counts then. It is reset so an early failure
  // reports zeros.
  RecalculateResult& res = result ? *result : local;
  res = RecalculateResult();
  if (!db::CanRead(u"entries"_s))
    return Outcome::Failed(u"Ingen tilgang til posteringene (entries): kontosaldoene er ikke regnet ut."_s);
  db::Dataset& entries = dm.EntriesTable();
  // The postings of the period, as the entry list shows them afterwards.
  if (entries.isEditing() && !entries.post())
    return Outcome::Failed(u"Posteringen under arbeid kan ikke lagres: "_s + entries.lastError());
  entries.setFilter(App().period.YearEntriesFilter);
  if (!db::OpenTable(entries, true))
    return Outcome::Failed(u"Posteringene kan ikke åpnes: kontosaldoene er ikke regnet ut."_s);
  db::Dataset& accounts = dm.AccountTable();
  // Only the rows the account table's filter shows, narrowed by the extra condition of
  // RecalculateAccount.
  const QString condition = db::AndConditions(accounts.filter(), extraCondition);
  QList<AccountBalance> balances;
  QString error;
  db::Connection& c = dm.connection();
  if (!ComputeBalances(c, condition, App().period.YearEntriesFilter, &balances, &error))
    return Outcome::Failed(u"Kontosaldoene kan ikke regnes ut: "_s + error);
  res.accounts = static_cast<int>(balances.size());
  // Without the write right the balances are only counted: stored stays false and the outcome is
  // still Done.
  if (!db::CanWrite(u"account"_s)) return Outcome::Done();
  res.stored = true;
  db::TransactionGuard tx(c);
  bool ok = tx.ok();
  for (const AccountBalance& b : balances) {
    if (!ok) break;
    // Both sides are compared at cents, so a stored 99.999 (100.00) beside a balance of 100 is not
    // rewritten.
    if (cents(b.stored) == b.balance) continue;
    // After the first failed update the loop stops and the commit is not tried.
    ok = c.execParams(u"UPDATE accounts SET sum=? WHERE id=?"_s, {b.balance, b.id});
    if (ok) ++res.written;
  }
  if (!ok || !tx.commit()) {
    // Nothing counts as written when an update or the commit failed.
    res.written = 0;
    return Outcome::Failed(u"Kontosaldoene er ikke lagret: "_s + c.lastError());
  }
  // The refresh is skipped while a row is being edited, so that edit is not disturbed.
  if (res.written > 0 && accounts.isOpen() && !accounts.isEditing()) accounts.refresh();
  return Outcome::Done();
}

}  // namespace

Outcome RecalculateAccounts(db::DatabaseModule& dm, RecalculateResult* result) {
  return recalculate(dm, QString(), result);
}

Outcome RecalculateAccount(db::DatabaseModule& dm, int account, RecalculateResult* result) {
  return recalculate(dm, u"account="_s + db::SqlInt(account), result);
}

QString AccountSearchFilter(const QString& text) {
  if (text.trimmed().isEmpty()) return QString();
  QString c = db::ContainsFilter({u"accountname"_s, u"object_text"_s}, text);
  int number = 0;
  // Text "100" finds the name or note containing it, or account 100.
  if (wholeNumber(text, &number)) c += u" OR account="_s + db::SqlInt(number);
  return c;
}

QString EntrySearchFilter(const QString& text, const QString& periodFilter) {
  if (text.trimmed().isEmpty()) return periodFilter;
  QString c = db::ContainsFilter({u"object_text"_s, u"department"_s, u"invoiceno"_s, u"entrytext"_s}, text);
  int number = 0;
  if (wholeNumber(text, &number))
    c += u" OR to_account="_s + db::SqlInt(number) + u" OR from_account="_s + db::SqlInt(number);
  double amount = 0;
  QString ignored;
  // The amount is matched to the cent: "100" also finds postings of 100.00.
  if (ParseInputNumber(text.trimmed(), &amount, &ignored)) c += u" OR ROUND(sum,2)="_s + db::SqlNumber(cents(amount));
  return db::AndConditions(c, periodFilter);
}

QString AccountEntriesFilter(int account, const QString& periodFilter) {
  const QString a = db::SqlInt(account);
  return db::AndConditions(u"to_account="_s + a + u" OR from_account="_s + a, periodFilter);
}

bool BalanceListAccountFrom(const QString& text, int* account, QString* error) {
  // The message shows the trimmed text.
  if (wholeNumber(text, account)) return true;
  *error = u"Kontonummeret må være et heltall: «%1». Saldolisten er ikke laget."_s.arg(text.trimmed());
  return false;
}

Outcome PrepareBalanceList(db::DatabaseModule& dm, const QString& accountText) {
  int account = 0;
  QString error;
  if (!BalanceListAccountFrom(accountText, &account, &error)) {
    // A stale account from an earlier prepare is cleared, so it cannot be printed by mistake.
    balanceListAccount() = 0;
    return Outcome::Failed(error);
  }
  db::Dataset& entries = dm.EntriesTable();
  if (entries.isEditing() && !entries.post()) return Outcome::Failed(entries.lastError());
  entries.setView(AccountEntriesFilter(account, App().period.YearEntriesFilter), u"entrydate"_s);
  if (!db::OpenTable(entries, true)) return Outcome::Failed(u"Posteringene kan ikke åpnes."_s);
  // Set only after the entries table opened, so a failure leaves the previous value.
  balanceListAccount() = account;
  return Outcome::Done();
}

int BalanceListAccount() { return balanceListAccount(); }

Outcome TransferSumsToLastYear(db::DatabaseModule& dm, int* count) {
  if (count) *count = 0;
  if (!db::CanWrite(u"account"_s))
    return Outcome::Failed(u"Ingen skrivetilgang til kontoplanen (accounts): ingenting er overført."_s);
  db::Dataset& accounts = dm.AccountTable();
  if (accounts.isEditing() && !accounts.post()) return Outcome::Failed(accounts.lastError());
  db::Connection& c = dm.connection();
  QString sql = u"UPDATE accounts SET lastyearsum=sum"_s;
  // The update uses the account table's own filter, so it touches exactly the rows the table
  // shows.
  if (!accounts.filter().trimmed().isEmpty()) sql += u" WHERE "_s + accounts.filter();
  db::Result r;
  if (!c.exec(sql)) return Outcome::Failed(u"Summene er ikke overført: "_s + c.lastError());
  if (count) {
    QString countSql = u"SELECT COUNT(*) FROM accounts"_s;
    if (!accounts.filter().trimmed().isEmpty()) countSql += u" WHERE "_s + accounts.filter();
    // The count comes from a separate query afterwards; if that query fails *count stays 0, yet
    // the outcome is Done.
    if (c.query(countSql, r) && r.rowCount()) *count = r.value(0, 0).toInt();
  }
  if (accounts.isOpen()) accounts.refresh();
  return Outcome::Done();
}

void InstallAccountRules(db::DatabaseModule& dm) {
  db::Dataset& accounts = dm.AccountTable();
  // A property on the dataset marks the rules as installed, so a second call adds no duplicate
  // handlers.
  if (accounts.property("bedrivo.accountRules").toBool()) return;
  accounts.setProperty("bedrivo.accountRules", true);
  for (const char* money : {"sum", "budget", "lastyearsum", "credit", "mortage"})
    accounts.setDisplayDecimals(QString::fromLatin1(money), 2);
  db::Dataset::Rules& r = accounts.rules();
  r.newRecord.push_back([](db::Dataset& d) {
    db::ApplyHeaderDefaults(d);
    d.setValue(u"bankaccount"_s, 0);
    d.setValue(u"projectid"_s, App().doc.CurrentProjectId);
  });
  r.beforeSave.push_back([](db::Dataset& d) {
    const QVariant number = d.value(u"account"_s);
    // Both NULL and blank account numbers are refused.
    if (number.isNull() || number.toString().trimmed().isEmpty()) {
      ShowFailure(u"Kontonummer mangler. Kontoen er ikke lagret."_s);
      return false;
    }
    const QVariant code = d.value(u"vatcode"_s);
    // A NULL VAT code is accepted; only a given code is checked.
    if (!code.isNull() && !IsValidVatCode(code.toInt())) {
      ShowFailure(u"Ugyldig MVA-kode %1 (gyldige koder er 0 til 4). Kontoen er ikke lagret."_s.arg(code.toString()));
      return false;
    }
    return true;
  });
}

}  // namespace bedrivo::ledger
