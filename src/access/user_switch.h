#pragma once
// "Bytt til denne brukeren": a staff member takes over the program without a new login.
namespace bedrivo::db {
class Dataset;
}

namespace bedrivo::access {

// The current row of the users table becomes the current user: id, group (defaultgroup),
// initials, names, department, own company (when not 0), rights text and stored password.
// Administrator mode ends, so the new user's rights apply; WorkstationUser stays the
// person at the desk, whose settings files remain in use. The users table's filter becomes
// "defaultgroup=" + the new group. False (nothing changed) without a current row or while
// the row is being edited.
bool SwitchToUser(db::Dataset& users);

}  // namespace bedrivo::access
