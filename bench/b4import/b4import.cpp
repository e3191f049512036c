// The import of the previous generation's export files at the demo data's sizes: a generated
// export (every file of "Importér Alt", as many rows as the demo database of the size has)
// imported into a fresh database through the same core functions as the import window and
// `bedrivo-cli import-b4`, measured against LOAD DATA LOCAL INFILE of the same files into
// the same tables in another fresh database, in the same run.
//
//   build/bench/b4import/bench_b4import [--socket PATH] [--size small|large] [--scale N]
//
// --scale divides the large size's row counts (--scale 10: a tenth). Without --socket (or
// BEDRIVO_BENCH_SOCKET) it starts a private server of its own.
#include "../bench_common.h"
#include "db/database_module.h"
#include "db/embedded_database.h"
#include "db/local_server.h"
#include "demo/demo_data.h"
#include "demo/demo_state.h"
#include "foundation/app_context.h"
#include "foundation/encodings.h"
#include "registers/register_list.h"
#include "tools/b4import/b4_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>

using namespace bedrivo;
using b4import::B4Kind;

namespace {

// Both runs get a database of their own on the same server, and both are dropped only when the
// program reaches its end; any early return leaves them behind.
constexpr const char* kImportDb = "bench_b4_import";
constexpr const char* kLoadDb = "bench_b4_load";

// A column the plain load fills, from field `field`, read as text, number or date.
struct Column {
  const char* name;
  int field;
  // The type picks the SQL expression in LoadStatement. Dates must be written by Date() so that
  // they match the '%d.%m.%Y' pattern used there.
  char type;  // 't' text, 'n' number, 'd' date dd.mm.yyyy
};

// One export file: which kind it is, how many quoted fields each line has, how many data lines
// follow the header, how line i is filled, and which of its fields the plain load copies into
// which columns.
struct FileSpec {
  B4Kind kind;
  // Every index a fill function writes must be below this count, because WriteFile gives each line
  // exactly this many empty strings first.
  int fields;  // fields per line
  int rows;
  std::function<void(int i, QStringList& f)> fill;
  QList<Column> load;
};

// Dates repeat every 1400 days from 1 January 2013. For example, i = 0 and i = 1400 both give
// 01.01.2013, and i = 31 gives 01.02.2013.
QString Date(int i) { return QDate(2013, 1, 1).addDays(i % 1400).toString(QStringLiteral("dd.MM.yyyy")); }

// Each row refers to others by the ids it expects the referenced rows to get. Contacts take
// companyid i/2+1, so contacts 0 and 1 both point to company 1, matching the company id i+1.
// Subprojects take project i/3+1, three in a row per value.
QList<FileSpec> Specs(const demo::DemoSizes& s) {
  const int contacts = s.companies * 2;
  const int subprojects = s.projects * 3;
  // Equipment follows the company count at one per twenty, but never drops below 50 rows.
  const int equipment = std::max(50, s.companies / 20);
  const auto n = [](qint64 v) { return QString::number(v); };
  return {
      {B4Kind::Staff, 31, s.staff,
       [n](int i, QStringList& f) {
         f[0] = QStringLiteral("A%1").arg(i);
         f[1] = n(i);
         f[2] = QStringLiteral("Ansatt Nummer %1").arg(i);
         f[3] = QStringLiteral("Storgata %1").arg(i);
         f[4] = QStringLiteral("0150");
         f[5] = QStringLiteral("Oslo");
         f[23] = i % 5 ? QStringLiteral("True") : QStringLiteral("False");
         f[30] = QStringLiteral("a%1@firma.no").arg(i);
       },
       {{"initials", 1, 't'}, {"usertag", 2, 'n'}, {"realname", 3, 't'}, {"streetaddress", 4, 't'},
        {"postalcode", 5, 't'}, {"city", 6, 't'}, {"email", 31, 't'}}},
      {B4Kind::Contacts, 10, contacts,
       [n](int i, QStringList& f) {
         f[0] = n(i / 2 + 1);
         f[1] = QStringLiteral("Kontakt Ødegård %1").arg(i);
         f[3] = QStringLiteral("99 88 %1").arg(i % 10000);
         f[5] = QStringLiteral("k%1@kunde.no").arg(i);
         f[6] = QStringLiteral("Salg");
         f[7] = QStringLiteral("Rådgiver");
       },
       {{"companyid", 1, 'n'}, {"realname", 2, 't'}, {"mobilephone", 4, 't'}, {"email", 6, 't'},
        {"department", 7, 't'}, {"title", 8, 't'}}},
      {B4Kind::Companies, 32, s.companies,
       [n](int i, QStringList& f) {
         f[0] = QStringLiteral("Firma %1 AS").arg(i);
         f[1] = QStringLiteral("Industriveien %1").arg(i % 300);
         f[3] = QStringLiteral("%1").arg(1000 + i % 8000);
         f[4] = QStringLiteral("Bergen");
         f[5] = i % 4 ? QString() : QStringLiteral("Daglig Leder %1").arg(i);
         f[6] = QStringLiteral("55 %1").arg(i);
         f[9] = n(i + 1);
         f[10] = n(10000 + i);
         f[17] = i % 3 ? QStringLiteral("True") : QStringLiteral("False");
         f[18] = i % 3 ? QStringLiteral("False") : QStringLiteral("True");
         f[26] = QStringLiteral("post@firma%1.no").arg(i);
         f[31] = n(1500);
       },
       {{"companyname", 1, 't'}, {"streetaddress", 2, 't'}, {"postalcode", 4, 't'}, {"city", 5, 't'},
        {"phone", 7, 't'}, {"id", 10, 'n'}, {"custno", 11, 't'}, {"email", 27, 't'}, {"accountnr", 32, 'n'}}},
      {B4Kind::Accounts, 11, 60,
       [n](int i, QStringList& f) {
         f[0] = n(1000 + i * 50);
         f[1] = QStringLiteral("Konto %1").arg(i);
         // Amounts here use a point, while equipment prices use a comma. The 'n' expression turns
         // ',' into '.', so both kinds load as numbers.
         f[2] = QStringLiteral("%1.50").arg(i * 1000);
       },
       {{"id", 1, 'n'}, {"account", 1, 'n'}, {"accountname", 2, 't'}, {"sum", 3, 'n'}}},
      {B4Kind::Equipment, 35, equipment,
       [n](int i, QStringList& f) {
         f[0] = QStringLiteral("U-%1").arg(i);
         f[3] = QStringLiteral("Pumpe %1").arg(i);
         f[4] = QStringLiteral("Rom %1").arg(i % 40);
         f[8] = Date(i);
         f[9] = QStringLiteral("08:30");
         f[12] = QStringLiteral("%1,00").arg(1000 + i);
         f[34] = n(400);
       },
       {{"assetnumber", 1, 't'}, {"assetname", 4, 't'}, {"location", 5, 't'}, {"installed", 9, 'd'},
        {"price", 13, 'n'}, {"watt", 35, 'n'}}},
      {B4Kind::Projects, 36, s.projects,
       [n](int i, QStringList& f) {
         f[0] = QStringLiteral("P-%1").arg(i);
         f[1] = QStringLiteral("Prosjekt %1").arg(i);
         f[2] = n(i % 1000 + 1);
         f[29] = Date(i);
         f[32] = QStringLiteral("A%1").arg(i % 10);
         f[35] = n(i % 3);
       },
       {{"projectnumber", 1, 't'}, {"projectname", 2, 't'}, {"projectcompany", 3, 'n'}, {"startdate", 30, 'd'},
        {"projectstatus", 36, 'n'}}},
      {B4Kind::Subprojects, 22, subprojects,
       [n](int i, QStringList& f) {
         f[0] = QStringLiteral("S-%1").arg(i);
         f[1] = QStringLiteral("System %1").arg(i);
         f[2] = Date(i);
         f[21] = n(i / 3 + 1);
       },
       {{"systemnumber", 1, 't'}, {"systemname", 2, 't'}, {"startdate", 3, 'd'}, {"project", 22, 'n'}}},
      {B4Kind::Entries, 15, s.postings,
       [n](int i, QStringList& f) {
         f[0] = n(i + 1);
         f[1] = Date(i);
         f[2] = n(i % 1000 + 1);
         f[4] = QStringLiteral("%1.25").arg(i % 9000);
         f[5] = QStringLiteral("1920");
         f[6] = QStringLiteral("3000");
         f[12] = n(i);
         f[13] = QStringLiteral("Postering %1").arg(i);
         // The percent sign written here sits in field 15, which the plain load does not read. The
         // 'n' expression would strip a '%' anyway.
         f[14] = i % 2 ? QStringLiteral("25%") : QStringLiteral("0%");
       },
       {{"entryno", 1, 'n'}, {"entrydate", 2, 'd'}, {"companyid", 3, 'n'}, {"sum", 5, 'n'}, {"to_account", 6, 'n'},
        {"from_account", 7, 'n'}, {"invoiceno", 13, 't'}, {"entrytext", 14, 't'}}},
  };
}

// Fills one line of the four document files, which all have 54 fields. Field 1 (i + 1) gives both
// the id and the order number, and field 15 gives company ids cycling through 1 to 1000.
void FillDocument(int i, QStringList& f, const QString& status) {
  f[0] = QString::number(i + 1);
  f[2] = status;
  f[3] = QStringLiteral("Leveranse %1").arg(i);
  f[5] = QStringLiteral("Salg");
  // Every fifth document has no contact name.
  f[6] = i % 5 ? QStringLiteral("Kontakt Ødegård %1").arg((i * 7) % 1000) : QString();
  f[7] = QStringLiteral("A%1").arg(i % 10);
  f[14] = QString::number(i % 1000 + 1);
  f[15] = QStringLiteral("Firma %1 AS").arg(i % 1000);
  f[16] = QStringLiteral("Industriveien 1");
  f[17] = QStringLiteral("5003");
  f[18] = QStringLiteral("Bergen");
  f[20] = Date(i);
  f[22] = QStringLiteral("30 dager");
  f[42] = i % 10 ? QStringLiteral("True") : QStringLiteral("False");
  f[43] = QStringLiteral("NOK");
}

QList<Column> DocumentColumns() {
  return {{"id", 1, 'n'}, {"ordernumber", 1, 't'}, {"status", 3, 't'}, {"subject", 4, 't'}, {"department", 6, 't'},
          {"companyid", 15, 'n'}, {"orderdate", 21, 'd'}, {"payment", 23, 't'}, {"currency", 44, 't'}};
}

void FillLine(int i, int perDocument, QStringList& f) {
  f[0] = QString::number(i / perDocument + 1);
  f[1] = QStringLiteral("V%1").arg(i % 5000);
  f[2] = QStringLiteral("Vare nummer %1 rør").arg(i % 5000);
  f[3] = QStringLiteral("%1.50").arg(i % 900 + 10);
  f[4] = QString::number(i % 7 + 1);
  f[5] = i % 4 ? QStringLiteral("0") : QStringLiteral("10");
  f[7] = QStringLiteral("%1.00").arg(i % 600 + 5);
  f[13] = QString::number(i % 3);
  f[18] = Date(i);
  f[19] = QStringLiteral("stk");
}

// The first column name differs per line file, because each line file points at its document
// through its own column in the same line table layout.
QList<Column> LineColumns(const char* document) {
  return {{document, 1, 'n'}, {"productcode", 2, 't'}, {"producttext", 3, 't'}, {"price", 4, 'n'},
          {"itemcount", 5, 'n'},  {"discount", 6, 'n'},    {"cost", 8, 'n'},        {"itemdelivered", 14, 'n'},
          {"date", 19, 'd'},      {"piece", 20, 't'}};
}

// Adds the documents, time registrations, the four line files and products to the files from
// Specs. Every count comes from the scaled sizes, except the accounts and the floor on equipment.
QList<FileSpec> AllSpecs(const demo::DemoSizes& s) {
  QList<FileSpec> specs = Specs(s);
  // The invoice file holds the orders and the direct invoices together, and its line file uses the
  // same count.
  const int invoices = s.orders + s.directInvoices;
  specs << FileSpec{B4Kind::PurchaseOrders, 54, s.purchaseOrders,
                    [](int i, QStringList& f) { FillDocument(i, f, QStringLiteral("Bestilt")); }, DocumentColumns()};
  specs << FileSpec{B4Kind::Orders, 54, s.orders,
                    [](int i, QStringList& f) { FillDocument(i, f, i % 3 ? QStringLiteral("Faktura") : QStringLiteral("Ikke startet")); },
                    DocumentColumns()};
  specs << FileSpec{B4Kind::Offers, 54, s.offers,
                    [](int i, QStringList& f) { FillDocument(i, f, QStringLiteral("Sendt")); }, DocumentColumns()};
  specs << FileSpec{B4Kind::Invoices, 54, invoices,
                    [](int i, QStringList& f) { FillDocument(i, f, i % 4 ? QStringLiteral("Betalt") : QStringLiteral("Ikke fakturert")); },
                    DocumentColumns()};
  specs << FileSpec{B4Kind::TimeRegistrations, 23, s.calendarRows,
                    [](int i, QStringList& f) {
                      f[1] = Date(i);
                      f[2] = QStringLiteral("%1:00").arg(7 + i % 8);
                      f[3] = QStringLiteral("%1:30").arg(9 + i % 8);
                      f[4] = QStringLiteral("Arbeid %1").arg(i);
                      f[5] = QStringLiteral("A%1").arg(i % 10);
                      f[6] = QStringLiteral("2.5");
                      f[9] = QStringLiteral("P-%1").arg(i % 100);
                      f[10] = QStringLiteral("S-%1").arg(i % 300);
                      f[15] = QString::number(i % 4);
                      f[19] = i % 2 ? QStringLiteral("Ja") : QStringLiteral("Nei");
                    },
                    {{"time_from", 2, 'd'}, {"subject", 5, 't'}, {"hours", 7, 'n'}, {"timetype", 16, 'n'}}};
  // The lambda appends to `specs` by reference, so each call adds one line file of documents ×
  // perDocument rows.
  const auto lines = [&](B4Kind kind, int documents, int perDocument, const char* column) {
    specs << FileSpec{kind, 22, documents * perDocument,
                      [perDocument](int i, QStringList& f) { FillLine(i, perDocument, f); }, LineColumns(column)};
  };
  lines(B4Kind::PurchaseLines, s.purchaseOrders, s.poLines, "poid");
  lines(B4Kind::InvoiceLines, invoices, s.invoiceLines, "invoiceid");
  lines(B4Kind::OfferLines, s.offers, s.offerLines, "offerid");
  lines(B4Kind::OrderLines, s.orders, s.orderLines, "orderid");
  specs << FileSpec{B4Kind::Products, 40, s.products,
                    [](int i, QStringList& f) {
                      f[0] = QStringLiteral("V%1").arg(i);
                      f[1] = QStringLiteral("L%1").arg(i);
                      f[2] = QStringLiteral("Vare nummer %1 rør").arg(i);
                      f[4] = QString::number(i % 100 + 1);
                      f[6] = QStringLiteral("%1.00").arg(i % 600 + 5);
                      f[11] = QString::number(i % 50);
                      f[12] = QStringLiteral("stk");
                      f[14] = QStringLiteral("30");
                      f[15] = QStringLiteral("True");
                      f[21] = QStringLiteral("G%1").arg(i % 40);
                    },
                    {{"productcode", 1, 't'}, {"vendorid", 2, 't'}, {"producttext", 3, 't'}, {"vendor", 5, 'n'},
                     {"cost", 7, 'n'}, {"instock", 12, 'n'}, {"piece", 13, 't'}, {"addpercent", 15, 'n'},
                     {"productgroup", 22, 't'}}};
  return specs;
}

// Writes a header line and then s.rows lines, each as 'a','b',...'z' with CR LF, in Windows-1252.
// A fresh list of empty strings per line keeps fields from one row out of the next. Only a failure
// to open the file returns false.
bool WriteFile(const QString& path, const FileSpec& s) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // The import is expected to skip this first line, and the plain load drops it with IGNORE 1
  // LINES.
  f.write("'header'\r\n");
  QStringList fields;
  for (int i = 0; i < s.rows; ++i) {
    fields = QStringList(s.fields, QString());
    s.fill(i, fields);
    f.write(EncodeWindows1252(QLatin1Char('\'') + fields.join(QStringLiteral("','")) + QStringLiteral("'\r\n")));
  }
  return true;
}

