#pragma once
// The settings the print engine and the printouts read. The engine asks through this
// small interface so that it works the same against the program's settings store, a
// test's own values, or a batch run's.
#include <QHash>
#include <QString>

namespace bedrivo::print {

class PrintSettings {
 public:
  virtual ~PrintSettings() = default;
  // Section "STANDARD" of the settings store; def when the key is missing.
  virtual QString ReadString(const QString& key, const QString& def = QString()) const = 0;
  virtual void WriteString(const QString& key, const QString& value) = 0;
  // Folder of the settings files (language files live there); ends with "/".
  virtual QString SettingsFolder() const = 0;

  // def when missing or not a whole number.
  int ReadInteger(const QString& key, int def = 0) const;
  // "1", "true", "yes", "ja" (any case) are true; def when missing.
  bool ReadBool(const QString& key, bool def = false) const;
  // "," or "." as decimal point; def when missing or not a number.
  double ReadReal(const QString& key, double def = 0) const;
  void WriteInteger(const QString& key, int value) { WriteString(key, QString::number(value)); }
  void WriteBool(const QString& key, bool value) { WriteString(key, value ? QStringLiteral("1") : QStringLiteral("0")); }
};

// Values held in memory: tests and batch runs without a settings file.
class MemorySettings : public PrintSettings {
 public:
  QString ReadString(const QString& key, const QString& def = QString()) const override;
  void WriteString(const QString& key, const QString& value) override;
  QString SettingsFolder() const override { return folder_; }
  void SetSettingsFolder(const QString& folder);
  void Clear() { values_.clear(); }

 private:
  QHash<QString, QString> values_;  // keys lower-cased: the store is case-insensitive
  QString folder_;
};

// The program's settings store, section "STANDARD".
class StoreSettings : public PrintSettings {
 public:
  QString ReadString(const QString& key, const QString& def = QString()) const override;
  void WriteString(const QString& key, const QString& value) override;
  QString SettingsFolder() const override;
};

// The settings the engine uses: the program's settings store unless another is set.
PrintSettings& Settings();
// Points the engine at another settings object (not owned; nullptr = the built-in one).
void SetSettings(PrintSettings* settings);

}  // namespace bedrivo::print
