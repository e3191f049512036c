/*
 * Applies the window placement rules from foundation/window_geometry to real widgets. Restore
 * reads the stored placement or a mode-specific frame and moves the widget. Save writes the normal
 * geometry back unless the mode is "Win8". Both keep App().window's CurrentWindowRect and
 * PreviousWindowRect up to date, and CentreDialog reads them to position prompts. Restore copies
 * Current into Previous before it moves the window, and Save copies Previous back into Current.
 */
#include "shell/ui/window_placement.h"

#include "foundation/app_context.h"
#include "foundation/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace bedrivo::ui {

namespace {

QScreen* ScreenOf(QWidget* w) {
  // A widget not yet on a screen falls back to the primary screen, which can itself be null when
  // no screen exists.
  QScreen* s = w->screen();
  return s ? s : QGuiApplication::primaryScreen();
}

void SetFrameless(QWidget* w, bool on) {
  // Changing the flag to its current value would still hide and re-show the window, so that case
  // returns early.
  if (w->windowFlags().testFlag(Qt::FramelessWindowHint) == on) return;
  const bool visible = w->isVisible();
  w->setWindowFlag(Qt::FramelessWindowHint, on);
  if (visible) w->show();  // changing flags hides a window
}

// Uses the frame position (x, y) together with the client size. This is the rectangle stored and
// kept as CurrentWindowRect.
QRect RectOf(QWidget* w) { return QRect(w->x(), w->y(), w->width(), w->height()); }

}  // namespace

void SaveWindowPlacement(QWidget* window, const QString& name, const QString& mode) {
  if (!window) return;
  // A widget embedded in another window is not stored: it becomes a top-level window covering the
  // work-area frame. It returns before the rectangle bookkeeping at the end.
  if (!window->isWindow()) {
    const QRect frame = [] {
      const WorkAreaFrame f = ReadWorkAreaFrame();
      return QRect(f.left, f.top, f.width, f.height);
    }();
    window->setParent(nullptr, Qt::Window);
    window->setGeometry(frame);
    return;
  }
  if (!mode.contains(QLatin1String("Win8"))) {
    const bool maximized = window->isMaximized();
    // For a maximized window the unmaximized geometry is stored, so a restore gets a usable size
    // plus the maximized flag.
    const QRect r = maximized ? window->normalGeometry() : RectOf(window);
    StoredPlacement p;
    p.maximized = maximized;
    p.left = r.x();
    p.top = r.y();
    p.height = r.height();
    p.width = r.width();
    p.diverse = mode;
    WriteWindowPlacement(name, p);
  }
  // The next dialog centres on the window beneath this one.
  App().window.CurrentWindowRect = App().window.PreviousWindowRect;
}

void RestoreWindowPlacement(QWidget* window, const QString& name, QString& mode) {
  if (!window) return;
  // Scaling by "WinPPI" is left to Qt's own high-DPI handling.
  WindowContext& ctx = App().window;
  // "Win8" leaves CurrentWindowRect untouched, because it returns before the last line.
  if (mode.contains(QLatin1String("Win8"))) {
    SetFrameless(window, true);
    window->setWindowState(Qt::WindowMaximized);
    return;
  }
  QScreen* screen = ScreenOf(window);
  if (mode == QLatin1String("WinFrame")) {
    SetFrameless(window, true);
    window->setWindowState(Qt::WindowNoState);
    // The 1024×768 fallback is used only when there is no screen at all.
    const QSize workArea = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    window->setGeometry(WinFrameGeometry(ReadWorkAreaFrame(), ctx.RightDockWidth, ctx.BottomDockHeight, workArea));
  } else {
    if (mode == QLatin1String("Win7")) {
      SetFrameless(window, false);
      window->setWindowState(Qt::WindowNoState);
    }
    const QSize desktop = screen ? screen->virtualSize() : QSize(1024, 768);
    // ComputeRestoredPlacement combines the stored placement, the widget's current size and the
    // virtual desktop size, and returns the mode to use from now on.
    const RestoredPlacement r = ComputeRestoredPlacement(ReadWindowPlacement(name), window->size(), desktop, mode);
    mode = r.mode;
    ctx.PreviousWindowRect = ctx.CurrentWindowRect;
    window->move(r.geometry.topLeft());
    window->resize(r.geometry.size());
    // Maximizing comes after the move and resize, so the normal geometry set just before stays as
    // the size to return to.
    if (r.maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
  }
  ctx.CurrentWindowRect = RectOf(window);
}

void PlaceWindowPreset(QWidget* window, int layout) {
  if (!window) return;
  QScreen* screen = ScreenOf(window);
  if (!screen) return;
  // A null rectangle from PresetGeometry, for a layout it does not know, leaves the window
  // untouched.
  const QRect r = PresetGeometry(layout, screen->size());
  if (r.isNull()) return;
  window->setWindowState(Qt::WindowNoState);
  window->move(r.topLeft());
  window->resize(r.size());
}

void CentreDialog(QWidget* dialog) {
  QRect around;
  if (QWidget* parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr; parent && parent->isVisible())
    around = parent->frameGeometry();
  else if (App().window.CurrentWindowRect.isValid() && !App().window.CurrentWindowRect.isEmpty())
    around = App().window.CurrentWindowRect;
  else if (const QScreen* screen = dialog->screen())
    around = screen->availableGeometry();
  // The fallbacks are tried in order: the visible parent window's frame, then a valid non-empty
  // CurrentWindowRect, then the screen's available area. If none applies, the rectangle stays null
  // and CenteredOn decides.
  dialog->move(CenteredOn(around, dialog->size()).topLeft());
}

}  // namespace bedrivo::ui
