/*
 * Four windows for the stock. StockListForm lists the product table under a fixed stock filter,
 * posts edits on Enter and reaches the other windows through std::function hooks that
 * ProductScreens fills. ProductLocationSelectForm keeps the stored list of stock tables, switches
 * the product table to one of them and can create one. ProductStatusForm computes totals for the
 * current table and filter. ProductCountForm shows consumption per product over the report period,
 * from a query held by the database module.
 */
#include "registers/products/ui/stock_forms.h"

#include "registers/products/ui/right_aligned.h"

#include "db/database_module.h"
#include "db/dataset_model.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "db/wait_cursor.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "print/ui/print_now.h"
#include "registers/products/product_filters.h"
#include "registers/products/product_registers.h"
#include "registers/products/stock_tables.h"
#include "shell/ui/header_band.h"
#include "shell/ui/menu_command.h"
#include "shell/ui/period_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bedrivo::products::ui {

using namespace Qt::StringLiterals;

StockListForm::StockListForm(db::DatabaseModule& dm, QWidget* parent)
    : ListForm(StockListRegister(), dm.ProductTable(), parent), dm_(dm) {
  // Quantities stand to the right. Enter in a cell being edited saves the row at once.
  const auto saveOnEnter = [this](QAbstractItemDelegate* delegate) {
    // The SubmitModelCache hint is what the editor reports on Enter. It posts the pending row at
    // once and shows the error when the post fails.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
      if (hint == QAbstractItemDelegate::SubmitModelCache && dataset().isEditing() && !dataset().post())
        ShowFailure(dataset().lastError());
    });
  };
  // The default delegate needs this as well, because the per-column delegates below replace it
  // only for their own columns.
  saveOnEnter(grid()->itemDelegate());
  for (int c : {4, 5, 6, 7, 8, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28}) {
    // Each delegate is parented to the grid, which owns and deletes it. Only the listed columns
    // are right-aligned.
    auto* right = new RightAligned(grid());
    grid()->setItemDelegateForColumn(c, right);
    saveOnEnter(right);
  }
  grid()->setSelectionBehavior(QAbstractItemView::SelectItems);
  // The filter catches Enter in the grid itself, when no cell editor is open.
  grid()->installEventFilter(this);

  // Every command is kept in commands_ so that commandAction can find it again by its caption.
  const auto command = [this](const QString& caption, const QKeySequence& key, std::function<void()> run) {
    QAction* a = bedrivo::ui::MenuCommand(this, nullptr, caption, key, std::move(run));
    addCommand(a, caption);
    commands_ << a;
    return a;
  };
  // Removes every existing handler of the edit action, so that only the handler below runs. That
  // handler opens the record screen only when there is a current row, the row can be left and the
  // hook is set.
  disconnect(editAction(), &QAction::triggered, nullptr, nullptr);
  connect(editAction(), &QAction::triggered, this, [this] {
    if (dataset().hasCurrent() && leaveRow() && showRecordScreen) showRecordScreen();
  });
  command(u"Bytt varelager"_s, QKeySequence(), [this] {
    if (leaveRow() && showLocationSelect) showLocationSelect();
  });
  command(u"Vis priser i de første kolonnene"_s, QKeySequence(), [this] { togglePricesFirst(); });
  command(u"Varelagerstatus"_s, QKeySequence(), [this] {
    if (leaveRow() && showStatus) showStatus();
  });
  command(u"Oppdater lager fra handterminal"_s, QKeySequence(Qt::Key_F4), [this] {
    if (leaveRow() && showTerminal) showTerminal();
  });
  connect(headerBand(), &bedrivo::ui::HeaderBand::doubleClicked, this, &StockListForm::togglePricesFirst);
  // The caption carries the table name, which can change with a table switch, so it is refreshed
  // on every reset and on every show.
  connect(&dataset(), &db::Dataset::reset, this, &StockListForm::refreshCaption);
  onShow = [this] { refreshCaption(); };
}

QAction* StockListForm::commandAction(const QString& caption) const {
  // Returns the first command whose text equals the caption, or nullptr when none does.
  for (QAction* a : commands_)
    if (a->text() == caption) return a;
  return nullptr;
}

