/*
 * Formats a number with at most 15 significant digits, and zero as "0".
 */
#include "print/number_text.h"

namespace bedrivo::print {

QString PlainNumber(double value) {
  if (value == 0) return QStringLiteral("0");
  return QString::number(value, 'g', 15);
}

}  // namespace bedrivo::print
