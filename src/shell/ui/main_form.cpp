/*
 * Builds the program's main window. A header band holds the company name, the user status, help
 * and a menu button over a hidden menu strip. Nested splitters hold the register button grid and
 * tool panel beside a right dock area and above a bottom dock area. Buttons and tool items come
 * from shell's definitions and all go through press by name, which handles some items in place and
 * otherwise opens the registered screen. refresh runs on the first show and after a reconnect,
 * re-applying rights, dock sizes and settings; closeEvent writes placement and dock sizes back and
 * quits the application.
 */
#include "shell/ui/main_form.h"

#include "comm/web_address.h"
#include "db/database_module.h"
#include "db/login.h"
#include "db/rights.h"
#include "db/settings_server.h"
#include "foundation/app_context.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "foundation/start_program.h"
#include "shell/document_quick_find.h"
#include "shell/last_record_ids.h"
#include "shell/main_buttons.h"
#include "shell/screen_registry.h"
#include "shell/ui/database_connect_form.h"
#include "shell/ui/desktop_setup_form.h"
#include "shell/ui/folder_setup_form.h"
#include "shell/ui/guide_help.h"
#include "shell/ui/oppsett_dialog.h"
#include "shell/ui/oppstart_form.h"
#include "shell/ui/over_form.h"
#include "shell/ui/period_dialog.h"
#include "shell/ui/settings_server_form.h"
#include "shell/ui/setup_adv_form.h"
#include "shell/ui/setup_form.h"
#include "shell/ui/system_info_form.h"
#include "shell/ui/window_form.h"
#include "shell/ui/window_placement.h"
#include "shell/web_edition.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <QVBoxLayout>

namespace bedrivo::ui {

namespace {

// The nth visible register button goes to row n / 4, column n % 4; for example the sixth visible
// button (n = 5) lands at row 1, column 1.
constexpr int kButtonColumns = 4;

// The keys registerOwnScreens registers; the destructor unregisters exactly these, so a screen
// added there needs its key here too.
const QStringList kOwnScreens = {QStringLiteral("SystemInfo"),   QStringLiteral("Settings"),
                                 QStringLiteral("RecentRecords"), QStringLiteral("DatabaseTools"),
                                 QStringLiteral("StartupOptions"), QStringLiteral("CompanySetup"),
                                 QStringLiteral("DesktopSetup"), QStringLiteral("FolderSetup"),
                                 QStringLiteral("MonthPicker")};

// The standard settings section as a QString, used for every section read and write in this file.
QString Std() { return QString::fromLatin1(kStandardSection); }

}  // namespace

MainForm6::MainForm6(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm6"));
  setWindowTitle(QStringLiteral("Bedrivo 6"));
  // Paired with WriteLastRecordIds in the destructor.
  shell::ReadLastRecordIds();

  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // buildHeader adds its band to central's layout through parent->layout(), so outer must already
  // be set on central; it also creates menuStrip_, added next so the strip sits under the band.
  buildHeader(central);
  outer->addWidget(menuStrip_);

  vertical_ = new QSplitter(Qt::Vertical, central);
  vertical_->setObjectName(QStringLiteral("BottomSplitter"));
  horizontal_ = new QSplitter(Qt::Horizontal, vertical_);
  horizontal_->setObjectName(QStringLiteral("RightSplitter"));
  auto* home = new QWidget(horizontal_);
  auto* homeLayout = new QHBoxLayout(home);
  // These create buttonPanel_ and toolPanel_, which only exist after these calls and are added to
  // home's layout below.
  buildButtons(home);
  buildToolPanel(home);
  homeLayout->addWidget(buttonPanel_, 1);
  homeLayout->addWidget(toolPanel_);
  rightDock_ = new QWidget(horizontal_);
  rightDock_->setObjectName(QStringLiteral("RightDock"));
  // The docks get empty layouts here so dockBelow can add windows through bottomDock_->layout().
  new QVBoxLayout(rightDock_);
  bottomDock_ = new QWidget(vertical_);
  bottomDock_->setObjectName(QStringLiteral("BottomDock"));
  new QVBoxLayout(bottomDock_);
  horizontal_->addWidget(home);
  horizontal_->addWidget(rightDock_);
  vertical_->addWidget(horizontal_);
  vertical_->addWidget(bottomDock_);
  // Extra height and width go to the home area; the dock areas keep their size when the window is
  // resized.
  vertical_->setStretchFactor(0, 1);
  horizontal_->setStretchFactor(0, 1);
  outer->addWidget(vertical_, 1);
  setCentralWidget(central);

  // A splitter moved by hand is remembered when the area is open.
  connect(vertical_, &QSplitter::splitterMoved, this, [this] {
    // Index 1 is the bottom dock. A drag that closes the area (size 0 or 1) keeps the last open
    // size, so dragging from 240 down to 0 leaves bottom 0 and rememberedBottom 240; closeEvent
    // saves the remembered value.
    const int h = vertical_->sizes().value(1);
    if (h > 1) docks_.rememberedBottom = h;
    docks_.bottom = h;
    App().window.BottomDockHeight = docks_.rememberedBottom;
  });
  connect(horizontal_, &QSplitter::splitterMoved, this, [this] {
    // Same rule for the right dock: a closed area keeps its last open width in rememberedRight.
    const int w = horizontal_->sizes().value(1);
    if (w > 1) docks_.rememberedRight = w;
    docks_.right = w;
    App().window.RightDockWidth = docks_.rememberedRight;
  });

  over_ = new OverForm(this);
  // The strip stays above the program's own windows also where no window manager keeps it
  // on top: it is raised whenever another of them becomes active.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
    // A null w (the program lost focus) and the strip's own window are both left alone; only
    // another of the program's windows becoming active raises the strip.
    if (over_ && w && over_->isVisible() && w != over_->windowHandle()) over_->raise();
  });
  // The registered lambdas capture this, which is why the destructor unregisters them first.
  registerOwnScreens();
  resize(1024, 700);
}

