/*
 * Shows a log file in a list backed by LogLinesModel, which a LogLoader fills block by block in
 * the background. Each tool-bar switch starts a fresh load with options read from the controls.
 * load() clears the model and starts the loader; linesRead appends blocks, progress writes a
 * percentage to the first status field, and finished sets the counts and restores the selection. A
 * double-click opens a line in LogMemoForm, and LogServerForm stores the server the copy menu
 * fetches from. Closing the viewer stores its placement, its switches and the recent file.
 */
#include "tools/ui/log_form.h"

#include "comm/web_address.h"
#include "comm/mail_settings.h"
#include "comm/ui/mail_forms.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/recent_files.h"
#include "foundation/settings_store.h"
#include "foundation/window_geometry.h"
#include "shell/screen_registry.h"
#include "shell/ui/oppstart_form.h"
#include "shell/ui/system_info_form.h"
#include "shell/ui/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace bedrivo::tools::ui {

namespace {

// Window caption. kPlacement and kMemoPlacement are the settings keys under which each window's
// placement is saved and restored.
const char kCaption[] = "Kvistel Loggviser 5.86";
const char kPlacement[] = "LOGWINDOW";
const char kMemoPlacement[] = "LogMemoForm";

// Section of the standard settings where the default log folder is kept under
// "DefaultLogFilePath".
QString Std() { return QString::fromLatin1(kStandardSection); }

// True when both paths name the same absolute file. An empty second path never matches, so an
// unset program log never counts as the viewed file. Paths are compared as text after being made
// absolute, without resolving links.
bool SameFile(const QString& a, const QString& b) {
  return !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}  // namespace

// --- model ---

int LogLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : lines_.size(); }

// Only the display role has data; each row is the stored line at that position, already formatted
// by the loader.
QVariant LogLinesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
  return lines_.line(index.row());
}

// An empty block is skipped because its insert range would end before it starts. With 10 rows and
// a block of 5 lines, rows 10 to 14 are announced before the store grows, as the view requires.
void LogLinesModel::append(const LogLineBlock& block) {
  if (block.empty()) return;
  beginInsertRows(QModelIndex(), lines_.size(), lines_.size() + block.size() - 1);
  lines_.append(block);
  endInsertRows();
}

// A model reset rather than a row removal, so the view drops every row and its selection at once.
void LogLinesModel::clear() {
  beginResetModel();
  lines_.clear();
  endResetModel();
}

// --- the line window ---

LogMemoForm::LogMemoForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  // The object name doubles as the placement key, so the saved geometry belongs to this window and
  // not to the viewer.
  setObjectName(QString::fromLatin1(kMemoPlacement));
  auto* layout = new QVBoxLayout(this);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("Linje"));
  text_->setReadOnly(true);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(text_);
  resize(600, 200);
}

// The position is the list row plus one, so the caption counts shown lines, which differ from file
// line numbers while a filter is on. Placement is restored only on the first showing after a
// close, so moving between lines keeps where the user put the window.
void LogMemoForm::showLine(int position, const QString& text) {
  setWindowTitle(QStringLiteral("Linje nummer ") + QString::number(position));
  text_->setPlainText(text);
  if (!placed_) {
    placed_ = true;
    QString mode;
    bedrivo::ui::RestoreWindowPlacement(this, QString::fromLatin1(kMemoPlacement), mode);
  }
  show();
  raise();
}

// Saves the placement and clears placed_, so the next showLine restores it again.
void LogMemoForm::closeEvent(QCloseEvent* event) {
  bedrivo::ui::SaveWindowPlacement(this, QString::fromLatin1(kMemoPlacement), QString());
  placed_ = false;
  QWidget::closeEvent(event);
}

// --- log server settings ---

