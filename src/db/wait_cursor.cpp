/*
 * Shows the wait cursor while the object lives, and only under a QGuiApplication; set_ lets the
 * destructor undo just that.
 */
#include "db/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace bedrivo::db {

WaitCursor::WaitCursor() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    set_ = true;
  }
}

WaitCursor::~WaitCursor() {
  if (set_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace bedrivo::db
