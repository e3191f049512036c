#pragma once
// The calendar table's shared filter and the hour summaries over time registrations.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::timereg {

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
// The same filter text, set nowhere.
QString CalendarFilterText(db::DatabaseModule& dm, const QString& extraCondition);

// Hour summaries into CalProQuery, for the report period (and the current user when
// OnlyMine is on). The texts are returned as well.
QString HoursByAsset(db::DatabaseModule& dm);
QString HoursByProject(db::DatabaseModule& dm);
QString HoursByOrder(db::DatabaseModule& dm);
// The same summaries' SQL for a period (YYYY.MM.DD) and one person (0: everybody), for a
// query of the caller's own.
QString HoursByProjectSql(qint64 userId, const QString& from, const QString& to);
QString HoursByOrderSql(qint64 userId, const QString& from, const QString& to);

// "Filter ...": the typed text anywhere in the subject or the location.
QString FreeTextCondition(const QString& text);

// The time list opened for a record of another register.
enum class TimeListFor { Project, ProjectAdditional, SubProject, SubProjectAdditional, Asset, Order };
// Its filter ("projectid=5 AND systemid=9 AND timetype=3"); `sub` is the subproject.
QString TimeListFilter(TimeListFor kind, qint64 id, qint64 sub = 0);
// Status, user and read filters off, the table's filter set to the condition under the
// permission condition (no period, no time-mode condition); false when it did not open.
bool FilterTimeListFor(db::DatabaseModule& dm, const QString& condition);

// The main window's "Timeregistrering": time mode on, status and read filters off, no
// extra condition, the report period this week; the filter applied.
QString StartTimeRegistration(db::DatabaseModule& dm);

}  // namespace bedrivo::timereg