LogServerForm::LogServerForm(QWidget* parent) : QDialog(parent) {
  // Opens with the stored host, user and password; nothing is written until accept.
  setObjectName(QStringLiteral("LogServerForm"));
  setWindowTitle(QStringLiteral("Oppsett loggserver"));
  const LogServer server = ReadLogServer();
  auto* form = new QFormLayout;
  // Each edit gets its caption as object name, which is how field() finds it again.
  auto add = [this, form](const QString& caption, const QString& text) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(caption);
    form->addRow(caption, e);
    return e;
  };
  add(QStringLiteral("Server:"), server.host);
  add(QStringLiteral("Brukernavn:"), server.user);
  add(QStringLiteral("Passord:"), server.password)->setEchoMode(QLineEdit::Password);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("O&k"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Avbryt"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(360);
}

QLineEdit* LogServerForm::field(const QString& caption) const { return findChild<QLineEdit*>(caption); }

// Writes all three fields and flushes the settings at once, so the server is on disk before the
// copy menu reads it; Cancel writes nothing.
void LogServerForm::accept() {
  LogServer server;
  server.host = field(QStringLiteral("Server:"))->text();
  server.user = field(QStringLiteral("Brukernavn:"))->text();
  server.password = field(QStringLiteral("Passord:"))->text();
  WriteLogServer(server);
  FlushSettings();
  QDialog::accept();
}

// --- the viewer ---

