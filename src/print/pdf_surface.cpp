#include "print/pdf_surface.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <cstdio>

namespace bedrivo::print {

PdfSurface::PdfSurface(const QString& filePath, int resolution) : path_(filePath), resolution_(resolution) {}

PdfSurface::~PdfSurface() {
  if (painter_.isActive()) painter_.end();
  writer_.reset();
  // An unfinished job leaves nothing behind.
  if (file_) file_->remove();
}

QPaintDevice* PdfSurface::Device() const { return writer_.get(); }

bool PdfSurface::BeginJob(const JobSetup& setup) {
  error_.clear();
  ResetTextCache();
  const QFileInfo info(path_);
  if (!QDir().mkpath(info.absolutePath())) {
    error_ = QStringLiteral("Kan ikke opprette mappen ") + info.absolutePath();
    return false;
  }
  // Written beside the target and renamed over it at the end: a reader never sees half
  // a file. No sync to disk per file: a batch of printouts would wait on the disk.
  auto tmp = std::make_unique<QTemporaryFile>(path_ + QStringLiteral(".XXXXXX"));
  tmp->setAutoRemove(false);
  if (!tmp->open()) {
    error_ = QStringLiteral("Kan ikke skrive ") + path_ + QStringLiteral(": ") + tmp->errorString();
    return false;
  }
  tmp->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  file_ = std::move(tmp);
  writer_ = std::make_unique<QPdfWriter>(file_.get());
  writer_->setResolution(resolution_);
  writer_->setTitle(setup.title);
  writer_->setCreator(QStringLiteral("Bedrivo"));
  const QPageSize size = setup.pageWidthMm == 210 && setup.pageHeightMm == 297
                             ? QPageSize(QPageSize::A4)
                             : QPageSize(QSizeF(setup.pageWidthMm, setup.pageHeightMm), QPageSize::Millimeter);
  writer_->setPageLayout(QPageLayout(size, setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  if (!painter_.begin(writer_.get())) {
    error_ = QStringLiteral("Kan ikke skrive ") + path_;
    writer_.reset();
    file_->remove();
    file_.reset();
    return false;
  }
  painter_.setFont(font_);
  return true;
}

bool PdfSurface::NewSheet() {
  if (!writer_) return false;
  return writer_->newPage();
}

bool PdfSurface::EndJob() {
  if (!writer_) return false;
  painter_.end();
  writer_.reset();  // flushes the document into the file
  const QString tmp = file_->fileName();
  bool ok = file_->error() == QFileDevice::NoError && file_->flush();
  file_->close();
  ok = ok && std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path_).constData()) == 0;
  if (!ok) {
    error_ = QStringLiteral("Kan ikke skrive ") + path_;
    QFile::remove(tmp);
  }
  file_.reset();
  return ok;
}

QString PdfFileName(const QString& jobTitle) {
  QString name = jobTitle.trimmed();
  // The title comes from document numbers and dialogs: it must not leave the folder.
  for (QChar& c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c == QLatin1Char(':')) c = QLatin1Char('_');
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) name = QStringLiteral("utskrift");
  return name + QStringLiteral(".PDF");
}

}  // namespace bedrivo::print
