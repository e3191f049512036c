#pragma once
// The calendar as an iCalendar file (RFC 5545), written through libical: one VEVENT or
// VTODO per calendar row, the times in Europe/Oslo with its VTIMEZONE, all-day entries as
// dates, the creation, change and stamp times in UTC.
#include <QString>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::calendar {

// The time zone the stored wall-clock times are in.
inline constexpr const char* kCalendarZone = "Europe/Oslo";

// The rows of the calendar matching `condition` (an SQL condition the program made: a
// screen's filter, or one built with the literal helpers), read in pages by id, written to
// `path` whole or not at all. calendarName is "<user name>@<server name>". The number of
// entries written goes to *count. False with *why (the file system's message when the file
// cannot be written).
bool ExportCalendar(db::Connection& c, const QString& condition, const QString& calendarName, const QString& path,
                    int* count, QString* why);

// "<user name>.ics", the name the save dialog proposes.
QString ProposedExportName(const QString& userName);

// The server name for the calendar's name: the connection's host ("localhost" for a
// socket of a private server).
QString ServerNameForExport(const db::Connection& c);

}  // namespace bedrivo::calendar