// Reads every field of a line into the user variables @f1 to @fN, so that the line splits
// correctly. Only the listed columns are then set from their fields. Any table column not named
// keeps its default.
QString LoadStatement(const QString& path, const QString& table, const FileSpec& s) {
  QStringList vars, sets;
  for (int i = 1; i <= s.fields; ++i) vars << QStringLiteral("@f%1").arg(i);
  for (const Column& c : s.load) {
    const QString v = QStringLiteral("@f%1").arg(c.field);
    // An empty field becomes NULL for every type. For a number, '%' is removed and ',' becomes
    // '.', so "1001,00" loads as 1001.00 and "25%" as 25.
    const QString expr = c.type == 'n'   ? QStringLiteral("NULLIF(REPLACE(REPLACE(%1,'%',''),',','.'),'')").arg(v)
                         : c.type == 'd' ? QStringLiteral("STR_TO_DATE(NULLIF(%1,''),'%d.%m.%Y')").arg(v)
                                         : QStringLiteral("NULLIF(%1,'')").arg(v);
    sets << QStringLiteral("`%1`=%2").arg(QLatin1String(c.name), expr);
  }
  // The leading quote of each line is taken by LINES STARTING BY, and the closing quote together
  // with CR LF by LINES TERMINATED BY, so the separator ',' between quotes only has to split the
  // fields.
  return QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE `%2` CHARACTER SET latin1 FIELDS TERMINATED BY "
                        "'\\',\\'' LINES STARTING BY '\\'' TERMINATED BY '\\'\\r\\n' IGNORE 1 LINES (%3) SET %4")
      .arg(path, table, vars.join(QLatin1Char(',')), sets.join(QLatin1Char(',')));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::ServerOptions o;
  demo::DemoSize size = demo::DemoSize::Large;
  int scale = 1;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (o.TakeOption(args[i], args.value(i + 1), i)) continue;
    // An unknown size stops the program with exit code 2.
    if (args[i] == QLatin1String("--size") && !demo::ParseDemoSize(args.value(++i), &size)) return 2;
    // A scale below 1, or one that is not a number, counts as 1.
    if (args[i] == QLatin1String("--scale")) scale = std::max(1, args.value(++i).toInt());
  }
  demo::DemoSizes s = demo::SizesFor(size);
  // Only these counts are divided. Staff and the lines per document keep the size's own values.
  // Each result is at least 1: with --scale 10, a count of 25 becomes 2 and a count of 5 becomes 1
  // rather than 0.
  for (int* v : {&s.companies, &s.products, &s.projects, &s.offers, &s.orders, &s.directInvoices, &s.purchaseOrders,
                 &s.calendarRows, &s.postings})
    *v = std::max(1, *v / scale);

  // The temporary folder holds both the private server's folder (when one is started) and the
  // export files. It is removed when `work` goes out of scope at the end of main.
  QTemporaryDir work;
  std::unique_ptr<db::LocalServer> server;
  if (!bench::EnsureServer(o, work.filePath(QStringLiteral("srv")), server)) return 1;
  const QString folder = work.filePath(QStringLiteral("export"));
  QDir().mkpath(folder);
  const QList<FileSpec> specs = AllSpecs(s);
  QElapsedTimer t;
  t.start();
  qint64 rows = 0, bytes = 0;
  // The writing time covers all files. rows and bytes add up the line and file sizes for the
  // report, and the header lines are not counted in rows.
  for (const FileSpec& spec : specs) {
    const QString path = folder + QLatin1Char('/') + b4import::B4FileName(spec.kind);
    if (!WriteFile(path, spec)) return 1;
    rows += spec.rows;
    bytes += QFileInfo(path).size();
  }
  bench::Say(QStringLiteral("Eksport laget: %1 filer, %2 linjer, %3 MB på %4 s")
                 .arg(specs.size())
                 .arg(rows)
                 .arg(bytes / 1e6, 0, 'f', 1)
                 .arg(t.nsecsElapsed() / 1e9, 0, 'f', 1));

  // The import, as "Importér Alt" runs it.
  if (!bench::FreshBusinessDatabase(o, QLatin1String(kImportDb))) return 1;
  // The import runs with these user settings in the shared application context.
  App().user.AdministratorMode = true;
  App().user.CurrentUserId = 1;
  App().user.CurrentGroupId = 100;
  double importSeconds = 0;
  {
    // The data module and its connection exist only inside this block, so they are gone before the
    // plain load starts.
    db::DatabaseModule dm;
    registers::InstallRegisters(dm);
    db::ConnectionParams p = o.Params();
    p.database = QLatin1String(kImportDb);
    if (!dm.Connect(p)) {
      std::fprintf(stderr, "%s\n", dm.connection().lastError().toUtf8().constData());
      return 1;
    }
    b4import::B4Options options;
    // Both options start as true for every file. Inside the loop only emptyItems is changed, and
    // only for the line files.
    options.emptyItems = true;
    options.emptyProducts = true;
    // File by file as "Importér Alt" runs them (ImportB4Folder), each timed.
    b4import::B4RunResult run;
    run.ok = true;
    bool firstLines = true;
    t.restart();
    for (B4Kind k : b4import::AllB4Kinds()) {
      // This per-file copy of the import options hides the server options `o` for the rest of the
      // loop body.
      b4import::B4Options o = options;
      // std::exchange returns firstLines and sets it to false. So the first file whose name
      // contains "v99" gets emptyItems true, and every later one gets false and adds to the lines
      // already imported.
      if (b4import::B4FileName(k).contains(QStringLiteral("v99"))) o.emptyItems = std::exchange(firstLines, false);
      QElapsedTimer file;
      file.start();
      // Files are imported in the order AllB4Kinds gives, not in the order the files were written,
      // and each file's time is printed as it finishes.
      run.files << b4import::ImportB4File(dm, k, folder + QLatin1Char('/') + b4import::B4FileName(k), o);
      bench::Say(QStringLiteral("  %1: %2 s").arg(b4import::B4FileName(k)).arg(file.nsecsElapsed() / 1e9, 0, 'f', 2));
      // The first failing file ends the loop, and the summary up to that file goes to stderr.
      if (!run.files.last().ok) {
        run.ok = false;
        break;
      }
    }
    importSeconds = t.nsecsElapsed() / 1e9;
    if (!run.ok) {
      std::fprintf(stderr, "%s\n", b4import::B4Summary(run).toUtf8().constData());
      return 1;
    }
    const QStringList summary = b4import::B4Summary(run).split(QLatin1Char('\n'));
    // Only the first summary line containing "Totalt" is printed; when there is none, an empty
    // line is printed.
    bench::Say(summary.filter(QStringLiteral("Totalt")).value(0));
  }
  bench::Say(QStringLiteral("Import: %1 s").arg(importSeconds, 0, 'f', 1));

  // The same files with LOAD DATA LOCAL INFILE into the same tables.
  if (!bench::FreshBusinessDatabase(o, QLatin1String(kLoadDb))) return 1;
  db::Connection load;
  db::ConnectionParams p = o.Params();
  p.database = QLatin1String(kLoadDb);
  // The export folder is handed to the connection as its folder for local infile, since every load
  // reads a file from there.
  p.localInfileFolder = folder;
  if (!load.open(p)) {
    std::fprintf(stderr, "%s\n", load.lastError().toUtf8().constData());
    return 1;
  }
  // Used only to map each kind to its table name through B4TableName.
  db::DatabaseModule names;  // the tables' names, no connection needed
  registers::InstallRegisters(names);
  t.restart();
  // The load runs in the order the files were written, one statement per file, and stops at the
  // first failure.
  for (const FileSpec& spec : specs) {
    const QString path = folder + QLatin1Char('/') + b4import::B4FileName(spec.kind);
    const QString name = b4import::B4TableName(names, spec.kind);
    if (!load.exec(LoadStatement(path, name, spec))) {
      std::fprintf(stderr, "LOAD DATA %s: %s\n", qPrintable(name), qPrintable(load.lastError()));
      return 1;
    }
  }
  const double loadSeconds = t.nsecsElapsed() / 1e9;
  bench::Say(QStringLiteral("LOAD DATA LOCAL INFILE: %1 s").arg(loadSeconds, 0, 'f', 1));
  // The ratio of the two times: for example, 30 s of import against 6 s of plain load prints 5.00.
  bench::Say(QStringLiteral("Forhold import / LOAD DATA: %1").arg(importSeconds / loadSeconds, 0, 'f', 2));
  bench::DropDatabase(o, QLatin1String(kImportDb));
  bench::DropDatabase(o, QLatin1String(kLoadDb));
  return 0;
}
