/*
 * Implements typed reads over the string settings, an in-memory settings object with
 * case-insensitive keys, one that reads and writes section "STANDARD" of the settings store, and
 * the switch that decides which one Settings() returns.
 */
#include "print/print_settings.h"

#include "foundation/settings_store.h"

namespace bedrivo::print {

int PrintSettings::ReadInteger(const QString& key, int def) const {
  bool ok = false;
  const int v = ReadString(key).trimmed().toInt(&ok);
  return ok ? v : def;
}

bool PrintSettings::ReadBool(const QString& key, bool def) const {
  const QString v = ReadString(key).trimmed().toLower();
  if (v.isEmpty()) return def;
  // The value is trimmed and lower-cased first, so " JA " and "-1" read as true; any other
  // non-empty text is false.
  return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes") ||
         v == QLatin1String("ja") || v == QLatin1String("-1");
}

double PrintSettings::ReadReal(const QString& key, double def) const {
  QString v = ReadString(key).trimmed();
  // A comma becomes ".", so "2,5" reads as 2.5.
  v.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? d : def;
}

QString MemorySettings::ReadString(const QString& key, const QString& def) const {
  const auto it = values_.constFind(key.toLower());
  return it == values_.constEnd() ? def : it.value();
}

void MemorySettings::WriteString(const QString& key, const QString& value) { values_.insert(key.toLower(), value); }

void MemorySettings::SetSettingsFolder(const QString& folder) {
  folder_ = folder;
  // An empty folder stays empty; "x" becomes "x/".
  if (!folder_.isEmpty() && !folder_.endsWith(QLatin1Char('/'))) folder_ += QLatin1Char('/');
}

QString StoreSettings::ReadString(const QString& key, const QString& def) const {
  return ReadSectionString(QString::fromLatin1(kStandardSection), key, def);
}

void StoreSettings::WriteString(const QString& key, const QString& value) {
  WriteSectionString(QString::fromLatin1(kStandardSection), key, value);
}

QString StoreSettings::SettingsFolder() const { return bedrivo::Settings().SettingsFolder(); }

namespace {
StoreSettings& builtIn() {
  static StoreSettings s;
  return s;
}
PrintSettings* current = nullptr;
}  // namespace

// The built-in store is made on first use; SetSettings(nullptr) returns to it.
PrintSettings& Settings() { return current ? *current : builtIn(); }
void SetSettings(PrintSettings* settings) { current = settings; }

}  // namespace bedrivo::print
