// Printing speed: a 200-line invoice and 100 ordinary invoices from the database to PDF
// with bedrivo-cli, beside wkhtmltopdf rendering the same invoices from ready HTML,
// each timed as whole processes in the same run.
//   bench/print: build/bench/print/bench_print [--runs N]
// Uses the server of BEDRIVO_BENCH_SOCKET, else a private one in a temporary folder.
#include "db/connection.h"
#include "db/embedded_database.h"
#include "db/local_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace bedrivo;

namespace {

// Dropped and rebuilt on every run, so data from an earlier run never carries over.
const char* kDatabase = "bedrivo_bench_print";

void say(const QString& s) {
  std::printf("%s\n", s.toUtf8().constData());
  std::fflush(stdout);
}

// Returns false, so bool helpers such as loadData can end with `return fail(...)`. main pairs it
// with a comma expression to get 1.
bool fail(const QString& s) {
  std::fprintf(stderr, "%s\n", s.toUtf8().constData());
  return false;
}

// One invoice line, built by linesFor for both the database rows and the HTML so the two sides
// print equal content. vat 1 takes the 15% rate in the totals and 0 takes the 25% rate.
struct Line {
  QString code, text, piece;
  double price, count;
  int vat;
};

QList<Line> linesFor(int invoice, int count) {
  QList<Line> lines;
  for (int i = 1; i <= count; ++i)
    lines.append({QStringLiteral("VARE-%1-%2").arg(invoice).arg(i, 3, 10, QLatin1Char('0')),
                  QStringLiteral("Vare %1 til faktura %2, lakkert furu").arg(i).arg(invoice), QStringLiteral("STK"),
                  99.5 + i % 37, double(1 + i % 5), i % 3 == 0 ? 1 : 0});
  return lines;
}

// Inserts a space every three digits to the left of the point, working right to left so that
// earlier positions stay valid. 1234567.5 becomes "1 234 567.50". The loop stops before a leading
// minus, so -1234 becomes "-1 234.00" and -123 stays "-123.00".
QString money(double v) {
  QString s = QString::number(v, 'f', 2);
  const int point = s.indexOf(QLatin1Char('.'));
  for (int p = point - 3; p > 0 && s[p - 1] != QLatin1Char('-'); p -= 3) s.insert(p, QLatin1Char(' '));
  return s;
}

// Stores invoices 1..100 with 12 lines each and invoice 101 with 200 lines, all for customer 1.
// ordertotal and orderVAT are summed from the same lines the items table receives.
bool loadData(db::Connection& c) {
  if (!c.exec(QStringLiteral("INSERT INTO company (id, custno, companyname, streetaddress, postalcode, city, country) VALUES "
                             "(1, '10023', 'Fjellbygg AS', 'Storgata 5', '0155', 'OSLO', 578)")))
    return fail(c.lastError());
  for (int n = 1; n <= 101; ++n) {
    const int count = n == 101 ? 200 : 12;  // invoice 101 is the long one
    const QList<Line> lines = linesFor(n, count);
    double total = 0, vat = 0;
    QStringList values;
    for (const Line& l : lines) {
      const double sum = l.price * l.count;
      total += sum;
      vat += sum * (l.vat == 1 ? 0.15 : 0.25);
      values << QStringLiteral("(%1,'%2','%3','%4',%5,%6,%7,%8,'2024-03-01')")
                    .arg(n).arg(l.code, l.text, l.piece).arg(l.price).arg(l.count).arg(sum).arg(l.vat);
    }
    // Only the id, the number (as text) and the two sums are bound. Dates, status, terms and
    // currency are fixed, and they match the texts hard-coded in html().
    if (!c.execParams(QStringLiteral("INSERT INTO invoice (id, ordernumber, companyid, orderdate, deliverydate, paymentdate, "
                                     "status, payment, currency, ordertotal, orderVAT) VALUES (?,?,1,'2024-03-01','2024-03-01',"
                                     "'2024-03-15','Ikke fakturert','14 dager','NOK',?,?)"),
                      {n, QString::number(n), total, vat}) ||
        // Generated numbers and fixed texts only: nothing typed reaches this statement.
        !c.exec(QStringLiteral("INSERT INTO items (invoiceid, productcode, producttext, piece, price, itemcount, `sum`, VATcode, "
                               "`date`) VALUES ") + values.join(QLatin1Char(','))))
      return fail(c.lastError());
  }
  return true;
}

// Builds the same invoice as ready HTML for wkhtmltopdf, so that tool pays no database or
// layout-data cost. Totals are summed the same way as in loadData.
QString html(int invoice, int count) {
  QString h = QStringLiteral(
      "<!DOCTYPE html><html><head><meta charset='utf-8'><style>"
      "body{font-family:'DejaVu Sans';font-size:8pt;margin:0} h1{font-size:20pt;text-align:right;margin:0}"
      ".addr{border:1px solid #000;width:45%;padding:4px;display:inline-block;font-size:9pt}"
      ".fields{float:right;font-size:9pt} table.lines{width:100%;border:1px solid #000;border-collapse:collapse}"
      "table.lines th{background:#c0c0c0;border:1px solid #000;text-align:right} td.r{text-align:right}"
      ".tot{border:1px solid #000;width:100%;margin-top:8px} .foot{font-size:7pt}"
      "</style></head><body><div>Fjordtre AS</div><h1>FAKTURA</h1>"
      "<div class='addr'>10023<br>Fjellbygg AS<br>Storgata 5<br><br>0155 OSLO</div>"
      "<table class='fields'><tr><td>Nummer:</td><td><b>%1</b></td></tr><tr><td>Dato:</td><td>01.03.2024</td></tr>"
      "<tr><td>Betalingsbetingelse:</td><td>14 dager</td></tr><tr><td>Forfallsdato:</td><td>15.03.2024</td></tr>"
      "<tr><td>Valuta:</td><td>NOK</td></tr></table>"
      "<table class='lines'><tr><th style='text-align:left'>Varenr.</th><th style='text-align:left'>Varetekst</th>"
      "<th>Pris</th><th>Antall</th><th>Enh.</th><th>Total</th></tr>").arg(invoice);
  double total = 0, vat = 0;
  for (const Line& l : linesFor(invoice, count)) {
    const double sum = l.price * l.count;
    total += sum;
    vat += sum * (l.vat == 1 ? 0.15 : 0.25);
    h += QStringLiteral("<tr><td>%1</td><td>%2</td><td class='r'>%3</td><td class='r'>%4</td><td class='r'>%5</td>"
                        "<td class='r'>%6</td></tr>")
             .arg(l.code, l.text, money(l.price), QString::number(l.count), l.piece, money(sum));
  }
  h += QStringLiteral("</table><table class='tot'><tr><td class='r'>Total</td><td class='r'>Mva</td><td class='r'>Inkl. mva</td></tr>"
                      "<tr><td class='r'><b>%1</b></td><td class='r'><b>%2</b></td><td class='r'><b>%3</b></td></tr></table>"
                      "<p>Takk for handelen!</p><div class='foot'>Fjordtre AS 5003 BERGEN Telefon: 55 11 22 33 Org.nr: "
                      "987 654 321</div></body></html>")
           .arg(money(total), money(vat), money(total + vat));
  return h;
}

// The machine's load average (1, 5, 15 minutes): both sides are timed in the same run,
// but a busy machine stretches a short process more than a long one.
QString loadAverage() {
  // Returns "ukjent" when /proc/loadavg cannot be read; otherwise it returns the first three
  // space-separated fields.
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("ukjent");
  return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Seconds of one whole process; negative when it failed.
double timeProcess(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer t;
  // Started before start(), so process launch and exit are part of the measured time.
  t.start();
  p.start(program, args);
  // A timeout after 300 s, a crash or a nonzero exit all give -1. That value later makes the
  // median non-positive or sets peerOk to false.
  if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
  p.readAllStandardOutput();
  // Nanoseconds to seconds: 150000000 becomes 0.15.
  return t.nsecsElapsed() / 1e9;
}

// v is taken by value, so the caller's list keeps its order. An empty list gives -1, which main
// treats as a failure.
double median(QList<double> v) {
  std::sort(v.begin(), v.end());
  return v.isEmpty() ? -1 : v[v.size() / 2];
}

// Lower and upper quartile: single runs of a short process spread widely on a shared
// machine, and the median alone hides how far.
QString quartiles(QList<double> v) {
  std::sort(v.begin(), v.end());
  if (v.size() < 4) return QString();
  // With 15 runs the indices are 15/4 = 3 and 45/4 = 11. Fewer than four values give an empty
  // string, so the report line is printed without quartiles.
  return QStringLiteral(" (kvartiler %1-%2 s)").arg(v[v.size() / 4], 0, 'f', 4).arg(v[(3 * v.size()) / 4], 0, 'f', 4);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  // A --runs without a following value gives an empty string from value(), then 0, then one run
  // after max; the default is 15.
  const int runs = std::max(1, args.indexOf(QStringLiteral("--runs")) > 0
                                   ? args.value(args.indexOf(QStringLiteral("--runs")) + 1).toInt()
                                   : 15);
  const QString cli = QStringLiteral(BEDRIVO_CLI);
  // Searches PATH; without the tool the benchmark stops before creating any folder or server.
  const QString peer = QStandardPaths::findExecutable(QStringLiteral("wkhtmltopdf"));
  if (peer.isEmpty()) {
    fail(QStringLiteral("wkhtmltopdf mangler: installer det med scripts/setup --bench"));
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");

  QTemporaryDir work;
  // Both programs are Qt programs that warn on every start without a runtime folder.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString runtime = work.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  }
  say(QStringLiteral("Belastning før: ") + loadAverage());
  QString socket = qEnvironmentVariable("BEDRIVO_BENCH_SOCKET");
  std::unique_ptr<db::LocalServer> server;
  if (socket.isEmpty()) {
    db::LocalServer::Options o;
    o.folder = work.filePath(QStringLiteral("srv"));
    o.fastUnsafe = true;
    server = std::make_unique<db::LocalServer>(o);
    // The comma expression discards fail's false and returns 1.
    if (!server->start()) return fail(server->lastError()), 1;
    socket = server->socketPath();
  }
  // Failures set rc instead of returning, so the private server is still stopped at the end.
  int rc = 0;
  {
    db::Connection c;
    db::ConnectionParams p;
    p.socket = socket;
    p.user = QStringLiteral("root");
    QString error;
    // Stops at the first failing step. error is filled only by CreateBusinessDatabase; the other
    // steps leave theirs in lastError.
    if (!c.open(p) || !c.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(QLatin1String(kDatabase))) ||
        !db::CreateBusinessDatabase(c, QLatin1String(kDatabase), &error) ||
        !c.exec(QStringLiteral("USE `%1`").arg(QLatin1String(kDatabase))) || !loadData(c) ||
        // The batch prints as a staff user who may read invoices.
        !c.exec(QStringLiteral("CREATE USER IF NOT EXISTS 'benk'@'localhost' IDENTIFIED BY 'benk'")) ||
        !c.exec(QStringLiteral("GRANT SELECT, UPDATE ON `%1`.* TO 'benk'@'localhost'").arg(QLatin1String(kDatabase))) ||
        !c.exec(QStringLiteral("INSERT INTO users (username, parameter, activ) VALUES "
                               "('benk', 'invoice=R;\r\nitems=R;\r\n', 1)"))) {
      fail(QStringLiteral("Kan ikke lage benkdatabasen: ") + error + c.lastError());
      rc = 1;
    }
  }
  if (rc == 0) {
    // Company data as a workstation has it.
    QFile ini(work.filePath(QStringLiteral("kvistel.ini")));
    ini.open(QIODevice::WriteOnly);
    // FakturaTekst1 matches the closing line that html() writes, so both outputs carry the same
    // text.
    ini.write("[STANDARD]\r\nFirma_Navn=Fjordtre AS\r\nFirma_PostNr=5003\r\nFirma_PostSted=BERGEN\r\n"
              "Firma_Telefon=55 11 22 33\r\nFirma_OrgNr=987 654 321\r\nFakturaTekst1=Takk for handelen!\r\n");
    ini.close();
    const QString out = work.filePath(QStringLiteral("pdf"));
    const QStringList common = {QStringLiteral("--socket"), socket, QStringLiteral("--database"), QLatin1String(kDatabase),
                                QStringLiteral("--settings"), ini.fileName(), QStringLiteral("--pdf"), out,
                                QStringLiteral("--user"), QStringLiteral("benk"), QStringLiteral("--password"),
                                QStringLiteral("benk")};
    // Only invoices 101 and 1 get HTML files; the 100-invoice comparison renders faktura1.html a
    // hundred times.
    for (int n : {101, 1}) {
      QFile f(work.filePath(QStringLiteral("faktura%1.html").arg(n)));
      f.open(QIODevice::WriteOnly);
      f.write(html(n, n == 101 ? 200 : 12).toUtf8());
    }
    const QStringList peerArgs = {QStringLiteral("-q"), QStringLiteral("--page-size"), QStringLiteral("A4")};

    QList<double> ours200, peer200;
    // One untimed run of each side comes first, so cold caches burden neither median; its result,
    // even a failure, is ignored.
    timeProcess(cli, QStringList{QStringLiteral("print"), QStringLiteral("invoice"), QStringLiteral("101")} + common);  // warm caches
    timeProcess(peer, peerArgs + QStringList{work.filePath(QStringLiteral("faktura101.html")), work.filePath(QStringLiteral("w.pdf"))});
    for (int i = 0; i < runs; ++i) {
      // The two sides alternate within each iteration, so a change in machine load during the loop
      // falls on both.
      ours200 << timeProcess(cli, QStringList{QStringLiteral("print"), QStringLiteral("invoice"), QStringLiteral("101")} + common);
      peer200 << timeProcess(peer, peerArgs + QStringList{work.filePath(QStringLiteral("faktura101.html")),
                                                          work.filePath(QStringLiteral("w101.pdf"))});
    }
    // One CLI process gets all 100 invoice numbers, compared below against 100 separate
    // wkhtmltopdf processes.
    QStringList hundred = {QStringLiteral("print"), QStringLiteral("invoice")};
    for (int n = 1; n <= 100; ++n) hundred << QString::number(n);
    QList<double> ours100;
    for (int i = 0; i < 3; ++i) ours100 << timeProcess(cli, hundred + common);
    // A single timer spans the whole peer loop, which ends early at the first failed render and
    // then reports -1.
    QElapsedTimer t;
    t.start();
    bool peerOk = true;
    for (int n = 1; n <= 100 && peerOk; ++n)
      peerOk = timeProcess(peer, peerArgs + QStringList{work.filePath(QStringLiteral("faktura1.html")),
                                                        work.filePath(QStringLiteral("w%1.pdf").arg(n))}) >= 0;
    const double peer100 = peerOk ? t.nsecsElapsed() / 1e9 : -1;

    const double a = median(ours200), b = median(peer200), c100 = median(ours100);
    // Any -1 shows up as a value of at most 0. The existence of F101.PDF also checks that the CLI
    // really wrote the long invoice into out.
    if (a <= 0 || b <= 0 || c100 <= 0 || peer100 <= 0 || !QFile::exists(out + QStringLiteral("/F101.PDF"))) {
      fail(QStringLiteral("En av kjøringene feilet"));
      rc = 1;
    } else {
      say(QStringLiteral("Faktura med 200 linjer til PDF (hel prosess, median av %1):").arg(runs));
      say(QStringLiteral("  bedrivo-cli print invoice   %1 s").arg(a, 0, 'f', 4) + quartiles(ours200));
      say(QStringLiteral("  wkhtmltopdf (ferdig HTML)   %1 s").arg(b, 0, 'f', 4) + quartiles(peer200));
      // The ratio is peer time over ours: 0.9 s against 0.1 s gives 9.0x, which meets the 8x
      // target.
      say(QStringLiteral("  forhold %1x (mål: minst 8x) %2").arg(b / a, 0, 'f', 1).arg(b / a >= 8 ? "OK" : "UNDER MÅL"));
      say(QStringLiteral("100 vanlige fakturaer til PDF:"));
      say(QStringLiteral("  bedrivo-cli, ett kall        %1 s (median av 3)").arg(c100, 0, 'f', 3));
      say(QStringLiteral("  wkhtmltopdf, 100 kjøringer   %1 s").arg(peer100, 0, 'f', 3));
      say(QStringLiteral("  forhold %1x (mål: minst 20x) %2").arg(peer100 / c100, 0, 'f', 1).arg(peer100 / c100 >= 20 ? "OK" : "UNDER MÅL"));
    }
  }
  say(QStringLiteral("Belastning etter: ") + loadAverage());
  // server is null when BEDRIVO_BENCH_SOCKET named an outside server, and that server is left
  // running.
  if (server) server->stop();
  return rc;
}
