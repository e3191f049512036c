/*
 * Copies a file in blocks while keeping the source's modification time, logging any failure. Also
 * reads a file's size or date with fallbacks, probes for an exclusive lock held by another
 * program, searches lines through TextFileIO, and swaps the extension of the last path segment.
 */
#include "foundation/file_functions.h"

#include "foundation/log.h"
#include "foundation/text_file_io.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bedrivo {

bool CopyFileKeepDate(const QString& source, const QString& target) {
  const QString targetPath = QFileInfo(target).absoluteFilePath();
  auto fail = [&](const QString& why) {
    WriteLog(QStringLiteral("FEIL: kan ikke kopiere ") + source + QStringLiteral(" til ") + targetPath +
             QStringLiteral(" (") + why + QLatin1Char(')'));
    return false;
  };
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return fail(in.errorString());
  QFile out(targetPath);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(out.errorString());
  // Each read asks for a full block, and a count below kBlock means end of file, so the loop stops
  // after writing that short piece. A zero count (an empty source, or a size that is a multiple of
  // the block) writes nothing.
  constexpr qint64 kBlock = 16384;
  QByteArray block(kBlock, Qt::Uninitialized);
  for (;;) {
    const qint64 n = in.read(block.data(), kBlock);
    if (n < 0) {
      // The partial target is deleted before reporting, so a failed copy leaves no truncated file
      // behind.
      out.remove();
      return fail(in.errorString());
    }
    // The last, short block is written too.
    if (n > 0 && out.write(block.constData(), n) != n) {
      const QString why = out.errorString();
      out.remove();
      return fail(why);
    }
    if (n < kBlock) break;
  }
  if (!out.flush()) {
    const QString why = out.errorString();
    out.remove();
    return fail(why);
  }
  out.close();
  // The time is set through a fresh handle after close; if that open fails the copy still returns
  // true and the target keeps its time of writing.
  const QDateTime modified = QFileInfo(source).lastModified();
  QFile stamped(targetPath);
  if (stamped.open(QIODevice::ReadWrite)) stamped.setFileTime(modified, QFileDevice::FileModificationTime);
  return true;
}

qint64 FileSizeOf(const QString& path) {
  const QFileInfo fi(path);
  return fi.exists() && fi.isFile() ? fi.size() : -1;
}

QDateTime FileDateOf(const QString& path) {
  const QFileInfo fi(path);
  return fi.exists() ? fi.lastModified() : QDateTime::currentDateTime();
}

bool FileInUse(const QString& path) {
  // No share modes here: an exclusive advisory lock taken by another program counts as use.
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return true;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  // A lock this probe did get is released before closing, so the check itself leaves nothing
  // locked.
  if (!locked) ::flock(fd, LOCK_UN);
  ::close(fd);
  return locked;
}

QString FindLineInFile(const QString& file, const QString& text) {
  TextFileIO f;
  if (f.OpenRead(file) != 0) return QString();
  QString line;
  while (f.ReadLine(&line))
    if (line.contains(text)) return line;
  return QString();
}

QString ChangeExtension(const QString& file, const QString& extension) {
  QString ext = extension;
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  // The later of the last "/" and "\" splits folder from name; with neither, slash is -1 and the
  // whole text is the name. Example: "a\b.tar.gz" with ".zip" gives "a\b.zip".
  const qsizetype slash = qMax(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
  const QString folder = file.left(slash + 1);
  const QString name = file.mid(slash + 1);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  return folder + (dot >= 0 ? name.left(dot) : name) + QLatin1Char('.') + ext;
}

}  // namespace bedrivo
