/*
 * Builds the SQL condition that limits a table's rows to those the current user may see, from the
 * id, group and initials held in AppContext.
 */
#include "db/record_filter.h"

#include "db/sql_literals.h"
#include "foundation/app_context.h"

namespace bedrivo::db {

QString RecordFilter(const QString& table, bool withPersons) {
  const CurrentUserValues& u = App().user;
  // Table names are the program's own; anything else becomes an identifier the server refuses.
  const QString t = IsSqlIdent(table) ? table : SqlIdent(table);
  QString s = QStringLiteral("(") + t + QStringLiteral(".user=") + SqlInt(u.CurrentUserId) + QStringLiteral(" OR (") + t +
              QStringLiteral(".usergroup=") + SqlInt(u.CurrentGroupId) + QStringLiteral(" AND (") + t +
              QStringLiteral(".rwx_group>3)) OR (") + t;
  QString initials = u.CurrentUserInitials;
  // Spaces go from the initials and from the persons column alike: initials "A B" and a list "AB,
  // CD" become FIND_IN_SET('AB', 'AB,CD'), which is 1.
  initials.remove(QLatin1Char(' '));
  if (!withPersons || initials.isEmpty()) return s + QStringLiteral(".rwx_all>3))");
  return s + QStringLiteral(".rwx_all>3) OR FIND_IN_SET(") + SqlText(initials) + QStringLiteral(", REPLACE(") + t +
         QStringLiteral(".persons, ' ', ''))>0)");
}

}  // namespace bedrivo::db
