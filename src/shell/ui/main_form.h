#pragma once
// The main window ("MainForm6"): the header band with the company and the logged-in user,
// the register buttons the rights allow, the tool panel, and the two docking areas.
#include "shell/dock_sizes.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolButton;

namespace bedrivo::db {
class DatabaseModule;
class Login;
}

namespace bedrivo::ui {

class OverForm;

class MainForm6 : public QMainWindow {
  Q_OBJECT
 public:
  // Creating it only reads the last-record numbers; it does not touch the database.
  explicit MainForm6(QWidget* parent = nullptr);
  // Writes the last-record numbers and starts "RunAtExit".
  ~MainForm6() override;

  void setModule(db::DatabaseModule* module) { module_ = module; }
  db::DatabaseModule* module() const { return module_; }
  // The program was cancelled at login: showing does nothing.
  void setCancelled(bool cancelled) { cancelled_ = cancelled; }
  // Applied to every login the main window starts ("Koble til database").
  void setLoginSetup(std::function<void(db::Login&)> setup) { loginSetup_ = std::move(setup); }
  // The parameter download of the first show (default: the settings server).
  void setParameterDownload(std::function<void()> download) { parameterDownload_ = std::move(download); }

  // The show steps: first show extras, header, placement, docks, buttons by rights, status.
  // Also run after "Koble til database" and a user switch.
  void refresh();
  // "Koble til database": the login window again; afterwards the window is refreshed.
  bool reconnect();

  QPushButton* button(const QString& name) const;
  QLabel* companyLabel() const { return company_; }
  QLabel* statusLabel() const { return status_; }
  QWidget* menuStrip() const { return menuStrip_; }
  QWidget* toolPanel() const { return toolPanel_; }
  QWidget* bottomDock() const { return bottomDock_; }
  QWidget* rightDock() const { return rightDock_; }
  QLineEdit* documentIdEdit() const { return docId_; }
  OverForm* overForm() const { return over_; }
  const shell::DockSizes& docks() const { return docks_; }
  bool firstShowPending() const { return firstShow_; }

  // "Vis dokkingvindu".
  void toggleDocks();
  void setToolPanelVisible(bool visible);
  // A window docked below grows a collapsed bottom area.
  void dockBelow(QWidget* window);

  void showSystemInfo(const QString& heading = QString());
  void showRecentRecords();
  void showSettings();
  void showDatabaseTools();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The header's company label from "Firma_Navn".
  void showCompanyName();
  void buildHeader(QWidget* parent);
  void buildButtons(QWidget* parent);
  void buildToolPanel(QWidget* parent);
  void layoutButtons();
  void applyDocks();
  void press(const QString& name);
  void registerOwnScreens();

  db::DatabaseModule* module_ = nullptr;
  bool cancelled_ = false;
  bool firstShow_ = true;
  bool refreshedOnce_ = false;
  std::function<void(db::Login&)> loginSetup_;
  std::function<void()> parameterDownload_;

  QLabel* company_ = nullptr;
  QLabel* status_ = nullptr;
  QToolButton* menuButton_ = nullptr;
  QWidget* menuStrip_ = nullptr;
  QWidget* buttonPanel_ = nullptr;
  QGridLayout* buttonGrid_ = nullptr;
  QWidget* toolPanel_ = nullptr;
  QLineEdit* docId_ = nullptr;
  QSplitter* vertical_ = nullptr;
  QSplitter* horizontal_ = nullptr;
  QWidget* bottomDock_ = nullptr;
  QWidget* rightDock_ = nullptr;
  shell::DockSizes docks_;
  QList<QPushButton*> registerButtons_;
  OverForm* over_ = nullptr;
};

}  // namespace bedrivo::ui
