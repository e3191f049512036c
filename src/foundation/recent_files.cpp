/*
 * Keeps a newest-first list of up to nine file names in a settings section of the caller's choice.
 */
#include "foundation/recent_files.h"

#include "foundation/settings_store.h"

namespace bedrivo {

namespace {
QString Key(int n) { return QStringLiteral("SISTEFIL") + QString::number(n); }
}  // namespace

void AddRecentFile(const QString& section, const QString& fileName) {
  SettingsStore& s = Settings();
  const QString saved = s.CurrentSection();
  s.PushSection(section);
  QStringList entries;
  // All nine keys are read before any is written. Copies of the new name are blanked and skipped,
  // and the first eight old entries move down one key, so the ninth is dropped.
  for (int n = 1; n <= 9; ++n) entries << s.ReadString(Key(n));
  for (QString& e : entries)
    if (e == fileName) e.clear();
  s.WriteString(Key(1), fileName);
  int next = 2;
  for (int i = 0; i < 8; ++i)
    if (!entries[i].isEmpty()) s.WriteString(Key(next++), entries[i]);
  // Switches back to the section that was current before the call.
  s.PushSection(saved);
}

QString RecentFile(const QString& section, int n) {
  return ReadSectionString(section, Key(qBound(1, n, 9)));
}

}  // namespace bedrivo
