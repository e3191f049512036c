#pragma once
// A printer of the system (CUPS), chosen by name, as a print surface.
#include "print/painter_surface.h"

#include <QPrinter>

namespace bedrivo::print {

class PrinterSurface : public PainterSurface {
 public:
  // An empty name is the system's default printer.
  PrinterSurface();
  // Selects the printer by name; false (and the printer stays as it was) when there is none.
  bool SelectPrinter(const QString& name);
  QPrinter& Printer() { return printer_; }

  bool BeginJob(const JobSetup& setup) override;
  bool NewSheet() override;
  bool EndJob() override;
  bool IsPrinter() const override { return true; }
  bool DeviceMakesCopies() const override { return printer_.supportsMultipleCopies(); }
  int CopyCount() const override { return printer_.copyCount(); }

 protected:
  QPaintDevice* Device() const override { return const_cast<QPrinter*>(&printer_); }

 private:
  QPrinter printer_;
};

// The installed printers' names, the system default first.
QStringList InstalledPrinterNames();

}  // namespace bedrivo::print
