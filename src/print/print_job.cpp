#include "print/print_job.h"

#include "foundation/log.h"
#include "print/engine.h"
#include "print/pdf_surface.h"
#include "print/print_settings.h"

#include <QDir>

namespace bedrivo::print {

bool TakePrintOrientation() {
  PrintEngine& e = Engine();
  e.Landscape = Settings().ReadBool(QStringLiteral("RotatedView")) || e.LandscapeOnce;
  e.LandscapeOnce = false;
  return e.Landscape;
}

bool PrintToSurface(Surface& surface, QString* error) {
  PrintEngine& e = Engine();
  WriteLog(QStringLiteral("PRINT: Skriver ut ") + e.PrintTitle);
  e.ToPrinter = true;
  QString err;
  const bool ok = RunReport(surface, &err);
  e.ToPrinter = false;
  if (!ok) {
    WriteLog(QStringLiteral("FEIL: Utskriften ") + e.PrintTitle + QStringLiteral(" feilet: ") + err);
    if (error) *error = err;
  }
  return ok;
}

bool PrintToPdfFolder(const QString& folder, QString* path, QString* error) {
  if (folder.trimmed().isEmpty()) {
    if (error) *error = QStringLiteral("PDF-mappe er ikke satt i utskriftsinnstillingene");
    return false;
  }
  const QString file = QDir(QDir::fromNativeSeparators(folder)).filePath(PdfFileName(Engine().PrintTitle));
  TakePrintOrientation();
  PdfSurface pdf(file);
  if (!PrintToSurface(pdf, error)) return false;
  if (path) *path = file;
  return true;
}

bool PrintToPdf(QString* path, QString* error) {
  return PrintToPdfFolder(Settings().ReadString(QStringLiteral("PDF-mappe")), path, error);
}

QString PdfPrinterName() { return QStringLiteral("PDF-skriver (PDF-mappe)"); }

}  // namespace bedrivo::print
