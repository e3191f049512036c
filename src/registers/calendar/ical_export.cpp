/*
 * Builds an iCalendar file from calendar rows with libical and writes it through QSaveFile.
 * ExportCalendar serialises an empty VCALENDAR with its header properties and the Oslo VTIMEZONE,
 * then writes everything before END:VCALENDAR. It then streams each page of rows as separate
 * VEVENT or VTODO text made by Entry, and finally writes the closing part. Components sit in
 * unique_ptrs with a libical deleter, so each tree is freed when its owner goes out of scope. The
 * file replaces path only on commit.
 */
#include "registers/calendar/ical_export.h"

#include "db/connection.h"
#include "registers/calendar/calendar_register.h"

#include <QDateTime>
#include <QSaveFile>
#include <QTimeZone>
#include <libical/ical.h>

#include <cstdlib>
#include <memory>

namespace bedrivo::calendar {

using namespace Qt::StringLiterals;

namespace {

// Rows fetched per query. A page shorter than this ends the loop.
constexpr int kPage = 500;

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

QByteArray Serialise(icalcomponent* c) {
  // The _r variant returns a buffer the caller owns, hence the free. A null result gives an empty
  // array.
  char* text = icalcomponent_as_ical_string_r(c);
  QByteArray out(text ? text : "");
  std::free(text);
  return out;
}

// The array is a temporary, so its constData pointer is used only inside the same call expression.
const QByteArray Utf8(const QString& s) { return s.toUtf8(); }

// A stored wall-clock time, written with the calendar's zone as its TZID.
icaltimetype WallClock(const QDateTime& t) {
  // Seconds are dropped and no zone is set, so the time is written without a zone unless Zoned
  // adds a TZID parameter.
  icaltimetype v = icaltime_null_time();
  v.year = t.date().year();
  v.month = t.date().month();
  v.day = t.date().day();
  v.hour = t.time().hour();
  v.minute = t.time().minute();
  v.second = 0;
  v.is_date = 0;
  return v;
}

qint64 Minutes(const QDateTime& t) {
  // Puts times on one minute scale across days and ignores seconds: 10:00:15 and 10:00:50 on the
  // same day give the same value.
  return t.date().toJulianDay() * 1440 + t.time().hour() * 60 + t.time().minute();
}

icaltimetype DateOnly(const QDate& d) {
  icaltimetype v = icaltime_null_time();
  v.year = d.year();
  v.month = d.month();
  v.day = d.day();
  v.is_date = 1;
  return v;
}

icaltimetype Utc(const QDateTime& t) {
  // Unlike WallClock, this keeps the seconds and tags the value as UTC.
  const QDateTime u = t.toUTC();
  icaltimetype v = WallClock(u);
  v.second = u.time().second();
  v.zone = icaltimezone_get_utc_timezone();
  return v;
}

icalproperty* Zoned(icalproperty* p) {
  // The TZID is kCalendarZone, the same id OsloZone gives its VTIMEZONE.
  icalproperty_add_parameter(p, icalparameter_new_tzid(kCalendarZone));
  return p;
}

// Europe/Oslo as it has been since 1996: summer time from the last Sunday of March at
// 02:00 to the last Sunday of October at 03:00.
icalcomponent* OsloZone() {
  icalcomponent* zone = icalcomponent_new(ICAL_VTIMEZONE_COMPONENT);
  icalcomponent_add_property(zone, icalproperty_new_tzid(kCalendarZone));
  // Offsets are seconds east of UTC. Summer goes from +3600 to +7200 in month 3 at 02:00, and
  // winter goes from +7200 back to +3600 in month 10 at 03:00.
  struct Part {
    icalcomponent_kind kind;
    const char* name;
    int from, to, month, hour;
  } parts[] = {{ICAL_XDAYLIGHT_COMPONENT, "CEST", 3600, 7200, 3, 2},
               {ICAL_XSTANDARD_COMPONENT, "CET", 7200, 3600, 10, 3}};
  for (const Part& p : parts) {
    icalcomponent* c = icalcomponent_new(p.kind);
    icalcomponent_add_property(c, icalproperty_new_tzname(p.name));
    icalcomponent_add_property(c, icalproperty_new_tzoffsetfrom(p.from));
    icalcomponent_add_property(c, icalproperty_new_tzoffsetto(p.to));
    // 1996-03-31 and 1996-10-27 were such Sundays.
    icalcomponent_add_property(c, icalproperty_new_dtstart(WallClock(
                                      QDateTime(QDate(1996, p.month, p.month == 3 ? 31 : 27), QTime(p.hour, 0)))));
    // For March this gives FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU, the last Sunday of each March.
    const QByteArray rule = "FREQ=YEARLY;BYMONTH=" + QByteArray::number(p.month) + ";BYDAY=-1SU";
    icalcomponent_add_property(c, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.constData())));
    // The zone takes ownership of each sub-component, so freeing the zone frees them.
    icalcomponent_add_component(zone, c);
  }
  return zone;
}

