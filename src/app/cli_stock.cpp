// bedrivo-cli stock: the stock tables, counting and resets, the stock status (with its
// printout) and the consumption summary; products import-pricelist|import-discounts|
// price-update live in cli_products.cpp and call the same core as the screens.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "db/open_table.h"
#include "foundation/app_context.h"
#include "foundation/input_checks.h"
#include "print/print_job.h"
#include "registers/products/stock.h"
#include "registers/products/stock_tables.h"

#include <QDate>

namespace bedrivo::cli {
namespace {

using namespace Qt::StringLiterals;

// Prints the general synopsis on the error stream; used when the word after "stock" is missing or
// not a known action.
int usage() {
  Err(u"Bruk: bedrivo-cli stock tables|create-table NAVN|count|reset|status|consumption ... --database NAVN "
      "(se --help)"_s);
  return kUsage;
}

// The table named by --table, else the one the product register uses.
QString tableOf(const Args& a, db::DatabaseModule& dm) {
  const QString t = a.value(u"--table"_s);
  // Only the status action uses this fallback; count and reset insist on an explicit --table
  // further down.
  return t.isEmpty() ? dm.ProductTable().tableName() : t;
}

// Every check that needs no database (action, reset target, create-table name, consumption dates)
// runs before the login, so a usage error returns kUsage without connecting; after StaffLogin each
// action checks its own right and returns kOk, kFailed or kUsage.
int cmdStock(const Args& a) {
  // QList::value gives an empty string when the word is absent, and that is not in known, so a
  // bare "stock" ends in usage().
  const QString action = a.positional.value(1);
  static const QStringList known = {u"tables"_s, u"create-table"_s, u"count"_s, u"reset"_s, u"status"_s,
                                    u"consumption"_s};
  if (!known.contains(action)) return usage();
  // --to must be exactly "zero" or "counted" for reset; a missing or misspelled value is a usage
  // error, while count never looks at --to.
  if (action == u"reset"_s && a.value(u"--to"_s) != u"zero"_s && a.value(u"--to"_s) != u"counted"_s) {
    Err(u"Bruk: bedrivo-cli stock reset --to zero|counted [--table T] --database NAVN"_s);
    return kUsage;
  }
  // "stock create-table X" is three positionals; a missing name or any extra word is rejected
  // rather than ignored.
  if (action == u"create-table"_s && a.positional.size() != 3) {
    Err(u"Bruk: bedrivo-cli stock create-table TABELL --database NAVN"_s);
    return kUsage;
  }
  QDate from, to;
  QString why;
  if (action == u"consumption"_s) {
    // The || short-circuits, so when --from fails the --to date is not parsed and why holds the
    // first parser's reason, appended under the usage text.
    if (!ParseInputDate(a.value(u"--from"_s), &from, &why) || !ParseInputDate(a.value(u"--to"_s), &to, &why)) {
      Err(u"Bruk: bedrivo-cli stock consumption --from YYYY-MM-DD --to YYYY-MM-DD "
          "[--link invoice|po|offer|order] --database NAVN\n"_s + why);
      return kUsage;
    }
  }
  db::DatabaseModule dm;
  // A failed login is kFailed, not kUsage, since the arguments themselves were valid.
  if (!StaffLogin(a, dm)) return kFailed;
  db::Connection& c = dm.connection();

  if (action == u"tables"_s) {
    if (!Allowed({u"product"_s}, QLatin1Char('R'), u"varelageret"_s)) return kFailed;
    const QList<products::StockLocation> rows = products::ReadStockLocations();
    for (int i = 0; i < rows.size(); ++i) {
      // Locations without a table are skipped but still use up a number, so the printed i + 1
      // keeps each location's position in ReadStockLocations' list: with a blank second entry the
      // third still prints as 3.
      if (rows[i].table.isEmpty()) continue;
      const QString problem = products::StockTableProblem(c, rows[i].table);
      Out(u"%1\t%2\t%3\t%4"_s.arg(i + 1).arg(rows[i].name, rows[i].table, problem.isEmpty() ? u"ok"_s : problem));
    }
    return kOk;
  }
  if (action == u"create-table"_s) {
    // Creating a table needs the 'A' right on product; the read-only actions need only 'R'.
    if (!Allowed({u"product"_s}, QLatin1Char('A'), u"nytt varelager"_s)) return kFailed;
    QString error;
    if (!products::CreateStockTable(c, a.positional.value(2), &error)) {
      Err(error);
      return kFailed;
    }
    Out(u"Varelageret "_s + a.positional.value(2) + u" er opprettet"_s);
    return kOk;
  }
  if (action == u"status"_s) {
    if (!Allowed({u"product"_s}, QLatin1Char('R'), u"varelagerstatus"_s)) return kFailed;
    products::StockStatus s;
    QString error;
    if (!products::ComputeStockStatus(c, tableOf(a, dm), QString(), &s, &error)) {
      Err(error);
      return kFailed;
    }
    const bool csv = a.has(u"--csv"_s);
    if (csv) Out(u"tekst;verdi;enhet"_s);
    for (const products::StockStatusRow& r : products::StockStatusRows(s)) {
      if (r.label.endsWith(u"filterutvalg"_s)) continue;  // no list filter in a batch run
      // In CSV the value loses every space, so "12 345" becomes "12345" and stays one field, while
      // the plain form keeps the value as given.
      Out(csv ? r.label + u";"_s + QString(r.value).remove(QLatin1Char(' ')) + u";"_s + r.unit
              : r.label + u": "_s + r.value + u" "_s + r.unit);
    }
    const QString pdf = a.value(u"--pdf"_s);
    if (!pdf.isEmpty()) {
      // The status lines are already on standard output at this point, so a PDF failure still
      // returns kFailed after printing them.
      products::PrepareStockStatusPrintout(s, QDate::currentDate());
      if (!print::PrintToPdfFile(pdf, &error)) {
        Err(error);
        return kFailed;
      }
    }
    return kOk;
  }
  if (action == u"consumption"_s) {
    if (!Allowed({u"items"_s}, QLatin1Char('R'), u"vareforbruk"_s)) return kFailed;
    // An absent --link yields an empty string, which matches index 0; the index is cast straight
    // to products::ConsumptionLink, so each name's position here is the value passed.
    static const QStringList links = {QString(), u"invoice"_s, u"po"_s, u"offer"_s, u"order"_s};
    const int link = links.indexOf(a.value(u"--link"_s));
    if (link < 0) {
      Err(u"--link må være invoice, po, offer eller order"_s);
      return kUsage;
    }
    // The period goes on as dotted year.month.day text; a false return is reported as a usage
    // error, not a failure.
    if (!SetReportPeriod(from.toString(u"yyyy.MM.dd"_s), to.toString(u"yyyy.MM.dd"_s))) {
      Err(u"Ugyldig periode"_s);
      return kUsage;
    }
    QString error;
    // On success the rows are read from dm.ProductCountQuery() with the four columns printed
    // below.
    if (!products::RunConsumption(dm, static_cast<products::ConsumptionLink>(link), u"antall"_s, &error)) {
      Err(error);
      return kFailed;
    }
    db::Dataset& q = dm.ProductCountQuery();
    Out(u"varenummer;varelinjer;antall;tekst"_s);
    for (int i = 0; i < q.rowCount(); ++i)
      Out(q.valueAt(i, u"varenummer"_s).toString() + u";"_s + q.valueAt(i, u"varelinjer"_s).toString() + u";"_s +
          QString::number(q.valueAt(i, u"antall"_s).toDouble()) + u";"_s + q.valueAt(i, u"tekst"_s).toString());
    return kOk;
  }
  // Counting and resets change every product of the table: the "A" right, as on the screen.
  if (!Allowed({u"product"_s}, QLatin1Char('A'), u"lagerjusteringer"_s)) return kFailed;
  // No tableOf fallback here: changing every product of the wrong table by default would be
  // costly, so the table must be named.
  const QString table = a.value(u"--table"_s);
  if (table.isEmpty()) {
    Err(u"Oppgi tabellen med --table (product eller et annet varelager)"_s);
    return kUsage;
  }
  QString error;
  // With --file only the products in the file are counted; each reported problem goes to the error
  // stream, and the exit code is kFailed when there is any, although the counted total is still
  // printed.
  if (action == u"count"_s && a.has(u"--file"_s)) {
    products::StockCountResult r;
    if (!products::CountStockFromFile(c, table, a.value(u"--file"_s), QDate::currentDate(), &r, &error)) {
      Err(error);
      return kFailed;
    }
    for (const QString& p : r.problems) Err(p);
    Out(u"%1 varer er talt opp i %2"_s.arg(r.counted).arg(table));
    return r.problems.isEmpty() ? kOk : kFailed;
  }
  // count without --file marks the stock as counted; reset with --to zero sets it to zero;
  // otherwise --to is "counted", the only other value allowed above, giving BackToCounted.
  const products::StockReset kind = action == u"count"_s              ? products::StockReset::MarkCounted
                                    : a.value(u"--to"_s) == u"zero"_s ? products::StockReset::ToZero
                                                                      : products::StockReset::BackToCounted;
  qint64 changed = 0;
  if (!products::RunStockReset(c, table, kind, QDate::currentDate(), &changed, &error)) {
    Err(error);
    return kFailed;
  }
  Out(products::StockResetCaption(kind) + u": %1 varer endret i %2"_s.arg(changed).arg(table));
  return kOk;
}

// Runs once during static initialisation, before main, naming the six options that cmdStock reads
// with a.value; --csv is absent because it is only tested with a.has.
const int registered = [] {
  AddValueOptions({u"--table"_s, u"--file"_s, u"--to"_s, u"--pdf"_s, u"--from"_s, u"--link"_s});
  return 0;
}();

}  // namespace

// Registers the help text and cmdStock as the handler for the "stock" command word.
BEDRIVO_CLI_COMMAND({u"stock"_s,
                     u"  stock tables --database NAVN\n"
                     "      varelagrene (nr, navn, tabell, om tabellen kan brukes)\n"
                     "  stock create-table TABELL --database NAVN\n"
                     "      nytt varelager med varetabellens kolonner\n"
                     "  stock count --table T [--file FIL] --database NAVN\n"
                     "      uten fil: sett varelageret som opptelt verdi (alle varer);\n"
                     "      med fil (\"varenr,antall\" pr linje): lager og telling for varene i filen\n"
                     "  stock reset --table T --to zero|counted --database NAVN\n"
                     "      sett varelageret til 0 eller tilbake til opptelt verdi (alle varer)\n"
                     "  stock status [--table T] [--csv] [--pdf FIL] --database NAVN\n"
                     "      varelagerstatus, med utskriften som PDF\n"
                     "  stock consumption --from YYYY-MM-DD --to YYYY-MM-DD [--link invoice|po|offer|order]\n"
                     "      --database NAVN   forbruk av varer i perioden\n"
                     "      innlogging som ansatt; telling og nullstilling krever A på product\n"_s,
                     cmdStock, true});

}  // namespace bedrivo::cli
