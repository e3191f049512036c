/*
 * Drives a system printer through the shared painter-based surface. SelectPrinter names the
 * device, BeginJob sets title and orientation and starts the painter on it, NewSheet starts a new
 * page, and EndJob finishes the job. Failures in BeginJob and NewSheet leave a message in error_.
 * InstalledPrinterNames lists the names to offer, default first.
 */
#include "print/ui/printer_surface.h"

#include <QPageLayout>
#include <QPrinterInfo>

namespace bedrivo::print {

// HighResolution paints at the printer's own resolution rather than the screen's.
PrinterSurface::PrinterSurface() : printer_(QPrinter::HighResolution) {}

bool PrinterSurface::SelectPrinter(const QString& name) {
  // An empty name keeps the printer as it was constructed.
  if (name.isEmpty()) return true;
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  if (info.isNull()) return false;
  printer_.setPrinterName(info.printerName());
  return printer_.isValid();
}

bool PrinterSurface::BeginJob(const JobSetup& setup) {
  error_.clear();
  ResetTextCache();
  printer_.setDocName(setup.title);
  printer_.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // The copies are the device's when it can make them; else the engine runs the job again.
  if (!printer_.supportsMultipleCopies()) printer_.setCopyCount(1);
  // Every setting is made before begin opens the device. If begin fails, BeginJob returns false
  // with the message in error_.
  if (!painter_.begin(&printer_)) {
    error_ = QStringLiteral("Kan ikke opprette nytt printcanvas");
    return false;
  }
  // The font is set after begin because begin resets the painter's state.
  painter_.setFont(font_);
  return true;
}

bool PrinterSurface::NewSheet() {
  if (!printer_.newPage()) {
    error_ = QStringLiteral("Kan ikke tilordne printpeker");
    return false;
  }
  return true;
}

bool PrinterSurface::EndJob() { return painter_.end(); }

QStringList InstalledPrinterNames() {
  QStringList names = QPrinterInfo::availablePrinterNames();
  const QString def = QPrinterInfo::defaultPrinterName();
  // The default is moved to the front only if it is actually listed: names A, B, C with default B
  // become B, A, C.
  if (!def.isEmpty() && names.removeAll(def) > 0) names.prepend(def);
  return names;
}

}  // namespace bedrivo::print
