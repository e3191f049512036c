// Cleaning temporary files: only the program's own folders, links removed but not followed.
#include "foundation/folders.h"
#include "foundation/temp_files.h"
#include "foundation_env.h"

#include <QFileInfo>

using namespace bedrivo;
using bedrivo::test::FoundationEnv;

namespace {

class TempFilesTest : public FoundationEnv {};

// tmp gets a hidden file, a read-only file, a nested folder without write permission and three
// symbolic links (to an outside folder, to an outside file, and dangling); afterwards tmp must be
// empty but still present, outside files intact and no errors logged.
TEST_F(TempFilesTest, EmptiesTheProgramTmpFolderAndNeverFollowsLinks) {
  SetLogToFile(true);
  SetVerboseLogging(true);
  // With false as first argument, tmp resolves under appData/Kvistel, as the assertion below
  // checks.
  OpenMain(false, QStringLiteral("[STANDARD]\r\n"));
  const QString tmp = FolderPath(QStringLiteral("tmp"));
  ASSERT_EQ(tmp, appData() + QStringLiteral("/Kvistel/tmp/"));

  // Outside the program's folders: must survive untouched.
  QTemporaryDir outside;
  WriteFile(outside.filePath(QStringLiteral("behold.txt")), QByteArray("viktig"));
  QDir().mkpath(outside.filePath(QStringLiteral("under")));
  WriteFile(outside.filePath(QStringLiteral("under/også.txt")), QByteArray("viktig"));

  WriteFile(tmp + QStringLiteral("a.txt"), QByteArray("x"));
  WriteFile(tmp + QStringLiteral(".skjult"), QByteArray("x"));
  WriteFile(tmp + QStringLiteral("skrivebeskyttet.txt"), QByteArray("x"));
  // Removing a read-only file depends on the folder's write permission, not the file's, so this
  // entry must still go.
  QFile::setPermissions(tmp + QStringLiteral("skrivebeskyttet.txt"), QFileDevice::ReadOwner);
  WriteFile(tmp + QStringLiteral("sub/dypere/fil.txt"), QByteArray("x"));
  // With no write bit on sub/dypere, fil.txt inside cannot be unlinked as is, yet the test still
  // expects an empty tmp and zero errors.
  QFile::setPermissions(tmp + QStringLiteral("sub/dypere"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // Following this link while emptying would delete the outside files, which the checks on
  // behold.txt and også.txt would catch.
  ASSERT_TRUE(QFile::link(outside.path(), tmp + QStringLiteral("lenke-til-mappe")));
  ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("behold.txt")), tmp + QStringLiteral("sub/lenke-til-fil")));
  ASSERT_TRUE(QFile::link(tmp + QStringLiteral("finnes-ikke"), tmp + QStringLiteral("brutt-lenke")));

  // The flags are set again after ResetLog, so the captured messages start with the cleaner's own
  // header.
  ResetLog();
  SetLogToFile(true);
  SetVerboseLogging(true);
  CleanTemporaryFiles(true);

  EXPECT_TRUE(QFileInfo(tmp).isDir()) << "the top folder stays";
  // Hidden and System are included so dot files and dangling links also count as leftovers.
  EXPECT_TRUE(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(ReadFile(outside.filePath(QStringLiteral("behold.txt"))), QStringLiteral("viktig"));
  EXPECT_EQ(ReadFile(outside.filePath(QStringLiteral("under/også.txt"))), QStringLiteral("viktig"));
  const QStringList log = LogMessages();
  EXPECT_EQ(log.first(), QStringLiteral("Sletter midlertidige filer opprettet av Kvistel programmer"));
  EXPECT_TRUE(log.contains(QStringLiteral("Sletter mappen ") + tmp));
  EXPECT_TRUE(log.contains(QStringLiteral("Sletter ") + tmp + QStringLiteral("a.txt")));
  // The whole log is printed on failure to show which entry raised the error count.
  EXPECT_EQ(LogErrorCount(), 0) << log.join(QLatin1Char('\n')).toStdString();
}

// A tmp folder configured outside the program's own folders is not emptied; the cleaner logs a
// warning beginning with that path instead.
TEST_F(TempFilesTest, AConfiguredTmpFolderOutsideTheProgramIsLeftAlone) {
  SetLogToFile(true);
  OpenMain(true, QStringLiteral("[STANDARD]\r\n"));
  QTemporaryDir shared;
  const QString sharedTmp = shared.path() + QStringLiteral("/TMP");
  WriteFile(sharedTmp + QStringLiteral("/annens.txt"), QByteArray("x"));
  SetFolderPath(QStringLiteral("tmp"), sharedTmp);
  // FolderPath hands back the configured path with a trailing slash added.
  ASSERT_EQ(FolderPath(QStringLiteral("tmp")), sharedTmp + QLatin1Char('/'));
  CleanTemporaryFiles(true);
  EXPECT_TRUE(QFileInfo::exists(sharedTmp + QStringLiteral("/annens.txt")));
  EXPECT_TRUE(LogMessages().last().startsWith(QStringLiteral("ADVARSEL: ") + sharedTmp));
}

// Accepted are sub-folders of Kvistel and etc_folder, with or without a trailing slash; rejected
// are the base folder itself, a link resolving elsewhere, missing paths, system temporary folders,
// the root and home.
TEST_F(TempFilesTest, ProgramOwnedFolders) {
  OpenMain(false, QStringLiteral("[STANDARD]\r\n"));
  const QString base = appData() + QStringLiteral("/Kvistel");
  QDir().mkpath(base + QStringLiteral("/tmp/x"));
  QTemporaryDir outside;
  // The result is not checked: if no link is made, that path is missing, which is also expected to
  // be not owned.
  QFile::link(outside.path(), base + QStringLiteral("/tmp/lenke"));
  struct Case {
    QString folder;
    bool owned;
  };
  const Case cases[] = {
      {base + QStringLiteral("/tmp"), true},
      {base + QStringLiteral("/tmp/x/"), true},
      {etcFolder(), true},
      {base, false},                                    // the base folder itself
      {base + QStringLiteral("/tmp/lenke"), false},     // resolves outside
      {base + QStringLiteral("/finnes-ikke"), false},
      {QStringLiteral("/tmp"), false},
      {QStringLiteral("/var/tmp"), false},
      {QStringLiteral("/"), false},
      {QDir::homePath(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProgramOwnedFolder(c.folder), c.owned) << c.folder.toStdString();
}

// EmptyFolder skips a path whose slash-terminated form is too short, as the character counts note;
// a longer spelling of the same folder is emptied, and the folder itself is kept.
TEST_F(TempFilesTest, ShortPathsAreNeverEmptied) {
  // The relative paths below resolve against this directory, so they all point into appData.
  QDir::setCurrent(appData());
  WriteFile(appData() + QStringLiteral("/ab/fil.txt"), QByteArray("x"));
  EmptyFolder(QStringLiteral("ab"));      // "ab/": 3 characters
  EmptyFolder(QStringLiteral("./ab"));    // "./ab/": 5 characters
  EXPECT_TRUE(QFileInfo::exists(appData() + QStringLiteral("/ab/fil.txt")));
  EmptyFolder(QStringLiteral("./ab/../ab"));  // long enough
  EXPECT_FALSE(QFileInfo::exists(appData() + QStringLiteral("/ab/fil.txt")));
  EXPECT_TRUE(QFileInfo(appData() + QStringLiteral("/ab")).isDir());
}

}  // namespace
