/*
 * Shows one register's dataset as a grid in a top-level window that can also be docked into the
 * list host. build creates the header band, the hidden command strip, the filter band, the filter
 * note and the grid over a DatasetModel. buildMenu creates the context menu, whose actions also
 * carry shortcuts registered with ShortcutPriority. The dataset's signals drive selectCurrent and
 * updateCommands, and grid moves go back through gridMoved to ds_.moveTo; the syncing_ flag stops
 * these two paths from feeding each other. Operations that move the cursor or change the filter or
 * order first call leaveRow, and stop when it fails.
 */
#include "shell/ui/list_form.h"

#include "db/dataset.h"
#include "db/dataset_model.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "shell/list_operations.h"
#include "shell/ui/grid_layout_view.h"
#include "shell/ui/header_band.h"
#include "shell/ui/list_host.h"
#include "shell/ui/menu_command.h"
#include "shell/ui/record_form.h"
#include "shell/ui/related_lists.h"
#include "shell/ui/shortcut_priority.h"
#include "shell/ui/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::ui {

namespace {

// The grid, able to hand an open cell editor's text to the row before the row is saved.
class DatasetGrid : public QTableView {
 public:
  using QTableView::QTableView;
  // Acts only while a cell is being edited. The focused widget is taken as the editor when it lies
  // inside the viewport, and commitData writes its text into the model so that a following save
  // includes it.
  void commitOpenEditor() {
    if (state() != EditingState) return;
    QWidget* editor = QApplication::focusWidget();
    if (editor && viewport()->isAncestorOf(editor)) commitData(editor);
  }
};

}  // namespace

ListForm::ListForm(const shell::RegisterDescription& description, db::Dataset& dataset, QWidget* parent)
    : QWidget(parent, Qt::Window), d_(description), ds_(dataset) {
  setObjectName(d_.listWindowName);
  setWindowTitle(d_.listCaption);
  build();
  buildMenu();
  // Both a cursor move and a reset make the grid reselect the dataset's current row.
  connect(&ds_, &db::Dataset::currentChanged, this, &ListForm::selectCurrent);
  connect(&ds_, &db::Dataset::reset, this, &ListForm::selectCurrent);
  // The filter taken away elsewhere (a record screen keeping its record): the band says so.
  connect(&ds_, &db::Dataset::reset, this, [this] {
    // dropped is true only when a non-blank filter becomes blank: "status=1" to "" gives true, and
    // "" to "" gives false.
    const bool dropped = !shownFilter_.trimmed().isEmpty() && ds_.filter().trimmed().isEmpty();
    shownFilter_ = ds_.filter();
    // The band is resynced only when it is not already on "all"; the note is refreshed on every
    // reset.
    if (dropped && choice_->currentIndex() != shell::kChoiceAll) syncFilterBand();
    updateFilterNote();
  });
  connect(&ds_, &db::Dataset::stateChanged, this, [this] {
    selectCurrent();
    updateCommands();
  });
  // The layout the user left the grid in, when layouts are kept.
  RestoreGridLayout(grid_, d_.gridName);
  updateCommands();
}

ListForm::~ListForm() = default;

RecordForm* ListForm::recordForm() {
  // The record form is made on first use and owned as a child. A form handed in through
  // setRecordForm is used instead, and then none is created.
  if (!record_) {
    ownRecord_ = new RecordForm(d_, ds_, this);
    record_ = ownRecord_;
  }
  return record_;
}

void ListForm::setRecordForm(RecordForm* form) { record_ = form; }

