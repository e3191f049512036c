#pragma once
// The workstation's settings: the main file "kvistel.ini" and the per-user file, held in
// memory and written back on demand and at exit. Reads and writes work on the *current
// section* of the open file (default "STANDARD"); the usual pattern is
//   PushSection("FOLDERS"); ... ReadString("x") ...; ResetSection();
// Per-user values are read between UseUserSettings() and UseMainSettings().
#include "foundation/ini_file.h"

#include <QString>
#include <QStringList>

namespace bedrivo {

inline constexpr const char* kStandardSection = "STANDARD";
inline constexpr const char* kMainSettingsFileName = "kvistel.ini";

class SettingsStore {
 public:
  // --- files ---
  // Loads the file (absent: empty) and stamps the "INI_SELF" metadata. The file becomes
  // the open file; its path is remembered for Flush().
  void OpenSettingsFile(const QString& path);
  // Writes the open file back. False (and a log line) when it cannot be written.
  bool Flush();
  QString OpenFilePath() const { return openPath_; }
  QString MainFilePath() const { return mainPath_; }
  void SetMainFilePath(const QString& path) { mainPath_ = path; }
  // Settings folder, always ending in "/".
  QString SettingsFolder() const { return settingsFolder_; }
  void SetSettingsFolder(const QString& folder);
  bool UsingUserFile() const { return usingUserFile_; }
  // The open file (main, or per-user between UseUserSettings and UseMainSettings).
  IniFile& File() { return usingUserFile_ ? user_ : main_; }
  const IniFile& File() const { return usingUserFile_ ? user_ : main_; }
  // The main file's memory copy, also while the per-user file is open (folders live there).
  IniFile& MainFile() { return main_; }
  // Writes the main file's memory copy back (also while the per-user file is open).
  bool FlushMain();

  // --- sections ---
  QString CurrentSection() const { return section_; }
  QString PreviousSection() const { return previous_; }
  void PushSection(const QString& section);
  void ResetSection();

  // --- typed access on the current section ---
  QString ReadString(const QString& key, const QString& def = QString()) const;
  int ReadInteger(const QString& key, int def = 0) const;
  bool ReadBool(const QString& key, bool def = false) const;
  double ReadFloat(const QString& key, double def = 0) const;
  void WriteString(const QString& key, const QString& value);
  void WriteInteger(const QString& key, int value);
  void WriteBool(const QString& key, bool value);
  void WriteFloat(const QString& key, double value);
  void DeleteKey(const QString& key);
  QStringList SectionKeys() const;      // keys of the current section
  void EraseCurrentSection();

  // --- per-user file ---
  // Pairs nest: only the outermost pair switches files.
  void UseUserSettings();
  void UseMainSettings();
  QString UserFilePath() const;

  // --- state ---
  bool SettingsClosed() const { return closed_; }
  // Flushes and drops the main file; from then on reads give defaults and writes are ignored.
  void CloseSettings();
  bool NimbaConfig() const { return nimbaConfig_; }
  void SetNimbaConfig(bool on) { nimbaConfig_ = on; }

  // Exit: flushes the main file unless closed or read-only; logs the shutdown lines.
  void Shutdown();

 private:
  void stamp(IniFile& ini, const QString& path);
  bool save(const IniFile& ini, const QString& path);

  IniFile main_;
  IniFile user_;
  QString openPath_;
  QString userPath_;
  int userDepth_ = 0;
  QString mainPath_;
  QString settingsFolder_;
  QString section_ = QString::fromLatin1(kStandardSection);
  QString previous_ = QString::fromLatin1(kStandardSection);
  bool usingUserFile_ = false;
  bool closed_ = false;
  bool nimbaConfig_ = false;
};

// The one program-wide store.
SettingsStore& Settings();
// A fresh, empty store (tests).
void ResetSettingsStore();

// Free functions on the program-wide store, under the names the whole program uses.
void OpenSettingsFile(const QString& path);
bool FlushSettings();
void PushSection(const QString& section);
void ResetSection();
QString CurrentSection();
QString ReadString(const QString& key, const QString& def = QString());
int ReadInteger(const QString& key, int def = 0);
bool ReadBool(const QString& key, bool def = false);
double ReadFloat(const QString& key, double def = 0);
void WriteString(const QString& key, const QString& value);
void WriteInteger(const QString& key, int value);
void WriteBool(const QString& key, bool value);
void WriteFloat(const QString& key, double value);
void UseUserSettings();
void UseMainSettings();
bool SettingsClosed();

// Reads/writes one key of a named section and returns to the caller's section.
QString ReadSectionString(const QString& section, const QString& key, const QString& def = QString());
void WriteSectionString(const QString& section, const QString& key, const QString& value);

// A setting of section "STANDARD" whatever the current section is; as a number, empty or
// not a number gives 0.
QString SettingText(const QString& key);
double SettingNumber(const QString& key);
bool SettingBool(const QString& key);

// The setting "Firma_OrgNr"; with digitsOnly every character that is not 0-9 is removed.
QString CompanyOrgNumber(bool digitsOnly);

}  // namespace bedrivo
