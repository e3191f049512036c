#pragma once
// The mail windows: the send window "Ny epost" (`SendSMTPForm`), the setup window
// "Epost oppsett" (`fmSetup`) and the connection test window (`IPTestForm`). Sending and
// the test run with a progress window and "Avbryt"; the screens keep painting meanwhile.
#include "comm/compose_mail.h"
#include "comm/mail_sending.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace bedrivo::comm::ui {

class SendMailForm : public QDialog {
  Q_OBJECT
 public:
  explicit SendMailForm(QWidget* parent = nullptr);

  // Fills the four fields; empty values clear them.
  void fill(const QString& recipient, const QString& subject, const QString& body, const QString& attachment);
  // "Send epost": true when the message went; on failure the box "Sending mislyktes " with
  // the server's answer, and the window stays with the message to send again.
  bool send();

  QComboBox* recipientBox() const { return to_; }
  QLineEdit* subjectField() const { return subject_; }
  QLineEdit* attachmentField() const { return attachment_; }
  QPlainTextEdit* bodyField() const { return body_; }
  QAction* sendAction() const { return send_; }
  QAction* setupAction() const { return setup_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void updateSend();

  QComboBox* to_;
  QLineEdit* subject_;
  QLineEdit* attachment_;
  QPlainTextEdit* body_;
  QAction* send_;
  QAction* setup_;
};

class MailSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit MailSetupForm(QWidget* parent = nullptr);

  // The fields as settings (what closing writes).
  MailSettings shown() const;
  void load(const MailSettings& s);
  // "Test" beside the SMTP server: the connection test of what the fields say.
  bool testServer();

  QLineEdit* addressField() const { return address_; }
  QLineEdit* nameField() const { return name_; }
  QRadioButton* programChoice() const { return useProgram_; }
  QRadioButton* serverChoice() const { return useServer_; }
  QRadioButton* smartChoice() const { return useSmart_; }
  QComboBox* programBox() const { return program_; }
  QLineEdit* serverField() const { return server_; }
  QComboBox* loginBox() const { return login_; }
  QLineEdit* userField() const { return user_; }
  QLineEdit* passwordField() const { return password_; }
  QCheckBox* tlsBox() const { return tls_; }
  QCheckBox* logBox() const { return log_; }
  QWidget* serverPanel() const { return serverPanel_; }
  QWidget* userPanel() const { return userPanel_; }
  QPushButton* testButton() const { return test_; }

 public Q_SLOTS:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void updateVisibility();

  QTabWidget* tabs_;
  QLineEdit *address_, *name_, *server_, *user_, *password_;
  QRadioButton *useProgram_, *useServer_, *useSmart_;
  QComboBox *program_, *login_;
  QCheckBox *tls_, *log_;
  QWidget *serverPanel_, *userPanel_, *programPanel_;
  QPushButton* test_;
};

// The connection test window: "Sjekker <host>:<port> ...." while it runs, then what came
// of it, in light blue on success and light red on failure, with "O&k".
class MailTestForm : public QDialog {
  Q_OBJECT
 public:
  explicit MailTestForm(QWidget* parent = nullptr);
  // Runs the test of the settings' outgoing server; true when it answered and took the login.
  bool run(const MailSettings& settings);
  QLabel* textLabel() const { return text_; }
  QPushButton* okButton() const { return ok_; }
  bool succeeded() const { return succeeded_; }

 private:
  void setColour(const char* colour);
  QLabel* text_;
  QPushButton* ok_;
  bool succeeded_ = false;
};

// The program-wide send and setup windows; ComposeMail shows the send window from then on.
void InstallMailWindows();
SendMailForm* SendWindow();
MailSetupForm* SetupWindow();
// Opens the setup window modally (the settings window's "Epost", the send window's
// "Oppsett").
void ShowMailSetup();

}  // namespace bedrivo::comm::ui
