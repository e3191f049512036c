#pragma once
// Calendar rows made from standard jobs.
#include <QDateTime>
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::calendar {

enum class JobTarget {
  NewRow,      // a new calendar row
  CurrentRow,  // the calendar table's current row is filled
};
enum class JobTimes {
  Today,        // today with the job's clock times
  FromCurrent,  // the current row's start + the job's interval in days
};

// Fills a calendar row from the job with this id (read by id, not from the job list's
// cursor) and saves it: job, text, hours, place, all day, outdoor, employee, persons, time
// group, project, system, equipment, contact, company and note; the times as JobTimes
// says (the start now when the job has no clock time, the end the start + hours when it
// has hours, else its clock end on the same day, never before the start). `now` is the
// time taken as today. The calendar row's id; 0 with *why when nothing was saved.
qint64 MakeFromJob(db::DatabaseModule& dm, qint64 jobId, JobTarget target, JobTimes times, const QDateTime& now,
                   QString* why);

// The job's id by its number ("Jobbnr."); 0 for none.
qint64 FindJobId(db::DatabaseModule& dm, int number);

}  // namespace bedrivo::calendar