void ListForm::build() {
  header_ = new HeaderBand(d_.listCaption, this);
  menuImage_ = header_->addImage(QStringLiteral("MenuImage"), QStringLiteral("Vis meny"),
                                 style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
  closeImage_ = header_->addImage(QStringLiteral("CloseImage"), QStringLiteral("Lukk"),
                                  style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  connect(menuImage_, &QToolButton::clicked, this, &ListForm::toggleCommandStrip);
  connect(closeImage_, &QToolButton::clicked, this, &ListForm::closeList);
  // A double click on the band toggles between the docked and the free-floating window.
  connect(header_, &HeaderBand::doubleClicked, this, [this] { isDocked() ? undock() : dock(); });

  strip_ = new QWidget(this);
  strip_->setObjectName(QStringLiteral("CommandStrip"));
  auto* stripLayout = new QHBoxLayout(strip_);
  stripLayout->setContentsMargins(4, 2, 4, 2);
  auto image = [this](const QString& name, const QString& text, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(strip_);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    b->setIcon(style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    strip_->layout()->addWidget(b);
    return b;
  };
  newImage_ = image(QStringLiteral("NewImage"), QStringLiteral("Nytt dokument"), QStyle::SP_FileIcon);
  editImage_ = image(QStringLiteral("EditImage"), QStringLiteral("Rediger dokument"), QStyle::SP_FileDialogDetailedView);
  refreshImage_ = image(QStringLiteral("RefreshImage"), QStringLiteral("Opppfrisk tabell"), QStyle::SP_BrowserReload);
  stripLayout->addStretch();
  // The strip stays hidden until the menu image toggles it.
  strip_->hide();
  connect(newImage_, &QToolButton::clicked, this, &ListForm::newRow);
  connect(editImage_, &QToolButton::clicked, this, &ListForm::editRow);
  connect(refreshImage_, &QToolButton::clicked, this, &ListForm::refreshList);

  filterBand_ = new QWidget(this);
  filterBand_->setObjectName(QStringLiteral("FilterBand"));
  auto* band = new QHBoxLayout(filterBand_);
  band->setContentsMargins(4, 2, 4, 2);
  choice_ = new QComboBox(filterBand_);
  choice_->setObjectName(QStringLiteral("FilterChoice"));
  choice_->addItems(shell::FilterChoices(d_));
  search_ = new QLineEdit(filterBand_);
  search_->setObjectName(QStringLiteral("SearchBox"));
  search_->setClearButtonEnabled(true);
  // The search box is shown only while the free-text choice is selected (see syncFilterBand and
  // applyChoice).
  search_->hide();
  band->addWidget(choice_);
  band->addWidget(search_, 1);
  // The go-to box exists only when the register names a go-to field; otherwise a stretch keeps the
  // choice box at the left.
  if (!d_.goToField.isEmpty()) {
    band->addWidget(new QLabel(QStringLiteral("Gå til:"), filterBand_));
    goTo_ = new QLineEdit(filterBand_);
    goTo_->setObjectName(QStringLiteral("GoToBox"));
    band->addWidget(goTo_, 1);
    connect(goTo_, &QLineEdit::textEdited, this, &ListForm::goTo);
  } else {
    band->addStretch();
  }
  filterBand_->setVisible(d_.filterBand);
  connect(choice_, &QComboBox::activated, this, &ListForm::applyChoice);
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Filters on each user edit, but only for non-empty text under the free-text choice, and only
    // when the current row can be left.
    if (text.isEmpty() || choice_->currentIndex() != shell::kChoiceFreeText || !leaveRow()) return;
    if (!shell::ApplyFreeTextFilter(ds_, d_, text)) reportError(ds_.lastError());
    updateFilterNote();
  });
  // An emptied box (Backspace, or its clear button, which sends no edit signal) shows every
  // row again; the band stays on "Filter ..." for the next text.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Returns when the all-rows condition is already set, so clearing an already empty box does
    // not filter again.
    if (!text.isEmpty() || choice_->currentIndex() != shell::kChoiceFreeText ||
        ds_.filter() == shell::AllCondition(d_))
      return;
    if (!leaveRow()) return;
    // With shownFilter_ empty, the reset handler sees no dropped filter and leaves the band on the
    // free-text choice.
    shownFilter_.clear();
    if (!ds_.setFilter(shell::AllCondition(d_))) reportError(ds_.lastError());
    updateFilterNote();
  });

  filterNote_ = new QWidget(this);
  filterNote_->setObjectName(QStringLiteral("FilterNote"));
  auto* note = new QHBoxLayout(filterNote_);
  note->setContentsMargins(6, 1, 4, 1);
  filterNoteLabel_ = new QLabel(filterNote_);
  filterNoteLabel_->setObjectName(QStringLiteral("FilterNoteLabel"));
  // Plain text, so a filter containing markup-like characters shows literally.
  filterNoteLabel_->setTextFormat(Qt::PlainText);
  auto* showEvery = new QToolButton(filterNote_);
  showEvery->setObjectName(QStringLiteral("FilterNoteShowAll"));
  showEvery->setText(QStringLiteral("Vis alle"));
  showEvery->setAutoRaise(true);
  connect(showEvery, &QToolButton::clicked, this, [this] { showAll(); });
  note->addWidget(filterNoteLabel_, 1);
  note->addWidget(showEvery);
  filterNote_->hide();

  model_ = new db::DatasetModel(&ds_, this);
  QList<db::DatasetModel::Column> columns;
  // Model column i is d_.columns[i]; setColumnWidth and sortByColumn rely on this order.
  for (const shell::GridColumn& c : d_.columns) columns << db::DatasetModel::Column{c.field, c.title};
  model_->setColumns(columns);
  QList<db::DatasetModel::RowColour> colours;
  for (const shell::RowColour& c : d_.rowColours) colours << db::DatasetModel::RowColour{c.flagField, c.colour};
  model_->setRowColours(colours);

  grid_ = new DatasetGrid(this);
  grid_->setObjectName(QStringLiteral("Grid"));
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  if (d_.editableGrid) {
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    connect(model_, &db::DatasetModel::editFailed, this, &ListForm::reportError);
  } else {
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  // Alternating colours only when there are no row colours, so the two do not mix.
  grid_->setAlternatingRowColors(d_.rowColours.isEmpty());
  grid_->verticalHeader()->hide();
  // Each row is the font height plus 6 pixels.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->horizontalHeader()->setSectionsMovable(true);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->horizontalHeader()->setStretchLastSection(true);
  for (int i = 0; i < d_.columns.size(); ++i)
    if (d_.columns[i].width > 0) grid_->setColumnWidth(i, d_.columns[i].width);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListForm::sortByColumn);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { gridMoved(current); });
  // A double click edits the record only in a read-only grid; in an editable grid it opens the
  // cell editor instead.
  if (!d_.editableGrid) connect(grid_, &QTableView::doubleClicked, this, [this] { editRow(); });
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    // The enabled states are refreshed before the menu pops up, so it matches the current row.
    updateCommands();
    menu_->popup(grid_->viewport()->mapToGlobal(p));
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header_);
  layout->addWidget(strip_);
  layout->addWidget(filterBand_);
  layout->addWidget(filterNote_);
  // The grid takes all spare height. Index 0 is the header, 1 the strip; addBand and replaceGrid
  // depend on this order.
  layout->addWidget(grid_, 1);
}

