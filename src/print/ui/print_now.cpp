/*
 * Sends the current printout to a printer or the PDF printer, or into the preview window, and
 * wraps these for business documents read from the database. PrintNow picks a printer name from
 * the settings by mode and tries to select it, then prints directly or lets the printer dialog (or
 * a test's answer function) choose the printer and the copies before it runs the job. The three
 * document entry points each prepare the screen printout through prepareFromDatabase first, and
 * report failures through ShowPrintMessage. The engine's PrintTitle is shared state: PrintNow
 * resets it after each job, so ShowPreview copies it into the preview before refreshing.
 */
#include "print/ui/print_now.h"

#include "foundation/log.h"
#include "print/database_document_source.h"
#include "print/engine.h"
#include "print/print_job.h"
#include "print/print_settings.h"
#include "print/ui/preview_window.h"
#include "print/ui/printer_dialog.h"
#include "print/ui/printer_surface.h"

#include <QApplication>
#include <QMessageBox>

namespace bedrivo::print {

namespace {
// A function-local static, so the answer holder exists on first use whatever the static
// initialisation order; while it is empty the real dialog runs.
std::function<bool(PrinterDialog&)>& dialogAnswer() {
  static std::function<bool(PrinterDialog&)> f;
  return f;
}

// The user hears of it through the engine's messages (a message box in the program).
void failed(QWidget*, const QString& error) { ShowPrintMessage(QStringLiteral("FEIL"), error); }
}  // namespace

void SetPrinterDialogAnswer(std::function<bool(PrinterDialog&)> answer) { dialogAnswer() = std::move(answer); }

void InstallPrintMessageBoxes() {
  SetMessageFunction([](const QString& title, const QString& text) { QMessageBox::critical(nullptr, title, text); });
}

bool PrintNow(QWidget* parent) {
  PrintEngine& e = Engine();
  PrintSettings& s = Settings();
  WriteLog(QStringLiteral("PRINT: Skriver ut ") + e.PrintTitle);
  // Any one condition is enough to skip the dialog. For example, Skriver_VisDialog = 0 in
  // LabelMode with ProductLabelPrintDirect true still prints directly.
  const bool direct = s.ReadInteger(QStringLiteral("Skriver_VisDialog")) == 1 || e.SmallPrinterMode ||
                      (e.LabelMode && s.ReadBool(QStringLiteral("ProductLabelPrintDirect")));
  QString name = s.ReadString(e.SmallPrinterMode ? QStringLiteral("SmallPrinterName")
                              : e.LabelMode      ? QStringLiteral("LabelPrinterName")
                                                 : QStringLiteral("DefaultPrinterName"));
  PrinterSurface printer;
  // An empty name or the PDF printer name leaves the printer surface as it is. A name that cannot
  // be selected is cleared, so the dialog proposes the surface's own printer instead.
  if (!name.isEmpty() && name != PdfPrinterName()) {
    WriteLog(QStringLiteral("PRINT: Setter WinSpool til ") + name);
    if (!printer.SelectPrinter(name)) {
      WriteLog(QStringLiteral("PRINT: Kan ikke sette printer til ") + name);
      name.clear();
    }
  }
  WriteLog(QStringLiteral("PRINT: Setter rotering"));
  TakePrintOrientation();
  if (direct) {
    WriteLog(QStringLiteral("PRINT: Direkte utskrift, Orientering=Landskap"));
  } else {
    PrinterDialog dialog(InstalledPrinterNames(), name.isEmpty() ? printer.Printer().printerName() : name, parent);
    // A test's answer replaces exec(). Either way false means cancelled, and the return comes
    // before the title reset, so the title stays for a retry.
    const bool go = dialogAnswer() ? dialogAnswer()(dialog) : dialog.exec() == QDialog::Accepted;
    if (!go) return false;
    name = dialog.PrinterName();
    // The PDF printer gets no selection or copy count on the surface; PrintToPdf writes it below.
    if (name != PdfPrinterName()) {
      printer.SelectPrinter(name);
      printer.Printer().setCopyCount(dialog.Copies());
    }
  }
  QString error, path;
  const bool ok = name == PdfPrinterName() ? PrintToPdf(&path, &error, false) : RunPrintJob(printer, &error);
  // The title belonged to this job: a later printout that names none must not take it (for
  // the PDF printer: write over this document's file). A cancelled dialog was no job.
  e.PrintTitle = QString::fromLatin1(kDefaultPrintTitle);
  if (!ok) failed(parent, error);
  // After a print from the preview, the preview shows again.
  if (PreviewWindow* w = PreviewWindow::Existing(); w && w->isVisible()) w->Refresh();
  return ok;
}

namespace {
bool prepareFromDatabase(db::Connection& connection, Printout printout, int id, QWidget* parent) {
  DatabaseDocumentSource source(connection);
  QString error;
  if (PrepareScreenPrintout(source, printout, id, &error)) return true;
  failed(parent, error);
  return false;
}
}  // namespace

bool PrintDocumentNow(db::Connection& connection, Printout printout, int id, QWidget* parent) {
  // Short-circuit: PrintNow runs only when the printout was prepared.
  return prepareFromDatabase(connection, printout, id, parent) && PrintNow(parent);
}

bool PreviewDocument(db::Connection& connection, Printout printout, int id, QWidget* parent) {
  if (!prepareFromDatabase(connection, printout, id, parent)) return false;
  ShowPreview();
  return true;
}

bool PrintDocumentToPdf(db::Connection& connection, Printout printout, int id, QString* path, QWidget* parent) {
  if (!prepareFromDatabase(connection, printout, id, parent)) return false;
  // Takes the orientation as PrintNow does, since this path does not go through PrintNow.
  TakePrintOrientation();
  QString error;
  // A failure to create the folder and a failure to write the file are both reported through the
  // same error string.
  if (EnsurePdfFolder(PdfFolder(), &error) && PrintToPdf(path, &error)) return true;
  failed(parent, error);
  return false;
}

void ShowPreview() {
  PreviewWindow& w = PreviewWindow::Instance();
  // The title is copied before Refresh because PrintNow clears the engine's title after each job.
  // ToPrinter is cleared before the printout runs into the pages.
  w.SetJobTitle(Engine().PrintTitle);
  Engine().ToPrinter = false;
  w.Refresh();
  // show followed by raise also brings an already open preview to the front.
  w.show();
  w.raise();
}

}  // namespace bedrivo::print
