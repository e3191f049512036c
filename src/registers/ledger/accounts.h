#pragma once
// The chart of accounts (AccountTable, table `accounts`): balances worked out from the
// postings of a period, the searches of the account and posting lists, the balance list's
// account, and "Overfør summer til forrige år".
//
// A balance is what the period's postings moved into the account ("INN") less what they
// moved out of it ("UT"): amounts without VAT, except for bank accounts (bankaccount = 1)
// and account number 1500, which count them with VAT (rate from the posting's VAT code). A
// posting with the same account on both sides moves nothing. A row of the company's own
// plan (projectid 0 or NULL) counts every posting; a row of a project's plan only that
// project's postings.
#include "foundation/outcome.h"

#include <QDate>
#include <QList>
#include <QString>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::ledger {

struct AccountBalance {
  qint64 id = 0;
  int account = 0;
  QString accountname;
  bool bank = false;
  int projectid = 0;
  double balance = 0;  // worked out from the postings, rounded to cents
  double stored = 0;   // accounts.sum as read
  double budget = 0;
  double lastyearsum = 0;
};

// The balances of the accounts the condition selects (empty: all), in account order, from
// the postings the entries condition selects (empty: all). Both conditions are SQL the
// program built (YearEntriesFilter, the list filters). False with the server's text.
bool ComputeBalances(db::Connection& c, const QString& accountCondition, const QString& entriesCondition,
                     QList<AccountBalance>* out, QString* error);

// The posting condition of a period given as two dates (the report period's form).
QString PeriodEntriesCondition(const QDate& from, const QDate& to);

struct RecalculateResult {
  int accounts = 0;  // accounts worked out
  int written = 0;   // rows whose stored balance changed (by a cent or more)
  bool stored = false;  // false without the write right on the accounts: computed only
};

// Every account the account table's current filter shows, from the postings of the report
// period (YearEntriesFilter). Needs the read right on the postings and their table opened
// (the entries table keeps the period filter afterwards); without either nothing is
// written and the outcome says why, once. Balances are stored only with the write right
// on the accounts, in one transaction, and only where they differ by a cent or more.
Outcome RecalculateAccounts(db::DatabaseModule& dm, RecalculateResult* result = nullptr);
// The same for the rows of one account number the account table's filter shows.
Outcome RecalculateAccount(db::DatabaseModule& dm, int account, RecalculateResult* result = nullptr);

// "Filter på kontoer:": the name and the note contain the text; the account number equals
// it when the text is a whole number. Empty for an empty text.
QString AccountSearchFilter(const QString& text);
// "Filter på posteringer:": the note, department, invoice number and text contain the text;
// either account equals it when it is a whole number; the amount (to the cent) when it is a
// number ("," or "."). Within the report period. Empty text: the period alone.
QString EntrySearchFilter(const QString& text, const QString& periodFilter);
// The postings of one account within the period: "Vis posteringer for denne konto" and the
// balance list.
QString AccountEntriesFilter(int account, const QString& periodFilter);

// The balance list's account from the text given: a whole number, else false with a
// message naming the text (nothing is printed).
bool BalanceListAccountFrom(const QString& text, int* account, QString* error);
// Prepares the balance list of the account: the entries table filtered on the account's
// postings of the report period and ordered by date; BalanceListAccount() := the account.
Outcome PrepareBalanceList(db::DatabaseModule& dm, const QString& accountText);
// The account whose balance list is printed next (0 when none was prepared).
int BalanceListAccount();

// "Overfør summer til forrige år": lastyearsum := sum for every account the account
// table's filter shows; sum stays. Needs the write right on the accounts. *count: rows.
Outcome TransferSumsToLastYear(db::DatabaseModule& dm, int* count = nullptr);

// Installs the record rules of AccountTable: header defaults, bankaccount 0 and the
// current project on new rows; a missing account number and a VAT code outside 0-4 are
// refused on save.
void InstallAccountRules(db::DatabaseModule& dm);

}  // namespace bedrivo::ledger
