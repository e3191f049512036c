// bedrivo-cli print: order confirmations and invoices in batch, to the PDF printer (files
// named as it names them: O<n>.PDF, F<n>.PDF) and/or to a printer of the system.
#include "app/cli_common.h"
#include "foundation/settings_store.h"
#include "foundation/startup.h"
#include "print/database_document_source.h"
#include "print/document_printout.h"
#include "print/engine.h"
#include "print/print_job.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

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

// A printer of the system by its CUPS name: the printout goes there as the PDF the PDF
// printer wrote, through the spooler's own client. (The desktop program prints through
// Qt's printer support; the batch tool stays free of widget libraries.)
bool sendToPrinter(const QString& printer, const QString& title, const QString& file, QString* error) {
  QProcess lp;
  lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), printer, QStringLiteral("-t"), title, QStringLiteral("--"), file});
  if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
    *error = QStringLiteral("Kan ikke skrive ut på ") + printer + QStringLiteral(": ") +
             (lp.error() == QProcess::FailedToStart ? QStringLiteral("lp (cups-client) mangler")
                                                     : QString::fromLocal8Bit(lp.readAllStandardError()).trimmed());
    return false;
  }
  return true;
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

  const bool toPrinter = a.has(QStringLiteral("--printer"));
  if (toPrinter && printerName.isEmpty()) return usage();
  QTemporaryDir spool;  // the PDFs for the printer when no --pdf folder is given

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
    QString path;
    if (!print::PrintToPdfFolder(folder.isEmpty() ? spool.path() : folder, &path, &error)) {
      Err(error);
      ++failures;
      continue;
    }
    if (!folder.isEmpty()) Out(path);
    if (toPrinter && !sendToPrinter(printerName, print::Engine().PrintTitle, path, &error)) {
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
