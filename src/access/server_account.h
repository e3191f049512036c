#pragma once
// "Opprett bruker på server": the MySQL account a staff member logs in with. The account
// may connect from any host and gets the four data privileges on the business database
// only. The logged-in account needs the server privilege to create users.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::access {

// A name the account can have: letters A-Z and a-z, digits, ".", "_" and "-".
bool IsValidAccountName(const QString& name);

// The two statements, in the order they run (the password escaped).
QString CreateAccountSql(const QString& name, const QString& password);
QString GrantAccountSql(const QString& name, const QString& database);

// Creates the account and grants it DELETE, INSERT, SELECT and UPDATE on the business
// database. A name shorter than 3 or a password shorter than 4 characters is refused with
// "Passord eller brukernavn er for kort"; a name with other characters is refused too.
// A failure shows the server's message (title "FEIL"); a grant that fails removes the
// account it was meant for, so that nothing half-made is left. The password never reaches
// the log. True when the account exists with its grant.
bool CreateServerAccount(db::DatabaseModule& module, const QString& name, const QString& password);

}  // namespace bedrivo::access
