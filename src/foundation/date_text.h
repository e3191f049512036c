#pragma once
// Date texts: shown and stored DD.MM.YYYY, inside SQL YYYY.MM.DD.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace bedrivo {

// DD.MM.YYYY <-> YYYY.MM.DD by the position of the first "."; the tail from character 11
// on stays at the end; any other text comes back unchanged.
QString SwapDateOrder(const QString& text);
// As SwapDateOrder with the parts joined by "-".
QString SwapDateOrderDash(const QString& text);
// "DD.MM.YYYY HH:MM[...]" -> "YYYYMMDDTHHMM00"; a date-only "DD.MM.YYYY" -> "YYYYMMDDT000000";
// anything else -> "".
QString ToICalDateTime(const QString& text);
// YYYYMMDDHHMMSS (YYYYMMDD at exact midnight).
QString CompactDateTime(const QDateTime& dt);
QString CompactDate(const QDate& d);
// Monday-to-Friday days in the month (1..12) of CurrentYear.
int WorkingDaysInMonth(int month);
// ISO 8601 week number (weeks start on Monday; week 1 holds the first Thursday).
int WeekNumber(const QDate& date);
// The program's date and date-time texts.
QString DateText(const QDate& d);            // DD.MM.YYYY
QString DateTimeText(const QDateTime& dt);   // DD.MM.YYYY HH:MM:SS

}  // namespace bedrivo
