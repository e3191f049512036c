// The start-up sequence and shutdown as the desktop program runs them.
#include "foundation/folders.h"
#include "foundation/startup.h"
#include "foundation_env.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace bedrivo;
using bedrivo::test::FoundationEnv;

namespace {

// Fixture for whole program runs; each test gets its own temporary working directory, so relative
// paths used during start-up resolve inside it.
class StartupTest : public FoundationEnv {
 protected:
  // FoundationEnv::SetUp runs first so its state is ready; the assertion stops the test before the
  // process's current directory is switched if the temporary directory could not be made.
  void SetUp() override {
    FoundationEnv::SetUp();
    ASSERT_TRUE(cwd_.isValid());
    QDir::setCurrent(cwd_.path());
  }
  // A new run of the program: fresh in-memory state, same files.
  void Restart() { ResetState(); }
  // Only a string handed to RunStartupSequence; the logging test expects it back verbatim after
  // "START: ".
  QString program() const { return QStringLiteral("/opt/bedrivo/bin/bedrivo"); }
  QTemporaryDir cwd_;
};

// Options match exactly, so "--DEBUG" sets nothing; single- and double-dash forms are both taken,
// and a value option reads the argument that follows it.
TEST_F(StartupTest, CommandLineOptions) {
  const StartupOptions o = ParseStartupOptions({QStringLiteral("bedrivo"), QStringLiteral("--caption"),
                                                QStringLiteral("Nett"), QStringLiteral("-install"), QStringLiteral("-ip"),
                                                QStringLiteral("10.0.0.9"), QStringLiteral("--user"), QStringLiteral("per"),
                                                QStringLiteral("--DEBUG")});
  EXPECT_TRUE(o.install);
  EXPECT_FALSE(o.debug) << "options compare exactly";
  EXPECT_EQ(o.caption, QStringLiteral("Nett"));
  EXPECT_TRUE(o.hasIp);
  EXPECT_EQ(o.ip, QStringLiteral("10.0.0.9"));
  EXPECT_EQ(o.user, QStringLiteral("per"));
  EXPECT_FALSE(ParseStartupOptions({QStringLiteral("-ip")}).hasIp) << "an option without its value is ignored";
}

// With no settings file, start-up writes one at once with NimbaConfig=1, the layout where
// etc_folder holds both settings and log and no Kvistel folder tree is made under appData.
TEST_F(StartupTest, FirstStartCreatesTheSelfContainedSettingsFile) {
  RunStartupSequence({QStringLiteral("bedrivo")}, program());
  ASSERT_TRUE(QFileInfo::exists(mainFile())) << "written at start, not only at exit";
  IniFile ini;
  ASSERT_TRUE(ini.Load(mainFile()));
  // The key count pins the full set of INI_SELF entries written for a new file, so adding or
  // dropping one fails here.
  EXPECT_EQ(ini.Keys(QStringLiteral("INI_SELF")).size(), 14);
  EXPECT_EQ(ini.Value(QStringLiteral("STANDARD"), QStringLiteral("NimbaConfig")), QStringLiteral("1"));
  EXPECT_EQ(ini.Value(QStringLiteral("FOLDERS"), QStringLiteral("etc_folder")), etcFolder());
  EXPECT_TRUE(Settings().NimbaConfig());
  EXPECT_FALSE(QFileInfo::exists(appData() + QStringLiteral("/Kvistel/data"))) << "no folder tree in this layout";
  // Logging defaults to off, yet the log path is already resolved to etc_folder plus the program's
  // log name.
  EXPECT_FALSE(LogToFile());
  EXPECT_EQ(LogFilePath(), etcFolder() + QStringLiteral("bedrivo.log"));
  // Shutdown is where a logging run writes its summary; with LogToFile false no log file may
  // appear at all.
  RunShutdown();
  EXPECT_FALSE(QFileInfo::exists(LogFilePath())) << "logging is off until the setting says otherwise";
}

// An existing log line plus LogToFile=1 checks appending: the earlier content stays first and is
// not repeated when the run's lines reach the file at shutdown.
TEST_F(StartupTest, LoggingRunAppendsToTheLogAndEndsWithTheSummary) {
  WriteFile(mainFile(), QStringLiteral("[INI_SELF]\r\nMODIFIED_TIME=01.01.2020 10:00:00\r\n"
                                       "[STANDARD]\r\nNimbaConfig=1\r\nLogToFile=1\r\nVerboseLogging=1\r\n"
                                       "KroneAvrunding=1\r\n"));
  WriteFile(etcFolder() + QStringLiteral("bedrivo.log"), QStringLiteral("01.01.2020 10:00:00 forrige kjøring\r\n"));
  RunStartupSequence({QStringLiteral("bedrivo"), QStringLiteral("--user"), QStringLiteral("kari")}, program());
  EXPECT_TRUE(LogToFile());
  EXPECT_TRUE(VerboseLogging());
  // KroneAvrunding from STANDARD reaches App().rules during start-up; Krone4Avrunding, absent from
  // the file, stays false.
  EXPECT_TRUE(App().rules.KroneAvrunding);
  EXPECT_FALSE(App().rules.Krone4Avrunding);
  // LogMessages gives the text without timestamps, while LogLines gives whole lines; index 0 is
  // the loaded earlier line, so the run's own entries begin at index 1 in the order START, INIFIL,
  // BRUKER (from --user), LOGIN.
  const QStringList lines = LogMessages();
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(LogLines().first(), QStringLiteral("01.01.2020 10:00:00 forrige kjøring"));
  EXPECT_EQ(lines.mid(1, 3), (QStringList{QStringLiteral("START: ") + program(), QStringLiteral("INIFIL: ") + mainFile(),
                                          QStringLiteral("BRUKER: kari")}));
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("LOGIN: ")));
  // This single warning is what the shutdown summary later counts as "1 advarsler".
  WriteLog(QStringLiteral("ADVARSEL: noe"));
  RunShutdown();

  const QStringList file = ReadFile(etcFolder() + QStringLiteral("bedrivo.log")).split(QStringLiteral("\r\n"));
  EXPECT_EQ(file.first(), QStringLiteral("01.01.2020 10:00:00 forrige kjøring"));
  EXPECT_EQ(file.filter(QStringLiteral("forrige kjøring")).size(), 1) << "earlier lines are not written twice";
  // The summary line has a date and time field followed by the error and warning counts.
  EXPECT_EQ(file.filter(QRegularExpression(QStringLiteral("^\\S+ \\S+ AVSLUTTER PROGRAM\\. 0 feilmeldinger og 1 advarsler$"))).size(), 1);
  EXPECT_EQ(file.filter(QRegularExpression(QStringLiteral("^\\S+ \\S+ LOGSTRING:  kv_reg_Start: \\S+ \\S+ kv_reg_Stop: "))).size(), 1);
  IniFile ini;
  ini.Load(mainFile());
  // CREATED_TIME is written only for a new file, while MODIFIED_TIME is rewritten by the run and
  // so no longer matches the seeded value.
  EXPECT_EQ(ini.Value(QStringLiteral("INI_SELF"), QStringLiteral("CREATED_TIME")), QString()) << "not a new file";
  EXPECT_NE(ini.Value(QStringLiteral("INI_SELF"), QStringLiteral("MODIFIED_TIME")), QStringLiteral("01.01.2020 10:00:00"));
}

