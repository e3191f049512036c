// The shared data services of the data module: free SQL and scripts, query rebuilds,
// ids by register number, hour summaries, the calendar filter and the lookup-table guard.
#include "db/database_module.h"
#include "db/open_table.h"
#include "db/record_filter.h"
#include "db/sql_literals.h"
#include "db/sql_script.h"
#include "db/wait_cursor.h"
#include "foundation/app_context.h"
#include "foundation/encodings.h"
#include "foundation/log.h"

#include <QFile>

namespace bedrivo::db {

bool SqlCommand::execute() {
  failedStatement_ = failedLine_ = run_ = 0;
  failedText_.clear();
  lastError_.clear();
  const QList<SqlStatement> statements = SplitSqlScript(text_);
  for (int i = 0; i < statements.size(); ++i) {
    // Each statement on its own, its results (if any) read and dropped.
    if (!c_.execMulti(statements[i].text)) {
      failedStatement_ = i + 1;
      failedLine_ = statements[i].line;
      failedText_ = statements[i].text;
      lastError_ = c_.lastError();
      return false;
    }
    ++run_;
  }
  return true;
}

bool DatabaseModule::ExecuteSql(const QString& sql) {
  command_.setText(sql);
  const QString shown = MaskPasswords(sql);
  if (VerboseLogging()) WriteLog(QStringLiteral("SQL: ") + shown);
  WaitCursor wait;
  if (command_.execute()) return true;
  WriteLog(QStringLiteral("SQL ERROR: ") + shown);
  WriteLog(QStringLiteral("DB: ") + command_.lastError());
  return false;
}

bool DatabaseModule::RunSqlScript(const QString& path) {
  WriteLog(QStringLiteral("Kjører SQL-script: ") + path);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    WriteLog(QStringLiteral("SQL-Script ERROR: ") + path);
    WriteLog(QStringLiteral("DB: kan ikke lese filen ") + path);
    return false;
  }
  command_.setText(DecodeText(f.readAll()));
  WaitCursor wait;
  // A script file run on purpose may hold what the splitter keeps together.
  MultiStatementScope multi(c_);
  if (command_.execute()) return true;
  WriteLog(QStringLiteral("SQL-Script ERROR: ") + path);
  WriteLog(QStringLiteral("DB: setning %1 (linje %2) feilet etter %3 utførte: %4: %5")
               .arg(command_.failedStatement())
               .arg(command_.failedLine())
               .arg(command_.statementsRun())
               .arg(command_.lastError(), MaskPasswords(command_.failedText()).left(200)));
  return false;
}

// ---- Query rebuilds

bool DatabaseModule::rebuild(Dataset& query, const QueryParts& parts, const QString& hint) {
  WaitCursor wait;
  const QString sql = BuildSelect(parts, hint);
  query.cancel();
  query.close();
  query.setSql(sql);
  return query.open();
}

bool DatabaseModule::RebuildJobQuery() { return rebuild(*jobQuery_, jobParts_, {}); }
bool DatabaseModule::RebuildItemsQuery() { return rebuild(*itemsQuery_, itemsParts_, {}); }
bool DatabaseModule::RebuildContactQuery() { return rebuild(*contactQuery_, contactParts_, {}); }

bool DatabaseModule::RebuildDocumentQuery() {
  // The hint is meant for this one query only.
  const QString hint = documentHint_;
  documentHint_.clear();
  return rebuild(*documentQuery_, documentParts_, hint);
}

// ---- Ids by number

int DatabaseModule::findId(const QString& table, const QString& column, const QString& text) {
  if (text.isEmpty()) return 0;
  // The comparison ignores case whatever the column's own collation is.
  const QString sql = QStringLiteral("SELECT id FROM %1 WHERE %2 = ? COLLATE utf8mb4_danish_ci ORDER BY id LIMIT 1")
                          .arg(SqlIdent(table), SqlIdent(column));
  Result r;
  if (!c_.queryParams(sql, {text}, r)) {
    WriteLog(QStringLiteral("SQL ERROR: ") + sql);
    WriteLog(QStringLiteral("DB: ") + c_.lastError());
    return 0;
  }
  return r.rowCount() ? static_cast<int>(r.value(0, 0).toLongLong()) : 0;
}

int DatabaseModule::FindProjectId(const QString& number) {
  return findId(QStringLiteral("project"), QStringLiteral("projectnumber"), number);
}
int DatabaseModule::FindProductId(const QString& code) {
  return findId(productTable_->tableName(), QStringLiteral("productcode"), code);
}
int DatabaseModule::FindUserId(const QString& text) {
  return findId(QStringLiteral("users"), text.size() < 4 ? QStringLiteral("initials") : QStringLiteral("realname"),
                text);
}
int DatabaseModule::FindContactId(const QString& name) {
  return findId(QStringLiteral("contact"), QStringLiteral("realname"), name);
}
int DatabaseModule::FindSubProjectId(const QString& number) {
  return findId(QStringLiteral("subproject"), QStringLiteral("systemnumber"), number);
}
int DatabaseModule::FindAssetId(const QString& number) {
  return findId(QStringLiteral("asset"), QStringLiteral("assetnumber"), number);
}

