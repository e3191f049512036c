#pragma once
// Screen commands before editor keys: a line editor would take Ctrl+Z (its own undo) or
// Page Up before the screen's "Avbryt" and "Forrige post" ever see them. Installed on a
// window, this lets the window's enabled actions win over its editors' own use of a key;
// only Ctrl+A stays with a one-line text box (select all).
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace bedrivo::ui {

class ShortcutPriority : public QObject {
 public:
  // Watches every current and future child of the window.
  explicit ShortcutPriority(QWidget* window);
  void add(QAction* action) { actions_ << action; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  QList<QPointer<QAction>> actions_;
};

}  // namespace bedrivo::ui
