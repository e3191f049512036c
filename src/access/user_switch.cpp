/*
 * Makes the staff table's current row the program's current user by copying its fields into the
 * shared user values. It then logs the switch and filters the table to the new user's group.
 */
#include "access/user_switch.h"

#include "db/dataset.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/log.h"

namespace bedrivo::access {

bool SwitchToUser(db::Dataset& users) {
  // Nothing changes without a stored current row that is not being edited.
  if (!users.isOpen() || !users.hasCurrent() || users.isEditing()) return false;
  auto text = [&](const char* field) { return users.value(QString::fromLatin1(field)).toString(); };
  auto number = [&](const char* field) { return users.value(QString::fromLatin1(field)).toInt(); };
  const QVariant rights = users.value(QStringLiteral("parameter"));

  CurrentUserValues& u = App().user;
  u.CurrentUserId = number("id");
  u.CurrentGroupId = number("defaultgroup");
  u.CurrentUserInitials = text("initials");
  u.CurrentUserRealName = text("realname");
  u.CurrentUserName = text("username");
  u.CurrentUserDepartment = text("department");
  // A company id of 0 keeps the own company id already set.
  if (number("companyid") != 0) u.OwnCompanyId = number("companyid");
  u.CurrentUserRights = rights.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(rights.toByteArray())
                                                                        : rights.toString();
  u.CurrentUserPasswd = text("passwd");
  // The new user never starts in administrator mode; the log gets only the user name and the real
  // name.
  u.AdministratorMode = false;
  WriteLog(QStringLiteral("Bytter til brukeren ") + u.CurrentUserName + QStringLiteral(" - ") + u.CurrentUserRealName);
  // Afterwards the table holds only rows with the same defaultgroup.
  users.setFilter(QStringLiteral("defaultgroup=") + db::SqlInt(u.CurrentGroupId));
  return true;
}

}  // namespace bedrivo::access
