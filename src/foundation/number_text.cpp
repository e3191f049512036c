#include "foundation/number_text.h"

#include <cmath>

namespace bedrivo {

namespace {

QString Fixed(double value, int decimals) {
  decimals = qBound(0, decimals, 15);
  // Amounts are decimals typed by people: 0.285 (stored as 0.28499999...) is meant as a tie
  // and rounds up, as does every tie, away from zero.
  double scaled = value * std::pow(10.0, decimals);
  if (std::isfinite(scaled) && std::fabs(scaled) < 1e9) {
    scaled = std::round(scaled * 1e6) / 1e6;
    value = std::round(scaled) / std::pow(10.0, decimals);
  }
  QString s = QString::number(value, 'f', decimals);
  // -0.001 with 2 decimals is "0.00", not "-0.00".
  if (s.startsWith(QLatin1Char('-'))) {
    bool allZero = true;
    for (const QChar c : s)
      if (c.isDigit() && c != QLatin1Char('0')) allZero = false;
    if (allZero) s.remove(0, 1);
  }
  return s;
}

QString DropTrailingZeros(QString s, bool dropPoint) {
  if (!s.contains(QLatin1Char('.'))) return s;
  while (s.endsWith(QLatin1Char('0'))) s.chop(1);
  if (dropPoint && s.endsWith(QLatin1Char('.'))) s.chop(1);
  return s;
}

QString LeftTrimmed(QString s) {
  qsizetype i = 0;
  while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
  return s.mid(i);
}

bool IsBlank(QChar c) { return c.isSpace() || c == QChar(0x00A0); }

}  // namespace

QString FormatNumber(int width, int decimals, double value) {
  if (width + decimals == 0) return DropTrailingZeros(LeftTrimmed(FormatNumber(12, 2, value)), true);
  QString s = Fixed(value, decimals);
  if (width == 100) return s;
  if (s.size() < width) s = QString(width - s.size(), QLatin1Char(' ')) + s;
  return s;
}

QString FormatThousands(int width, int decimals, double value) {
  QString s = FormatNumber(width, decimals, value);
  if (value < 0) return s;
  qsizetype point = s.indexOf(QLatin1Char('.'));
  if (point < 0) point = s.size();
  // Grouping follows the digits actually shown, so 999.999 shown as "1000.00" gets its blank.
  qsizetype digits = 0;
  for (qsizetype i = point - 1; i >= 0 && s[i].isDigit(); --i) ++digits;
  // The inner blank first: inserting it does not move the position of the outer one.
  if (digits >= 4) s.insert(point - 3, QLatin1Char(' '));
  if (digits >= 7) s.insert(point - 6, QLatin1Char(' '));
  return s;
}

QString FormatNumberTrim(int width, int decimals, double value) {
  QString s = FormatNumber(width, decimals, value);
  s = DropTrailingZeros(s, true);
  if (width == 100) s = LeftTrimmed(s);
  return s;
}

double ParseNumber(const QString& text) {
  QString s;
  for (const QChar c : text) {
    if (IsBlank(c)) continue;
    const QChar d = c == QLatin1Char(',') ? QLatin1Char('.') : c;
    if (d.isDigit() || d == QLatin1Char('+') || d == QLatin1Char('-') || d == QLatin1Char('.') || d == QLatin1Char('E'))
      s += d;
  }
  // "1.234,50": the points before the last one group thousands.
  const qsizetype last = s.lastIndexOf(QLatin1Char('.'));
  if (last > 0) {
    QString head = s.left(last);
    head.remove(QLatin1Char('.'));
    s = head + s.mid(last);
  }
  bool ok = false;
  const double v = s.toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

QString CleanNumberText(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("0");
  if (text == QLatin1String("0")) return text;
  QString s;
  for (const QChar c : text)
    if (!IsBlank(c)) s += c == QLatin1Char(',') ? QLatin1Char('.') : c;
  qsizetype i = 0;
  while (i < s.size() && s[i] == QLatin1Char('0')) ++i;
  s = s.mid(i);
  QString out;
  bool digit = false;
  for (const QChar c : s) {
    if (c.isDigit()) {
      out += c;
      digit = true;
    } else if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
      out += c;
    }
  }
  return digit ? out : QStringLiteral("0");
}

QString TrimNumberText(const QString& text) {
  QString s;
  for (const QChar c : text)
    if (c != QLatin1Char(' ')) s += c;
  return DropTrailingZeros(s, true);
}

double PercentOf(double a, double b) { return a != 0 && b != 0 ? a / (b / 100) : 0; }

double RoundUp(double x) {
  // Rounding first keeps 1.0000000000002 (binary noise of 0.1 * 3 * 10 and the like) at 1.
  const double r = std::round(x * 1e6) / 1e6;
  return std::ceil(r);
}

}  // namespace bedrivo