MainForm6::~MainForm6() {
  // Unregistering first stops the registry from calling into a window that is being destroyed.
  for (const QString& key : kOwnScreens) shell::UnregisterScreen(key);
  delete over_;
  // Nulled because the focusWindowChanged lambda tests over_ and its connection lives until
  // QObject's destructor runs.
  over_ = nullptr;
  shell::WriteLastRecordIds();
  // The exit program runs only when the setting is not blank after trimming.
  const QString atExit = ReadSectionString(Std(), QStringLiteral("RunAtExit"));
  if (!atExit.trimmed().isEmpty()) StartProgram(atExit);
}

void MainForm6::registerOwnScreens() {
  shell::RegisterScreen(QStringLiteral("SystemInfo"), [this] { showSystemInfo(); });
  shell::RegisterScreen(QStringLiteral("Settings"), [this] { showSettings(); });
  shell::RegisterScreen(QStringLiteral("RecentRecords"), [this] { showRecentRecords(); });
  shell::RegisterScreen(QStringLiteral("DatabaseTools"), [this] { showDatabaseTools(); });
  shell::RegisterScreen(QStringLiteral("StartupOptions"), [this] {
    // Each dialog runs modally; the screen call returns only when it is closed.
    OppstartForm f(this);
    f.exec();
  });
  shell::RegisterScreen(QStringLiteral("CompanySetup"), [this] {
    OppsettDialog d(this);
    d.exec();
    showCompanyName();  // a name saved there shows at once
  });
  shell::RegisterScreen(QStringLiteral("DesktopSetup"), [this] {
    DesktopSetupForm d(this);
    d.exec();
  });
  shell::RegisterScreen(QStringLiteral("FolderSetup"), [this] {
    FolderSetupForm d(this);
    d.exec();
  });
  shell::RegisterScreen(QStringLiteral("MonthPicker"), [this] { PickDate(QString(), this); });
}

void MainForm6::showCompanyName() {
  const QString firm = ReadSectionString(Std(), QStringLiteral("Firma_Navn"));
  // An empty Firma_Navn falls back to the plain program name.
  company_->setText(firm.isEmpty() ? QStringLiteral("Bedrivo") : firm);
}

