/*
 * Builds the item transactions window over the database module's ItemsQuery dataset: a header band
 * with a close button, a filter note, the line editor bar and the line grid. The bar is attached
 * to the grid so both act on the same query, and the note is recomputed on every reset of that
 * query. A context menu of new, delete, refresh, filter, show-all and sum commands pops up only
 * for holders of the admin right on items, and updateRights enables those commands and grid
 * editing from that right. showList clears the document context before reading the lines. A double
 * click on a document number opens that document, then restores this list's filter and current
 * line.
 */
#include "registers/sales/ui/items_list_form.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "db/rights.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "registers/sales/items_list.h"
#include "registers/sales/line_query.h"
#include "registers/sales/line_support.h"
#include "registers/sales/ui/items_summary_forms.h"
#include "registers/sales/ui/line_editor_bar.h"
#include "registers/sales/ui/line_hooks.h"
#include "shell/list_operations.h"
#include "shell/ui/header_band.h"
#include "shell/ui/menu_command.h"
#include "shell/ui/window_placement.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::sales::ui {

namespace {

// Asked again on every call rather than stored, so the popup check below follows the right as it
// stands when the menu is requested.
bool isAdmin() { return db::CanAdmin(QStringLiteral("items")); }

}  // namespace

ItemsListForm::ItemsListForm(db::DatabaseModule& dm, QWidget* parent) : QWidget(parent, Qt::Window), dm_(dm) {
  setObjectName(QStringLiteral("ItemsListForm"));
  setWindowTitle(QStringLiteral("Varetransaksjoner"));
  header_ = new bedrivo::ui::HeaderBand(QStringLiteral("Varetransaksjoner"), this);
  QToolButton* close = header_->addImage(QStringLiteral("CloseImage"), QStringLiteral("Lukk"),
                                         style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  connect(close, &QToolButton::clicked, this, &ItemsListForm::closeList);
  // Bar and grid share the Transactions kind. attachGrid adds its own line menu only to Order
  // grids, so this grid's context menu comes from this form alone.
  bar_ = new LineEditorBar(dm, LineGridKind::Transactions, this);
  grid_ = new LineGrid(dm, LineGridKind::Transactions, this);
  bar_->attachGrid(grid_);
  connect(grid_, &LineGrid::editFailed, this, [](const QString& e) { ShowFailure(e, QStringLiteral("Feil")); });
  connect(grid_, &QAbstractItemView::doubleClicked, this, &ItemsListForm::openDocumentAt);
  // The lines shown may be another screen's selection: the note says so.
  filterNote_ = new QLabel(this);
  filterNote_->setObjectName(QStringLiteral("FilterNoteLabel"));
  filterNote_->setTextFormat(Qt::PlainText);
  filterNote_->setContentsMargins(6, 1, 4, 1);
  filterNote_->hide();
  // Each reset of the items query recomputes the note, so the note always follows the filter the
  // query currently holds.
  connect(&dm_.ItemsQuery(), &db::Dataset::reset, this, &ItemsListForm::updateFilterNote);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header_);
  layout->addWidget(filterNote_);
  layout->addWidget(bar_);
  layout->addWidget(grid_, 1);

  menu_ = new QMenu(this);
  // Every command is built through MenuCommand with this form as owner; the returned actions are
  // kept so updateRights can enable or disable them.
  const auto command = [this](QMenu* in, const QString& caption, const QKeySequence& key, std::function<void()> run) {
    return bedrivo::ui::MenuCommand(this, in, caption, key, std::move(run));
  };
  new_ = command(menu_, QStringLiteral("Ny"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
    db::Dataset& items = dm_.ItemsQuery();
    // A pending edit is posted first, and a failed post stops the insert. Either failure shows the
    // dataset's last error.
    if ((items.isEditing() && !items.post()) || !items.insert()) ShowFailure(items.lastError(), QStringLiteral("Feil"));
  });
  delete_ = command(menu_, QStringLiteral("Slett"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] {
    bar_->deleteLine();
  });
  refresh_ = command(menu_, QStringLiteral("Oppdater"), QKeySequence(Qt::Key_F5), [this] { RefreshItems(dm_); });
  QMenu* filterMenu = menu_->addMenu(QStringLiteral("Filter"));
  filter_ = command(filterMenu, QStringLiteral("Filtrer etter ..."), QKeySequence(Qt::CTRL | Qt::Key_F),
                    [this] { filterByText(); });
  showAll_ = command(filterMenu, QStringLiteral("Vis alle"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { showAll(); });
  sum_ = command(menu_, QStringLiteral("Summer listen"), QKeySequence(), [this] { showSums(); });
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is offered only while isAdmin holds at click time; for other users a right click does
  // nothing.
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    if (isAdmin()) menu_->popup(grid_->viewport()->mapToGlobal(p));
  });
}

QString ItemsListForm::caption() const {
  QString c = QStringLiteral("Varetransaksjoner");
  if (dm_.ItemsQuery().isReadOnly()) c += QStringLiteral(" (skrivebeskyttet)");
  if (isAdmin()) c += QStringLiteral(" [ADMINISTRATOR]");
  return c;
}

