#pragma once
// The login window ("Bedrivo pålogging"): a user panel, a server panel behind the menu
// button, and the progress panel while the login runs. The login itself is db::Login.
#include "db/login.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::ui {

class KeyPad;

class DatabaseConnectForm : public QDialog, public db::LoginProgress {
  Q_OBJECT
 public:
  explicit DatabaseConnectForm(db::DatabaseModule& module, QWidget* parent = nullptr);

  db::Login& login() { return login_; }
  // "&Avbryt" (or closing the window) before a successful login: the program ends.
  bool cancelled() const { return cancelled_; }
  db::LoginFields fields() const;
  // Fills the fields from section "FIRMA_SQL" and "ProgramWindowMode" and shows the user panel.
  void loadRemembered();

  // The login steps without showing the window (automatic login).
  bool runAutologon();

  QLineEdit* userEdit() const { return user_; }
  QLineEdit* passwordEdit() const { return password_; }
  QLineEdit* serverEdit() const { return server_; }
  QLineEdit* databaseEdit() const { return database_; }
  QCheckBox* rememberBox() const { return remember_; }
  QCheckBox* loadIniBox() const { return loadIni_; }
  QComboBox* windowModeBox() const { return windowMode_; }
  QPushButton* loginButton() const { return loginButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QToolButton* menuButton() const { return menuButton_; }
  QToolButton* backButton() const { return backButton_; }
  QToolButton* keyboardButton() const { return keyboardButton_; }
  QWidget* userPanel() const { return userPanel_; }
  QWidget* serverPanel() const { return serverPanel_; }
  QWidget* progressPanel() const { return progressPanel_; }
  QProgressBar* progressBar() const { return bar_; }
  QLabel* progressLabel() const { return progressText_; }
  KeyPad* keyPad() const { return pad_; }

  // db::LoginProgress
  void begin(int maximum) override;
  void setText(const QString& text) override;
  void step() override;

 public Q_SLOTS:
  void logIn();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showPanel(QWidget* panel);
  void toggleKeyboard();
  int baseHeight() const;

  db::Login login_;
  bool cancelled_ = false;
  bool running_ = false;
  QWidget* band_ = nullptr;
  QLineEdit *user_ = nullptr, *password_ = nullptr, *server_ = nullptr, *database_ = nullptr;
  QCheckBox *remember_ = nullptr, *loadIni_ = nullptr;
  QComboBox* windowMode_ = nullptr;
  QPushButton *loginButton_ = nullptr, *cancelButton_ = nullptr;
  QToolButton *menuButton_ = nullptr, *backButton_ = nullptr, *keyboardButton_ = nullptr;
  QWidget *userPanel_ = nullptr, *serverPanel_ = nullptr, *progressPanel_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* progressText_ = nullptr;
  KeyPad* pad_ = nullptr;
};

}  // namespace bedrivo::ui