LoggForm::LoggForm(QWidget* parent) : QMainWindow(parent) {
  // Child widgets are made before buildTools and buildMenus because their lambdas use them, and
  // the switches must exist before the stored session is applied at the end.
  setObjectName(QStringLiteral("LoggForm"));
  setWindowTitle(QString::fromLatin1(kCaption));
  model_ = new LogLinesModel(this);
  view_ = new QListView(this);
  view_->setObjectName(QStringLiteral("Linjer"));
  view_->setModel(model_);
  view_->setUniformItemSizes(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(view_);
  connect(view_, &QListView::doubleClicked, this, &LoggForm::openLine);

  // Three status fields: the line count or progress, the longest line, and the path. Only the
  // third stretches and takes the spare width.
  for (int i = 0; i < 3; ++i) {
    status_[i] = new QLabel(this);
    status_[i]->setObjectName(QStringLiteral("Status") + QString::number(i + 1));
    statusBar()->addWidget(status_[i], i == 2 ? 1 : 0);
  }
  memo_ = new LogMemoForm(this);

  buildTools();
  buildMenus();

  // Loader blocks go straight into the model, so lines show while the file is still being read.
  connect(&loader_, &LogLoader::linesRead, model_, &LogLinesModel::append);
  connect(&loader_, &LogLoader::progress, this, [this](qint64 done, qint64 size) {
    // The size check avoids a division by zero on an empty file; 512 of 2048 bytes shows 25%.
    if (size > 0) status_[0]->setText(QStringLiteral("Leser ... ") + QString::number(done * 100 / size) + QLatin1Char('%'));
  });
  connect(&loader_, &LogLoader::finished, this, &LoggForm::finished);

  // The switches of the last session; filter, context and date always start off.
  const LogViewOptions s = ReadLogViewerSettings();
  numbers_->setChecked(s.numbers);
  upper_->setChecked(s.upperCase);
  tabs_->setChecked(s.tabs);
  invert_->setChecked(s.invert);
  // Setting the filter text starts the pause timer, but the filter switch is still off, so its
  // timeout does not load.
  filter_->setEditText(s.filterText);
  context_->setValue(s.contextSize);
  resize(900, 600);
}

// Stops a running read before the members it reports to are destroyed.
LoggForm::~LoggForm() { loader_.cancel(); }

void LoggForm::buildTools() {
  QToolBar* bar = addToolBar(QStringLiteral("Verktøy"));
  bar->setObjectName(QStringLiteral("Verktøylinje"));
  bar->setMovable(false);
  // Checkable buttons reload on each toggle, so every switch takes effect at once. The hint, or
  // the text when there is none, becomes the object name that action() looks up.
  auto button = [this, bar](const QString& text, const QString& hint, bool checkable) {
    QAction* a = bar->addAction(text);
    a->setToolTip(hint.isEmpty() ? text : hint);
    a->setObjectName(hint.isEmpty() ? text : hint);
    a->setCheckable(checkable);
    if (checkable) connect(a, &QAction::triggered, this, [this] { load(); });
    return a;
  };
  QAction* open = button(QStringLiteral("Åpne"), QStringLiteral("Åpne"), false);
  open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  connect(open, &QAction::triggered, this, &LoggForm::openFile);
  numbers_ = button(QStringLiteral("#"), QStringLiteral("Vis linjenummer"), true);
  filterOn_ = button(QStringLiteral("Filter"), QStringLiteral("Filtrer loggfilen"), true);
  invert_ = button(QStringLiteral("!"), QStringLiteral("Inverter filter"), true);
  contextOn_ = button(QStringLiteral("±"), QStringLiteral("Vis linjene rundt valgt linje"), true);
  dates_ = button(QStringLiteral("Dato"), QStringLiteral("Fjern tid og dato fra linjer"), true);
  upper_ = button(QStringLiteral("a=A"), QStringLiteral("Skill ikke mellom store og små bokstaver"), true);
  tabs_ = button(QStringLiteral("T"), QStringLiteral("Ordner tabulatormerker (#9)"), true);
  QAction* reload = button(QStringLiteral("Last inn"), QStringLiteral("Last inn på nytt"), false);
  reload->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  // Reload is not checkable, so the lambda's reload does not apply and it is connected here.
  connect(reload, &QAction::triggered, this, &LoggForm::load);

  filter_ = new QComboBox(this);
  filter_->setObjectName(QStringLiteral("Filtertekst"));
  filter_->setEditable(true);
  // Typed filters are inserted in alphabetical order among the preset choices for the current
  // year; index -1 leaves the box empty at start.
  filter_->setInsertPolicy(QComboBox::InsertAlphabetically);
  filter_->setMinimumContentsLength(16);
  filter_->addItems(LogFilterChoices(App().period.CurrentYear));
  filter_->setCurrentIndex(-1);
  bar->addWidget(filter_);
  // A typed filter reloads once typing pauses, and only while the filter is on.
  filterTimer_ = new QTimer(this);
  filterTimer_->setSingleShot(true);
  filterTimer_->setInterval(300);
  connect(filterTimer_, &QTimer::timeout, this, [this] {
    if (filterOn_->isChecked()) load();
  });
  connect(filter_, &QComboBox::editTextChanged, this, [this] { filterTimer_->start(); });

  // Number of lines shown around the chosen line. A change reloads only while the context switch
  // is on, since the value has no effect otherwise.
  context_ = new QSpinBox(this);
  context_->setObjectName(QStringLiteral("Antall linjer rundt"));
  context_->setToolTip(QStringLiteral("Antall linjer rundt valgt linje"));
  context_->setRange(0, 100000);
  context_->setValue(2);
  bar->addWidget(context_);
  connect(context_, &QSpinBox::valueChanged, this, [this] {
    if (contextOn_->isChecked()) load();
  });
}

void LoggForm::buildMenus() {
  QMenuBar* bar = menuBar();
  // Shortcuts act anywhere in this window, and entries without a key get none. The entry text is
  // the object name, which action() also matches.
  auto entry = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto fn) {
    QAction* a = menu->addAction(text);
    a->setObjectName(text);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    connect(a, &QAction::triggered, this, fn);
    return a;
  };

  QMenu* file = bar->addMenu(QStringLiteral("&Fil"));
  entry(file, QStringLiteral("Åpne"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openFile(); });
  entry(file, QStringLiteral("Last inn på nytt"), QKeySequence(Qt::Key_F5), [this] { load(); });
  // Resets the stored start folder to the program's log folder before the open dialog reads it.
  entry(file, QStringLiteral("Åpne standardmappe"), QKeySequence(), [this] {
    WriteSectionString(Std(), QStringLiteral("DefaultLogFilePath"), FolderPath(QStringLiteral("log")));
    openFile();
  });
  // Starts in the folder of the viewed file. Saving writes the lines as shown and then views the
  // saved file.
  entry(file, QStringLiteral("Lagre som .."), QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Lagre som"), QFileInfo(path_).absolutePath(),
                                                        QStringLiteral("Loggfiler (*.log);;Alle filer (*)"), nullptr,
                                                        QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty()) saveShownLines(chosen);
  });
  // The file shown (else the program's log) to the maker's support.
  entry(file, QStringLiteral("Send"), QKeySequence(), [this] {
    comm::ComposeMail(comm::SupportMailAddress(), QStringLiteral("Loggfil"), QStringLiteral("Vedlagt ligg loggfila."),
                      path_.isEmpty() ? LogFilePath() : path_);
  });
  entry(file, QStringLiteral("Tøm"), QKeySequence(), [this] { clearViewedFile(); });
  file->addSeparator();
  entry(file, QStringLiteral("Avslutt"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

  QMenu* filter = bar->addMenu(QStringLiteral("F&ilter"));
  // Toggles the tool-bar switch and reloads, so menu and tool bar share one state. aboutToShow
  // copies that state to the menu's check mark, because the tool bar may have changed it since.
  filterMenu_ = entry(filter, QStringLiteral("Filter PÅ"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
    filterOn_->setChecked(!filterOn_->isChecked());
    load();
  });
  filterMenu_->setCheckable(true);
  connect(filter, &QMenu::aboutToShow, this, [this] { filterMenu_->setChecked(filterOn_->isChecked()); });
  entry(filter, QStringLiteral("Inverter filter"), QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
    invert_->setChecked(!invert_->isChecked());
    load();
  });

  QMenu* copy = bar->addMenu(QStringLiteral("Datakopi"));
  // Returns the stored host, or an empty string after telling the user the server is not set up;
  // callers go on only with a host.
  const auto needServer = []() -> QString {
    const QString host = ReadLogServer().host;
    if (host.isEmpty()) ShowMessage(QStringLiteral("Loggserver"), QStringLiteral("Loggserveren er ikke satt opp (Oppsett - Loggserver)."));
    return host;
  };
  entry(copy, QStringLiteral("Gå til loggserver"), QKeySequence(), [needServer] {
    const QString host = needServer();
    if (!host.isEmpty()) comm::OpenWebAddress(QStringLiteral("http://") + host);
  });
  // Fetches today's backup name for the local copy from the server; the next entry differs only in
  // the kind.
  entry(copy, QStringLiteral("Siste loggfil fra lokalkopi"), QKeySequence(), [this, needServer] {
    const QString host = needServer();
    if (!host.isEmpty()) fetch(LogServerAddress(host, BackupLogName(QStringLiteral("local"), QDate::currentDate())));
  });
  entry(copy, QStringLiteral("Siste loggfil fra fjernkopi"), QKeySequence(), [this, needServer] {
    const QString host = needServer();
    if (!host.isEmpty()) fetch(LogServerAddress(host, BackupLogName(QStringLiteral("remote"), QDate::currentDate())));
  });
  entry(copy, QStringLiteral("Logg ..."), QKeySequence(), [this] { askAndFetch(); });

  QMenu* setup = bar->addMenu(QStringLiteral("&Oppsett"));
  entry(setup, QStringLiteral("Oppstart"), QKeySequence(), [this] {
    bedrivo::ui::OppstartForm f(this);
    f.exec();
  });
  entry(setup, QStringLiteral("&Epost"), QKeySequence(), [] { comm::ui::ShowMailSetup(); });
  // Server settings take effect at the next fetch, because each entry reads the host anew.
  entry(setup, QStringLiteral("Loggserver"), QKeySequence(), [this] {
    LogServerForm f(this);
    f.exec();
  });

  QMenu* window = bar->addMenu(QStringLiteral("Vindu"));
  const QStringList presets = {QStringLiteral("Oppe"), QStringLiteral("Nede"), QStringLiteral("Venstre"),
                               QStringLiteral("Høgre"), QStringLiteral("Senter")};
  // Alt+1 to Alt+5 place the window in layouts 1 to 5 in the listed order; for example "Venstre"
  // is Alt+3 and layout 3.
  for (int i = 0; i < presets.size(); ++i) {
    const int layout = i + 1;
    entry(window, presets[i], QKeySequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(Qt::Key_1 + i))),
          [this, layout] { bedrivo::ui::PlaceWindowPreset(this, layout); });
  }

  QMenu* help = bar->addMenu(QStringLiteral("Hjelp"));
  entry(help, QStringLiteral("Om programmet"), QKeySequence(), [this] {
    bedrivo::ui::SystemInfoForm f(this);
    f.exec();
  });
}

