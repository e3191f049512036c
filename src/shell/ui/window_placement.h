#pragma once
// Window placement on show and close, by window name and window mode. The rules are in
// foundation/window_geometry.h; this only reads and applies the widget's geometry.
#include <QString>

class QWidget;

namespace bedrivo::ui {

// Stores the window's placement in section "VINDU-" + name of the per-user file (not in
// mode "Win8"). A window docked into another is floated out to the work-area frame instead.
void SaveWindowPlacement(QWidget* window, const QString& name, const QString& mode);
// Places the window by mode: "Win8" full screen without border, "WinFrame" the work-area
// frame, otherwise the stored placement ("OnlyPos": position only). Unless mode is "Win7",
// mode becomes the stored "Diverse" text.
void RestoreWindowPlacement(QWidget* window, const QString& name, QString& mode);
// Layouts 1..5 of the screen (see PresetGeometry).
void PlaceWindowPreset(QWidget* window, int layout);
// A question or prompt centred on the window it asks about: its parent window when it has
// a visible one, else the current window rectangle, else the screen; never at a corner.
void CentreDialog(QWidget* dialog);

}  // namespace bedrivo::ui
