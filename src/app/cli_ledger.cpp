// bedrivo-cli ledger: the balances of the chart of accounts for a period, their
// recalculation into the accounts, and a posting typed by hand, on the core functions the
// ledger screens use, logged in as the staff user.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "db/transaction_retry.h"
#include "foundation/app_context.h"
#include "foundation/input_checks.h"
#include "registers/ledger/accounts.h"
#include "registers/ledger/entries.h"
#include "registers/ledger/vat_rates.h"

#include <QDate>
#include <QRegularExpression>

namespace bedrivo::cli {
namespace {

using namespace Qt::StringLiterals;

// "YYYY-MM..YYYY-MM": from the first day of the first month to the last of the second.
bool ParsePeriod(const QString& text, QDate* from, QDate* to, QString* error) {
  // Static, so the pattern is compiled once. Its four captures are the first year and month, then
  // the last year and month.
  static const QRegularExpression form(u"^(\\d{4})-(\\d{2})\\.\\.(\\d{4})-(\\d{2})$"_s);
  // Trimming lets spaces around the whole text pass, but none are allowed inside it.
  const QRegularExpressionMatch m = form.match(text.trimmed());
  if (m.hasMatch()) {
    *from = QDate(m.captured(1).toInt(), m.captured(2).toInt(), 1);
    // The end is found from the first day of the end month: for ..-03, the 1st of month 03 plus
    // one month, minus one day, is the 31st. For month 02 this gives the 28th or 29th, as the year
    // has it. An impossible month leaves to as a null date instead of stepping from an invalid
    // one.
    const QDate last(m.captured(3).toInt(), m.captured(4).toInt(), 1);
    *to = last.isValid() ? last.addMonths(1).addDays(-1) : QDate();
    // A period that runs backwards, such as 2024-05..2024-03, fails here even though both ends
    // parse.
    if (SaneDate(*from) && SaneDate(*to) && *from <= *to) return true;
  }
  *error = u"Ugyldig periode: «%1» (ÅÅÅÅ-MM..ÅÅÅÅ-MM, fra-måneden først)"_s.arg(text);
  // The same message is given whether the text did not match or its dates were rejected.
  return false;
}

// --period sets the report period of this run, as the period dialog would.
bool ApplyPeriodOption(const Args& a) {
  // Without --period, the period already in effect is left alone.
  if (!a.has(u"--period"_s)) return true;
  QDate from, to;
  QString why;
  if (!ParsePeriod(a.value(u"--period"_s), &from, &to, &why)) {
    Err(why);
    return false;
  }
  // SetReportPeriod takes the dotted yyyy.MM.dd form, and its result decides whether the run goes
  // on.
  return SetReportPeriod(from.toString(u"yyyy.MM.dd"_s), to.toString(u"yyyy.MM.dd"_s));
}

// Always two decimals with a dot, whatever the locale: 1234.5 becomes 1234.50.
QString Money(double v) { return QString::number(v, 'f', 2); }

// Quotes only fields holding the separator, a quote or a newline, and doubles the quotes inside.
// For example, Kasse "A" becomes "Kasse ""A""".
QString CsvField(const QString& text) {
  if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
    return text;
  QString quoted = text;
  quoted.replace(u"\""_s, u"\"\""_s);
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

int Balances(const Args& a, db::DatabaseModule& dm) {
  QList<ledger::AccountBalance> balances;
  QString why;
  // Only postings with no project (NULL or 0) count, further limited by the period's year filter.
  if (!ledger::ComputeBalances(dm.connection(), u"projectid IS NULL OR projectid=0"_s, App().period.YearEntriesFilter,
                               &balances, &why)) {
    Err(u"Kan ikke regne ut saldoene: "_s + why);
    return kFailed;
  }
  const bool csv = a.has(u"--csv"_s);
  // The header row is written only in CSV mode; the tab form has none.
  if (csv) Out(u"account;accountname;balance;budget;lastyearsum"_s);
  for (const ledger::AccountBalance& b : balances) {
    // Account names are quoted only in CSV mode; the tab form writes them as they are.
    const QStringList fields{QString::number(b.account), csv ? CsvField(b.accountname) : b.accountname,
                             Money(b.balance), Money(b.budget), Money(b.lastyearsum)};
    Out(fields.join(csv ? QLatin1Char(';') : QLatin1Char('\t')));
  }
  return kOk;
}

int Recalculate(db::DatabaseModule& dm) {
  ledger::RecalculateResult result;
  // On failure, ShowFailure reports the reason and nothing is written to stdout.
  if (!ShowFailure(ledger::RecalculateAccounts(dm, &result))) return kFailed;
  Out(u"%1 kontoer regnet ut for %2-%3, %4 saldoer endret"_s.arg(result.accounts)
          .arg(App().period.ReportPeriodFrom, App().period.ReportPeriodTo)
          .arg(result.written));
  return kOk;
}

int Post(const Args& a, db::DatabaseModule& dm) {
  ledger::EntryValues v;
  v.locked = false;
  // Both account options go through the same check, each into its own field of v. The first bad
  // one stops with kUsage before anything else is read.
  for (const auto& [option, account] : {std::pair{u"--from"_s, &v.fromAccount}, std::pair{u"--to"_s, &v.toAccount}}) {
    if (!ledger::ValidPostingAccountText(a.value(option), account)) {
      Err(u"Ugyldig kontonummer i %1: «%2» (et helt tall over 0)"_s.arg(option, a.value(option)));
      return kUsage;
    }
  }
  QString why;
  // --sum is always present here, since cmdLedger demands it for post.
  if (!ParseInputNumber(a.value(u"--sum"_s), &v.sum, &why)) {
    Err(u"Feil i --sum: "_s + why);
    return kUsage;
  }
  if (a.has(u"--vat"_s)) {
    bool ok = false;
    // The text is trimmed before toInt, so " 2 " is accepted but "2x" is not. The code must then
    // also pass IsValidVatCode.
    v.vatcode = a.value(u"--vat"_s).trimmed().toInt(&ok);
    if (!ok || !ledger::IsValidVatCode(v.vatcode)) {
      Err(u"Ugyldig MVA-kode: «%1» (0 til 4)"_s.arg(a.value(u"--vat"_s)));
      return kUsage;
    }
  }
  // Without --date, v.entrydate keeps whatever EntryValues starts with.
  if (a.has(u"--date"_s) && !ParseInputDate(a.value(u"--date"_s), &v.entrydate, &why)) {
    Err(u"Feil i --date: "_s + why);
    return kUsage;
  }
  v.entrytext = a.value(u"--text"_s);
  qint64 entryno = 0;
  ledger::EntryValues saved;
  qint64 id = 0;
  // The posting and its balance effects are saved together or not at all; a lock conflict
  // with another workstation runs it again.
  const bool savedOk = db::RunTransaction(
      dm.connection(), u"Postering"_s,
      [&](QString* failed) {
        id = ledger::InsertEntry(dm, v, failed, &saved, &entryno);
        // A zero id with no message is still a failure, so it is given a text.
        if (id == 0 && failed->isEmpty()) *failed = u"avbrutt"_s;
      },
      [] {}, &why);
  // If the transaction did not commit, an id from a rolled-back insert is dropped so that the
  // error path below runs.
  if (!savedOk) id = 0;
  if (id == 0) {
    Err(u"Posteringen er ikke lagret: "_s + why);
    return kFailed;
  }
  // The sum and VAT printed come from saved, the values as stored, not from the typed input.
  Out(u"Postering nr. %1: %2 fra %3 til %4, MVA %5"_s.arg(entryno)
          .arg(Money(saved.sum))
          .arg(v.fromAccount)
          .arg(v.toAccount)
          .arg(Money(saved.vatsum)));
  return kOk;
}

int cmdLedger(const Args& a) {
  const QString action = a.positional.value(1);
  const bool balances = action == "balances"_L1, recalculate = action == "recalculate"_L1, post = action == "post"_L1;
  // Post needs all four of --from, --to, --sum and --text; --vat and --date are optional.
  if (a.positional.size() != 2 || (!balances && !recalculate && !post) ||
      (post && (!a.has(u"--from"_s) || !a.has(u"--to"_s) || !a.has(u"--sum"_s) || !a.has(u"--text"_s)))) {
    Err(u"Bruk: bedrivo-cli ledger balances [--period ÅÅÅÅ-MM..ÅÅÅÅ-MM] [--csv] --database NAVN\n"
        u"      bedrivo-cli ledger recalculate [--period ÅÅÅÅ-MM..ÅÅÅÅ-MM] --database NAVN\n"
        u"      bedrivo-cli ledger post --from KONTO --to KONTO --sum BELØP --text TEKST [--vat KODE] "
        u"[--date ÅÅÅÅ-MM-DD] --database NAVN"_s);
    return kUsage;
  }
  // Both a bad --period and a period that cannot be set end with kUsage, before any login.
  if (!ApplyPeriodOption(a)) return kUsage;
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  // The login sets the postings' period filter from the report period chosen above.
  if (balances) {
    // Balances only read, but they need both tables.
    if (!Allowed({u"accounts"_s, u"entries"_s}, QLatin1Char('R'), u"regnskapet"_s)) return kFailed;
    return Balances(a, dm);
  }
  if (recalculate) {
    // Recalculating writes balances into accounts but only reads the postings.
    if (!Allowed({u"accounts"_s}, QLatin1Char('W'), u"kontoplanen"_s) ||
        !Allowed({u"entries"_s}, QLatin1Char('R'), u"posteringene"_s))
      return kFailed;
    return Recalculate(dm);
  }
  // A posting writes both the entries and the account balances.
  if (!Allowed({u"entries"_s, u"accounts"_s}, QLatin1Char('W'), u"posteringene"_s)) return kFailed;
  return Post(a, dm);
}

// Registers the options of this command that take a value, at static initialisation.
const int registered = [] {
  AddValueOptions({u"--period"_s, u"--from"_s, u"--to"_s, u"--sum"_s, u"--text"_s, u"--vat"_s, u"--date"_s});
  return 0;
}();

}  // namespace

BEDRIVO_CLI_COMMAND({u"ledger"_s,
                     u"  ledger balances [--period ÅÅÅÅ-MM..ÅÅÅÅ-MM] [--csv] --database NAVN\n"
                     u"      saldoene i kontoplanen regnet ut av posteringene i perioden (året når\n"
                     u"      ikke gitt): kontonr., navn, saldo, budsjett, forrige år; bank og 1500 med MVA\n"
                     u"  ledger recalculate [--period ÅÅÅÅ-MM..ÅÅÅÅ-MM] --database NAVN\n"
                     u"      regner ut saldoene og skriver dem inn i kontoplanen\n"
                     u"  ledger post --from KONTO --to KONTO --sum BELØP --text TEKST [--vat KODE]\n"
                     u"              [--date ÅÅÅÅ-MM-DD] --database NAVN\n"
                     u"      en postering (beløp uten MVA, MVA-kode 0 til 4, 0 når ikke gitt)\n"
                     u"      innlogging som ansatt (lesetilgang / skrivetilgang til accounts og entries)\n"_s,
                     cmdLedger});

}  // namespace bedrivo::cli
