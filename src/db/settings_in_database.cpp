/*
 * Writes the two settings files into the database with bound statements, each only after a lookup
 * finds its row. The per-user step runs only when the workstation user has a users row and the
 * file loads; a missing file is logged and does not fail the call. The company step switches the
 * store to the per-user file around its read and back to the main file afterwards, on success and
 * on failure.
 */
#include "db/settings_in_database.h"

#include "db/settings_server.h"
#include "foundation/app_context.h"
#include "foundation/ini_file.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "foundation/workstation.h"

#include <QFileInfo>

namespace bedrivo::db {

namespace {

// Runs a one-key query. *exists is set only when the query succeeds; otherwise *error gets the
// connection's message.
bool RowExists(Connection& c, const QString& sql, const QVariant& key, bool* exists, QString* error) {
  Result r;
  if (!c.queryParams(sql, {key}, r)) {
    *error = c.lastError();
    return false;
  }
  *exists = r.rowCount() > 0;
  return true;
}

}  // namespace

StoredSettings StoreSettingsInDatabase(Connection& c) {
  StoredSettings out;
  if (!c.isOpen()) {
    out.error = QStringLiteral("ikke koblet til databasen");
    return out;
  }
  SettingsStore& store = Settings();
  const QString user = WorkstationUser();
  bool exists = false;
  // A failed user lookup, like a failed user update below, returns before the store is switched,
  // so its mode is left as it was.
  if (!RowExists(c, QStringLiteral("SELECT id FROM users WHERE username=?"), user, &exists, &out.error)) return out;
  if (exists) {
    const QString path = store.SettingsFolder() + user + QStringLiteral(".INI");
    IniFile userFile;
    if (QFileInfo::exists(path) && userFile.Load(path)) {
      if (!c.execParams(QStringLiteral("UPDATE users SET inifile=? WHERE username=?"),
                        {ShareableSettingsText(userFile), user})) {
        out.error = c.lastError();
        WriteLog(QStringLiteral("SQL ERROR: UPDATE users SET inifile=... WHERE username=") + user);
        return out;
      }
      out.userFile = true;
      WriteLog(QStringLiteral("Lagret ") + path + QStringLiteral(" i databasen"));
    } else {
      WriteLog(QStringLiteral("ADVARSEL: fant ikke ") + path + QStringLiteral(", brukerinnstillingene ble ikke lagret"));
    }
  }

  // The main file on disk is current while the per-user file is open.
  store.UseUserSettings();
  const int companyId = App().user.OwnCompanyId;
  // ok reflects only the company part, since a user-part failure has already returned. A missing
  // company row leaves ok true and mainFile false.
  bool ok = RowExists(c, QStringLiteral("SELECT id FROM company WHERE id=?"), companyId, &exists, &out.error);
  if (ok && exists) {
    if (c.execParams(QStringLiteral("UPDATE company SET inifile=? WHERE id=?"),
                     {ShareableSettingsText(store.MainFile()), companyId})) {
      out.mainFile = true;
      WriteLog(QStringLiteral("Lagret ") + store.MainFilePath() + QStringLiteral(" i databasen"));
    } else {
      out.error = c.lastError();
      WriteLog(QStringLiteral("SQL ERROR: UPDATE company SET inifile=... WHERE id=") + QString::number(companyId));
      ok = false;
    }
  }
  // Reached on every path after the switch above, so the store always ends on the main file.
  store.UseMainSettings();
  out.ok = ok;
  return out;
}

}  // namespace bedrivo::db
