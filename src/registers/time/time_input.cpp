/*
 * Turns typed date and clock texts into checked values. AllDigits and ClockParts test the pieces,
 * ParseClock splits "h:mm" or "h.mm", and NormaliseClockText accepts separated or bare-digit forms
 * and writes them back as "hh:mm". CompleteDateText fills a missing month and year from the given
 * today. EntryTimes chains the three and stops at the first failure, so *why holds only that first
 * message.
 */
#include "registers/time/time_input.h"

#include <QRegularExpression>

namespace bedrivo::timereg {

namespace {

bool AllDigits(const QString& s) {
  if (s.isEmpty()) return false;
  for (const QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// Hours and minutes from their texts (1-2 digits each).
bool ClockParts(const QString& h, const QString& m, int* minutes) {
  // Empty parts fail AllDigits, so ":30" and "9:" are refused, and more than two digits on either
  // side ("123:5") is refused before any number is read.
  if (!AllDigits(h) || !AllDigits(m) || h.size() > 2 || m.size() > 2) return false;
  const int hh = h.toInt(), mm = m.toInt();
  if (hh > 23 || mm > 59) return false;
  *minutes = hh * 60 + mm;
  return true;
}

}  // namespace

bool ParseClock(const QString& text, int* minutes) {
  const QString t = text.trimmed();
  const qsizetype sep = t.indexOf(QRegularExpression(QStringLiteral("[:.]")));
  if (sep < 0) return false;
  // Only the first separator splits, so "9:5:1" leaves "5:1" as the minutes, which fails
  // AllDigits.
  return ClockParts(t.left(sep), t.mid(sep + 1), minutes);
}

bool NormaliseClockText(const QString& typed, QString* clock, QString* why) {
  const QString t = typed.trimmed();
  int minutes = 0;
  bool ok = false;
  if (t.isEmpty()) {
    // Empty input keeps minutes at 0 and so becomes "00:00".
    ok = true;
  } else if (t.contains(QRegularExpression(QStringLiteral("[:.,]")))) {
    QString u = t;
    // A comma becomes a dot because ParseClock only splits on ":" and ".", so "9,30" is read as
    // 9:30.
    u.replace(QLatin1Char(','), QLatin1Char('.'));
    ok = ParseClock(u, &minutes);
  } else if (AllDigits(t) && t.size() <= 4) {
    // Up to two digits are all hours; otherwise the last two are minutes. "930" gives hours "9"
    // and minutes "30", which is 570 minutes; "7" gives hours "7" with minutes "0".
    const qsizetype hourDigits = t.size() <= 2 ? t.size() : t.size() - 2;
    ok = ClockParts(t.left(hourDigits), t.size() <= 2 ? QStringLiteral("0") : t.mid(hourDigits), &minutes);
  }
  if (!ok) {
    if (why) *why = QStringLiteral("Ugyldig klokkeslett: ") + typed;
    return false;
  }
  *clock = QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
  return true;
}

bool CompleteDateText(const QString& typed, const QDate& today, QDate* date, QString* why) {
  QString t = typed.trimmed();
  // "5.3" gets "." and today's year appended; one or two bare digits get today's month and year.
  // Texts with two dots pass unchanged.
  if (t.count(QLatin1Char('.')) == 1) t += QLatin1Char('.') + QString::number(today.year());
  else if (t.size() <= 2 && AllDigits(t)) t = t.rightJustified(2, QLatin1Char('0')) + today.toString(QStringLiteral(".MM.yyyy"));
  // A day that does not exist, such as 31.2, gives an invalid date and the message below.
  const QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
  if (!d.isValid()) {
    if (why) *why = QStringLiteral("Ugyldig dato: ") + typed;
    return false;
  }
  *date = d;
  return true;
}

bool EntryTimes(const QString& date, const QString& from, const QString& to, const QDate& today, QDateTime* start,
                QDateTime* end, QString* why) {
  QDate day;
  QString f, t;
  if (!CompleteDateText(date, today, &day, why) || !NormaliseClockText(from, &f, why) ||
      !NormaliseClockText(to, &t, why))
    return false;
  const QTime tf = QTime::fromString(f, QStringLiteral("HH:mm")), tt = QTime::fromString(t, QStringLiteral("HH:mm"));
  *start = QDateTime(day, tf);
  // "hh:mm" texts compare as the times do.
  *end = QDateTime(t < f ? day.addDays(1) : day, tt);
  return true;
}

}  // namespace bedrivo::timereg
