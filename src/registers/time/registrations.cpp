/*
 * Adds and copies rows of the module's CalendarTable, moves absence status in step with the clock,
 * and hands an order's hours over to the sales module. Each writer first calls
 * CalendarReadyForNew, then inserts, sets values and calls PostCalendarRow. It returns the new
 * row's id, or 0 with a reason in why when why is given.
 */
#include "registers/time/registrations.h"

#include "db/database_module.h"
#include "db/open_table.h"
#include "registers/sales/document_open.h"
#include "registers/sales/hours_to_lines.h"
#include "registers/time/time_register.h"

namespace bedrivo::timereg {

using namespace Qt::StringLiterals;

namespace {

// Falls back to "avbrutt" when the dataset reports no error text.
QString FailText(db::Dataset& t) { return t.lastError().isEmpty() ? u"avbrutt"_s : t.lastError(); }

}  // namespace

// A failed post is cancelled, so the dataset does not stay in edit. On success it returns
// currentId() when a row is current, else lostId().
qint64 PostCalendarRow(db::Dataset& t, QString* why) {
  if (!t.post()) {
    if (why) *why = FailText(t);
    t.cancel();
    return 0;
  }
  return t.hasCurrent() ? t.currentId() : t.lostId();
}

// Opens the table if it is closed, refuses a read-only table, and posts any pending edit first. If
// that post fails, the edit is left in place and false is returned.
bool CalendarReadyForNew(db::Dataset& t, QString* why) {
  if (!t.isOpen() && !db::OpenTable(t)) {
    if (why) *why = u"Kan ikke åpne kalenderen"_s;
    return false;
  }
  if (t.isReadOnly()) {
    if (why) *why = u"Ingen skrivetilgang til kalenderen"_s;
    return false;
  }
  if (t.isEditing() && !t.post()) {
    if (why) *why = FailText(t);
    return false;
  }
  return true;
}

qint64 AddRegistration(db::DatabaseModule& dm, const NewRegistration& r, QString* why) {
  db::Dataset& t = dm.CalendarTable();
  if (!CalendarReadyForNew(t, why)) return 0;
  // A registration of zero length is accepted; only an end before the start is refused.
  if (!r.from.isValid() || !r.to.isValid() || r.to < r.from) {
    if (why) *why = u"Ugyldig tidsrom"_s;
    return 0;
  }
  if (!t.insert()) {
    if (why) *why = FailText(t);
    return 0;
  }
  // The user id is set only when it is non-zero; otherwise userid keeps whatever insert gave the
  // new row.
  if (r.userId) t.setValue(u"userid"_s, r.userId);
  t.setValue(u"time_from"_s, r.from);
  t.setValue(u"time_to"_s, r.to);
  t.setValue(u"timetype"_s, r.timetype);
  t.setValue(u"timetype2"_s, r.timetype2);
  t.setValue(u"projectid"_s, r.projectId);
  t.setValue(u"systemid"_s, r.systemId);
  t.setValue(u"orderid"_s, r.orderId);
  t.setValue(u"subject"_s, r.subject);
  t.setValue(u"status"_s, r.done ? kDone : 0);
  return PostCalendarRow(t, why);
}

qint64 DuplicateRegistration(db::DatabaseModule& dm, bool nextDay, QString* why) {
  db::Dataset& t = dm.CalendarTable();
  if (!CalendarReadyForNew(t, why)) return 0;
  if (!t.hasCurrent()) {
    if (why) *why = u"Ingen timeoppføring å kopiere"_s;
    return 0;
  }
  static const char* const kCopied[] = {"subject", "projectid", "systemid", "orderid", "userid", "assetid",
                                        "subassetid", "timetype", "timetype2", "event_type", "job", "outdoor",
                                        "external_company"};
  // The source values are read before insert, while the source row is still the current one.
  QVariantMap copy;
  for (const char* f : kCopied) copy.insert(QString::fromLatin1(f), t.value(QString::fromLatin1(f)));
  // With nextDay, both times move one day ahead; otherwise the copy keeps the same times. Status
  // is not copied.
  const int days = nextDay ? 1 : 0;
  const QDateTime from = t.value(u"time_from"_s).toDateTime().addDays(days);
  const QDateTime to = t.value(u"time_to"_s).toDateTime().addDays(days);
  if (!t.insert()) {
    if (why) *why = FailText(t);
    return 0;
  }
  for (auto it = copy.constBegin(); it != copy.constEnd(); ++it) t.setValue(it.key(), it.value());
  t.setValue(u"time_from"_s, from);
  t.setValue(u"time_to"_s, to);
  return PostCalendarRow(t, why);
}

// Acts only on a current, writable, not-editing absence row whose timetype2 is above 15. A row
// that has started and is not done is set to kDone, and a future row marked done goes back to 0.
// It returns true only when it changed and posted the row.
bool AbsenceStatusFollowsClock(db::Dataset& calendar, const QDateTime& now) {
  if (!calendar.hasCurrent() || calendar.isEditing() || calendar.isReadOnly()) return false;
  if (calendar.value(u"timetype"_s).toInt() != kAbsence || calendar.value(u"timetype2"_s).toInt() <= 15) return false;
  const QDateTime from = calendar.value(u"time_from"_s).toDateTime();
  const int status = calendar.value(u"status"_s).toInt();
  int wanted = status;
  // A start exactly equal to now leaves the status unchanged.
  if (from.isValid() && from < now && status < kDone) wanted = kDone;
  else if (from.isValid() && from > now && status == kDone) wanted = 0;
  if (wanted == status) return false;
  if (!calendar.setValue(u"status"_s, wanted)) return false;
  if (calendar.post()) return true;
  calendar.cancel();
  return false;
}

// Returns -1, with why filled when given, if the order cannot be selected. Otherwise it returns
// whatever TransferHoursToLines gives, and why is not touched.
int TransferHoursToOrder(db::DatabaseModule& dm, qint64 orderId, const QString& mark, QString* why) {
  QString error;
  if (!sales::SelectDocument(dm, sales::DocumentKind::Order, orderId, &error)) {
    if (why) *why = error;
    return -1;
  }
  return sales::TransferHoursToLines(dm, mark);
}

}  // namespace bedrivo::timereg
