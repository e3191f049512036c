#pragma once
// Strict reading of numbers and dates that come from a user or a file and go into the
// books: a value that is not what it must be is refused with a message naming it, never
// read as 0, as infinity or as a date next to the one meant.
#include <QByteArray>
#include <QDate>
#include <QString>

namespace bedrivo {

// The largest amount or quantity taken in. Sums of such values stay exact to the øre in
// the DOUBLE columns, and no balance can overflow.
inline constexpr double kMaxInputNumber = 1e12;

// Digits with at most one "." or "," as the decimal point and an optional sign, blanks
// around ignored; no exponent, "nan" or "inf". |value| <= limit. False with *error set.
bool ParseInputNumber(const QString& text, double* value, QString* error, double limit = kMaxInputNumber);

// Exactly YYYY-MM-DD, a real day between 1900 and 2200. False with *error set.
bool ParseInputDate(const QString& text, QDate* date, QString* error);
// The range dates are taken in.
bool SaneDate(const QDate& date);

// Size limits of the files the program reads whole, by kind.
inline constexpr qint64 kMaxPasswordFile = 4 * 1024;
inline constexpr qint64 kMaxSettingsFile = 16 * 1024 * 1024;
inline constexpr qint64 kMaxImportFile = 64 * 1024 * 1024;

// Reads a whole file of at most `limit` bytes. Reads in pieces, so a device or pipe
// without end (/dev/zero) is refused at the limit instead of exhausting the memory. False
// with *error naming the file and the limit (or why it could not be opened).
bool ReadFileLimited(const QString& path, qint64 limit, QByteArray* data, QString* error);

}  // namespace bedrivo
