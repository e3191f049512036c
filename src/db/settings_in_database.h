#pragma once
// Whole settings files kept in the business database: the program user's per-user file in
// `users`.`inifile`, the main file in the own company's `company`.`inifile`.
#include "db/connection.h"

#include <QString>

namespace bedrivo::db {

struct StoredSettings {
  bool ok = false;        // false: a statement failed (error says which)
  bool userFile = false;  // the per-user file was stored in the user's row
  bool mainFile = false;  // the main file was stored in the own company's row
  QString error;
};

// Stores the per-user file (settings folder + WorkstationUser + ".INI") into the `users` row
// of WorkstationUser, and the main file into the `company` row of OwnCompanyId, each only when
// its row exists. Secret settings are left out. Works with its own statements: the shared
// `users` and `company` tables of the data module keep their filters and cursors.
StoredSettings StoreSettingsInDatabase(Connection& connection);

}  // namespace bedrivo::db
