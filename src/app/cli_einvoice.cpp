// bedrivo-cli invoices ehf: the invoice as an EHF document or as Peppol BIS Billing 3.0,
// written to a file, on the same functions as the invoice window.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "registers/einvoice/einvoice.h"
#include "registers/sales/document_open.h"

#include <QFile>
#include <QSaveFile>

namespace bedrivo::cli {

// Needs the invoice number as the third word and --out. The invoice is found by number, read,
// checked for missing values against the chosen format, and then written.
int InvoiceEhf(const Args& a) {
  const QString number = a.positional.value(2);
  const QString file = a.value(QStringLiteral("--out"));
  if (number.isEmpty() || file.isEmpty()) {
    Err(QStringLiteral("Bruk: bedrivo-cli invoices ehf NUMMER --out FIL [--bis3] --database NAVN"));
    return kUsage;
  }
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  // Only read access to the invoice table is checked, because nothing in the database is changed.
  if (!Allowed({QStringLiteral("invoice")}, QLatin1Char('R'), QStringLiteral("fakturaregisteret"))) return kFailed;
  const qint64 id = sales::FindDocumentId(dm.connection(), sales::DocumentKind::Invoice, number);
  // FindDocumentId gives zero or less when no invoice has that number.
  if (id <= 0) {
    Err(QStringLiteral("Finner ikke faktura ") + number);
    return kFailed;
  }
  einvoice::Document d;
  QString why;
  if (!einvoice::ReadInvoice(dm.connection(), id, &d, &why)) {
    Err(why);
    return kFailed;
  }
  const bool bis3 = a.has(QStringLiteral("--bis3"));
  // The same --bis3 flag picks both the values checked here and the XML written below, so the
  // check always matches the output format.
  const QStringList missing = einvoice::MissingValues(d, bis3);
  if (!missing.isEmpty()) {
    Err(QStringLiteral("Fakturaen kan ikke sendes elektronisk, dette mangler: ") + missing.join(QStringLiteral(", ")));
    return kFailed;
  }
  // Written whole or not at all.
  QSaveFile out(file);
  // QSaveFile writes to a temporary file, and commit replaces the target only when everything
  // succeeded, so a failed write leaves any existing file as it was.
  if (!out.open(QIODevice::WriteOnly) ||
      out.write((bis3 ? einvoice::Bis3Xml(d) : einvoice::EhfXml(d)).toUtf8()) < 0 || !out.commit()) {
    Err(QStringLiteral("Kan ikke skrive ") + file + QStringLiteral(": ") + out.errorString());
    return kFailed;
  }
  Out(QStringLiteral("%1 skrevet: %2").arg(bis3 ? QStringLiteral("EHF 3 (Peppol BIS 3.0)") : QStringLiteral("EHF"), file));
  return kOk;
}

}  // namespace bedrivo::cli
