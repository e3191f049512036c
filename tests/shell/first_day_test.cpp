// A new user's first day, from the outside: the real program on a fresh user folder under
// a real X server (Xvfb), driven with keys through xdotool as a user at the keyboard would:
// log in as admin/admin, print an invoice to the PDF printer, look at it in the preview and
// close that with Esc, type a postal code into a company and get the town, sort the
// company list by name in Norwegian order, quit, and leave no database server behind.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class FirstDay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* tool : {"xdotool", "import", "pdftotext", "mariadb"})
      ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) << tool << " is missing (scripts/setup)";
    ASSERT_TRUE(home_.isValid());
    // -displayfd: the server picks a free display and says which.
    xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                         QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(xvfb_.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    while (!xvfb_.canReadLine() && t.elapsed() < 30000 && xvfb_.state() == QProcess::Running)
      xvfb_.waitForReadyRead(200);
    const QString number = QString::fromLatin1(xvfb_.readLine()).trimmed();
    ASSERT_FALSE(number.isEmpty()) << "Xvfb did not start";
    env_ = QProcessEnvironment::systemEnvironment();
    const QString home = home_.path();
    env_.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + number);
    env_.insert(QStringLiteral("HOME"), home);
    env_.insert(QStringLiteral("APPDATA"), home + QStringLiteral("/.local/share"));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env_.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env_.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    QDir(home).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner);
    serverFolder_ = home + QStringLiteral("/.local/share/Kvistel/mariadb");
  }

  void TearDown() override {
    if (program_.state() != QProcess::NotRunning) {
      program_.kill();
      program_.waitForFinished(10000);
    }
    // Whatever happened, the run's database server must not outlive the test.
    if (QFileInfo(serverFolder_).isDir()) run(QStringLiteral(BEDRIVO_CLI), {QStringLiteral("server"), QStringLiteral("stop"),
                                                                            QStringLiteral("--folder"), serverFolder_});
    if (xvfb_.state() != QProcess::NotRunning) {
      xvfb_.terminate();
      if (!xvfb_.waitForFinished(10000)) xvfb_.kill();
    }
  }

  // Runs a helper program to its end in the test's environment; its standard output.
  QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
    }
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  QString xdo(const QStringList& args) { return run(QStringLiteral("xdotool"), args); }

  // The visible windows' names, for failure messages.
  QString windows() {
    QStringList names;
    for (const QString& id : xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                  QStringLiteral(".")})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      names << xdo({QStringLiteral("getwindowname"), id});
    return names.join(QStringLiteral(" | "));
  }
  // The first visible window whose name matches, waiting up to `seconds` (the first start
  // makes the database; a busy machine is slow); empty when none came.
  QString waitWindow(const QString& pattern, int seconds) {
    QElapsedTimer t;
    t.start();
    do {
      const QString id = xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
                             .section(QLatin1Char('\n'), 0, 0);
      if (!id.isEmpty()) return id;
      if (program_.state() == QProcess::NotRunning) return QString();
      QThread::msleep(200);
    } while (t.elapsed() < seconds * 1000);
    screenshot(QStringLiteral("timeout"));
    return QString();
  }
  bool waitNoWindow(const QString& pattern, int seconds) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < seconds * 1000) {
      if (xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern}).isEmpty())
        return true;
      QThread::msleep(200);
    }
    return false;
  }
  QString name(const QString& window) { return xdo({QStringLiteral("getwindowname"), window}); }
  // Waits until the window's name matches (a record screen's title follows its record).
  QString waitName(const QString& window, const QRegularExpression& re, const QString& not_, int seconds = 30) {
    QElapsedTimer t;
    t.start();
    QString n;
    do {
      n = name(window);
      if (re.match(n).hasMatch() && n != not_) return n;
      QThread::msleep(100);
    } while (t.elapsed() < seconds * 1000);
    return n;
  }
  // Keys to a window, given the input focus first (there is no window manager).
  void keys(const QString& window, const QStringList& keys) {
    xdo(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                    QStringLiteral("--delay"), QStringLiteral("80")} +
        keys);
  }
  void type(const QString& window, const QString& text) {
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("type"), QStringLiteral("--delay"),
         QStringLiteral("60"), text});
  }
  QImage screenshot(const QString& what) {
    // Kept beside the test's temporary folder for a look after a failure.
    const QString file = QDir::tempPath() + QStringLiteral("/bedrivo-first-day-") + what + QStringLiteral(".png");
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    return QImage(file);
  }
  // One value from the program's database, over the private server's socket.
  QString sql(const QString& query) {
    const QString status = run(QStringLiteral(BEDRIVO_CLI), {QStringLiteral("server"), QStringLiteral("status"),
                                                              QStringLiteral("--folder"), serverFolder_});
    const QString socket = status.section(QStringLiteral(": "), 1);
    return run(QStringLiteral("mariadb"), {QStringLiteral("--socket=") + socket, QStringLiteral("-uroot"), QStringLiteral("-N"),
                                          QStringLiteral("-B"), QStringLiteral("bedrivo"), QStringLiteral("-e"), query});
  }
  // mariadbd processes whose command line names the run's server folder.
  int serversOfTheRun() {
    int n = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QByteArray line = f.readAll();
      if (line.contains("mariadbd") && line.contains(serverFolder_.toUtf8())) ++n;
    }
    return n;
  }

  QTemporaryDir home_;
  QProcess xvfb_;
  QProcess program_;
  QProcessEnvironment env_;
  QString serverFolder_;
};

