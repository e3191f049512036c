// bedrivo-cli print list|labels: the register and ledger lists, the product lists and the
// product labels to the PDF printer, on the same printouts the list screens print.
#include "app/cli_common.h"
#include "app/cli_print_lists.h"
#include "db/database_module.h"
#include "db/record_filter.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/input_checks.h"
#include "print/engine.h"
#include "print/print_job.h"
#include "print/print_settings.h"
#include "print/register_lists.h"
#include "registers/products/product_printouts.h"

#include <QDateTime>

namespace bedrivo::cli {

using namespace Qt::StringLiterals;

namespace {

const char* kListUsage =
    "  print list LISTE [--prices] [--status S] [--mode MODUS] [--group G] [--barcodes] [--ean]\n"
    "      [--account N] [--from ÅÅÅÅ-MM-DD --to ÅÅÅÅ-MM-DD] --pdf MAPPE\n"
    "      listeutskriftene som PDF (MAPPE/Ordreliste.PDF ...); LISTE er orders, production,\n"
    "      invoices, products, stock, documents, projects, accounts, entries, result eller\n"
    "      balances; MODUS er prisliste, kostpriser, lagerliste, lagerverdi eller strekkode\n"
    "  print labels --product VARENR... [--count N] --pdf MAPPE\n"
    "      vareetiketter, én PDF per etikett (MAPPE/ProduktEtikett.PDF, -2, -3 ...)\n";

int listUsage() {
  Err(u"Bruk:\n"_s + QString::fromUtf8(kListUsage));
  return kUsage;
}

// Writes the prepared printout into the folder; the path on stdout.
bool printToFolder(const QString& folder, const QString& fileTitle = QString()) {
  // Orientation is taken before the file is written, and a non-empty fileTitle replaces the
  // Engine's PrintTitle. The PDF's name follows that title, as the labels' ProduktEtikett,
  // ProduktEtikett-2 names show. An empty title keeps the title the prepared printout set.
  print::TakePrintOrientation();
  if (!fileTitle.isEmpty()) print::Engine().PrintTitle = fileTitle;
  QString path, error;
  if (!print::PrintToPdfFolder(folder, &path, &error)) {
    Err(error);
    return false;
  }
  Out(path);
  return true;
}

// The condition of --status (the lists show every row the table right allows, as on screen).
QString statusFilter(const Args& a) {
  // Empty when --status is absent, so the read adds no condition of its own. The value goes
  // through db::SqlText instead of into the condition as typed.
  return a.has(u"--status"_s) ? u"status="_s + db::SqlText(a.value(u"--status"_s)) : QString();
}

bool readPeriod(const Args& a) {
  // The period defaults to the whole current calendar year, and --from and --to each replace one
  // end on its own. The dates reach SetReportPeriod as yyyy.MM.dd strings, and the branches read
  // them back from App().period.
  QDate from(QDate::currentDate().year(), 1, 1), to(QDate::currentDate().year(), 12, 31);
  QString error;
  if ((a.has(u"--from"_s) && !ParseInputDate(a.value(u"--from"_s), &from, &error)) ||
      (a.has(u"--to"_s) && !ParseInputDate(a.value(u"--to"_s), &to, &error))) {
    Err(error);
    return false;
  }
  return SetReportPeriod(from.toString(u"yyyy.MM.dd"_s), to.toString(u"yyyy.MM.dd"_s));
}

// Several words share a table. For example, production needs the orders read right and balances
// the entries one.
struct ListWord {
  const char* word;
  const char* table;  // the read right it needs
};
constexpr ListWord kLists[] = {
    {"orders", "orders"},     {"production", "orders"}, {"invoices", "invoice"}, {"products", "product"},
    {"stock", "product"},     {"documents", "document"}, {"projects", "project"}, {"accounts", "accounts"},
    {"entries", "entries"},   {"result", "accounts"},    {"balances", "entries"},
};

// Each branch reads its rows and prepares a printout. Only after a branch succeeds does
// printToFolder write it. Read errors return kFailed through failed(), and bad options return the
// usage.
int printList(const Args& a, db::DatabaseModule& dm, const QString& what, const QString& folder) {
  db::Connection& c = dm.connection();
  QString error;
  // Captures error by reference, so it reports whatever message the failing read left there.
  const auto failed = [&error] {
    Err(u"Kan ikke lese listen: "_s + error);
    return kFailed;
  };
  if (what == u"orders"_s || what == u"production"_s || what == u"invoices"_s) {
    const bool invoices = what == u"invoices"_s;
    QList<print::OrderListRow> rows;
    // Sorts by ordernumber+0 first and by ordernumber itself for ties.
    if (!print::ReadOrderListRows({&c, statusFilter(a), u"ordernumber+0, ordernumber"_s},
                                  invoices, &rows, &error))
      return failed();
    // invoices decides first, then production. --prices only matters for the plain order list and
    // picks OrdersWithTotals.
    const print::OrderListKind kind = invoices                  ? print::OrderListKind::Invoices
                                      : what == u"production"_s ? print::OrderListKind::Production
                                      : a.has(u"--prices"_s)    ? print::OrderListKind::OrdersWithTotals
                                                                : print::OrderListKind::Orders;
    print::PrepareOrderListPrintout(kind, std::move(rows));
  } else if (what == u"products"_s || what == u"stock"_s) {
    products::ProductListOptions o = products::ReadProductListOptions();
    // The default mode follows the list word: stock gives lagerliste, products gives prisliste.
    // toLower makes the given mode case-insensitive.
    const QString mode = a.value(u"--mode"_s, what == u"stock"_s ? u"lagerliste"_s : u"prisliste"_s).toLower();
    const QStringList modes = {u"prisliste"_s, u"kostpriser"_s, u"lagerliste"_s, u"lagerverdi"_s, u"strekkode"_s};
    if (!modes.contains(mode)) return listUsage();
    // The mode is the word's position plus one: lagerliste at index 2 becomes mode 3. This relies
    // on ProductListMode running from 1 in this list's order.
    o.mode = static_cast<products::ProductListMode>(modes.indexOf(mode) + 1);
    o.barcode = a.has(u"--barcodes"_s);
    o.barcodeEan = a.has(u"--ean"_s);
    const QString filter = a.has(u"--group"_s) ? u"productgroup="_s + db::SqlText(a.value(u"--group"_s)) : QString();
    QList<products::ProductPrintRow> rows;
    if (!products::ReadProductPrintRows({&c, filter, u"productcode"_s}, u"product"_s, &rows, &error)) return failed();
    products::PrepareProductListPrintout(o, std::move(rows));
  } else if (what == u"documents"_s || what == u"projects"_s) {
    QList<print::SimpleListRow> rows;
    if (what == u"documents"_s) {
      if (!print::ReadDocumentListRows({&c, db::RecordFilter(u"document"_s, true), u"id"_s}, &rows, &error))
        return failed();
      print::PrepareDocumentListPrintout(std::move(rows));
    } else {
      if (!print::ReadProjectListRows({&c, QString(), u"projectnumber"_s}, &rows, &error))
        return failed();
      print::PrepareProjectListPrintout(std::move(rows));
    }
  } else if (what == u"accounts"_s || what == u"result"_s) {
    // readPeriod has already printed its error, so kUsage is returned without the usage text.
    if (!readPeriod(a)) return kUsage;
    QList<print::AccountListRow> rows;
    if (!print::ReadAccountListRows({&c, QString(), u"account"_s}, &rows, &error)) return failed();
    const PeriodContext& p = App().period;
    // The result report gets the first four characters of ReportPeriodFrom, the year of its
    // yyyy.MM.dd string, as its year.
    if (what == u"accounts"_s)
      print::PrepareChartOfAccountsPrintout(std::move(rows));
    else
      print::PrepareResultReportPrintout(std::move(rows), p.ReportPeriodFrom, p.ReportPeriodTo, p.ReportPeriodFrom.left(4),
                                         QDateTime::currentDateTime());
  } else if (what == u"entries"_s || what == u"balances"_s) {
    if (!readPeriod(a)) return kUsage;
    const PeriodContext& p = App().period;
    QList<print::EntryListRow> rows;
    if (what == u"entries"_s) {
      if (!print::ReadEntryListRows({&c, p.YearEntriesFilter, u"entryno"_s}, &rows, &error)) return failed();
      print::PreparePostingListPrintout(std::move(rows));
    } else {
      bool ok = false;
      // balances needs --account. When it is missing or not a number, ok stays false and the usage
      // is shown.
      const int account = a.value(u"--account"_s).toInt(&ok);
      if (!ok) return listUsage();
      // The account may be on either side of an entry. The parentheses keep that OR apart from
      // whatever conditions YearEntriesFilter contains.
      const QString filter = u"(to_account="_s + db::SqlInt(account) + u" OR from_account="_s + db::SqlInt(account) +
                             u") AND ("_s + p.YearEntriesFilter + u")"_s;
      if (!print::ReadEntryListRows({&c, filter, u"entrydate, id"_s}, &rows, &error)) return failed();
      print::PrepareBalanceListPrintout(account, std::move(rows), p.ReportPeriodFrom, p.ReportPeriodTo,
                                        QDateTime::currentDateTime());
    }
  } else {
    return listUsage();
  }
  return printToFolder(folder) ? kOk : kFailed;
}

int printLabels(const Args& a, db::DatabaseModule& dm, const QString& folder) {
  // Codes come from every --product value plus any positional words after "labels".
  QStringList codes = a.values(u"--product"_s) + a.positional.mid(2);
  bool okCount = true;
  const int count = a.has(u"--count"_s) ? a.value(u"--count"_s).toInt(&okCount) : 1;
  // Zero codes, a count that is not a number, or a count outside 1 to 1000 all give the usage.
  if (codes.isEmpty() || !okCount || count < 1 || count > 1000) return listUsage();
  QList<products::ProductPrintRow> rows;
  for (const QString& code : codes) {
    QList<products::ProductPrintRow> one;
    QString error;
    const QString filter = u"productcode="_s + db::SqlText(code);
    if (!products::ReadProductPrintRows({&dm.connection(), filter, u"id"_s}, u"product"_s, &one, &error)) {
      Err(u"Kan ikke lese vareregisteret: "_s + error);
      return kFailed;
    }
    if (one.isEmpty()) {
      Err(u"Finner ikke varen "_s + code);
      return kFailed;
    }
    // When several rows share a code, only the first, in id order, is printed.
    rows << one.first();
  }
  int n = 0;
  // The callback writes one PDF each time it is called and numbers the files. The first is
  // ProduktEtikett, then ProduktEtikett-2, -3, and so on.
  const int printed = products::PrintLabels(products::ReadLabelOptions(), rows, count, [&] {
    ++n;
    return printToFolder(folder, n == 1 ? u"ProduktEtikett"_s : u"ProduktEtikett-%1"_s.arg(n));
  });
  // Success needs every label printed: for example, 3 products with --count 2 must give 6.
  return printed == rows.size() * count ? kOk : kFailed;
}

}  // namespace

int PrintListCommand(const Args& a) {
  const QString kind = a.positional.value(1);
  const QString folder = a.value(u"--pdf"_s);
  // list takes exactly one list word, so "print list orders" has three positionals. Both kinds
  // need --pdf before anything is opened.
  if (folder.isEmpty() || (kind == u"list"_s && a.positional.size() != 3)) return listUsage();
  OpenCliSettings(a);
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm, false)) return kFailed;
  // The read right is checked before anything is read. Labels check the product right, and each
  // list checks its own table's right.
  if (kind == u"labels"_s) {
    if (!Allowed({u"product"_s}, QLatin1Char('R'), u"utskrift"_s)) return kFailed;
    return printLabels(a, dm, folder);
  }
  const QString what = a.positional.value(2);
  for (const ListWord& w : kLists) {
    if (what != QLatin1String(w.word)) continue;
    if (!Allowed({QString::fromLatin1(w.table)}, QLatin1Char('R'), u"utskrift"_s)) return kFailed;
    return printList(a, dm, what, folder);
  }
  return listUsage();
}

// Returns the same text as listUsage, so the print command's help can add these lines after its
// own.
QString PrintListUsage() { return QString::fromUtf8(kListUsage); }

namespace {
// Runs during static initialization, so these options take a value on the command line. The int
// only exists to run the lambda.
const int registered = [] {
  AddValueOptions({u"--status"_s, u"--mode"_s, u"--group"_s, u"--account"_s, u"--from"_s, u"--to"_s, u"--product"_s,
                   u"--count"_s});
  return 0;
}();
}  // namespace

}  // namespace bedrivo::cli
