// The supplier price-list import on the large demo database: a generated fixed-column file
// of N lines (half the codes already in the product table, half new) through the same core
// function as "Importer prisliste" and `bedrivo-cli products import-pricelist` ("Oppdater
// priser på eksisterende, og legg til nye"), beside `LOAD DATA LOCAL INFILE ... REPLACE` of
// the same rows by the `mariadb` client. Both go into copies of the product table, so the
// demo database stays as it was and every run compares like with like.
//
//   build/bench/pricelist/bench_pricelist [--socket PATH] [--database bench_large] [--lines 200000]
//
// It prints both wall times, their ratio and the process's peak memory.
#include "../bench_common.h"
#include "foundation/app_context.h"
#include "registers/products/price_import.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <sys/resource.h>

using namespace bedrivo;
using namespace Qt::StringLiterals;

namespace {

long peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

QByteArray fixed(const QByteArray& value, int width) { return value.leftJustified(width, ' ', true); }

bool copyTable(db::Connection& c, const QString& name) {
  return c.exec(u"DROP TABLE IF EXISTS "_s + name) && c.exec(u"CREATE TABLE "_s + name + u" LIKE product"_s) &&
         c.exec(u"INSERT INTO "_s + name + u" SELECT * FROM product"_s);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::ServerOptions o;
  int lines = 200000;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (o.TakeOption(args[i], args.value(i + 1), i)) continue;
    if (args[i] == u"--lines"_s) lines = args.value(++i).toInt();
  }
  db::Connection c;
  if (!c.open(o.Params())) {
    std::fprintf(stderr, "%s\n", c.lastError().toUtf8().constData());
    return 1;
  }
  db::Result r;
  if (!c.query(u"SELECT MIN(id) FROM company"_s, r) || r.value(0, 0).toInt() <= 0) {
    std::fprintf(stderr, "the database has no products or companies: make it with demo-data --size large\n");
    return 1;
  }
  const int vendor = r.value(0, 0).toInt();
  db::Result codes;
  c.query(u"SELECT productcode FROM product ORDER BY id LIMIT "_s + QString::number(lines / 2), codes);
  bench::Say(u"%1 existing codes, %2 new; supplier %3"_s.arg(codes.rowCount()).arg(lines - codes.rowCount()).arg(vendor));

  // The same rows twice: fixed columns for the import, tab-separated for the client.
  QTemporaryDir work;
  QFile priceFile(work.filePath(u"prisliste.txt"_s)), tsv(work.filePath(u"prisliste.tsv"_s));
  if (!priceFile.open(QIODevice::WriteOnly) || !tsv.open(QIODevice::WriteOnly)) return 1;
  for (int i = 0; i < lines; ++i) {
    const QByteArray code = i < codes.rowCount() ? codes.value(i, 0).toString().toUtf8()
                                                 : "BENCH" + QByteArray::number(i).rightJustified(7, '0');
    const QByteArray text = "Leverandorvare nummer " + QByteArray::number(i);
    const QByteArray price = QByteArray::number(10 + (i % 997) / 4.0, 'f', 2);
    const QByteArray unit = i % 3 ? "STK" : "M";
    const QByteArray group = "G" + QByteArray::number(i % 50);
    // Code at 5, 20 wide (the standard 7 is too narrow for the demo's codes), then text
    // 25/52, unit 77/3, price 80/9, group 89/5.
    priceFile.write("    " + fixed(code, 20) + fixed(text, 52) + fixed(unit, 3) + price.rightJustified(9, ' ') +
                    fixed(group, 5) + "\r\n");
    tsv.write(code + '\t' + text + '\t' + price + '\t' + unit + '\t' + group + '\t' + QByteArray::number(vendor) + '\n');
  }
  priceFile.close();
  tsv.close();

  App().user.CurrentUserId = 1;
  if (!copyTable(c, u"bench_pricelist_import"_s) || !copyTable(c, u"bench_pricelist_load"_s)) {
    std::fprintf(stderr, "%s\n", c.lastError().toUtf8().constData());
    return 1;
  }
  products::PriceImportOptions opt;
  opt.table = u"bench_pricelist_import"_s;
  opt.choice = products::ImportChoice::UpdateAndAdd;
  opt.vendor = vendor;
  opt.layout = {{5, 20}, {25, 52}, {80, 9}, {77, 3}, {89, 5}};
  products::ImportSummary s;
  QElapsedTimer t;
  t.start();
  const bool ok = products::ImportPriceList(c, priceFile.fileName(), opt, &s);
  const double importMs = t.nsecsElapsed() / 1e6;
  if (!ok) {
    std::fprintf(stderr, "import: %s\n", s.error.toUtf8().constData());
    return 1;
  }
  bench::Say(u"import: %1 ms (%2)"_s.arg(importMs, 0, 'f', 0).arg(s.text()));

  QFile script(work.filePath(u"load.sql"_s));
  if (!script.open(QIODevice::WriteOnly)) return 1;
  script.write(("LOAD DATA LOCAL INFILE '" + tsv.fileName().toUtf8() +
                "' REPLACE INTO TABLE bench_pricelist_load CHARACTER SET utf8mb4 "
                "(productcode, producttext, cost, piece, productgroup, vendor);\n"));
  script.close();
  // The client's own switch for local files goes in front of the other options.
  QProcess p;
  QStringList cargs = {u"--local-infile=1"_s, u"--batch"_s, u"--user="_s + o.user, o.database};
  if (!o.socket.isEmpty()) cargs.insert(1, u"--socket="_s + o.socket);
  if (!o.password.isEmpty()) cargs.insert(1, u"--password="_s + o.password);
  p.setStandardInputFile(script.fileName());
  t.restart();
  p.start(o.client, cargs);
  if (!p.waitForFinished(-1) || p.exitCode() != 0) {
    std::fprintf(stderr, "LOAD DATA: %s\n", p.readAllStandardError().constData());
    return 1;
  }
  const double loadMs = t.nsecsElapsed() / 1e6;
  bench::Say(u"LOAD DATA: %1 ms"_s.arg(loadMs, 0, 'f', 0));
  bench::Say(u"ratio %1 (target at most 1.5), peak memory %2 MB (target under 200)"_s.arg(importMs / loadMs, 0, 'f', 2)
                 .arg(peakMegabytes()));
  c.exec(u"DROP TABLE bench_pricelist_import"_s);
  c.exec(u"DROP TABLE bench_pricelist_load"_s);
  return 0;
}
