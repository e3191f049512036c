// bedrivo-cli print: order confirmations and invoices in batch, to the PDF printer (files
// named as it names them: O<n>.PDF, F<n>.PDF) and/or to a printer of the system.
#include "app/cli_common.h"
#include "foundation/settings_store.h"
#include "foundation/startup.h"
#include "print/database_document_source.h"
#include "print/document_printout.h"
#include "print/engine.h"
#include "print/print_job.h"
#include "print/ui/printer_surface.h"

#include <QDir>
#include <QFileInfo>

namespace bedrivo::cli {
namespace {

const char* kUsageText =
    "  print order|invoice NUMMER... (--pdf MAPPE | --printer NAVN) [--settings FIL]\n"
    "      ordrebekreftelser og fakturaer som PDF (MAPPE/O<nr>.PDF, MAPPE/F<nr>.PDF)\n"
    "      og/eller til en skriver; firmaopplysningene fra kvistel.ini (eller FIL)\n";

int usage() {
  Err(QStringLiteral("Bruk:\n") + QString::fromUtf8(kUsageText));
  return kUsage;
}

void openSettings(const Args& a) {
  const QString file = a.has(QStringLiteral("--settings")) ? QFileInfo(a.value(QStringLiteral("--settings"))).absoluteFilePath()
                                                            : DecideMainSettingsFile(QDir::currentPath());
  Settings().OpenSettingsFile(file);
  Settings().SetSettingsFolder(QFileInfo(file).absolutePath());
  Settings().ResetSection();
}

int cmdPrint(const Args& a) {
  const QString what = a.positional.value(1);
  const QStringList numbers = a.positional.mid(2);
  const QString folder = a.value(QStringLiteral("--pdf"));
  const QString printerName = a.value(QStringLiteral("--printer"));
  if ((what != QLatin1String("order") && what != QLatin1String("invoice")) || numbers.isEmpty() ||
      (folder.isEmpty() && !a.has(QStringLiteral("--printer"))))
    return usage();

  openSettings(a);
  Args withDb = a;
  if (!withDb.has(QStringLiteral("--database"))) withDb.options.insert(QStringLiteral("--database"), QStringLiteral("bedrivo"));
  db::Connection c;
  if (!AdminConnection(withDb, c, true)) return kFailed;

  print::PrinterSurface* printer = nullptr;
  std::unique_ptr<print::PrinterSurface> printerHolder;
  if (a.has(QStringLiteral("--printer"))) {
    printerHolder = std::make_unique<print::PrinterSurface>();
    if (!printerHolder->SelectPrinter(printerName)) {
      Err(QStringLiteral("Finner ikke skriveren ") + printerName);
      return kFailed;
    }
    printer = printerHolder.get();
  }

  const bool invoice = what == QLatin1String("invoice");
  const print::DocumentKind kind = invoice ? print::DocumentKind::Invoice : print::DocumentKind::Order;
  const print::Printout printout = invoice ? print::Printout::Invoice : print::Printout::Order;
  print::DatabaseDocumentSource source(c);
  int failures = 0;
  for (const QString& number : numbers) {
    int id = 0;
    QString error;
    if (!source.FindDocumentId(kind, number, &id, &error)) {
      Err(error);
      return kFailed;
    }
    if (id == 0) {
      Err((invoice ? QStringLiteral("Finner ikke faktura ") : QStringLiteral("Finner ikke ordre ")) + number);
      ++failures;
      continue;
    }
    if (!print::PrepareScreenPrintout(source, printout, id, &error)) {
      Err(error);
      ++failures;
      continue;
    }
    print::TakePrintOrientation();
    if (!folder.isEmpty()) {
      QString path;
      if (!print::PrintToPdfFolder(folder, &path, &error)) {
        Err(error);
        ++failures;
        continue;
      }
      Out(path);
    }
    if (printer && !print::PrintToSurface(*printer, &error)) {
      Err(error);
      ++failures;
    }
  }
  return failures == 0 ? kOk : kFailed;
}

const int registered = [] {
  AddValueOptions({QStringLiteral("--pdf"), QStringLiteral("--printer"), QStringLiteral("--settings")});
  return 0;
}();

}  // namespace

BEDRIVO_CLI_COMMAND({QStringLiteral("print"), QString::fromUtf8(kUsageText), cmdPrint, true});

}  // namespace bedrivo::cli