void StockListForm::showStock() {
  db::Dataset& p = dataset();
  // Any pending edit is posted first; when the post fails, the list stays as it is.
  if (p.isEditing() && !p.post()) {
    ShowFailure(p.lastError());
    return;
  }
  p.setFilter(QString::fromLatin1(kStockListFilter));
  // Signals are blocked so that setting the index does not run the combo's handlers over the
  // filter set above; the combo only shows the matching choice.
  const QSignalBlocker block(filterChoice());
  filterChoice()->setCurrentIndex(static_cast<int>(ProductFilter::StockAndStocked));
  showList();
}

void StockListForm::refreshCaption() {
  // A table named lager2, for example, gives the caption LagerListe (lager2).
  headerBand()->setCaption(u"LagerListe ("_s + dm_.ProductTable().tableName() + u")"_s);
}

void StockListForm::togglePricesFirst() {
  QHeaderView* h = grid()->horizontalHeader();
  const int columns = h->count();
  // With too few columns nothing moves and the flag is left unchanged.
  if (columns < kStockPriceColumns + 1) return;
  pricesFirst_ = !pricesFirst_;
  // Logical columns: EAN is 0, the prices the last six.
  const int firstPrice = columns - kStockPriceColumns;
  // EAN, logical column 0, moves to the end, and each price column moves to position
  // kStockPricesFirstAt plus its index. With the six prices the comment names and 30 columns,
  // firstPrice is 24.
  if (pricesFirst_) {
    h->moveSection(h->visualIndex(0), columns - 1);
    for (int i = 0; i < kStockPriceColumns; ++i) h->moveSection(h->visualIndex(firstPrice + i), kStockPricesFirstAt + i);
  } else {
    // Putting each logical column at its own visual index, in rising order, restores the original
    // order, because each move leaves the earlier positions already in place.
    for (int logical = 0; logical < columns; ++logical) h->moveSection(h->visualIndex(logical), logical);
  }
}

bool StockListForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == grid() && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    // Enter without modifiers saves the row being edited.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
        (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && dataset().isEditing()) {
      if (!dataset().post()) ShowFailure(dataset().lastError());
      // The key is consumed even when the post fails; other keys, and Enter with no pending edit,
      // go to the base filter.
      return true;
    }
  }
  return ListForm::eventFilter(watched, e);
}

ProductLocationSelectForm::ProductLocationSelectForm(db::DatabaseModule& dm, QWidget* parent)
    : QDialog(parent), dm_(dm) {
  setObjectName(u"ProductLocationSelectForm"_s);
  setWindowTitle(u"Endre varelager"_s);
  auto* layout = new QVBoxLayout(this);
  // The grid always has kStockTables rows. stored.value(r) gives an empty location when fewer are
  // stored, so the extra rows start out blank.
  grid_ = new QTableWidget(kStockTables, 2, this);
  grid_->setHorizontalHeaderLabels({u"Navn på lager"_s, u"Tabellnavn"_s});
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setColumnWidth(0, 200);
  const QList<StockLocation> stored = ReadStockLocations();
  for (int r = 0; r < kStockTables; ++r) {
    for (int c = 0; c < 2; ++c) {
      auto* item = new QTableWidgetItem(c == 0 ? stored.value(r).name : stored.value(r).table);
      // Both cells of row 0 are read-only.
      if (r == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grid_->setItem(r, c, item);
    }
  }
  layout->addWidget(grid_);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(u"Velg varelager"_s, this));
  choice_ = new QComboBox(this);
  choice_->setObjectName(u"VelgVarelager"_s);
  row->addWidget(choice_, 1);
  auto* create = new QPushButton(u"Opprett tabell"_s, this);
  create->setToolTip(u"Lager tabellen på valgt rad med varetabellens kolonner"_s);
  auto* pick = new QPushButton(u"Velg"_s, this);
  pick->setDefault(true);
  row->addWidget(create);
  row->addWidget(pick);
  layout->addLayout(row);
  // The connection is made after the grid is filled, so filling it does not trigger a refresh;
  // later edits keep the combo in step with the grid.
  connect(grid_, &QTableWidget::itemChanged, this, [this] { refreshChoice(); });
  connect(pick, &QPushButton::clicked, this, [this] {
    if (choose()) accept();
  });
  connect(create, &QPushButton::clicked, this, [this] { createTable(); });
  refreshChoice();
  resize(480, 300);
}

