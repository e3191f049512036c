// The web-folder operations on the program's settings: mapping plus fetching of missing
// local copies. The mapping rules themselves are in web_folders.cpp.
#include "comm/http_download.h"
#include "comm/web_folders.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"

#include <QDir>
#include <QFileInfo>

namespace bedrivo::comm {

namespace {

void ShowSetUpError(const QString& message) {
  WriteLog(QStringLiteral("FEIL: ") + message);
  ShowMessage(QStringLiteral("FEIL"), message);
}

// Fetching needs a known local path where no file exists yet, and either a matching folder pair or
// DOC_URL_ACTIVE switched on. Pairs fetch even when that setting is off.
bool MayFetch(const WebFolderMapping& m, const WebFolderSettings& s) {
  return !m.localPath.isEmpty() && !QFileInfo::exists(m.localPath) && (m.viaPair || s.active);
}

}  // namespace

WebFolderSettings ReadWebFolderSettings() {
  SettingsStore& store = Settings();
  const QString saved = store.CurrentSection();
  // The caller's section is pushed back after reading, so other readers keep their place.
  store.PushSection(QString::fromLatin1(kStandardSection));
  WebFolderSettings s;
  // Keys numbered 1 to 9 fill pairs[0] to pairs[8]. The "_0_" key holds the web side and the "_1_"
  // key the local side.
  for (int i = 1; i <= 9; ++i) {
    s.pairs[i - 1].web = store.ReadString(QStringLiteral("DOC_URL_TRANSELATE_0_%1").arg(i));
    s.pairs[i - 1].local = store.ReadString(QStringLiteral("DOC_URL_TRANSELATE_1_%1").arg(i));
  }
  s.docUrl = store.ReadString(QStringLiteral("DOC_URL"));
  s.docLocal = store.ReadString(QStringLiteral("DOC_LOCAL"));
  s.active = store.ReadBool(QStringLiteral("DOC_URL_ACTIVE"));
  store.PushSection(saved);
  return s;
}

int FetchLocalCopy(const QString& address, const QString& localPath) {
  const QString folder = QFileInfo(localPath).absolutePath();
  // The target folder is created first so the download has a place to write.
  if (!QDir(folder).exists()) {
    if (VerboseLogging()) {
      WriteLog(QStringLiteral("Oppretter mappen :") + folder + QStringLiteral(" (webdocument.downloaddocument)"));
    }
    QDir().mkpath(folder);  // a failure shows as the download's own error
  }
  // The download's result is passed back unchanged. LocalToUrl and UrlToLocal ignore it, so they
  // return the mapping even when the fetch failed.
  return HttpDownload(localPath, address);
}

std::optional<QString> LocalToUrl(const QString& path, bool withoutFetching) {
  const WebFolderSettings s = ReadWebFolderSettings();
  const WebFolderMapping m = MapLocalToUrl(s, path);
  // A mapping error is logged and shown to the user here, so callers only ever see nullopt.
  if (!m.ok) {
    ShowSetUpError(m.error);
    return std::nullopt;
  }
  if (!withoutFetching && MayFetch(m, s)) FetchLocalCopy(m.address, m.localPath);
  return m.address;
}

std::optional<QString> UrlToLocal(const QString& address, bool withoutFetching) {
  const WebFolderSettings s = ReadWebFolderSettings();
  const WebFolderMapping m = MapUrlToLocal(s, address);
  if (!m.ok) {
    ShowSetUpError(m.error);
    return std::nullopt;
  }
  if (!withoutFetching && MayFetch(m, s)) FetchLocalCopy(m.address, m.localPath);
  return m.localPath;
}

// Reads the settings anew on each call and looks for a pair whose web folder matches exactly.
QString PairLocalPrefix(const QString& webFolder) {
  return FindPairLocalPrefix(ReadWebFolderSettings(), webFolder);
}

QString RefreshLocalCopy(const QString& address, bool force) {
  const WebFolderMapping m = MapPairUrlToLocal(ReadWebFolderSettings(), address);
  if (!m.ok) {
    ShowSetUpError(m.error);
    return QString();
  }
  // Only folder pairs count here: an address that no pair covers gives an empty string, and
  // nothing is fetched.
  if (m.localPath.isEmpty()) return QString();
  // With force set, the file is fetched again even if it exists. Unlike MayFetch, this does not
  // consult DOC_URL_ACTIVE.
  if (force || !QFileInfo::exists(m.localPath)) FetchLocalCopy(m.address, m.localPath);
  return m.localPath;
}

}  // namespace bedrivo::comm
