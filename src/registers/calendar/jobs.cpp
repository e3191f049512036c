/*
 * Turns a standard job into a calendar row. FindJobId resolves a job number to an id. MakeFromJob
 * reads that job directly from the database and prepares the shared CalendarTable. It then works
 * out start and end, copies the job's fields into a new or the current row, and posts it through
 * the time register's helper.
 */
#include "registers/calendar/jobs.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "registers/time/registrations.h"

namespace bedrivo::calendar {

using namespace Qt::StringLiterals;

namespace {

// A dataset failure without a message is reported as avbrutt.
QString FailText(db::Dataset& t) { return t.lastError().isEmpty() ? u"avbrutt"_s : t.lastError(); }

}  // namespace

qint64 FindJobId(db::DatabaseModule& dm, int number) {
  db::Result r;
  // The lowest id wins when several jobs share a number. A failed query and no match both give 0.
  if (!dm.connection().queryParams(u"SELECT id FROM jobs WHERE job=? ORDER BY id LIMIT 1"_s, {number}, r) ||
      r.rowCount() == 0)
    return 0;
  return r.value(0, 0).toLongLong();
}

qint64 MakeFromJob(db::DatabaseModule& dm, qint64 jobId, JobTarget target, JobTimes times, const QDateTime& now,
                   QString* why) {
  // These columns are copied as they are, except for the userid and null-flag cases below. The
  // job's own times and interval are read only to work out the row's times.
  static const char* const kCopied[] = {"subject",   "hours",     "location", "allday",  "outdoor",
                                        "userid",    "persons",   "timetype", "projectid", "systemid",
                                        "assetid",   "external_contact", "external_company", "object_text"};
  db::Result job;
  if (!dm.connection().queryParams(
          u"SELECT subject, hours, location, allday, outdoor, userid, persons, timetype, projectid, systemid, assetid, "
          "external_contact, external_company, object_text, time_from, time_to, day_interval FROM jobs WHERE id=?"_s,
          {jobId}, job)) {
    if (why) *why = dm.connection().lastError();
    return 0;
  }
  if (job.rowCount() == 0) {
    if (why) *why = u"Finner ikke jobben"_s;
    return 0;
  }
  db::Dataset& t = dm.CalendarTable();
  if (!timereg::CalendarReadyForNew(t, why)) return 0;
  // Filling the current row in place, or taking its start, needs a current row. This check comes
  // after CalendarReadyForNew.
  const bool needsCurrent = target == JobTarget::CurrentRow || times == JobTimes::FromCurrent;
  if (needsCurrent && !t.hasCurrent()) {
    if (why) *why = u"Ingen kalenderoppføring er valgt"_s;
    return 0;
  }
  // Read before insert or edit, so this is the start of the row that was current when the function
  // was called.
  const QDateTime previous = t.value(u"time_from"_s).toDateTime();
  const double hours = job.value(0, u"hours"_s).toDouble();
  const QDateTime clockFrom = job.value(0, u"time_from"_s).toDateTime();
  const QDateTime clockTo = job.value(0, u"time_to"_s).toDateTime();
  const bool allDay = job.value(0, u"allday"_s).toInt() == 1;
  QDateTime from, to;
  if (times == JobTimes::FromCurrent) {
    if (!previous.isValid()) {
      if (why) *why = u"Kalenderoppføringen har ikke noe starttidspunkt"_s;
      return 0;
    }
    // Example: a current start at 08:00, a 7-day interval and 1.5 hours give a start 7 days later
    // at 08:00. The end is 09:30, since 1.5 × 3600 = 5400 seconds.
    from = previous.addDays(job.value(0, u"day_interval"_s).toInt());
    to = from.addSecs(qRound64(hours * 3600));
  } else {
    const QDate today = now.date();
    // Seconds of the current time are dropped: entries are kept to the minute.
    const QTime nowTime(now.time().hour(), now.time().minute());
    // All-day jobs start at midnight. Other jobs start today at the job's clock start, or at the
    // current minute when the job has none.
    from = QDateTime(today, allDay ? QTime(0, 0) : clockFrom.isValid() ? clockFrom.time() : nowTime);
    // Without hours, the end is today at the job's clock end, at midnight for all-day jobs, or at
    // the start itself.
    if (hours > 0) to = from.addSecs(qRound64(hours * 3600));
    else to = QDateTime(today, allDay ? QTime(0, 0) : clockTo.isValid() ? clockTo.time() : from.time());
  }
  // A clock end before the start would be an entry that ends before it begins.
  if (to < from) to = from;
  if (target == JobTarget::NewRow ? !t.insert() : !t.edit()) {
    if (why) *why = FailText(t);
    return 0;
  }
  t.setValue(u"job"_s, jobId);
  for (const char* f : kCopied) {
    const QString field = QString::fromLatin1(f);
    QVariant v = job.value(0, field);
    // A job for nobody in particular is the entry's owner's; flags and the time group
    // left empty on the job are 0.
    if (field == u"userid"_s && v.toLongLong() <= 0) continue;
    if (v.isNull() && (field == u"allday"_s || field == u"outdoor"_s || field == u"timetype"_s)) v = 0;
    t.setValue(field, v);
  }
  t.setValue(u"time_from"_s, from);
  t.setValue(u"time_to"_s, to);
  // PostCalendarRow supplies the id returned, or 0 with *why.
  return timereg::PostCalendarRow(t, why);
}

}  // namespace bedrivo::calendar
