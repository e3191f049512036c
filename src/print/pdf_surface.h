#pragma once
// The program's own PDF printer: each job becomes one PDF file. The file appears whole
// or not at all (written to a temporary name and renamed when the job ends).
#include "print/painter_surface.h"

#include <QFile>
#include <memory>

class QPdfWriter;

namespace bedrivo::print {

// Dots per inch the PDF printer draws at.
inline constexpr int kPdfResolution = 600;

class PdfSurface : public PainterSurface {
 public:
  // resolution: device dots per inch of the drawing (positions are whole pixels).
  explicit PdfSurface(const QString& filePath, int resolution = kPdfResolution);
  ~PdfSurface() override;

  bool BeginJob(const JobSetup& setup) override;
  bool NewSheet() override;
  bool EndJob() override;
  bool IsPrinter() const override { return true; }

 protected:
  QPaintDevice* Device() const override;

 private:
  QString path_;
  int resolution_;
  std::unique_ptr<QFile> file_;  // a temporary file beside the target
  std::unique_ptr<QPdfWriter> writer_;
};

// The name the PDF printer gives a job's file: the title with characters that cannot
// stand in a file name replaced by "_", and ".PDF".
QString PdfFileName(const QString& jobTitle);

}  // namespace bedrivo::print
