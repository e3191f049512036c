/*
 * Helpers for widget tests that flush queued events and find child widgets by name or visible
 * text.
 */
#include "support/widgets.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

namespace bedrivo::test {

// processEvents alone does not run deferred deletes, so they are sent explicitly in each round.
void ProcessEvents(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

// Returns the first match in findChildren order, which searches recursively. The object name is
// tried before the button or label text.
QWidget* FindChildByText(QWidget* parent, const QString& text) {
  const auto children = parent->findChildren<QWidget*>();
  for (QWidget* w : children) {
    if (w->objectName() == text) return w;
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->text() == text) return w;
    if (auto* l = qobject_cast<QLabel*>(w); l && l->text() == text) return w;
  }
  return nullptr;
}

}  // namespace bedrivo::test
