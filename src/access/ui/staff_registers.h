#pragma once
// The staff register and the groups grid, as descriptions for the list and record screens.
#include "shell/register_description.h"

namespace bedrivo::access::ui {

// Staff list "Personal" (UserListForm) and staff record "Personaldata" (UserDataForm).
shell::RegisterDescription StaffRegister();
// The user-access screen "Brukertilgang" over the same table (its layout is its own).
shell::RegisterDescription UserAccessRegister();
// The editable groups grid "Grupper" (GroupForm).
shell::RegisterDescription GroupRegister();

// Names of the staff record's field buttons.
inline constexpr const char* kSendMailButton = "Send epost";
inline constexpr const char* kOpenHomepageButton = "Åpne hjemmeside";

}  // namespace bedrivo::access::ui
