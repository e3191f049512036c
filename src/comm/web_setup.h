#pragma once
// The settings behind the web windows, without widgets: the web folder ("Oppsett
// WEB-mapper"), its folder pairs ("WEB-mapper, avanserte instillinger"), the built-in
// browser ("Nettleserinstillinger") and a remote server ("SERVER-SETTING-" + tag).
#include "comm/web_folders.h"

#include <QString>
#include <array>

namespace bedrivo::comm {

// "DOC_URL", "DOC_LOCAL", "DOC_URL_ACTIVE", "DOC_URL_USEIMAGES" as the web-folder window
// shows them: an empty local folder is FolderPath("data/docs"), an empty address
// "http://" + the server of section "FIRMA_SQL" + "/".
struct WebFolderForm {
  QString address, localFolder;
  bool active = false, useImages = false;
};
WebFolderForm LoadWebFolderForm();
void StoreWebFolderForm(const WebFolderForm& f);

// The nine folder pairs as typed in the grid (row i at index i - 1), the tick "Bruk
// oversetting av mappeplasseringer" and the pull address.
struct WebFolderAdvanced {
  std::array<WebFolderPair, 9> pairs;
  bool translate = false;
  QString pullAddress;
};
WebFolderAdvanced LoadWebFolderAdvanced();
// Rows whose web cell is empty are not written, so the stored pair of that row stays; a
// web cell gets "/" at its end, a local cell that is not empty "\".
void StoreWebFolderAdvanced(const WebFolderAdvanced& a);

// Per-user "NettleserHjemmeside", "BedrivoWEB", "StandardNettleser".
struct BrowserSettings {
  QString homePage, webEdition;
  bool builtIn = false;
};
BrowserSettings LoadBrowserSettings();
void StoreBrowserSettings(const BrowserSettings& b);

// The built-in browser's start page: "NettleserHjemmeside"; when empty the user is asked
// ("Åpne nettside") and the answer stored; when still empty the maker's site (the setting
// "DownloadServerURL"), which may be empty too.
QString BrowserStartPage();

// Section "SERVER-SETTING-" + tag; the password kept scrambled (EncodePassword).
struct ServerSettings {
  QString name, server, folder, userName, password, port;
  bool ssl = false;
};
// The port an empty "Port:" gets for a tag ("FTP" 21, "HTTP" 80, "LOG" 80, "CFG" 21, "SMB"
// 445, "MAIL" 80, "RDP" 3389); empty for another tag.
QString DefaultServerPort(const QString& tag);
ServerSettings LoadServerSettings(const QString& tag);
void StoreServerSettings(const QString& tag, ServerSettings s);

}  // namespace bedrivo::comm