void AddText(icalcomponent* c, icalproperty* (*make)(const char*), const QVariant& value, bool norwegian = false) {
  QString text = value.toString();
  // Empty or whitespace-only values add no property at all.
  if (text.trimmed().isEmpty()) return;
  // Notes are stored with CR LF; the format has one escaped line break.
  text.replace(u"\r\n"_s, u"\n"_s).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  icalproperty* p = make(Utf8(text).constData());
  // Only a call with norwegian set, the summary here, gets a LANGUAGE parameter.
  if (norwegian) icalproperty_add_parameter(p, icalparameter_new_language("no"));
  icalcomponent_add_property(c, p);
}

icalproperty_status Status(bool todo, int status) {
  // Status 25 is cancelled for both kinds. For to-dos, 20 and up is completed, 10 to 19 is in
  // process and anything lower needs action. An event at 0 or below is tentative and any other
  // event is confirmed, so an event with status 20 is confirmed.
  if (status == 25) return ICAL_STATUS_CANCELLED;
  if (todo) {
    if (status >= 20) return ICAL_STATUS_COMPLETED;
    if (status >= 10) return ICAL_STATUS_INPROCESS;
    return ICAL_STATUS_NEEDSACTION;
  }
  return status <= 0 ? ICAL_STATUS_TENTATIVE : ICAL_STATUS_CONFIRMED;
}

// One calendar row as a VEVENT or VTODO.
Component Entry(const db::Result& r, int i, const QDateTime& exportTime) {
  auto value = [&](const char* column) { return r.value(i, QString::fromLatin1(column)); };
  const bool todo = IsToDoKind(value("event_type").toInt());
  Component c(icalcomponent_new(todo ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT));
  icalcomponent* e = c.get();
  const int privacy = value("privacy").toInt();
  // Privacy 1 maps to private and 2 to confidential; every other value, including null, is public.
  icalcomponent_add_property(e, icalproperty_new_class(privacy == 1   ? ICAL_CLASS_PRIVATE
                                                       : privacy == 2 ? ICAL_CLASS_CONFIDENTIAL
                                                                      : ICAL_CLASS_PUBLIC));
  // The creation day is kept as dd.mm.yyyy text: its midnight here, in UTC.
  const QDate created = QDate::fromString(value("created").toString().trimmed(), u"dd.MM.yyyy"_s);
  if (created.isValid())
    icalcomponent_add_property(
        e, icalproperty_new_created(Utc(QDateTime(created, QTime(0, 0), QTimeZone(kCalendarZone)))));
  const QDateTime updated = value("updated").toDateTime();
  if (updated.isValid()) icalcomponent_add_property(e, icalproperty_new_lastmodified(Utc(updated)));
  // DTSTAMP is always written: the change time when the row has one, otherwise the same export
  // time for every entry.
  icalcomponent_add_property(e, icalproperty_new_dtstamp(Utc(updated.isValid() ? updated : exportTime)));
  const QDateTime from = value("time_from").toDateTime(), to = value("time_to").toDateTime();
  // To-dos and rows without a start get neither DTSTART nor DTEND.
  if (!todo && from.isValid()) {
    if (value("allday").toInt() == 1) {
      // The end of a day entry is the day after its last day.
      const QDate last = to.isValid() && to.date() > from.date() ? to.date() : from.date();
      // Example: a start on day D and an end on day D+2 give DTSTART D and DTEND D+3. A missing or
      // earlier end gives DTEND D+1.
      icalcomponent_add_property(e, icalproperty_new_dtstart(DateOnly(from.date())));
      icalcomponent_add_property(e, icalproperty_new_dtend(DateOnly(last.addDays(1))));
    } else {
      icalcomponent_add_property(e, Zoned(icalproperty_new_dtstart(WallClock(from))));
      // An end not after the start (to the minute) is left out: the entry is a moment.
      if (to.isValid() && Minutes(to) > Minutes(from))
        icalcomponent_add_property(e, Zoned(icalproperty_new_dtend(WallClock(to))));
    }
  }
  AddText(e, icalproperty_new_summary, value("subject"), true);
  const int priority = value("priority").toInt();
  // Priorities outside 1 to 9, including 0, are left out.
  if (priority >= 1 && priority <= 9) icalcomponent_add_property(e, icalproperty_new_priority(priority));
  AddText(e, icalproperty_new_categories, value("category"));
  AddText(e, icalproperty_new_description, value("object_text"));
  AddText(e, icalproperty_new_location, value("location"));
  AddText(e, icalproperty_new_url, value("object_url"));
  // The UID is the row id plus a fixed suffix, so exporting a row again gives the same UID.
  icalcomponent_add_property(e, icalproperty_new_uid(Utf8(value("id").toString() + u"@BDV6-2"_s).constData()));
  const int status = value("status").toInt();
  const icalproperty_status s = Status(todo, status);
  icalcomponent_add_property(e, icalproperty_new_status(s));
  // COMPLETED reads the stored end as wall-clock time in kCalendarZone and writes it in UTC. A
  // completed to-do without an end gets no COMPLETED.
  if (todo && s == ICAL_STATUS_COMPLETED && to.isValid())
    icalcomponent_add_property(e, icalproperty_new_completed(Utc(QDateTime(to.date(), to.time(), QTimeZone(kCalendarZone)))));
  const int percent = value("percent_complete").toInt();
  // Percent complete is written only for in-process to-dos with a value from 1 to 100.
  if (todo && s == ICAL_STATUS_INPROCESS && percent > 0 && percent <= 100)
    icalcomponent_add_property(e, icalproperty_new_percentcomplete(percent));
  return c;
}

}  // namespace

