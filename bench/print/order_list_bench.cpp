// Printing a long register list: "Ordreliste med ordretotal" of every order of a database to
// PDF with `bedrivo-cli print list orders --prices`, timed as a whole process, with the
// process's peak memory. Targets: 50,000 orders in under 10 s and under 300 MB.
//   build/bench/print/bench_print_order_list --database bench_large [--runs 3]
//   build/bench/print/bench_print_order_list --orders 50000       (a database of its own)
// Uses the server of BEDRIVO_BENCH_SOCKET (or --socket), else a private one.
#include "db/connection.h"
#include "db/embedded_database.h"
#include "db/local_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

using namespace bedrivo;

namespace {

// Flushes at once, so each run's line appears while the next child is still working, even when
// output is piped.
void say(const QString& s) {
  std::printf("%s\n", s.toUtf8().constData());
  std::fflush(stdout);
}

// Returns 1, so main can end with `return fail(...)` and use it as its exit status.
int fail(const QString& s) {
  std::fprintf(stderr, "%s\n", s.toUtf8().constData());
  return 1;
}

// Index 0 is the program path and is never taken as a flag; a flag given as the last argument
// yields def. With {prog, --runs, 5} the result is "5", and with {prog, --runs} it is def.
QString option(const QStringList& args, const char* name, const QString& def = QString()) {
  const qsizetype i = args.indexOf(QLatin1String(name));
  return i > 0 && i + 1 < args.size() ? args[i + 1] : def;
}

// A database of its own with n orders over a few hundred customers (MariaDB's sequence engine).
bool makeOrders(db::Connection& c, const QString& name, int n, QString* error) {
  // Each `&&` stops at the first failing step. Order seq goes to customer 1 + seq % 500, which
  // always falls in 1..500. For seq 1000 that is customer 1, dated 2026-01-01 plus 1000 % 365 =
  // 270 days.
  return c.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name)) && db::CreateBusinessDatabase(c, name, error) &&
         c.exec(QStringLiteral("USE `%1`").arg(name)) &&
         c.exec(QStringLiteral("INSERT INTO company (id, companyname, city) SELECT seq, CONCAT('Kunde ', seq, ' AS'), "
                               "'OSLO' FROM seq_1_to_500")) &&
         c.exec(QStringLiteral("INSERT INTO orders (ordernumber, orderdate, companyid, subject, status, ordertotal, "
                               "ordercost) SELECT seq, DATE('2026-01-01') + INTERVAL (seq % 365) DAY, 1 + seq % 500, "
                               "CONCAT('Leveranse nr. ', seq, ' til byggeplass'), 'Ikke startet', 1000 + seq % 977, "
                               "600 + seq % 511 FROM seq_1_to_%1")
                    .arg(n));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  // A missing or non-numeric --runs gives 0 from toInt, so at least one run is made; the default
  // is 3.
  const int runs = std::max(1, option(args, "--runs", QStringLiteral("3")).toInt());
  const int ownOrders = option(args, "--orders").toInt();
  // With neither --database nor --orders the name stays empty and the usage text is returned as an
  // error.
  QString database = option(args, "--database", ownOrders > 0 ? QStringLiteral("bedrivo_bench_orders") : QString());
  if (database.isEmpty()) return fail(QStringLiteral("Bruk: bench_print_order_list (--database NAVN | --orders N) [--runs N]"));
  // Set before any child starts, so every bedrivo-cli run inherits it and needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");

  // Holds the runtime folder, a private server's data, the settings file and the PDFs, and is
  // removed when main returns.
  QTemporaryDir work;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString runtime = work.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  }
  QString socket = option(args, "--socket", qEnvironmentVariable("BEDRIVO_BENCH_SOCKET"));
  std::unique_ptr<db::LocalServer> server;
  // Without --socket or BEDRIVO_BENCH_SOCKET, a server is started in the temporary folder; the
  // unique_ptr keeps it running through all runs.
  if (socket.isEmpty()) {
    db::LocalServer::Options o;
    o.folder = work.filePath(QStringLiteral("srv"));
    o.fastUnsafe = true;
    server = std::make_unique<db::LocalServer>(o);
    if (!server->start()) return fail(server->lastError());
    socket = server->socketPath();
  }
  int orders = 0;
  {
    // Scoped so this root connection is closed before the timed runs start.
    db::Connection c;
    db::ConnectionParams p;
    p.socket = socket;
    p.user = QStringLiteral("root");
    QString error;
    if (!c.open(p)) return fail(c.lastError());
    if (ownOrders > 0 && !makeOrders(c, database, ownOrders, &error)) return fail(error + c.lastError());
    // The batch prints as a staff user who may read orders.
    db::Result r;
    if (!c.exec(QStringLiteral("USE `%1`").arg(database)) ||
        !c.exec(QStringLiteral("CREATE USER IF NOT EXISTS 'benkliste'@'localhost' IDENTIFIED BY 'benk'")) ||
        !c.exec(QStringLiteral("GRANT SELECT, UPDATE ON `%1`.* TO 'benkliste'@'localhost'").arg(database)) ||
        !c.exec(QStringLiteral("DELETE FROM users WHERE username='benkliste'")) ||
        !c.exec(QStringLiteral("INSERT INTO users (username, parameter, activ) VALUES ('benkliste', 'orders=R;\r\n', 1)")) ||
        !c.query(QStringLiteral("SELECT COUNT(*) FROM orders"), r))
      return fail(QStringLiteral("Kan ikke gjøre databasen klar: ") + c.lastError());
    // Used only in the heading; with --orders it equals the number requested.
    orders = r.value(0, 0).toInt();
  }
  QFile ini(work.filePath(QStringLiteral("kvistel.ini")));
  ini.open(QIODevice::WriteOnly);
  ini.write("[STANDARD]\r\nFirma_Navn=Fjordtre AS\r\nFirma_PostNr=5003\r\nFirma_PostSted=BERGEN\r\n"
            "Firma_Telefon=55 11 22 33\r\nFirma_OrgNr=987 654 321\r\n");
  ini.close();
  // A folder, not a file; the list is read back from it as Ordreliste.PDF.
  const QString out = work.filePath(QStringLiteral("pdf"));
  const QStringList command = {QStringLiteral("print"),    QStringLiteral("list"),      QStringLiteral("orders"),
                               QStringLiteral("--prices"), QStringLiteral("--socket"),  socket,
                               QStringLiteral("--database"), database,                 QStringLiteral("--settings"),
                               ini.fileName(),             QStringLiteral("--pdf"),     out,
                               QStringLiteral("--user"),   QStringLiteral("benkliste"), QStringLiteral("--password"),
                               QStringLiteral("benk")};
  say(QStringLiteral("Ordreliste med ordretotal: %1 ordrer i %2").arg(orders).arg(database));
  QList<double> times;
  for (int i = 0; i < runs; ++i) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(BEDRIVO_CLI), command);
    // A run longer than 600 s, or one with a nonzero exit, ends the benchmark with status 1.
    if (!p.waitForFinished(600000) || p.exitCode() != 0) return fail(QStringLiteral("bedrivo-cli feilet"));
    // elapsed() is in milliseconds, so 8421 becomes 8.421 s, printed as 8.42.
    times << t.elapsed() / 1000.0;
    say(QStringLiteral("  kjøring %1: %2 s").arg(i + 1).arg(times.last(), 0, 'f', 2));
  }
  // Every child has been waited for: the largest resident size any of them reached.
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  // On Linux ru_maxrss is in kilobytes, so 262144 becomes 256 MB.
  const double peakMb = usage.ru_maxrss / 1024.0;
  std::sort(times.begin(), times.end());
  // This is the upper middle value after sorting: index 1 of 3 runs, or index 2 of 4.
  const double median = times[times.size() / 2];
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {out + QStringLiteral("/Ordreliste.PDF")});
  info.waitForFinished(60000);
  // Stays "?" when pdfinfo is missing, fails or prints no Pages line; mid(6) drops the six
  // characters of "Pages:".
  QString pages = QStringLiteral("?");
  for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("Pages:"))) pages = line.mid(6).trimmed();
  say(QStringLiteral("Median %1 s (mål under 10 s for 50 000 ordrer), topp minne %2 MB (mål under 300 MB), %3 sider, "
                     "%4 KB PDF")
          .arg(median, 0, 'f', 2)
          .arg(peakMb, 0, 'f', 0)
          .arg(pages)
          .arg(QFileInfo(out + QStringLiteral("/Ordreliste.PDF")).size() / 1024));
  return 0;
}
