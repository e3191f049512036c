#pragma once
// The main window as the list screens see it: the bottom docking area, the way back to
// the main window, and the refresh after a change of the current user. The main window
// installs itself; until one is installed, docking does nothing.
#include <QList>
#include <QPointer>

class QDockWidget;
class QMainWindow;
class QWidget;

namespace bedrivo::ui {

class ListHost {
 public:
  virtual ~ListHost() = default;
  // Takes the list window into the bottom docking area.
  virtual void DockBottom(QWidget* list) = 0;
  // The list has been floated out of the docking area again (SaveWindowPlacement did it).
  virtual void Undocked(QWidget* list) = 0;
  // "Hovedmeny": the main window to the front.
  virtual void ShowMainWindow() = 0;
  // The current user was replaced ("Bytt til denne brukeren"): status text and buttons.
  virtual void CurrentUserChanged() = 0;
};

// Installs the host (not owned) and returns the previous one.
ListHost* SetListHost(ListHost* host);
ListHost* CurrentListHost();

// A host over any QMainWindow: docked lists go into dock widgets in its bottom area, which
// grows to 250 pixels when it is lower than 50.
class MainWindowListHost : public ListHost {
 public:
  explicit MainWindowListHost(QMainWindow* window);
  void DockBottom(QWidget* list) override;
  void Undocked(QWidget* list) override;
  void ShowMainWindow() override;
  void CurrentUserChanged() override {}
  QDockWidget* dockOf(QWidget* list) const;

 private:
  QPointer<QMainWindow> window_;
  QList<QPointer<QDockWidget>> docks_;
};

}  // namespace bedrivo::ui
