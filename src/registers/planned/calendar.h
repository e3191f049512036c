#pragma once
// The calendar's filter and the hour summaries over time registrations. They belong to the
// calendar and time register; until that is built they live here with its tables.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::planned {

// The switches of the calendar table's filter, shared by the calendar, to-do and time
// screens and the time sheet. Every switch is off at start and after a login.
struct CalendarFilterState {
  bool TimeMode = false;        // the calendar table holds time registrations
  bool OnlyMine = false;        // with UserFilterOn: the current user's rows only
  bool UserFilterOn = false;
  bool StatusFilterOn = false;  // with ShowDone: done rows (status 20), else open ones
  bool ShowDone = false;
  bool ReadFilterOn = false;    // with ShowRead: read_order=1, else read_order=0
  bool ShowRead = false;
  QString ExtraCondition;       // the last extra condition given to the filter
};

// The switches of this data module's calendar.
CalendarFilterState& CalendarFilter(db::DatabaseModule& dm);

// Builds the calendar table's filter from the switches and the extra condition, sets it on
// CalendarTable (ordered by time_from when it has no order) and returns it.
QString ApplyCalendarFilter(db::DatabaseModule& dm, const QString& extraCondition);

// Hour summaries into CalProQuery, for the report period (and the current user when
// OnlyMine is on). The texts are returned as well.
QString HoursByAsset(db::DatabaseModule& dm);
QString HoursByProject(db::DatabaseModule& dm);
QString HoursByOrder(db::DatabaseModule& dm);

}  // namespace bedrivo::planned
