#pragma once
// The small always-on-top bar at the right end of the work area: back to the main menu,
// the recently opened records, a new document, and the "FILSLEPP" drop zone.
#include <QWidget>

class QLabel;
class QPushButton;

namespace bedrivo::ui {

class MainForm6;

class OverForm : public QWidget {
  Q_OBJECT
 public:
  explicit OverForm(MainForm6* main);

  // Places the bar at the right end of the work-area frame and shows it.
  void showBar();

  QPushButton* mainMenuButton() const { return mainMenu_; }
  QPushButton* windowsButton() const { return windows_; }
  QPushButton* newDocumentButton() const { return newDocument_; }
  QLabel* dropZone() const { return drop_; }

  // Files dropped on "FILSLEPP" (also called by the drop event).
  void dropFiles(const QStringList& paths);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MainForm6* main_;
  QPushButton* mainMenu_ = nullptr;
  QPushButton* windows_ = nullptr;
  QPushButton* newDocument_ = nullptr;
  QLabel* drop_ = nullptr;
};

}  // namespace bedrivo::ui
