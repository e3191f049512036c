/*
 * Reads and writes window placement through the shared settings store and turns stored values into
 * rectangles. The two placement functions switch the store to the per-user file and the window's
 * own section, then push the caller's section back and return to the main file. The geometry
 * functions read no settings and take the screen sizes as arguments.
 */
#include "foundation/window_geometry.h"

#include "foundation/settings_store.h"

namespace bedrivo {

namespace {
QString SectionFor(const QString& windowName) { return QStringLiteral("VINDU-") + windowName; }
}  // namespace

StoredPlacement ReadWindowPlacement(const QString& windowName) {
  SettingsStore& s = Settings();
  const QString saved = s.CurrentSection();
  s.UseUserSettings();
  s.PushSection(SectionFor(windowName));
  StoredPlacement p;
  p.maximized = s.ReadBool(QStringLiteral("Maximized"));
  p.left = s.ReadInteger(QStringLiteral("Left"));
  p.top = s.ReadInteger(QStringLiteral("Top"));
  p.height = s.ReadInteger(QStringLiteral("Height"));
  p.width = s.ReadInteger(QStringLiteral("Width"));
  p.diverse = s.ReadString(QStringLiteral("Diverse"));
  s.PushSection(saved);
  s.UseMainSettings();
  return p;
}

void WriteWindowPlacement(const QString& windowName, const StoredPlacement& p) {
  SettingsStore& s = Settings();
  const QString saved = s.CurrentSection();
  s.UseUserSettings();
  s.PushSection(SectionFor(windowName));
  s.WriteBool(QStringLiteral("Maximized"), p.maximized);
  s.WriteInteger(QStringLiteral("Left"), p.left);
  s.WriteInteger(QStringLiteral("Top"), p.top);
  s.WriteInteger(QStringLiteral("Height"), p.height);
  s.WriteInteger(QStringLiteral("Width"), p.width);
  s.WriteString(QStringLiteral("Diverse"), p.diverse);
  s.PushSection(saved);
  s.UseMainSettings();
}

WorkAreaFrame ReadWorkAreaFrame() {
  SettingsStore& s = Settings();
  const QString saved = s.CurrentSection();
  // Unlike the window placement, the frame is read from whichever file is active, without
  // switching to the per-user one.
  s.PushSection(QString::fromLatin1(kStandardSection));
  WorkAreaFrame f;
  f.left = s.ReadInteger(QStringLiteral("WinFrameLeft"));
  f.top = s.ReadInteger(QStringLiteral("WinFrameTop"));
  f.width = s.ReadInteger(QStringLiteral("WinFrameWidth"));
  f.height = s.ReadInteger(QStringLiteral("WinFrameHeight"));
  f.ppi = s.ReadInteger(QStringLiteral("WinPPI"));
  s.PushSection(saved);
  return f;
}

QRect WinFrameGeometry(const WorkAreaFrame& frame, int rightDockWidth, int bottomDockHeight,
                       const QSize& workArea) {
  // Example: a frame width of 1200 and a right dock of 200 give 1000; a frame width of 300 or
  // less, an unset 0 included, gives the work-area width.
  const int width = frame.width > 300 ? frame.width - rightDockWidth : workArea.width();
  const int height = frame.height > 200 ? frame.height - bottomDockHeight : workArea.height();
  return QRect(qMax(0, frame.left), qMax(0, frame.top), width, height);
}

RestoredPlacement ComputeRestoredPlacement(const StoredPlacement& stored, const QSize& windowSize,
                                           const QSize& desktop, const QString& mode) {
  RestoredPlacement r;
  QSize size = windowSize;
  // "OnlyPos" keeps the window's own size, and a stored zero on either side means no size was
  // saved.
  if (mode != QLatin1String("OnlyPos") && stored.height > 0 && stored.width > 0)
    size = QSize(stored.width, stored.height);
  int left = stored.left;
  // Only a position past the desktop is pulled back: left 2000 on a 1920-wide desktop with an
  // 800-wide window gives 1120.
  if (left > desktop.width()) left = desktop.width() - size.width();
  int top = stored.top;
  if (top > desktop.height()) top = desktop.height() - size.height();
  // A window larger than the desktop would otherwise start off-screen to the left or top.
  left = qMax(0, left);
  top = qMax(0, top);
  r.geometry = QRect(QPoint(left, top), size);
  r.maximized = stored.maximized;
  // With "OnlyPos" or any mode other than "Win7", the stored Diverse text comes back as the mode.
  r.mode = mode == QLatin1String("Win7") ? mode : stored.diverse;
  return r;
}

QRect PresetGeometry(int layout, const QSize& screen) {
  const int w = screen.width();
  const int h = screen.height();
  switch (layout) {
    case 1: return QRect(0, 0, w, h / 2);
    // For a 1920x1080 screen, layout 2 gives (0, 540, 1920, 514).
    case 2: return QRect(0, h / 2, w, h / 2 - 26);
    case 3: return QRect(0, 0, w / 2, h - 26);
    case 4: return QRect(w / 2, 0, w / 2, h - 26);
    case 5: return QRect(w / 3, h / 3, w / 3, w / 3);
    default: return QRect();
  }
}

QRect CenteredOn(const QRect& around, const QSize& size) {
  // An invalid rectangle, a null one included, has nothing to centre on.
  if (!around.isValid()) return QRect(QPoint(0, 0), size);
  // Example: around (100, 100, 800, 600) and size 400x300 give left 300 and top 250; a size larger
  // than around gives a negative offset, which is clamped to 0 below.
  const int left = around.left() + (around.width() - size.width()) / 2;
  const int top = around.top() + (around.height() - size.height()) / 2;
  return QRect(qMax(0, left), qMax(0, top), size.width(), size.height());
}

}  // namespace bedrivo
