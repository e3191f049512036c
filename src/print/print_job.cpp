/*
 * Runs the engine's current printout on a surface and wraps that for the PDF printer. RunPrintJob
 * marks the engine as printing only for the length of RunReport and logs failures; PrintToSurface
 * writes the title log line first. The PDF path goes PrintToPdf, then PrintToPdfFolder, which
 * checks or creates the folder and builds the file name from PrintTitle, then PrintToPdfFile,
 * which runs the job on a PdfSurface and checks the file it left. The orientation is settled
 * beforehand by TakePrintOrientation.
 */
#include "print/print_job.h"

#include "foundation/folders.h"
#include "foundation/log.h"
#include "print/engine.h"
#include "print/pdf_surface.h"
#include "print/print_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bedrivo::print {

bool TakePrintOrientation() {
  PrintEngine& e = Engine();
  // LandscapeOnce lasts one print: it is cleared on the next line whether or not it decided the
  // orientation.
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
  // Reset after the run whether it succeeded or not; *error is only written on failure.
  e.ToPrinter = false;
  if (!ok) {
    WriteLog(QStringLiteral("FEIL: Utskriften ") + e.PrintTitle + QStringLiteral(" feilet: ") + err);
    if (error) *error = err;
  }
  return ok;
}

QString PdfFolder() {
  const QString set = Settings().ReadString(QStringLiteral("PDF-mappe")).trimmed();
  // A setting given with native separators is turned into "/" form.
  return set.isEmpty() ? DefaultPdfFolder() : QDir::fromNativeSeparators(set);
}

bool EnsurePdfFolder(const QString& folder, QString* error) {
  QDir dir(folder);
  if (dir.exists()) return true;
  // Created on first use, for this user only: printouts hold customers' data.
  if (dir.mkpath(QStringLiteral(".")) &&
      QFile::setPermissions(dir.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    return true;
  if (error) *error = QStringLiteral("Kan ikke opprette PDF-mappen ") + folder;
  return false;
}

bool PrintToPdfFolder(const QString& folder, QString* path, QString* error, bool logTitle) {
  if (folder.trimmed().isEmpty()) {
    if (error) *error = QStringLiteral("PDF-mappe er ikke satt i utskriftsinnstillingene");
    return false;
  }
  // The folder check and the file path both use the "/" form of the folder.
  if (!EnsurePdfFolder(QDir::fromNativeSeparators(folder), error)) return false;
  const QString file = QDir(QDir::fromNativeSeparators(folder)).filePath(PdfFileName(Engine().PrintTitle));
  if (!PrintToPdfFile(file, error, logTitle)) return false;
  if (path) *path = file;
  return true;
}

bool PrintToPdfFile(const QString& file, QString* error, bool logTitle) {
  {
    // The surface is destroyed at the end of this block, before the size of its file is checked.
    PdfSurface pdf(file);
    if (!(logTitle ? PrintToSurface(pdf, error) : RunPrintJob(pdf, error))) return false;
  }
  // The PDF writer says nothing when it cannot write its file.
  if (QFileInfo(file).size() > 0) return true;
  if (error) *error = QStringLiteral("Kan ikke skrive PDF-filen ") + file;
  WriteLog(QStringLiteral("FEIL: Kan ikke skrive PDF-filen ") + file);
  return false;
}

bool PrintToPdf(QString* path, QString* error, bool logTitle) {
  return PrintToPdfFolder(PdfFolder(), path, error, logTitle);
}

QString PdfPrinterName() { return QStringLiteral("PDF-skriver (PDF-mappe)"); }

}  // namespace bedrivo::print