void MainForm6::buildHeader(QWidget* parent) {
  auto* band = new QFrame(parent);
  band->setObjectName(QStringLiteral("HeaderBand"));
  band->setStyleSheet(QStringLiteral("#HeaderBand { background: #2b4f72; } #HeaderBand QLabel { color: white; }"));
  auto* layout = new QHBoxLayout(band);
  company_ = new QLabel(QStringLiteral("Bedrivo"), band);
  company_->setObjectName(QStringLiteral("CompanyLabel"));
  QFont f = company_->font();
  f.setPointSize(f.pointSize() + 8);
  f.setBold(true);
  company_->setFont(f);
  company_->setCursor(Qt::PointingHandCursor);
  // Clicks on the company name and the status line are handled in eventFilter; these labels have
  // no click signal.
  company_->installEventFilter(this);
  status_ = new QLabel(band);
  status_->setObjectName(QStringLiteral("StatusLabel"));
  status_->setCursor(Qt::PointingHandCursor);
  status_->installEventFilter(this);
  menuButton_ = new QToolButton(band);
  menuButton_->setObjectName(QStringLiteral("MenuButton"));
  menuButton_->setText(QStringLiteral("≡"));
  menuButton_->setToolTip(QStringLiteral("Vis meny"));
  auto* help = new QToolButton(band);
  help->setObjectName(QStringLiteral("HelpButton"));
  help->setText(QStringLiteral("Hjelp"));
  help->setToolTip(QStringLiteral("Brukerveiledningen (F1 viser siden for vinduet du står i)"));
  connect(help, &QToolButton::clicked, this, [] { OpenGuidePage(QString()); });
  layout->addWidget(company_, 1);
  layout->addWidget(status_);
  layout->addWidget(help);
  layout->addWidget(menuButton_);
  // The cast relies on the constructor having given parent a QVBoxLayout before calling this.
  static_cast<QVBoxLayout*>(parent->layout())->addWidget(band);

  menuStrip_ = new QFrame(parent);
  menuStrip_->setObjectName(QStringLiteral("MenuStrip"));
  auto* strip = new QHBoxLayout(menuStrip_);
  // Each strip image hides the strip before running its action, so the strip is closed even while
  // a modal dialog started by the action is open.
  auto image = [this, strip](const QString& name, const QString& text, std::function<void()> action) {
    auto* b = new QToolButton(menuStrip_);
    b->setObjectName(name);
    b->setText(text);
    connect(b, &QToolButton::clicked, this, [this, action] {
      menuStrip_->hide();
      action();
    });
    strip->addWidget(b);
  };
  image(QStringLiteral("CloseImage"), QStringLiteral("Avslutt"), [this] { close(); });
  // "Avslutt" from the keyboard too (the desktop's usual Ctrl+Q).
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  connect(quit, &QShortcut::activated, this, &QWidget::close);
  image(QStringLiteral("SetupImage"), QStringLiteral("Innstillinger"), [this] { showSettings(); });
  image(QStringLiteral("DockImage"), QStringLiteral("Vis dokkingvindu"), [this] { toggleDocks(); });
  // isHidden() is true while the panel is hidden, so each click flips it.
  image(QStringLiteral("ToolImage"), QStringLiteral("Verktøy"), [this] { setToolPanelVisible(toolPanel_->isHidden()); });
  image(QStringLiteral("MinimizeImage"), QStringLiteral("Minimer"), [this] { showMinimized(); });
  strip->addStretch();
  menuStrip_->hide();
  connect(menuButton_, &QToolButton::clicked, this, [this] { menuStrip_->setVisible(menuStrip_->isHidden()); });
}

void MainForm6::buildButtons(QWidget* parent) {
  buttonPanel_ = new QWidget(parent);
  buttonPanel_->setObjectName(QStringLiteral("ButtonPanel"));
  buttonGrid_ = new QGridLayout(buttonPanel_);
  buttonGrid_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  for (const shell::MainButton& def : shell::RegisterButtons()) {
    auto* b = new QPushButton(def.caption, buttonPanel_);
    b->setObjectName(def.name);
    // Buttons start hidden; refresh shows those the user's rights allow and layoutButtons places
    // only the visible ones.
    b->setFixedSize(170, 52);
    b->setToolTip(def.hint);
    b->hide();
    // Only the calendar button gets the filter, for its right-click shortcut to the month picker.
    if (def.name == QLatin1String("CalendarButton")) b->installEventFilter(this);
    // The name is captured by value, so each button presses its own definition.
    connect(b, &QPushButton::clicked, this, [this, name = def.name] { press(name); });
    registerButtons_ << b;
  }
}

