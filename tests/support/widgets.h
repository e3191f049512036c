#pragma once
#include <QString>

class QWidget;

namespace bedrivo::test {

// Processes pending events (layouts, timers at zero, deferred deletes) of the offscreen
// platform, so that a widget test sees what a user would see after a moment.
void ProcessEvents(int rounds = 3);

// Finds a visible child widget by object name or, for buttons and labels, by its text.
QWidget* FindChildByText(QWidget* parent, const QString& text);

}  // namespace bedrivo::test
