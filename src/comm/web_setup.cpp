/*
 * Reads and writes the settings behind the web windows through the settings store: the web folder,
 * its pairs and the browser in the standard section, each server in its own section. Flags go
 * through helpers that switch the current section and set the previous one again. The browser
 * settings are read from the per-user store, and the main store is selected again before
 * returning.
 */
#include "comm/web_setup.h"

#include "foundation/ask.h"
#include "foundation/folders.h"
#include "foundation/password_scramble.h"
#include "foundation/settings_store.h"

#include <QHash>

namespace bedrivo::comm {

using namespace Qt::StringLiterals;

namespace {

QString Std() { return QString::fromLatin1(kStandardSection); }

// ReadBool reads from the current section, so the section is switched for the read and the
// caller's section set again afterwards.
bool ReadFlag(const QString& section, const QString& key) {
  const QString saved = CurrentSection();
  PushSection(section);
  const bool on = ReadBool(key);
  PushSection(saved);
  return on;
}

void WriteFlag(const QString& section, const QString& key, bool on) {
  const QString saved = CurrentSection();
  PushSection(section);
  WriteBool(key, on);
  PushSection(saved);
}

// Side 0 is the web half and side 1 the local half of a pair; for example, PairKey(1, 3) gives
// "DOC_URL_TRANSELATE_1_3".
QString PairKey(int side, int row) { return u"DOC_URL_TRANSELATE_%1_%2"_s.arg(side).arg(row); }

}  // namespace

WebFolderForm LoadWebFolderForm() {
  WebFolderForm f;
  f.address = ReadSectionString(Std(), u"DOC_URL"_s);
  f.localFolder = ReadSectionString(Std(), u"DOC_LOCAL"_s);
  f.active = ReadFlag(Std(), u"DOC_URL_ACTIVE"_s);
  f.useImages = ReadFlag(Std(), u"DOC_URL_USEIMAGES"_s);
  // These defaults go only into the returned form; nothing is written until StoreWebFolderForm.
  if (f.localFolder.isEmpty()) f.localFolder = FolderPath(u"data/docs"_s);
  if (f.address.isEmpty()) f.address = u"http://"_s + ReadSectionString(u"FIRMA_SQL"_s, u"Servername"_s) + u"/"_s;
  return f;
}

void StoreWebFolderForm(const WebFolderForm& f) {
  WriteSectionString(Std(), u"DOC_URL"_s, f.address.trimmed());
  WriteSectionString(Std(), u"DOC_LOCAL"_s, f.localFolder.trimmed());
  WriteFlag(Std(), u"DOC_URL_ACTIVE"_s, f.active);
  WriteFlag(Std(), u"DOC_URL_USEIMAGES"_s, f.useImages);
}

WebFolderAdvanced LoadWebFolderAdvanced() {
  WebFolderAdvanced a;
  // Row i runs from 1 to 9 and is read into index i - 1, so the array index and the key suffix
  // differ by one.
  for (int i = 1; i <= 9; ++i) {
    a.pairs[i - 1].web = ReadSectionString(Std(), PairKey(0, i));
    a.pairs[i - 1].local = ReadSectionString(Std(), PairKey(1, i));
  }
  a.translate = ReadFlag(Std(), u"DOC_URL_TRANSELATE"_s);
  a.pullAddress = ReadSectionString(Std(), u"DOC_URL_PULL"_s);
  return a;
}

void StoreWebFolderAdvanced(const WebFolderAdvanced& a) {
  for (int i = 1; i <= 9; ++i) {
    QString web = a.pairs[i - 1].web.trimmed();
    if (web.isEmpty()) continue;
    QString local = a.pairs[i - 1].local.trimmed();
    // A web cell "docs" is written as "docs/" and a local cell "C:\docs" as "C:\docs\"; an empty
    // local cell is written empty.
    if (!web.endsWith(QLatin1Char('/'))) web += QLatin1Char('/');
    if (!local.isEmpty() && !local.endsWith(QLatin1Char('\\'))) local += QLatin1Char('\\');
    WriteSectionString(Std(), PairKey(0, i), web);
    WriteSectionString(Std(), PairKey(1, i), local);
  }
  WriteFlag(Std(), u"DOC_URL_TRANSELATE"_s, a.translate);
  WriteSectionString(Std(), u"DOC_URL_PULL"_s, a.pullAddress.trimmed());
}

BrowserSettings LoadBrowserSettings() {
  // Every read here goes to the per-user store; UseMainSettings selects the main store again, so
  // later reads elsewhere use it.
  UseUserSettings();
  BrowserSettings b;
  b.homePage = ReadSectionString(Std(), u"NettleserHjemmeside"_s);
  b.webEdition = ReadSectionString(Std(), u"BedrivoWEB"_s);
  b.builtIn = ReadFlag(Std(), u"StandardNettleser"_s);
  UseMainSettings();
  return b;
}

void StoreBrowserSettings(const BrowserSettings& b) {
  UseUserSettings();
  WriteSectionString(Std(), u"NettleserHjemmeside"_s, b.homePage.trimmed());
  WriteSectionString(Std(), u"BedrivoWEB"_s, b.webEdition.trimmed());
  WriteFlag(Std(), u"StandardNettleser"_s, b.builtIn);
  UseMainSettings();
}

QString BrowserStartPage() {
  BrowserSettings b = LoadBrowserSettings();
  if (b.homePage.trimmed().isEmpty()) {
    // An empty answer is not stored, so the next call asks again.
    b.homePage = AskText(u"Åpne nettside"_s).trimmed();
    if (!b.homePage.isEmpty()) StoreBrowserSettings(b);
  }
  if (!b.homePage.trimmed().isEmpty()) return b.homePage.trimmed();
  // LoadBrowserSettings has already selected the main store again, so this setting is read from
  // the main store.
  return ReadSectionString(Std(), u"DownloadServerURL"_s).trimmed();
}

QString DefaultServerPort(const QString& tag) {
  static const QHash<QString, QString> ports = {{u"FTP"_s, u"21"_s},  {u"HTTP"_s, u"80"_s}, {u"LOG"_s, u"80"_s},
                                                {u"CFG"_s, u"21"_s},  {u"SMB"_s, u"445"_s}, {u"MAIL"_s, u"80"_s},
                                                {u"RDP"_s, u"3389"_s}};
  // The tag is upper-cased first, so "ftp" gives "21"; a tag not in the table gives an empty
  // string.
  return ports.value(tag.toUpper());
}

ServerSettings LoadServerSettings(const QString& tag) {
  const QString section = u"SERVER-SETTING-"_s + tag;
  ServerSettings s;
  s.name = ReadSectionString(section, u"name"_s);
  s.server = ReadSectionString(section, u"server"_s);
  s.folder = ReadSectionString(section, u"folder"_s);
  s.userName = ReadSectionString(section, u"username"_s);
  // The password is unscrambled on reading; StoreServerSettings scrambles it again.
  s.password = DecodePassword(ReadSectionString(section, u"password"_s));
  s.port = ReadSectionString(section, u"port"_s);
  s.ssl = ReadFlag(section, u"SSL"_s);
  return s;
}

void StoreServerSettings(const QString& tag, ServerSettings s) {
  const QString section = u"SERVER-SETTING-"_s + tag;
  // Only a blank port is filled in: for example, tag "smb" gets "445". The other fields are
  // written as given, without trimming.
  if (s.port.trimmed().isEmpty()) s.port = DefaultServerPort(tag);
  WriteSectionString(section, u"name"_s, s.name);
  WriteSectionString(section, u"server"_s, s.server);
  WriteSectionString(section, u"folder"_s, s.folder);
  WriteSectionString(section, u"username"_s, s.userName);
  WriteSectionString(section, u"password"_s, EncodePassword(s.password));
  WriteSectionString(section, u"port"_s, s.port);
  WriteFlag(section, u"SSL"_s, s.ssl);
}

}  // namespace bedrivo::comm
