/*
 * Makes PNG thumbnails and scales large pictures down, working on file content held in memory.
 * Qt's image readers decode pictures, while the external pdftoppm renders a PDF's first page into
 * a temporary folder that is then read back. The file name only picks the path by its suffix and
 * names the file in error texts.
 */
#include "registers/documents/thumbnails.h"

#include "foundation/folders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace bedrivo::documents {

using namespace Qt::StringLiterals;

namespace {

// Lower-cased, so "SCAN.PDF" counts as a PDF.
QString Suffix(const QString& fileName) { return QFileInfo(fileName).suffix().toLower(); }

bool IsPdf(const QString& fileName) { return Suffix(fileName) == u"pdf"_s; }

QByteArray Png(const QImage& image) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return out;
}

// The first page of a PDF as a picture width pixels wide.
QImage PdfFirstPage(const QByteArray& content, int width, QString* error) {
  const QString tool = QStandardPaths::findExecutable(u"pdftoppm"_s);
  if (tool.isEmpty()) {
    *error = u"pdftoppm (poppler-utils) er ikke installert"_s;
    return {};
  }
  QDir().mkpath(ProgramTempFolder());
  // The folder and its files are removed when dir goes out of scope, on every return path.
  QTemporaryDir dir(ProgramTempFolder() + u"thumb-XXXXXX"_s);
  if (!dir.isValid()) {
    *error = u"Kan ikke lage midlertidig mappe i "_s + ProgramTempFolder();
    return {};
  }
  QFile in(dir.filePath(u"in.pdf"_s));
  if (!in.open(QIODevice::WriteOnly) || in.write(content) != content.size()) {
    *error = u"Kan ikke skrive midlertidig fil: "_s + in.errorString();
    return {};
  }
  in.close();
  QProcess p;
  // Renders page 1 only, to a single file named page.png, width pixels wide with the height
  // following the aspect ratio.
  p.start(tool, {u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-singlefile"_s, u"-scale-to-x"_s,
                 QString::number(width), u"-scale-to-y"_s, u"-1"_s, in.fileName(), dir.filePath(u"page"_s)});
  // Waits at most 60 seconds; a tool still running then is killed.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    p.kill();
    *error = u"pdftoppm kunne ikke lese PDF-filen: "_s + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return {};
  }
  QImage page(dir.filePath(u"page.png"_s));
  if (page.isNull()) *error = u"pdftoppm laget ingen side"_s;
  return page;
}

}  // namespace

bool CanMakeThumbnail(const QString& fileName) {
  if (IsPdf(fileName)) return true;
  return QImageReader::supportedImageFormats().contains(Suffix(fileName).toLatin1());
}

QByteArray MakeThumbnail(const QByteArray& content, const QString& fileName, int width, QString* error) {
  QString why;
  // A width under 16, 0 included, becomes 200; the scaling below only shrinks, so a 120-pixel
  // picture stays 120 wide.
  if (width < 16) width = 200;
  QImage image;
  if (IsPdf(fileName)) {
    image = PdfFirstPage(content, width, &why);
  } else if (!image.loadFromData(content)) {
    why = u"%1 kan ikke leses som bilde"_s.arg(fileName);
  }
  if (image.isNull()) {
    if (error) *error = why;
    return {};
  }
  if (image.width() > width) image = image.scaledToWidth(width, Qt::SmoothTransformation);
  return Png(image);
}

QByteArray ScalePicture(const QByteArray& content, const QString& fileName, int width, bool* scaled, QString* error) {
  *scaled = false;
  if (width < 16) width = 5000;
  QBuffer buffer;
  buffer.setData(content);
  QImageReader reader(&buffer);
  // Only the header is read for the size; an unreadable header gives an invalid size and returns
  // the content unchanged with no error set.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() <= width) return content;
  QImage image;
  if (!reader.read(&image)) {
    if (error) *error = u"%1 kan ikke leses som bilde: %2"_s.arg(fileName, reader.errorString());
    return content;
  }
  image = image.scaledToWidth(width, Qt::SmoothTransformation);
  const QString suffix = Suffix(fileName);
  // Only a .png stays PNG; every other suffix is written as JPEG at quality 90.
  const QByteArray format = suffix == u"png"_s ? "PNG" : "JPEG";
  QByteArray out;
  QBuffer target(&out);
  target.open(QIODevice::WriteOnly);
  if (!image.save(&target, format.constData(), format == "JPEG" ? 90 : -1)) {
    if (error) *error = u"%1 kan ikke skaleres"_s.arg(fileName);
    return content;
  }
  *scaled = true;
  return out;
}

}  // namespace bedrivo::documents
