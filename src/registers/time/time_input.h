#pragma once
// The date and clock texts typed on the time registration screen and given to
// bedrivo-cli hours add.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace bedrivo::timereg {

// "hh:mm" (also "h:mm", "hh.mm") to minutes after midnight; false for anything else,
// hours above 23 and minutes above 59 included.
bool ParseClock(const QString& text, int* minutes);

// A typed clock time made "hh:mm": empty is "00:00", "7" and "07" are "07:00", three
// digits are h:mm ("930" is "09:30"), four are hh:mm ("1545"); "9:5" and "9.05" are read
// as hours and minutes. False with *why ("Ugyldig klokkeslett: 25:00") when the result is
// no time of day.
bool NormaliseClockText(const QString& typed, QString* clock, QString* why);

// A typed date made dd.mm.yyyy: "dd.mm" gets this year, "dd" this month and year; a day
// that does not exist is refused with *why.
bool CompleteDateText(const QString& typed, const QDate& today, QDate* date, QString* why);

// The start and end of a registration from the typed date and times: an end earlier than
// the start is on the next day (work past midnight).
bool EntryTimes(const QString& date, const QString& from, const QString& to, const QDate& today, QDateTime* start,
                QDateTime* end, QString* why);

}  // namespace bedrivo::timereg
