/*
 * Keeps one program-wide settings store that holds the main INI file in memory and, on request, a
 * per-user INI file as well. Every typed read and write goes through File() to whichever file is
 * open, under the current section. OpenSettingsFile loads and stamps the main file.
 * UseUserSettings and UseMainSettings swap to the per-user file and back, with a nesting counter
 * so only the outermost pair switches. Flush, FlushMain, CloseSettings and Shutdown write back
 * through save, and once closed_ is set, reads return their defaults and writes are dropped. The
 * free functions at the end forward to the same instance, so all callers share one current
 * section.
 */
#include "foundation/settings_store.h"

#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/workstation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace bedrivo {

namespace {

// Section in which stamp() records the CREATED_* and MODIFIED_* metadata of each file it loads.
const QString kIniSelf = QStringLiteral("INI_SELF");

// Returns a reference to the pointer so ResetSettingsStore can replace the object; the store is
// created on the first call.
SettingsStore*& Instance() {
  static SettingsStore* store = new SettingsStore();
  return store;
}

// Accepts a comma as decimal separator: " 3,5 " becomes "3.5" and gives 3.5. Text such as
// "1.234,5" becomes "1.234.5" and fails. On failure *out is left untouched.
bool ParseFloat(QString text, double* out) {
  text = text.trimmed();
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (ok) *out = v;
  return ok;
}

// Judged by the file's mode too: the superuser may write anywhere, but a file without
// write permission for its owner is meant to stay as it is.
bool IsReadOnlyFile(const QString& path) {
  const QFileInfo fi(path);
  // A missing file is not read-only, so save may create it.
  if (!fi.exists()) return false;
  if (!fi.isWritable()) return true;
  // For example, a file with mode 0444 owned by the effective user counts as read-only even when
  // isWritable() is true because the process runs as superuser.
  return fi.ownerId() == ::geteuid() && !(fi.permissions() & QFileDevice::WriteOwner);
}

}  // namespace

// Callers must not keep this reference across ResetSettingsStore, which deletes the object it
// points to.
SettingsStore& Settings() { return *Instance(); }

void ResetSettingsStore() {
  delete Instance();
  // The new store has no paths and is not closed, so UseUserSettings does nothing until a settings
  // folder and main path are set again.
  Instance() = new SettingsStore();
}

// --- files ---

void SettingsStore::OpenSettingsFile(const QString& path) {
  // The absolute path keeps later saves going to the same file if the current directory changes.
  const QString abs = QFileInfo(path).absoluteFilePath();
  main_.Load(abs);
  mainPath_ = abs;
  openPath_ = abs;
  usingUserFile_ = false;
  // Resets per-user state so File() returns main_ and the next UseUserSettings starts a fresh
  // outermost pair.
  userDepth_ = 0;
  stamp(main_, abs);
}

void SettingsStore::stamp(IniFile& ini, const QString& path) {
  // Without an application object (tools, tests) the PROGRAM stamp is empty.
  const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  const QString values[] = {
      QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
      path,
      program,
      WorkstationUser(),
      QStringLiteral("5.86"),
      QStringLiteral("957"),
      LoginLine(),
  };
  // kNames and values are parallel arrays of 7: index 0 pairs "TIME" with the formatted date,
  // index 1 pairs "NAME" with the path, and so on.
  static const char* const kNames[] = {"TIME", "NAME", "PROGRAM", "USER", "INIVERSION", "BUILD", "LOGIN"};
  // A file without MODIFIED_TIME has never been stamped, which includes an absent file loaded
  // empty. The first stamp writes CREATED_* and MODIFIED_* with the same values; later stamps
  // rewrite only MODIFIED_*.
  const bool isNew = ini.Value(kIniSelf, QStringLiteral("MODIFIED_TIME")).isEmpty();
  if (isNew)
    for (int i = 0; i < 7; ++i) ini.SetValue(kIniSelf, QStringLiteral("CREATED_") + QLatin1String(kNames[i]), values[i]);
  for (int i = 0; i < 7; ++i) ini.SetValue(kIniSelf, QStringLiteral("MODIFIED_") + QLatin1String(kNames[i]), values[i]);
  // A brand-new installation starts in the self-contained layout. A file written by hand
  // (no stamp yet) keeps the layout it names.
  const QString standard = QString::fromLatin1(kStandardSection);
  // Only a default: an unstamped file that already has the key keeps its value, and start-up reads
  // this flag right after the file is opened.
  if (isNew && !ini.HasKey(standard, QStringLiteral("NimbaConfig")))
    ini.SetValue(standard, QStringLiteral("NimbaConfig"), QStringLiteral("1"));
}

