/*
 * Runs one bound statement through execParams; the statement and its values are logged only in
 * verbose mode, and the statement and the server's error text are logged on failure.
 */
#include "db/logged_sql.h"

#include "db/connection.h"
#include "foundation/log.h"

#include <QStringList>

namespace bedrivo::db {

bool ExecLogged(Connection& c, const QString& sql, const QVariantList& params) {
  if (VerboseLogging()) {
    QStringList shown;
    for (const QVariant& v : params) shown << v.toString();
    WriteLog(QStringLiteral("SQL: ") + sql + QStringLiteral(" [") + shown.join(QStringLiteral(", ")) +
             QLatin1Char(']'));
  }
  if (c.execParams(sql, params)) return true;
  WriteLog(QStringLiteral("SQL ERROR: ") + sql);
  WriteLog(QStringLiteral("DB: ") + c.lastError());
  return false;
}

}  // namespace bedrivo::db
