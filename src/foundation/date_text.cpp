/*
 * Converts between the program's date text forms (DD.MM.YYYY, YYYY.MM.DD, iCal and compact digit
 * strings). It also counts weekdays in a month of the working year taken from App(). The text
 * converters check digit and separator positions by index. When the shape does not match, they
 * return the input unchanged or an empty string.
 */
#include "foundation/date_text.h"

#include "foundation/app_context.h"

namespace bedrivo {

namespace {

bool DigitsAt(const QString& s, std::initializer_list<int> positions) {
  for (int p : positions)
    if (p >= s.size() || !s[p].isDigit()) return false;
  return true;
}

QString Swap(const QString& text, QChar joiner) {
  // Reorders only the first ten characters and keeps anything after them, such as a time.
  // DD.MM.YYYY becomes YYYY, MM and DD joined by joiner, and the reverse; only the dots are
  // checked, not the digits.
  if (text.size() < 10) return text;
  const QString head = text.left(10);
  const QString tail = text.mid(10);
  const qsizetype dot = head.indexOf(QLatin1Char('.'));
  if (dot == 2 && head[5] == QLatin1Char('.'))  // DD.MM.YYYY
    return head.mid(6, 4) + joiner + head.mid(3, 2) + joiner + head.left(2) + tail;
  if (dot == 4 && head[7] == QLatin1Char('.'))  // YYYY.MM.DD
    return head.mid(8, 2) + joiner + head.mid(5, 2) + joiner + head.left(4) + tail;
  return text;
}

}  // namespace

QString SwapDateOrder(const QString& text) { return Swap(text, QLatin1Char('.')); }
QString SwapDateOrderDash(const QString& text) { return Swap(text, QLatin1Char('-')); }

QString ToICalDateTime(const QString& text) {
  // Accepts DD.MM.YYYY, optionally followed by " HH:mm"; seconds are always written as 00, and
  // text past the minutes is ignored. Lengths 11 to 15 and any other shape give an empty string.
  const bool date = text.size() >= 10 && DigitsAt(text, {0, 1, 3, 4, 6, 7, 8, 9}) && text[2] == QLatin1Char('.') &&
                    text[5] == QLatin1Char('.');
  if (!date) return QString();
  const QString ymd = text.mid(6, 4) + text.mid(3, 2) + text.left(2);
  if (text.size() == 10) return ymd + QStringLiteral("T000000");
  if (text.size() >= 16 && text[10] == QLatin1Char(' ') && DigitsAt(text, {11, 12, 14, 15}) &&
      text[13] == QLatin1Char(':'))
    return ymd + QLatin1Char('T') + text.mid(11, 2) + text.mid(14, 2) + QStringLiteral("00");
  return QString();
}

QString CompactDateTime(const QDateTime& dt) {
  // Midnight is written as the date alone, giving eight digits instead of fourteen.
  if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyyMMdd"));
  return dt.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString CompactDate(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

int WorkingDaysInMonth(int month) {
  // Clamps the month to 1..12, and a CurrentYear that does not make a valid date gives 0. Monday
  // to Friday are counted with no allowance for holidays.
  const int year = App().period.CurrentYear.toInt();
  QDate d(year, qBound(1, month, 12), 1);
  if (!d.isValid()) return 0;
  int count = 0;
  // Walks day by day until the month changes.
  for (const int m = d.month(); d.month() == m; d = d.addDays(1))
    if (d.dayOfWeek() <= 5) ++count;
  return count;
}

int WeekNumber(const QDate& date) { return date.weekNumber(); }

QString DateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QString DateTimeText(const QDateTime& dt) { return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

}  // namespace bedrivo
