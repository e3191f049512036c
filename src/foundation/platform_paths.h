#pragma once
#include <QString>

namespace bedrivo {

// The user's data folder: $APPDATA when set (tests use it), else $XDG_DATA_HOME,
// else ~/.local/share. Never ends in "/".
QString AppDataFolder();

// Folder of the embedded (private) database server under the user's data folder.
QString LocalServerFolder();

}  // namespace bedrivo
