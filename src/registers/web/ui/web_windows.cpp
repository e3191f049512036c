/*
 * Builds the browser and web-setup windows and registers them as screens. Each settings dialog
 * loads its values when it is constructed and writes them back through store() from done(). Any
 * way of ending it (Lukk, Escape or the title bar close) therefore saves what is shown. The
 * built-in browser exists only with BEDRIVO_HAVE_WEBENGINE: a single WebReaderForm, tracked by a
 * QPointer that clears when the window deletes itself on close, while the last target address is
 * kept for later openings. Without WebEngine, ShowBrowser hands the address to the desktop's
 * browser.
 */
#include "registers/web/ui/web_windows.h"

#include "comm/web_address.h"
#include "foundation/app_context.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "foundation/start_program.h"
#include "foundation/startup.h"
#include "shell/screen_registry.h"
#include "shell/ui/window_placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#ifdef BEDRIVO_HAVE_WEBENGINE
#include <QCloseEvent>
#include <QWebEngineView>
#endif

namespace bedrivo::web::ui {

using namespace Qt::StringLiterals;

namespace {

// Bold and four points above the label's default size; it is the title line of the browser and
// folder windows.
QLabel* Heading(const QString& text, QWidget* parent) {
  auto* heading = new QLabel(text, parent);
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  heading->setFont(f);
  return heading;
}

// A single "&Lukk" button in the accept role; accepting reaches done(), where each dialog stores
// its fields.
QDialogButtonBox* CloseButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(u"&Lukk"_s, QDialogButtonBox::AcceptRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  return buttons;
}

#ifdef BEDRIVO_HAVE_WEBENGINE
// The target address OpenWebAddress set stays for the rest of the run.
QString& BrowserTarget() {
  // A function-local static, created on first use, so the address outlives each reader window that
  // is deleted.
  static QString target;
  return target;
}

class WebReaderForm : public QWidget {
 public:
  WebReaderForm() {
    setObjectName(u"WebReaderForm"_s);
    // Deleting on close clears the QPointer held by Reader(), so the next ShowBrowser builds a
    // fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString caption = CurrentStartupOptions().caption;
    // An empty startup caption falls back to the fixed title.
    setWindowTitle(caption.isEmpty() ? u"Kvistel nettleser"_s : caption);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Heading(u"Nettleser"_s, this));
    top->addStretch();
    auto* close = new QPushButton(u"&Lukk"_s, this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    top->addWidget(close);
    layout->addLayout(top);
    view_ = new QWebEngineView(this);
    layout->addWidget(view_, 1);
    QString mode = App().window.WindowMode;
    // Placement is kept per window name and window mode; it is read here and written in
    // closeEvent.
    bedrivo::ui::RestoreWindowPlacement(this, u"WebReaderForm"_s, mode);
  }
  void go(const QString& address) {
    const comm::WebTarget t = comm::BrowserWebTarget(address);
    // An address that BrowserWebTarget does not accept is ignored, and the current page stays.
    if (t.ok()) view_->setUrl(t.url);
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    // Placement is saved before the base close handling, after which WA_DeleteOnClose deletes the
    // window.
    bedrivo::ui::SaveWindowPlacement(this, u"WebReaderForm"_s, App().window.WindowMode);
    QWidget::closeEvent(e);
  }