void MainForm6::buildToolPanel(QWidget* parent) {
  toolPanel_ = new QFrame(parent);
  toolPanel_->setObjectName(QStringLiteral("ToolPanel"));
  auto* layout = new QVBoxLayout(toolPanel_);
  for (const shell::MainButton& def : shell::ToolItems()) {
    // The document-id item becomes a row with an edit box; both "Finn" and Return press the same
    // item, and press reads the box through docId_.
    if (def.name == QLatin1String("DocumentIdItem")) {
      auto* row = new QWidget(toolPanel_);
      row->setObjectName(def.name);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->addWidget(new QLabel(def.caption, row));
      docId_ = new QLineEdit(row);
      docId_->setObjectName(QStringLiteral("DocumentIdEdit"));
      auto* find = new QPushButton(QStringLiteral("Finn"), row);
      find->setObjectName(QStringLiteral("DocumentIdFind"));
      h->addWidget(docId_);
      h->addWidget(find);
      connect(find, &QPushButton::clicked, this, [this] { press(QStringLiteral("DocumentIdItem")); });
      connect(docId_, &QLineEdit::returnPressed, this, [this] { press(QStringLiteral("DocumentIdItem")); });
      layout->addWidget(row);
      continue;
    }
    auto* b = new QPushButton(def.caption, toolPanel_);
    b->setObjectName(def.name);
    connect(b, &QPushButton::clicked, this, [this, name = def.name] { press(name); });
    layout->addWidget(b);
  }
  layout->addStretch();
  // Hidden until refresh applies ToolScrollBoxVisible from the settings.
  toolPanel_->hide();
}

// findChild searches all descendants by object name and returns null when none matches; refresh
// dereferences the result, which holds because each definition's button was built with that name.
QPushButton* MainForm6::button(const QString& name) const { return findChild<QPushButton*>(name); }

void MainForm6::layoutButtons() {
  while (buttonGrid_->count() > 0) delete buttonGrid_->takeAt(0);
  int n = 0;
  for (QPushButton* b : registerButtons_) {
    if (b->isHidden()) continue;
    buttonGrid_->addWidget(b, n / kButtonColumns, n % kButtonColumns);
    ++n;
  }
  // A stretch row under the last filled row keeps the buttons at the top; for example six visible
  // buttons fill rows 0 and 1 and the stretch goes on row 2.
  buttonGrid_->setRowStretch(n / kButtonColumns + 1, 1);
}

void MainForm6::refresh() {
  // Once cancelled_ is set, no refresh does anything.
  if (cancelled_) return;
  // Placing the window can show it again; that show is part of this refresh.
  refreshedOnce_ = true;
  const QString std = Std();
  // Only the first refresh, and only unless NotLoadParameters reads as a nonzero number; a missing
  // or non-numeric value gives 0, so the download runs.
  if (firstShow_ && !ReadSectionString(std, QStringLiteral("NotLoadParameters")).toInt()) {
    firstShow_ = false;
    // Three routes, tried in order: an injected parameterDownload_, a settings-server window when
    // the command line configures a server, otherwise a plain settings server.
    if (parameterDownload_) {
      parameterDownload_();
    } else if (db::SettingsServerConnectionParams(QCoreApplication::arguments()).configured) {
      SettingsServerForm window(this);
      // The window is shown without being modal while the download runs, and goes when the branch
      // ends.
      window.show();
      window.server().ParameterDownloadAtFirstShow();
    } else {
      db::SettingsServer server;
      server.ParameterDownloadAtFirstShow();
    }
    const QString atStart = ReadSectionString(std, QStringLiteral("RunAtStartUp"));
    if (!atStart.trimmed().isEmpty()) StartProgram(atStart);
  }
  WriteLog(QStringLiteral("Viser hovedmeny"));
  showCompanyName();

  RestoreWindowPlacement(this, QStringLiteral("MainForm6"), App().window.WindowMode);

  // The dock sizes are read back from the settings on each refresh; splitter moves since the last
  // close are not saved there yet, so a refresh after reconnect returns the docks to the saved
  // sizes.
  docks_ = shell::DocksFromSettings(ReadSectionString(std, QStringLiteral("BottomDockHeight")).toInt(),
                                    ReadSectionString(std, QStringLiteral("RightDockWidth")).toInt());
  applyDocks();
  toolPanel_->setVisible(ReadSectionString(std, QStringLiteral("ToolScrollBoxVisible")).toInt() != 0);

  // The rights checks run with the user's settings in use; the main settings are put back before
  // the buttons are laid out.
  UseUserSettings();
  for (const shell::MainButton& def : shell::RegisterButtons()) {
    QPushButton* b = button(def.name);
    const bool allowed = shell::ButtonAllowed(def.rights);
    b->setVisible(allowed);
    // A definition with no screen, or whose screen is registered, is enabled; otherwise it is
    // shown disabled with the "comes later" tooltip.
    const bool built = def.screen.isEmpty() || shell::HasScreen(def.screen);
    b->setEnabled(built);
    b->setToolTip(built ? def.hint : shell::ComesLaterText());
  }
  for (const shell::MainButton& def : shell::ToolItems()) {
    // The plain QWidget lookup also finds the document-id row, which carries its definition's name
    // but is not a button.
    QWidget* w = toolPanel_->findChild<QWidget*>(def.name);
    w->setVisible(shell::ButtonAllowed(def.rights));
    const bool built = def.screen.isEmpty() || shell::HasScreen(def.screen);
    w->setEnabled(built);
    w->setToolTip(built ? def.hint : shell::ComesLaterText());
  }
  UseMainSettings();
  // Runs after the visibility pass because layoutButtons skips hidden buttons.
  layoutButtons();

  const CurrentUserValues& u = App().user;
  status_->setText(QStringLiteral("Pålogget som : ") + u.CurrentUserName + QStringLiteral(" - ") + u.CurrentUserRealName);
  docId_->setText(ReadSectionString(std, QStringLiteral("LastDocID")));
  WriteLog(QStringLiteral("Ferdig å vise hovedmeny"));
  // Only while visible; showEvent shows the bar on the first show.
  if (over_ && isVisible()) over_->showBar();
}

