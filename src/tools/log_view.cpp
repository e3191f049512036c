/*
 * Decides which lines of a log file show and how, stores the shown lines compactly, and handles
 * the viewer's file operations, server settings and saved options. LogFileReader yields decoded
 * lines, LogViewBuilder numbers and filters them one at a time, and the shown text goes into
 * LogLineBlocks. Those blocks are collected in a LogLineStore that is indexed by shown row.
 * BuildLogView runs this whole path at once, while the loader runs it in steps. The remaining
 * functions read and write settings sections, save or clear files, and fetch a log over HTTP into
 * the tmp folder.
 */
#include "tools/log_view.h"

#include "comm/http_download.h"
#include "foundation/date_text.h"
#include "foundation/encodings.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/password_scramble.h"
#include "foundation/recent_files.h"
#include "foundation/settings_store.h"
#include "foundation/text_functions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cerrno>

namespace bedrivo::tools {

namespace {

const char kLogSection[] = "LOGPROGRAM";
const char kServerSection[] = "SERVER-SETTING-LOG";

// The position is 1-based: At(s, 3, '.') tests s[2].
bool At(const QString& s, int position, char c) { return s[position - 1] == QLatin1Char(c); }

}  // namespace

QString StripLogTimeStamp(const QString& line) {
  // The checks reach index 16, so only lines of 17 or more characters are tested.
  if (line.size() <= 16) return line;
  // "10.12.2013 14:05:09 ..." and the short form "Dec 10 14:05:09 ..." of other programs.
  const bool longForm = At(line, 3, '.') && At(line, 6, '.') && At(line, 14, ':') && At(line, 17, ':');
  const bool shortForm = At(line, 4, ' ') && At(line, 7, ' ') && At(line, 10, ':') && At(line, 13, ':');
  // Example: "10.12.2013 14:05:09 x" has '.' at indexes 2 and 5 and ':' at 13 and 16, so
  // everything from index 19 on is kept.
  return longForm || shortForm ? line.mid(19) : line;
}

QString LogLineNumber(int n) {
  QString s = QString::number(n);
  // Pads to at least four characters: 7 gives "   7 " and 12345 gives "12345 ".
  if (s.size() < 4) s.prepend(QString(4 - s.size(), QLatin1Char(' ')));
  return s + QLatin1Char(' ');
}

LogViewBuilder::LogViewBuilder(const LogViewOptions& options) : o_(options) {
  // A negative context size is clamped to 0, so the window is never empty around the chosen line.
  o_.contextSize = std::max(0, o_.contextSize);
  needle_ = o_.upperCase ? o_.filterText.toUpper() : o_.filterText;
}

bool LogViewBuilder::add(const QString& fileLine, QString* shown) {
  // n is the 1-based file line number and is counted for every line, whether it shows or not.
  const int n = ++total_;
  QString line = o_.stripDates ? StripLogTimeStamp(fileLine) : fileLine;
  // The longest length is measured after date stripping but before the number prefix and tab
  // expansion.
  longest_ = std::max(longest_, static_cast<int>(line.size()));
  if (o_.numbers) line.prepend(LogLineNumber(n));
  bool show = true;
  if (o_.context) {
    const qint64 l = o_.chosenLine;
    show = l - o_.contextSize <= n && n <= l + o_.contextSize;
  } else if (o_.filter) {
    // The match runs after the number is prepended, so filter text can also hit the line-number
    // digits.
    const bool contains = (o_.upperCase ? line.toUpper() : line).contains(needle_);
    show = o_.invert ? !contains : contains;
  }
  if (!show) return false;
  if (o_.tabs) line = ExpandTabs(line);
  // The 0-based shown position is taken before shown_ goes up.
  if (o_.context && n == o_.chosenLine) chosenPosition_ = shown_;
  ++shown_;
  if (shown) *shown = line;
  return true;
}

QString LogViewBuilder::countText() const {
  if (o_.filter)
    return QString::number(shown_) + QStringLiteral(" av ") + QString::number(total_) + QStringLiteral(" linjer");
  return QString::number(total_) + QStringLiteral(" linjer");
}

int LogViewBuilder::selection() const {
  if (o_.context && chosenPosition_ >= 0) return chosenPosition_;
  // This gives -1 when no line showed.
  return shown_ - 1;
}

void LogLineBlock::append(const QString& line, int fileNumber) {
  // ends_ holds cumulative byte ends. For example, "ab" then "c" give text "abc" and ends [2, 3],
  // and line(1) reads 1 byte from offset 2.
  text_ += line.toUtf8();
  ends_.push_back(text_.size());
  numbers_.push_back(fileNumber);
}

QString LogLineBlock::line(int i) const {
  const size_t k = static_cast<size_t>(i);
  const qsizetype begin = k == 0 ? 0 : ends_[k - 1];
  return QString::fromUtf8(text_.constData() + begin, ends_[k] - begin);
}

void LogLineStore::append(LogLineBlock block) {
  // Empty blocks are skipped so no two starts_ entries are equal, which keeps blockOf's lookup
  // unambiguous.
  if (block.empty()) return;
  starts_.push_back(size_);
  size_ += block.size();
  blocks_.push_back(std::move(block));
}

void LogLineStore::clear() {
  blocks_.clear();
  starts_.clear();
  size_ = 0;
}

const LogLineBlock* LogLineStore::blockOf(int row, int* inBlock) const {
  if (row < 0 || row >= size_) return nullptr;
  // upper_bound finds the first block starting after row, and the block before it holds the row.
  // For example, with starts [0, 2000, 52000], row 2500 lands in block 1 at index 500.
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), row) - 1;
  const size_t b = static_cast<size_t>(it - starts_.begin());
  *inBlock = row - *it;
  return &blocks_[b];
}

