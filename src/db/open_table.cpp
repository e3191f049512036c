/*
 * Opens a dataset under the logged-in user's rights. The read right decides whether it opens at
 * all, and the write right whether it opens read-only. Each outcome is logged under
 * database.table, and the open also logs the rights key; messages are held back while the user is
 * logging in.
 */
#include "db/open_table.h"

#include "db/dataset.h"
#include "db/rights.h"
#include "db/wait_cursor.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"

namespace bedrivo::db {

bool OpenTable(Dataset& table, bool refreshIfOpen, bool goToLast) {
  const QString key = table.rightsKey();
  const QString where = table.connection().params().database + QLatin1Char('.') + table.tableName();
  const bool loggingIn = App().user.LoggingIn;
  WaitCursor wait;
  if (!db::CanRead(key)) {
    // A refused table shows nothing, not the rows of an earlier user.
    table.cancel();
    table.close();
    WriteLog(QStringLiteral("INGEN TILGANG TIL ") + where);
    if (!loggingIn) ShowMessage(QStringLiteral("Feil"), QStringLiteral("Ingen tilgang til tabellen ") + where);
    return false;
  }
  const bool canWrite = db::CanWrite(key);
  // A table that is writable now, for a user without the write right, must be closed and reopened
  // read-only, so a refresh cannot serve here.
  const bool forceReopen = !table.isReadOnly() && !canWrite;
  bool ok;
  if (refreshIfOpen && !forceReopen) {
    // A row being edited stays as it is; its screen saves or cancels it.
    ok = !table.isOpen() ? table.open() : table.isEditing() ? true : table.refresh();
  } else {
    // Cancelling first drops any unsaved edit, and the read-only flag is set between the close and
    // the open so the new open takes it.
    table.cancel();
    table.close();
    table.setReadOnly(!canWrite);
    ok = table.open();
  }
  if (!ok) {
    WriteLog(QStringLiteral("FEIL: kan ikke åpne tabellen ") + where);
    WriteLog(QStringLiteral("DB: ") + table.lastError());
    if (!loggingIn) ShowMessage(QStringLiteral("Feil"), QStringLiteral("Kan ikke åpne tabellen ") + where);
    return false;
  }
  if (goToLast) table.last();
  WriteLog(QStringLiteral("Åpner tabellen ") + where + QStringLiteral(" [") + key + QLatin1Char(']'));
  return true;
}

}  // namespace bedrivo::db