QList<StockLocation> ProductLocationSelectForm::rows() const {
  QList<StockLocation> out;
  for (int r = 0; r < kStockTables; ++r)
    out.append({grid_->item(r, 0) ? grid_->item(r, 0)->text() : QString(),
                grid_->item(r, 1) ? grid_->item(r, 1)->text().trimmed() : QString()});
  return out;
}

void ProductLocationSelectForm::refreshChoice() {
  const int was = choice_->currentIndex();
  const QSignalBlocker block(choice_);
  choice_->clear();
  // A row without a name is shown by its table name.
  for (const StockLocation& l : rows()) choice_->addItem(l.name.isEmpty() ? l.table : l.name);
  // The previous index is kept, or 0 when there was none. Because the row count is fixed, the
  // index still points at the same row.
  choice_->setCurrentIndex(was < 0 ? 0 : was);
}

bool ProductLocationSelectForm::choose() {
  const StockLocation l = rows().value(choice_->currentIndex());
  QString error;
  const bool ok = SwitchStockTable(dm_, l.table, &error);
  if (!ok) ShowFailure(error);
  // Called after a failed switch too, so that the captions follow whichever table is now in use.
  // The dialog closes only when the switch succeeds.
  if (switched) switched();
  return ok;
}

bool ProductLocationSelectForm::createTable() {
  const StockLocation l = rows().value(choice_->currentIndex());
  QString error;
  // The admin right on product is checked before the user is asked anything, and the confirmation
  // comes before the table is created.
  if (!db::CanAdmin(u"product"_s)) {
    ShowFailure(u"Du har ikke tilgang til å lage varelager (A på product)"_s);
    return false;
  }
  if (!AskYesNo(u"Vil du lage varelageret "_s + l.table + u"?"_s, false)) return false;
  if (!CreateStockTable(dm_.connection(), l.table, &error)) {
    ShowFailure(error);
    return false;
  }
  ShowMessage(u"Varelager"_s, u"Varelageret "_s + l.table + u" er laget"_s);
  return true;
}

void ProductLocationSelectForm::done(int r) {
  // The rows are stored on every close, cancel included, so edited names and table names are
  // always kept.
  WriteStockLocations(rows());
  QDialog::done(r);
}

ProductStatusForm::ProductStatusForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(u"ProductStatusForm"_s);
  setWindowTitle(u"Varelagerstatus"_s);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  // The labels and units come from StockStatusRows of a fresh StockStatus. values_ and labels_ are
  // filled in the same order and are matched by position later.
  for (const StockStatusRow& r : StockStatusRows(StockStatus())) {
    grid->addWidget(new QLabel(r.label, this), row, 0);
    auto* value = new QLabel(this);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(120);
    grid->addWidget(value, row, 1);
    grid->addWidget(new QLabel(r.unit, this), row, 2);
    values_ << value;
    labels_ << r.label;
    ++row;
    // A little air between the filter, the counts and the amounts.
    if (row == 3 || row == 8) grid->setRowMinimumHeight(row++, 10);
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* print = new QPushButton(u"Utskrift"_s, this);
  auto* close = new QPushButton(u"Lukk"_s, this);
  buttons->addWidget(print);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(print, &QPushButton::clicked, this, &ProductStatusForm::print);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void ProductStatusForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  refresh();
}

bool ProductStatusForm::refresh() {
  db::WaitCursor wait;
  db::Dataset& p = dm_.ProductTable();
  QString error;
  // The dataset's filter applies only while the table is open; otherwise the whole table is
  // counted. The result stays in status_ for printing.
  if (!ComputeStockStatus(dm_.connection(), p.tableName(), p.isOpen() ? p.filter() : QString(), &status_, &error)) {
    ShowFailure(error);
    return false;
  }
  const QList<StockStatusRow> rows = StockStatusRows(status_);
  // Values are matched by position, up to the shorter of the two lists.
  for (int i = 0; i < rows.size() && i < values_.size(); ++i) values_[i]->setText(rows[i].value);
  return true;
}

QString ProductStatusForm::valueText(const QString& label) const {
  const int i = labels_.indexOf(label);
  // An unknown label gives an empty string.
  return i < 0 ? QString() : values_[i]->text();
}

