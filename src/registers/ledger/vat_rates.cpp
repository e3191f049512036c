/*
 * Turns stored VAT codes into percentages from the VatRates table and builds amounts with VAT and
 * the refusal text for a bad code. A code outside 0–4 gives 0 percent and an "ADVARSEL:" log line.
 */
#include "registers/ledger/vat_rates.h"

#include "foundation/log.h"

namespace bedrivo::ledger {

bool IsValidVatCode(int code) { return code >= 0 && code < kVatCodeCount; }

double VatRate(int code) {
  if (IsValidVatCode(code)) return VatRates[code];
  WriteLog(QStringLiteral("ADVARSEL: ukjent momskode %1, regnet som 0 % moms").arg(code));
  return 0;
}

double VatRate(const QVariant& code) {
  // An empty or invalid variant is read as code 0, so 25 percent.
  if (code.isNull() || !code.isValid()) return VatRates[0];
  bool ok = false;
  const qlonglong c = code.toLongLong(&ok);
  if (!ok || c < 0 || c >= kVatCodeCount) {
    WriteLog(QStringLiteral("ADVARSEL: ukjent momskode %1, regnet som 0 % moms").arg(code.toString()));
    return 0;
  }
  return VatRates[c];
}

// For example, 200 with code 0 gives 200 / 100 * 25 + 200 = 250.
double WithVat(double amount, const QVariant& code) { return amount / 100 * VatRate(code) + amount; }

QString BadVatCodeText(const QVariant& code) {
  return QStringLiteral("Ugyldig momskode: %1\n").arg(code.toString()) + QString::fromUtf8(kVatCodeHint);
}

}  // namespace bedrivo::ledger
