#include "registers/crm/phone_numbers.h"

namespace bedrivo::crm {

QString FormatPhoneNumber(const QString& text, PhoneGrouping grouping) {
  if (text.isEmpty() || text.startsWith(QLatin1Char('0'))) return text;
  QString s = text;
  s.remove(QLatin1Char('-'));
  s.remove(QLatin1Char(' '));
  QString prefix;
  if (s.startsWith(QLatin1Char('+'))) {
    prefix = s.left(3);
    s.remove(0, 3);
  }
  if (s.isEmpty()) return QString();
  // 1-based positions, each in the text as it stands after the previous insertion. A
  // position past the last character would only add a trailing blank, so it is skipped.
  static const int kLandline[] = {7, 5, 3};
  static const int kMobile[] = {6, 4};
  const auto insertAt = [&s](int position) {
    if (position <= s.size()) s.insert(position - 1, QLatin1Char(' '));
  };
  if (grouping == PhoneGrouping::Landline)
    for (int p : kLandline) insertAt(p);
  else
    for (int p : kMobile) insertAt(p);
  return prefix.isEmpty() ? s : prefix + QLatin1Char(' ') + s;
}

QString AddCountryPrefix(const QString& text) {
  if (text.isEmpty() || text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('0'))) return text;
  return QStringLiteral("+47 ") + text;
}

QString RemoveCountryPrefix(const QString& text) {
  QString s = text;
  if (s.startsWith(QLatin1String("+47"))) s.remove(0, 3);
  if (s.startsWith(QLatin1Char(' '))) s.remove(0, 1);
  return s;
}

}  // namespace bedrivo::crm
