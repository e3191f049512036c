#include "print/number_text.h"

#include <cmath>

namespace bedrivo::print {

QString FormatNumberText(int width, int decimals, double value) {
  if (width + decimals == 0) {
    QString s = QString::number(value, 'f', 2);
    if (s.contains(QLatin1Char('.'))) {
      while (s.endsWith(QLatin1Char('0'))) s.chop(1);
      if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
  }
  QString s = QString::number(value, 'f', std::max(0, decimals));
  if (s == QLatin1String("-0") || (s.startsWith(QLatin1String("-0.")) && s.count(QLatin1Char('0')) == s.size() - 2))
    s.remove(0, 1);  // no "-0.00" for tiny negative remainders
  if (width == 100) return s;
  return s.rightJustified(width, QLatin1Char(' '));
}

QString FormatThousandsText(int width, int decimals, double value) {
  QString s = FormatNumberText(width, decimals, value);
  if (value < 1000) return s;
  int point = s.indexOf(QLatin1Char('.'));
  if (point < 0) point = s.size();
  if (point - 3 > 0) s.insert(point - 3, QLatin1Char(' '));
  if (value >= 1000000 && point - 6 > 0) s.insert(point - 6, QLatin1Char(' '));
  return s;
}

QString PlainNumber(double value) {
  if (value == 0) return QStringLiteral("0");
  return QString::number(value, 'g', 15);
}

}  // namespace bedrivo::print
