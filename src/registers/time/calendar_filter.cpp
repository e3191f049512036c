/*
 * Keeps one set of calendar filter switches per data module and turns them, together with the
 * report period, into the calendar table's filter text. It also runs hour summaries grouped by
 * asset, project or order into CalProQuery. CalendarFilter creates the state holder on first use,
 * so every function here reads and writes the same switches. ApplyCalendarFilter,
 * FilterTimeListFor and StartTimeRegistration change switches and set the view on CalendarTable.
 * The summaries only read OnlyMine and the report period. Values enter the SQL through SqlText,
 * SqlInt and SqlLike.
 */
#include "registers/time/calendar_filter.h"

#include "db/database_module.h"
#include "db/open_table.h"
#include "db/record_filter.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/log.h"
#include "foundation/report_period.h"

namespace bedrivo::timereg {

using namespace Qt::StringLiterals;

namespace {

// The switches live with the data module they filter.
class CalendarFilterHolder : public QObject {
 public:
  // Parenting the holder to the data module ties its lifetime to the module. The object name is
  // what CalendarFilter searches for.
  explicit CalendarFilterHolder(QObject* parent) : QObject(parent) { setObjectName(kName); }
  static inline const QString kName = u"CalendarFilterState"_s;
  CalendarFilterState state;
};

// A userId of 0 adds no user condition. The upper bound is the to-day with " 23:59:59" appended,
// so registrations on the whole last day count. For example, a to of D gives time_to<='D
// 23:59:59'.
QString SummarySql(const QString& head, const QString& groupBy, qint64 userId, const QString& from,
                   const QString& to) {
  // Each summary head already ends in a where condition, so the user and period conditions
  // continue it with "and".
  const QString mine = userId != 0 ? u" and calendar.userid="_s + db::SqlInt(userId) : QString();
  // The pieces join without blanks: ")" ends a token, so ")GROUP BY" is valid SQL.
  return head + mine + u" AND (time_from>="_s + db::SqlText(from) + u" AND time_to<="_s +
         db::SqlText(to + u" 23:59:59"_s) + u")"_s + groupBy;
}

// Counts the rows and sums the three hour columns and their total per asset. The LEFT JOIN keeps
// rows whose asset row is missing, with null names; only rows with assetid above zero take part.
const QString kAssetHead =
    u"SELECT count(*) AS Antall, asset.serial as Serienummer, asset.assetnumber AS Utstyrnummer,"
    "asset.assetname AS Utstyr,sum(hours) AS Timer,sum(hours_50) AS \"50%\",sum(hours_100) AS "
    "\"100%\",sum(hours)+sum(hours_50)+sum(hours_100) AS Total FROM calendar LEFT JOIN asset ON "
    "calendar.assetid=asset.id where assetid>0"_s;
const QString kProjectHead =
    u"SELECT count(*) AS Antall,project.department as Avdeling,project.projectnumber AS "
    "Prosjektnummer,project.projectname AS Prosjekt,sum(hours) AS Timer,sum(hours_50) AS \"50%\","
    "sum(hours_100) AS \"100%\",sum(hours)+sum(hours_50)+sum(hours_100) AS Total FROM calendar LEFT "
    "JOIN project ON calendar.projectid=project.id where projectid>0"_s;
const QString kOrderHead =
    u"SELECT count(*) AS Antall,orders.department as Avdeling,orders.ordernumber AS Ordrenummer,"
    "orders.subject AS Ordre,sum(hours) AS Timer,sum(hours_50) AS \"50%\",sum(hours_100) AS "
    "\"100%\",sum(hours)+sum(hours_50)+sum(hours_100) AS Total FROM calendar LEFT JOIN orders ON "
    "calendar.orderid=orders.id where orderid>0"_s;

// Reopens CalProQuery on the new SQL. On failure it logs the SQL and the error but still returns
// the SQL, so the return value does not show whether the query opened.
QString HoursSummary(db::DatabaseModule& dm, const QString& head, const QString& groupBy) {
  const PeriodContext& p = App().period;
  // Here OnlyMine alone picks the current user. CalendarFilterText also needs UserFilterOn.
  const QString sql = SummarySql(head, groupBy, CalendarFilter(dm).OnlyMine ? App().user.CurrentUserId : 0,
                                 p.ReportPeriodFrom, p.ReportPeriodTo);
  db::Dataset& q = dm.CalProQuery();
  q.close();
  q.setSql(sql);
  if (!q.open()) {
    WriteLog(u"SQLERROR: "_s + sql);
    WriteLog(u"DB: "_s + q.lastError());
  }
  return sql;
}

}  // namespace

// Only direct children are searched, and the holder is created on the first call. Every later call
// returns the same state object.
CalendarFilterState& CalendarFilter(db::DatabaseModule& dm) {
  auto* holder = static_cast<CalendarFilterHolder*>(
      dm.findChild<QObject*>(CalendarFilterHolder::kName, Qt::FindDirectChildrenOnly));
  if (!holder) holder = new CalendarFilterHolder(&dm);
  return holder->state;
}

// Builds the filter text. For example, with TimeMode on, OnlyMine and UserFilterOn on,
// StatusFilterOn on and ShowDone off, it yields "event_type<>1024 AND timetype>0 AND (period) AND
// userid=N AND status<20", prefixed by the permission condition and " AND ".
QString CalendarFilterText(db::DatabaseModule& dm, const QString& extraCondition) {
  const CalendarFilterState& s = CalendarFilter(dm);
  QString f = u"event_type<>1024"_s;
  if (s.TimeMode) {
    const PeriodContext& p = App().period;
    f += u" AND timetype>0"_s;
    f += u" AND (time_from>="_s + db::SqlText(p.ReportPeriodFrom) + u" AND time_to<="_s +
         db::SqlText(p.ReportPeriodTo + u" 23:59:59"_s) + u")"_s;
  } else {
    // Outside time mode, only rows with timetype 0 are shown, and the report period is not
    // applied.
    f += u" AND timetype=0"_s;
  }
  // Both switches must be on. OnlyMine alone does not restrict the calendar list.
  if (s.OnlyMine && s.UserFilterOn) f += u" AND userid="_s + db::SqlInt(App().user.CurrentUserId);
  if (s.StatusFilterOn) f += s.ShowDone ? u" AND status=20"_s : u" AND status<20"_s;
  if (s.ReadFilterOn) f += s.ShowRead ? u" AND read_order=1"_s : u" AND read_order=0"_s;
  // Bracketed, so that an OR in it stays under the permission condition.
  if (!extraCondition.trimmed().isEmpty()) f += u" AND ("_s + extraCondition + QLatin1Char(')');
  return db::RecordFilter(u"calendar"_s, false) + u" AND "_s + f;
}

// Stores the extra condition in the shared state once the text is built, then sets the view. The
// result of setView is not checked here, and the filter text is returned either way.
QString ApplyCalendarFilter(db::DatabaseModule& dm, const QString& extraCondition) {
  const QString f = CalendarFilterText(dm, extraCondition);
  CalendarFilter(dm).ExtraCondition = extraCondition;
  db::Dataset& calendar = dm.CalendarTable();
  // Keeps the table's current sort order and falls back to time_from only when none is set.
  const QString order = calendar.order().isEmpty() ? u"time_from"_s : calendar.order();
  calendar.setView(f, order);
  return f;
}

// These three differ only in the head and the grouping column passed to HoursSummary.
QString HoursByAsset(db::DatabaseModule& dm) { return HoursSummary(dm, kAssetHead, u"GROUP BY assetid"_s); }

QString HoursByProject(db::DatabaseModule& dm) { return HoursSummary(dm, kProjectHead, u"GROUP BY projectid"_s); }

QString HoursByOrder(db::DatabaseModule& dm) { return HoursSummary(dm, kOrderHead, u"GROUP BY orderid"_s); }

// Builds the same SQL without touching the data module, the switches or the App period.
QString HoursByProjectSql(qint64 userId, const QString& from, const QString& to) {
  return SummarySql(kProjectHead, u"GROUP BY projectid"_s, userId, from, to);
}

QString HoursByOrderSql(qint64 userId, const QString& from, const QString& to) {
  return SummarySql(kOrderHead, u"GROUP BY orderid"_s, userId, from, to);
}

QString FreeTextCondition(const QString& text) {
  // The typed text is wrapped in % on both sides before SqlLike quotes it, so it matches anywhere
  // in the column.
  const QString like = db::SqlLike(u"%"_s + text + u"%"_s);
  // Bracketed, so that the OR stays inside when the condition is joined to others with AND.
  return u"(subject like "_s + like + u" OR location like "_s + like + u")"_s;
}

// The sub argument is used only for the two subproject kinds. For example, Asset with id 7 gives
// "assetid=7" and Project with id 5 gives "projectid=5". A value outside the enum gives an empty
// string.
QString TimeListFilter(TimeListFor kind, qint64 id, qint64 sub) {
  const QString project = u"projectid="_s + db::SqlInt(id);
  const QString system = project + u" AND systemid="_s + db::SqlInt(sub);
  switch (kind) {
    case TimeListFor::Project: return project;
    case TimeListFor::ProjectAdditional: return project + u" AND timetype=3"_s;
    case TimeListFor::SubProject: return system;
    case TimeListFor::SubProjectAdditional: return system + u" AND timetype=3"_s;
    case TimeListFor::Asset: return u"assetid="_s + db::SqlInt(id);
    case TimeListFor::Order: return u"orderid="_s + db::SqlInt(id);
  }
  return QString();
}

// Clears only the status, user and read switches; TimeMode, OnlyMine and ExtraCondition keep their
// values. Because of &&, the table is opened only when setView succeeded, and it is opened only if
// it is closed.
bool FilterTimeListFor(db::DatabaseModule& dm, const QString& condition) {
  CalendarFilterState& s = CalendarFilter(dm);
  s.StatusFilterOn = false;
  s.UserFilterOn = false;
  s.ReadFilterOn = false;
  db::Dataset& calendar = dm.CalendarTable();
  const QString order = calendar.order().isEmpty() ? u"time_from"_s : calendar.order();
  return calendar.setView(db::RecordFilter(u"calendar"_s, false) + u" AND ("_s + condition + u")"_s, order) &&
         (calendar.isOpen() || db::OpenTable(calendar));
}

// The order matters: the period preset is set before ApplyCalendarFilter, because the filter text
// reads App().period. OnlyMine and UserFilterOn are left as they were.
QString StartTimeRegistration(db::DatabaseModule& dm) {
  CalendarFilterState& s = CalendarFilter(dm);
  s.TimeMode = true;
  s.StatusFilterOn = false;
  s.ReadFilterOn = false;
  s.ExtraCondition.clear();
  SetPeriodPreset(PeriodPreset::ThisWeek);
  return ApplyCalendarFilter(dm, QString());
}

}  // namespace bedrivo::timereg
