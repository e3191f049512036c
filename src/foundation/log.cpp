/*
 * Keeps one process-wide log in memory behind a single non-recursive mutex. WriteLog stamps each
 * message, may echo it to stderr, and, when file logging is on, keeps the line and counts errors,
 * warnings and hints by prefix. firstUnsaved marks how much of the list is already in the file.
 * Direct logging appends the rest at each message; otherwise SaveLogAtExit appends it once.
 * LoadLogFile puts the file's earlier lines in front of the unsaved ones, and ClearLog rewrites
 * the file with one marker line.
 */
#include "foundation/log.h"

#include "foundation/ask.h"
#include "foundation/encodings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <cerrno>
#include <cstdio>

namespace bedrivo {

namespace {

struct LogState {
  QStringList lines;
  qsizetype firstUnsaved = 0;   // lines before this index are already in the file
  bool toFile = false;
  bool verbose = false;
  bool direct = false;
  bool echo = false;
  QString path;
  QString lastLine;
  int errors = 0;
  int warnings = 0;
  int hints = 0;
  QString timing = QStringLiteral("LOGSTRING: ");
};

LogState& State() {
  static LogState state;
  return state;
}

QMutex& Mutex() {
  static QMutex m;
  return m;
}

int IoErrorNumber(const QFile& f) {
  // errno of the failed call when the platform left one, else Qt's error code.
  return errno != 0 ? errno : static_cast<int>(f.error());
}

// Appends lines to the log file (created with mode 0600 when missing). 0 or the error number.
int AppendToFile(const QString& path, const QStringList& lines) {
  if (path.isEmpty() || lines.isEmpty()) return 0;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  const bool existed = f.exists();
  // errno is cleared before each call so IoErrorNumber cannot report a value left by an earlier,
  // unrelated call.
  errno = 0;
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return IoErrorNumber(f);
  // Only a newly created file is narrowed to owner-only; an existing log keeps its mode.
  if (!existed) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QByteArray data;
  for (const QString& l : lines) data += l.toUtf8() + "\r\n";
  errno = 0;
  if (f.write(data) != data.size()) return IoErrorNumber(f);
  f.close();
  return f.error() == QFileDevice::NoError ? 0 : IoErrorNumber(f);
}

int RewriteFile(const QString& path, const QStringList& lines) {
  if (path.isEmpty()) return 0;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  errno = 0;
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return IoErrorNumber(f);
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QByteArray data;
  for (const QString& l : lines) data += l.toUtf8() + "\r\n";
  if (f.write(data) != data.size()) return IoErrorNumber(f);
  return 0;
}

QStringList ReadFileLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString text = DecodeText(f.readAll());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(QLatin1Char('\n'));
  // A final line end leaves an empty piece, dropped so each load does not add a blank line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

QString LogTimeStamp() {
  return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

int WriteLogStatus(const QString& message) {
  QString failedPath;
  int result = 0;
  {
    QMutexLocker lock(&Mutex());
    LogState& s = State();
    const QString line = LogTimeStamp() + QLatin1Char(' ') + message;
    if (s.echo) std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    // With file logging off the line is only echoed: not kept, not counted, lastLine unchanged,
    // and -1 returned.
    if (!s.toFile) return -1;
    s.lines << line;
    s.lastLine = line;
    // Prefixes match with case, so "FEIL: disk" counts as an error but "Advarsel: x" counts
    // nothing.
    if (message.startsWith(QLatin1String("ERROR:")) || message.startsWith(QLatin1String("FEIL:"))) ++s.errors;
    else if (message.startsWith(QLatin1String("WARNING:")) || message.startsWith(QLatin1String("ADVARSEL:")))
      ++s.warnings;
    else if (message.startsWith(QLatin1String("HINT:"))) ++s.hints;
    if (!s.direct) return 0;
    // All lines not yet in the file go out together, so lines held back by an earlier failure are
    // retried here.
    result = AppendToFile(s.path, s.lines.mid(s.firstUnsaved));
    if (result == 0) s.firstUnsaved = s.lines.size();
    else {
      // On failure firstUnsaved stays put and the failure itself counts as one more error.
      ++s.errors;
      failedPath = s.path;
    }
  }
  // Outside the lock: the message box may run an event loop that logs.
  if (!failedPath.isEmpty())
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Feil under åpning av ") + failedPath + QStringLiteral("  (") +
                                            QString::number(result) + QLatin1Char(')'));
  return result;
}

void WriteLog(const QString& message) { WriteLogStatus(message); }

void ClearLog() {
  QMutexLocker lock(&Mutex());
  LogState& s = State();
  const QString line = LogTimeStamp() + QStringLiteral(" LOGGFIL TØMT (TextFile.ClearLog).");
  s.lines = QStringList{line};
  s.lastLine = line;
  // Only the error count is reset; warnings and hints keep counting.
  s.errors = 0;
  // When the rewrite fails, the marker line counts as unsaved and is appended on a later flush.
  if (!s.path.isEmpty() && RewriteFile(s.path, s.lines) == 0) s.firstUnsaved = 1;
  else s.firstUnsaved = 0;
}

void SetLogToFile(bool on) { QMutexLocker l(&Mutex()); State().toFile = on; }
bool LogToFile() { QMutexLocker l(&Mutex()); return State().toFile; }
void SetVerboseLogging(bool on) { QMutexLocker l(&Mutex()); State().verbose = on; }
bool VerboseLogging() { QMutexLocker l(&Mutex()); return State().verbose; }
void SetDirectLogging(bool on) { QMutexLocker l(&Mutex()); State().direct = on; }
bool DirectLogging() { QMutexLocker l(&Mutex()); return State().direct; }
void SetLogEcho(bool on) { QMutexLocker l(&Mutex()); State().echo = on; }
void SetLogFilePath(const QString& path) { QMutexLocker l(&Mutex()); State().path = path; }
QString LogFilePath() { QMutexLocker l(&Mutex()); return State().path; }

void LoadLogFile() {
  QMutexLocker lock(&Mutex());
  LogState& s = State();
  if (s.path.isEmpty() || !QFileInfo::exists(s.path)) return;
  // The file's lines come first; lines of this run not yet in the file follow them.
  const QStringList earlier = ReadFileLines(s.path);
  const QStringList fresh = s.lines.mid(s.firstUnsaved);
  s.lines = earlier + fresh;
  // Lines of this run already saved are part of earlier, so only the unsaved tail follows it.
  s.firstUnsaved = earlier.size();
}

bool SaveLogAtExit() {
  // The timing line is logged before taking the lock, since WriteLog takes the same non-recursive
  // mutex and would block forever under it.
  if (LogToFile()) WriteLog(StartupTimingText());
  QMutexLocker lock(&Mutex());
  LogState& s = State();
  int result = 0;
  if (s.toFile) result = AppendToFile(s.path, s.lines.mid(s.firstUnsaved));
  // The in-memory list is emptied even when the append fails.
  s.lines.clear();
  s.firstUnsaved = 0;
  return result == 0;
}

QStringList LogLines() { QMutexLocker l(&Mutex()); return State().lines; }
QString LastLogLine() { QMutexLocker l(&Mutex()); return State().lastLine; }
int LogErrorCount() { QMutexLocker l(&Mutex()); return State().errors; }
int LogWarningCount() { QMutexLocker l(&Mutex()); return State().warnings; }
int LogHintCount() { QMutexLocker l(&Mutex()); return State().hints; }
void CountLogError() { QMutexLocker l(&Mutex()); ++State().errors; }

QString StartupTimingText() { QMutexLocker l(&Mutex()); return State().timing; }

void MarkStartupStage(const QString& stage, bool start) {
  QMutexLocker l(&Mutex());
  // Each call appends " <stage>_Start: <time>" or " <stage>_Stop: <time>", so the text grows in
  // call order.
  State().timing += QLatin1Char(' ') + stage + (start ? QStringLiteral("_Start: ") : QStringLiteral("_Stop: ")) +
                    LogTimeStamp();
}

void ResetLog() {
  QMutexLocker l(&Mutex());
  // Everything returns to its defaults, including the path, the switches, the counters and the
  // "LOGSTRING: " timing prefix.
  State() = LogState();
}

}  // namespace bedrivo
