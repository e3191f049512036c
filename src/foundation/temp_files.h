#pragma once
// Removal of the program's temporary files.
#include <QString>

namespace bedrivo {

// Empties the program's tmp folder. Only folders that belong to the program are ever
// touched (never $TMPDIR, /tmp, /var/tmp or anything outside the program's folders);
// includeSystem adds nothing on this platform. Symbolic links are removed, not followed.
void CleanTemporaryFiles(bool includeSystem);

// Deletes everything inside folder (which must end up longer than 6 characters and exist),
// keeping the folder itself. Logs failures. Used by CleanTemporaryFiles.
void EmptyFolder(const QString& folder);

// True when folder lies strictly inside one of the program's own folders (the base folder
// or the settings folder) and is not a shared system temporary folder.
bool IsProgramOwnedFolder(const QString& folder);

}  // namespace bedrivo