// Finds a tool-bar or menu action by object name or text and returns the first match, or null.
// "Åpne" exists in both the tool bar and the file menu, so whichever is found first comes back.
QAction* LoggForm::action(const QString& textOrHint) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->objectName() == textOrHint || a->text() == textOrHint) return a;
  return nullptr;
}

// Fields are numbered 1 to 3; any other number gives null.
QLabel* LoggForm::statusField(int n) const { return n >= 1 && n <= 3 ? status_[n - 1] : nullptr; }

// A current index that is not selected counts as no selection, so a row that merely has focus does
// not become the chosen line.
int LoggForm::selectedRow() const {
  const QModelIndex i = view_->currentIndex();
  return i.isValid() && view_->selectionModel()->isSelected(i) ? i.row() : -1;
}

// Out-of-range rows, including -1 for no selection, are ignored; a valid row is centred in the
// view.
void LoggForm::selectRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const QModelIndex i = model_->index(row);
  view_->setCurrentIndex(i);
  view_->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

// Reads every switch from the controls, not from stored settings. The chosen line is the file line
// number of the selected row, so it stays correct under a filter; 0 means none.
LogViewOptions LoggForm::options() const {
  LogViewOptions o;
  o.numbers = numbers_->isChecked();
  o.filter = filterOn_->isChecked();
  o.invert = invert_->isChecked();
  o.context = contextOn_->isChecked();
  o.stripDates = dates_->isChecked();
  o.upperCase = upper_->isChecked();
  o.tabs = tabs_->isChecked();
  o.filterText = filter_->currentText();
  o.contextSize = context_->value();
  const int row = selectedRow();
  o.chosenLine = row >= 0 ? model_->lines().fileNumber(row) : 0;
  return o;
}

