#pragma once
// The log viewer without its window: which lines of a log file show and how, the status
// texts, the selection, the fetch from the log server and the viewer's settings.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace bedrivo::tools {

struct LogViewOptions {
  bool numbers = false;     // "#"
  bool filter = false;      // the filter switch
  bool invert = false;      // "!"
  bool context = false;     // the context switch
  bool stripDates = false;  // "Fjern tid og dato fra linjer"
  bool upperCase = false;   // "a=A"
  bool tabs = false;        // "T"
  QString filterText;
  int contextSize = 2;
  int chosenLine = 0;       // file line number of the selected line, 0 when none
};

// A line that starts with the program's time stamp ("DD.MM.YYYY HH:MM:SS") or the short
// month-day form loses its first 19 characters; other lines come back unchanged.
QString StripLogTimeStamp(const QString& line);
// The line number in front of a line: at least four wide, never cut, and a blank.
QString LogLineNumber(int n);

// Builds the shown lines one file line at a time, so a large file can show as it is read.
class LogViewBuilder {
 public:
  explicit LogViewBuilder(const LogViewOptions& options);
  // Takes file line number total() + 1; true when it shows, with its shown text.
  bool add(const QString& line, QString* shown);
  int total() const { return total_; }
  int shownCount() const { return shown_; }
  int longest() const { return longest_; }
  // The first status field: "N av M linjer" with the filter switch on, else "M linjer".
  QString countText() const;
  // The shown position to select: with the context switch on the chosen line when it
  // shows, otherwise the last shown line; -1 when nothing shows.
  int selection() const;

 private:
  LogViewOptions o_;
  QString needle_;
  int total_ = 0, shown_ = 0, longest_ = 0, chosenPosition_ = -1;
};

// Shown lines kept compactly (UTF-8 in blocks), with the file line number of each; a log
// of a million lines is held in little more than its own size.
class LogLineBlock {
 public:
  void append(const QString& line, int fileNumber);
  int size() const { return static_cast<int>(ends_.size()); }
  bool empty() const { return ends_.empty(); }
  QString line(int i) const;
  int fileNumber(int i) const { return numbers_[static_cast<size_t>(i)]; }
  qsizetype bytes() const { return text_.size(); }

 private:
  QByteArray text_;
  std::vector<qsizetype> ends_;
  std::vector<int> numbers_;
};

class LogLineStore {
 public:
  void append(LogLineBlock block);
  void clear();
  int size() const { return size_; }
  QString line(int row) const;
  int fileNumber(int row) const;
  // Finds the shown position of a file line number; -1 when it does not show.
  int positionOf(int fileNumber) const;

 private:
  const LogLineBlock* blockOf(int row, int* inBlock) const;
  std::vector<LogLineBlock> blocks_;
  std::vector<int> starts_;  // first row of each block
  int size_ = 0;
};

// Reads a log file line by line as the viewer shows it: each line decoded on its own
// (UTF-8 when valid, else Windows-1252) and trimmed, as the program's text files are read.
// A file that cannot be opened gives the text-file message as error().
class LogFileReader {
 public:
  explicit LogFileReader(const QString& path);
  ~LogFileReader();
  LogFileReader(const LogFileReader&) = delete;
  LogFileReader& operator=(const LogFileReader&) = delete;
  bool isOpen() const;
  QString error() const { return error_; }
  bool next(QString* line);
  qint64 size() const;
  qint64 position() const;

 private:
  struct Impl;
  Impl* d_;
  QString error_;
};

// The whole view of a file at once (the command line, tests). False with the text-file
// message in *error when the file cannot be read.
struct LogView {
  LogLineStore lines;
  int total = 0, longest = 0, selection = -1;
  QString countText;
};
bool BuildLogView(const QString& path, const LogViewOptions& options, LogView* view, QString* error);

// Writes the shown lines to a file (UTF-8, CR LF). False with the reason in *error.
bool SaveLogLines(const LogLineStore& lines, const QString& path, QString* error);

// "Tøm": the program's own log is cleared with the log (ClearLog); any other file is
// rewritten with the one line the clear operation writes, and the program's log is left
// alone. False with the reason in *error.
bool ClearLogFile(const QString& path, QString* error);

// The log server: section "SERVER-SETTING-LOG" ("server", "username", "password" stored
// scrambled).
struct LogServer {
  QString host;
  QString user;
  QString password;
};
LogServer ReadLogServer();
void WriteLogServer(const LogServer& server);

// Addresses on the log server. kind "local" / "remote": the day's backup log.
QString LogServerAddress(const QString& host, const QString& file);
QString BackupLogName(const QString& kind, const QDate& day);
// The file name a fetched address is stored under in the tmp folder: the part after the
// last "/" without query or fragment. Empty when that is no usable file name ("", ".",
// "..", a name with a "\" or a control character).
QString FetchedLogFileName(const QString& address);
// Fetches address into FolderPath("tmp") with the log server's credentials; the stored
// file's path in *path. False with the client's error in *error; nothing else changes.
bool FetchLogFile(const QString& address, QString* path, QString* error);

// The filter text's choices: the fixed ones and "." + year, sorted.
QStringList LogFilterChoices(const QString& year);

// Section "LOGPROGRAM": the switches "#", "a=A", "T" and "!", the filter text and the
// context size (0 reads as 2). The filter, context and date switches are not kept.
LogViewOptions ReadLogViewerSettings();
void WriteLogViewerSettings(const LogViewOptions& options);

// The file the viewer shows first: the newest of the recent list "log", else the program's
// own log.
QString InitialLogFile();

}  // namespace bedrivo::tools
