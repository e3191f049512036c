/*
 * Wraps one QFile at a time for line-oriented text I/O that returns numbers: 0 on success,
 * otherwise an errno-style or QFile error number, also kept in lastResult_. Each open method drops
 * the previous file first and keeps the new one only if opening succeeded. Failures go through
 * fail, which counts a log error and shows a message when one is given. Lines are written as UTF-8
 * ending in CRLF, and read back trimmed, with each line decoded on its own. AppendLine opens or
 * creates a file, writes one line and closes it in a single call.
 */
#include "foundation/text_file_io.h"

#include "foundation/ask.h"
#include "foundation/encodings.h"
#include "foundation/log.h"

#include <cerrno>

namespace bedrivo {

namespace {
// Callers reset errno just before the QFile call, so a nonzero value belongs to that call;
// otherwise the QFile error code is used.
int ErrorNumber(const QFile& f) { return errno != 0 ? errno : static_cast<int>(f.error()); }
}  // namespace

TextFileIO::~TextFileIO() {
  if (file_) file_->close();
}

int TextFileIO::fail(const QString& message, int number) {
  CountLogError();
  // A number of 0 is turned into -1, so a failure never looks like success.
  lastResult_ = number == 0 ? -1 : number;
  if (!message.isEmpty()) ShowMessage(QStringLiteral("FEIL"), message);
  return lastResult_;
}

int TextFileIO::OpenRead(const QString& file) {
  file_.reset();
  auto f = std::make_unique<QFile>(file);
  errno = 0;
  if (!f->open(QIODevice::ReadOnly)) {
    const int n = ErrorNumber(*f);
    return fail(QStringLiteral("Feil under åpning av ") + file + QStringLiteral("  (FEILNR.: ") + QString::number(n) +
                    QLatin1Char(')'),
                n);
  }
  file_ = std::move(f);
  return lastResult_ = 0;
}

int TextFileIO::OpenAppend(const QString& file) {
  file_.reset();
  auto f = std::make_unique<QFile>(file);
  errno = 0;
  // Append needs an existing file: a missing file gives ENOENT without an open attempt.
  if (!f->exists() || !f->open(QIODevice::WriteOnly | QIODevice::Append)) {
    const int n = f->exists() ? ErrorNumber(*f) : ENOENT;
    return fail(QStringLiteral("Feil under åpning av ") + file + QStringLiteral("  (") + QString::number(n) +
                    QLatin1Char(')'),
                n);
  }
  file_ = std::move(f);
  return lastResult_ = 0;
}

int TextFileIO::Create(const QString& file) {
  file_.reset();
  auto f = std::make_unique<QFile>(file);
  errno = 0;
  if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    const int n = ErrorNumber(*f);
    return fail(QStringLiteral("Feil under oppretting av ny fil: ") + file + QStringLiteral("  (") +
                    QString::number(n) + QLatin1Char(')'),
                n);
  }
  file_ = std::move(f);
  return lastResult_ = 0;
}

int TextFileIO::Close() {
  if (!file_) return fail(QStringLiteral("Feil under lukking av fil"), EBADF);
  errno = 0;
  // Only a writable file is flushed, so closing a file opened for reading cannot fail here.
  const bool flushed = !file_->isWritable() || file_->flush();
  const int n = ErrorNumber(*file_);
  file_->close();
  // The file is dropped even when the flush failed, so the next open starts clean.
  file_.reset();
  if (!flushed) return fail(QStringLiteral("Feil under lukking av fil"), n);
  return lastResult_ = 0;
}

// Reports the end when no file is open, so read loops stop.
bool TextFileIO::AtEnd() const { return !file_ || file_->atEnd(); }

bool TextFileIO::ReadLine(QString* line) {
  auto readError = [this](int n) {
    WriteLog(QStringLiteral("Lesefeil i tekstfil."));
    fail(QStringLiteral("Lesefeil i tekstfil "), n);
    return false;
  };
  if (!file_ || !file_->isReadable()) return readError(EBADF);
  // Reaching the end gives false without an error, and lastResult_ stays unchanged.
  if (file_->atEnd()) return false;
  errno = 0;
  QByteArray raw = file_->readLine();
  // A blank line still reads as "\n", so an empty result together with an error state means a real
  // read failure.
  if (raw.isEmpty() && file_->error() != QFileDevice::NoError) return readError(ErrorNumber(*file_));
  while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
  // Each line on its own: a file mixing UTF-8 and Windows-1252 lines still reads right.
  *line = DecodeText(raw).trimmed();
  lastResult_ = 0;
  return true;
}

int TextFileIO::WriteLine(const QString& line) {
  if (!file_ || !file_->isWritable()) return fail(QString(), EBADF);
  // Each line is UTF-8 followed by CRLF; "abc" is written as the 5 bytes "abc\r\n".
  const QByteArray data = line.toUtf8() + "\r\n";
  errno = 0;
  if (file_->write(data) != data.size()) return fail(QString(), ErrorNumber(*file_));
  return lastResult_ = 0;
}

int TextFileIO::AppendLine(const QString& file, const QString& line) {
  TextFileIO io;
  // An existing file is appended to; a missing one is created.
  int r = QFile::exists(file) ? io.OpenAppend(file) : io.Create(file);
  if (r != 0) return r;
  r = io.WriteLine(line);
  const int c = io.Close();
  // A write error wins over a close error; otherwise the close result is returned.
  return r != 0 ? r : c;
}

}  // namespace bedrivo