// ---- Hour summaries

QString DatabaseModule::hoursSummary(const QString& head, const QString& groupBy) {
  const QString mine = calendarFilter_.OnlyMine
                           ? QStringLiteral(" and calendar.userid=") + SqlInt(App().user.CurrentUserId)
                           : QString();
  const PeriodContext& p = App().period;
  // The pieces join without blanks: ")" ends a token, so ")GROUP BY" is valid SQL.
  const QString sql = head + mine + QStringLiteral(" AND (time_from>=") + SqlText(p.ReportPeriodFrom) +
                      QStringLiteral(" AND time_to<=") + SqlText(p.ReportPeriodTo + QStringLiteral(" 23:59:59")) +
                      QStringLiteral(")") + groupBy;
  calProQuery_->close();
  calProQuery_->setSql(sql);
  if (!calProQuery_->open()) {
    WriteLog(QStringLiteral("SQLERROR: ") + sql);
    WriteLog(QStringLiteral("DB: ") + calProQuery_->lastError());
  }
  return sql;
}

QString DatabaseModule::HoursByAsset() {
  return hoursSummary(
      QStringLiteral("SELECT count(*) AS Antall, asset.serial as Serienummer, asset.assetnumber AS Utstyrnummer,"
                     "asset.assetname AS Utstyr,sum(hours) AS Timer,sum(hours_50) AS \"50%\",sum(hours_100) AS "
                     "\"100%\",sum(hours)+sum(hours_50)+sum(hours_100) AS Total FROM calendar LEFT JOIN asset ON "
                     "calendar.assetid=asset.id where assetid>0"),
      QStringLiteral("GROUP BY assetid"));
}

QString DatabaseModule::HoursByProject() {
  return hoursSummary(
      QStringLiteral("SELECT count(*) AS Antall,project.department as Avdeling,project.projectnumber AS "
                     "Prosjektnummer,project.projectname AS Prosjekt,sum(hours) AS Timer,sum(hours_50) AS \"50%\","
                     "sum(hours_100) AS \"100%\",sum(hours)+sum(hours_50)+sum(hours_100) AS Total FROM calendar LEFT "
                     "JOIN project ON calendar.projectid=project.id where projectid>0"),
      QStringLiteral("GROUP BY projectid"));
}

QString DatabaseModule::HoursByOrder() {
  return hoursSummary(
      QStringLiteral("SELECT count(*) AS Antall,orders.department as Avdeling,orders.ordernumber AS Ordrenummer,"
                     "orders.subject AS Ordre,sum(hours) AS Timer,sum(hours_50) AS \"50%\",sum(hours_100) AS "
                     "\"100%\",sum(hours)+sum(hours_50)+sum(hours_100) AS Total FROM calendar LEFT JOIN orders ON "
                     "calendar.orderid=orders.id where orderid>0"),
      QStringLiteral("GROUP BY orderid"));
}

// ---- The calendar filter

QString DatabaseModule::ApplyCalendarFilter(const QString& extraCondition) {
  const CalendarFilterState& s = calendarFilter_;
  QString f = QStringLiteral("event_type<>1024");
  if (s.TimeMode) {
    const PeriodContext& p = App().period;
    f += QStringLiteral(" AND timetype>0");
    f += QStringLiteral(" AND (time_from>=") + SqlText(p.ReportPeriodFrom) + QStringLiteral(" AND time_to<=") +
         SqlText(p.ReportPeriodTo + QStringLiteral(" 23:59:59")) + QStringLiteral(")");
  } else {
    f += QStringLiteral(" AND timetype=0");
  }
  if (s.OnlyMine && s.UserFilterOn) f += QStringLiteral(" AND userid=") + SqlInt(App().user.CurrentUserId);
  if (s.StatusFilterOn) f += s.ShowDone ? QStringLiteral(" AND status=20") : QStringLiteral(" AND status<20");
  if (s.ReadFilterOn) f += s.ShowRead ? QStringLiteral(" AND read_order=1") : QStringLiteral(" AND read_order=0");
  // Bracketed, so that an OR in it stays under the permission condition.
  if (!extraCondition.trimmed().isEmpty()) f += QStringLiteral(" AND (") + extraCondition + QLatin1Char(')');
  f = RecordFilter(QStringLiteral("calendar"), false) + QStringLiteral(" AND ") + f;
  calendarFilter_.ExtraCondition = extraCondition;
  const QString order = calendarTable_->order().isEmpty() ? QStringLiteral("time_from") : calendarTable_->order();
  calendarTable_->setView(f, order);
  return f;
}

void DatabaseModule::EnsureLookupTablesOpen() {
  for (Dataset* d : {companyTable_, projectTable_, subProjectTable_, assetTable_, userTable_})
    if (!d->isOpen()) OpenTable(*d);
  if (!contactQuery_->isOpen()) contactQuery_->open();
}

}  // namespace bedrivo::db
