/*
 * Builds one command action owned by a widget and connects its trigger to the stored callback.
 */
#include "shell/ui/menu_command.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace bedrivo::ui {

QAction* MenuCommand(QWidget* owner, QMenu* menu, const QString& caption, const QKeySequence& key,
                     std::function<void()> run) {
  auto* a = new QAction(caption, owner);
  if (!key.isEmpty()) {
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut only fires for an action added to a widget, so the owner carries it even when no
    // menu is given.
    owner->addAction(a);
  }
  QObject::connect(a, &QAction::triggered, owner, [run = std::move(run)] { run(); });
  if (menu) menu->addAction(a);
  return a;
}

}  // namespace bedrivo::ui
