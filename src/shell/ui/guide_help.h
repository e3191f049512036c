#pragma once
// F1 in any window opens the user guide at that window's page; "Hjelp" opens its start page.
#include <QString>
#include <functional>

class QWidget;

namespace bedrivo::ui {

// One application-wide event filter: F1 anywhere opens the page of the window the key was
// pressed in (see shell::GuidePages), the start page where no page fits.
void InstallGuideHelp();
// A widget with this property set to true gets F1 itself (the key means something there).
inline constexpr char kOwnF1Property[] = "bedrivoOwnF1";
// The page for a widget: the first of it and its parents named in the guide's table.
QString GuidePageForWidget(const QWidget* widget);
// Opens a page of the guide in the desktop's browser; a guide that is not installed is told.
void OpenGuidePage(const QString& page);
// Tests: receives the page instead of the browser (empty function: the browser again).
void SetGuideOpener(std::function<void(const QString& page)> opener);

}  // namespace bedrivo::ui
