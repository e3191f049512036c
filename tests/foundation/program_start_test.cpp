// The desktop program from the outside: a first start on an empty $APPDATA and a second
// start with logging on, each ended the way a desktop session ends it (SIGTERM).
#include "foundation/ini_file.h"
#include "foundation/password_scramble.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace bedrivo;

namespace {

class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(appData_.isValid());
    ASSERT_TRUE(cwd_.isValid());
  }
  void TearDown() override {
    // Whatever happened, the private database server of the run must not outlive the test.
    const QString folder = appData_.path() + QStringLiteral("/Kvistel/mariadb");
    if (QFileInfo(folder).isDir())
      QProcess::execute(QStringLiteral(BEDRIVO_CLI), {QStringLiteral("server"), QStringLiteral("stop"),
                                                      QStringLiteral("--folder"), folder});
  }

  QString etc() const { return appData_.path() + QStringLiteral("/Kvistel/etc/"); }
  // Whether the private database server of the run still answers.
  bool ServerRunning() const {
    return QProcess::execute(QStringLiteral(BEDRIVO_CLI), {QStringLiteral("server"), QStringLiteral("status"),
                                                           QStringLiteral("--folder"),
                                                           appData_.path() + QStringLiteral("/Kvistel/mariadb")}) == 0;
  }

  // Starts the program, waits until ready() holds, ends it with SIGTERM and waits for the
  // exit. Returns the exit code (-1 when it did not end).
  int RunUntil(const std::function<bool()>& ready) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), appData_.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cwd_.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(BEDRIVO_PROGRAM), {});
    if (!p.waitForStarted(10000)) return -1;
    QElapsedTimer t;
    t.start();
    while (!ready() && t.elapsed() < 300000 && p.state() == QProcess::Running) QThread::msleep(100);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    if (!p.waitForFinished(300000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    output_ = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  QTemporaryDir appData_;
  QTemporaryDir cwd_;
  QString output_;
};

TEST_F(ProgramStartTest, FirstStartWritesTheSettingsFileAndALoggingRunEndsWithTheSummary) {
  const QString ini = etc() + QStringLiteral("kvistel.ini");
  ASSERT_EQ(RunUntil([&] { return QFileInfo::exists(ini); }), 0) << output_.toStdString();
  IniFile first;
  ASSERT_TRUE(first.Load(ini));
  for (const char* key : {"TIME", "NAME", "PROGRAM", "USER", "INIVERSION", "BUILD", "LOGIN"}) {
    EXPECT_FALSE(first.Value(QStringLiteral("INI_SELF"), QStringLiteral("CREATED_") + QLatin1String(key)).isEmpty()) << key;
    EXPECT_FALSE(first.Value(QStringLiteral("INI_SELF"), QStringLiteral("MODIFIED_") + QLatin1String(key)).isEmpty()) << key;
  }
  EXPECT_EQ(first.Value(QStringLiteral("STANDARD"), QStringLiteral("NimbaConfig")), QStringLiteral("1"));
  EXPECT_EQ(first.Value(QStringLiteral("INI_SELF"), QStringLiteral("CREATED_PROGRAM")),
            QFileInfo(QStringLiteral(BEDRIVO_PROGRAM)).absoluteFilePath());

  // Second start with the log on (and written as it goes, so the test sees when the main
  // window shows), logging in by itself as the first login of the private server.
  first.SetValue(QStringLiteral("STANDARD"), QStringLiteral("autologon"), QStringLiteral("1"));
  first.SetValue(QStringLiteral("FIRMA_SQL"), QStringLiteral("Username"), QStringLiteral("admin"));
  first.SetValue(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password"), EncodePassword(QStringLiteral("admin")));
  first.SetValue(QStringLiteral("STANDARD"), QStringLiteral("LogToFile"), QStringLiteral("1"));
  first.SetValue(QStringLiteral("STANDARD"), QStringLiteral("DirectLogging"), QStringLiteral("1"));
  ASSERT_TRUE(first.Save(ini));
  const QString log = etc() + QStringLiteral("bedrivo.log");
  auto logText = [&] {
    QFile f(log);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  // A wrong remembered password: the private server is started for the login, the
  // message box shows, and SIGTERM while it is open ends the program and the server.
  first.SetValue(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password"), EncodePassword(QStringLiteral("feil")));
  ASSERT_TRUE(first.Save(ini));
  ASSERT_EQ(RunUntil([&] {
              if (!logText().contains(QStringLiteral(" DB: Access denied"))) return false;
              QThread::msleep(500);  // the box is up
              return true;
            }),
            0)
      << output_.toStdString();
  EXPECT_TRUE(logText().contains(QStringLiteral("Avslutter etter signal fra systemet"))) << logText().toStdString();
  EXPECT_TRUE(logText().contains(QStringLiteral("Lokal databaseserver stoppet"))) << logText().toStdString();
  EXPECT_FALSE(ServerRunning());
  QFile::remove(log);

  // The right password: the main window shows; SIGTERM ends the program and the server.
  first.SetValue(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password"), EncodePassword(QStringLiteral("admin")));
  ASSERT_TRUE(first.Save(ini));
  ASSERT_EQ(RunUntil([&] { return logText().contains(QStringLiteral(" Viser hovedmeny")); }), 0) << output_.toStdString();
  EXPECT_FALSE(ServerRunning());
  const QStringList lines = logText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 4) << logText().toStdString();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" START: ") + QFileInfo(QStringLiteral(BEDRIVO_PROGRAM)).absoluteFilePath()));
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" INIFIL: ") + ini));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d AVSLUTTER PROGRAM\\. 0 "
                                                "feilmeldinger og \\d+ advarsler$"))
                  .match(lines[lines.size() - 2])
                  .hasMatch())
      << logText().toStdString();
  EXPECT_TRUE(lines.last().contains(QStringLiteral(" LOGSTRING:  Felles_Start: "))) << lines.last().toStdString();
  EXPECT_TRUE(lines.last().contains(QStringLiteral(" kv_reg_Stop: ")));
  IniFile second;
  ASSERT_TRUE(second.Load(ini));
  EXPECT_EQ(second.Value(QStringLiteral("INI_SELF"), QStringLiteral("CREATED_TIME")),
            first.Value(QStringLiteral("INI_SELF"), QStringLiteral("CREATED_TIME")));
}

}  // namespace