void ListForm::buildMenu() {
  shortcuts_ = new ShortcutPriority(this);
  menu_ = new QMenu(this);
  auto command = [this](QMenu* in, const QString& caption, const QKeySequence& key, std::function<void()> run) {
    return MenuCommand(this, in, caption, key, std::move(run));
  };
  new_ = command(menu_, QStringLiteral("Ny"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newRow(); });
  edit_ = command(menu_, QStringLiteral("Rediger"), QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { editRow(); });
  // Both the main Return key and the keypad Enter open the row.
  edit_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  delete_ = command(menu_, QStringLiteral("Slett"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { deleteRow(); });
  refresh_ = command(menu_, QStringLiteral("Oppdater"), QKeySequence(Qt::Key_F5), [this] { refreshList(); });

  filterMenu_ = menu_->addMenu(QStringLiteral("Filter"));
  filterText_ = command(filterMenu_, QStringLiteral("Filtrer etter ..."), QKeySequence(Qt::CTRL | Qt::Key_F),
                        [this] { filterByText(); });
  filterText_->setVisible(!d_.searchColumns.isEmpty());
  for (int i = 0; i < d_.statusFilters.size(); ++i) {
    // The i-th status filter is choice kFirstStatusChoice + i, the same index applyChoice and the
    // combo box use.
    const int choice = shell::kFirstStatusChoice + i;
    statusActions_ << command(filterMenu_, d_.statusFilters[i].menuText(), QKeySequence(),
                              [this, choice] { applyChoice(choice); });
  }
  showAll_ = command(filterMenu_, QStringLiteral("Vis alle"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { showAll(); });
  filterMenu_->menuAction()->setVisible(!d_.searchColumns.isEmpty() || !d_.statusFilters.isEmpty());

  relatedMenu_ = menu_->addMenu(QStringLiteral("Vis tilhørende"));
  for (const shell::RelatedList& r : d_.related) {
    // r is captured by value. The current id fills the condition's placeholder, so id 42 replaces
    // %1 with 42. Nothing opens when there is no current row (id 0).
    relatedActions_ << command(relatedMenu_, r.caption, QKeySequence(), [this, r] {
      const qint64 id = ds_.currentId();
      if (id == 0) return;
      ShowRelatedList(r.target, r.condition.arg(id), r.caption);
    });
  }
  relatedMenu_->menuAction()->setVisible(!d_.related.isEmpty());

  // The separator marks where addCommand inserts its actions, before the main-menu and print
  // commands.
  extrasEnd_ = menu_->addSeparator();
  mainMenu_ = command(menu_, QStringLiteral("Hovedmeny"), QKeySequence(Qt::Key_F10), [] {
    if (ListHost* host = CurrentListHost()) host->ShowMainWindow();
  });
  print_ = command(menu_, QStringLiteral("Utskrift av listen"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
    // Printing runs only when a printList callback has been set; updateCommands hides the command
    // otherwise.
    if (printList) printList();
  });
  // Each action on this widget at this point is registered with the shortcut priority.
  for (QAction* a : actions()) shortcuts_->add(a);
}

void ListForm::addBand(QWidget* band) {
  // Index 1 puts the band directly below the header, above the command strip.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, band);
}

void ListForm::replaceGrid(QWidget* holder) {
  auto* v = static_cast<QVBoxLayout*>(layout());
  v->replaceWidget(grid_, holder);
  // The replacement takes over the grid's stretch so it fills the spare height.
  v->setStretchFactor(holder, 1);
}

void ListForm::addCommand(QAction* action, const QString& imageText) {
  // Reparented so the action is deleted together with the form.
  action->setParent(this);
  menu_->insertAction(extrasEnd_, action);
  if (!action->shortcut().isEmpty()) {
    // The shortcut fires only while the focus is inside this form, so several open lists can share
    // keys.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    shortcuts_->add(action);
  }
  if (imageText.isEmpty()) return;
  auto* b = new QToolButton(strip_);
  b->setObjectName(imageText);
  b->setText(imageText);
  b->setToolTip(imageText);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setAutoRaise(true);
  auto* stripLayout = static_cast<QHBoxLayout*>(strip_->layout());
  // count() - 1 places the button before the strip's trailing stretch, after the earlier images.
  stripLayout->insertWidget(stripLayout->count() - 1, b);
  extraImages_ << b;
  connect(b, &QToolButton::clicked, action, &QAction::trigger);
  // The image follows its command.
  auto follow = [b, action] {
    b->setVisible(action->isVisible());
    b->setEnabled(action->isEnabled());
  };
  connect(action, &QAction::changed, b, follow);
  // Called once now to copy the action's current state; afterwards each changed signal updates it.
  follow();
}

QToolButton* ListForm::commandImage(const QString& text) const {
  // Matches the button text and returns the first match, or nullptr.
  for (QToolButton* b : strip_->findChildren<QToolButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

void ListForm::reportError(const QString& error) {
  // An empty message shows nothing.
  if (!error.isEmpty()) ShowFailure(error);
}

// A mayWrite callback, when set, replaces the rights lookup for the dataset.
bool ListForm::canWrite() const { return mayWrite ? mayWrite() : db::CanWrite(ds_.rightsKey()); }

void ListForm::updateCommands() {
  const bool open = ds_.isOpen();
  const bool current = open && ds_.hasCurrent();
  const bool writable = open && !ds_.isReadOnly() && canWrite();
  // Without write access New is hidden, not just disabled, along with its image.
  new_->setVisible(writable);
  new_->setEnabled(writable);
  newImage_->setVisible(writable);
  // Edit is also enabled while a new row is being inserted.
  edit_->setEnabled(current || ds_.state() == db::Dataset::State::Insert);
  editImage_->setEnabled(edit_->isEnabled());
  delete_->setEnabled(current && !ds_.isReadOnly());
  refresh_->setEnabled(open);
  for (int i = 0; i < relatedActions_.size(); ++i)
    relatedActions_[i]->setEnabled(current && HasRelatedList(d_.related[i].target));
  print_->setVisible(static_cast<bool>(printList));
  updateFilterNote();
}

bool ListForm::leaveRow() {
  // What is in an open cell editor goes into the row before it is saved.
  if (d_.editableGrid) static_cast<DatasetGrid*>(grid_)->commitOpenEditor();
  if (!ds_.isEditing()) return true;
  // When a record form is present, it decides how the row is saved.
  if (record_) return record_->leaveRow();
  QString error;
  // Otherwise the row is saved here. On failure the error is shown and false stops the caller's
  // move.
  if (shell::SaveBeforeMove(ds_, &error)) return true;
  reportError(error);
  return false;
}

void ListForm::selectCurrent() {
  // Guards against re-entry: setCurrentIndex fires currentRowChanged, and gridMoved returns while
  // syncing_ is set.
  if (syncing_) return;
  syncing_ = true;
  int row = ds_.recNo();
  if (ds_.state() == db::Dataset::State::Insert) row = ds_.rowCount();  // the new row, shown last
  // A negative or past-the-end row clears the selection instead of selecting a wrong line.
  if (row < 0 || row >= model_->rowCount()) {
    grid_->selectionModel()->clearCurrentIndex();
    grid_->clearSelection();
  } else {
    // Keeps the column the user was in; with no current cell (column -1) it uses column 0.
    const int column = std::max(grid_->currentIndex().column(), 0);
    const QModelIndex index = model_->index(row, column);
    grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(index);
  }
  syncing_ = false;
}

void ListForm::gridMoved(const QModelIndex& current) {
  if (syncing_ || !current.isValid()) return;
  const int row = current.row();
  // Clicks on the row the dataset already holds, and on the row being inserted or edited, cause no
  // move.
  if (row == ds_.recNo() && !ds_.isEditing()) return;
  if (ds_.state() == db::Dataset::State::Insert && row == ds_.rowCount()) return;
  if (ds_.isEditing() && row == ds_.recNo() && ds_.state() == db::Dataset::State::Edit) return;
  if (!leaveRow()) {
    // The row could not be saved: the cursor, and the grid, stay where they were.
    selectCurrent();
    return;
  }
  ds_.moveTo(row);
  updateCommands();
}

void ListForm::syncFilterBand() {
  // Blocking the search box keeps setText from reaching its textChanged handler and filtering
  // again.
  const QSignalBlocker block(search_);
  const int choice = shell::ChoiceOfFilter(d_, ds_.filter());
  choice_->setCurrentIndex(choice);
  search_->setVisible(choice == shell::kChoiceFreeText);
  // The remembered search text fills the box only when it is empty, so typed text is kept.
  if (choice == shell::kChoiceFreeText && search_->text().isEmpty()) search_->setText(shell::RememberedSearchText(d_));
  updateFilterNote();
}

QString ListForm::filterNoteText() const {
  // The note depends on whether the filter band is actually visible as well as on the filter and
  // the choice.
  return shell::FilterNote(d_, ds_.filter(), {search_->text(), shell::RememberedSearchText(d_)},
                           d_.filterBand && !filterBand_->isHidden(), choice_->currentIndex());
}

void ListForm::updateFilterNote() {
  const QString text = filterNoteText();
  filterNoteLabel_->setText(text);
  filterNote_->setVisible(!text.isEmpty());
}

void ListForm::showList() {
  if (!isDocked()) {
    // Placement and modality apply only to a free-floating window; a docked list keeps its place
    // in the host.
    RestoreWindowPlacement(this, d_.listWindowName, App().window.WindowMode);
    setWindowModality(d_.modal ? Qt::ApplicationModal : Qt::NonModal);
  }
  // The rights are applied every time the list shows. A table left read-only (by an earlier
  // user, or by the write right where the register grants writing otherwise) is opened
  // again writable when this user may write: re-reading would keep it read-only.
  if (db::OpenTable(ds_, true, d_.goToLast) && ds_.isReadOnly() && !ds_.isEditing() && canWrite()) {
    // The current id is kept so the reopened table returns to the same record, unless goToLast
    // asks for the last row.
    const qint64 keep = ds_.currentId();
    ds_.close();
    ds_.setReadOnly(false);
    if (!ds_.open()) reportError(ds_.lastError());
    else if (d_.goToLast) ds_.last();
    else if (keep != 0) ds_.locate(keep);
  }
  syncFilterBand();
  updateCommands();
  if (onShow) onShow();
  show();
  raise();
  activateWindow();
  selectCurrent();
  grid_->setFocus();
}

bool ListForm::finishClose() {
  // A row that cannot be left blocks the close, and the caller keeps the window open.
  if (!leaveRow()) return false;
  StoreGridLayout(grid_, d_.gridName);
  const bool docked = isDocked();
  // A docked list floats back out to the work-area frame.
  SaveWindowPlacement(this, d_.listWindowName, App().window.WindowMode);
  if (docked) {
    if (ListHost* host = CurrentListHost()) host->Undocked(this);
    closeImage_->show();
  }
  // The close filter is not applied while a row is still being edited.
  if (d_.resetFilterOnClose && !ds_.isEditing() && !ds_.setFilter(d_.closeFilter)) reportError(ds_.lastError());
  return true;
}

bool ListForm::closeList() {
  // closeList hides the window, while closeEvent lets Qt close it; both then call onClose and emit
  // listClosed.
  if (!finishClose()) return false;
  hide();
  if (onClose) onClose();
  Q_EMIT listClosed();
  return true;
}

void ListForm::closeEvent(QCloseEvent* e) {
  if (!finishClose()) {
    e->ignore();
    return;
  }
  e->accept();
  if (onClose) onClose();
  Q_EMIT listClosed();
}

void ListForm::dock() {
  ListHost* host = CurrentListHost();
  if (!host || isDocked()) return;
  // A docked list is never modal, so the rest of the host stays usable.
  setWindowModality(Qt::NonModal);
  host->DockBottom(this);
  // The close image shows only if the form is still a window after docking.
  closeImage_->setVisible(isWindow());
}

void ListForm::undock() {
  if (!isDocked()) return;
  // A null parent makes the form top-level again before the host is told and the saved placement
  // is restored.
  setParent(nullptr, Qt::Window);
  if (ListHost* host = CurrentListHost()) host->Undocked(this);
  RestoreWindowPlacement(this, d_.listWindowName, App().window.WindowMode);
  closeImage_->show();
  show();
}

void ListForm::toggleCommandStrip() { strip_->setVisible(!strip_->isVisible()); }

void ListForm::newRow() {
  strip_->hide();
  // New needs an enabled action (write access) and a row that can be left.
  if (!new_->isEnabled() || !leaveRow()) return;
  if (!ds_.insert()) {
    // A vetoed insert ends silently; other failures show their error.
    if (!ds_.lastWasVetoed()) reportError(ds_.lastError());
    return;
  }
  // In an editable grid the new row is edited in place instead of in the record form.
  if (d_.editableGrid) {
    editRow();
    return;
  }
  recordForm()->showRecord();
}

void ListForm::editRow() {
  if (!ds_.hasCurrent() && ds_.state() != db::Dataset::State::Insert) return;
  if (d_.editableGrid) {
    selectCurrent();
    const QModelIndex at = grid_->currentIndex();
    grid_->setFocus();
    // Without a current cell, editing opens column 0 of the dataset's row.
    grid_->edit(at.isValid() ? at : model_->index(ds_.recNo(), 0));
    return;
  }
  recordForm()->showRecord();
}

void ListForm::deleteRow() {
  if (!ds_.hasCurrent()) return;
  if (!ds_.remove() && !ds_.lastWasVetoed()) reportError(ds_.lastError());
  updateCommands();
}

void ListForm::refreshList() {
  if (!leaveRow()) return;
  // A closed dataset is opened instead of refreshed.
  if (!ds_.isOpen()) db::OpenTable(ds_, true, false);
  else if (!ds_.refresh()) reportError(ds_.lastError());
  updateCommands();
}

void ListForm::filterByText() {
  if (d_.searchColumns.isEmpty()) return;
  // The prompt starts with the remembered text. An empty answer changes nothing and leaves the row
  // alone.
  const QString text = AskText(d_.searchPrompt, shell::RememberedSearchText(d_));
  if (text.isEmpty() || !leaveRow()) return;
  if (!shell::ApplyFreeTextFilter(ds_, d_, text)) {
    reportError(ds_.lastError());
    return;
  }
  const QSignalBlocker block(search_);
  // Blocked, so this setText does not run the box's filter handlers a second time.
  search_->setText(text);
  syncFilterBand();
  updateCommands();
}

void ListForm::applyChoice(int choice) {
  if (!leaveRow()) {
    // When the row cannot be left, the band is put back to match the filter still in force.
    syncFilterBand();
    return;
  }
  choice_->setCurrentIndex(choice);
  search_->setVisible(choice == shell::kChoiceFreeText);
  if (choice == shell::kChoiceFreeText) {
    if (search_->text().isEmpty()) {
      const QSignalBlocker block(search_);
      search_->setText(shell::RememberedSearchText(d_));
    }
    search_->setFocus();
  }
  // A free-text choice uses the box's text, possibly the remembered text filled in above.
  if (!shell::ApplyFilterChoice(ds_, d_, choice, search_->text())) reportError(ds_.lastError());
  updateCommands();
}

void ListForm::showAll() { applyChoice(shell::kChoiceAll); }

void ListForm::sortByColumn(int column) {
  if (column < 0 || column >= d_.columns.size() || !leaveRow()) return;
  // A second click on the same title turns the order round.
  const bool descending = column == sortColumn_ && !sortDescending_;
  if (!shell::SortByColumn(ds_, d_.columns[column], descending)) {
    reportError(ds_.lastError());
    return;
  }
  // The sort state and the indicator change only after the sort succeeded.
  sortColumn_ = column;
  sortDescending_ = descending;
  grid_->horizontalHeader()->setSortIndicatorShown(true);
  grid_->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  selectCurrent();
}

void ListForm::goTo(const QString& text) {
  if (d_.goToField.isEmpty() || text.isEmpty() || !leaveRow()) return;
  // Each edit in the go-to box jumps the dataset to the first match of the text typed so far.
  shell::GoToText(ds_, d_.goToField, text);
}

}  // namespace bedrivo::ui
