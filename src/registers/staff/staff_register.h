#pragma once
// The staff register, top to bottom: its tables (staff, groups, the staff pick list), the
// descriptions of its screens (the staff list and record, the user-access screen, the
// groups grid), its record rules and its look-up. The screens are in access/ui.
#include "shell/register_description.h"

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::staff {

// UserTable (users), GroupTable (groups) and the pick list UserQS.
void AddStaffDatasets(db::DatabaseModule& dm);

// Staff list "Personal" (UserListForm) and staff record "Personaldata" (UserDataForm).
shell::RegisterDescription StaffRegister();
// The user-access screen "Brukertilgang" over the same table (its layout is its own).
shell::RegisterDescription UserAccessRegister();
// The editable groups grid "Grupper" (GroupForm).
shell::RegisterDescription GroupRegister();

// Names of the staff record's field buttons.
inline constexpr const char* kSendMailButton = "Send epost";
inline constexpr const char* kOpenHomepageButton = "Åpne hjemmeside";

// A new staff row is active; the personal number is shown plain while edited and stored
// scrambled; the pick list follows the table (not while the login reads the user).
void InstallStaffRules(db::DatabaseModule& dm);

// The staff id by initials (a text shorter than 4 characters) or full name; 0 when none.
int FindUserId(db::DatabaseModule& dm, const QString& text);

}  // namespace bedrivo::staff
