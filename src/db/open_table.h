#pragma once
#include <QString>

namespace bedrivo::db {

class Dataset;

// Opens or re-reads a table with the current user's rights, under its rights key:
// - without the read right the table is closed, the refusal logged
//   ("INGEN TILGANG TIL db.table") and, outside the login, shown ("Ingen tilgang til
//   tabellen db.table", title "Feil");
// - without the write right it opens read-only (a table open for writing is reopened);
// - with refreshIfOpen an open table is re-read rather than reopened;
// - goToLast moves to the last row.
// A failure to open is logged ("FEIL: kan ikke åpne tabellen db.table") and, outside the
// login, shown ("Kan ikke åpne tabellen db.table"). True when the table is open.
bool OpenTable(Dataset& table, bool refreshIfOpen = false, bool goToLast = false);

}  // namespace bedrivo::db
