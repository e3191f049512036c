#pragma once
// The invoice settings (section "STANDARD"), edited in "Fakturainnstillinger". All but
// "SpørEtterGebyr" are stored as typed.
#include <QString>
#include <QStringList>

namespace bedrivo::sales {

inline constexpr const char* kInvoiceDaysKey = "FakturaDager";            // "Antall dager til forfall"
inline constexpr const char* kInvoiceFeeKey = "FakturaGebyr";             // "Fakturagebyr"
inline constexpr const char* kInvoiceFeeUnderKey = "FakturaGebyrUnder";   // "Fakturagebyr under..."
inline constexpr const char* kReminderFeeKey = "PurreGebyr";              // "Purregebyr"
inline constexpr const char* kInvoiceText1Key = "FakturaTekst1";          // "Tekst på faktura"
inline constexpr const char* kInvoiceText2Key = "FakturaTekst2";
inline constexpr const char* kReminderText1Key = "PurreTekst1";           // "Tekst på purring"
inline constexpr const char* kReminderText2Key = "PurreTekst2";
inline constexpr const char* kInterestPercentKey = "RentenotaProsent";    // "Rentenota prosent"
inline constexpr const char* kAskForFeeKey = "SpørEtterGebyr";            // 1 or 0, "Spør etter gebyr"

struct InvoiceSettingsValues {
  QString invoiceDays, invoiceFee, invoiceFeeUnder, reminderFee;
  QString invoiceText1, invoiceText2, reminderText1, reminderText2, interestPercent;
  bool askForFee = false;
};
InvoiceSettingsValues ReadInvoiceSettings();
void WriteInvoiceSettings(const InvoiceSettingsValues& values);

// The choices of "Antall dager til forfall".
QStringList InvoiceDaysChoices();  // "Omgående", "7 dager", ... "90 dager"

}  // namespace bedrivo::sales
