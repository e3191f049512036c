#pragma once
// VAT percent by VAT code, the one table every line and document total is taken from.
#include <QVariant>

namespace bedrivo::ledger {

inline constexpr int kVatCodeCount = 5;
// Code 0 -> 25, 1 -> 15, 2 -> 12, 3 -> 8, 4 -> 0.
inline constexpr double VatRates[kVatCodeCount] = {25, 15, 12, 8, 0};

// The codes the document screens explain: "Momskode: 0=Vanlig moms 1=matmoms 4=uten moms".
inline constexpr const char* kVatCodeHint = "Momskode: 0=Vanlig moms 1=matmoms 4=uten moms";

bool IsValidVatCode(int code);
// Percent for a stored code. NULL reads as code 0. A code outside the table (bad data
// from elsewhere) gives 0 and an "ADVARSEL:" line in the log instead of reading past it.
double VatRate(const QVariant& code);
double VatRate(int code);

// amount / 100 * rate + amount, as the lines show priceVAT and sumVAT.
double WithVat(double amount, const QVariant& code);

// The message a save refusing a bad code shows.
QString BadVatCodeText(const QVariant& code);

}  // namespace bedrivo::ledger
