#pragma once
#include <QString>

namespace bedrivo::demo {

// Check digit of a Norwegian organisation number from its first eight digits (MOD11,
// weights 3 2 7 6 5 4 3 2); -1 when the remainder gives 10 and no number exists.
int OrgNumberCheckDigit(const QString& firstEight);
// Nine digits whose last one is the MOD11 check digit of the first eight.
bool IsValidOrgNumber(const QString& number);

// Check digit of an EAN-13 from its first twelve digits (weights 1 3 from the left).
int Ean13CheckDigit(const QString& firstTwelve);
bool IsValidEan13(const QString& code);

// Check digit of a Norwegian bank account number from its first ten digits (MOD11,
// weights 5 4 3 2 7 6 5 4 3 2); -1 when no number exists.
int BankAccountCheckDigit(const QString& firstTen);

}  // namespace bedrivo::demo