void MainForm6::applyDocks() {
  // Each total is at least the dock size plus 2, so the home area keeps a size of at least 1 even
  // before layout. With a height of 700 and bottom 250 the sizes become {450, 250}; with height 0
  // they become {2, 250}.
  const int total = qMax(vertical_->height(), docks_.bottom + 2);
  vertical_->setSizes({qMax(total - docks_.bottom, 1), docks_.bottom});
  const int wide = qMax(horizontal_->width(), docks_.right + 2);
  horizontal_->setSizes({qMax(wide - docks_.right, 1), docks_.right});
  // Bevelled splitter handles only while the bottom area is open.
  const int handle = shell::DockSplittersBevelled(docks_.bottom) ? 5 : 1;
  vertical_->setHandleWidth(handle);
  horizontal_->setHandleWidth(handle);
  // The remembered sizes are also mirrored into App().window here.
  App().window.BottomDockHeight = docks_.rememberedBottom;
  App().window.RightDockWidth = docks_.rememberedRight;
}

void MainForm6::toggleDocks() {
  // When the window has no screen, a fixed 1280×728 area stands in for the available geometry.
  const QSize area = screen() ? screen()->availableGeometry().size() : QSize(1280, 728);
  docks_ = shell::ToggleDocks(docks_, area);
  applyDocks();
}

void MainForm6::dockBelow(QWidget* window) {
  window->setParent(bottomDock_);
  bottomDock_->layout()->addWidget(window);
  window->show();
  // The new height is stored as both the current and the remembered height, but only when it
  // differs, so an already-sized area is not re-applied.
  const int h = shell::BottomHeightForDockedWindow(docks_.bottom);
  if (h != docks_.bottom) {
    docks_.bottom = h;
    docks_.rememberedBottom = h;
    applyDocks();
  }
}

void MainForm6::setToolPanelVisible(bool visible) { toolPanel_->setVisible(visible); }

void MainForm6::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // refresh sets refreshedOnce_ first, so a show caused by placing the window inside refresh does
  // not start a second refresh.
  if (!refreshedOnce_) refresh();
  if (over_ && !cancelled_) over_->showBar();
}

void MainForm6::closeEvent(QCloseEvent* event) {
  SaveWindowPlacement(this, QStringLiteral("MainForm6"), App().window.WindowMode);
  const QString std = Std();
  // The remembered sizes are saved, not the current ones, so an area closed by dragging reopens at
  // its last open size.
  WriteSectionString(std, QStringLiteral("BottomDockHeight"), QString::number(docks_.rememberedBottom));
  WriteSectionString(std, QStringLiteral("RightDockWidth"), QString::number(docks_.rememberedRight));
  WriteSectionString(std, QStringLiteral("ToolScrollBoxVisible"), toolPanel_->isHidden() ? QStringLiteral("0")
                                                                                       : QStringLiteral("1"));
  if (over_) over_->hide();
  event->accept();
  // Closing the main window ends the program, whatever other windows are open.
  QCoreApplication::quit();
}

