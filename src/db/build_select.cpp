/*
 * Joins the parts of a SELECT into one statement; the QueryParts overload passes its fields on to
 * the string overload.
 */
#include "db/build_select.h"

#include "foundation/log.h"

namespace bedrivo::db {

QString BuildSelect(const QString& columns, const QString& table, const QString& joinTable,
                    const QString& joinCondition, const QString& filter, const QString& extra, const QString& order,
                    const QString& hint) {
  QString s = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table;
  // The hint goes between the table name and any join, with a space on each side.
  if (!hint.isEmpty()) s += QLatin1Char(' ') + hint + QLatin1Char(' ');
  if (!joinTable.isEmpty()) s += QStringLiteral(" LEFT JOIN ") + joinTable + QStringLiteral(" ON ") + joinCondition;
  QString f = filter;
  // A filter such as "ID = " ends in "=" once trimmed, so it is dropped and the WHERE uses only
  // the extra condition, if there is one.
  if (f.trimmed().endsWith(QLatin1Char('='))) f.clear();
  const bool hasFilter = !f.trimmed().isEmpty(), hasExtra = !extra.trimmed().isEmpty();
  if (hasFilter && hasExtra)
    s += QStringLiteral(" WHERE (") + f + QStringLiteral(") AND (") + extra + QLatin1Char(')');
  else if (hasFilter)
    s += QStringLiteral(" WHERE ") + f;
  else if (hasExtra)
    s += QStringLiteral(" WHERE ") + extra;
  // The order text is appended only when it is not empty; whitespace alone still adds an ORDER BY.
  if (!order.isEmpty()) s += QStringLiteral(" ORDER BY ") + order;
  if (VerboseLogging()) WriteLog(s);
  return s;
}

QString BuildSelect(const QueryParts& p, const QString& hint) {
  return BuildSelect(p.columns, p.table, p.joinTable, p.joinCondition, p.filter, p.extra, p.order, hint);
}

}  // namespace bedrivo::db