TEST_F(FirstDay, LogInPrintFindATownSortInNorwegianAndQuit) {
  program_.setProcessEnvironment(env_);
  program_.setWorkingDirectory(home_.path());
  program_.setProcessChannelMode(QProcess::MergedChannels);
  program_.start(QStringLiteral(BEDRIVO_PROGRAM), {});
  ASSERT_TRUE(program_.waitForStarted(10000));

  // Log in as the fresh install's administrator.
  const QString login = waitWindow(QStringLiteral("^Bedrivo p.*logging"), 300);
  ASSERT_FALSE(login.isEmpty()) << windows().toStdString() << program_.readAll().toStdString();
  type(login, QStringLiteral("admin"));
  keys(login, {QStringLiteral("Tab")});
  type(login, QStringLiteral("admin"));
  keys(login, {QStringLiteral("Return")});
  const QString main = waitWindow(QStringLiteral("^Bedrivo 6$"), 300);
  ASSERT_FALSE(main.isEmpty()) << windows().toStdString() << program_.readAll().toStdString();

  // Companies named to sort differently in Norwegian than letter by letter of the
  // alphabet's base: Æ Ø Å come after Z.
  sql(QStringLiteral("INSERT INTO company (companyname) VALUES ('Zeta Sorteringstest'), ('Ærø Sorteringstest'), "
                     "('Østby Sorteringstest'), ('Åsen Sorteringstest'), ('Oslo Sorteringstest'), "
                     "('Abel Sorteringstest')"));

  // An invoice to the PDF printer, the only printer of a machine without print queues.
  keys(main, {QStringLiteral("alt+f")});
  const QString invoices = waitWindow(QStringLiteral("^Fakturaer"), 60);
  ASSERT_FALSE(invoices.isEmpty()) << windows().toStdString();
  keys(invoices, {QStringLiteral("ctrl+Return")});
  const QString invoice = waitWindow(QStringLiteral("^Fakturadata \\[[0-9]+\\]"), 60);
  ASSERT_FALSE(invoice.isEmpty()) << windows().toStdString();
  const QString invoiceId =
      QRegularExpression(QStringLiteral("\\[([0-9]+)\\]")).match(name(invoice)).captured(1);
  const QStringList shown = sql(QStringLiteral("SELECT i.ordernumber, c.companyname FROM invoice i JOIN company c "
                                               "ON c.id=i.companyid WHERE i.id=") +
                                invoiceId)
                                .split(QLatin1Char('\t'));
  ASSERT_EQ(shown.size(), 2) << invoiceId.toStdString();
  keys(invoice, {QStringLiteral("ctrl+p")});
  const QString printer = waitWindow(QStringLiteral("^Skriv ut"), 60);
  ASSERT_FALSE(printer.isEmpty()) << windows().toStdString();
  keys(printer, {QStringLiteral("Return")});
  const QString pdf = home_.path() + QStringLiteral("/Documents/Bedrivo/PDF/F") + shown[0] + QStringLiteral(".PDF");
  QString text;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60000) {
    int rc = -1;
    if (QFileInfo::exists(pdf)) text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &rc);
    if (rc == 0 && text.contains(QStringLiteral("FAKTURA"))) break;
    QThread::msleep(300);
  }
  EXPECT_TRUE(text.contains(QStringLiteral("FAKTURA"))) << pdf.toStdString() << " " << windows().toStdString();
  EXPECT_TRUE(text.contains(shown[0]));
  EXPECT_TRUE(text.contains(shown[1])) << shown[1].toStdString();
  EXPECT_EQ(QFileInfo(QFileInfo(pdf).path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());

  // The preview, and Esc out of it.
  ASSERT_TRUE(waitNoWindow(QStringLiteral("^Skriv ut"), 30));
  keys(invoice, {QStringLiteral("ctrl+F2")});
  const QString preview = waitWindow(QStringLiteral("^Forh.*ndsvisning"), 60);
  ASSERT_FALSE(preview.isEmpty()) << windows().toStdString();
  keys(preview, {QStringLiteral("Escape")});
  EXPECT_TRUE(waitNoWindow(QStringLiteral("^Forh.*ndsvisning"), 30)) << windows().toStdString();

  // F10 back to the main window, the company list, a new company: the town follows the
  // postal code typed (xdotool loses the shift of letters outside the keyboard map, so
  // the name is typed in small letters; it sorts the same).
  keys(invoice, {QStringLiteral("F10")});
  keys(main, {QStringLiteral("alt+m")});
  const QString companies = waitWindow(QStringLiteral("^Firmaer"), 60);
  ASSERT_FALSE(companies.isEmpty()) << windows().toStdString();
  keys(companies, {QStringLiteral("ctrl+n")});
  const QString company = waitWindow(QStringLiteral("^Firmadata"), 60);
  ASSERT_FALSE(company.isEmpty()) << windows().toStdString();
  type(company, QStringLiteral("ørnes Sorteringstest"));
  // Firmanavn → Telefon, Telefax, Mobiltelefon, Epost, its button, Hjemmeside, its
  // button, Kontakt, its button, Gateadresse, Postadresse → Postnr.
  QStringList tabs;
  for (int i = 0; i < 12; ++i) tabs << QStringLiteral("Tab");
  keys(company, tabs);
  type(company, QStringLiteral("5003"));
  keys(company, {QStringLiteral("Tab"), QStringLiteral("ctrl+s")});
  QString saved;
  t.restart();
  while (t.elapsed() < 30000 && saved.isEmpty()) {
    saved = sql(QStringLiteral("SELECT CONCAT(postalcode, ' ', city) FROM company WHERE companyname='ørnes Sorteringstest'"));
    if (saved.isEmpty()) QThread::msleep(300);
  }
  EXPECT_EQ(saved, QStringLiteral("5003 BERGEN")) << sql(QStringLiteral("SELECT * FROM company ORDER BY id DESC LIMIT 1"))
                                                          .toStdString();

  // The list filtered to the test's companies, sorted by a click on "Firmanavn", walked
  // through in the record screen: the window title names each record's id.
  keys(company, {QStringLiteral("F10")});
  keys(main, {QStringLiteral("alt+m")});
  ASSERT_FALSE(waitWindow(QStringLiteral("^Firmaer"), 60).isEmpty());
  keys(companies, {QStringLiteral("F5"), QStringLiteral("ctrl+f")});
  const QString filter = waitWindow(QStringLiteral("^Filter p"), 60);
  ASSERT_FALSE(filter.isEmpty()) << windows().toStdString();
  type(filter, QStringLiteral("Sorteringstest"));
  keys(filter, {QStringLiteral("Return")});
  ASSERT_TRUE(waitNoWindow(QStringLiteral("^Filter p"), 30));
  QThread::msleep(1500);
  // The column titles are just above the first row, which is the current one (painted in
  // the highlight colour).
  const QImage shot = screenshot(QStringLiteral("companies"));
  int firstRow = -1;
  for (int y = 0; y < shot.height() && firstRow < 0; ++y) {
    const QColor c = shot.pixelColor(4, y);
    if (c.blue() > 150 && c.red() < 100) firstRow = y;
  }
  ASSERT_GT(firstRow, 10) << "no current row in the company list";
  xdo({QStringLiteral("mousemove"), QStringLiteral("100"), QString::number(firstRow - 9), QStringLiteral("click"),
       QStringLiteral("1")});
  QThread::msleep(1000);
  QStringList norwegian;
  for (const char* n : {"Abel", "Oslo", "Zeta", "Ærø", "ørnes", "Østby", "Åsen"})
    norwegian << sql(QStringLiteral("SELECT id FROM company WHERE companyname='%1 Sorteringstest'").arg(QString::fromUtf8(n)));
  keys(companies, {QStringLiteral("ctrl+Return")});
  QStringList walked;
  QString title = waitName(company, QRegularExpression(QStringLiteral("^Firmadata \\[") + norwegian[0] + QStringLiteral("\\]")),
                           QString());
  for (int i = 0; i < norwegian.size(); ++i) {
    walked << QRegularExpression(QStringLiteral("\\[([0-9]+)\\]")).match(title).captured(1);
    if (i + 1 == norwegian.size()) break;
    keys(company, {QStringLiteral("Next")});
    title = waitName(company, QRegularExpression(QStringLiteral("^Firmadata \\[[1-9]")), title);
  }
  EXPECT_EQ(walked, norwegian);

  // Ctrl+Q in the main window ends the program and its database server.
  keys(main, {QStringLiteral("ctrl+q")});
  ASSERT_TRUE(program_.waitForFinished(120000)) << windows().toStdString();
  EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program_.exitCode(), 0);
  int status = -1;
  run(QStringLiteral(BEDRIVO_CLI), {QStringLiteral("server"), QStringLiteral("status"), QStringLiteral("--folder"), serverFolder_},
      &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(serversOfTheRun(), 0);
}

}  // namespace
