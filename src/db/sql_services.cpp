// The shared data services of the data module: free SQL and scripts, query rebuilds,
// ids by register number and the lookup-table guard.
#include "db/database_module.h"
#include "db/open_table.h"
#include "db/sql_literals.h"
#include "db/sql_script.h"
#include "db/wait_cursor.h"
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

bool DatabaseModule::rebuildQuery(Dataset& query) {
  Entry& e = entries_[&query];
  // The hint is meant for this one build only.
  const QString hint = e.hint;
  e.hint.clear();
  WaitCursor wait;
  const QString sql = BuildSelect(e.parts, hint);
  query.cancel();
  query.close();
  query.setSql(sql);
  return query.open();
}

// ---- Ids by number

int FindIdByNumber(Connection& c, const QString& table, const QString& column, const QString& text) {
  if (text.isEmpty()) return 0;
  // The comparison ignores case whatever the column's own collation is.
  const QString sql = QStringLiteral("SELECT id FROM %1 WHERE %2 = ? COLLATE utf8mb4_danish_ci ORDER BY id LIMIT 1")
                          .arg(SqlIdent(table), SqlIdent(column));
  Result r;
  if (!c.queryParams(sql, {text}, r)) {
    WriteLog(QStringLiteral("SQL ERROR: ") + sql);
    WriteLog(QStringLiteral("DB: ") + c.lastError());
    return 0;
  }
  return r.rowCount() ? static_cast<int>(r.value(0, 0).toLongLong()) : 0;
}

void DatabaseModule::EnsureLookupTablesOpen() {
  for (Dataset* d : {&CompanyTable(), &ProjectTable(), &SubProjectTable(), &AssetTable(), &UserTable()})
    if (!d->isOpen()) OpenTable(*d);
  if (!ContactQuery().isOpen()) ContactQuery().open();
}

}  // namespace bedrivo::db