 private:
  QWebEngineView* view_ = nullptr;
};

QPointer<WebReaderForm>& Reader() {
  static QPointer<WebReaderForm> reader;
  return reader;
}
#endif

}  // namespace

bool HaveBuiltInBrowser() {
#ifdef BEDRIVO_HAVE_WEBENGINE
  return true;
#else
  return false;
#endif
}

void ShowBrowser(const QString& target) {
#ifdef BEDRIVO_HAVE_WEBENGINE
  // An empty target keeps the earlier one. For example, ShowBrowser("x") followed by ShowBrowser()
  // loads x again; the start page is used only while no target was ever given.
  if (!target.isEmpty()) BrowserTarget() = target;
  if (!Reader()) Reader() = new WebReaderForm;
  const QString address = BrowserTarget().isEmpty() ? comm::BrowserStartPage() : BrowserTarget();
  Reader()->show();
  Reader()->raise();
  Reader()->activateWindow();
  // The window is shown first, so with an empty start page it still comes forward without loading
  // anything.
  if (!address.isEmpty()) Reader()->go(address);
#else
  // Without the built-in browser the desktop's shows the page.
  const QString address = target.isEmpty() ? comm::BrowserStartPage() : target;
  // Nothing is remembered here: each call uses its own target or the start page, and an empty
  // result opens nothing.
  if (!address.isEmpty()) comm::OpenWebAddress(address);
#endif
}

// ------------------------------------------------------------------- browser settings

BrowserSetupForm::BrowserSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(u"WebReaderSetupForm"_s);
  setWindowTitle(u"Nettleserinstillinger"_s);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Heading(u"Nettleser"_s, this));
  auto* form = new QFormLayout;
  home_ = new QLineEdit(this);
  web_ = new QLineEdit(this);
  builtIn_ = new QCheckBox(u"Bruk Bedrivo som nettleser"_s, this);
  builtIn_->setToolTip(u"Bruk dette valget hvis du  vil åpne nettlenker i Bedrivo, uten å starte din egen nettleser."_s);
  // The note is added only in builds without WebEngine. The box stays usable there, so the setting
  // is still kept.
  if (!HaveBuiltInBrowser())
    builtIn_->setToolTip(builtIn_->toolTip() +
                         u"\nDenne utgaven av programmet har ingen innebygd nettleser: lenkene åpnes i din egen."_s);
  form->addRow(u"Hjemmeside:"_s, home_);
  form->addRow(u"Bedrivo WEB:"_s, web_);
  form->addRow(QString(), builtIn_);
  layout->addLayout(form);
  layout->addWidget(CloseButtons(this));
  // The fields get the stored values after the layout is built; they are written back only through
  // store().
  const comm::BrowserSettings b = comm::LoadBrowserSettings();
  home_->setText(b.homePage);
  web_->setText(b.webEdition);
  builtIn_->setChecked(b.builtIn);
  // Wide enough for about 50 average characters.
  home_->setMinimumWidth(home_->fontMetrics().averageCharWidth() * 50);
}

void BrowserSetupForm::store() {
  // The braced list gives the values in the order home page, web edition, built-in.
  comm::StoreBrowserSettings({home_->text(), web_->text(), builtIn_->isChecked()});
}

void BrowserSetupForm::done(int r) {
  // Stores on every ending, accept or reject, before the dialog closes.
  store();
  QDialog::done(r);
}

// ------------------------------------------------------------------- web folder, advanced

WebFolderAdvancedForm::WebFolderAdvancedForm(QWidget* parent) : QDialog(parent) {
  setObjectName(u"WebfolderAdvForm"_s);
  setWindowTitle(u"WEB-mapper, avanserte instillinger"_s);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Heading(u"WEB-mappeoversetting"_s, this));
  // Nine fixed rows, each pairing a web folder with a local folder; the loading loop and store()
  // both walk the same nine.
  grid_ = new QTableWidget(9, 2, this);
  grid_->setHorizontalHeaderLabels({u"WEB-mappe"_s, u"Lokal mappe"_s});
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->setMinimumWidth(640);
  const comm::WebFolderAdvanced a = comm::LoadWebFolderAdvanced();
  for (int i = 0; i < 9; ++i) {
    grid_->setItem(i, 0, new QTableWidgetItem(a.pairs[i].web));
    grid_->setItem(i, 1, new QTableWidgetItem(a.pairs[i].local));
  }
  grid_->setToolTip(u"Dobbelklikk på en rad for å velge lokal mappe"_s);
  // A double-click anywhere on a row opens the folder chooser for that row's local column. An
  // empty result, as on cancel, keeps the old text.
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    const QString chosen = ChooseFolder(grid_->item(row, 1)->text());
    if (!chosen.isEmpty()) grid_->item(row, 1)->setText(chosen);
  });
  layout->addWidget(grid_);
  translate_ = new QCheckBox(u"Bruk oversetting av mappeplasseringer"_s, this);
  translate_->setChecked(a.translate);
  layout->addWidget(translate_);
  layout->addWidget(new QLabel(u"URL til generering av filer i database (pull):"_s, this));
  pull_ = new QComboBox(this);
  pull_->setEditable(true);
  const QString maker = ReadSectionString(QString::fromLatin1(kStandardSection), u"DownloadServerURL"_s).trimmed();
  // The DownloadServerURL setting is offered with "pull/" appended. Both "server" and "server/"
  // become "server/pull/", since the slash is never doubled. The stored pullAddress is still set
  // as the edit text afterwards, even when it is empty.
  if (!maker.isEmpty()) pull_->addItem(maker + (maker.endsWith(QLatin1Char('/')) ? u""_s : u"/"_s) + u"pull/"_s);
  pull_->setEditText(a.pullAddress);
  layout->addWidget(pull_);
  layout->addWidget(CloseButtons(this));
}

