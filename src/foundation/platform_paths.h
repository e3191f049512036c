#pragma once
#include <QString>

namespace bedrivo {

// The user's data folder: $APPDATA when set (tests use it), else $XDG_DATA_HOME,
// else ~/.local/share. Never ends in "/".
QString AppDataFolder();

// Folder of the embedded (private) database server under the user's data folder.
QString LocalServerFolder();

// The documentation folder for a program in programFolder: an installed program
// (<prefix>/bin with <prefix>/share/doc/bedrivo beside it) has its documentation there,
// a program run from elsewhere in its folder's "../doc". Ends in "/".
QString DocumentationFolder(const QString& programFolder);

}  // namespace bedrivo
