/*
 * Scrambles stored passwords reversibly: EncodePassword shifts each character and wraps the text
 * in "z" and "2", and DecodePassword strips both ends and shifts back.
 */
#include "foundation/password_scramble.h"

namespace bedrivo {

QString EncodePassword(const QString& text) {
  QString shifted = text;
  for (qsizetype i = 0; i < shifted.size(); ++i)
    shifted[i] = QChar(static_cast<char16_t>(shifted[i].unicode() + i + 1));
  return QLatin1Char('z') + shifted + QLatin1Char('2');
}

QString DecodePassword(const QString& text) {
  if (text.size() < 2) return QString();
  QString s = text.mid(1, text.size() - 2);
  for (qsizetype i = 0; i < s.size(); ++i) s[i] = QChar(static_cast<char16_t>(s[i].unicode() - i - 1));
  return s;
}

}  // namespace bedrivo
