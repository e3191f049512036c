#pragma once
// Ledger postings (table `entries`, EntriesTable): their numbers, the VAT amount derived on
// every save, and what a posting does to the balances kept in `accounts`.
//
// A posting moves `sum` (excluding VAT) from `from_account` ("UT:") to `to_account`
// ("INN:"). Its effect on a balance: the "INN" account gains, the "UT" account loses the
// amount; bank accounts (bankaccount = 1) and account number 1500 count it with VAT, every
// other account without. The balances are those of the report period: a posting dated
// within it changes them by relative updates in the same transaction as the posting (a
// later full recalculation of the period, accounts.h, gives the same figures).
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::ledger {

// Installs the record rules of AccountTable (accounts.h) and EntriesTable (once per data module; a second call does
// nothing):
// - new record: entrydate := the date of the last posting saved during this run, else
//   today; vatcode := 0; entryno := the highest entryno over all postings + 1 (not while
//   the old-data import fills the table, ImportRunning: it brings its own numbers);
// - before save: a posting kept as made (EntryLocked) is not changed; an account number
//   missing on either side or a VAT code outside 0-4 refuses the save ("FEIL"); vatsum := sum / 100 ×
//   the code's rate, whatever was typed; a new posting's entryno is drawn again from its
//   counter row in the save's transaction, so two workstations never get the same number;
// - after save: the last entry date; the balance effects of postings dated within the
//   report period (an edited posting first takes back what it did before);
// - before delete: a posting kept as made is refused; the common question, then the
//   balance effect taken back and the row deleted in one transaction;
// - calculated inclvat := sum + vatsum; looked-up companyname (CompanyQS).
void InstallLedgerRules(db::DatabaseModule& dm);

// The number the next posting would get now: the highest entryno of all postings (or the
// last drawn, when higher) + 1, 1 for an empty table; nothing locked. A new posting's number
// is drawn from the counter row "entries" in the transaction that saves it
// (db/number_counters.h). False with the server's text in *error when it cannot be read.
bool NextEntryNumber(db::Connection& c, qint64* next, QString* error);

// sum / 100 × VatRates[vatcode]; NULL reads as code 0. False for a code outside 0-4.
bool EntryVatSum(double sum, const QVariant& vatcode, double* vatsum);

// What a posting does to one account's balance, by relative updates of every `accounts`
// row of the company's own plan (projectid 0 or NULL) with that number: `sign` +1 applies
// the posting, -1 takes it back. A posting with the same account on both sides changes
// nothing. False with the server's text when an update fails.
bool ApplyBalanceEffect(db::Connection& c, int fromAccount, int toAccount, double sum, double vatsum, int sign,
                        QString* error);

// A posting made by a program operation (invoice approval and payment, purchase payments).
struct EntryValues {
  QDate entrydate;  // null: the new-record default
  double sum = 0;
  int fromAccount = 0, toAccount = 0;
  QString entrytext;
  int vatcode = 0;
  int companyid = 0, projectid = 0, subprojectid = 0, assetid = 0;
  QString invoiceno;
  QString department;
  double vatsum = 0;  // as saved (the rule derives it; not read on input)
  // A posting of an approved invoice or a payment: kept as made (rec_lock 1); the ledger
  // screens neither edit nor delete it, a correction is a new posting. Off for a posting
  // typed by hand.
  bool locked = true;
};

// Whether the posting (as stored) is one of those kept as made; *why says so, naming it.
bool EntryLocked(const db::Dataset& d, QString* why = nullptr);

// Inserts the posting through EntriesTable (its rules number it, derive vatsum and book
// the balances) and leaves the table's view as it found it. Run it inside the caller's
// transaction so the posting and what it belongs to are saved together. Returns the new
// posting's id and its values as saved (*saved may be null); 0 with *error on failure.
qint64 InsertEntry(db::DatabaseModule& dm, const EntryValues& values, QString* error,
                   EntryValues* saved = nullptr, qint64* entryno = nullptr);

// The posting accounts of the settings (section "STANDARD"); an empty or non-numeric
// setting gives account 0.
int PostingAccount(const QString& settingKey);
inline constexpr const char* kAccountSales = "PosteringKontoFaktura";        // "Faktura ut:"
inline constexpr const char* kAccountReceivables = "PosteringKontoFordring";  // "Kundefordringer:"
inline constexpr const char* kAccountBank = "PosteringKontoBank";            // "Bankkonto:"
inline constexpr const char* kAccountVat = "PosteringKontoMVA";              // "Oppgjørskonto MVA:"
inline constexpr const char* kAccountPurchase = "PosteringKontoInnkjøp";     // "Leverandørgjeld:"
inline constexpr const char* kAccountCash = "PosteringKontoKasse";           // "Kassekonto:"

// The six posting-account settings with their labels and the standard Norwegian chart
// account each gets in a new company: 3000, 1500, 1920, 2700, 2400, 1900.
struct PostingAccountSetting {
  const char* key;
  const char* label;
  int standardAccount;
};
const PostingAccountSetting* PostingAccountSettings(int* count);

// A posting account that is used for a posting: the setting must hold a whole number above
// 0. Otherwise false, with a message naming the setting in *error (nothing may be posted).
bool RequirePostingAccount(const char* settingKey, int* account, QString* error);
// The same rule for an account number typed for one posting ("INN:", "UT:").
bool ValidPostingAccountText(const QString& text, int* account);

// A new company: every posting-account setting that is empty gets its standard account.
// Returns the keys written.
QStringList WriteStandardPostingAccounts();

// The date of the last posting saved during this run (null when none), and back to none (tests).
QDate LastEntryDate();
void ResetLedgerState();

}  // namespace bedrivo::ledger
