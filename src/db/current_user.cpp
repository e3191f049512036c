/*
 * Fills the application's current-user values from a staff row, either read from the server by
 * login name or taken from a dataset's current row. Both paths go through fill, which writes
 * App().user field by field through a column-lookup function, so each source only supplies how a
 * named column is read.
 */
#include "db/current_user.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "foundation/app_context.h"
#include "foundation/workstation.h"

#include <functional>

namespace bedrivo::db {

namespace {

// The rights text is a blob column; read as UTF-8 text.
QString asText(const QVariant& v) {
  return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

void fill(const std::function<QVariant(const QString&)>& value, bool withPassword) {
  CurrentUserValues& u = App().user;
  u.CurrentUserId = value(QStringLiteral("id")).toInt();
  u.CurrentGroupId = value(QStringLiteral("defaultgroup")).toInt();
  u.CurrentUserInitials = value(QStringLiteral("initials")).toString();
  u.CurrentUserRealName = value(QStringLiteral("realname")).toString();
  u.CurrentUserName = value(QStringLiteral("username")).toString();
  u.CurrentUserDepartment = value(QStringLiteral("department")).toString();
  // A company id of 0, which NULL also gives, leaves OwnCompanyId as it was.
  if (const int company = value(QStringLiteral("companyid")).toInt(); company != 0) u.OwnCompanyId = company;
  u.CurrentUserRights = asText(value(QStringLiteral("parameter")));
  if (withPassword) u.CurrentUserPasswd = value(QStringLiteral("passwd")).toString();
}

}  // namespace

UserLookup LoadCurrentUser(Connection& c, const QString& userName, bool countLogon, QString* error) {
  Result r;
  if (!c.queryParams(QStringLiteral("SELECT * FROM users WHERE username=? ORDER BY id LIMIT 1"), {userName}, r)) {
    if (error) *error = c.lastError();
    return UserLookup::Failed;
  }
  // An empty result sets only administrator mode and user id 0; the other user values keep what
  // they held.
  if (r.rowCount() == 0) {
    CurrentUserValues& u = App().user;
    u.AdministratorMode = true;
    u.CurrentUserId = 0;
    return UserLookup::NoRow;
  }
  fill([&r](const QString& col) { return r.value(0, col); }, true);
  SetWorkstationUser(App().user.CurrentUserName);
  // A failed logon count still returns Found, with the server's text in error.
  if (countLogon &&
      !c.execParams(QStringLiteral("UPDATE users SET logoncount=IFNULL(logoncount,0)+1 WHERE id=?"),
                    {App().user.CurrentUserId})) {
    if (error) *error = c.lastError();
  }
  return UserLookup::Found;
}

bool TakeCurrentUserFrom(const Dataset& users) {
  // Also refused while the dataset is being edited.
  if (!users.hasCurrent() || users.isEditing()) return false;
  // The password is left unchanged on this path.
  fill([&users](const QString& col) { return users.value(col); }, false);
  return true;
}

}  // namespace bedrivo::db