// NimbaConfig=0 selects the per-user layout under appData/Kvistel: start-up builds the folder
// tree, DeleteTemporaryFiles empties tmp and ClearLogFileOnStartup empties the log, noting that as
// the log's first line.
TEST_F(StartupTest, PerUserLayoutBuildsTheFolderTreeAndCleansTemporaryFiles) {
  WriteFile(mainFile(), QStringLiteral("[INI_SELF]\r\nMODIFIED_TIME=x\r\n[STANDARD]\r\nNimbaConfig=0\r\nLogToFile=1\r\n"
                                       "DeleteTemporaryFiles=1\r\nClearLogFileOnStartup=1\r\n"));
  WriteFile(appData() + QStringLiteral("/Kvistel/tmp/gammel.tmp"), QByteArray("x"));
  WriteFile(appData() + QStringLiteral("/Kvistel/log/bedrivo.log"), QStringLiteral("gammel linje\r\n"));
  RunStartupSequence({QStringLiteral("bedrivo")}, program());
  EXPECT_FALSE(Settings().NimbaConfig());
  EXPECT_TRUE(QFileInfo(appData() + QStringLiteral("/Kvistel/data/docs")).isDir());
  EXPECT_FALSE(QFileInfo::exists(appData() + QStringLiteral("/Kvistel/tmp/gammel.tmp")));
  EXPECT_EQ(LogFilePath(), appData() + QStringLiteral("/Kvistel/log/bedrivo.log"));
  // VerboseLogging is absent from this file and --debug is not given, so it stays off.
  EXPECT_FALSE(VerboseLogging());
  const QStringList lines = LogLines();
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" LOGGFIL TØMT (TextFile.ClearLog).")));
  EXPECT_TRUE(LogMessages().contains(QStringLiteral("Sletter midlertidige filer opprettet av Kvistel programmer")));
  RunShutdown();
  EXPECT_FALSE(ReadFile(LogFilePath()).contains(QStringLiteral("gammel linje")));
}

// --debug turns verbose logging on by itself but leaves LogToFile to the settings, which are off
// for a new file.
TEST_F(StartupTest, DebugSwitchesVerboseOnButTheSettingDecidesLogging) {
  RunStartupSequence({QStringLiteral("bedrivo"), QStringLiteral("--debug")}, program());
  EXPECT_TRUE(VerboseLogging());
  EXPECT_FALSE(LogToFile());
  // Only in-memory state is reset; the settings file written by the first run is still on disk
  // when the second run starts.
  Restart();
  RunStartupSequence({QStringLiteral("bedrivo"), QStringLiteral("-install")}, program());
  EXPECT_TRUE(QFileInfo(appData() + QStringLiteral("/Kvistel/export/pdf")).isDir()) << "-install builds the tree";
}

}  // namespace
