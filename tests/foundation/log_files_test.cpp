// The log with its counters and file, text files with their messages, file helpers.
#include "foundation/file_functions.h"
#include "foundation/start_program.h"
#include "foundation/scripted_answers.h"
#include "foundation/text_file_io.h"
#include "foundation_env.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace bedrivo;
using bedrivo::test::FoundationEnv;

namespace {

// The log file sits in the temporary $APPDATA. FileLines splits on CRLF.
class LogTest : public FoundationEnv {
 protected:
  QString logFile() const { return appData() + QStringLiteral("/bedrivo.log"); }
  QStringList FileLines(const QString& path) {
    QStringList l = ReadFile(path).split(QStringLiteral("\r\n"));
    // A file ending in CRLF splits into a trailing empty string. Dropping it makes the count equal
    // the lines written, and an empty file gives an empty list.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
  }
};

// With logging off, WriteLogStatus returns -1 and keeps and counts nothing. With it on, it returns
// 0. FEIL:/ERROR: count as errors, ADVARSEL:/WARNING: as warnings and HINT: as hints, but only as
// an exact upper-case prefix at the very start. Lower case, a leading space and "SQLERROR:" are
// not counted.
TEST_F(LogTest, CountsByPrefixOnlyWhileLoggingIsOn) {
  EXPECT_EQ(WriteLogStatus(QStringLiteral("FEIL: av")), -1);
  EXPECT_EQ(LogErrorCount(), 0);
  EXPECT_TRUE(LogLines().isEmpty());

  SetLogToFile(true);
  struct Case {
    const char* message;
    int errors, warnings, hints;
  };
  const Case cases[] = {
      {"FEIL: kan ikke", 1, 0, 0},    {"ERROR: x", 2, 0, 0},     {"ADVARSEL: y", 2, 1, 0},
      {"WARNING: z", 2, 2, 0},        {"HINT: h", 2, 2, 1},      {"feil: små bokstaver", 2, 2, 1},
      {" FEIL: innrykk", 2, 2, 1},    {"SQLERROR: x", 2, 2, 1},  {"Viser hovedmeny", 2, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteLogStatus(QString::fromUtf8(c.message)), 0);
    EXPECT_EQ(LogErrorCount(), c.errors) << c.message;
    EXPECT_EQ(LogWarningCount(), c.warnings) << c.message;
    EXPECT_EQ(LogHintCount(), c.hints) << c.message;
  }
  // Each kept line is "dd.MM.yyyy hh:mm:ss message".
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d Viser hovedmeny$"))
                  .match(LastLogLine())
                  .hasMatch())
      << LastLogLine().toStdString();
  // All nine messages are kept, counted or not.
  EXPECT_EQ(LogLines().size(), 9);
}

// ClearLog works with logging off. It rewrites the file to one marker line, resets the error count
// that "FEIL: før" raised, and leaves memory holding the same single line.
TEST_F(LogTest, ClearLogLeavesOneLineAndWorksWithLoggingOff) {
  SetLogFilePath(logFile());
  WriteFile(logFile(), QStringLiteral("a\r\nb\r\n"));
  SetLogToFile(true);
  WriteLog(QStringLiteral("FEIL: før"));
  SetLogToFile(false);
  ClearLog();
  const QStringList lines = FileLines(logFile());
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" LOGGFIL TØMT (TextFile.ClearLog).")));
  EXPECT_EQ(LogErrorCount(), 0);
  EXPECT_EQ(LogLines(), lines);
}