bool MainForm6::eventFilter(QObject* watched, QEvent* event) {
  // A left-button release on the company name or the status line is consumed here and does not
  // reach the label.
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (watched == company_ && me->button() == Qt::LeftButton) {
      showSystemInfo(QStringLiteral("Bedrivo 6.47"));
      return true;
    }
    if (watched == status_ && me->button() == Qt::LeftButton) {
      showRecentRecords();
      return true;
    }
  }
  // Matched by object name because, among the register buttons, only the calendar button has this
  // filter; the right press is consumed so the left-click action does not run.
  if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("CalendarButton") &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    // The month picker at today instead of the calendar list.
    shell::OpenScreen(QStringLiteral("MonthPicker"));
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainForm6::press(const QString& name) {
  const shell::MainButton* def = shell::FindMainButton(name);
  if (!def) return;
  if (name == QLatin1String("WebButton")) {
    // BedrivoWEB is read from the user's settings, and the main settings are put back at once.
    UseUserSettings();
    const QString base = ReadSectionString(Std(), QStringLiteral("BedrivoWEB"));
    UseMainSettings();
    const QString address =
        shell::WebEditionAddress(base, App().user.CurrentUserName, App().user.CurrentUserPasswd);
    // The address carries the password: it is handed over, never logged.
    WriteLog(QStringLiteral("Åpner Bedrivo WEB"));
    // An empty address opens nothing.
    if (!address.isEmpty()) comm::OpenWebAddress(address);
    return;
  }
  if (name == QLatin1String("PdfFolderItem")) {
    // A blank PDF-mappe setting falls back to DefaultPdfFolder().
    QString folder = ReadSectionString(Std(), QStringLiteral("PDF-mappe")).trimmed();
    if (folder.isEmpty()) folder = DefaultPdfFolder();
    QDir().mkpath(folder);  // a fresh installation has printed nothing yet
    StartProgram(folder);
    return;
  }
  if (name == QLatin1String("FilesItem")) {
    StartProgram(FolderPath(QStringLiteral("data/docs")));
    return;
  }
  if (name == QLatin1String("SystemInfoItem")) {
    showSystemInfo();
    return;
  }
  if (name == QLatin1String("DatabaseToolsItem")) {
    showDatabaseTools();
    return;
  }
  // Clears the document tables' filters only when the module and the screen both exist, then falls
  // through to OpenScreen at the end like any other button.
  if (name == QLatin1String("ItemsButton") && module_ && shell::HasScreen(def->screen)) {
    // The line list shows every document's lines: the documents' own filters go first.
    for (db::Dataset* t : {&module_->POTable(), &module_->OrderTable(), &module_->OfferTable(),
                           &module_->InvoiceTable(), &module_->CompanyTable()})
      t->setFilter(QString());
  }
  if (name == QLatin1String("DocumentIdItem")) {
    if (!module_ || !shell::HasScreen(def->screen)) return;
    // The screen opens only on a found document, and LastDocID is saved only when OpenScreen
    // reports success; refresh puts that value back into the box.
    if (shell::DocumentQuickFind(*module_, docId_->text()) != shell::QuickFindResult::Found) return;
    if (shell::OpenScreen(def->screen)) WriteSectionString(Std(), QStringLiteral("LastDocID"), docId_->text());
    return;
  }
  shell::OpenScreen(def->screen);
}

bool MainForm6::reconnect() {
  // No module means no reconnect. The loginSetup_ hook adjusts the login before the dialog runs,
  // and refresh runs whether or not the dialog was accepted.
  if (!module_) return false;
  DatabaseConnectForm login(*module_, this);
  if (loginSetup_) loginSetup_(login.login());
  const bool ok = login.exec() == QDialog::Accepted;
  refresh();
  return ok;
}

void MainForm6::showSystemInfo(const QString& heading) {
  SystemInfoForm f(this);
  if (!heading.isEmpty()) f.setHeading(heading);
  f.exec();
}

void MainForm6::showRecentRecords() {
  WindowForm f(module_, this);
  f.exec();
}

void MainForm6::showSettings() {
  SetupForm f(this);
  f.exec();
}

void MainForm6::showDatabaseTools() {
  SetupAdvForm f(module_, this);
  // The dialog's reconnect request runs reconnect while the dialog is still open; the result of
  // that reconnect is not used here.
  connect(&f, &SetupAdvForm::reconnectRequested, this, [this] { reconnect(); });
  f.exec();
}

}  // namespace bedrivo::ui
