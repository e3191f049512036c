#pragma once
// PrintNow and ShowPreview: the current printout (Engine().PrintTitle and ReportProc) to
// a printer chosen in the printer dialog or by the settings, or into the preview window.
#include "db/connection.h"
#include "print/document_printout.h"

#include <QString>
#include <functional>

class QWidget;

namespace bedrivo::print {

class PrinterDialog;

// Prints the current printout. Direct printing (no dialog) with "Skriver_VisDialog" = 1,
// in SmallPrinterMode, or in LabelMode with "ProductLabelPrintDirect". The printer:
// "SmallPrinterName", "LabelPrinterName" or "DefaultPrinterName"; the PDF printer when
// that name is PdfPrinterName(). False when cancelled or failed (the user has been told).
bool PrintNow(QWidget* parent = nullptr);

// Shows the preview window with the current printout.
void ShowPreview();

// "Utskrift" and preview of a business document from the database, as the order and
// invoice screens call them: the screen's options, the job title "O<n>"/"F<n>", then
// PrintNow or ShowPreview. False (the user has been told) when it cannot be read or printed.
bool PrintDocumentNow(db::Connection& connection, Printout printout, int id, QWidget* parent = nullptr);
bool PreviewDocument(db::Connection& connection, Printout printout, int id, QWidget* parent = nullptr);
// The same document through the PDF printer into PdfFolder() ("Send på epost" attaches
// it); *path gets the file. False (the user has been told) when it cannot be written.
bool PrintDocumentToPdf(db::Connection& connection, Printout printout, int id, QString* path, QWidget* parent = nullptr);

// Tests answer the printer dialog: the function gets the dialog before it is shown and
// returns true to print, false to cancel. Empty: the dialog is shown to the user.
void SetPrinterDialogAnswer(std::function<bool(PrinterDialog&)> answer);

// Message boxes for the engine's failures (titled as the engine says).
void InstallPrintMessageBoxes();

}  // namespace bedrivo::print
