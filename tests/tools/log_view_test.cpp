// The log viewer's core: which lines show and how, the selection, the background reading,
// the log server fetch against a real HTTP server, "Tøm" and the viewer's settings.
#include "foundation/folders.h"
#include "foundation/foundation_env.h"
#include "foundation/password_scramble.h"
#include "foundation/recent_files.h"
#include "foundation/scripted_answers.h"
#include "support/http_server.h"
#include "tools/log_loader.h"
#include "tools/log_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace bedrivo::tools {
namespace {

using test::FoundationEnv;

TEST(LogView, TimeStampsStripped) {
  const std::pair<const char*, const char*> cases[] = {
      {"10.12.2013 14:05:09 Viser hovedmeny", " Viser hovedmeny"},
      {"Dec 10 14:05:09.123 Melding", " Melding"},
      {"Viser hovedmeny uten tidsstempel", "Viser hovedmeny uten tidsstempel"},
      {"10.12.2013 14:05", "10.12.2013 14:05"},      // too short
      {"10.12.2013 14.05.09 x", "10.12.2013 14.05.09 x"},  // no colons
      {"", ""},
  };
  // Each case prints its input on failure, so a mismatch names the line that broke.
  for (const auto& [line, shown] : cases)
    EXPECT_EQ(StripLogTimeStamp(QString::fromUtf8(line)), QString::fromUtf8(shown)) << line;
}

TEST(LogView, LineNumbersArePaddedNeverCut) {
  // LogLineNumber right-aligns the number in four columns and adds one blank. A wider number such
  // as 12345 keeps all its digits and only gets the trailing blank, so the column grows instead of
  // cutting digits.
  const std::pair<int, const char*> cases[] = {{1, "   1 "}, {9999, "9999 "}, {12345, "12345 "}, {1234567, "1234567 "}};
  for (const auto& [n, text] : cases) EXPECT_EQ(LogLineNumber(n), QString::fromUtf8(text)) << n;
}

// Sixty lines "linje N"; lines 10, 20 and 30 carry "FEIL:", line 40 a tabulator.
QStringList SixtyLines() {
  QStringList lines;
  for (int n = 1; n <= 60; ++n) {
    QString l = QStringLiteral("10.12.2013 14:05:09 linje ") + QString::number(n);
    if (n % 10 == 0 && n <= 30) l += QStringLiteral(" FEIL: noe gikk galt");
    if (n == 40) l += QStringLiteral("\tx");
    lines << l;
  }
  return lines;
}

// Gives 1..60 without the listed numbers, matching the sixty-line fixture. AllBut({}) is every
// line.
QList<int> AllBut(const QList<int>& left_out) {
  QList<int> out;
  for (int n = 1; n <= 60; ++n)
    if (!left_out.contains(n)) out << n;
  return out;
}

// Holds what one run of the builder over SixtyLines produced. numbers holds file line numbers, one
// per shown text. selection is a row in shown, or -1 when nothing shows.
struct Built {
  QStringList shown;
  QList<int> numbers;
  int selection = -1;
  QString countText;
  int longest = 0;
};

// add returns true and fills shown only for a line that passes. total() read right after it is the
// count of lines seen so far, which is the 1-based file number of that line. So numbers records
// file positions, not shown positions.
Built Build(const LogViewOptions& o) {
  LogViewBuilder b(o);
  Built out;
  QString shown;
  for (const QString& l : SixtyLines())
    if (b.add(l, &shown)) {
      out.shown << shown;
      out.numbers << b.total();
    }
  out.selection = b.selection();
  out.countText = b.countText();
  out.longest = b.longest();
  // The builder's own counter of shown lines must agree with how many times add returned true.
  EXPECT_EQ(b.shownCount(), out.shown.size());
  return out;
}

TEST(LogView, WhichLinesShowAndWhichIsSelected) {
  struct Case {
    const char* what;
    LogViewOptions options;
    QList<int> numbers;  // file line numbers shown
    int selection;
    const char* countText;
  };
  // Starts from default options and lets the lambda change only the fields a case needs.
  auto opts = [](auto fn) {
    LogViewOptions o;
    fn(o);
    return o;
  };
  const Case cases[] = {
      {"everything", LogViewOptions(), AllBut({}), 59, "60 linjer"},
      {"context around line 50", opts([](LogViewOptions& o) {
         o.context = true;
         o.contextSize = 2;
         o.chosenLine = 50;
       }),
       {48, 49, 50, 51, 52}, 2, "60 linjer"},
      {"context at the first line", opts([](LogViewOptions& o) {
         o.context = true;
         o.contextSize = 2;
         o.chosenLine = 1;
       }),
       {1, 2, 3}, 0, "60 linjer"},
      {"context at the last line", opts([](LogViewOptions& o) {
         o.context = true;
         o.contextSize = 3;
         o.chosenLine = 60;
       }),
       {57, 58, 59, 60}, 3, "60 linjer"},
      {"context wins over the filter", opts([](LogViewOptions& o) {
         o.context = true;
         o.filter = true;
         o.filterText = QStringLiteral("FEIL:");
         o.chosenLine = 5;
         o.contextSize = 1;
       }),
       {4, 5, 6}, 1, "3 av 60 linjer"},
      {"filter in lower case with a=A", opts([](LogViewOptions& o) {
         // upperCase makes the match ignore case, so "feil:" finds the three "FEIL:" lines. The
         // selection is the last shown row, 2.
         o.filter = true;
         o.upperCase = true;
         o.filterText = QStringLiteral("feil:");
       }),
       {10, 20, 30}, 2, "3 av 60 linjer"},
      {"inverted", opts([](LogViewOptions& o) {
         // invert keeps the lines that do not match: 57 rows, the last at row 56.
         o.filter = true;
         o.upperCase = true;
         o.invert = true;
         o.filterText = QStringLiteral("feil:");
       }),
       AllBut({10, 20, 30}), 56, "57 av 60 linjer"},
      {"case counts without a=A", opts([](LogViewOptions& o) {
         // Without upperCase the match keeps case, so nothing shows, the selection is -1 and the
         // count reads "0 av 60".
         o.filter = true;
         o.filterText = QStringLiteral("feil:");
       }),
       {}, -1, "0 av 60 linjer"},
      {"filter text ignored while the switch is off", opts([](LogViewOptions& o) {
         // filterText alone changes nothing; only the filter switch turns it on.
         o.filterText = QStringLiteral("FEIL:");
       }),
       AllBut({}), 59, "60 linjer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Built b = Build(c.options);
    EXPECT_EQ(b.numbers, c.numbers);
    EXPECT_EQ(b.selection, c.selection);
    EXPECT_EQ(b.countText, QString::fromUtf8(c.countText));
  }
}

// Each shown line is LogLineNumber of its file number followed by the line without its stamp. The
// blank after the stamp stays, which makes two blanks after the number. For the tab at position
// 15, 15 mod 9 is 6, so 10 - 6 = 4 blanks replace it.
TEST(LogView, LineTexts) {
  LogViewOptions o;
  o.numbers = true;
  o.stripDates = true;
  o.tabs = true;
  const Built b = Build(o);
  EXPECT_EQ(b.shown[0], QStringLiteral("   1  linje 1"));
  EXPECT_EQ(b.shown[9], QStringLiteral("  10  linje 10 FEIL: noe gikk galt"));
  // The tabulator at position 15 of the numbered line: 10 - (15 mod 9) blanks.
  EXPECT_EQ(b.shown[39], QStringLiteral("  40  linje 40    x"));
  // The longest line is measured after the time stamp went, before the number came.
  EXPECT_EQ(b.longest, QStringLiteral(" linje 30 FEIL: noe gikk galt").size());

  // Numbers count file lines, also when a filter hides some.
  LogViewOptions f;
  f.numbers = true;
  f.filter = true;
  f.filterText = QStringLiteral("FEIL:");
  EXPECT_TRUE(Build(f).shown[1].startsWith(QStringLiteral("  20 10.12.2013")));
  // The number is part of what the filter sees.
  f.filterText = QStringLiteral("  20 ");
  EXPECT_EQ(Build(f).numbers, QList<int>{20});
}

// LogLineStore joins blocks into one run of rows, and each entry keeps its own file number. Three
// blocks of four give 12 rows. An empty block at the end adds no row and must not disturb lookups.
TEST(LogView, LinesStoreFindsPositions) {
  LogLineStore lines;
  for (int b = 0; b < 3; ++b) {
    LogLineBlock block;
    // File numbers are b*10+i, so they jump between blocks (0-3, 10-13, 20-23). fileNumber and
    // positionOf must map through the blocks instead of assuming row+1.
    for (int i = 0; i < 4; ++i) block.append(QStringLiteral("blå %1").arg(b * 10 + i), b * 10 + i);
    lines.append(std::move(block));
  }
  lines.append(LogLineBlock());
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines.line(0), QStringLiteral("blå 0"));
  // Row 5 is the second entry of the second block, number 11.
  EXPECT_EQ(lines.line(5), QStringLiteral("blå 11"));
  EXPECT_EQ(lines.line(11), QStringLiteral("blå 23"));
  // A row past the end gives an empty string instead of failing.
  EXPECT_EQ(lines.line(12), QString());
  // Row 7 is the last entry of block 1, whose number is 13.
  EXPECT_EQ(lines.fileNumber(7), 13);
  // positionOf is the inverse of fileNumber: number 21 sits in block 2 at entry 1, row 4 + 4 + 1 =
  // 9. Number 5 is in no block, so -1.
  EXPECT_EQ(lines.positionOf(21), 9);
  EXPECT_EQ(lines.positionOf(5), -1);
}

// Writes a file under the environment's appData folder with every line ending in CR LF, including
// the last, and returns its full path.
class LogFiles : public FoundationEnv {
 protected:
  QString WriteLines(const QString& name, const QStringList& lines) {
    const QString path = appData() + QLatin1Char('/') + name;
    WriteFile(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return path;
  }
};

// BuildLogView splits on CR LF and on bare LF, and a last line without an ending still counts:
// four lines here. Each line is trimmed at both ends. Both byte forms of the first two lines must
// come out as the same text.
TEST_F(LogFiles, FileReadAsTheProgramReadsTextFiles) {
  const QString path = appData() + QStringLiteral("/mixed.log");
  // A UTF-8 line, a Windows-1252 line and blanks at both ends.
  WriteFile(path, QByteArray("  bl\xc3\xa5 \r\nbl\xe5\n\n  siste  "));
  LogView view;
  QString error;
  ASSERT_TRUE(BuildLogView(path, LogViewOptions(), &view, &error)) << error.toStdString();
  ASSERT_EQ(view.lines.size(), 4);
  EXPECT_EQ(view.lines.line(0), QStringLiteral("blå"));
  EXPECT_EQ(view.lines.line(1), QStringLiteral("blå"));
  EXPECT_EQ(view.lines.line(2), QString());
  EXPECT_EQ(view.lines.line(3), QStringLiteral("siste"));
  EXPECT_EQ(view.countText, QStringLiteral("4 linjer"));

  // A missing file fails with the program's message: the path, two blanks and the error number in
  // brackets.
  EXPECT_FALSE(BuildLogView(appData() + QStringLiteral("/finnes-ikke.log"), LogViewOptions(), &view, &error));
  EXPECT_EQ(error, QStringLiteral("Feil under åpning av ") + appData() + QStringLiteral("/finnes-ikke.log  (FEILNR.: 2)"));
  // A folder cannot be opened as a log either; only the message start is checked.
  EXPECT_FALSE(BuildLogView(appData(), LogViewOptions(), &view, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Feil under åpning av ")));
}

TEST_F(LogFiles, ShownLinesSaved) {
  LogView view;
  QString error;
  LogViewOptions o;
  o.filter = true;
  o.filterText = QStringLiteral("FEIL:");
  ASSERT_TRUE(BuildLogView(WriteLines(QStringLiteral("a.log"), SixtyLines()), o, &view, &error));
  const QString out = appData() + QStringLiteral("/utdrag.log");
  ASSERT_TRUE(SaveLogLines(view.lines, out, &error));
  EXPECT_EQ(ReadFile(out), QStringLiteral("10.12.2013 14:05:09 linje 10 FEIL: noe gikk galt\r\n"
                                          "10.12.2013 14:05:09 linje 20 FEIL: noe gikk galt\r\n"
                                          "10.12.2013 14:05:09 linje 30 FEIL: noe gikk galt\r\n"));
  // A target in a folder that does not exist fails and fills error.
  EXPECT_FALSE(SaveLogLines(view.lines, appData() + QStringLiteral("/mangler/utdrag.log"), &error));
  EXPECT_FALSE(error.isEmpty());
}

// ClearLogFile rewrites any other file down to a single clear notice line. For the program's own
// log it uses the log's own clear, which also resets the in-memory lines and the error count. Of
// the two written lines, only the "FEIL:" one is counted, giving 1.
TEST_F(LogFiles, ClearingTheProgramsLogAndAnotherFile) {
  OpenMain(false);
  const QString own = appData() + QStringLiteral("/bedrivo.log");
  // Points the program's log at a file in appData and turns file logging on, so WriteLog keeps
  // lines in memory and also writes them to that path.
  SetLogFilePath(own);
  SetLogToFile(true);
  WriteLog(QStringLiteral("FEIL: noe"));
  WriteLog(QStringLiteral("linje to"));
  ASSERT_EQ(LogErrorCount(), 1);

  // Another file: only it is rewritten; the program's log keeps its lines and count.
  const QString other = WriteLines(QStringLiteral("annen.log"), SixtyLines());
  QString error;
  ASSERT_TRUE(ClearLogFile(other, &error)) << error.toStdString();
  const QString cleared = ReadFile(other);
  EXPECT_TRUE(cleared.endsWith(QStringLiteral(" LOGGFIL TØMT (TextFile.ClearLog).\r\n"))) << cleared.toStdString();
  // Exactly one CR LF: the sixty lines are gone and only the notice remains.
  EXPECT_EQ(cleared.count(QStringLiteral("\r\n")), 1);
  EXPECT_EQ(bedrivo::LogLines().size(), 2);
  EXPECT_EQ(LogErrorCount(), 1);

  // The program's own log: the log's own clear operation.
  ASSERT_TRUE(ClearLogFile(own, &error));
  // Clearing the own log leaves one line in memory, and the file ends with the notice.
  EXPECT_EQ(bedrivo::LogLines().size(), 1);
  EXPECT_EQ(LogErrorCount(), 0);
  EXPECT_TRUE(ReadFile(own).endsWith(QStringLiteral(" LOGGFIL TØMT (TextFile.ClearLog).\r\n")));

  // A path in a missing folder fails.
  EXPECT_FALSE(ClearLogFile(appData() + QStringLiteral("/mangler/x.log"), &error));
}

// The viewer settings live in section LOGPROGRAM. contextSize reads as 2 when unset, and still
// reads 2 after CollectCount is stored as "0", so zero never comes back as the size.
TEST_F(LogFiles, SettingsAndChoices) {
  OpenMain(false);
  EXPECT_EQ(ReadLogViewerSettings().contextSize, 2);
  WriteSectionString(QStringLiteral("LOGPROGRAM"), QStringLiteral("CollectCount"), QStringLiteral("0"));
  EXPECT_EQ(ReadLogViewerSettings().contextSize, 2);
  LogViewOptions s;
  s.numbers = s.tabs = true;
  s.filter = true;  // not kept
  s.filterText = QStringLiteral("SQL-BACKUP:");
  s.contextSize = 7;
  // WriteLogViewerSettings writes to LOGPROGRAM, but the current section pushed here must be
  // restored afterwards.
  PushSection(QStringLiteral("ANNET"));
  WriteLogViewerSettings(s);
  EXPECT_EQ(CurrentSection(), QStringLiteral("ANNET"));  // the caller's section is kept
  ResetSection();
  // Round trip: numbers, tabs, filterText and contextSize come back. filter comes back off
  // although it was on. upperCase and invert keep their default false.
  const LogViewOptions back = ReadLogViewerSettings();
  EXPECT_TRUE(back.numbers);
  EXPECT_FALSE(back.upperCase);
  EXPECT_TRUE(back.tabs);
  EXPECT_FALSE(back.invert);
  EXPECT_FALSE(back.filter);
  EXPECT_EQ(back.filterText, QStringLiteral("SQL-BACKUP:"));
  EXPECT_EQ(back.contextSize, 7);
  // tabs is stored under FixTAB as "1".
  EXPECT_EQ(ReadSectionString(QStringLiteral("LOGPROGRAM"), QStringLiteral("FixTAB")), QStringLiteral("1"));

  // LogFilterChoices gives 18 entries for the given year, including the year with a leading dot.
  // Comparing with a sorted copy shows the list comes already sorted.
  const QStringList choices = LogFilterChoices(QStringLiteral("2026"));
  EXPECT_EQ(choices.size(), 18);
  EXPECT_TRUE(choices.contains(QStringLiteral(".2026")));
  EXPECT_TRUE(choices.contains(QStringLiteral("\\bin\\")));
  QStringList sorted = choices;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(choices, sorted);

  // The first file shown: the newest of the recent list, else the program's log.
  SetLogFilePath(appData() + QStringLiteral("/bedrivo.log"));
  // With no recent "log" files, InitialLogFile falls back to the program's log path.
  EXPECT_EQ(InitialLogFile(), appData() + QStringLiteral("/bedrivo.log"));
  AddRecentFile(QStringLiteral("log"), QStringLiteral("/tmp/a.log"));
  AddRecentFile(QStringLiteral("log"), QStringLiteral("/tmp/b.log"));
  // The file added last counts as newest, so b.log wins over a.log.
  EXPECT_EQ(InitialLogFile(), QStringLiteral("/tmp/b.log"));
}

// FetchedLogFileName takes the last path segment, dropping query and fragment, and percent-decodes
// it. It returns empty when there is no segment, when the name is "." or "..", also when
// percent-encoded, and when decoding yields a slash, backslash or line break. A path inside the
// query is never taken as the name.
TEST(LogFetch, FileNamesOfAddresses) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/remote_backup_20261213.log", "remote_backup_20261213.log"},
      {"http://h/logs/local_backup_20261213.log?dag=1", "local_backup_20261213.log"},
      {"http://h/a.log#slutt", "a.log"},
      {"http://h/m%C3%A5ned.log", "måned.log"},
      {"http://h/", ""},
      {"http://h/?x=/etc/passwd", ""},
      {"http://h/..", ""},
      {"http://h/.", ""},
      {"http://h/%2e%2e", ""},
      {"http://h/a%2Fb.log", ""},
      {"http://h/a%5Cb.log", ""},
      {"http://h/a%0Ab.log", ""},
  };
  for (const auto& [address, name] : cases)
    EXPECT_EQ(FetchedLogFileName(QString::fromUtf8(address)), QString::fromUtf8(name)) << address;
  // BackupLogName joins the prefix, "_backup_" and the date as yyyyMMdd with zero-padded month and
  // day, so 3 December 2026 gives 20261203.
  EXPECT_EQ(BackupLogName(QStringLiteral("remote"), QDate(2026, 12, 3)), QStringLiteral("remote_backup_20261203.log"));
  EXPECT_EQ(LogServerAddress(QStringLiteral("logg.example:8080"), QStringLiteral("a.log")),
            QStringLiteral("http://logg.example:8080/a.log"));
}

class LogServerFetch : public FoundationEnv {
 protected:
  // Starts from the main settings, stores the local test server's address and credentials as the
  // log server, and serves one file that asks for those credentials. Each test then fetches over
  // real HTTP.
  void SetUp() override {
    FoundationEnv::SetUp();
    OpenMain(false);
    ASSERT_TRUE(server_.listening());
    LogServer s;
    // The host setting is host:port without a scheme, the form LogServerAddress expects.
    s.host = QStringLiteral("127.0.0.1:") + QString::number(server_.port());
    s.user = QStringLiteral("logg");
    s.password = QStringLiteral("hemmelig");
    WriteLogServer(s);
    test::HttpReply reply = test::HttpReply::Ok("10.12.2013 14:05:09 fra serveren\r\nlinje 2\r\n");
    // The wrong-password case below depends on the reply requiring these credentials.
    reply.user = "logg";
    reply.password = "hemmelig";
    server_.setReply("/remote_backup_20261213.log", reply);
  }
  test::HttpServer server_;
};

TEST_F(LogServerFetch, FetchedWithTheServersCredentials) {
  // Stored scrambled, read back plain.
  EXPECT_EQ(ReadSectionString(QStringLiteral("SERVER-SETTING-LOG"), QStringLiteral("password")),
            EncodePassword(QStringLiteral("hemmelig")));
  const LogServer s = ReadLogServer();
  QString path, error;
  // The query is sent but is not part of the saved name. The file lands in the tmp folder under
  // the plain name, with the server's bytes unchanged.
  ASSERT_TRUE(FetchLogFile(LogServerAddress(s.host, QStringLiteral("remote_backup_20261213.log?ny=1")), &path, &error))
      << error.toStdString();
  // The name is appended directly, so FolderPath's result ends with a separator.
  EXPECT_EQ(path, FolderPath(QStringLiteral("tmp")) + QStringLiteral("remote_backup_20261213.log"));
  EXPECT_EQ(ReadFile(path), QStringLiteral("10.12.2013 14:05:09 fra serveren\r\nlinje 2\r\n"));
  ASSERT_GE(server_.requestCount(), 1);
  // Basic authorization on the last request shows the stored credentials were sent.
  EXPECT_TRUE(server_.requests().last().headers.value("authorization").startsWith("Basic "));
}

// Each failure must fill error and leave path, the older copy in tmp and the tmp folder as they
// were. The cases are a rejected password, a file the server lacks, and ".." as file name, which
// FetchedLogFileName refuses.
TEST_F(LogServerFetch, FailedRequestChangesNothing) {
  const QString kept = FolderPath(QStringLiteral("tmp")) + QStringLiteral("remote_backup_20261213.log");
  // An older copy with the fetched name must survive the wrong-password attempt.
  WriteFile(kept, QByteArray("gammel\r\n"));
  struct Case {
    const char* what;
    std::function<void()> arrange;
    QString file;
  };
  const Case cases[] = {
      {"wrong password",
       [] {
         LogServer s = ReadLogServer();
         s.password = QStringLiteral("feil");
         WriteLogServer(s);
       },
       QStringLiteral("remote_backup_20261213.log")},
      {"missing file", [] {}, QStringLiteral("finnes_ikke.log")},
      {"no file name", [] {}, QStringLiteral("..")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The wrong password stays stored for later cases; they fail for their own reasons regardless.
    c.arrange();
    // Preset to a marker so the test can see that a failure never writes path.
    QString path = QStringLiteral("uendret"), error;
    EXPECT_FALSE(FetchLogFile(LogServerAddress(ReadLogServer().host, c.file), &path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(path, QStringLiteral("uendret"));
  }
  EXPECT_EQ(ReadFile(kept), QStringLiteral("gammel\r\n"));
  // A file the server lacks leaves no empty file behind.
  EXPECT_FALSE(QFileInfo::exists(FolderPath(QStringLiteral("tmp")) + QStringLiteral("finnes_ikke.log")));
}

// Waits for the loader to finish; every block that arrived on the way is kept.
struct LoadRun {
  // lines gathers every block in arrival order and blocks counts them. rowsAtFirstBlock is the
  // size of the first block, -1 until one arrives. result is set once finished fires.
  LogLineStore lines;
  int blocks = 0;
  int rowsAtFirstBlock = -1;
  std::optional<LogLoadResult> result;
};

// The lambdas capture the LoadRun pointer, so the caller must keep run alive as long as the loader
// can emit. Resetting *run in place keeps the connections working.
void Collect(LogLoader& loader, LoadRun* run) {
  QObject::connect(&loader, &LogLoader::linesRead, [run](const LogLineBlock& b) {
    if (run->blocks++ == 0) run->rowsAtFirstBlock = b.size();
    run->lines.append(b);
  });
  QObject::connect(&loader, &LogLoader::finished, [run](const LogLoadResult& r) { run->result = r; });
}

// Lets events run in slices of up to 50 ms until done holds or ms pass. It checks done once more
// at the end, so a condition met in the last slice still counts.
bool WaitFor(const std::function<bool()>& done, int ms = 60000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

TEST_F(LogFiles, LargeFileArrivesInBlocksInOrder) {
  QStringList lines;
  // 300000 lines make a file large enough that it must arrive in more than one block.
  const int count = 300000;
  lines.reserve(count);
  for (int n = 1; n <= count; ++n)
    lines << QStringLiteral("10.12.2013 14:05:09 START: linje nummer %1 med litt tekst bak").arg(n);
  const QString path = WriteLines(QStringLiteral("stor.log"), lines);

  LogLoader loader;
  LoadRun run;
  Collect(loader, &run);
  LogViewOptions o;
  o.numbers = true;
  QString error;
  // start returns while reading goes on; the blocks come later through the event loop.
  ASSERT_TRUE(loader.start(path, o, &error));
  EXPECT_TRUE(loader.running());
  ASSERT_TRUE(WaitFor([&] { return run.result.has_value(); }));
  EXPECT_FALSE(loader.running());
  // The top of the file came before the rest.
  EXPECT_GT(run.blocks, 1);
  // A first block smaller than the file shows the top was handed over before the whole file was
  // read.
  EXPECT_LT(run.rowsAtFirstBlock, count);
  ASSERT_EQ(run.lines.size(), count);
  EXPECT_EQ(run.result->total, count);
  // As with the builder, the selection is the last row, 299999.
  EXPECT_EQ(run.result->selection, count - 1);
  EXPECT_EQ(run.result->countText, QStringLiteral("300000 linjer"));
  // Rows at both ends and in the middle must each hold their file line with its number prefix,
  // because numbers is on and stripDates off.
  for (const int row : {0, 1999, 2000, 150000, count - 1}) {
    EXPECT_EQ(run.lines.fileNumber(row), row + 1);
    EXPECT_EQ(run.lines.line(row), LogLineNumber(row + 1) + lines[row]);
  }
}

// A second start on the same loader abandons the first read. Big-file blocks already queued must
// be dropped, so only the small file's 60 lines arrive.
TEST_F(LogFiles, NewStartDropsWhatTheEarlierReadHadOnItsWay) {
  QStringList big;
  for (int n = 1; n <= 200000; ++n) big << QStringLiteral("stor fil linje %1").arg(n);
  const QString bigPath = WriteLines(QStringLiteral("stor.log"), big);
  const QString smallPath = WriteLines(QStringLiteral("liten.log"), SixtyLines());

  LogLoader loader;
  LoadRun run;
  Collect(loader, &run);
  QString error;
  ASSERT_TRUE(loader.start(bigPath, LogViewOptions(), &error));
  // Let some of the big file's blocks get queued before the next start.
  QThread::msleep(50);
  ASSERT_TRUE(loader.start(smallPath, LogViewOptions(), &error));
  ASSERT_TRUE(WaitFor([&] { return run.result.has_value(); }));
  // One more event pass lets any late queued block arrive, so a stray big-file block would show in
  // the checks below.
  QCoreApplication::processEvents();
  ASSERT_EQ(run.lines.size(), 60);
  EXPECT_EQ(run.result->total, 60);
  // A row starting with "stor" could only come from the abandoned big file.
  for (int i = 0; i < run.lines.size(); ++i) EXPECT_FALSE(run.lines.line(i).startsWith(QStringLiteral("stor")));

  // A file that cannot be opened starts nothing and stops nothing.
  run = LoadRun();
  EXPECT_FALSE(loader.start(appData() + QStringLiteral("/mangler.log"), LogViewOptions(), &error));
  // The failed start reports the same message form as BuildLogView.
  EXPECT_TRUE(error.startsWith(QStringLiteral("Feil under åpning av ")));
  EXPECT_FALSE(loader.running());

  // Cancelled: nothing more arrives.
  ASSERT_TRUE(loader.start(bigPath, LogViewOptions(), &error));
  // With an always-false condition, WaitFor just runs events for 300 ms. Neither a block nor
  // finished may arrive after cancel.
  loader.cancel();
  WaitFor([] { return false; }, 300);
  EXPECT_FALSE(run.result.has_value());
  EXPECT_EQ(run.lines.size(), 0);
}

}  // namespace
}  // namespace bedrivo::tools
