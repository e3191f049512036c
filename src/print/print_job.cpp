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
  WriteLog(QStringLiteral("PRINT: Skriver ut ") + Engine().PrintTitle);
  return RunPrintJob(surface, error);
}

bool RunPrintJob(Surface& surface, QString* error) {
  PrintEngine& e = Engine();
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

bool PrintToPdfFolder(const QString& folder, QString* path, QString* error, bool logTitle) {
  if (folder.trimmed().isEmpty()) {
    if (error) *error = QStringLiteral("PDF-mappe er ikke satt i utskriftsinnstillingene");
    return false;
  }
  const QString file = QDir(QDir::fromNativeSeparators(folder)).filePath(PdfFileName(Engine().PrintTitle));
  PdfSurface pdf(file);
  if (!(logTitle ? PrintToSurface(pdf, error) : RunPrintJob(pdf, error))) return false;
  if (path) *path = file;
  return true;
}

bool PrintToPdf(QString* path, QString* error, bool logTitle) {
  return PrintToPdfFolder(Settings().ReadString(QStringLiteral("PDF-mappe")), path, error, logTitle);
}

QString PdfPrinterName() { return QStringLiteral("PDF-skriver (PDF-mappe)"); }

}  // namespace bedrivo::print
