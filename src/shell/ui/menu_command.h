#pragma once
// A screen's command: the action, its key working anywhere inside the screen (also while
// one of its editors has the focus) and its entry in a menu. The screens' context menus
// are built from these.
#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace bedrivo::ui {

// An action owned by `owner` that runs `run`; with a key, the key works inside `owner`;
// added to `menu` when one is given.
QAction* MenuCommand(QWidget* owner, QMenu* menu, const QString& caption, const QKeySequence& key,
                     std::function<void()> run);

}  // namespace bedrivo::ui
