// bench-demo-load: times loading the demo data into a fresh database, with a chosen way
// of sending the rows and a fixed day, so that runs can be compared.
//
//   bench-demo-load --socket SOCK [--user root] [--database bench_large] [--size small|large]
//                   [--method auto|insert|file] [--date YYYY-MM-DD] [--replace]
#include "db/connection.h"
#include "db/embedded_database.h"
#include "demo/demo_data.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace bedrivo;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser p;
  p.addHelpOption();
  p.addOption({QStringLiteral("socket"), QStringLiteral("Unix socket of the server"), QStringLiteral("path")});
  p.addOption({QStringLiteral("user"), QStringLiteral("account (default root)"), QStringLiteral("name"),
               QStringLiteral("root")});
  p.addOption({QStringLiteral("database"), QStringLiteral("database to fill"), QStringLiteral("name"),
               QStringLiteral("bench_large")});
  p.addOption({QStringLiteral("size"), QStringLiteral("small or large"), QStringLiteral("size"),
               QStringLiteral("large")});
  p.addOption({QStringLiteral("method"), QStringLiteral("auto, insert or file"), QStringLiteral("method"),
               QStringLiteral("auto")});
  p.addOption({QStringLiteral("date"), QStringLiteral("day the data is made as of"), QStringLiteral("YYYY-MM-DD")});
  p.addOption({QStringLiteral("replace"), QStringLiteral("drop the database first when it exists")});
  p.process(app);

  demo::DemoOptions o;
  // An unknown size exits with code 2 before any connection is made.
  if (!demo::ParseDemoSize(p.value(QStringLiteral("size")), &o.size)) {
    std::fprintf(stderr, "--size: small or large\n");
    return 2;
  }
  const QString method = p.value(QStringLiteral("method"));
  // With "auto", o.method keeps the default that DemoOptions gives it.
  if (method == QLatin1String("insert")) o.method = demo::LoadMethod::Insert;
  else if (method == QLatin1String("file")) o.method = demo::LoadMethod::LoadDataLocal;
  else if (method != QLatin1String("auto")) {
    std::fprintf(stderr, "--method: auto, insert or file\n");
    return 2;
  }
  // Without --date, o.today keeps its default. A date that does not parse as YYYY-MM-DD exits with
  // code 2.
  if (p.isSet(QStringLiteral("date"))) {
    o.today = QDate::fromString(p.value(QStringLiteral("date")), Qt::ISODate);
    if (!o.today.isValid()) {
      std::fprintf(stderr, "--date: YYYY-MM-DD\n");
      return 2;
    }
  }

  // No database is set on the connection here, because CreateBusinessDatabase makes the named
  // database on it.
  db::ConnectionParams params;
  params.socket = p.value(QStringLiteral("socket"));
  params.user = p.value(QStringLiteral("user"));
  db::Connection c;
  if (!c.open(params)) {
    std::fprintf(stderr, "%s\n", qPrintable(c.lastError()));
    return 1;
  }
  const QString name = p.value(QStringLiteral("database"));
  // Backticks are stripped from the name so that it stays inside the quoting. The result of the
  // drop is not checked.
  if (p.isSet(QStringLiteral("replace")))
    c.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + QString(name).remove(QLatin1Char('`')) +
           QLatin1Char('`'));
  QString error;
  if (!db::CreateBusinessDatabase(c, name, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  QElapsedTimer t;
  t.start();
  // Each progress line from the loader is printed as it comes. The time covers the load and the
  // row count below, but not the creation of the database.
  const bool ok = demo::LoadDemoData(
      c, o, [](const QString& line) { std::printf("%s\n", qPrintable(line)); }, &error);
  if (!ok) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  db::Result r;
  qlonglong rows = 0;
  // TABLE_ROWS can be an estimate for some engines, hence "about" in the output. When the query
  // fails, rows stays 0.
  if (c.query(QStringLiteral("SELECT SUM(TABLE_ROWS) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE()"),
              r))
    rows = r.value(0, 0).toLongLong();
  const double seconds = t.elapsed() / 1000.0;
  // The rate is rows divided by the seconds measured above. For example, 1,200,000 rows in 60.0 s
  // prints 20000 rows/s.
  std::printf("demo-load %s %s: %.1f s, about %lld rows (%.0f rows/s)\n", qPrintable(p.value(QStringLiteral("size"))),
              qPrintable(method), seconds, rows, rows / seconds);
  return 0;
}