// LoadLogFile places the file's lines before those already in memory. At exit only this run's
// lines are appended after what the file holds by then, so another instance's line written
// meanwhile stays in place and "tidligere" is not duplicated. A last LOGSTRING line carries each
// stage's start and stop stamps, and memory is emptied afterwards.
TEST_F(LogTest, ExitAppendsThisRunsLinesSoAnotherInstanceLosesNothing) {
  SetLogFilePath(logFile());
  WriteFile(logFile(), QStringLiteral("01.01.2020 10:00:00 tidligere\r\n"));
  SetLogToFile(true);
  WriteLog(QStringLiteral("før innlasting"));
  LoadLogFile();
  EXPECT_EQ(LogLines().size(), 2);
  EXPECT_EQ(LogLines().first(), QStringLiteral("01.01.2020 10:00:00 tidligere"));
  WriteLog(QStringLiteral("denne kjøringen"));
  // Another instance writes its lines meanwhile.
  TextFileIO::AppendLine(logFile(), QStringLiteral("01.01.2020 11:00:00 den andre"));
  MarkStartupStage(QStringLiteral("Felles"), true);
  MarkStartupStage(QStringLiteral("Felles"), false);
  ASSERT_TRUE(SaveLogAtExit());
  const QStringList lines = FileLines(logFile());
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("01.01.2020 10:00:00 tidligere"));
  EXPECT_EQ(lines[1], QStringLiteral("01.01.2020 11:00:00 den andre"));
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" før innlasting")));
  EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" denne kjøringen")));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+ \\S+ LOGSTRING:  Felles_Start: \\d\\d\\.\\d\\d\\.\\d{4} "
                                                "\\d\\d:\\d\\d:\\d\\d Felles_Stop: \\S+ \\S+$"))
                  .match(lines[4])
                  .hasMatch())
      << lines[4].toStdString();
  EXPECT_TRUE(LogLines().isEmpty());

  // With logging off the file is left alone.
  ResetLog();
  SetLogFilePath(logFile());
  WriteLog(QStringLiteral("av"));
  SaveLogAtExit();
  EXPECT_EQ(FileLines(logFile()).size(), 5);
}

// With direct logging, each line reaches the file at once and the exit adds only the timing line.
TEST_F(LogTest, DirectAppendWritesEachLineAtOnce) {
  SetLogFilePath(logFile());
  SetLogToFile(true);
  SetDirectLogging(true);
  EXPECT_EQ(WriteLogStatus(QStringLiteral("en")), 0);
  EXPECT_EQ(FileLines(logFile()).size(), 1);
  WriteLog(QStringLiteral("to"));
  EXPECT_EQ(FileLines(logFile()).size(), 2);
  SaveLogAtExit();
  EXPECT_EQ(FileLines(logFile()).size(), 3) << "only the timing line is left for the exit";
  // Masking the owner, group and other permission bits must leave only owner read and write.
  EXPECT_EQ(QFileInfo(logFile()).permissions() & QFileDevice::Permissions(0x7077),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  // A file that cannot be written: counted and shown, never thrown.
  ScriptedAnswers answers;
  // A plain file used as a folder makes the log path impossible to open. WriteLogStatus returns a
  // positive value, counts one error and shows one message.
  WriteFile(appData() + QStringLiteral("/enfil"), QByteArray("x"));
  const QString bad = appData() + QStringLiteral("/enfil/bedrivo.log");
  SetLogFilePath(bad);
  const int before = LogErrorCount();
  EXPECT_GT(WriteLogStatus(QStringLiteral("tre")), 0);
  EXPECT_EQ(LogErrorCount(), before + 1);
  ASSERT_EQ(answers.messages().size(), 1);
  EXPECT_TRUE(answers.messages()[0].startsWith(QStringLiteral("FEIL: Feil under åpning av ") + bad + QStringLiteral("  (")));
}

class TextFileIOTest : public FoundationEnv {};

// Every failing operation returns a nonzero code equal to LastResult and shows exactly one
// message. The error count grows by one per row because the log is not reset between rows. Closing
// or reading a file that was never opened also fails.
TEST_F(TextFileIOTest, FailuresGiveTheirMessagesAndCountAsErrors) {
  ScriptedAnswers answers;
  const QString missing = appData() + QStringLiteral("/mangler.txt");
  const QString noFolder = appData() + QStringLiteral("/ingen/mappe/ny.txt");
  struct Case {
    const char* what;
    std::function<int(TextFileIO&)> run;
    QString message;
  };
  const Case cases[] = {
      {"open for reading", [&](TextFileIO& f) { return f.OpenRead(missing); },
       QStringLiteral("FEIL: Feil under åpning av ") + missing + QStringLiteral("  (FEILNR.: 2)")},
      {"open for appending", [&](TextFileIO& f) { return f.OpenAppend(missing); },
       QStringLiteral("FEIL: Feil under åpning av ") + missing + QStringLiteral("  (2)")},
      {"create", [&](TextFileIO& f) { return f.Create(noFolder); },
       QStringLiteral("FEIL: Feil under oppretting av ny fil: ") + noFolder + QStringLiteral("  (2)")},
      {"close", [&](TextFileIO& f) { return f.Close(); }, QStringLiteral("FEIL: Feil under lukking av fil")},
      {"read a line", [&](TextFileIO& f) {
         QString line;
         // ReadLine returns a bool, so failure is turned into LastResult for the comparison.
         return f.ReadLine(&line) ? 0 : f.LastResult();
       },
       QStringLiteral("FEIL: Lesefeil i tekstfil ")},
  };
  int errors = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing per row leaves only this row's message in answers.
    answers.clear();
    TextFileIO f;
    const int r = c.run(f);
    EXPECT_NE(r, 0);
    EXPECT_EQ(f.LastResult(), r);
    EXPECT_EQ(LogErrorCount(), ++errors);
    EXPECT_EQ(answers.messages(), QStringList{c.message});
  }
  // With logging on, the same read failure also leaves a log line.
  SetLogToFile(true);
  TextFileIO f;
  QString line;
  EXPECT_FALSE(f.ReadLine(&line));
  EXPECT_EQ(LogMessages(), QStringList{QStringLiteral("Lesefeil i tekstfil.")});
  // Writing to a file that is not open: counted, no message.
  answers.clear();
  EXPECT_NE(f.WriteLine(QStringLiteral("x")), 0);
  EXPECT_TRUE(answers.messages().isEmpty());
}

