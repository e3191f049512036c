#pragma once
// Running the current printout (Engine().PrintTitle and ReportProc) to a device without
// windows: the PDF printer and any surface. The printer dialog, CUPS printers and the
// preview window are in print/ui.
#include "print/surface.h"

#include <QString>

namespace bedrivo::print {

// The orientation of the next print: landscape when "RotatedView" is on or LandscapeOnce
// is set; LandscapeOnce is cleared. Sets Engine().Landscape and returns it.
bool TakePrintOrientation();

// Runs the printout on a printer-like surface the way PrintNow does after its dialog:
// logs "PRINT: Skriver ut <title>", orientation, page set-up, copies.
bool PrintToSurface(Surface& surface, QString* error);
// The same without the log line (the caller has written it).
bool RunPrintJob(Surface& surface, QString* error);

// The PDF printer: writes <folder>/<PrintTitle>.PDF in the orientation Engine().Landscape
// (TakePrintOrientation first, as PrintNow does). *path gets the file written.
bool PrintToPdfFolder(const QString& folder, QString* path, QString* error, bool logTitle = true);
// The same into PdfFolder().
bool PrintToPdf(QString* path, QString* error, bool logTitle = true);
// The PDF printer's output into the file named (the preview's "Lagre").
bool PrintToPdfFile(const QString& file, QString* error, bool logTitle = true);

// The folder of the setting "PDF-mappe"; when it is not set, "Bedrivo/PDF/" in the user's
// documents folder, so that a fresh installation prints.
QString PdfFolder();
// Creates a missing PDF folder (mode 0700); false with the reason when it cannot.
bool EnsurePdfFolder(const QString& folder, QString* error);

// The name the built-in PDF printer has in printer lists and in "DefaultPrinterName".
QString PdfPrinterName();

}  // namespace bedrivo::print