void WebFolderAdvancedForm::store() {
  comm::WebFolderAdvanced a;
  for (int i = 0; i < 9; ++i) {
    // A missing item is stored as an empty string.
    a.pairs[i].web = grid_->item(i, 0) ? grid_->item(i, 0)->text() : QString();
    a.pairs[i].local = grid_->item(i, 1) ? grid_->item(i, 1)->text() : QString();
  }
  a.translate = translate_->isChecked();
  // currentText returns what is typed, not only a listed entry.
  a.pullAddress = pull_->currentText();
  comm::StoreWebFolderAdvanced(a);
}

void WebFolderAdvancedForm::done(int r) {
  store();
  QDialog::done(r);
}

// ----------------------------------------------------------------------------- web folder

WebFolderForm::WebFolderForm(QWidget* parent) : QDialog(parent) {
  setObjectName(u"WebFolderForm"_s);
  setWindowTitle(u"Oppsett WEB-mapper"_s);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Heading(u"WEB-mappe"_s, this));
  auto* form = new QFormLayout;
  const comm::WebFolderForm f = comm::LoadWebFolderForm();
  address_ = new QLineEdit(f.address, this);
  address_->setMinimumWidth(address_->fontMetrics().averageCharWidth() * 50);
  local_ = new QLineEdit(f.localFolder, this);
  chooseLocal_ = new QToolButton(this);
  chooseLocal_->setText(u"..."_s);
  // Cancelling the chooser (empty result) leaves the typed folder unchanged.
  connect(chooseLocal_, &QToolButton::clicked, this, [this] {
    const QString chosen = ChooseFolder(local_->text());
    if (!chosen.isEmpty()) local_->setText(chosen);
  });
  auto* localRow = new QHBoxLayout;
  localRow->addWidget(local_, 1);
  localRow->addWidget(chooseLocal_);
  active_ = new QCheckBox(u"Aktiver WEB-mappe"_s, this);
  active_->setChecked(f.active);
  images_ = new QCheckBox(u"Last bilder fra WEB"_s, this);
  images_->setChecked(f.useImages);
  images_->setToolTip(u"Laster bilder i fra WEB-mappe, hvis de ikke finnes lokalt på disken."_s);
  form->addRow(QString(), active_);
  form->addRow(u"URL til dokumenter:"_s, address_);
  form->addRow(u"Lokal dokumentmappe:"_s, localRow);
  form->addRow(QString(), images_);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  advanced_ = buttons->addButton(u"Avansert ..."_s, QDialogButtonBox::ActionRole);
  auto* main = buttons->addButton(u"Hovedvindu"_s, QDialogButtonBox::ActionRole);
  buttons->addButton(u"&Lukk"_s, QDialogButtonBox::AcceptRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // Stores this form before the advanced window opens and runs that window modally. Then it
  // accepts, which stores this form once more through done().
  connect(advanced_, &QPushButton::clicked, this, [this] {
    store();
    WebFolderAdvancedForm adv(this);
    adv.exec();
    accept();
  });
  connect(main, &QPushButton::clicked, this, [this] {
    // Brings the parent's top-level window forward; without a parent the button only closes this
    // dialog.
    if (QWidget* w = parentWidget() ? parentWidget()->window() : nullptr) {
      w->show();
      w->raise();
      w->activateWindow();
    }
    accept();
  });
  layout->addWidget(buttons);
  connect(active_, &QCheckBox::toggled, this, &WebFolderForm::updateEnabled);
  // Called once so the enabled state matches the loaded active flag before any toggle.
  updateEnabled();
}