void ProductStatusForm::print() {
  // Prints status_ as last computed, with today's date, then closes the dialog.
  PrepareStockStatusPrintout(status_, QDate::currentDate());
  bedrivo::print::PrintNow(this);
  accept();
}

ProductCountForm::ProductCountForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(u"ProductCountForm"_s);
  setWindowTitle(ConsumptionCaption(ConsumptionLink::All));
  auto* layout = new QVBoxLayout(this);
  auto* band = new QHBoxLayout;
  band->addWidget(new QLabel(u"Fra:"_s, this));
  from_ = new QLineEdit(this);
  band->addWidget(from_);
  band->addWidget(new QLabel(u"Til:"_s, this));
  to_ = new QLineEdit(this);
  band->addWidget(to_);
  // Both date fields are read-only; a click on either one goes through eventFilter to the period
  // dialog.
  for (QLineEdit* e : {from_, to_}) {
    e->setReadOnly(true);
    e->setMaximumWidth(100);
    e->installEventFilter(this);
  }
  const struct {
    const char* text;
    ConsumptionLink link;
  } buttons[] = {{"Vis alle", ConsumptionLink::All},
                 {"Faktura", ConsumptionLink::Invoice},
                 {"Innkjøp", ConsumptionLink::Purchase},
                 {"Tilbud", ConsumptionLink::Offer},
                 {"Ordre", ConsumptionLink::Order}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    const ConsumptionLink link = b.link;
    // link is copied into the lambda, so each button runs its own kind of consumption.
    connect(button, &QPushButton::clicked, this, [this, link] { run(link); });
    band->addWidget(button);
  }
  band->addStretch();
  layout->addLayout(band);
  grid_ = new QTableView(this);
  model_ = new db::DatasetModel(&dm_.ProductCountQuery(), grid_);
  grid_->setModel(model_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->horizontalHeader()->setSectionsClickable(true);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &ProductCountForm::orderBy);
  layout->addWidget(grid_);
  resize(640, 480);
}

void ProductCountForm::showPeriod() {
  const PeriodContext& p = App().period;
  const auto shown = [](const QString& sqlDate) {
    // The period is stored as yyyy.MM.dd and shown as dd.MM.yyyy; text that does not parse gives
    // an empty field.
    return QDate::fromString(sqlDate, u"yyyy.MM.dd"_s).toString(u"dd.MM.yyyy"_s);
  };
  from_->setText(shown(p.ReportPeriodFrom));
  to_->setText(shown(p.ReportPeriodTo));
}

void ProductCountForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  showPeriod();
  // Every show re-reads the period and starts again from all kinds.
  run(ConsumptionLink::All);
}

bool ProductCountForm::run(ConsumptionLink link) {
  // The link is stored first, so a reorder or a period change later reruns the same kind even when
  // this run fails.
  link_ = link;
  db::WaitCursor wait;
  QString error;
  if (!RunConsumption(dm_, link, order_, &error)) {
    ShowFailure(error);
    return false;
  }
  // The columns are set only after the query has run successfully, and the title then follows the
  // kind shown.
  model_->setColumns({u"varenummer"_s, u"varelinjer"_s, u"antall"_s, u"tekst"_s});
  grid_->setColumnWidth(0, 100);
  setWindowTitle(ConsumptionCaption(link));
  return true;
}

bool ProductCountForm::orderBy(int column) {
  static const QStringList columns = {u"varenummer"_s, u"varelinjer"_s, u"antall"_s, u"tekst"_s};
  // An index outside the four columns returns false without rerunning. A click on column 2 orders
  // by antall.
  if (column < 0 || column >= columns.size()) return false;
  order_ = columns[column];
  return run(link_);
}

bool ProductCountForm::eventFilter(QObject* watched, QEvent* e) {
  if ((watched == from_ || watched == to_) && e->type() == QEvent::MouseButtonRelease) {
    if (bedrivo::ui::RunPeriodDialog(this)) {
      showPeriod();
      run(link_);
    }
    // The click is consumed even when the dialog is cancelled; the period is reshown and the query
    // rerun only when the dialog is accepted.
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void ProductCountForm::done(int r) {
  // The query is closed on every close; the next show runs it again.
  dm_.ProductCountQuery().close();
  QDialog::done(r);
}

}  // namespace bedrivo::products::ui
