#pragma once
// "Passord" in the settings window: the password of the MySQL account in use.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::access {

// The statement that sets the password of the account in use (the password escaped).
QString SetPasswordSql(const QString& password);

// Asks "Nytt passord" (an empty answer stops) and "Bekreft passord"; refuses answers that
// differ ("Passord må være like, prøv igjen") or are shorter than 4 characters
// ("Passordet er for kort."), then sets the password. Success and failure are both
// reported. When this workstation remembers the login of this account (section
// "FIRMA_SQL", a "Password" other than "z2", the empty one), the remembered password
// becomes the new one. The password never reaches the log. True when it was changed.
bool ChangeOwnPassword(db::DatabaseModule& module);

}  // namespace bedrivo::access
