// Printing to a real CUPS queue by name: a private cupsd on a Unix socket with a queue
// whose backend keeps each job's data in a file, then read back with pdftotext.
#include "print/engine.h"
#include "print/print_job.h"
#include "print/ui/print_now.h"
#include "print/ui/printer_dialog.h"
#include "print/ui/printer_surface.h"
#include "print_fixture.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QThread>

namespace bedrivo::print::test {
namespace {

// Prints to a real CUPS queue. PrivateCups starts a cupsd of its own in a temporary folder,
// listening on a Unix socket, with one queue whose backend writes each job to a file. CupsTest
// starts that server once for the whole suite and skips every test when it cannot start; each test
// then prints with PrintNow, PrinterSurface or the command-line tool. TakeJob waits for the job
// file and deletes it after reading, so each print has to be taken before the next one. pdfText
// saves the job as a PDF and reads its text back with pdftotext, and run() starts each of these
// external programs.
QString run(const QString& program, const QStringList& args, int* code = nullptr, QString* err = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  if (code) *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  if (err) *err = QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A CUPS scheduler of this test only: its own folders and socket, nothing of the system's.
class PrivateCups {
 public:
  // Returns false and fills *why when the programs are missing, the socket never appears or the
  // queue cannot be added; the suite then skips every test.
  bool Start(QString* why) {
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
    if (cupsd.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")}).isEmpty()) {
      *why = QStringLiteral("cupsd/lpadmin not installed (scripts/setup installs cups-daemon and cups-client)");
      return false;
    }
    // Every path the server uses lives under this folder, so nothing of the system's CUPS is
    // touched.
    const QString x = dir_.path();
    // The backend runs as the spooler's user: it must reach the output folder.
    QFile::setPermissions(x, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Makes the folders that the two configuration files below refer to.
    for (const char* d : {"etc", "spool", "tmp", "state", "cache", "log", "out", "serverbin/backend"}) QDir(x).mkpath(QLatin1String(d));
    // Qt's permission flags: 0x7777 gives read, write and execute to owner, user, group and other,
    // so the backend, running as another user, can write the job file.
    QFile::setPermissions(x + QStringLiteral("/out"), QFileDevice::Permissions(0x7777));
    // The system's filters, drivers and other helpers are linked into the private ServerBin, so
    // only the backend folder is this test's own.
    for (const char* d : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"})
      QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(d), x + QStringLiteral("/serverbin/") + QLatin1String(d));
    // The "capture" backend. With no arguments it only announces itself. Otherwise it copies the
    // job file it is given, or standard input if there is none, to a ".part" file and renames
    // that, so the job file never exists half-written while TakeJob waits.
    write(QStringLiteral("serverbin/backend/capture"),
          "#!/bin/sh\n"
          "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture to file\"'; exit 0; fi\n"
          "out=${DEVICE_URI#capture:}\n"
          "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
          "mv \"$out.part\" \"$out\"\n");
    QFile::setPermissions(x + QStringLiteral("/serverbin/backend/capture"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                              QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Listens only on the socket in the temporary folder, without the web interface or browsing,
    // and allows every request.
    write(QStringLiteral("etc/cupsd.conf"),
          QStringLiteral("Listen %1/cups.sock\nLogLevel info\nWebInterface No\nBrowsing No\n"
                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
              .arg(x)
              .toUtf8());
    // Points every root, spool, state, log and binary folder at the temporary tree, leaving only
    // DataDir shared with the system.
    write(QStringLiteral("etc/cups-files.conf"),
          QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/tmp\nStateDir %1/state\nCacheDir %1/cache\n"
                         "DataDir /usr/share/cups\nServerBin %1/serverbin\nAccessLog %1/log/access_log\n"
                         "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nSystemGroup root\nPrintcap %1/printcap\n")
              .arg(x)
              .toUtf8());
    // -f keeps cupsd in the foreground, so this QProcess owns it and the destructor can stop it.
    server_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), x + QStringLiteral("/etc/cupsd.conf"), QStringLiteral("-s"),
                          x + QStringLiteral("/etc/cups-files.conf")});
    // Polls every 50 ms for up to 10 s for the socket to appear, which is the sign that the
    // scheduler is ready.
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(x + QStringLiteral("/cups.sock")) && t.elapsed() < 10000) QThread::msleep(50);
    if (!QFile::exists(x + QStringLiteral("/cups.sock"))) {
      *why = QStringLiteral("cupsd did not start: ") + QString::fromUtf8(server_.readAllStandardError());
      return false;
    }
    // Every CUPS client from here on, in this process and its children such as lpadmin and the
    // command-line tool, talks to the private scheduler.
    qputenv("CUPS_SERVER", (x + QStringLiteral("/cups.sock")).toUtf8());
    int code = 0;
    QString err;
    // Adds and enables (-E) the queue "bedrivo-test", which sends its output to Output() through
    // the capture backend.
    run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("bedrivo-test"), QStringLiteral("-E"), QStringLiteral("-v"),
                                    QStringLiteral("capture:") + Output()},
        &code, &err);
    if (code != 0) {
      *why = QStringLiteral("lpadmin failed: ") + err;
      return false;
    }
    return true;
  }
  // Stops the server before the members go and the temporary folder is removed.
  ~PrivateCups() {
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      server_.waitForFinished(5000);
    }
  }
  QString Log() const {
    QFile f(dir_.path() + QStringLiteral("/log/error_log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The single file the queue writes; a second job before TakeJob would overwrite it.
  QString Output() const { return dir_.path() + QStringLiteral("/out/job.prn"); }
  // The data of the next finished job, empty after the time-out.
  QByteArray TakeJob() {
    // Waits up to 20 s for the backend's rename; after that the open fails and an empty array is
    // returned.
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(Output()) && t.elapsed() < 20000) QThread::msleep(50);
    QFile f(Output());
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    const QByteArray data = f.readAll();
    // Removing the file lets the next TakeJob wait for the next job instead of returning this one
    // again.
    f.remove();
    return data;
  }

 private:
  // A failed open is ignored here; Start notices the result only later, when the server or queue
  // fails.
  void write(const QString& rel, const QByteArray& data) {
    QFile f(dir_.path() + QLatin1Char('/') + rel);
    if (f.open(QIODevice::WriteOnly)) f.write(data);
  }
  QTemporaryDir dir_;
  QProcess server_;
};

// Returns an empty string when the file cannot be written, which makes the callers' contains()
// checks fail.
QString pdfText(const QByteArray& pdf, const QString& folder) {
  const QString file = folder + QStringLiteral("/job.pdf");
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly)) return QString();
  f.write(pdf);
  f.close();
  return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

