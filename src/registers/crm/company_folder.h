#pragma once
// The company's folder ("Mappe"): stored as its web-folder address, used on this machine
// in its local form. Neither direction fetches anything.
#include <QString>
#include <optional>

namespace bedrivo::crm {

// The local folder of a stored address; nullopt for an empty text or when the web-folder
// set-up refuses it (its message has been shown).
std::optional<QString> CompanyFolderLocalPath(const QString& stored);

// "Sett inn mappeplasering": offers the stored folder's local form (or the local document
// folder when none is stored) for the user to confirm or change, and gives the address to
// store for the folder chosen. nullopt when the user cancelled or the set-up refused the
// folder (its message has been shown); nothing is to be stored then.
std::optional<QString> ChooseCompanyFolder(const QString& stored);

// "Åpne lokal mappe": opens the local folder of the stored address on the desktop. Only an
// existing folder is opened (never a file or a program); a missing one is reported.
bool OpenCompanyFolderLocally(const QString& stored);

// "Åpne mappen i nettleser": opens the stored text as it is, when it is a web address.
bool OpenCompanyFolderInBrowser(const QString& stored);

}  // namespace bedrivo::crm
