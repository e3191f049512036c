/*
 * Provides the program's mail windows: a send window, a setup window and a connection-test dialog.
 * One send window and one setup window are created by InstallMailWindows and reached through
 * SendWindow and SetupWindow. Sending and testing run the SMTP client synchronously inside the
 * button handler, with a QProgressDialog kept responsive through ProgressIn. Settings go from
 * ReadMailSettings into the setup form on each show and back through WriteMailSettings on each
 * close. SendWindowUi lets other code open the send window prefilled.
 */
#include "comm/ui/mail_forms.h"

#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::comm::ui {

namespace {

// A progress window with "Avbryt" while the client talks to the server; the screens paint
// and the button works because the client runs in short steps.
SmtpProgress ProgressIn(QProgressDialog& dialog) {
  // The dialog is captured by reference, so the callback may only be used while that dialog
  // exists, as in send() and run(). Each call processes events for at most 30 ms; 300 of 1200
  // bytes sent sets the bar to 25.
  return [&dialog](qint64 sent, qint64 total) {
    // With total 0, as in a connection test, the range stays 0..0 from PrepareProgress, which
    // shows a busy bar.
    if (total > 0) {
      dialog.setMaximum(100);
      dialog.setValue(static_cast<int>(sent * 100 / total));
    }
    QApplication::processEvents(QEventLoop::AllEvents, 30);
    return !dialog.wasCanceled();
  };
}

void PrepareProgress(QProgressDialog& dialog, const QString& text) {
  dialog.setWindowTitle(QStringLiteral("Epost"));
  dialog.setLabelText(text);
  dialog.setCancelButtonText(QStringLiteral("Avbryt"));
  // Starts as a busy bar, and ProgressIn switches it to 0..100 once a size is known. Auto close
  // and reset are off, so reaching 100 neither hides the dialog nor clears wasCanceled.
  dialog.setRange(0, 0);
  dialog.setMinimumDuration(0);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  // Shown and painted at once, before the blocking client call starts.
  dialog.show();
  QApplication::processEvents();
}

class SendWindowUi : public MailUi {
 public:
  // Fills the single send window and runs it modally; the call returns when the window closes.
  void showSendWindow(const QString& recipient, const QString& subject, const QString& body,
                      const QString& attachment) override {
    SendMailForm* w = SendWindow();
    w->fill(recipient, subject, body, attachment);
    w->exec();
  }
};

// Function-local statics are returned by reference so InstallMailWindows can assign them and the
// getters can read them; they are null until then.
SendMailForm*& SendWindowPointer() {
  static SendMailForm* w = nullptr;
  return w;
}
MailSetupForm*& SetupWindowPointer() {
  static MailSetupForm* w = nullptr;
  return w;
}

}  // namespace

// ------------------------------------------------------------------ send window

