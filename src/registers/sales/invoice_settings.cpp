/*
 * Reads and writes the invoice settings as strings in the standard section of the settings store,
 * one key per field. It also supplies the choices for the days-to-due field. Reading and writing
 * use the same keys, so a written value comes back into the same field.
 */
#include "registers/sales/invoice_settings.h"

#include "foundation/settings_store.h"

namespace bedrivo::sales {

namespace {
// The section name is converted as Latin-1 but keys as UTF-8, since a key such as "SpørEtterGebyr"
// holds a non-ASCII letter.
QString read(const char* key) { return ReadSectionString(QString::fromLatin1(kStandardSection), QString::fromUtf8(key)); }
void write(const char* key, const QString& value) {
  WriteSectionString(QString::fromLatin1(kStandardSection), QString::fromUtf8(key), value);
}
}  // namespace

InvoiceSettingsValues ReadInvoiceSettings() {
  InvoiceSettingsValues v;
  v.invoiceDays = read(kInvoiceDaysKey);
  v.invoiceFee = read(kInvoiceFeeKey);
  v.invoiceFeeUnder = read(kInvoiceFeeUnderKey);
  v.reminderFee = read(kReminderFeeKey);
  v.invoiceText1 = read(kInvoiceText1Key);
  v.invoiceText2 = read(kInvoiceText2Key);
  v.reminderText1 = read(kReminderText1Key);
  v.reminderText2 = read(kReminderText2Key);
  v.interestPercent = read(kInterestPercentKey);
  // Only a stored "1", after trimming, gives true; a missing, empty or other value reads as false.
  // The flag is written back as "1" or "0".
  v.askForFee = read(kAskForFeeKey).trimmed().toInt() == 1;
  return v;
}

void WriteInvoiceSettings(const InvoiceSettingsValues& v) {
  write(kInvoiceDaysKey, v.invoiceDays);
  write(kInvoiceFeeKey, v.invoiceFee);
  write(kInvoiceFeeUnderKey, v.invoiceFeeUnder);
  write(kReminderFeeKey, v.reminderFee);
  write(kInvoiceText1Key, v.invoiceText1);
  write(kInvoiceText2Key, v.invoiceText2);
  write(kReminderText1Key, v.reminderText1);
  write(kReminderText2Key, v.reminderText2);
  write(kInterestPercentKey, v.interestPercent);
  write(kAskForFeeKey, v.askForFee ? QStringLiteral("1") : QStringLiteral("0"));
}

// Unlike InvoicePaymentTerms, this list has neither "Kontant" nor "21 dager".
QStringList InvoiceDaysChoices() {
  return {QStringLiteral("Omgående"), QStringLiteral("7 dager"),  QStringLiteral("10 dager"), QStringLiteral("14 dager"),
          QStringLiteral("30 dager"), QStringLiteral("60 dager"), QStringLiteral("90 dager")};
}

}  // namespace bedrivo::sales
