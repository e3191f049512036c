#pragma once
// Finished time registrations into work lines of the current order or project.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales {

// "Hent timer fra kalender": the registrations of the open order (or, without one, of the
// open project) that are done (status 20), of time type 1 or 3 and not yet billed
// (read_order other than 1, NULL included) become lines of the current context:
// product code "Arbeid_Varenummer" (or the work date), text "Arbeid (<initials>) " +
// subject, hourly price "Arbeid_Timepris" and cost "Arbeid_Kostpris", unit "TIM", the
// given section mark. With "Arbeid_FakturerOvertid" the 50 % and 100 % hours get lines of
// their own with the "50"/"100" settings; otherwise one line carries all hours. A
// registration is marked billed (read_order 1, and in an order context linked to that
// order) in the same transaction as its lines, and only when a line was saved; in a
// project context its orderid is left alone. Returns the lines made; 0 shows
// "Ingen timer å overføre". Without an order or project context, or without the write
// right on items, nothing happens (0).
int TransferHoursToLines(db::DatabaseModule& dm, const QString& mark);

}  // namespace bedrivo::sales
