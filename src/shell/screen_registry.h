#pragma once
// The screens of the registers, by key ("OrderList", "OrderRecord", "StaffList", ...).
// A register adds its screens when it is built into the program; the main window, the
// "SIST ÅPNET" window and the settings window offer a command only when its screen is
// there, so a register that is not in this build shows its button disabled and never a
// stand-in screen.
#include <QString>
#include <QStringList>
#include <functional>

namespace bedrivo::shell {

using ScreenOpener = std::function<void()>;

void RegisterScreen(const QString& key, ScreenOpener opener);
void UnregisterScreen(const QString& key);
bool HasScreen(const QString& key);
// Opens the screen; false when no such screen is built in.
bool OpenScreen(const QString& key);
QStringList RegisteredScreens();
// Forgets every screen (tests).
void ClearScreens();

// Tool tip of a command whose screen is not in this build.
QString ComesLaterText();

// Files dropped on the "FILSLEPP" zone go to the automatic document import, when this build
// has it; without a handler the zone takes no drops.
using FileDropImport = std::function<void(const QString& path)>;
void SetFileDropImport(FileDropImport import);
const FileDropImport& CurrentFileDropImport();

}  // namespace bedrivo::shell
