/*
 * Keeps one process-wide table from screen key to opener function and one process-wide file-drop
 * handler, each held in a function-local static that is created on first use. Registering a key
 * that already has an opener replaces it. OpenScreen runs an opener only when its key is stored
 * with a non-empty function, and returns whether it ran one.
 */
#include "shell/screen_registry.h"

#include <QHash>

namespace bedrivo::shell {

namespace {
QHash<QString, ScreenOpener>& Screens() {
  static QHash<QString, ScreenOpener> screens;
  return screens;
}
}  // namespace

// QHash::insert overwrites, so a second registration under the same key replaces the first opener
// rather than adding another.
void RegisterScreen(const QString& key, ScreenOpener opener) { Screens().insert(key, std::move(opener)); }

void UnregisterScreen(const QString& key) { Screens().remove(key); }

bool HasScreen(const QString& key) { return Screens().contains(key); }

bool OpenScreen(const QString& key) {
  const auto it = Screens().constFind(key);
  // A key registered with an empty function counts for HasScreen, but OpenScreen still reports
  // false for it.
  if (it == Screens().constEnd() || !*it) return false;
  // A copy: the opener may register or replace screens itself.
  const ScreenOpener open = *it;
  open();
  return true;
}

QStringList RegisteredScreens() { return Screens().keys(); }

void ClearScreens() { Screens().clear(); }

QString ComesLaterText() { return QStringLiteral("Dette registeret kommer i en senere versjon av programmet."); }

namespace {
FileDropImport& DropImport() {
  static FileDropImport import;
  return import;
}
}  // namespace

void SetFileDropImport(FileDropImport import) { DropImport() = std::move(import); }
const FileDropImport& CurrentFileDropImport() { return DropImport(); }

}  // namespace bedrivo::shell
