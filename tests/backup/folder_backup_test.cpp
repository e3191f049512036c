// The folder backup: which jobs the ticked boxes give and which are refused, the enabling
// rules, the command file, and real copies with rsync (a failing job's exit code is logged).
#include "backup/folder_backup.h"
#include "foundation/app_context.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace bedrivo;
using namespace bedrivo::backup;
using S = BackupSource;

namespace {

// Converts a UTF-8 literal, so captions, refusals and file names with æ, ø or å compare equal to
// what the code under test builds.
QString U(const char* s) { return QString::fromUtf8(s); }

// Starts from a value-initialized BackupChoices and sets each listed source's entry by its enum
// value; listing a source twice just sets the same entry again.
BackupChoices Choose(std::initializer_list<S> ticked) {
  BackupChoices c{};
  for (S s : ticked) c[static_cast<int>(s)] = true;
  return c;
}

// Creates the parent folders first, so nested names such as "a b/fil's.txt" can be written; the
// ASSERT_TRUE returns only from Write, so the calling test keeps running after a failed open.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A file that cannot be opened reads as a fixed marker text rather than an empty array, so a
// missing copy never matches an expected value.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<mangler>");
}

// A home with every source folder and a separate disk with the two targets.
struct Fixture {
  // Every source and target lives under this temporary folder and is removed with the fixture.
  QTemporaryDir root;
  SourceFolders sources;
  BackupTargets targets;
  Fixture() {
    const QString home = root.filePath(U("home")) + U("/");
    const char* subs[] = {"", ".config", "Dokumenter", "Bilder", "appdata", "appdata/Kvistel",
                          "appdata/Kvistel/data", "appdata/Kvistel/etc", "appdata/Kvistel/xml"};
    // Index i must match the BackupSource with that value; index 0 is the home itself, which
    // already ends in "/", so only the others get a trailing slash (i = 5 gives home +
    // "appdata/Kvistel/").
    for (int i = 0; i < kBackupSourceCount; ++i) {
      sources.path[i] = home + QString::fromLatin1(subs[i]) + (i ? U("/") : QString());
      QDir().mkpath(sources.path[i]);
    }
    // The targets sit under root/disk, beside root/home, so no target is nested in any source
    // unless a test moves it.
    targets.program = root.filePath(U("disk/program")) + U("/");
    targets.windows = root.filePath(U("disk/windows")) + U("/");
    QDir().mkpath(targets.program);
    QDir().mkpath(targets.windows);
  }
};

// Empty settings and an empty log (kept in memory) under a fresh APPDATA.
void FreshSettings(const QTemporaryDir& appData) {
  // APPDATA is set before the resets, so the app context, settings and log are rebuilt under the
  // fresh folder.
  qputenv("APPDATA", appData.path().toUtf8());
  ResetAppContext();
  ResetSettingsStore();
  ResetLog();
  SetLogToFile(true);
}

// Keeps the planned order, so the comparison checks both which jobs run and their sequence.
QStringList Captions(const QList<FolderJob>& jobs) {
  QStringList out;
  for (const FolderJob& j : jobs) out << j.caption;
  return out;
}

