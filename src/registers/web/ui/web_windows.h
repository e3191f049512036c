#pragma once
// The web windows: the built-in browser ("Kvistel nettleser", only in a build with Qt
// WebEngine), the browser settings ("Nettleserinstillinger"), the web folder ("Oppsett
// WEB-mapper") with its advanced window ("WEB-mapper, avanserte instillinger") and the
// server settings of a tag. Each is made when opened and destroyed when it closes.
#include "comm/web_setup.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace bedrivo::web::ui {

// True when this build has the built-in browser.
bool HaveBuiltInBrowser();
// The "Nettleser" of the main window: the built-in browser at its start page, or (without
// one) the start page in the desktop's browser.
void ShowBrowser(const QString& target = QString());

class BrowserSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit BrowserSetupForm(QWidget* parent = nullptr);
  QLineEdit* homePageField() const { return home_; }
  QLineEdit* webEditionField() const { return web_; }
  QCheckBox* builtInBox() const { return builtIn_; }
  void store();

 protected:
  void done(int r) override;

 private:
  QLineEdit* home_ = nullptr;
  QLineEdit* web_ = nullptr;
  QCheckBox* builtIn_ = nullptr;
};

class WebFolderAdvancedForm : public QDialog {
  Q_OBJECT
 public:
  explicit WebFolderAdvancedForm(QWidget* parent = nullptr);
  QTableWidget* grid() const { return grid_; }
  QCheckBox* translateBox() const { return translate_; }
  QComboBox* pullBox() const { return pull_; }
  void store();

 protected:
  void done(int r) override;

 private:
  QTableWidget* grid_ = nullptr;
  QCheckBox* translate_ = nullptr;
  QComboBox* pull_ = nullptr;
};

class WebFolderForm : public QDialog {
  Q_OBJECT
 public:
  explicit WebFolderForm(QWidget* parent = nullptr);
  QLineEdit* addressField() const { return address_; }
  QLineEdit* localField() const { return local_; }
  QCheckBox* activeBox() const { return active_; }
  QCheckBox* imagesBox() const { return images_; }
  QPushButton* advancedButton() const { return advanced_; }
  void store();
  // What "Aktiver WEB-mappe" enables.
  void updateEnabled();

 protected:
  void done(int r) override;

 private:
  QLineEdit* address_ = nullptr;
  QLineEdit* local_ = nullptr;
  QToolButton* chooseLocal_ = nullptr;
  QCheckBox* active_ = nullptr;
  QCheckBox* images_ = nullptr;
  QPushButton* advanced_ = nullptr;
};

class ServerSetupForm : public QDialog {
  Q_OBJECT
 public:
  ServerSetupForm(const QString& caption, const QString& tag, QWidget* parent = nullptr);
  QLineEdit* field(const QString& caption) const;
  QLineEdit* passwordField() const { return password_; }
  void store();

 protected:
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString tag_;
  QList<std::pair<QString, QLineEdit*>> fields_;
  QLineEdit* password_ = nullptr;
  QCheckBox* ssl_ = nullptr;
};

// Registers the screens "Browser", "BrowserSetup" and "WebFolderSetup" and, in a build with
// Qt WebEngine, the built-in browser behind OpenWebAddress.
void InstallWebWindows();

}  // namespace bedrivo::web::ui
