/*
 * Builds and runs the statements that create a server account reachable from any host and grant it
 * the four data privileges on the connected database. Name length, name characters and the
 * database identifier are all checked before any statement runs, and a grant that fails drops the
 * new account again.
 */
#include "access/server_account.h"

#include "db/database_module.h"
#include "db/sql_literals.h"
#include "foundation/ask.h"
#include "foundation/log.h"

#include <QRegularExpression>

namespace bedrivo::access {

namespace {

// The escaped name plus the any-host part, so the CREATE, the GRANT and the cleanup DROP USER all
// name the same account.
QString account(const QString& name) { return db::SqlText(name) + QStringLiteral("@'%'"); }

}  // namespace

bool IsValidAccountName(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.-]+$"));
  return re.match(name).hasMatch();
}

QString CreateAccountSql(const QString& name, const QString& password) {
  return QStringLiteral("CREATE USER ") + account(name) + QStringLiteral(" IDENTIFIED BY ") + db::SqlText(password);
}

QString GrantAccountSql(const QString& name, const QString& database) {
  return QStringLiteral("GRANT DELETE, INSERT, SELECT, UPDATE ON ") + db::SqlIdent(database) +
         QStringLiteral(".* TO ") + account(name);
}

bool CreateServerAccount(db::DatabaseModule& module, const QString& name, const QString& password) {
  if (password.size() < 4 || name.size() < 3) {
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Passord eller brukernavn er for kort"));
    return false;
  }
  if (!IsValidAccountName(name)) {
    ShowFailure(QStringLiteral("Brukernavnet kan bare ha bokstavene A-Z, sifre, punktum, bindestrek og understrek: ") + name);
    return false;
  }
  const QString database = module.databaseName();
  // The database name is placed in the GRANT as an identifier, so it has to pass the identifier
  // check first.
  if (!db::IsSqlIdent(database)) {
    ShowFailure(QStringLiteral("Kan ikke gi tilgang til databasen ") + database);
    return false;
  }
  if (!module.ExecuteSql(CreateAccountSql(name, password))) {
    ShowFailure(QStringLiteral("Kan ikke opprette brukeren ") + name + QStringLiteral(" på serveren: ") +
         module.SQLCommand().lastError());
    return false;
  }
  if (!module.ExecuteSql(GrantAccountSql(name, database))) {
    // Read before DROP USER runs, so the message shown is the grant's and not the cleanup's.
    const QString error = module.SQLCommand().lastError();
    module.ExecuteSql(QStringLiteral("DROP USER ") + account(name));
    ShowFailure(QStringLiteral("Kan ikke gi brukeren ") + name + QStringLiteral(" tilgang til databasen ") + database +
         QStringLiteral(": ") + error);
    return false;
  }
  WriteLog(QStringLiteral("Opprettet brukeren ") + name + QStringLiteral(" på serveren med tilgang til ") + database);
  ShowMessage(QStringLiteral("Opprett bruker på server"),
              QStringLiteral("Brukeren ") + name + QStringLiteral(" er opprettet på serveren."));
  return true;
}

}  // namespace bedrivo::access