QString ProposedExportName(const QString& userName) { return userName + u".ics"_s; }

QString ServerNameForExport(const db::Connection& c) {
  const QString host = c.params().host.trimmed();
  // A host that is empty or a path starting with / becomes localhost.
  return host.isEmpty() || host.startsWith(QLatin1Char('/')) ? u"localhost"_s : host;
}

bool ExportCalendar(db::Connection& c, const QString& condition, const QString& calendarName, const QString& path,
                    int* count, QString* why) {
  // *count stays 0 on every failure; the real number is set only after commit.
  if (count) *count = 0;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (why) *why = file.errorString();
    return false;
  }
  // The calendar's own lines, split around the place of the entries.
  Component head(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent* cal = head.get();
  icalcomponent_add_property(cal, icalproperty_new_prodid("-//Kvistel/Bedrivo"));
  icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
  icalcomponent_add_property(cal, icalproperty_new_calscale("GREGORIAN"));
  icalcomponent_add_property(cal, icalproperty_new_method(ICAL_METHOD_PUBLISH));
  for (const auto& [name, value] : {std::pair<const char*, QString>{"X-WR-CALNAME", calendarName},
                                    std::pair<const char*, QString>{"X-WR-TIMEZONE", QString::fromLatin1(kCalendarZone)}}) {
    icalproperty* p = icalproperty_new_x(Utf8(value).constData());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(cal, p);
  }
  icalcomponent_add_component(cal, OsloZone());
  // The serialised empty calendar is split at END:VCALENDAR. The entries can then be written
  // between its head and tail without holding them all in one component tree.
  const QByteArray whole = Serialise(cal);
  const qsizetype end = whole.lastIndexOf("END:VCALENDAR");
  if (end < 0) {
    if (why) *why = u"iCalendar-biblioteket laget ingen kalender"_s;
    return false;
  }
  file.write(whole.left(end));
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // The condition is wrapped in parentheses so an OR inside it cannot escape the id bound. An
  // empty condition becomes 1=1.
  const QString sql =
      u"SELECT id, event_type, privacy, created, updated, time_from, time_to, allday, subject, priority, category, "
      "object_text, location, object_url, status, percent_complete FROM calendar WHERE ("_s +
      (condition.trimmed().isEmpty() ? u"1=1"_s : condition) + u") AND id>? ORDER BY id LIMIT "_s +
      QString::number(kPage);
  qint64 last = 0;
  int written = 0;
  // Each page starts after the last id seen. With exactly 1000 matching rows the queries return
  // 500, 500 and 0 rows, and the empty third page ends the loop.
  for (;;) {
    db::Result r;
    if (!c.queryParams(sql, {last}, r)) {
      if (why) *why = c.lastError();
      // cancelWriting drops the temporary file, so path keeps its previous content. The earlier
      // returns before commit get the same result from QSaveFile's destructor.
      file.cancelWriting();
      return false;
    }
    for (int i = 0; i < r.rowCount(); ++i) {
      file.write(Serialise(Entry(r, i, now).get()));
      ++written;
    }
    if (r.rowCount() < kPage) break;
    // Column 0 is the id, the lower bound of the next page.
    last = r.value(r.rowCount() - 1, 0).toLongLong();
  }
  file.write(whole.mid(end));
  if (!file.commit()) {
    if (why) *why = file.errorString();
    return false;
  }
  if (count) *count = written;
  return true;
}

}  // namespace bedrivo::calendar
