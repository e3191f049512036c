/*
 * Maps between web addresses and local file paths using the web-folder settings. The nine folder
 * pairs are tried in order and the first usable match wins; the single DOC_URL/DOC_LOCAL pair is
 * the fallback. Local paths get "/" separators and are cleaned of "." and "..", and folder
 * prefixes end in "/", so each containment test is a plain prefix comparison. A mapping that would
 * land outside its folder is refused with a message instead of a path.
 */
#include "comm/web_folders.h"

#include <QDir>

namespace bedrivo::comm {

namespace {

QString WithSlash(QString s) {
  if (!s.isEmpty() && !s.endsWith(QLatin1Char('/'))) s += QLatin1Char('/');
  return s;
}

// Local prefixes are stored Windows-style ending in "\"; here they use "/".
QString LocalPrefix(const QString& stored) {
  QString s = stored.trimmed();
  s.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Example: " C:\Docs " becomes "C:/Docs/".
  return WithSlash(s);
}

QString WebPrefix(const QString& stored) { return WithSlash(stored.trimmed()); }

// "a//b/../c/" -> "a/c/": the path the file system would really use, so that a prefix
// test cannot be fooled by "..". A trailing "/" (a folder) is kept.
QString CleanLocal(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (p.isEmpty()) return p;
  // cleanPath drops a trailing "/", so it is added back when the input had one.
  QString clean = QDir::cleanPath(p);
  if (p.endsWith(QLatin1Char('/')) && !clean.endsWith(QLatin1Char('/'))) clean += QLatin1Char('/');
  return clean;
}

// prefix ends in "/"; the folder itself (with or without its "/") counts as inside.
bool Under(const QString& path, const QString& prefix) {
  // The comparison is case-sensitive. "C:/Docs" counts as under "C:/Docs/" through the second
  // test.
  return !prefix.isEmpty() && (path.startsWith(prefix) || path + QLatin1Char('/') == prefix);
}

QString RestAfter(const QString& path, const QString& prefix) {
  // When the folder itself is given without its "/", the path is one character shorter than the
  // prefix, so the rest is empty.
  return path.size() >= prefix.size() ? path.mid(prefix.size()) : QString();
}

bool LeavesUpward(const QString& cleanRelative) {
  return cleanRelative == QLatin1String("..") || cleanRelative.startsWith(QLatin1String("../"));
}

bool PairUsable(const WebFolderPair& p) { return !p.web.trimmed().isEmpty() && !p.local.trimmed().isEmpty(); }

// With no folder to name, the message says DOC_LOCAL is missing; otherwise it names the path and
// the folder it lies outside.
WebFolderMapping Refused(const QString& path, const QString& folder) {
  WebFolderMapping m;
  m.error = folder.isEmpty() ? WebFolderNotSetUpMessage() : WebFolderSetupMessage(path, folder);
  return m;
}

}  // namespace

QString WebFolderSetupMessage(const QString& path, const QString& folder) {
  return QStringLiteral("Oppsettet av WEB-mappe er feil, filen ") + path + QStringLiteral(" ligger utenfor ") +
         folder + QStringLiteral(".");
}

QString WebFolderNotSetUpMessage() {
  return QStringLiteral("WEB-mappe er ikke satt opp: innstillingen DOC_LOCAL (seksjon STANDARD) mangler.");
}

bool WebFolderSetUp(const WebFolderSettings& s) {
  if (!s.docLocal.trimmed().isEmpty()) return true;
  for (const WebFolderPair& pair : s.pairs)
    if (PairUsable(pair)) return true;
  return false;
}

WebFolderMapping MapLocalToUrl(const WebFolderSettings& s, const QString& path) {
  const QString docLocal = LocalPrefix(s.docLocal);
  const QString p = CleanLocal(path);
  const bool absolute = QDir::isAbsolutePath(p);
  // Only relative paths are tested here. An absolute path is already cleaned and is checked
  // against its prefix below.
  if (!absolute && LeavesUpward(p)) return Refused(path, docLocal);

  for (const WebFolderPair& pair : s.pairs) {
    if (!PairUsable(pair)) continue;
    const QString local = LocalPrefix(pair.local);
    if (!Under(p, local)) continue;
    WebFolderMapping m;
    m.ok = true;
    m.viaPair = true;
    m.address = WebPrefix(pair.web) + RestAfter(p, local);
    m.localPath = p;
    return m;
  }

  WebFolderMapping m;
  if (absolute) {
    // With DOC_LOCAL empty, Under is false for every path, so any absolute path that no pair
    // covers is refused with the not-set-up message.
    if (!Under(p, docLocal)) return Refused(path, docLocal);
    m.address = WebPrefix(s.docUrl) + RestAfter(p, docLocal);
    m.localPath = p;
  } else {
    // A bare name or a relative path names a file in the local mirror folder.
    m.address = WebPrefix(s.docUrl) + p;
    // Without DOC_LOCAL the address is still given, but the local path stays empty, so nothing can
    // be fetched.
    if (!docLocal.isEmpty() && !p.isEmpty()) m.localPath = docLocal + p;
  }
  m.ok = true;
  return m;
}

WebFolderMapping MapPairUrlToLocal(const WebFolderSettings& s, const QString& address) {
  for (const WebFolderPair& pair : s.pairs) {
    if (!PairUsable(pair)) continue;
    const QString web = WebPrefix(pair.web);
    if (!address.startsWith(web)) continue;
    const QString local = LocalPrefix(pair.local);
    const QString path = CleanLocal(local + RestAfter(address, web));
    if (!Under(path, local)) return Refused(path, local);
    WebFolderMapping m;
    m.ok = true;
    m.viaPair = true;
    m.address = address;
    m.localPath = path;
    return m;
  }
  // When no pair matched, ok is set and nothing else is filled in; MapUrlToLocal takes this as its
  // cue to try DOC_URL.
  WebFolderMapping none;
  none.ok = true;
  return none;
}

WebFolderMapping MapUrlToLocal(const WebFolderSettings& s, const QString& address) {
  WebFolderMapping m = MapPairUrlToLocal(s, address);
  if (!m.ok || m.viaPair) return m;

  const QString docLocal = LocalPrefix(s.docLocal);
  const QString docUrl = WebPrefix(s.docUrl);
  QString path;
  if (address.contains(QLatin1String("://"))) {
    m.address = address;
    if (!docUrl.isEmpty() && address.startsWith(docUrl)) {
      path = RestAfter(address, docUrl);  // keeps its sub-folders, the inverse of LocalToUrl
    } else {
      path = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    }
  } else {
    // An address without "://" is read as a name or path relative to DOC_URL.
    m.address = docUrl + address;
    path = address;
  }
  // Without a local folder the address has no safe place on this machine.
  if (docLocal.isEmpty()) return Refused(path, docLocal);
  // The joined path is cleaned and checked again, so ".." in the remaining part cannot reach
  // outside DOC_LOCAL.
  m.localPath = CleanLocal(docLocal + path);
  if (!Under(m.localPath, docLocal)) return Refused(m.localPath, docLocal);
  m.ok = true;
  return m;
}

QString FindPairLocalPrefix(const WebFolderSettings& s, const QString& webFolder) {
  const QString wanted = WithSlash(webFolder);
  // WithSlash leaves an empty folder name empty, and an empty name never matches a pair.
  if (wanted.isEmpty()) return QString();
  for (const WebFolderPair& pair : s.pairs) {
    const QString web = WebPrefix(pair.web);
    // The match is exact after adding "/". The local side is not checked here, so a pair with a
    // blank local side gives an empty prefix.
    if (!web.isEmpty() && web == wanted) return LocalPrefix(pair.local);
  }
  return QString();
}

}  // namespace bedrivo::comm