QString LogLineStore::line(int row) const {
  int i = 0;
  const LogLineBlock* b = blockOf(row, &i);
  return b ? b->line(i) : QString();
}

int LogLineStore::fileNumber(int row) const {
  int i = 0;
  const LogLineBlock* b = blockOf(row, &i);
  return b ? b->fileNumber(i) : 0;
}

int LogLineStore::positionOf(int fileNumber) const {
  // File numbers rise with the rows.
  int lo = 0, hi = size_ - 1;
  // The binary search relies on file numbers rising with the rows, which holds because blocks are
  // appended in file order.
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int n = this->fileNumber(mid);
    if (n == fileNumber) return mid;
    if (n < fileNumber) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

struct LogFileReader::Impl {
  QFile file;
};

LogFileReader::LogFileReader(const QString& path) : d_(new Impl) {
  d_->file.setFileName(path);
  errno = 0;
  if (QFileInfo(path).isDir() || !d_->file.open(QIODevice::ReadOnly)) {
    // A directory gives EISDIR; otherwise errno is used if open set it, and QFile's error code is
    // the fallback.
    const int n = QFileInfo(path).isDir() ? EISDIR : errno != 0 ? errno : static_cast<int>(d_->file.error());
    // The program's text-file message.
    error_ = QStringLiteral("Feil under åpning av ") + path + QStringLiteral("  (FEILNR.: ") + QString::number(n) +
             QLatin1Char(')');
  }
}

LogFileReader::~LogFileReader() { delete d_; }

bool LogFileReader::isOpen() const { return d_->file.isOpen(); }

bool LogFileReader::next(QString* line) {
  if (!d_->file.isOpen() || d_->file.atEnd()) return false;
  QByteArray raw = d_->file.readLine();
  if (raw.isEmpty()) return false;
  while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
  *line = DecodeText(raw).trimmed();
  return true;
}

qint64 LogFileReader::size() const { return d_->file.size(); }
qint64 LogFileReader::position() const { return d_->file.pos(); }

bool BuildLogView(const QString& path, const LogViewOptions& options, LogView* view, QString* error) {
  LogFileReader reader(path);
  if (!reader.isOpen()) {
    if (error) *error = reader.error();
    return false;
  }
  LogViewBuilder builder(options);
  LogLineBlock block;
  QString line, shown;
  // Everything is built in one block, with no stop check and no progress reporting.
  while (reader.next(&line))
    if (builder.add(line, &shown)) block.append(shown, builder.total());
  view->lines.clear();
  view->lines.append(std::move(block));
  view->total = builder.total();
  view->longest = builder.longest();
  view->selection = builder.selection();
  view->countText = builder.countText();
  return true;
}

bool SaveLogLines(const LogLineStore& lines, const QString& path, QString* error) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = QStringLiteral("Kan ikke skrive ") + path + QStringLiteral(": ") + f.errorString();
    return false;
  }
  // QSaveFile replaces the target only on commit, so a failed save leaves the old file in place.
  for (int i = 0; i < lines.size(); ++i) f.write(lines.line(i).toUtf8() + "\r\n");
  if (!f.commit()) {
    if (error) *error = QStringLiteral("Kan ikke skrive ") + path + QStringLiteral(": ") + f.errorString();
    return false;
  }
  return true;
}

bool ClearLogFile(const QString& path, QString* error) {
  const QString own = LogFilePath();
  // The program's own log is recognised by its absolute path and goes through ClearLog rather than
  // being overwritten here.
  if (!own.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(own).absoluteFilePath()) {
    ClearLog();
    return true;
  }
  QSaveFile f(path);
  const QByteArray line = (LogTimeStamp() + QStringLiteral(" LOGGFIL TØMT (TextFile.ClearLog).\r\n")).toUtf8();
  // A short write also counts as failure; without commit, the target file stays as it was.
  if (!f.open(QIODevice::WriteOnly) || f.write(line) != line.size() || !f.commit()) {
    if (error) *error = QStringLiteral("Kan ikke tømme ") + path + QStringLiteral(": ") + f.errorString();
    return false;
  }
  return true;
}

LogServer ReadLogServer() {
  const QString s = QString::fromLatin1(kServerSection);
  LogServer server;
  server.host = ReadSectionString(s, QStringLiteral("server")).trimmed();
  server.user = ReadSectionString(s, QStringLiteral("username"));
  server.password = DecodePassword(ReadSectionString(s, QStringLiteral("password")));
  return server;
}

