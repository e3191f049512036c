/*
 * Builds the frameless login dialog and also serves as the login's progress sink: the constructor
 * hands the dialog to login_ through setProgress, so db::Login drives begin, setText and step
 * while Run executes. showPanel keeps exactly one of the three panels visible and shows or hides
 * the menu and back buttons to match. logIn uses running_ so that a second Enter or click during
 * the synchronous Run is ignored, and reject is ignored then as well. The key pad sits below the
 * panels and types into whichever line edit of this dialog last had focus.
 */
#include "shell/ui/database_connect_form.h"

#include "db/database_module.h"
#include "foundation/log.h"
#include "shell/screen_registry.h"
#include "shell/ui/key_pad.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::ui {

namespace {

// The band's size hint plus kPanelHeight is the fixed height without the pad; kKeyboardHeight is
// both the pad's fixed height and how far the window grows when the pad is shown.
constexpr int kPanelHeight = 296;
constexpr int kKeyboardHeight = 250;
constexpr int kWidth = 460;

QLineEdit* Edit(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

}  // namespace

DatabaseConnectForm::DatabaseConnectForm(db::DatabaseModule& module, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), login_(module) {
  setObjectName(QStringLiteral("DatabaseConnectForm"));
  setWindowTitle(QStringLiteral("Bedrivo pålogging"));
  // From here on, login_ reports its progress to this dialog, for Run as well as RunAutologon.
  login_.setProgress(this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // Top band: title, version, and the three buttons.
  band_ = new QFrame(this);
  band_->setObjectName(QStringLiteral("TopBand"));
  band_->setAutoFillBackground(true);
  band_->setStyleSheet(QStringLiteral("#TopBand { background: #2b4f72; } #TopBand QLabel { color: white; }"));
  auto* bandLayout = new QHBoxLayout(band_);
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(QStringLiteral("Bedrivo 6"), band_);
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 8);
  big.setBold(true);
  title->setFont(big);
  titles->addWidget(title);
  titles->addWidget(new QLabel(QStringLiteral("Versjon 6.47-957  18.09.2013"), band_));
  bandLayout->addLayout(titles, 1);
  // The tool buttons take no focus, so a click on them leaves focus in the line edit being typed
  // into.
  auto tool = [this](const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(band_);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  keyboardButton_ = tool(QStringLiteral("KeyboardButton"), QStringLiteral("Tastatur"), QStringLiteral("Tastatur"));
  backButton_ = tool(QStringLiteral("BackButton"), QStringLiteral("<"), QStringLiteral("Vis meny"));
  menuButton_ = tool(QStringLiteral("MenuButton"), QStringLiteral("≡"), QStringLiteral("Vis meny"));
  bandLayout->addWidget(keyboardButton_);
  bandLayout->addWidget(backButton_);
  bandLayout->addWidget(menuButton_);
  outer->addWidget(band_);

  // User panel.
  userPanel_ = new QWidget(this);
  userPanel_->setObjectName(QStringLiteral("UserPanel"));
  auto* userForm = new QFormLayout(userPanel_);
  user_ = Edit(userPanel_, QStringLiteral("UserEdit"));
  password_ = Edit(userPanel_, QStringLiteral("PasswordEdit"));
  password_->setEchoMode(QLineEdit::Password);
  password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  userForm->addRow(QStringLiteral("Brukernavn:"), user_);
  userForm->addRow(QStringLiteral("Passord:"), password_);
  remember_ = new QCheckBox(QStringLiteral("Husk pålogging"), userPanel_);
  userForm->addRow(QString(), remember_);
  auto* buttons = new QHBoxLayout;
  loginButton_ = new QPushButton(QStringLiteral("Logg på"), userPanel_);
  cancelButton_ = new QPushButton(QStringLiteral("&Avbryt"), userPanel_);
  // With auto-default off, neither button becomes the default button for Enter; Enter reaches
  // logIn only through the returnPressed and enterPressed connections below.
  for (QPushButton* b : {loginButton_, cancelButton_}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  buttons->addStretch();
  buttons->addWidget(loginButton_);
  buttons->addWidget(cancelButton_);
  userForm->addRow(buttons);
  outer->addWidget(userPanel_, 1);

  // Server panel.
  serverPanel_ = new QWidget(this);
  serverPanel_->setObjectName(QStringLiteral("ServerPanel"));
  auto* serverForm = new QFormLayout(serverPanel_);
  server_ = Edit(serverPanel_, QStringLiteral("ServerEdit"));
  database_ = Edit(serverPanel_, QStringLiteral("DatabaseEdit"));
  // Lets eventFilter catch double-clicks on the database field.
  database_->installEventFilter(this);
  serverForm->addRow(QStringLiteral("Servernavn:"), server_);
  serverForm->addRow(QStringLiteral("Database:"), database_);
  loadIni_ = new QCheckBox(QStringLiteral("Last inifil fra server"), serverPanel_);
  serverForm->addRow(QString(), loadIni_);
  windowMode_ = new QComboBox(serverPanel_);
  windowMode_->setObjectName(QStringLiteral("WindowModeBox"));
  windowMode_->addItems({QStringLiteral("Egendefinert område i oppsett"), QStringLiteral("Full skjerm"),
                         QStringLiteral("Skalerbare vinduer")});
  serverForm->addRow(QStringLiteral("Vinduoppførsel:"), windowMode_);
  outer->addWidget(serverPanel_, 1);

  // Progress panel.
  progressPanel_ = new QWidget(this);
  progressPanel_->setObjectName(QStringLiteral("ProgressPanel"));
  auto* progressLayout = new QVBoxLayout(progressPanel_);
  progressLayout->addStretch();
  bar_ = new QProgressBar(progressPanel_);
  // This is a placeholder range; begin replaces it with the login's own maximum.
  bar_->setRange(0, 40);
  bar_->setValue(0);
  progressText_ = new QLabel(QStringLiteral("Kobler til database ....."), progressPanel_);
  progressText_->setObjectName(QStringLiteral("ProgressText"));
  progressLayout->addWidget(bar_);
  progressLayout->addWidget(progressText_);
  progressLayout->addStretch();
  outer->addWidget(progressPanel_, 1);

  // The pad starts hidden, and baseHeight leaves its height out.
  pad_ = new KeyPad(this);
  pad_->setFixedHeight(kKeyboardHeight);
  pad_->hide();
  outer->addWidget(pad_);

  connect(loginButton_, &QPushButton::clicked, this, &DatabaseConnectForm::logIn);
  connect(cancelButton_, &QPushButton::clicked, this, &DatabaseConnectForm::reject);
  // Enter in any of the four fields logs in, including from the server panel.
  for (QLineEdit* e : {user_, password_, server_, database_})
    connect(e, &QLineEdit::returnPressed, this, &DatabaseConnectForm::logIn);
  connect(menuButton_, &QToolButton::clicked, this, [this] { showPanel(serverPanel_); });
  connect(backButton_, &QToolButton::clicked, this, [this] { showPanel(userPanel_); });
  connect(keyboardButton_, &QToolButton::clicked, this, &DatabaseConnectForm::toggleKeyboard);
  connect(pad_, &KeyPad::enterPressed, this, &DatabaseConnectForm::logIn);
  // focusChanged is application-wide, so only line edits inside this dialog become the pad's
  // target; focus moving to buttons or other windows leaves the target unchanged.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (qobject_cast<QLineEdit*>(now) && isAncestorOf(now)) pad_->setTarget(now);
  });

  setFixedWidth(kWidth);
  loadRemembered();
}

// Example: a band hint of 60 gives 356 without the pad and 606 with it.
int DatabaseConnectForm::baseHeight() const { return band_->sizeHint().height() + kPanelHeight; }

void DatabaseConnectForm::loadRemembered() {
  const db::LoginFields f = db::RememberedLoginFields();
  user_->setText(f.user);
  password_->setText(f.password);
  database_->setText(f.database);
  server_->setText(f.server);
  loadIni_->setChecked(f.loadIniFromServer);
  // A stored mode outside 0..2, such as 5 or -1, falls back to the first entry.
  windowMode_->setCurrentIndex(f.windowMode >= 0 && f.windowMode <= 2 ? f.windowMode : 0);
  showPanel(userPanel_);
}

// Reads the widgets' current state; remember_ is read here but never filled by loadRemembered.
db::LoginFields DatabaseConnectForm::fields() const {
  db::LoginFields f;
  f.user = user_->text();
  f.password = password_->text();
  f.server = server_->text();
  f.database = database_->text();
  f.loadIniFromServer = loadIni_->isChecked();
  f.windowMode = windowMode_->currentIndex();
  f.remember = remember_->isChecked();
  return f;
}

// The menu button shows only on the user panel, the back button only on the server panel, and
// neither on the progress panel. On the user panel, focus goes to the user name when it is empty
// and to the password otherwise.
void DatabaseConnectForm::showPanel(QWidget* panel) {
  for (QWidget* p : {userPanel_, serverPanel_, progressPanel_}) p->setVisible(p == panel);
  menuButton_->setVisible(panel == userPanel_);
  backButton_->setVisible(panel == serverPanel_);
  if (panel == userPanel_) (user_->text().isEmpty() ? user_ : password_)->setFocus();
}

void DatabaseConnectForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // When the pad is already visible, the taller height set by toggleKeyboard is kept; either way
  // the window is then centred on its screen's available area.
  if (!pad_->isVisible()) setFixedHeight(baseHeight());
  if (const QScreen* s = screen()) {
    const QRect area = s->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

bool DatabaseConnectForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == database_ && event->type() == QEvent::MouseButtonDblClick) {
    // The table setup, when this build has it.
    shell::OpenScreen(QStringLiteral("TableSetup"));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void DatabaseConnectForm::toggleKeyboard() {
  // Example: showing the pad sets the height to 356+250=606 and moves the window up by 125, which
  // keeps its centre in place; hiding the pad reverses both.
  const bool show = !pad_->isVisible();
  pad_->setVisible(show);
  setFixedHeight(show ? baseHeight() + kKeyboardHeight : baseHeight());
  move(x(), show ? y() - kKeyboardHeight / 2 : y() + kKeyboardHeight / 2);
}

void DatabaseConnectForm::begin(int maximum) {
  showPanel(progressPanel_);
  bar_->setRange(0, maximum);
  bar_->setValue(0);
  progressText_->setText(QStringLiteral("Kobler til database ....."));
  // repaint paints at once instead of waiting for the event loop, which only runs again after
  // login_.Run returns to logIn.
  progressPanel_->repaint();
}

void DatabaseConnectForm::setText(const QString& text) {
  progressText_->setText(text);
  progressText_->repaint();
}

void DatabaseConnectForm::step() {
  // Clamped: with a maximum of 40, a 41st step leaves the bar at 40.
  bar_->setValue(qMin(bar_->value() + 1, bar_->maximum()));
  bar_->repaint();
}

void DatabaseConnectForm::logIn() {
  // running_ is true only for the duration of the synchronous Run call, so nested calls from extra
  // Enter presses or the pad return at once.
  if (running_) return;
  running_ = true;
  const bool ok = login_.Run(fields());
  running_ = false;
  if (ok) {
    accept();
    return;
  }
  // Another attempt: the user panel again, the password to retype.
  showPanel(userPanel_);
  password_->selectAll();
  password_->setFocus();
}

// This uses the fields as loaded, neither shows the dialog nor sets running_, and still reports
// progress here.
bool DatabaseConnectForm::runAutologon() { return login_.RunAutologon(fields()); }

void DatabaseConnectForm::reject() {
  if (running_) return;
  // Only this path sets cancelled_; a successful accept leaves it false.
  cancelled_ = true;
  WriteLog(QStringLiteral("Pålogging avbrutt"));
  QDialog::reject();
}

}  // namespace bedrivo::ui