SendMailForm::SendMailForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SendSMTPForm"));
  setWindowTitle(QStringLiteral("Ny epost"));
  resize(640, 460);
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  send_ = bar->addAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Send epost"));
  send_->setObjectName(QStringLiteral("SendMail"));
  setup_ = bar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Oppsett"));
  QAction* close = bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Lukk"));
  // The window closes only after a successful send. On failure or cancel it stays open with its
  // text.
  connect(send_, &QAction::triggered, this, [this] {
    if (send()) accept();
  });
  connect(setup_, &QAction::triggered, this, [] { ShowMailSetup(); });
  connect(close, &QAction::triggered, this, &QDialog::reject);

  to_ = new QComboBox(this);
  to_->setEditable(true);
  // The support address is offered in the drop-down, but the field is emptied below so showEvent
  // can put in the last recipients.
  to_->addItem(SupportMailAddress());
  to_->setObjectName(QStringLiteral("Recipient"));
  subject_ = new QLineEdit(this);
  subject_->setObjectName(QStringLiteral("Subject"));
  attachment_ = new QLineEdit(this);
  attachment_->setObjectName(QStringLiteral("Attachment"));
  auto* browse = new QToolButton(this);
  browse->setText(QStringLiteral("..."));
  connect(browse, &QToolButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Vedlegg"), attachment_->text());
    if (!file.isEmpty()) attachment_->setText(file);
  });
  auto* attachRow = new QHBoxLayout;
  attachRow->addWidget(attachment_);
  attachRow->addWidget(browse);
  body_ = new QPlainTextEdit(this);
  body_->setObjectName(QStringLiteral("Body"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Til:"), to_);
  form->addRow(QStringLiteral("Emne:"), subject_);
  form->addRow(QStringLiteral("Vedlegg:"), attachRow);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  layout->addLayout(form);
  layout->addWidget(body_, 1);
  // Send is enabled only while the recipient text holds more than blanks.
  connect(to_, &QComboBox::currentTextChanged, this, [this] { updateSend(); });
  to_->setCurrentText(QString());
  updateSend();
}

void SendMailForm::fill(const QString& recipient, const QString& subject, const QString& body,
                        const QString& attachment) {
  to_->setCurrentText(recipient);
  subject_->setText(subject);
  body_->setPlainText(body);
  attachment_->setText(attachment);
  updateSend();
}

void SendMailForm::showEvent(QShowEvent* event) {
  // Only an empty field takes the last recipients, so text from fill() is kept. Selecting it lets
  // typing replace it at once.
  if (to_->currentText().trimmed().isEmpty()) to_->setCurrentText(LastEmailAddress());
  if (to_->lineEdit()) to_->lineEdit()->selectAll();
  updateSend();
  QDialog::showEvent(event);
}

void SendMailForm::updateSend() { send_->setEnabled(!to_->currentText().trimmed().isEmpty()); }

bool SendMailForm::send() {
  const QString recipients = to_->currentText().trimmed();
  if (recipients.isEmpty()) return false;
  // The text is remembered before it is checked, so even a rejected recipient line is offered next
  // time.
  SetLastEmailAddress(recipients);
  MailMessage message;
  QString why;
  if (!SplitRecipients(recipients, &message.to, &why)) {
    ShowMessage(QStringLiteral("FEIL"), why);
    return false;
  }
  message.subject = subject_->text();
  message.body = body_->toPlainText();
  message.attachment = attachment_->text().trimmed();
  QProgressDialog progress(this);
  PrepareProgress(progress, QStringLiteral("Sender epost til ") + message.to.join(QStringLiteral(", ")) + QStringLiteral(" ..."));
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // Settings are read fresh for each send, so changes made in the setup window apply at once. The
  // call blocks until the client finishes, and only the progress callback keeps the UI alive.
  const MailSendOutcome out = SendMail(ReadMailSettings(), message, ProgressIn(progress));
  QApplication::restoreOverrideCursor();
  progress.close();
  if (out.ok) {
    WriteLog(QStringLiteral("Epost sendt: ") + message.subject + QStringLiteral(" til ") + message.to.join(QStringLiteral(", ")));
    return true;
  }
  // A cancel by the user ends quietly, with neither a log line nor a message.
  if (out.cancelled) return false;
  WriteLog(QStringLiteral("FEIL: Epost ble ikke sendt: ") + out.error);
  ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Sending mislyktes \n") + out.error);
  return false;
}

// ------------------------------------------------------------------ setup window

MailSetupForm::MailSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmSetup"));
  setWindowTitle(QStringLiteral("Epost oppsett"));
  setMinimumWidth(520);  // room for a server name with its port
  tabs_ = new QTabWidget(this);

  auto* addressTab = new QWidget;
  auto* af = new QFormLayout(addressTab);
  address_ = new QLineEdit;
  name_ = new QLineEdit;
  af->addRow(QStringLiteral("&Epost adresse"), address_);
  af->addRow(QStringLiteral("Visningsnavn"), name_);
  tabs_->addTab(addressTab, QStringLiteral("Adresse"));

  auto* sendTab = new QWidget;
  auto* sl = new QVBoxLayout(sendTab);
  useProgram_ = new QRadioButton(QStringLiteral("Bruk epostprogram til sending"));
  useServer_ = new QRadioButton(QStringLiteral("&Utgående epost server (SMTP)"));
  useSmart_ = new QRadioButton(QStringLiteral("Smart sending"));
  program_ = new QComboBox;
  program_->setEditable(true);
  program_->addItems(MailProgramChoices());
  programPanel_ = program_;
  server_ = new QLineEdit;
  server_->setPlaceholderText(QStringLiteral("smtp.firma.no eller smtp.firma.no:587"));
  test_ = new QPushButton(QStringLiteral("Test"));
  log_ = new QCheckBox(QStringLiteral("Logg SMTP hendelser"));
  login_ = new QComboBox;
  login_->addItems(AuthenticationChoices());
  tls_ = new QCheckBox(QStringLiteral("Krev kryptert forbindelse (STARTTLS)"));
  user_ = new QLineEdit;
  password_ = new QLineEdit;
  password_->setEchoMode(QLineEdit::Password);

  serverPanel_ = new QWidget;
  auto* sp = new QFormLayout(serverPanel_);
  sp->setContentsMargins(20, 0, 0, 0);
  auto* serverRow = new QHBoxLayout;
  serverRow->addWidget(server_, 1);
  serverRow->addWidget(test_);
  sp->addRow(QStringLiteral("Server:"), serverRow);
  sp->addRow(QStringLiteral("Pålogging:"), login_);
  sp->addRow(QString(), tls_);
  sp->addRow(QString(), log_);
  userPanel_ = new QWidget;
  auto* up = new QFormLayout(userPanel_);
  up->setContentsMargins(20, 0, 0, 0);
  up->addRow(QStringLiteral("&Brukernavn"), user_);
  up->addRow(QStringLiteral("&Passord"), password_);

  sl->addWidget(useProgram_);
  sl->addWidget(program_);
  sl->addWidget(useServer_);
  sl->addWidget(serverPanel_);
  sl->addWidget(userPanel_);
  sl->addWidget(useSmart_);
  sl->addStretch(1);
  tabs_->addTab(sendTab, QStringLiteral("Sende"));

  auto* ok = new QPushButton(QStringLiteral("Lukk"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  layout->addLayout(buttons);

  for (QRadioButton* r : {useProgram_, useServer_, useSmart_})
    connect(r, &QRadioButton::toggled, this, [this] { updateVisibility(); });
  connect(login_, &QComboBox::currentIndexChanged, this, [this] { updateVisibility(); });
  connect(test_, &QPushButton::clicked, this, [this] { testServer(); });
  // Puts the widgets into the empty state; showEvent loads the stored settings each time the
  // window opens.
  load(MailSettings());
}

void MailSetupForm::load(const MailSettings& s) {
  address_->setText(s.personalEmail);
  name_->setText(s.emailName);
  (s.externalProgram ? useProgram_ : s.smartSmtp ? useSmart_ : useServer_)->setChecked(true);
  program_->setCurrentText(s.mailProgram);
  server_->setText(s.serverName);
  // A stored type outside the list is clamped: 5 becomes 1 and -1 becomes 0.
  login_->setCurrentIndex(qBound(0, s.authenticationType, login_->count() - 1));
  user_->setText(s.serverUser);
  password_->setText(s.serverPassword);
  tls_->setChecked(s.requireTls);
  log_->setChecked(s.logSmtp);
  updateVisibility();
}

MailSettings MailSetupForm::shown() const {
  MailSettings s;
  s.personalEmail = address_->text().trimmed();
  s.emailName = name_->text();
  s.externalProgram = useProgram_->isChecked();
  s.smartSmtp = useSmart_->isChecked();
  s.mailProgram = program_->currentText();
  s.serverName = server_->text().trimmed();
  s.authenticationType = login_->currentIndex();
  s.serverUser = user_->text();
  s.serverPassword = password_->text();
  s.requireTls = tls_->isChecked();
  s.logSmtp = log_->isChecked();
  return s;
}

// The server panel stays visible for smart sending too. The login fields show only for a login
// type above "none".
void MailSetupForm::updateVisibility() {
  const bool program = useProgram_->isChecked();
  programPanel_->setVisible(program);
  serverPanel_->setVisible(!program);
  userPanel_->setVisible(!program && login_->currentIndex() > 0);
}

void MailSetupForm::showEvent(QShowEvent* event) {
  // The settings of the user logged in now, with defaults for what is empty.
  load(ReadMailSettings());
  const CurrentUserValues& u = App().user;
  // Takes the host of the current user's server: "dbhost:5432,spare" gives "dbhost". "localhost"
  // and paths starting with "/" are not used for defaults.
  const QString host = u.ServerName.section(QLatin1Char(','), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
  const bool realHost = !host.isEmpty() && host != QLatin1String("localhost") && !host.startsWith(QLatin1Char('/'));
  // Defaults fill only empty fields: user "user1" on "dbhost" gives "user1@dbhost" and server
  // "mail.dbhost".
  if (address_->text().isEmpty() && realHost && !u.CurrentUserName.isEmpty())
    address_->setText(u.CurrentUserName + QLatin1Char('@') + host);
  if (name_->text().isEmpty()) name_->setText(u.CurrentUserRealName);
  if (server_->text().isEmpty() && realHost) server_->setText(QStringLiteral("mail.") + host);
  QDialog::showEvent(event);
}

void MailSetupForm::done(int result) {
  // done() runs for Lukk, Escape and window close alike, so every way of closing saves what the
  // form shows.
  WriteMailSettings(shown());
  QDialog::done(result);
}

bool MailSetupForm::testServer() {
  MailTestForm test(this);
  // Tests the values as shown, before they are saved.
  return test.run(shown());
}

// ------------------------------------------------------------------ connection test

MailTestForm::MailTestForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("IPTestForm"));
  setWindowTitle(QStringLiteral("Test"));
  setAutoFillBackground(true);
  text_ = new QLabel(this);
  text_->setWordWrap(true);
  text_->setMinimumWidth(360);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ok_ = new QPushButton(QStringLiteral("O&k"), this);
  ok_->hide();
  // Ok resets the colour so the next run starts neutral, then closes the dialog.
  connect(ok_, &QPushButton::clicked, this, [this] {
    setColour("#cce5ff");
    accept();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(ok_, 0, Qt::AlignRight);
  setColour("#cce5ff");
}

void MailTestForm::setColour(const char* colour) {
  setStyleSheet(QStringLiteral("QDialog#IPTestForm { background: %1; }").arg(QString::fromLatin1(colour)));
}

bool MailTestForm::run(const MailSettings& settings) {
  QString host = settings.serverName;
  int port = 25;
  // On a parse failure, host and port keep the typed text and 25, so the message still names what
  // was typed.
  ParseServerAddress(settings.serverName, &host, &port);
  const QString where = host + QLatin1Char(':') + QString::number(port);
  text_->setText(QStringLiteral("Sjekker ") + where + QStringLiteral(" ...."));
  ok_->hide();
  setColour("#cce5ff");
  // The form is shown non-modally first so it is visible behind the progress dialog; exec() below
  // makes it modal once the result is in.
  show();
  QProgressDialog progress(this);
  PrepareProgress(progress, QStringLiteral("Sjekker ") + where + QStringLiteral(" ...."));
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const SmtpResult r = TestMailServer(settings, ProgressIn(progress));
  QApplication::restoreOverrideCursor();
  progress.close();
  succeeded_ = r.ok;
  if (r.ok) {
    // On success the server's first reply line is shown. Acceptance of the login is reported only
    // when a login was configured.
    text_->setText(QStringLiteral("Tilkoblet ") + where + QStringLiteral(": ") + r.replies.value(0) +
                   (settings.authenticationType > 0 ? QStringLiteral("\nPåloggingen ble godtatt.") : QString()));
  } else {
    // Failures switch the background to the error colour and are logged as well as shown.
    setColour("#ffcccc");
    text_->setText(QStringLiteral("Kan ikke koble til: ") + where + QStringLiteral("\n") + r.error);
    WriteLog(QStringLiteral("FEIL: Epost test: kan ikke koble til ") + where + QStringLiteral(": ") + r.error);
  }
  ok_->show();
  // A cancelled test closes without waiting for Ok.
  if (!r.cancelled) exec();
  return r.ok;
}

// ------------------------------------------------------------------ program-wide windows

SendMailForm* SendWindow() { return SendWindowPointer(); }
MailSetupForm* SetupWindow() { return SetupWindowPointer(); }

void InstallMailWindows() {
  // Runs once; later calls find the send window set and return. Both windows are top level and are
  // never deleted here.
  if (SendWindowPointer()) return;
  SendWindowPointer() = new SendMailForm();
  SetupWindowPointer() = new MailSetupForm();
  // The adapter is static, so the pointer given to SetMailUi stays valid.
  static SendWindowUi ui;
  SetMailUi(&ui);
}

void ShowMailSetup() {
  InstallMailWindows();
  // Installing first lets the setup window open even before anything else has installed the
  // windows.
  SetupWindow()->exec();
}

}  // namespace bedrivo::comm::ui