void WriteLogServer(const LogServer& server) {
  const QString s = QString::fromLatin1(kServerSection);
  WriteSectionString(s, QStringLiteral("server"), server.host.trimmed());
  WriteSectionString(s, QStringLiteral("username"), server.user);
  // An empty password is stored as empty rather than encoded.
  WriteSectionString(s, QStringLiteral("password"), server.password.isEmpty() ? QString() : EncodePassword(server.password));
}

QString LogServerAddress(const QString& host, const QString& file) {
  return QStringLiteral("http://") + host + QLatin1Char('/') + file;
}

QString BackupLogName(const QString& kind, const QDate& day) {
  return kind + QStringLiteral("_backup_") + CompactDate(day) + QStringLiteral(".log");
}

QString FetchedLogFileName(const QString& address) {
  QString s = address;
  // The query and fragment are no part of the file name.
  const qsizetype cut = s.indexOf(QRegularExpression(QStringLiteral("[?#]")));
  if (cut >= 0) s.truncate(cut);
  s = AfterLastSlash(s);
  // Decoding happens after the last-slash split, so an encoded slash decodes to '/' and is
  // rejected just below.
  s = QUrl::fromPercentEncoding(s.toUtf8());
  if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..") || s.contains(QLatin1Char('/')) ||
      s.contains(QLatin1Char('\\')))
    return QString();
  for (const QChar c : s)
    if (c.unicode() < 32 || c.unicode() == 127) return QString();
  return s;
}

bool FetchLogFile(const QString& address, QString* path, QString* error) {
  const QString name = FetchedLogFileName(address);
  if (name.isEmpty()) {
    if (error) *error = QStringLiteral("Adressen har ikke noe filnavn: ") + address;
    return false;
  }
  const QString target = QDir(FolderPath(QStringLiteral("tmp"))).absoluteFilePath(name);
  const LogServer server = ReadLogServer();
  comm::DownloadCheck check;
  check.http.user = server.user;
  check.http.password = server.password;
  const comm::DownloadOutcome out = comm::DownloadFile(target, address, check);
  if (!out.ok) {
    // A cancelled download gets its own message instead of the client's error text.
    if (error) *error = out.cancelled ? QStringLiteral("Nedlastingen ble avbrutt") : out.error;
    return false;
  }
  if (path) *path = target;
  return true;
}

QStringList LogFilterChoices(const QString& year) {
  QStringList list = {QStringLiteral("\\bin\\"), QStringLiteral("ADVARSEL:"), QStringLiteral("BRUKER:"),
                      QStringLiteral("DB:"),     QStringLiteral("DOCIMPORT:"), QStringLiteral("FEIL:"),
                      QStringLiteral("FF:"),     QStringLiteral("FTP:"),       QStringLiteral("HEXAPI:"),
                      QStringLiteral("INIFIL:"), QStringLiteral("LOGIN:"),     QStringLiteral("PARAMETERSQL:"),
                      QStringLiteral("SMTP:"),   QStringLiteral("SQL-BACKUP:"), QStringLiteral("SQLUNIT:"),
                      QStringLiteral("START:"),  QStringLiteral("XML:")};
  // The year entry gets a leading dot and is sorted in with the fixed entries.
  if (!year.isEmpty()) list.append(QLatin1Char('.') + year);
  std::sort(list.begin(), list.end());
  return list;
}

LogViewOptions ReadLogViewerSettings() {
  // The current section is saved and pushed again at the end, so callers keep their section.
  const QString saved = CurrentSection();
  PushSection(QString::fromLatin1(kLogSection));
  LogViewOptions s;
  s.numbers = ReadBool(QStringLiteral("Number"));
  s.upperCase = ReadBool(QStringLiteral("UpperCase"));
  s.tabs = ReadBool(QStringLiteral("FixTAB"));
  s.invert = ReadBool(QStringLiteral("NOT"));
  s.filterText = ReadString(QStringLiteral("LASTFILTERSTR"));
  s.contextSize = ReadInteger(QStringLiteral("CollectCount"));
  // A stored value of zero or less reads as 2.
  if (s.contextSize <= 0) s.contextSize = 2;
  PushSection(saved);
  return s;
}

void WriteLogViewerSettings(const LogViewOptions& s) {
  const QString saved = CurrentSection();
  PushSection(QString::fromLatin1(kLogSection));
  WriteBool(QStringLiteral("Number"), s.numbers);
  WriteBool(QStringLiteral("UpperCase"), s.upperCase);
  WriteBool(QStringLiteral("FixTAB"), s.tabs);
  WriteBool(QStringLiteral("NOT"), s.invert);
  WriteString(QStringLiteral("LASTFILTERSTR"), s.filterText);
  WriteInteger(QStringLiteral("CollectCount"), s.contextSize);
  PushSection(saved);
}

QString InitialLogFile() {
  // Index 1 of the recent list "log" is taken as the newest entry.
  const QString recent = RecentFile(QStringLiteral("log"), 1);
  return recent.isEmpty() ? LogFilePath() : recent;
}

}  // namespace bedrivo::tools
