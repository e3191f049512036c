#pragma once
// The calendar register, top to bottom: the kinds of calendar entries, the standard jobs'
// table (JobQuery) and its time groups, the descriptions of the calendar list and record
// and of the job list and record, and the jobs' record rules. The calendar table itself
// belongs to the time register (registers/time), which shares it.
#include "shell/register_description.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::calendar {

// Kinds of entries (event_type) as "Oppføringstype:" offers them.
inline constexpr int kToDo = 1024;
const QList<shell::ChoiceItem>& EventTypes();
// 1024 to 2047 are to-do items; everything else is an event.
inline bool IsToDoKind(int eventType) { return eventType >= 1024 && eventType < 2048; }

// "Timegruppe:" of a job: the time type a calendar row made from it gets.
const QList<shell::ChoiceItem>& JobTimeGroups();

// JobQuery ("select * from jobs", ordered by job number).
void AddJobDatasets(db::DatabaseModule& dm);

// Calendar list "Kalender" (CalendarListForm) and record "Kalenderdata" (CalendarDataForm).
shell::RegisterDescription CalendarRegister();
// Job list "Standardjobber" (JobListForm) and record "Standardjobb" (JobDataForm).
shell::RegisterDescription JobRegister();
// "Filtrer etter ..." of the job list: the text in the subject, place or note.
QString JobSearchCondition(const QString& text);

// Clock times of a job are stored on this day.
inline const QDate kJobClockDay{1999, 1, 1};
// A typed job time: empty is none (a null value); otherwise hh:mm (h:mm, hh.mm) on
// kJobClockDay. False with *why ("Ugyldig klokkeslett: 25:10") for anything else.
bool JobClockTime(const QString& typed, QVariant* value, QString* why);

// New jobs: the user's group, the user, not published, not all day, not outdoor, the user
// as employee; updated set on insert only. The pick list follows the table.
void InstallCalendarRules(db::DatabaseModule& dm);

}  // namespace bedrivo::calendar
