#pragma once
// Window placement rules as plain functions, so they can be tested without a screen.
// The widget side (shell/ui/window_placement.h) only reads and applies geometry.
#include <QRect>
#include <QSize>
#include <QString>

namespace bedrivo {

// Section "VINDU-" + window name of the per-user file.
struct StoredPlacement {
  bool maximized = false;
  int left = 0, top = 0, height = 0, width = 0;
  QString diverse;   // the caller's free text, handed back on restore
};

// Read/write between UseUserSettings and UseMainSettings; the caller's section is kept.
StoredPlacement ReadWindowPlacement(const QString& windowName);
void WriteWindowPlacement(const QString& windowName, const StoredPlacement& p);

// Work-area frame of section "STANDARD" ("WinFrameLeft", "WinFrameTop", "WinFrameWidth",
// "WinFrameHeight") and "WinPPI".
struct WorkAreaFrame {
  int left = 0, top = 0, width = 0, height = 0;
  int ppi = 0;
};
WorkAreaFrame ReadWorkAreaFrame();

// Mode "WinFrame": left/top from the frame (at least 0); width = frame width minus the
// right dock when the frame width is above 300, else the work-area width; height likewise
// with 200 and the bottom dock.
QRect WinFrameGeometry(const WorkAreaFrame& frame, int rightDockWidth, int bottomDockHeight,
                       const QSize& workArea);

struct RestoredPlacement {
  QRect geometry;
  bool maximized = false;
  QString mode;   // the caller's mode text after the restore
};
// Any other mode than "Win8"/"WinFrame": position from the stored values, pulled back
// inside the desktop (right/bottom edge on the desktop's edge when beyond it, never a
// negative left/top); unless mode is "OnlyPos", a positive stored size replaces the
// window's own; unless mode is "Win7", the mode becomes the stored "Diverse".
RestoredPlacement ComputeRestoredPlacement(const StoredPlacement& stored, const QSize& windowSize,
                                           const QSize& desktop, const QString& mode);

// Layouts 1..5 of the screen (top half, bottom half, left half, right half, centred
// third). Another layout gives a null rectangle.
QRect PresetGeometry(int layout, const QSize& screen);

// A rectangle of the given size centred on another (never a negative left/top); at the
// top-left corner when there is nothing to centre on.
QRect CenteredOn(const QRect& around, const QSize& size);

}  // namespace bedrivo