void WebFolderForm::updateEnabled() {
  // The active box itself is not in the list, so the folder can always be switched back on; every
  // other control follows it, including "Avansert ...".
  const bool on = active_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(address_), static_cast<QWidget*>(local_),
                     static_cast<QWidget*>(chooseLocal_), static_cast<QWidget*>(images_),
                     static_cast<QWidget*>(advanced_)})
    w->setEnabled(on);
}

void WebFolderForm::store() {
  comm::StoreWebFolderForm({address_->text(), local_->text(), active_->isChecked(), images_->isChecked()});
}

void WebFolderForm::done(int r) {
  store();
  QDialog::done(r);
}

// ------------------------------------------------------------------------ server settings

ServerSetupForm::ServerSetupForm(const QString& caption, const QString& tag, QWidget* parent)
    : QDialog(parent), tag_(tag) {
  setObjectName(u"ServerOppsettForm"_s);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  const comm::ServerSettings s = comm::LoadServerSettings(tag);
  // Each label text is also the key that field() searches for, so a renamed label needs the same
  // change in store().
  const QList<std::pair<QString, QString>> values = {{u"Navn:"_s, s.name},          {u"Server:"_s, s.server},
                                                     {u"Mappe:"_s, s.folder},       {u"Brukernavn:"_s, s.userName},
                                                     {u"Passord:"_s, s.password},   {u"Port:"_s, s.port}};
  for (const auto& [label, value] : values) {
    auto* edit = new QLineEdit(value, this);
    form->addRow(label, edit);
    fields_.append({label, edit});
  }
  // password_ is the same editor that field("Passord:") returns.
  password_ = field(u"Passord:"_s);
  password_->setEchoMode(QLineEdit::Password);
  password_->setToolTip(u"Dobbelklikk for å skjule/vise passord i klartekst"_s);
  password_->installEventFilter(this);
  ssl_ = new QCheckBox(u"SSL"_s, this);
  ssl_->setChecked(s.ssl);
  form->addRow(QString(), ssl_);
  layout->addLayout(form);
  layout->addWidget(CloseButtons(this));
}

// Linear search by label; an unknown caption gives nullptr.
QLineEdit* ServerSetupForm::field(const QString& caption) const {
  for (const auto& [label, edit] : fields_)
    if (label == caption) return edit;
  return nullptr;
}

bool ServerSetupForm::eventFilter(QObject* watched, QEvent* event) {
  // A double-click switches between masked and plain text. Returning true consumes the event, so
  // the line edit does not also act on it.
  if (watched == password_ && event->type() == QEvent::MouseButtonDblClick) {
    password_->setEchoMode(password_->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ServerSetupForm::store() {
  comm::ServerSettings s;
  s.name = field(u"Navn:"_s)->text();
  s.server = field(u"Server:"_s)->text();
  s.folder = field(u"Mappe:"_s)->text();
  s.userName = field(u"Brukernavn:"_s)->text();
  s.password = password_->text();
  s.port = field(u"Port:"_s)->text();
  s.ssl = ssl_->isChecked();
  // tag_ chooses which server's settings are written, the same tag they were loaded with.
  comm::StoreServerSettings(tag_, s);
}

void ServerSetupForm::done(int r) {
  store();
  QDialog::done(r);
}

void InstallWebWindows() {
  shell::RegisterScreen(u"Browser"_s, [] { ShowBrowser(); });
  // Each opening makes a fresh modal dialog on the stack, parented to the active window, so it
  // reads the current settings.
  shell::RegisterScreen(u"BrowserSetup"_s, [] {
    BrowserSetupForm f(QApplication::activeWindow());
    f.exec();
  });
  shell::RegisterScreen(u"WebFolderSetup"_s, [] {
    WebFolderForm f(QApplication::activeWindow());
    f.exec();
  });
#ifdef BEDRIVO_HAVE_WEBENGINE
  // Gives comm a handler that opens addresses through ShowBrowser, which also makes each one the
  // remembered target.
  comm::SetBuiltInBrowser([](const QString& address) { ShowBrowser(address); });
#endif
}

}  // namespace bedrivo::web::ui
