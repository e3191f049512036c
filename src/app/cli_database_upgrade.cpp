// bedrivo-cli database upgrade: the upgrade steps of an existing business database.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "db/rights.h"
#include "db/schema_upgrade.h"
#include "foundation/app_context.h"

namespace bedrivo::cli {

int DatabaseUpgrade(const Args& a) {
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  // Changing tables is the administrator's, as at login in the desktop program.
  if (!db::CanAdmin(QStringLiteral("users"))) {
    Err(QStringLiteral("Ingen tilgang: brukeren %1 er ikke administrator (database upgrade)")
            .arg(App().user.CurrentUserName));
    return kFailed;
  }
  QStringList pending;
  QString error;
  if (!db::PendingUpgradeSteps(dm.connection(), &pending, &error)) {
    Err(error);
    return kFailed;
  }
  if (pending.isEmpty()) {
    Out(QStringLiteral("Databasen er oppdatert; ingenting å gjøre"));
    return kOk;
  }
  if (!db::UpgradeDatabase(dm.connection(), [](const QString& line) { Out(line); }, &error)) {
    Err(error);
    return kFailed;
  }
  Out(QStringLiteral("Databasen er oppgradert"));
  return kOk;
}

}  // namespace bedrivo::cli
