/*
 * Gathers what the start page shows: the user's open to-dos and coming appointments, quick actions
 * to add a to-do and mark one done, and warnings for certificates, deviations, orders and
 * purchases. The calendar and order queries are built from a Whose, which CurrentWhose fills from
 * the logged-in user; its user id and initials decide which rows count as the user's. Purchases
 * are filtered by user id alone. Readers fill StartItem lists. Each warning comes back empty when
 * nothing is open or the lookup failed.
 */
#include "registers/calendar/start_page.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "db/open_table.h"
#include "db/record_filter.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/settings_store.h"
#include "registers/calendar/calendar_register.h"
#include "registers/quality/certificates.h"
#include "registers/time/registrations.h"
#include "registers/time/time_register.h"

namespace bedrivo::calendar {

using namespace Qt::StringLiterals;

namespace {

// The user's own rows and, when asked, those naming the initials as a whole entry of the
// ", "-joined persons list ("OL" is not found in "OLA, COL").
QString WhoseCondition(const Whose& w, const QString& table = QString()) {
  // The prefix lets the condition name a table's columns when it is used inside a join.
  const QString prefix = table.isEmpty() ? QString() : table + QLatin1Char('.');
  QString s = prefix + u"userid="_s + db::SqlInt(w.userId);
  QString initials = w.initials;
  initials.remove(QLatin1Char(' '));
  // Spaces are stripped from both the initials and the stored list. "OLA, COL" is therefore
  // searched as OLA,COL, and FIND_IN_SET('OL', ...) finds no entry.
  if (w.involved && !initials.isEmpty())
    s += u" OR FIND_IN_SET("_s + db::SqlText(initials) + u", REPLACE("_s + prefix + u"persons, ' ', ''))>0"_s;
  return u"("_s + s + u")"_s;
}

bool ReadItems(db::Connection& c, const QString& sql, bool withTime, QList<StartItem>* out, QString* why) {
  // The list is cleared first, so a failed query leaves it empty.
  out->clear();
  db::Result r;
  if (!c.query(sql, r)) {
    if (why) *why = c.lastError();
    return false;
  }
  for (int i = 0; i < r.rowCount(); ++i) {
    StartItem item;
    // Columns are read by position: id, subject, time_from, time_to.
    item.id = r.value(i, 0).toLongLong();
    item.from = r.value(i, 2).toDateTime();
    const QString subject = r.value(i, 1).toString();
    // Appointments get start and end as short text in front of the subject; to-dos show the
    // subject alone.
    item.text = withTime ? timereg::ShortFromText(r.value(i, 2), r.value(i, 3)) + u"  "_s + subject : subject;
    out->append(item);
  }
  return true;
}

int DaysSince(const QVariant& date, const QDate& today) {
  // Accepts a date-time or a date. A null or invalid value counts as 0 days, and a date in the
  // past gives a positive number.
  const QDate d = date.typeId() == QMetaType::QDateTime ? date.toDateTime().date() : date.toDate();
  return d.isValid() ? static_cast<int>(d.daysTo(today)) : 0;
}

// One row of counts; an empty result when the query failed (the warning stays hidden).
db::Result Counts(db::Connection& c, const QString& sql, const QVariantList& params) {
  db::Result r;
  // A cleared result has no rows, so callers return an empty warning.
  if (!c.queryParams(sql, params, r)) r.clear();
  return r;
}

}  // namespace

Whose CurrentWhose() {
  Whose w;
  w.userId = App().user.CurrentUserId;
  w.initials = App().user.CurrentUserInitials;
  w.involved = SettingBool(u"ShowInvolvedInToDo"_s);
  return w;
}

QString ToDoCondition(const Whose& w) {
  // Only event_type 1024 counts here, and status 20 or more means finished.
  return u"(event_type=1024 AND status<20) AND "_s + WhoseCondition(w);
}

QString AppointmentCondition(const Whose& w, const QDate& from, const QDate& to) {
  // Both ends must lie within the range: the start on or after the first day and the end up to
  // 23:59:59 on the last day, so entries on the last day are included.
  return u"(event_type<>1024 AND status<20) AND "_s + WhoseCondition(w) + u" AND (time_from>="_s +
         db::SqlText(from.toString(u"yyyy.MM.dd"_s)) + u" AND time_to<="_s +
         db::SqlText(to.toString(u"yyyy.MM.dd"_s) + u" 23:59:59"_s) + u")"_s;
}

bool ToDoItems(db::Connection& c, const Whose& w, int limit, QList<StartItem>* out, QString* why) {
  // Sorted by priority number, then start, creation and id, so rows that tie on priority still
  // come in a fixed order.
  return ReadItems(c,
                   u"SELECT id, subject, time_from, time_to FROM calendar WHERE "_s + ToDoCondition(w) +
                       u" ORDER BY priority, time_from, created, id LIMIT "_s + db::SqlInt(limit),
                   false, out, why);
}

bool Appointments(db::Connection& c, const Whose& w, const QDate& from, const QDate& to, int limit,
                  QList<StartItem>* out, QString* why) {
  // Sorted by start, and limit caps the number of items.
  return ReadItems(c,
                   u"SELECT id, subject, time_from, time_to FROM calendar WHERE "_s +
                       AppointmentCondition(w, from, to) + u" ORDER BY time_from, priority, created, id LIMIT "_s +
                       db::SqlInt(limit),
                   true, out, why);
}

qint64 AddToDo(db::DatabaseModule& dm, const QString& subject, QString* why) {
  if (subject.trimmed().isEmpty()) {
    if (why) *why = u"Oppgaven har ingen tekst"_s;
    return 0;
  }
  db::Dataset& t = dm.CalendarTable();
  // Only the kind and the trimmed subject are set here, after CalendarReadyForNew has prepared the
  // table.
  if (!timereg::CalendarReadyForNew(t, why)) return 0;
  if (!t.insert()) {
    if (why) *why = t.lastError();
    return 0;
  }
  t.setValue(u"event_type"_s, kToDo);
  t.setValue(u"subject"_s, subject.trimmed());
  return timereg::PostCalendarRow(t, why);
}

bool PutCalendarOn(db::DatabaseModule& dm, qint64 id) {
  db::Dataset& t = dm.CalendarTable();
  // A pending edit is posted before the view changes; if that fails, nothing else is done.
  if (t.isEditing() && !t.post()) return false;
  const QString order = t.order().isEmpty() ? u"time_from"_s : t.order();
  // Narrows the view to the calendar's record filter plus this id, keeping the table's sort or
  // falling back to time_from. The table is opened if needed before locate moves to the row.
  return t.setView(db::RecordFilter(u"calendar"_s, true) + u" AND id="_s + db::SqlInt(id), order) &&
         (t.isOpen() || db::OpenTable(t)) && t.locate(id);
}

bool MarkDone(db::DatabaseModule& dm, qint64 id, QString* why) {
  db::Dataset& t = dm.CalendarTable();
  if (t.isEditing() && !t.post()) {
    if (why) *why = t.lastError();
    return false;
  }
  db::DatasetViewGuard keep(t);
  if (!PutCalendarOn(dm, id)) {
    if (why) *why = u"Finner ikke oppgaven"_s;
    return false;
  }
  if (t.isReadOnly()) {
    if (why) *why = u"Ingen skrivetilgang til kalenderen"_s;
    return false;
  }
  // If edit, setValue or post fails, cancel drops the unsaved change and the reason goes to *why.
  if (!t.edit() || !t.setValue(u"status"_s, timereg::kDone) || !t.post()) {
    if (why) *why = t.lastError().isEmpty() ? u"avbrutt"_s : t.lastError();
    t.cancel();
    return false;
  }
  return true;
}

CertificateWarning CertificatesWarning(db::Connection& c, const QDate& today) {
  CertificateWarning w;
  QList<quality::ExpiringCertificate> found;
  // A failed lookup or an empty list gives count 0 and empty text.
  if (!quality::ExpiringCertificates(c, today, quality::kCertificateWarningDays, &found, nullptr) || found.isEmpty())
    return w;
  w.count = static_cast<int>(found.size());
  const quality::ExpiringCertificate& last = found.last();
  // The plural ending is added above 1, so 3 gives "3 sertifikater". The details come from the
  // last certificate in the returned list.
  w.text = u"Det er %1 sertifikat"_s.arg(w.count) + (w.count > 1 ? u"er"_s : QString()) +
           u" som snart går ut, eller må fornyes.\n"_s +
           u"%1 utgår om %2 dager (%3)"_s.arg(last.type)
               .arg(today.daysTo(last.expires))
               .arg(last.expires.toString(u"dd.MM.yyyy"_s));
  return w;
}

DeviationWarning DeviationsWarning(db::Connection& c, const QDate& today) {
  DeviationWarning w;
  // Status below 5 counts as open. MAX and MIN of the deviation date give the days since the
  // newest and the oldest open deviation.
  const db::Result r =
      Counts(c, u"SELECT COUNT(*), MAX(deviationdate), MIN(deviationdate) FROM deviations WHERE status<5"_s, {});
  if (r.rowCount() == 0 || r.value(0, 0).toInt() == 0) return w;
  w.count = r.value(0, 0).toInt();
  w.newestDays = DaysSince(r.value(0, 1), today);
  w.oldestDays = DaysSince(r.value(0, 2), today);
  w.text = u"Det er %1 åpne avvik. Det er %2 dager siden siste registrerte avvik. Eldste åpne avvik er %3 dager."_s
               .arg(w.count)
               .arg(w.newestDays)
               .arg(w.oldestDays);
  return w;
}

QString OpenOrdersCondition(const Whose& w) {
  Whose involved = w;
  // Orders naming the user's initials are always included, whatever the setting says.
  involved.involved = true;
  return u"(status<>'Ferdig' AND status<>'Faktura' AND status<>'Balanse' AND status<>'Kontant') and "_s +
         WhoseCondition(involved);
}

OrderWarning OrdersWarning(db::Connection& c, const Whose& w, const QDate& today) {
  OrderWarning o;
  // Each SUM of a comparison counts the rows in that state. The MIN ignores order dates after
  // today, so if every open order is dated after today, oldestDays is 0.
  const db::Result r = Counts(c,
                              u"SELECT COUNT(*), SUM(status='Pågående'), SUM(status='Ikke startet'), "
                              "SUM(status='Venter på kontroll'), MIN(CASE WHEN orderdate<=? THEN orderdate END) "
                              "FROM orders WHERE "_s +
                                  OpenOrdersCondition(w),
                              {today});
  if (r.rowCount() == 0 || r.value(0, 0).toInt() == 0) return o;
  o.count = r.value(0, 0).toInt();
  o.running = r.value(0, 1).toInt();
  o.notStarted = r.value(0, 2).toInt();
  o.awaitingControl = r.value(0, 3).toInt();
  o.oldestDays = DaysSince(r.value(0, 4), today);
  o.text = u"Du har totalt %1 åpne ordrer. "_s.arg(o.count) +
           u" Det er %1 pågående ordrer."_s.arg(o.running) + u" %1 ordrer er ikke startet."_s.arg(o.notStarted) +
           u" %1 ordrer venter på kontroll."_s.arg(o.awaitingControl) +
           u" Eldste ordre er %1 dager gammel."_s.arg(o.oldestDays);
  return o;
}

// Purchases are matched by userid alone; initials play no part.
QString OpenPurchasesCondition(qint64 userId) {
  return u"(status='Bestilt' OR status='Ordrebekreftet' OR status='Ikke bestilt' OR status='Delvis mottatt') and "
         "userid="_s +
         db::SqlInt(userId);
}

PurchaseWarning PurchasesWarning(db::Connection& c, qint64 userId, const QDate& today) {
  PurchaseWarning p;
  const db::Result r = Counts(c,
                              u"SELECT COUNT(*), SUM(status='Bestilt'), MIN(CASE WHEN orderdate<=? THEN orderdate END) "
                              "FROM po WHERE "_s +
                                  OpenPurchasesCondition(userId),
                              {today});
  if (r.rowCount() == 0 || r.value(0, 0).toInt() == 0) return p;
  p.count = r.value(0, 0).toInt();
  p.notConfirmed = r.value(0, 1).toInt();
  p.oldestDays = DaysSince(r.value(0, 2), today);
  p.text = u"Du har %1 innkjøp som ikke er mottatt."_s.arg(p.count);
  // notConfirmed counts the Bestilt rows, and its sentence is added only when there are any.
  if (p.notConfirmed > 0) p.text += u" Det er %1 innkjøp som ikke er ordrebekreftet."_s.arg(p.notConfirmed);
  p.text += u" Eldste innkjøp er %1 dager gammelt."_s.arg(p.oldestDays);
  return p;
}

}  // namespace bedrivo::calendar