void ItemsListForm::updateRights() {
  const bool admin = isAdmin();
  // Editing needs both the admin right and a writable query, while the menu actions depend on the
  // right alone.
  grid_->setEditable(admin && !dm_.ItemsQuery().isReadOnly());
  for (QAction* a : {new_, delete_, refresh_, filter_, showAll_, sum_}) a->setEnabled(admin);
  header_->setCaption(caption());
  setWindowTitle(caption());
}

void ItemsListForm::showList() {
  // The lines are nobody's document now.
  CurrentDocumentContext& c = App().doc;
  // All four ids are zeroed, so no document screen's context claims the lines this list is about
  // to show.
  c.CurrentOrderId = c.CurrentPOId = c.CurrentOfferId = c.CurrentInvoiceId = 0;
  // The refresh comes after the context is cleared. updateRights follows it, so the caption and
  // grid editability read the query's read-only state as it stands after the refresh.
  RefreshItems(dm_);
  bedrivo::ui::RestoreWindowPlacement(this, QStringLiteral("ItemsListForm"), App().window.WindowMode);
  updateRights();
  show();
  raise();
  activateWindow();
  grid_->setFocus();
}

void ItemsListForm::closeList() { close(); }

void ItemsListForm::updateFilterNote() {
  const QString note = shell::FilterNote(shell::RegisterDescription(), ItemsFilter(dm_), {}, false);
  filterNote_->setText(note);
  // An empty note hides the label, so it takes no room while no selection is in force.
  filterNote_->setVisible(!note.isEmpty());
}

void ItemsListForm::closeEvent(QCloseEvent* e) {
  db::Dataset& items = dm_.ItemsQuery();
  // A pending edit must post before the window may close; on failure the close is refused and the
  // placement is not saved.
  if (items.isEditing() && !items.post()) {
    ShowFailure(items.lastError(), QStringLiteral("Feil"));
    e->ignore();
    return;
  }
  bedrivo::ui::SaveWindowPlacement(this, QStringLiteral("ItemsListForm"), App().window.WindowMode);
  e->accept();
}

void ItemsListForm::filterByText() {
  const QString text = AskText(QStringLiteral("Søk etter:"));
  // An empty answer leaves the current filter as it is.
  if (text.isEmpty()) return;
  SetItemsFilter(dm_, ItemsSearchFilter(text));
}

// An empty filter string drops the selection.
void ItemsListForm::showAll() { SetItemsFilter(dm_, QString()); }

void ItemsListForm::showSums() {
  ItemsSumForm form(dm_.ItemsQuery(), this);
  form.exec();
}

void ItemsListForm::openDocumentAt(const QModelIndex& index) {
  // Each entry maps a grid column's field to the line field holding that document's id and to its
  // kind. Any other column matches nothing and the double click is ignored.
  static const struct {
    const char* shown;
    const char* idField;
    DocumentKind kind;
  } docs[] = {{"ponumber", "poid", DocumentKind::PurchaseOrder},
              {"offernumber", "offerid", DocumentKind::Offer},
              {"ordernumber", "orderid", DocumentKind::Order},
              {"invoicenumber", "invoiceid", DocumentKind::Invoice}};
  const QString field = grid_->lineModel()->fieldAt(index.column());
  db::Dataset& items = dm_.ItemsQuery();
  for (const auto& d : docs) {
    if (field != QLatin1String(d.shown)) continue;
    // An empty number cell, or no showDocument hook, means there is nothing to open.
    if (index.data().toString().isEmpty() || !LineHooks().showDocument) return;
    // The query moves to the clicked row first, so value() and currentId() below read that row and
    // not the previous current line.
    if (!items.moveTo(index.row())) return;
    const qint64 id = items.value(QString::fromLatin1(d.idField)).toLongLong();
    const qint64 line = items.currentId();
    // The line id and the filter are taken before the document screen opens, because that screen
    // repoints the line query.
    const QString linesBefore = ItemsFilter(dm_);
    {
      // The document table shows only that document while its screen is open, and gets
      // back its own filter, order and row afterwards.
      db::Dataset& table = DocumentTable(dm_, d.kind);
      db::DatasetViewGuard guard(table);
      // A failed filter or open returns early; the guard still restores the table's view as the
      // scope ends.
      if (!table.setFilter(QStringLiteral("id=") + QString::number(id))) return;
      if (!table.isOpen() && !table.open()) return;
      table.locate(id);
      LineHooks().showDocument(d.kind, id);
    }
    // The document screen pointed the line query at its lines and set its context: back
    // to this list's lines, which are nobody's document.
    CurrentDocumentContext& c = App().doc;
    c.CurrentOrderId = c.CurrentPOId = c.CurrentOfferId = c.CurrentInvoiceId = 0;
    // For example, after opening order 1234 from an "ordernumber" cell, this puts back the filter
    // read at the start and returns to the clicked line.
    SetItemsFilter(dm_, linesBefore);
    items.locate(line);
    return;
  }
}

}  // namespace bedrivo::sales::ui