// Stopping the timer keeps a pending filter edit from starting a second load. Options are read
// before the model is cleared, because the chosen line comes from the current selection.
void LoggForm::load() {
  filterTimer_->stop();
  status_[2]->setText(path_);
  const LogViewOptions o = options();
  // Only a missing program log is treated this way. Any other missing file goes to the loader and
  // fails there with a message.
  if (!QFileInfo::exists(path_) && !path_.isEmpty() && SameFile(path_, LogFilePath())) {
    // Logging is off or nothing has been written yet: an empty log, not a failure.
    loader_.cancel();
    model_->clear();
    status_[0]->setText(QStringLiteral("0 linjer"));
    status_[1]->setText(QStringLiteral("0"));
    status_[2]->setText(path_ + (LogToFile() ? QStringLiteral(" (ikke skrevet ennå)")
                                             : QStringLiteral(" (logging er slått av: Oppsett - Oppstart)")));
    Q_EMIT loaded();
    return;
  }
  QString error;
  if (!loader_.start(path_, o, &error)) {
    // The list stays as it was.
    ShowFailure(error);
    return;
  }
  // The model is cleared only after the loader accepted the file, and the busy cursor stays on the
  // list until finished.
  model_->clear();
  status_[0]->setText(QStringLiteral("Leser ..."));
  view_->setCursor(Qt::BusyCursor);
}

// The count text and longest line come from the loader, and the selection is the row it matched
// for the chosen line. loaded is emitted last, for listeners that need the full list.
void LoggForm::finished(const LogLoadResult& r) {
  view_->unsetCursor();
  status_[0]->setText(r.countText);
  status_[1]->setText(QString::number(r.longest));
  selectRow(r.selection);
  Q_EMIT loaded();
}

