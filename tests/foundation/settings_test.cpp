// The settings store: the INI text, the main and per-user files, typed access, sections,
// recent files, folders and the shutdown lines.
#include "foundation/folders.h"
#include "foundation/ini_file.h"
#include "foundation/platform_paths.h"
#include "foundation/recent_files.h"
#include "foundation/workday.h"
#include "foundation_env.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace bedrivo;
using bedrivo::test::FoundationEnv;

namespace {

// Lookups and writes fold the case of section and key names, æ, ø and å included, while the text
// keeps the spelling it was parsed with.
TEST(IniFileTest, SectionsAndKeysIgnoreCaseIncludingNorwegianLetters) {
  IniFile ini;
  ini.Parse(QStringLiteral("[Standard]\r\nLogToFile=1\r\nFørsteLinje=Åsveien 2\r\n"));
  EXPECT_EQ(ini.Value(QStringLiteral("STANDARD"), QStringLiteral("LogTofile")), QStringLiteral("1"));
  EXPECT_EQ(ini.Value(QStringLiteral("standard"), QStringLiteral("FØRSTELINJE")), QStringLiteral("Åsveien 2"));
  // A write under a differently cased key updates the existing key in place instead of adding a
  // second one.
  ini.SetValue(QStringLiteral("STANDARD"), QStringLiteral("førstelinje"), QStringLiteral("Ny"));
  EXPECT_EQ(ini.Keys(QStringLiteral("standard")), (QStringList{QStringLiteral("LogToFile"), QStringLiteral("FørsteLinje")}))
      << "a write under another case keeps the first spelling and position";
  // SectionNames gives the spelling from the parsed text, not the case of any later write.
  EXPECT_EQ(ini.SectionNames(), QStringList{QStringLiteral("Standard")});
}

// Keys are found through an index: it must follow every change of the section.
TEST(IniFileTest, ManyKeysStayFoundThroughAddsAndRemovals) {
  // The comment line before the keys checks that lines which are not keys do not throw off the
  // index.
  QString text = QStringLiteral("[STANDARD]\r\n; kommentar\r\n");
  for (int i = 0; i < 20000; ++i) text += QStringLiteral("Nøkkel%1=verdi %1\r\n").arg(i);
  // The repeated key's later line wins for Value, yet Keys still counts 20000, so the duplicate is
  // not listed twice. The trailing blank line stays as the separator.
  text += QStringLiteral("Nøkkel5=siste vinner\r\n\r\n");
  IniFile ini;
  ini.Parse(text);
  EXPECT_EQ(ini.Keys(QStringLiteral("standard")).size(), 20000);
  EXPECT_EQ(ini.Value(QStringLiteral("standard"), QStringLiteral("NØKKEL19999")), QStringLiteral("verdi 19999"));
  EXPECT_EQ(ini.Value(QStringLiteral("STANDARD"), QStringLiteral("nøkkel5")), QStringLiteral("siste vinner"));
  // Removing a key shifts every line after it; the key right after it must still be found.
  ini.RemoveKey(QStringLiteral("STANDARD"), QStringLiteral("Nøkkel100"));
  EXPECT_FALSE(ini.HasKey(QStringLiteral("STANDARD"), QStringLiteral("Nøkkel100")));
  EXPECT_EQ(ini.Value(QStringLiteral("STANDARD"), QStringLiteral("Nøkkel101")), QStringLiteral("verdi 101"));
  ini.SetValue(QStringLiteral("STANDARD"), QStringLiteral("Ny"), QStringLiteral("1"));
  // The second write under another case must find the key the first write just added, so an index
  // entry is needed for new keys as soon as they are added.
  ini.SetValue(QStringLiteral("STANDARD"), QStringLiteral("nY"), QStringLiteral("2"));
  EXPECT_EQ(ini.Value(QStringLiteral("STANDARD"), QStringLiteral("NY")), QStringLiteral("2"));
  EXPECT_EQ(ini.Value(QStringLiteral("STANDARD"), QStringLiteral("Nøkkel19999")), QStringLiteral("verdi 19999"));
  // The new key goes before the trailing blank line, as before.
  EXPECT_TRUE(ini.ToText().endsWith(QStringLiteral("Ny=2\r\n\r\n")));
}

// A settings file beyond its size limit (or a device without end) is refused, and never
// written over with the empty store that is left.
TEST(IniFileTest, OversizedFilesAreRefusedAndKeptAsTheyAre) {
  // /dev/zero never ends, so Load has to stop at its size limit instead of reading forever; it
  // returns false and leaves the store empty.
  IniFile endless;
  EXPECT_FALSE(endless.Load(QStringLiteral("/dev/zero")));
  EXPECT_TRUE(endless.IsEmpty());

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("stor.ini"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Seventeen lines of just over 1 MiB each make a file of about 17 MiB, which Load refuses.
  const QByteArray line = "[STANDARD]\r\n" + QByteArray(1024 * 1024, 'x') + "\r\n";
  for (int i = 0; i < 17; ++i) f.write(line);
  f.close();
  IniFile big;
  EXPECT_FALSE(big.Load(path));
  // The store holds a key after the refused Load, yet Save still declines to write over the
  // refused file and explains why in the error text.
  big.SetValue(QStringLiteral("STANDARD"), QStringLiteral("A"), QStringLiteral("1"));
  QString error;
  EXPECT_FALSE(big.Save(path, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("skrives ikke over"))) << error.toStdString();
  // The file keeps its exact original byte count.
  EXPECT_EQ(QFileInfo(path).size(), 17 * line.size());
}

TEST(IniFileTest, RoundTripKeepsOrderCommentsAndValuesVerbatim) {
  // The text has a comment before any section, values with edge spaces, an '=' inside a value, an
  // empty value and a blank separator line.
  const QString text = QStringLiteral(
      "; kommentar først\r\n"
      "[B]\r\n"
      "z=  med blanke  \r\n"
      "a=x=y\r\n"
      "\r\n"
      "[A]\r\n"
      "# annen kommentar\r\n"
      "tom=\r\n");
  IniFile ini;
  ini.Parse(text);
  // Parse followed by ToText keeps every line as it was, comments and spacing included.
  EXPECT_EQ(ini.ToText(), text);
  EXPECT_EQ(ini.Value(QStringLiteral("B"), QStringLiteral("z")), QStringLiteral("  med blanke  "));
  // Only the first '=' separates the key from the value; any later ones belong to the value.
  EXPECT_EQ(ini.Value(QStringLiteral("B"), QStringLiteral("a")), QStringLiteral("x=y"));
  EXPECT_TRUE(ini.HasKey(QStringLiteral("A"), QStringLiteral("tom")));
  // The third argument is returned when the key is missing.
  EXPECT_EQ(ini.Value(QStringLiteral("A"), QStringLiteral("mangler"), QStringLiteral("std")), QStringLiteral("std"));

  // A new key goes after the last key of its section, ahead of the blank separator line.
  ini.SetValue(QStringLiteral("b"), QStringLiteral("ny"), QStringLiteral("1"));
  // Section "b" finds B by folding case, and the new key lands before the blank line that precedes
  // [A].
  EXPECT_TRUE(ini.ToText().contains(QStringLiteral("a=x=y\r\nny=1\r\n\r\n[A]")));
  // Line breaks in a value cannot break the file apart.
  ini.SetValue(QStringLiteral("A"), QStringLiteral("fler"), QStringLiteral("en\r\nto"));
  // Parsing the output again shows that the CR and the LF each became a space. Section A still has
  // only two keys, so no line of the value turned into a key of its own.
  IniFile again;
  again.Parse(ini.ToText());
  EXPECT_EQ(again.Value(QStringLiteral("A"), QStringLiteral("fler")), QStringLiteral("en  to"));
  EXPECT_EQ(again.Keys(QStringLiteral("A")).size(), 2);
}

// Load reads Windows-1252 bytes and LF line ends; Save writes UTF-8 with CRLF and owner-only
// permissions.
TEST(IniFileTest, ReadsWindows1252AndLfFilesAndWritesUtf8WithOwnerOnlyMode) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("old.ini"));
  {
    // The inner scope closes the file, so its bytes are on disk before Load reads it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[FIRMA]\nFirma_Navn=Bj\xf8rn \xc5s AS\n");  // Windows-1252, LF lines
  }
  IniFile ini;
  ASSERT_TRUE(ini.Load(path));
  EXPECT_EQ(ini.Value(QStringLiteral("firma"), QStringLiteral("firma_navn")), QStringLiteral("Bjørn Ås AS"));
  ASSERT_TRUE(ini.Save(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The saved bytes are the same text in UTF-8 with CRLF; section and key keep their original
  // case.
  EXPECT_EQ(f.readAll(), QByteArray("[FIRMA]\r\nFirma_Navn=Bj\xc3\xb8rn \xc3\x85s AS\r\n"));
  // The 0x7077 mask keeps Qt's owner, group and other permission bits. It drops the user bits,
  // which describe the running process's access rather than the file mode.
  const QFileDevice::Permissions ownerGroupOther(0x7077);
  EXPECT_EQ(QFileInfo(path).permissions() & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  IniFile missing;
  // A missing file makes Load return false and leaves the store empty.
  EXPECT_FALSE(missing.Load(dir.filePath(QStringLiteral("finnes-ikke.ini"))));
  EXPECT_TRUE(missing.IsEmpty());
}

// An empty subclass gives these tests their own suite name while reusing the FoundationEnv setup.
class SettingsTest : public FoundationEnv {};

TEST_F(SettingsTest, SettingsFolderRule) {
  // No kvistel.ini in the current directory: APPDATA/Kvistel/etc/, created.
  QTemporaryDir cwd;
  // With no main file in the given directory, the path lies in the etc folder, which is created;
  // SettingsFolder then reports that folder.
  const QString main = DecideMainSettingsFile(cwd.path());
  EXPECT_EQ(main, etcFolder() + QStringLiteral("kvistel.ini"));
  EXPECT_TRUE(QFileInfo(etcFolder()).isDir());
  EXPECT_EQ(Settings().SettingsFolder(), etcFolder());

  // A kvistel.ini in the current directory wins; the folder is absolute and ends in "/".
  WriteFile(cwd.filePath(QStringLiteral("kvistel.ini")), QStringLiteral("[STANDARD]\r\n"));
  // The current directory is changed so that "." refers to cwd; the returned path is absolute even
  // though "." was passed.
  QDir::setCurrent(cwd.path());
  EXPECT_EQ(DecideMainSettingsFile(QStringLiteral(".")), QDir(cwd.path()).absolutePath() + QStringLiteral("/kvistel.ini"));
  EXPECT_EQ(Settings().SettingsFolder(), QDir(cwd.path()).absolutePath() + QLatin1Char('/'));
}

// A new main file gets two INI_SELF stamp sets, CREATED_* and MODIFIED_*, filled from the startup
// options and the running program.
TEST_F(SettingsTest, IniSelfStampOnNewFileAndOnSecondOpen) {
  SetStartupOptions(ParseStartupOptions({QStringLiteral("--user"), QStringLiteral("kari"), QStringLiteral("-ip"),
                                         QStringLiteral("10.1.2.3")}));
  OpenMain(false);
  IniFile& ini = Settings().File();
  const QString self = QStringLiteral("INI_SELF");
  for (const QString& prefix : {QStringLiteral("CREATED_"), QStringLiteral("MODIFIED_")}) {
    SCOPED_TRACE(prefix.toStdString());
    EXPECT_TRUE(QDateTime::fromString(ini.Value(self, prefix + QStringLiteral("TIME")), QStringLiteral("dd.MM.yyyy HH:mm:ss")).isValid());
    EXPECT_EQ(ini.Value(self, prefix + QStringLiteral("NAME")), mainFile());
    EXPECT_EQ(ini.Value(self, prefix + QStringLiteral("USER")), QStringLiteral("kari"));
    EXPECT_EQ(ini.Value(self, prefix + QStringLiteral("INIVERSION")), QStringLiteral("5.86"));
    EXPECT_EQ(ini.Value(self, prefix + QStringLiteral("BUILD")), QStringLiteral("957"));
    EXPECT_TRUE(ini.HasKey(self, prefix + QStringLiteral("PROGRAM")));
    // LOGIN must be a non-blank login name, two spaces, a node name containing a dot, and then the
    // IP given with -ip.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^LOGIN: \\S+  node: \\S*\\.\\S* IP:10\\.1\\.2\\.3$"))
                    .match(ini.Value(self, prefix + QStringLiteral("LOGIN")))
                    .hasMatch())
        << ini.Value(self, prefix + QStringLiteral("LOGIN")).toStdString();
  }
  // A newly created file also gets NimbaConfig=1 in STANDARD.
  EXPECT_EQ(ini.Value(QStringLiteral("STANDARD"), QStringLiteral("NimbaConfig")), QStringLiteral("1"));
  // Flushing writes the store to disk so that ReadFile below sees the stamp.
  ASSERT_TRUE(FlushSettings());

  // Second open of an existing file: CREATED_* stay, MODIFIED_* are renewed, NimbaConfig
  // is not written again.
  QString text = ReadFile(mainFile());
  // Both times are set to a fixed old value so that a renewed MODIFIED_TIME is sure to differ from
  // it.
  text.replace(QRegularExpression(QStringLiteral("(CREATED|MODIFIED)_TIME=[^\\r]*")),
               QStringLiteral("\\1_TIME=01.01.2000 00:00:00"));
  text.replace(QStringLiteral("NimbaConfig=1"), QStringLiteral("NimbaConfig=0"));
  // Dropping the in-memory store makes OpenMain treat the edited text as an existing file.
  ResetSettingsStore();
  OpenMain(false, text);
  IniFile& again = Settings().File();
  EXPECT_EQ(again.Value(self, QStringLiteral("CREATED_TIME")), QStringLiteral("01.01.2000 00:00:00"));
  EXPECT_NE(again.Value(self, QStringLiteral("MODIFIED_TIME")), QStringLiteral("01.01.2000 00:00:00"));
  EXPECT_EQ(again.Value(QStringLiteral("STANDARD"), QStringLiteral("NimbaConfig")), QStringLiteral("0"));

  // A hand-written file without the stamp is stamped as new but keeps its layout.
  ResetSettingsStore();
  // A file with STANDARD but no INI_SELF gets a CREATED stamp, while its own key keeps the value
  // 0.
  OpenMain(false, QStringLiteral("[STANDARD]\r\nNimbaConfig=0\r\n"));
  EXPECT_TRUE(Settings().File().HasKey(self, QStringLiteral("CREATED_TIME")));
  EXPECT_EQ(Settings().File().Value(QStringLiteral("STANDARD"), QStringLiteral("NimbaConfig")), QStringLiteral("0"));
}

// The typed readers parse the stored string, and text that does not parse reads as zero or false.
TEST_F(SettingsTest, TypedReadsAndWrites) {
  OpenMain(false, QStringLiteral("[STANDARD]\r\n"));
  struct Case {
    const char* stored;  // nullptr: key missing
    int asInteger;
    bool asBool;
    double asFloat;
  };
  // Worked examples: "1,5" and "1.5" both read as 1.5 as a float but as 0 as an integer, so
  // ReadInteger does not truncate. " 7 " reads as 7, so edge spaces are trimmed. ReadBool is true
  // exactly where the integer is nonzero, so "true" gives false.
  const Case cases[] = {
      {"12", 12, true, 12},     {"abc", 0, false, 0},  {nullptr, 0, false, 0}, {"", 0, false, 0},
      {"1,5", 0, false, 1.5},   {"1.5", 0, false, 1.5}, {"-3", -3, true, -3},  {" 7 ", 7, true, 7},
      {"0", 0, false, 0},       {"true", 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(missing)");
    // Deleting the key first makes each case start from a missing key, so a previous case cannot
    // leak into it.
    Settings().DeleteKey(QStringLiteral("Verdi"));
    if (c.stored) WriteString(QStringLiteral("Verdi"), QString::fromUtf8(c.stored));
    EXPECT_EQ(ReadInteger(QStringLiteral("Verdi")), c.asInteger);
    EXPECT_EQ(ReadBool(QStringLiteral("Verdi")), c.asBool);
    EXPECT_DOUBLE_EQ(ReadFloat(QStringLiteral("Verdi")), c.asFloat);
    // ReadString gives the raw text with its spaces, and a null QString for a missing key.
    EXPECT_EQ(ReadString(QStringLiteral("Verdi")), c.stored ? QString::fromUtf8(c.stored) : QString());
  }
  WriteBool(QStringLiteral("B"), true);
  WriteInteger(QStringLiteral("I"), -42);
  WriteFloat(QStringLiteral("F"), 2.5);
  // Reads find keys whatever their case. Bools are stored as 1 or 0, and floats with a '.'
  // separator.
  EXPECT_EQ(ReadString(QStringLiteral("b")), QStringLiteral("1"));
  EXPECT_EQ(ReadString(QStringLiteral("i")), QStringLiteral("-42"));
  EXPECT_EQ(ReadString(QStringLiteral("f")), QStringLiteral("2.5"));
  WriteBool(QStringLiteral("B"), false);
  EXPECT_EQ(ReadString(QStringLiteral("B")), QStringLiteral("0"));
}

TEST_F(SettingsTest, SectionsPushAndReset) {
  OpenMain(false, QStringLiteral("[STANDARD]\r\nX=std\r\n[FIRMA_SQL]\r\nX=sql\r\n"));
  EXPECT_EQ(CurrentSection(), QStringLiteral("STANDARD"));
  PushSection(QStringLiteral("FIRMA_SQL"));
  // Reads go to the section on top of the stack, and PreviousSection gives the one below it.
  EXPECT_EQ(ReadString(QStringLiteral("X")), QStringLiteral("sql"));
  EXPECT_EQ(Settings().PreviousSection(), QStringLiteral("STANDARD"));
  PushSection(QStringLiteral("VINDU-Test"));
  ResetSection();  // back to STANDARD, not to the previous section
  EXPECT_EQ(CurrentSection(), QStringLiteral("STANDARD"));
  EXPECT_EQ(ReadString(QStringLiteral("X")), QStringLiteral("std"));
  // The section helpers return to the caller's section.
  PushSection(QStringLiteral("FIRMA_SQL"));
  // ReadSectionString reads from a named section and then returns to the caller's section.
  EXPECT_EQ(ReadSectionString(QStringLiteral("STANDARD"), QStringLiteral("X")), QStringLiteral("std"));
  EXPECT_EQ(CurrentSection(), QStringLiteral("FIRMA_SQL"));
}

// After CloseSettings, reads give defaults, and writes, user-file switches and Shutdown leave the
// file untouched.
TEST_F(SettingsTest, SettingsClosedReadsDefaultsAndIgnoresWrites) {
  OpenMain(false, QStringLiteral("[STANDARD]\r\nLogToFile=1\r\nNavn=Per\r\n"));
  ASSERT_TRUE(FlushSettings());
  // The snapshot is taken after the flush, so the comparison at the end catches any write made
  // after closing.
  const QString onDisk = ReadFile(mainFile());
  Settings().CloseSettings();
  EXPECT_TRUE(SettingsClosed());
  EXPECT_EQ(ReadString(QStringLiteral("Navn")), QString());
  EXPECT_FALSE(ReadBool(QStringLiteral("LogToFile")));
  EXPECT_EQ(ReadInteger(QStringLiteral("LogToFile")), 0);
  WriteString(QStringLiteral("Navn"), QStringLiteral("Kari"));
  UseUserSettings();
  // The switch to the per-user file does not happen while the store is closed.
  EXPECT_FALSE(Settings().UsingUserFile());
  SetLogToFile(true);
  Settings().Shutdown();
  EXPECT_EQ(ReadFile(mainFile()), onDisk);
  EXPECT_TRUE(LogLines().isEmpty()) << "a closed store writes no shutdown lines";
}

TEST_F(SettingsTest, PerUserFileBetweenUseUserAndUseMain) {
  // The workstation user names the per-user file: that name plus ".INI" in the etc folder.
  SetWorkstationUser(QStringLiteral("ola"));
  OpenMain(false, QStringLiteral("[STANDARD]\r\nFelles=1\r\n"));
  WriteString(QStringLiteral("Hoved"), QStringLiteral("før"));
  UseUserSettings();
  // The main file on disk is current while the per-user file is open.
  EXPECT_TRUE(ReadFile(mainFile()).contains(QStringLiteral("Hoved=før")));
  EXPECT_EQ(Settings().OpenFilePath(), etcFolder() + QStringLiteral("ola.INI"));
  WriteString(QStringLiteral("LastInputStr"), QStringLiteral("søk"));
  // Keys of the main file are not visible while the per-user file is open.
  EXPECT_EQ(ReadString(QStringLiteral("Felles")), QString());
  UseUserSettings();  // nested pair: stays on the per-user file
  UseMainSettings();
  // The use calls nest, so the first UseMainSettings only undoes the inner UseUserSettings.
  EXPECT_TRUE(Settings().UsingUserFile());
  UseMainSettings();
  EXPECT_FALSE(Settings().UsingUserFile());
  EXPECT_EQ(ReadString(QStringLiteral("Felles")), QStringLiteral("1"));
  EXPECT_EQ(ReadString(QStringLiteral("LastInputStr")), QString());
  // Returning to the main file writes the per-user file, which gets its own INI_SELF stamp.
  const QString user = ReadFile(etcFolder() + QStringLiteral("ola.INI"));
  EXPECT_TRUE(user.contains(QStringLiteral("LastInputStr=søk")));
  EXPECT_TRUE(user.contains(QStringLiteral("[INI_SELF]")));

  // In the self-contained layout everything stays in the main file.
  Settings().SetNimbaConfig(true);
  UseUserSettings();
  WriteString(QStringLiteral("LastInputStr"), QStringLiteral("felles"));
  UseMainSettings();
  // With the self-contained flag set, the value written during the per-user switch is read back
  // from the main file.
  EXPECT_EQ(ReadString(QStringLiteral("LastInputStr")), QStringLiteral("felles"));
}

TEST_F(SettingsTest, WithoutAStartUpEverythingStaysInMemory) {
  // Tools and other tests use the store without opening a file: no files appear anywhere.
  QTemporaryDir cwd;
  QDir::setCurrent(cwd.path());
  WriteString(QStringLiteral("A"), QStringLiteral("1"));
  UseUserSettings();
  WriteString(QStringLiteral("B"), QStringLiteral("2"));
  UseMainSettings();
  EXPECT_EQ(ReadString(QStringLiteral("A")), QStringLiteral("1"));
  EXPECT_EQ(ReadString(QStringLiteral("B")), QStringLiteral("2"));
  // FlushSettings returns false when no file was ever opened.
  EXPECT_FALSE(FlushSettings());
  EXPECT_TRUE(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(SettingsTest, RecentFiles) {
  OpenMain(false, QStringLiteral("[STANDARD]\r\n"));
  const QString sec = QStringLiteral("SISTEFILER");
  // Reads slots 1 to 9 and drops empty ones from the end, so the list shows only filled entries.
  auto list = [&] {
    QStringList out;
    for (int n = 1; n <= 9; ++n) out << RecentFile(sec, n);
    while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
  };
  // AddRecentFile writes to the named section but leaves the caller's current section in place.
  PushSection(QStringLiteral("ANNEN"));
  for (int i = 1; i <= 10; ++i) AddRecentFile(sec, QStringLiteral("f%1").arg(i));
  EXPECT_EQ(CurrentSection(), QStringLiteral("ANNEN"));
  // Ten adds keep only nine entries: f1, the oldest, drops off the end.
  EXPECT_EQ(list(), (QStringList{"f10", "f9", "f8", "f7", "f6", "f5", "f4", "f3", "f2"}));
  // n below 1 reads the first, above 9 the ninth.
  EXPECT_EQ(RecentFile(sec, 0), QStringLiteral("f10"));
  EXPECT_EQ(RecentFile(sec, 12), QStringLiteral("f2"));

  struct Case {
    const char* added;
    QStringList expected;
  };
  // An existing entry moves to the front instead of appearing twice. A new entry pushes the last
  // one out, so the list stays at nine.
  const Case moves[] = {
      {"f6", {"f6", "f10", "f9", "f8", "f7", "f5", "f4", "f3", "f2"}},  // moved up, no duplicate
      {"f2", {"f2", "f6", "f10", "f9", "f8", "f7", "f5", "f4", "f3"}},  // from the last place
      {"f2", {"f2", "f6", "f10", "f9", "f8", "f7", "f5", "f4", "f3"}},  // already first
      {"ny", {"ny", "f2", "f6", "f10", "f9", "f8", "f7", "f5", "f4"}},
  };
  for (const Case& c : moves) {
    AddRecentFile(sec, QString::fromUtf8(c.added));
    EXPECT_EQ(list(), c.expected) << c.added;
  }
}

TEST_F(SettingsTest, FolderPathSelfContainedLayout) {
  OpenMain(true, QStringLiteral("[STANDARD]\r\n"));
  QTemporaryDir other;
  const QString configured = other.path() + QStringLiteral("/eksport");
  QDir().mkpath(configured);
  QString windowsStyle = configured;
  windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
  // The stored path uses '\'; FolderPath gives it back with '/' separators and a final '/'.
  Settings().MainFile().SetValue(QStringLiteral("FOLDERS"), QStringLiteral("export_folder"), windowsStyle);
  Settings().MainFile().SetValue(QStringLiteral("FOLDERS"), QStringLiteral("backup_folder"), QStringLiteral("/finnes/ikke/"));
  Settings().MainFile().SetValue(QStringLiteral("FOLDERS"), QStringLiteral("tmp_folder"), QStringLiteral("/finnes/ikke/tmp/"));
  // TEMP and TMPDIR point to /tmp so the tmp case shows that FolderPath ignores them.
  qputenv("TEMP", "/tmp");
  qputenv("TMPDIR", "/tmp");

  PushSection(QStringLiteral("KALLER"));
  struct Case {
    QString name;
    QString expected;
  };
  // A configured folder that is missing and an unknown name both fall back to the etc folder; tmp
  // goes under APPDATA and is created there.
  const Case cases[] = {
      {QStringLiteral("export"), configured + QLatin1Char('/')},
      {QStringLiteral("backup"), etcFolder()},
      {QStringLiteral("ukjent"), etcFolder()},
      {QStringLiteral("tmp"), appData() + QStringLiteral("/Kvistel/tmp/")},  // never $TEMP or /tmp
  };
  for (const Case& c : cases) EXPECT_EQ(FolderPath(c.name), c.expected) << c.name.toStdString();
  EXPECT_EQ(CurrentSection(), QStringLiteral("KALLER"));
  EXPECT_TRUE(QFileInfo(appData() + QStringLiteral("/Kvistel/tmp")).isDir());
  // The fallback is not written back, so backup_folder keeps its missing path.
  EXPECT_EQ(Settings().MainFile().Value(QStringLiteral("FOLDERS"), QStringLiteral("backup_folder")),
            QStringLiteral("/finnes/ikke/"));
  qunsetenv("TEMP");
  qunsetenv("TMPDIR");
}

TEST_F(SettingsTest, FolderPathPerUserLayout) {
  SetLogToFile(true);
  OpenMain(false, QStringLiteral("[STANDARD]\r\n"));
  const QString base = appData() + QStringLiteral("/Kvistel/");
  // An empty name gives the base folder itself.
  EXPECT_EQ(FolderPath(QString()), base);

  // Not configured: base + name, created and registered.
  EXPECT_EQ(FolderPath(QStringLiteral("export")), base + QStringLiteral("export/"));
  EXPECT_TRUE(QFileInfo(base + QStringLiteral("export")).isDir());
  // The folder that was chosen is registered under FOLDERS as <name>_folder and written to disk.
  EXPECT_EQ(Settings().MainFile().Value(QStringLiteral("FOLDERS"), QStringLiteral("export_folder")),
            base + QStringLiteral("export/"));
  EXPECT_TRUE(ReadFile(mainFile()).contains(QStringLiteral("export_folder=")));
  EXPECT_EQ(LogMessages().last(),
            QStringLiteral("kv_reg.kvistelpath(export): Lager mappen ") + base + QStringLiteral("export/ på grunn av feil"));

  // Configured but missing right now (an unmounted share): the fallback for this call only.
  Settings().MainFile().SetValue(QStringLiteral("FOLDERS"), QStringLiteral("backup_folder"), QStringLiteral("/mnt/borte/backup/"));
  // The configured path is missing, so this call uses base + name, but the configured key keeps
  // its value.
  EXPECT_EQ(FolderPath(QStringLiteral("backup")), base + QStringLiteral("backup/"));
  EXPECT_EQ(Settings().MainFile().Value(QStringLiteral("FOLDERS"), QStringLiteral("backup_folder")),
            QStringLiteral("/mnt/borte/backup/"));
  EXPECT_EQ(LogMessages().last(),
            QStringLiteral("kv_reg.kvistelpath(backup): Lager mappen ") + base + QStringLiteral("backup/ på grunn av feil"));

  // "bin" under the base folder is created where it is configured.
  Settings().MainFile().SetValue(QStringLiteral("FOLDERS"), QStringLiteral("bin_folder"), base + QStringLiteral("programmer/bin/"));
  EXPECT_EQ(FolderPath(QStringLiteral("bin")), base + QStringLiteral("programmer/bin/"));
  // A configured bin folder is created at its configured path, and its log line lacks the " på
  // grunn av feil" ending that the fallback lines carry.
  EXPECT_EQ(LogMessages().last(), QStringLiteral("kv_reg.kvistelpath(bin): Lager mappen ") + base + QStringLiteral("programmer/bin/"));

  // An existing configured folder, written with "\" and without the final separator.
  QTemporaryDir other;
  QString old = other.path();
  old.replace(QLatin1Char('/'), QLatin1Char('\\'));
  // SetFolderPath stores the path with '/' separators and a final '/'.
  SetFolderPath(QStringLiteral("import"), old);
  EXPECT_EQ(Settings().MainFile().Value(QStringLiteral("FOLDERS"), QStringLiteral("import_folder")),
            other.path() + QLatin1Char('/'));
  EXPECT_EQ(FolderPath(QStringLiteral("import")), other.path() + QLatin1Char('/'));
}

// CreateFolderTree makes each listed folder under the base, nested ones included, and registers
// each under FOLDERS as <name>_folder.
TEST_F(SettingsTest, CreateFolderTree) {
  SetLogToFile(true);
  OpenMain(false, QStringLiteral("[STANDARD]\r\n"));
  const QString base = appData() + QStringLiteral("/Kvistel/");
  // Something in the way of one folder: that one fails, the rest are made.
  WriteFile(base + QStringLiteral("spool"), QByteArray("fil, ikke mappe"));
  CreateFolderTree();
  const QStringList names = {"archive",    "backup",      "data",       "data/hexpoint", "data/pcalc",
                             "data/ff2",   "data/docs",   "data/tfm",   "etc",           "export",
                             "export/xml", "export/pdf",  "export/csv", "export/html",   "export/html/varer",
                             "import",     "images",      "tmp",        "xml",           "log",
                             "maler",      "maler/docs",  "maler/ff2"};
  for (const QString& n : names) {
    EXPECT_TRUE(QFileInfo(base + n).isDir()) << n.toStdString();
    EXPECT_EQ(Settings().MainFile().Value(QStringLiteral("FOLDERS"), n + QStringLiteral("_folder")), base + n + QLatin1Char('/'));
  }
  // doc_folder is registered as well, even though it is not among the folders checked on disk.
  EXPECT_TRUE(Settings().MainFile().HasKey(QStringLiteral("FOLDERS"), QStringLiteral("doc_folder")));
  const QStringList first = LogMessages();
  EXPECT_TRUE(first.contains(QStringLiteral("Oppretter mappen ") + base + QStringLiteral("data/hexpoint")));
  // Exactly one error line names spool, and LogErrorCount agrees that it is the only error.
  EXPECT_TRUE(first.filter(QRegularExpression(QStringLiteral("^FEIL: \\[mkdirsafe:\\d+\\] kan ikke opprette mappen ") +
                                              QRegularExpression::escape(base + QStringLiteral("spool")) + QLatin1Char('$')))
                  .size() == 1)
      << first.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(LogErrorCount(), 1);

  // Folders that already exist are no error the second time.
  QFile::remove(base + QStringLiteral("spool"));
  ClearLog();
  CreateFolderTree();
  EXPECT_EQ(LogErrorCount(), 0);
  // On the second run only the freed spool folder is created and logged; folders that already
  // exist add no line.
  EXPECT_EQ(LogMessages().filter(QStringLiteral("Oppretter mappen")), QStringList{QStringLiteral("Oppretter mappen ") + base + QStringLiteral("spool")});
}

// An installed program (/usr/bin) has its documentation in /usr/share/doc/bedrivo, not in
// "../doc" (/usr/doc); a program run from its build folder keeps "../doc".
TEST(DocumentationFolder, InstalledAndBuildLayouts) {
  QTemporaryDir root;
  const QString r = root.path();
  // The folders are created under a temporary root, so the rule is tested against folders that
  // really exist.
  for (const char* d : {"/usr/bin", "/usr/share/doc/bedrivo", "/build/src/app", "/opt/bin"}) QDir().mkpath(r + QLatin1String(d));
  const struct {
    const char* program;
    const char* doc;
  } cases[] = {
      {"/usr/bin", "/usr/share/doc/bedrivo/"},
      {"/usr/bin/", "/usr/share/doc/bedrivo/"},
      {"/build/src/app", "/build/src/doc/"},
      {"/opt/bin", "/opt/doc/"},  // a prefix without the installed documentation
  };
  for (const auto& c : cases)
    EXPECT_EQ(DocumentationFolder(r + QLatin1String(c.program)), r + QLatin1String(c.doc)) << c.program;
}

TEST_F(SettingsTest, DocumentsAndPicturesFolders) {
  QTemporaryDir home;
  const QByteArray savedHome = qgetenv("HOME");
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  // HOME and XDG_CONFIG_HOME point to an empty temporary folder so the user's real folders cannot
  // affect the result; both are restored at the end.
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
  // The setting ends in '\', which DocumentsFolder gives back as '/'.
  OpenMain(false, QStringLiteral("[STANDARD]\r\nMineDokumenter=/srv/felles\\\r\n"));
  // Neither folder exists: the setting, with "/" separators.
  EXPECT_EQ(DocumentsFolder(), QStringLiteral("/srv/felles/"));
  Settings().DeleteKey(QStringLiteral("MineDokumenter"));
  // With no setting and no folder present, the result is "./".
  EXPECT_EQ(DocumentsFolder(), QStringLiteral("./"));
  QDir().mkpath(home.path() + QStringLiteral("/Mine Dokumenter/Mine Bilder"));
  // "Mine Dokumenter" is used once it exists, with "Mine Bilder" inside it for pictures.
  EXPECT_EQ(DocumentsFolder(), home.path() + QStringLiteral("/Mine Dokumenter/"));
  EXPECT_EQ(PicturesFolder(), home.path() + QStringLiteral("/Mine Dokumenter/Mine Bilder/"));
  QDir().mkpath(home.path() + QStringLiteral("/Documents"));
  QDir().mkpath(home.path() + QStringLiteral("/Pictures"));
  // Once they exist, Documents and Pictures are chosen over the "Mine" folders.
  EXPECT_EQ(DocumentsFolder(), home.path() + QStringLiteral("/Documents/"));
  EXPECT_EQ(PicturesFolder(), home.path() + QStringLiteral("/Pictures/"));
  qputenv("HOME", savedHome);
  if (savedConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
  else qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(SettingsTest, WorkstationValues) {
  OpenMain(false, QStringLiteral("[STANDARD]\r\nFirma_OrgNr=NO 987 654 321 MVA\r\n"
                                 "Arbeid_ArbeidstidStart=07:30\r\nArbeid_ArbeidstidSlutt=ukjent\r\n"));
  EXPECT_EQ(CompanyOrgNumber(false), QStringLiteral("NO 987 654 321 MVA"));
  // With true only the digits are kept: "NO 987 654 321 MVA" gives "987654321".
  EXPECT_EQ(CompanyOrgNumber(true), QStringLiteral("987654321"));

  App().period.NewEntryDate = QDate(2024, 3, 5);
  // WorkdayStart joins NewEntryDate with the Arbeid_ArbeidstidStart time.
  EXPECT_EQ(WorkdayStart(), QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
  // The lower bound is two seconds early, so the clock moving between the two calls cannot fail
  // the test.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
  EXPECT_GE(WorkdayEnd(), before) << "a time that does not parse gives now";
  App().period.NewEntryDate = QDate();
  // With no NewEntryDate, WorkdayStart uses today and also stores today as NewEntryDate.
  EXPECT_EQ(WorkdayStart(), QDateTime(QDate::currentDate(), QTime(7, 30)));
  EXPECT_EQ(App().period.NewEntryDate, QDate::currentDate());

  // WorkstationUser: the option, else the logon name; login replaces it.
  EXPECT_EQ(WorkstationUser(), LogonName());
  EXPECT_FALSE(WorkstationUser().isEmpty());
  // Clearing the user makes WorkstationUser fall back to the --user option.
  SetWorkstationUser(QString());
  SetStartupOptions(ParseStartupOptions({QStringLiteral("--user"), QStringLiteral("lager")}));
  EXPECT_EQ(WorkstationUser(), QStringLiteral("lager"));
  SetWorkstationUser(QStringLiteral("admin"));
  EXPECT_EQ(WorkstationUser(), QStringLiteral("admin"));
  // UserFilePath follows the user that is set at the moment.
  EXPECT_EQ(Settings().UserFilePath(), etcFolder() + QStringLiteral("admin.INI"));

  // Without -ip, LocalIpAddress gives a four-part dotted address.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(LocalIpAddress()).hasMatch());
  SetStartupOptions(ParseStartupOptions({QStringLiteral("-ip"), QStringLiteral("192.168.7.7")}));
  EXPECT_EQ(LocalIpAddress(), QStringLiteral("192.168.7.7"));
}

TEST_F(SettingsTest, ShutdownLines) {
  SetLogToFile(true);
  SetVerboseLogging(true);
  OpenMain(false, QStringLiteral("[STANDARD]\r\n"));
  WriteString(QStringLiteral("Endret"), QStringLiteral("1"));
  WriteLog(QStringLiteral("FEIL: en feil"));
  WriteLog(QStringLiteral("HINT: et hint"));
  // Shutdown writes the main file, logs the update and the error, warning and hint counts, and
  // closes the store.
  Settings().Shutdown();
  EXPECT_TRUE(ReadFile(mainFile()).contains(QStringLiteral("Endret=1")));
  // The first two messages are the FEIL and HINT lines written above; the rest come from Shutdown.
  EXPECT_EQ(LogMessages().mid(2), (QStringList{QStringLiteral("Oppdaterer ") + mainFile(),
                                               QStringLiteral("AVSLUTTER PROGRAM. 1 feilmeldinger og 0 advarsler"),
                                               QStringLiteral("Det ble gitt 1 hint i programmet")}));
  EXPECT_TRUE(SettingsClosed());

  // A read-only main file is left alone and said so.
  ResetSettingsStore();
  ResetLog();
  SetLogToFile(true);
  SetVerboseLogging(true);
  OpenMain(false, QStringLiteral("[STANDARD]\r\nFrosset=1\r\n"));
  const QString before = ReadFile(mainFile());
  // The main file is made read-only before the write and Shutdown.
  QFile::setPermissions(mainFile(), QFileDevice::ReadOwner);
  WriteString(QStringLiteral("Frosset"), QStringLiteral("0"));
  Settings().Shutdown();
  QFile::setPermissions(mainFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(ReadFile(mainFile()), before);
  // No "Oppdaterer" line appears; the read-only warning is logged and counted as the single
  // warning.
  EXPECT_EQ(LogMessages(),
            (QStringList{QStringLiteral("ADVARSEL: ") + mainFile() + QStringLiteral(" er skrivebeskyttet og vil ikke bli lagret."),
                         QStringLiteral("AVSLUTTER PROGRAM. 0 feilmeldinger og 1 advarsler")}));
}

}  // namespace