bool SettingsStore::save(const IniFile& ini, const QString& path) {
  // An empty path means that file was never given one, so nothing is written.
  if (path.isEmpty()) return false;
  const QFileInfo fi(path);
  // A read-only file is the administrator's way of freezing the settings.
  if (IsReadOnlyFile(path)) return false;
  // Creates missing parent folders, so the first save into a new settings folder can succeed.
  QDir().mkpath(fi.absolutePath());
  QString error;
  if (!ini.Save(path, &error)) {
    WriteLog(QStringLiteral("FEIL: kan ikke lagre ") + path + QStringLiteral(": ") + error);
    return false;
  }
  return true;
}

// While the per-user file is open, this writes the per-user file, not the main file.
bool SettingsStore::Flush() {
  if (closed_) return false;
  return save(File(), openPath_);
}

bool SettingsStore::FlushMain() {
  if (closed_) return false;
  return save(main_, mainPath_);
}

void SettingsStore::SetSettingsFolder(const QString& folder) {
  QString f = folder;
  // Normalises the folder so UserFilePath can append a name directly: "C:\cfg" becomes "C:/cfg/".
  // An empty folder stays empty, which UseUserSettings treats as no folder.
  f.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!f.isEmpty() && !f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  settingsFolder_ = f;
}

// --- sections ---

void SettingsStore::PushSection(const QString& section) {
  // Only one level is remembered, since a second push overwrites previous_. ResetSection returns
  // to STANDARD, not to previous_.
  previous_ = section_;
  section_ = section;
}

void SettingsStore::ResetSection() { section_ = QString::fromLatin1(kStandardSection); }

// --- typed access ---

QString SettingsStore::ReadString(const QString& key, const QString& def) const {
  if (closed_) return def;
  return File().Value(section_, key, def);
}

int SettingsStore::ReadInteger(const QString& key, int def) const {
  if (closed_) return def;
  bool ok = false;
  // The value is trimmed, so " 12 " gives 12; a missing key or "abc" gives def.
  const int v = File().Value(section_, key).trimmed().toInt(&ok);
  return ok ? v : def;
}

bool SettingsStore::ReadBool(const QString& key, bool def) const {
  // Stored as an integer: any non-zero number is true.
  return ReadInteger(key, def ? 1 : 0) != 0;
}

double SettingsStore::ReadFloat(const QString& key, double def) const {
  if (closed_) return def;
  double v = def;
  // ParseFloat writes v only on success, so both a missing key and a bad number give def.
  return ParseFloat(File().Value(section_, key), &v) ? v : def;
}

void SettingsStore::WriteString(const QString& key, const QString& value) {
  if (closed_) return;
  File().SetValue(section_, key, value);
}

void SettingsStore::WriteInteger(const QString& key, int value) { WriteString(key, QString::number(value)); }

