#pragma once
// Web-folder paths: files the registers point to are stored as addresses in a web folder of
// the company's web server and mirrored in a local folder. The mapping turns a local path
// into its address and back, and fetches a missing local copy.
//
// Prefixes match at the start of a path or address only, a prefix always ends in "/" (local
// prefixes stored with "\" are read with "/"), an empty prefix never matches, and a result
// that would leave its local folder ("../") is refused with the set-up message.
#include <QString>
#include <array>
#include <optional>

namespace bedrivo::comm {

struct WebFolderPair {
  QString web;    // "DOC_URL_TRANSELATE_0_" + i
  QString local;  // "DOC_URL_TRANSELATE_1_" + i
};

struct WebFolderSettings {
  std::array<WebFolderPair, 9> pairs;  // pair i at index i - 1
  QString docUrl;                      // "DOC_URL"
  QString docLocal;                    // "DOC_LOCAL"
  bool active = false;                 // "DOC_URL_ACTIVE"
};

// The settings of section "STANDARD".
WebFolderSettings ReadWebFolderSettings();

// One mapping between a local path and its web address, without fetching anything.
struct WebFolderMapping {
  bool ok = false;
  QString address;    // the web address (source of a fetch)
  QString localPath;  // the local mirror path ("" when it has none)
  bool viaPair = false;  // a folder pair matched (fetching then ignores "DOC_URL_ACTIVE")
  QString error;      // the set-up message when !ok
};

// The set-up message: "Oppsettet av WEB-mappe er feil, filen " + path + " ligger utenfor " + folder + "."
QString WebFolderSetupMessage(const QString& path, const QString& folder);
// The message when there is no local folder to compare with: "DOC_LOCAL" is not set (and
// no folder pair took the path). It names the missing setting instead of an empty folder.
QString WebFolderNotSetUpMessage();
// Whether any local folder is set up: "DOC_LOCAL" or a folder pair with both sides.
bool WebFolderSetUp(const WebFolderSettings& s);

WebFolderMapping MapLocalToUrl(const WebFolderSettings& s, const QString& path);
WebFolderMapping MapUrlToLocal(const WebFolderSettings& s, const QString& address);
// The local prefix of the pair whose web prefix is webFolder ("/" appended when missing).
QString FindPairLocalPrefix(const WebFolderSettings& s, const QString& webFolder);
// Pair mapping only: empty localPath when no pair matches.
WebFolderMapping MapPairUrlToLocal(const WebFolderSettings& s, const QString& address);

// Fetches address into localPath, creating the missing folders first. 1/0 as HttpDownload.
int FetchLocalCopy(const QString& address, const QString& localPath);

// The program-wide operations on the current settings. nullopt: the set-up message was
// shown and the operation that asked must be abandoned.
std::optional<QString> LocalToUrl(const QString& path, bool withoutFetching);
std::optional<QString> UrlToLocal(const QString& address, bool withoutFetching);
QString PairLocalPrefix(const QString& webFolder);
// Local path of an address under a folder pair, fetched when missing or when force is
// set; empty when no pair matches (nothing is fetched then).
QString RefreshLocalCopy(const QString& address, bool force);

}  // namespace bedrivo::comm
