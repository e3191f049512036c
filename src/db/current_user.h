#pragma once
// The current-user values (AppContext) from a staff row.
#include <QString>

namespace bedrivo::db {

class Connection;
class Dataset;

enum class UserLookup {
  Found,   // the values come from the row
  NoRow,   // a valid login without a staff row: administrator mode, user id 0
  Failed,  // the staff table could not be read: an error, nothing changed
};

// Finds the staff row of a login name and fills the current-user values from it
// (WorkstationUser follows the program user); with countLogon its logoncount goes up by 1.
// Only a search that ran and found nothing gives administrator mode: a failed query never
// does.
UserLookup LoadCurrentUser(Connection& c, const QString& userName, bool countLogon, QString* error);

// "Bytt til denne brukeren": the current row of a staff dataset becomes the current user
// without a new login. False when the dataset has no current row.
bool TakeCurrentUserFrom(const Dataset& users);

}  // namespace bedrivo::db