// The lines are padded UTF-8, tab-led Latin-1, LF-only, empty, and a last one without a line end.
// Each comes back trimmed and decoded, and the empty line is kept.
TEST_F(TextFileIOTest, ReadsTrimmedLinesInEitherEncodingAndWritesUtf8) {
  const QString path = appData() + QStringLiteral("/tekst.txt");
  WriteFile(path, QByteArray("  Bj\xc3\xb8rn  \r\n\tK\xe5re\n\nsiste"));
  TextFileIO f;
  ASSERT_EQ(f.OpenRead(path), 0);
  QStringList lines;
  QString line;
  while (f.ReadLine(&line)) lines << line;
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Bjørn"), QStringLiteral("Kåre"), QString(), QStringLiteral("siste")}));
  EXPECT_EQ(f.Close(), 0);

  const QString out = appData() + QStringLiteral("/ut.txt");
  // AppendLine creates a missing file, then appends. Output is UTF-8 with CRLF endings.
  EXPECT_EQ(TextFileIO::AppendLine(out, QStringLiteral("første")), 0);  // created
  EXPECT_EQ(TextFileIO::AppendLine(out, QStringLiteral("andre")), 0);   // appended
  QFile back(out);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll(), QByteArray("f\xc3\xb8rste\r\nandre\r\n"));
  // FindLineInFile returns the first line containing the text, matched after decoding, or an empty
  // string when none does.
  EXPECT_EQ(FindLineInFile(path, QStringLiteral("år")), QStringLiteral("Kåre"));
  EXPECT_EQ(FindLineInFile(path, QStringLiteral("ingen")), QString());
}

class FileFunctionsTest : public FoundationEnv {};

// The sizes cover empty, one below, exactly at and one above 16384, plus several chunks with a
// partial tail. The i*7%251 pattern makes a misplaced chunk show up as different bytes.
TEST_F(FileFunctionsTest, CopyFileKeepDateCopiesEveryBlockAndTheDate) {
  const QDateTime stamp(QDate(2013, 12, 24), QTime(18, 0, 0));
  for (const int size : {0, 100, 16384, 16385, 40000}) {
    SCOPED_TRACE(size);
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7 % 251);
    const QString src = appData() + QStringLiteral("/kilde-%1.bin").arg(size);
    const QString dst = appData() + QStringLiteral("/kopi-%1.bin").arg(size);
    WriteFile(src, data);
    {
      QFile f(src);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      f.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    // The 50000-byte target is longer than every source, so a copy that did not truncate would
    // leave trailing 'x' bytes.
    WriteFile(dst, QByteArray(50000, 'x'));  // an older, longer target is replaced
    ASSERT_TRUE(CopyFileKeepDate(src, dst));
    QFile copy(dst);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), data);
    EXPECT_EQ(QFileInfo(dst).lastModified(), stamp);
  }
  SetLogToFile(true);
  // A missing source or a missing target folder returns false, and no target is created. Each
  // failure logs a "FEIL: kan ikke kopiere <source> til ..." line and counts as an error.
  EXPECT_FALSE(CopyFileKeepDate(appData() + QStringLiteral("/mangler"), appData() + QStringLiteral("/x")));
  EXPECT_FALSE(QFileInfo::exists(appData() + QStringLiteral("/x")));
  EXPECT_FALSE(CopyFileKeepDate(appData() + QStringLiteral("/kilde-100.bin"), appData() + QStringLiteral("/ingen/mappe/x")));
  const QStringList log = LogMessages();
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].startsWith(QStringLiteral("FEIL: kan ikke kopiere ") + appData() + QStringLiteral("/mangler til ")));
  EXPECT_EQ(LogErrorCount(), 2);
}

