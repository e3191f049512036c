/*
 * Record rules shared by the data screens, each reading or changing AppContext state; the
 * ConfirmDeletes flag is both read by the delete question and switched by the scoped guard.
 */
#include "db/record_rules.h"

#include "db/dataset.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"

namespace bedrivo::db {

void ApplyHeaderDefaults(Dataset& d) {
  const CurrentUserValues& u = App().user;
  d.setValue(QStringLiteral("usergroup"), u.CurrentGroupId);
  d.setValue(QStringLiteral("user"), u.CurrentUserId);
  d.setValue(QStringLiteral("rwx_all"), 0);
}

bool ConfirmDelete(Dataset&) {
  if (!App().rules.ConfirmDeletes) return true;
  return AskYesNo(QStringLiteral("Vil du slette denne posten?"), false);
}

// The old value is saved before the flag is cleared, so nested guards unwind back to the outermost
// value.
ConfirmDeletesOff::ConfirmDeletesOff() : previous_(App().rules.ConfirmDeletes) { App().rules.ConfirmDeletes = false; }
ConfirmDeletesOff::~ConfirmDeletesOff() { App().rules.ConfirmDeletes = previous_; }

bool IsScrambled(const QString& value) {
  // The size test keeps a lone "z" or "2" out; "z2" is the shortest match.
  return value.size() >= 2 && value.startsWith(QLatin1Char('z')) && value.endsWith(QLatin1Char('2'));
}

}  // namespace bedrivo::db