// The dialog starts in the stored default folder, or the log folder when none is stored.
void LoggForm::openFile() {
  QString start = ReadSectionString(Std(), QStringLiteral("DefaultLogFilePath"));
  if (start.isEmpty()) start = LogFolder();
  const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Åpne"), start,
                                                      QStringLiteral("Alle filer (*);;Loggfiler (*.log)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
  if (chosen.isEmpty()) return;
  // Context is switched off because a chosen line from the previous file means nothing in the new
  // one. The folder is stored after the load, so the next dialog starts there.
  contextOn_->setChecked(false);
  path_ = chosen;
  load();
  WriteSectionString(Std(), QStringLiteral("DefaultLogFilePath"), NormalizeFolder(QFileInfo(chosen).absolutePath()));
}

// The program's own log is cleared without asking, and any other file needs a yes; with no viewed
// file nothing happens. After clearing, the file is read again so the list shows it empty.
void LoggForm::clearViewedFile() {
  if (path_.isEmpty()) return;
  const bool own = SameFile(path_, LogFilePath());
  if (!own && !AskYesNo(QStringLiteral("Vil du tømme loggfilen ") + path_ + QStringLiteral("?"), false)) return;
  QString error;
  if (!ClearLogFile(path_, &error)) {
    ShowFailure(error);
    return;
  }
  load();
}

// Writes the model's lines, which are what is shown after filtering, not the file as read. On
// success the saved file becomes the viewed path without a reload.
bool LoggForm::saveShownLines(const QString& path) {
  QString error;
  if (!SaveLogLines(model_->lines(), path, &error)) {
    ShowFailure(error);
    return false;
  }
  path_ = path;
  status_[2]->setText(path_);
  return true;
}

// The wait cursor is restored before any failure message, so the message box does not show it.
bool LoggForm::fetch(const QString& address) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString path, error;
  const bool ok = FetchLogFile(address, &path, &error);
  QApplication::restoreOverrideCursor();
  if (!ok) {
    ShowFailure(error);
    return false;
  }
  path_ = path;
  load();
  return true;
}

void LoggForm::askAndFetch() {
  const QString host = ReadLogServer().host;
  if (host.isEmpty()) {
    ShowMessage(QStringLiteral("Loggserver"), QStringLiteral("Loggserveren er ikke satt opp (Oppsett - Loggserver)."));
    return;
  }
  // The default is today's remote backup name. A blank or cancelled answer does nothing, and
  // surrounding spaces are removed before the address is built.
  const QString answer = AskText(QStringLiteral("Loggfilnavn"), BackupLogName(QStringLiteral("remote"), QDate::currentDate()));
  if (!answer.trimmed().isEmpty()) fetch(LogServerAddress(host, answer.trimmed()));
}

// Passes the shown row plus one and the line as shown, so the memo matches the list rather than
// the raw file.
void LoggForm::openLine(const QModelIndex& index) {
  if (index.isValid()) memo_->showLine(index.row() + 1, model_->lines().line(index.row()));
}

// The start file comes from InitialLogFile; showFile then reads it.
void LoggForm::showViewer() { showFile(InitialLogFile()); }

void LoggForm::showFile(const QString& path) {
  path_ = path;
  show();
  raise();
  activateWindow();
  load();
}

// Placement is restored once per showing cycle, because closeEvent clears placed_.
void LoggForm::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    QString mode;
    bedrivo::ui::RestoreWindowPlacement(this, QString::fromLatin1(kPlacement), mode);
  }
  QMainWindow::showEvent(event);
}

// Stops the read first and records the file in the recent list "log". It then stores the placement
// and the current switches, and clears placed_ so the next show restores the placement.
void LoggForm::closeEvent(QCloseEvent* event) {
  loader_.cancel();
  if (!path_.isEmpty()) AddRecentFile(QStringLiteral("log"), path_);
  bedrivo::ui::SaveWindowPlacement(this, QString::fromLatin1(kPlacement), QString());
  WriteLogViewerSettings(options());
  placed_ = false;
  QMainWindow::closeEvent(event);
}

}  // namespace bedrivo::tools::ui