// FileSizeOf gives -1 for a missing file and for a folder. FileDateOf gives about the current time
// for a missing file.
TEST_F(FileFunctionsTest, SizeDateAndUse) {
  const QString path = appData() + QStringLiteral("/fil.txt");
  const QString missing = appData() + QStringLiteral("/mangler.txt");
  WriteFile(path, QByteArray("12345"));
  EXPECT_EQ(FileSizeOf(path), 5);
  EXPECT_EQ(FileSizeOf(missing), -1);
  EXPECT_EQ(FileSizeOf(appData()), -1) << "a folder is no file";
  EXPECT_EQ(FileDateOf(path), QFileInfo(path).lastModified());
  EXPECT_GE(FileDateOf(missing), QDateTime::currentDateTime().addSecs(-5));

  // A missing file counts as in use. A file counts as in use while another descriptor holds an
  // exclusive flock, and as free again after close.
  EXPECT_TRUE(FileInUse(missing));
  EXPECT_FALSE(FileInUse(path));
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_TRUE(FileInUse(path)) << "locked by another user of the file";
  ::close(fd);
  EXPECT_FALSE(FileInUse(path));
}

}  // namespace

namespace {

class StartProgramTest : public FoundationEnv {};

// The script writes its two arguments and its working folder. Double quotes keep "en to" as one
// argument, and the start is logged as a STARTPROG line.
TEST_F(StartProgramTest, StartsProgramsLogsAndRefusesWhatItMustNotOpen) {
  SetLogToFile(true);
  const QString script = appData() + QStringLiteral("/skriv.sh");
  const QString out = appData() + QStringLiteral("/ut.txt");
  WriteFile(script, QStringLiteral("#!/bin/sh\necho \"$1|$2|$(pwd)\" > \"") + out + QStringLiteral("\"\n"));
  QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QDir().mkpath(appData() + QStringLiteral("/arbeid"));

  ASSERT_TRUE(StartProgram(script, QStringLiteral("\"en to\" tre"), appData() + QStringLiteral("/arbeid")));
  EXPECT_EQ(LogMessages().last(), QStringLiteral("STARTPROG: program=") + script +
                                      QStringLiteral(" parameter=\"en to\" tre fra=") + appData() + QStringLiteral("/arbeid"));
  // The program runs on its own, so its output is polled for up to 100 x 50 ms.
  for (int i = 0; i < 100 && ReadFile(out).isEmpty(); ++i) QThread::msleep(50);
  EXPECT_EQ(ReadFile(out), QStringLiteral("en to|tre|") + appData() + QStringLiteral("/arbeid\n"));

  struct Case {
    QString path;
    QString parameters;
  };
  // Refused: non-file URLs, a file URL outside the program's folders, a 300-character name, 256
  // characters of parameters, a missing file and an empty path.
  const Case refused[] = {
      {QStringLiteral("javascript:alert(1)"), QString()},
      {QStringLiteral("smb://server/del"), QString()},
      {QStringLiteral("file:///etc/passwd"), QString()},  // only files of the program's folders
      {appData() + QLatin1Char('/') + QString(300, QLatin1Char('x')), QString()},
      {script, QString(256, QLatin1Char('p'))},
      {appData() + QStringLiteral("/finnes-ikke"), QString()},
      {QString(), QString()},
  };
  for (const Case& c : refused) EXPECT_FALSE(StartProgram(c.path, c.parameters)) << c.path.left(60).toStdString();
}

}  // namespace
