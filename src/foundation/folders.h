#pragma once
// The program's folder layout. Folder values live in section "FOLDERS" under
// name + "_folder" and always end in "/" ("\" in old values is converted).
#include <QString>

namespace bedrivo {

// The folder registered under name, with the fallbacks of the current layout:
// self-contained (NimbaConfig): the configured folder when it exists, else the program's
// own tmp folder for "tmp" and the settings folder for the rest; nothing is written.
// Per-user: "" gives the base folder (APPDATA/Kvistel/); a missing folder is created,
// and a configured folder that does not exist right now is left in the settings (this
// call uses base + name + "/" instead).
QString FolderPath(const QString& name);
// Registers a folder (a missing trailing "/" is added); keeps the caller's section.
void SetFolderPath(const QString& name, const QString& path);
// Creates the standard folder tree under APPDATA/Kvistel/ and registers every folder.
void CreateFolderTree();
// The per-user layout's base folder: APPDATA/Kvistel/.
QString KvistelBaseFolder();
// The program's own temporary folder (APPDATA/Kvistel/tmp/), created on demand, mode 0700.
QString ProgramTempFolder();
// The folder for the log in the current layout (created in the per-user layout).
QString LogFolder();
// The user's documents / pictures folder, else the setting "MineDokumenter" of the
// current section (default "./").
QString DocumentsFolder();
QString PicturesFolder();
// Where the PDF printer writes when "PDF-mappe" is not set: "Bedrivo/PDF/" in the user's
// documents folder (QStandardPaths), not created here.
QString DefaultPdfFolder();
// Folder picker captioned "Valg mappe"; the start folder when nothing is chosen.
// A non-empty result ends in "/".
QString ChooseFolder(const QString& startFolder);
// Converts "\" to "/" and adds a final "/" to a non-empty text.
QString NormalizeFolder(const QString& path);

}  // namespace bedrivo