// A ticked Profile absorbs Documents and ProgramData, AppData absorbs Data, and ProgramData
// absorbs Xml; the jobs come in a fixed order that differs from the order of the ticks, and no
// ticks give no jobs.
TEST(FolderBackupTest, PrecedenceDecidesWhichJobsRun) {
  Fixture f;
  const struct {
    std::initializer_list<S> ticked;
    QStringList jobs;
  } cases[] = {
      {{S::Profile, S::Documents, S::ProgramData}, {U("Windows brukerprofil")}},
      {{S::AppData, S::Data}, {U("Programdata")}},
      {{S::ProgramData, S::Xml}, {U("Kvistel programdata")}},
      {{S::Data, S::Etc, S::Xml}, {U("XML"), U("Datamappe"), U("Konfigurasjon")}},
      {{S::Pictures, S::LocalSettings, S::Documents, S::Etc},
       {U("Lokale instillinger"), U("Mine dokumenter"), U("Mine bilder"), U("Konfigurasjon")}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    const QList<FolderJob> jobs = PlanFolderJobs(Choose(c.ticked), f.targets, f.sources);
    EXPECT_EQ(Captions(jobs), c.jobs) << Captions(jobs).join(U(",")).toStdString();
  }
  // Sub-folders under the right target.
  const QList<FolderJob> jobs = PlanFolderJobs(Choose({S::Documents, S::Data}), f.targets, f.sources);
  // Documents goes under the windows target and Data under the program target, each into its own
  // named sub-folder.
  ASSERT_EQ(jobs.size(), 2);
  EXPECT_EQ(jobs[0].to, f.targets.windows + U("Mine dokumenter/"));
  EXPECT_EQ(jobs[1].to, f.targets.program + U("data/"));
  // An accepted job carries an empty refusal text.
  for (const FolderJob& j : jobs) EXPECT_TRUE(j.refusal.isEmpty()) << j.refusal.toStdString();
}

TEST(FolderBackupTest, RefusesEmptyMissingEqualAndNestedTargets) {
  Fixture f;
  // The profile folder holds the ProgramData source (home + "appdata/Kvistel/"), so using it as
  // the target puts the source inside the target.
  const QString home = f.sources.path[0];
  const struct {
    const char* what;
    QString program;  // the program target
    S source;
    const char* refusal;
  } cases[] = {
      {"empty", QString(), S::ProgramData, "ikke valgt"},
      {"missing", f.root.filePath(U("finnes-ikke")), S::ProgramData, "Målmappen finnes ikke"},
      {"equal", f.sources.path[static_cast<int>(S::ProgramData)], S::ProgramData, "samme mappe"},
      {"inside the source", f.sources.path[static_cast<int>(S::ProgramData)] + U("backup"), S::ProgramData,
       "ligger i kildemappen"},
      {"around the source", home, S::ProgramData, "ligger i målmappen"},
  };
  for (const auto& c : cases) {
    // Targets are created only where the case needs an existing folder, so each case trips just
    // its own rule: "empty" has no path and "missing" must stay absent.
    if (!c.program.isEmpty() && !U(c.what).startsWith(U("missing"))) QDir().mkpath(c.program);
    BackupTargets t = f.targets;
    // Only the program target changes, because the ProgramData job is planned against it.
    t.program = c.program;
    const QList<FolderJob> jobs = PlanFolderJobs(Choose({c.source}), t, f.sources);
    // A refused source still gives exactly one job, with its reason in refusal.
    ASSERT_EQ(jobs.size(), 1) << c.what;
    EXPECT_TRUE(jobs[0].refusal.contains(U(c.refusal))) << c.what << ": " << jobs[0].refusal.toStdString();
  }
  // A link to the source is the source.
  const QString link = f.root.filePath(U("lenke"));
  // The symbolic link names another path for the same folder, and the plan still refuses it as the
  // same folder.
  ASSERT_TRUE(QFile::link(f.sources.path[static_cast<int>(S::ProgramData)], link));
  BackupTargets t = f.targets;
  t.program = link;
  EXPECT_TRUE(PlanFolderJobs(Choose({S::ProgramData}), t, f.sources)[0].refusal.contains(U("samme mappe")));
  // A missing source.
  SourceFolders gone = f.sources;
  // This folder under root is never created, so the Xml source does not exist.
  gone.path[static_cast<int>(S::Xml)] = f.root.filePath(U("borte/"));
  EXPECT_TRUE(PlanFolderJobs(Choose({S::Xml}), f.targets, gone)[0].refusal.contains(U("Kildemappen finnes ikke")));
  // The profile holds both targets here: refused, never copied into itself.
  Fixture inHome;
  // With the windows target inside the home folder, a Profile job would copy into itself; only the
  // substring "kildemappen" is checked.
  inHome.targets.windows = inHome.sources.path[0] + U("backup/");
  QDir().mkpath(inHome.targets.windows);
  EXPECT_TRUE(PlanFolderJobs(Choose({S::Profile}), inHome.targets, inHome.sources)[0].refusal.contains(U("kildemappen")));
}

TEST(FolderBackupTest, EnablingRulesAndStoredChoices) {
  QTemporaryDir appData;
  FreshSettings(appData);
  // Nothing stored: "Kvistel programdata".
  EXPECT_EQ(ReadBackupChoices(), Choose({S::ProgramData}));
  WriteBackupChoices(Choose({S::Documents, S::Xml}));
  EXPECT_EQ(ReadBackupChoices(), Choose({S::Documents, S::Xml}));

  // A ticked Profile disables every other source.
  const BackupChoices profile = Choose({S::Profile});
  for (S s : {S::LocalSettings, S::Documents, S::Pictures, S::AppData, S::ProgramData, S::Data, S::Etc, S::Xml})
    EXPECT_FALSE(BackupSourceEnabled(profile, s));
  EXPECT_FALSE(BackupSourceEnabled(Choose({S::Documents}), S::Pictures));
  EXPECT_TRUE(BackupSourceEnabled(Choose({S::Documents}), S::ProgramData));
  // AppData disables ProgramData, and ProgramData disables Etc but not Documents.
  EXPECT_FALSE(BackupSourceEnabled(Choose({S::AppData}), S::ProgramData));
  EXPECT_FALSE(BackupSourceEnabled(Choose({S::ProgramData}), S::Etc));
  EXPECT_TRUE(BackupSourceEnabled(Choose({S::ProgramData}), S::Documents));
}

TEST(FolderBackupTest, CopiesWithRsyncAndLogsEachExit) {
  if (QStandardPaths::findExecutable(U("rsync")).isEmpty()) GTEST_SKIP() << "no rsync";
  QTemporaryDir appData;
  FreshSettings(appData);
  Fixture f;
  // The explicit length keeps the bytes after the embedded NUL, which the const char* constructor
  // would drop.
  const QByteArray bytes("æøå\n\0binær", 13);
  // A space and an apostrophe in the path check that the path survives quoting on its way to
  // rsync.
  Write(f.sources.path[static_cast<int>(S::Data)] + U("a b/fil's.txt"), bytes);
  Write(f.sources.path[static_cast<int>(S::Etc)] + U("kvistel.ini"), "[STANDARD]\n");
  BackupTargets missing = f.targets;
  // With no windows target, the Documents job is refused while the two program jobs stay valid.
  missing.windows.clear();
  const QList<FolderJob> jobs = PlanFolderJobs(Choose({S::Data, S::Etc, S::Documents}), missing, f.sources);
  ASSERT_EQ(jobs.size(), 3);

  QList<FolderJobResult> results;
  QString why;
  int calls = 0;
  FolderRunOptions o;
  // Counts the progress calls and returns true each time.
  o.progress = [&calls](int, int) {
    ++calls;
    return true;
  };
  // One refused job makes the run a failure, but the others still copy.
  EXPECT_FALSE(RunFolderBackup(jobs, o, &results, &why));
  EXPECT_GT(calls, 0);
  EXPECT_TRUE(why.contains(U("Mine dokumenter"))) << why.toStdString();
  ASSERT_EQ(results.size(), 3);
  EXPECT_EQ(results[0].caption, U("Mine dokumenter"));
  // The refused job is reported with exit code -1; the copied jobs report 0.
  EXPECT_EQ(results[0].exitCode, -1);
  EXPECT_EQ(results[1].exitCode, 0);
  EXPECT_EQ(results[2].exitCode, 0);
  EXPECT_EQ(Read(f.targets.program + U("data/a b/fil's.txt")), bytes);
  EXPECT_EQ(Read(f.targets.program + U("etc/kvistel.ini")), QByteArray("[STANDARD]\n"));
  const QString log = LogLines().join(U("\n"));
  EXPECT_TRUE(log.contains(U("Sikkerhetskopi Datamappe avsluttet med kode 0"))) << log.toStdString();
  EXPECT_TRUE(log.contains(U("Sikkerhetskopiering ferdig.")));

  // A copy program that fails: its code is reported and logged.
  WriteSectionString(U("STANDARD"), U("BackupProgram"), U("/bin/false"));
  EXPECT_FALSE(RunFolderBackup(PlanFolderJobs(Choose({S::Etc}), f.targets, f.sources), {}, &results, &why));
  ASSERT_EQ(results.size(), 1);
  EXPECT_EQ(results[0].exitCode, 1);
  EXPECT_TRUE(LogLines().join(U("\n")).contains(U("Sikkerhetskopi Konfigurasjon avsluttet med kode 1")));
  // A copy program that is not there: nothing runs.
  WriteSectionString(U("STANDARD"), U("BackupProgram"), U("finnes-ikke-kopi"));
  // When the copy program cannot be found, no job runs, results stays empty and why names the
  // program.
  EXPECT_FALSE(RunFolderBackup(PlanFolderJobs(Choose({S::Etc}), f.targets, f.sources), {}, &results, &why));
  EXPECT_TRUE(results.isEmpty());
  EXPECT_TRUE(why.contains(U("finnes-ikke-kopi"))) << why.toStdString();
}

TEST(FolderBackupTest, CommandFileHasThreeLinesPerJobAndRuns) {
  if (QStandardPaths::findExecutable(U("rsync")).isEmpty()) GTEST_SKIP() << "no rsync";
  QTemporaryDir appData;
  FreshSettings(appData);
  Fixture f;
  Write(f.sources.path[static_cast<int>(S::Xml)] + U("ordre.xml"), "<x/>");
  Write(f.sources.path[static_cast<int>(S::Documents)] + U("brev 'a'.txt"), "hei");
  const QList<FolderJob> jobs = PlanFolderJobs(Choose({S::Documents, S::Xml}), f.targets, f.sources);
  FolderRunOptions o;
  // Writes one script for all jobs and runs it; the run is reported as a single "Kommandofil"
  // result.
  o.commandFile = true;
  // A space in the program folder checks the quoting of the cd line.
  o.programFolder = f.root.filePath(U("program mappe"));
  QDir().mkpath(o.programFolder);
  QList<FolderJobResult> results;
  QString why;
  ASSERT_TRUE(RunFolderBackup(jobs, o, &results, &why)) << why.toStdString();
  ASSERT_EQ(results.size(), 1);
  EXPECT_EQ(results[0].caption, U("Kommandofil"));
  EXPECT_EQ(results[0].exitCode, 0);
  const QString script = QDir(FolderPath(U("tmp"))).absoluteFilePath(U("backup.sh"));
  const QStringList lines = QString::fromUtf8(Read(script)).split(U("\n"), Qt::SkipEmptyParts);
  // One shebang line, then three lines for each of the two jobs; SkipEmptyParts drops blank lines,
  // so they are not counted.
  ASSERT_EQ(lines.size(), 1 + 3 * 2) << lines.join(U("|")).toStdString();
  EXPECT_EQ(lines[0], U("#!/bin/sh"));
  EXPECT_EQ(lines[1], U("# Mine dokumenter"));
  EXPECT_EQ(lines[2], U("cd '") + o.programFolder + U("'"));
  EXPECT_TRUE(lines[3].contains(U("-a --")));
  // The script is executable by its owner and not readable by others.
  EXPECT_TRUE(QFileInfo(script).permissions().testFlag(QFileDevice::ExeOwner));
  EXPECT_FALSE(QFileInfo(script).permissions().testFlag(QFileDevice::ReadOther));
  // Apostrophes in a file name survive the quoting in the script.
  EXPECT_EQ(Read(f.targets.windows + U("Mine dokumenter/brev 'a'.txt")), QByteArray("hei"));
  EXPECT_EQ(Read(f.targets.program + U("xml/ordre.xml")), QByteArray("<x/>"));
}

}  // namespace
