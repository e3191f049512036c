/*
 * Lets a logged-in user change their own database password. It asks for the new password twice and
 * refuses a mismatch or one shorter than four characters. It then runs SET PASSWORD on the
 * module's connection. After that it updates the copies used for reconnecting: the connection's
 * own, the typed password in the app context, and the remembered login in the FIRMA_SQL settings
 * section when that login belongs to the same account.
 */
#include "access/password_change.h"

#include "db/database_module.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/password_scramble.h"
#include "foundation/settings_store.h"

namespace bedrivo::access {

namespace {

const QString kLoginSection = QStringLiteral("FIRMA_SQL");

// The remembered login is updated only when it is this account's, so that another
// account remembered on this workstation keeps working.
void UpdateRememberedPassword(const QString& account, const QString& password) {
  const QString remembered = ReadSectionString(kLoginSection, QStringLiteral("Password"));
  // Nothing is written when no password is remembered or when the stored value is the literal
  // "z2".
  if (remembered.isEmpty() || remembered == QLatin1String("z2")) return;
  const QString user = ReadSectionString(kLoginSection, QStringLiteral("Username"));
  // The account name is compared case-insensitively, so "Ola" and "ola" count as the same account.
  if (user.compare(account, Qt::CaseInsensitive) != 0) return;
  WriteSectionString(kLoginSection, QStringLiteral("Password"), EncodePassword(password));
  FlushSettings();
}

}  // namespace

QString SetPasswordSql(const QString& password) {
  // SET PASSWORD without a FOR clause changes the password of the session's own account.
  return QStringLiteral("SET PASSWORD = PASSWORD(") + db::SqlText(password) + QLatin1Char(')');
}

bool ChangeOwnPassword(db::DatabaseModule& module) {
  const QString password = AskText(QStringLiteral("Nytt passord"));
  if (password.isEmpty()) return false;
  const QString confirmed = AskText(QStringLiteral("Bekreft passord"));
  if (password != confirmed) {
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Passord må være like, prøv igjen"));
    return false;
  }
  // The length is checked only after both prompts, so "abc" typed twice is refused at this point.
  if (password.size() < 4) {
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Passordet er for kort."));
    return false;
  }
  // Read before the change, so the log line names the account and the remembered login can be
  // matched against it.
  const QString account = module.connection().params().user;
  if (!module.ExecuteSql(SetPasswordSql(password))) {
    ShowFailure(QStringLiteral("Kan ikke endre passordet: ") + module.SQLCommand().lastError());
    return false;
  }
  // The session stays open with the old password; a reconnect must use the new one.
  module.connection().rememberPassword(password);
  App().user.TypedPassword = password;
  UpdateRememberedPassword(account, password);
  WriteLog(QStringLiteral("Passordet er endret for ") + account);
  ShowMessage(QStringLiteral("Passord"), QStringLiteral("Passordet er endret."));
  return true;
}

}  // namespace bedrivo::access