class CupsTest : public PrintTest {
 protected:
  // One scheduler for the whole suite; when it fails to start it is deleted and why_ keeps the
  // reason for the skips.
  static void SetUpTestSuite() {
    cups_ = new PrivateCups;
    if (!cups_->Start(&why_)) {
      delete cups_;
      cups_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete cups_;
    cups_ = nullptr;
  }
  void SetUp() override {
    // Skips before PrintTest::SetUp runs, so a skipped test changes no settings.
    if (!cups_) GTEST_SKIP() << why_.toStdString();
    PrintTest::SetUp();
    Set("Firma_Navn", QStringLiteral("Fjordtre AS"));
    Engine().PrintTitle = QStringLiteral("O1001");
    // The report every test prints: a page header and one line of text, which are looked for in
    // the job that comes back.
    Engine().ReportProc = [] {
      PageHeader(QStringLiteral("ORDREBEKREFTELSE"), true);
      Text(2, QStringLiteral("Skrevet ut på CUPS"));
    };
  }
  void TearDown() override {
    // Clears the dialog answer so a test's lambda does not answer dialogs in later tests.
    SetPrinterDialogAnswer({});
    PrintTest::TearDown();
  }
  static PrivateCups* cups_;
  static QString why_;
};

PrivateCups* CupsTest::cups_ = nullptr;
QString CupsTest::why_;

// The queue is listed among the installed printers and a print through the dialog arrives as a
// PDF; with settings naming the printer, a print reaches it without any dialog.
TEST_F(CupsTest, PrintNowToANamedCupsPrinter) {
  EXPECT_TRUE(InstalledPrinterNames().contains(QStringLiteral("bedrivo-test")));
  // The printer dialog offers the queue beside the PDF printer; the user picks it.
  SetPrinterDialogAnswer([](PrinterDialog& d) {
    d.PrinterBox()->setCurrentIndex(d.PrinterBox()->findText(QStringLiteral("bedrivo-test")));
    return d.PrinterBox()->currentText() == QLatin1String("bedrivo-test");
  });
  ASSERT_TRUE(PrintNow());
  const QByteArray job = cups_->TakeJob();
  // On failure, prints the start of the job data and the last 3000 characters of the server log.
  ASSERT_TRUE(job.startsWith("%PDF")) << job.left(40).toStdString() << cups_->Log().right(3000).toStdString();
  // The private server must never reach for the system's runtime folder.
  EXPECT_FALSE(cups_->Log().contains(QStringLiteral("/run/cups"))) << cups_->Log().toStdString();
  const QString text = pdfText(job, dir_.path());
  EXPECT_TRUE(text.contains(QStringLiteral("ORDREBEKREFTELSE"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Skrevet ut på CUPS")));

  // Direct printing to the printer of the settings, no dialog.
  Set("Skriver_VisDialog", QStringLiteral("1"));
  Set("DefaultPrinterName", QStringLiteral("bedrivo-test"));
  // Any dialog now fails the test and is refused.
  SetPrinterDialogAnswer([](PrinterDialog&) { return ADD_FAILURE() << "dialog shown", false; });
  ASSERT_TRUE(PrintNow());
  EXPECT_TRUE(pdfText(cups_->TakeJob(), dir_.path()).contains(QStringLiteral("Skrevet ut på CUPS")));
}

TEST_F(CupsTest, MissingPrinterNameFallsBackToTheCurrentPrinter) {
  // An unknown name returns false from SelectPrinter, while a queue that exists is selected and
  // reported back by name.
  PrinterSurface s;
  EXPECT_FALSE(s.SelectPrinter(QStringLiteral("finnes-ikke")));
  EXPECT_TRUE(s.SelectPrinter(QStringLiteral("bedrivo-test")));
  EXPECT_EQ(s.Printer().printerName(), QStringLiteral("bedrivo-test"));
}

// The command-line tool prints an order from its own database to the named queue, and exits with
// code 1 and names the printer when that printer is unknown.
TEST_F(CupsTest, CliSendsThePrintoutsToAPrinter) {
  bedrivo::test::TestDatabase db(QStringLiteral("print_cups_cli"));
  ASSERT_TRUE(db.error().isEmpty()) << db.error().toStdString();
  // Order 4711 with one line, whose product text should show in the printout.
  ASSERT_TRUE(db.connection().exec(QStringLiteral(
      "INSERT INTO orders (id, ordernumber, orderdate, status) VALUES (1, '4711', '2024-03-01', 'Ikke startet')")));
  ASSERT_TRUE(db.connection().exec(QStringLiteral(
      "INSERT INTO items (orderid, productcode, producttext, price, itemcount, `sum`) VALUES (1, 'X', 'Kabeltrommel', 10, 1, 10)")));
  // A staff account that can only read orders and items, used by the tool to log in.
  const QString account = bedrivo::test::CreateStaffAccount(db.connection(), db.name(), QStringLiteral("skriver"),
                                                            QStringLiteral("orders=R;\r\nitems=R;\r\n"));
  const QStringList common = {QStringLiteral("--socket"), bedrivo::test::TestServerSocket(), QStringLiteral("--database"), db.name(),
                              QStringLiteral("--settings"), dir_.filePath(QStringLiteral("kvistel.ini")),
                              QStringLiteral("--user"), account, QStringLiteral("--password"),
                              QLatin1String(bedrivo::test::kStaffPassword)};
  int code = -1;
  QString err;
  // The tool is started as a separate process; CUPS_SERVER was set in this process, so it reaches
  // the private queue.
  run(QStringLiteral(BEDRIVO_CLI), QStringList{QStringLiteral("print"), QStringLiteral("order"), QStringLiteral("4711"),
                                               QStringLiteral("--printer"), QStringLiteral("bedrivo-test")} + common,
      &code, &err);
  ASSERT_EQ(code, 0) << err.toStdString();
  const QString text = pdfText(cups_->TakeJob(), dir_.path());
  EXPECT_TRUE(text.contains(QStringLiteral("ORDREBEKREFTELSE"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Kabeltrommel")));

  run(QStringLiteral(BEDRIVO_CLI), QStringList{QStringLiteral("print"), QStringLiteral("order"), QStringLiteral("4711"),
                                               QStringLiteral("--printer"), QStringLiteral("finnes-ikke")} + common,
      &code, &err);
  // An unknown printer makes the tool exit with code 1 and name the printer on standard error.
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(err.contains(QStringLiteral("finnes-ikke"))) << err.toStdString();
  bedrivo::test::DropAccount(db.connection(), account);
}

}  // namespace
}  // namespace bedrivo::print::test