void SettingsStore::WriteBool(const QString& key, bool value) {
  // Written as "1" or "0" so ReadBool reads the value back as an integer.
  WriteString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsStore::WriteFloat(const QString& key, double value) {
  // Uses 15 significant digits with '.' as separator, which ParseFloat reads back; 0.1 is written
  // as "0.1".
  WriteString(key, QString::number(value, 'g', 15));
}

void SettingsStore::DeleteKey(const QString& key) {
  if (closed_) return;
  File().RemoveKey(section_, key);
}

QStringList SettingsStore::SectionKeys() const {
  // A closed store gives an empty list; DeleteKey and EraseCurrentSection do nothing.
  if (closed_) return {};
  return File().Keys(section_);
}

void SettingsStore::EraseCurrentSection() {
  if (closed_) return;
  File().RemoveSection(section_);
}

// --- per-user file ---

QString SettingsStore::UserFilePath() const { return settingsFolder_ + WorkstationUser() + QStringLiteral(".INI"); }

void SettingsStore::UseUserSettings() {
  // Without a settings folder (no start-up ran: tools, other tests) there is no per-user
  // file to go to; everything stays in memory.
  if (nimbaConfig_ || closed_ || settingsFolder_.isEmpty() || mainPath_.isEmpty()) return;
  // Only the 0-to-1 step switches files; inner calls just count.
  if (userDepth_++ > 0) return;
  // The main file on disk is current while the per-user file is open.
  FlushMain();
  userPath_ = UserFilePath();
  user_.Load(userPath_);
  usingUserFile_ = true;
  openPath_ = userPath_;
  // The per-user file gets its own CREATED_* and MODIFIED_* stamps.
  stamp(user_, userPath_);
}

void SettingsStore::UseMainSettings() {
  if (nimbaConfig_ || closed_) return;
  // An unmatched call at depth 0 is ignored. For the calls Use, Use, Main, Main, the depth goes 1,
  // 2, 1, 0, and only the last Main switches back.
  if (userDepth_ == 0 || --userDepth_ > 0) return;
  save(user_, userPath_);
  user_.Clear();
  usingUserFile_ = false;
  // The main file is reloaded from disk, where FlushMain wrote it when the per-user file was
  // opened, and is then stamped again.
  main_.Load(mainPath_);
  openPath_ = mainPath_;
  stamp(main_, mainPath_);
}

// --- state ---

void SettingsStore::CloseSettings() {
  // Writes the per-user file if it is open, then the main file, then empties both; a second call
  // does nothing.
  if (closed_) return;
  if (usingUserFile_) save(user_, userPath_);
  FlushMain();
  main_.Clear();
  user_.Clear();
  usingUserFile_ = false;
  userDepth_ = 0;
  closed_ = true;
}

void SettingsStore::Shutdown() {
  if (closed_) return;
  if (usingUserFile_) {
    save(user_, userPath_);
    usingUserFile_ = false;
    userDepth_ = 0;
  }
  // Checked here so a frozen file is reported as read-only in verbose logging instead of producing
  // the failure line; save would refuse it anyway.
  const bool readOnly = IsReadOnlyFile(mainPath_);
  if (!readOnly && !save(main_, mainPath_)) WriteLog(QStringLiteral("INI-CRASH i KV_REG: ") + mainPath_);
  main_.Clear();
  if (VerboseLogging()) {
    if (readOnly)
      WriteLog(QStringLiteral("ADVARSEL: ") + mainPath_ + QStringLiteral(" er skrivebeskyttet og vil ikke bli lagret."));
    else
      WriteLog(QStringLiteral("Oppdaterer ") + mainPath_);
  }
  // The summary line is written on every shutdown, whatever the logging level.
  WriteLog(QStringLiteral("AVSLUTTER PROGRAM. ") + QString::number(LogErrorCount()) + QStringLiteral(" feilmeldinger og ") +
           QString::number(LogWarningCount()) + QStringLiteral(" advarsler"));
  if (LogHintCount() > 0)
    WriteLog(QStringLiteral("Det ble gitt ") + QString::number(LogHintCount()) + QStringLiteral(" hint i programmet"));
  // Set last, so later reads through the free functions give defaults.
  closed_ = true;
}

// --- free functions ---

void OpenSettingsFile(const QString& path) { Settings().OpenSettingsFile(path); }
// Each wrapper calls Settings() at call time, so after ResetSettingsStore the wrappers reach the
// new store.
bool FlushSettings() { return Settings().Flush(); }
void PushSection(const QString& section) { Settings().PushSection(section); }
void ResetSection() { Settings().ResetSection(); }
QString CurrentSection() { return Settings().CurrentSection(); }
QString ReadString(const QString& key, const QString& def) { return Settings().ReadString(key, def); }
int ReadInteger(const QString& key, int def) { return Settings().ReadInteger(key, def); }
bool ReadBool(const QString& key, bool def) { return Settings().ReadBool(key, def); }
double ReadFloat(const QString& key, double def) { return Settings().ReadFloat(key, def); }
void WriteString(const QString& key, const QString& value) { Settings().WriteString(key, value); }
void WriteInteger(const QString& key, int value) { Settings().WriteInteger(key, value); }
void WriteBool(const QString& key, bool value) { Settings().WriteBool(key, value); }
void WriteFloat(const QString& key, double value) { Settings().WriteFloat(key, value); }
void UseUserSettings() { Settings().UseUserSettings(); }
void UseMainSettings() { Settings().UseMainSettings(); }
bool SettingsClosed() { return Settings().SettingsClosed(); }

QString ReadSectionString(const QString& section, const QString& key, const QString& def) {
  const SettingsStore& s = Settings();
  // Reads the named section of the open file (the per-user file while it is active) without
  // touching section_, so the caller's current section never changes.
  return s.SettingsClosed() ? def : s.File().Value(section, key, def);
}

void WriteSectionString(const QString& section, const QString& key, const QString& value) {
  SettingsStore& s = Settings();
  // Writes while the store is closed are dropped.
  if (!s.SettingsClosed()) s.File().SetValue(section, key, value);
}

QString SettingText(const QString& key) { return ReadSectionString(QString::fromLatin1(kStandardSection), key); }

double SettingNumber(const QString& key) {
  const QString t = SettingText(key).trimmed();
  // Empty or blank text gives 0 without calling ParseNumber.
  return t.isEmpty() ? 0 : ParseNumber(t);
}

bool SettingBool(const QString& key) {
  // Because this goes through PushSection and ResetSection, the current and previous sections are
  // both STANDARD afterwards. A caller that was in "FOLDERS" finds itself in STANDARD.
  PushSection(QString::fromLatin1(kStandardSection));
  const bool on = ReadBool(key);
  ResetSection();
  return on;
}

QString CompanyOrgNumber(bool digitsOnly) {
  QString v = ReadSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("Firma_OrgNr"));
  if (digitsOnly) {
    QString digits;
    for (const QChar c : v)
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    v = digits;
  }
  return v;
}

}  // namespace bedrivo
