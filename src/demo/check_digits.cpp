/*
 * Computes and checks the check digits of organisation numbers, EAN-13 codes and bank account
 * numbers from digit strings, giving -1 or false for a string of the wrong length or with any
 * non-digit.
 */
#include "demo/check_digits.h"

namespace bedrivo::demo {

namespace {

bool allDigits(const QString& s, int length) {
  if (s.size() != length) return false;
  for (QChar ch : s)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

int OrgNumberCheckDigit(const QString& firstEight) {
  if (!allDigits(firstEight, 8)) return -1;
  static const int weights[8] = {3, 2, 7, 6, 5, 4, 3, 2};
  int sum = 0;
  for (int i = 0; i < 8; ++i) sum += firstEight[i].digitValue() * weights[i];
  // Example: "12345678" gives 3+4+21+24+25+24+21+16 = 138 and 138 % 11 = 6, so the check is 5; a
  // remainder of 0 gives 11 and so 0, and a remainder of 1 gives 10, for which no number exists.
  const int check = 11 - sum % 11;
  if (check == 11) return 0;
  if (check == 10) return -1;
  return check;
}

bool IsValidOrgNumber(const QString& number) {
  if (!allDigits(number, 9)) return false;
  const int check = OrgNumberCheckDigit(number.left(8));
  return check >= 0 && check == number[8].digitValue();
}

int Ean13CheckDigit(const QString& firstTwelve) {
  if (!allDigits(firstTwelve, 12)) return -1;
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += firstTwelve[i].digitValue() * (i % 2 == 0 ? 1 : 3);
  // The outer % 10 turns a sum ending in 0 into check 0 rather than 10; a sum of 57 gives 3.
  return (10 - sum % 10) % 10;
}

bool IsValidEan13(const QString& code) {
  return allDigits(code, 13) && Ean13CheckDigit(code.left(12)) == code[12].digitValue();
}

int BankAccountCheckDigit(const QString& firstTen) {
  if (!allDigits(firstTen, 10)) return -1;
  static const int weights[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
  int sum = 0;
  for (int i = 0; i < 10; ++i) sum += firstTen[i].digitValue() * weights[i];
  const int check = 11 - sum % 11;
  if (check == 11) return 0;
  if (check == 10) return -1;
  return check;
}

}  // namespace bedrivo::demo
