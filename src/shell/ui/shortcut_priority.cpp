#include "shell/ui/shortcut_priority.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace bedrivo::ui {

ShortcutPriority::ShortcutPriority(QWidget* window) : QObject(window), window_(window) {
  qApp->installEventFilter(this);
}

bool ShortcutPriority::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w == window_ || !window_->isAncestorOf(w)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Select-all stays with a text box: Ctrl+A there selects its text, not the screen's command.
  if (key->matches(QKeySequence::SelectAll) && w->inherits("QLineEdit")) return false;
  const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
  for (const QPointer<QAction>& a : actions_) {
    if (!a || !a->isEnabled()) continue;
    for (const QKeySequence& s : a->shortcuts()) {
      if (s.matches(pressed) == QKeySequence::ExactMatch) {
        // Not taken by the editor: the shortcut map runs the window's action.
        event->ignore();
        return true;
      }
    }
  }
  return false;
}

}  // namespace bedrivo::ui
