/*
 * Builds the product list screen on the shared ListForm. The grid sits in splitters beside a list
 * of product selections and above the current document's order lines, and the splitter sizes are
 * kept in settings. The base filter box, status actions, free-text and show-all actions and the
 * open, edit and new commands are disconnected and rewired to product handlers. Each handler that
 * applies a filter records it in choice_ and refreshes the caption. Commands either call database
 * helpers directly or go out through std::function members that do nothing until set. Pick mode is
 * read from sales::ProductPickMode on show and cleared on close; it shows the lines grid and makes
 * opening a product go to the add dialog.
 */
#include "registers/products/ui/product_list_form.h"

#include "registers/products/ui/right_aligned.h"

#include "db/database_module.h"
#include "db/dataset_model.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/settings_store.h"
#include "registers/products/ean_barcode.h"
#include "registers/products/product_actions.h"
#include "registers/products/product_registers.h"
#include "registers/products/recalculate_products.h"
#include "registers/products/stock.h"
#include "registers/sales/line_query.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/line_query.h"
#include "registers/sales/line_support.h"
#include "registers/sales/ui/line_grid.h"
#include "shell/ui/header_band.h"
#include "shell/ui/menu_command.h"
#include "shell/ui/related_lists.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::products::ui {

namespace {

// The "." column: white, with a green block when the product is a favourite.
class FavouriteDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Draws no text: the cell is painted white, and an EditRole value of 1 adds a block inset 5 px
  // left and right and 6 px top and bottom. For example, a 40×22 cell gets a 30×10 block.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->fillRect(option.rect, Qt::white);
    if (index.data(Qt::EditRole).toInt() == 1) {
      const QRect r = option.rect.adjusted(5, 6, -5, -6);
      p->fillRect(r, QColor(0x00, 0xFF, 0x00));
    }
  }
};

// A missing, non-numeric or 0 value gives the fallback; for example, "abc" converts to 0 and so
// returns the fallback.
int readSize(const char* key, int fallback) {
  const int v = ReadSectionString(QString::fromLatin1(kStandardSection), QString::fromLatin1(key)).toInt();
  return v == 0 ? fallback : v;
}

void storeSize(const char* key, int value) {
  WriteSectionString(QString::fromLatin1(kStandardSection), QString::fromLatin1(key), QString::number(value));
}

}  // namespace

ProductListForm::ProductListForm(db::DatabaseModule& dm, QWidget* parent)
    : ListForm(ProductRegister(), dm.ProductTable(), parent), dm_(dm) {
  buildPanels();
  buildCommands();
  // Column 0 is the favourite column. The event filter lets eventFilter handle Enter, Space and
  // the keypad keys before the grid does.
  grid()->setItemDelegateForColumn(0, new FavouriteDelegate(grid()));
  grid()->installEventFilter(this);
  // Quantities and amounts stand to the right.
  for (int c : {3, 4, 6, 13}) grid()->setItemDelegateForColumn(c, new RightAligned(grid()));

  // The register's own filters behind the choice box and the "Filter" menu.
  disconnect(filterChoice(), &QComboBox::activated, nullptr, nullptr);
  connect(filterChoice(), &QComboBox::activated, this, &ProductListForm::applyProductChoice);
  // Status action i stands for choice kFirstStatusChoice + i. relabelFilterMenu relies on the same
  // mapping.
  for (int i = 0; i < statusActions().size(); ++i) {
    disconnect(statusActions()[i], &QAction::triggered, nullptr, nullptr);
    const int choice = shell::kFirstStatusChoice + i;
    connect(statusActions()[i], &QAction::triggered, this, [this, choice] { applyProductChoice(choice); });
  }
  disconnect(filterTextAction(), &QAction::triggered, nullptr, nullptr);
  connect(filterTextAction(), &QAction::triggered, this, &ProductListForm::freeFilter);
  disconnect(showAllAction(), &QAction::triggered, nullptr, nullptr);
  // "Show all" goes through the product filter as kChoiceAll.
  connect(showAllAction(), &QAction::triggered, this, [this] { applyProductChoice(shell::kChoiceAll); });
  connect(filterMenu(), &QMenu::aboutToShow, this, &ProductListForm::relabelFilterMenu);
  // Admin rights and fetch captions are rechecked each time the menu opens.
  connect(menu(), &QMenu::aboutToShow, this, &ProductListForm::updateCommands);

  // Opening a product: its record screen, or in pick mode the add dialog.
  const auto open = [this] { this->open(); };
  // The same open handler serves the double click, the edit action and the EditImage button.
  disconnect(grid(), &QTableView::doubleClicked, nullptr, nullptr);
  connect(grid(), &QTableView::doubleClicked, this, open);
  disconnect(editAction(), &QAction::triggered, nullptr, nullptr);
  connect(editAction(), &QAction::triggered, this, open);
  if (auto* image = commandStrip()->findChild<QToolButton*>(QStringLiteral("EditImage"))) {
    disconnect(image, &QToolButton::clicked, nullptr, nullptr);
    connect(image, &QToolButton::clicked, this, open);
  }
  disconnect(newAction(), &QAction::triggered, nullptr, nullptr);
  connect(newAction(), &QAction::triggered, this, [this] {
    // A vetoed insert is silent, and any other failure shows the dataset's error. The record
    // screen opens only after a successful insert.
    if (!newAction()->isEnabled() || !leaveRow()) return;
    if (!dataset().insert()) {
      if (!dataset().lastWasVetoed()) ShowFailure(dataset().lastError(), QStringLiteral("Feil"));
      return;
    }
    if (showRecordScreen) showRecordScreen();
  });

  connect(&dataset(), &db::Dataset::reset, this, &ProductListForm::refreshCaption);
  onShow = [this] {
    // The blocker keeps the restored index from emitting the box's change signals.
    const QSignalBlocker block(filterChoice());
    filterChoice()->setCurrentIndex(choice_);
    refreshCaption();
    setPickMode(sales::ProductPickMode());
  };
  onClose = [this] { setPickMode(false); };
  // The list starts on kStartFilter, and the lines grid stays hidden until a show enables pick
  // mode.
  choice_ = static_cast<int>(kStartFilter);
  setPickMode(false);
}

void ProductListForm::buildPanels() {
  // The grid goes into splitters: the selections at the side, the document's lines below.
  side_ = new QSplitter(Qt::Horizontal, this);
  side_->setObjectName(QStringLiteral("ProductGroupItemSplitter"));
  below_ = new QSplitter(Qt::Vertical, side_);
  below_->setObjectName(QStringLiteral("ProductItemSplitter"));
  selections_ = new QListView(side_);
  selections_->setObjectName(QStringLiteral("SelectionList"));
  selectionModel_ = new db::DatasetModel(&dm_.ProductGroupTable(), selections_);
  selectionModel_->setColumns(QStringList{QStringLiteral("productname")});
  selections_->setModel(selectionModel_);
  selections_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  side_->addWidget(selections_);
  // The side splitter takes the grid's place, and the grid then moves into the vertical splitter
  // above the lines.
  replaceGrid(side_);
  below_->addWidget(grid());
  lines_ = new sales::ui::LineGrid(dm_, sales::ui::LineGridKind::Order, below_);
  below_->addWidget(lines_);
  side_->addWidget(below_);
  side_->setStretchFactor(1, 1);
  // The selection pane width comes from settings and defaults to 0, which collapses it. The 1000
  // is only a share of the remaining space, and the lines height defaults to 10.
  side_->setSizes({readSize("ProductGroupItemSplitter", 0), 1000});
  below_->setSizes({1000, readSize("ProductItemSplitter", 10)});
  // Only the selection width and the lines height are stored, which are the two sizes readSize
  // restores.
  connect(side_, &QSplitter::splitterMoved, this, [this] { storeSize("ProductGroupItemSplitter", side_->sizes().value(0)); });
  connect(below_, &QSplitter::splitterMoved, this, [this] { storeSize("ProductItemSplitter", below_->sizes().value(1)); });
  // The activated row is passed as a row number, and applySelection moves the group table to that
  // row.
  connect(selections_, &QListView::activated, this, [this](const QModelIndex& i) { applySelection(i.row()); });
}

void ProductListForm::buildCommands() {
  // Commands outside a submenu go to the list's own menu (and its image strip rules).
  const auto command = [this](const QString& caption, const QKeySequence& key, std::function<void()> run,
                              QMenu* in = nullptr) {
    // Every command is kept in commands_ so commandAction can find it by caption; only those
    // outside a submenu are also added with addCommand.
    QAction* a = bedrivo::ui::MenuCommand(this, in, caption, key, std::move(run));
    if (!in) addCommand(a);
    commands_ << a;
    return a;
  };
  fetch_ = command(QStringLiteral("Hent til ordre"), QKeySequence(Qt::CTRL | Qt::Key_Less), [this] {
    // Sales items refresh only when FetchToDocument reports success.
    if (leaveRow() && FetchToDocument(dm_)) sales::RefreshItems(dm_);
  });
  fetchAll_ = command(QStringLiteral("Hent alle til bestilling"), QKeySequence(), [this] {
    if (leaveRow()) FetchAllToPurchaseOrder(dm_);
  });
  command(QStringLiteral("Varegrupper og utvalg"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F), [this] {
    if (showSelections) showSelections();
  });

  auto* stock = new QMenu(QStringLiteral("Lager og prisjusteringer"), this);
  addCommand(stock->menuAction());
  // Wraps a callback member so it runs only after leaveRow succeeds and only if it is set. The
  // member is read when the action fires, so callbacks set after construction work.
  const auto hook = [this](std::function<void()> ProductListForm::*member) {
    return [this, member] {
      if (leaveRow() && this->*member) (this->*member)();
    };
  };
  command(QStringLiteral("Varelagerstatus"), QKeySequence(), hook(&ProductListForm::showStockStatus), stock);
  command(QStringLiteral("Vareforbruk"), QKeySequence(), hook(&ProductListForm::showConsumption), stock);
  stock->addSeparator();
  // Each of the three reset kinds gets its own command, which is also an admin command.
  for (const StockReset kind : {StockReset::MarkCounted, StockReset::ToZero, StockReset::BackToCounted})
    adminCommands_ << command(StockResetCaption(kind), QKeySequence(), [this, kind] {
      if (leaveRow()) ResetStock(dm_, kind);
    }, stock);
  command(QStringLiteral("Skift til annet lager"), QKeySequence(), hook(&ProductListForm::showLocationSelect), stock);
  command(QStringLiteral("Trekk 1 fra lager"), QKeySequence(), [this] { ChangeStockByOne(dm_, -1); }, stock);
  command(QStringLiteral("Legg til 1 på lager"), QKeySequence(), [this] { ChangeStockByOne(dm_, +1); }, stock);
  command(QStringLiteral("Oppdater lager fra håndterminal"), QKeySequence(Qt::Key_F4),
          hook(&ProductListForm::showTerminal), stock);
  stock->addSeparator();
  // Price update and both imports are admin commands, enabled by rights in updateCommands.
  adminCommands_ << command(QStringLiteral("Prisjustering"), QKeySequence(), hook(&ProductListForm::showPriceUpdate), stock);
  adminCommands_ << command(QStringLiteral("Importer prisliste"), QKeySequence(), hook(&ProductListForm::showPriceImport), stock);
  adminCommands_ << command(QStringLiteral("Importer rabattliste"), QKeySequence(),
                            hook(&ProductListForm::showDiscountImport), stock);
  stock->addSeparator();
  command(QStringLiteral("Prisjustering på vekt"), QKeySequence(), [this] {
    if (showWeightPrices) showWeightPrices();
  }, stock);
  command(QStringLiteral("Rekalkuler alle varer"), QKeySequence(), [this] {
    if (leaveRow()) RecalculateAllProducts(dm_);
  }, stock);
  command(QStringLiteral("Rekalkuler alle varer med kroneavrunding"), QKeySequence(), [this] {
    if (leaveRow()) RecalculateListWithRounding(dm_);
  }, stock);
  command(QStringLiteral("Generer EAN-nummer"), QKeySequence(), [this] {
    if (leaveRow()) GenerateEanNumbers(dm_, true);
  }, stock);
  auto* charset = new QMenu(QStringLiteral("Tegnsett"), this);
  addCommand(charset->menuAction());
  command(QStringLiteral("Fiks stor ÆØÅ"), QKeySequence(), [this] {
    if (leaveRow()) FixProductTexts(dm_);
  }, charset);
  command(QStringLiteral("Teknisk informasjon"), QKeySequence(), [this] {
    if (showTechnical) showTechnical();
  });
  command(QStringLiteral("Innstillinger vareregister"), QKeySequence(), [this] {
    if (showSettings) showSettings();
  });
  command(QStringLiteral("Vis alle vindu"), QKeySequence(), [this] { showAllPanels(); });

  // "Velg leverandør ..." is a menu entry only.
  auto* vendor = new QAction(ProductFilterChoiceText(ProductFilter::ChooseVendor), this);
  // Added to the filter menu only, not to the filter box, and kept in commands_.
  filterMenu()->addAction(vendor);
  connect(vendor, &QAction::triggered, this, &ProductListForm::chooseVendorFilter);
  commands_ << vendor;

  // "Vis tilhørende": the product's lines in the transactions list.
  auto* lines = new QAction(QStringLiteral("Varetransaksjoner"), this);
  relatedMenu()->addAction(lines);
  relatedMenu()->menuAction()->setVisible(true);
  connect(lines, &QAction::triggered, this, [this] {
    if (!dataset().hasCurrent()) return;
    const QString code = dataset().value(QStringLiteral("productcode")).toString();
    // The product code is quoted with SqlText for the items list filter.
    bedrivo::ui::ShowRelatedList(QStringLiteral("items"), QStringLiteral("productcode=") + db::SqlText(code),
                                 QStringLiteral("Varetransaksjoner"));
  });
  commands_ << lines;
}

// Matches the current text, and returns the first match or null. fetch_ and fetchAll_ are renamed
// in updateCommands, so they are found by their latest captions.
QAction* ProductListForm::commandAction(const QString& caption) const {
  for (QAction* a : commands_)
    if (a->text() == caption) return a;
  return nullptr;
}

void ProductListForm::updateCommands() {
  ListForm::updateCommands();
  if (!fetch_) return;  // still being built
  // The "product" admin right alone decides every admin command.
  const bool admin = db::CanAdmin(QStringLiteral("product"));
  for (QAction* a : adminCommands_) a->setEnabled(admin);
  const QString caption = FetchCaption(dm_);
  // An empty caption hides the fetch command; otherwise the command takes that caption.
  fetch_->setVisible(!caption.isEmpty());
  if (!caption.isEmpty()) fetch_->setText(caption);
  const QString all = FetchAllCaption(dm_);
  fetchAll_->setVisible(!all.isEmpty());
  if (!all.isEmpty()) fetchAll_->setText(all);
}

void ProductListForm::refreshCaption() { headerBand()->setCaption(ProductListCaption(dm_)); }

// Labels are built from the current row's group and vendor name. Only the group entry hides when
// its value is empty; the vendor entries stay visible, and applyProductFilter then refuses them
// through NeedsVendor.
void ProductListForm::relabelFilterMenu() {
  db::Dataset& p = dataset();
  const QString group = p.value(QStringLiteral("productgroup")).toString();
  const QString vendor = p.value(QStringLiteral("product_companyname")).toString();
  for (int i = 0; i < statusActions().size(); ++i) {
    const auto f = static_cast<ProductFilter>(shell::kFirstStatusChoice + i);
    QAction* a = statusActions()[i];
    if (f == ProductFilter::ThisGroup) {
      a->setText(QStringLiteral("Varegruppe ") + group);
      a->setVisible(!group.isEmpty());
    } else if (f == ProductFilter::ThisVendor) {
      a->setText(QStringLiteral("Leverandør ") + vendor);
    } else if (f == ProductFilter::VendorFavourites) {
      a->setText(QStringLiteral("Favoritter fra ") + vendor);
    } else if (f == ProductFilter::BelowMinimumVendor) {
      a->setText(QStringLiteral("Varer under minimum fra ") + vendor);
    }
  }
}

void ProductListForm::applyProductChoice(int choice) {
  // The free-text number from the box goes to freeFilter, and every other number is cast to a
  // ProductFilter.
  if (choice == shell::kChoiceFreeText) {
    freeFilter();
    return;
  }
  applyProductFilter(static_cast<ProductFilter>(choice));
}

void ProductListForm::applyProductFilter(ProductFilter f) {
  const QSignalBlocker block(filterChoice());
  // The box is first reset to the applied choice, so a refused or failed filter leaves it showing
  // the previous one.
  filterChoice()->setCurrentIndex(choice_);
  if (!leaveRow()) return;
  // This choice opens the selections list instead of filtering, and choice_ stays unchanged.
  if (f == ProductFilter::GroupsAndSelections) {
    if (showSelections) showSelections();
    return;
  }
  db::Dataset& p = dataset();
  const QVariant vendor = p.value(QStringLiteral("vendor"));
  // Vendor filters check the current row's vendor id; a null, 0 or negative value shows the
  // message.
  if (NeedsVendor(f) && vendor.toLongLong() <= 0) {
    ShowMessage(QStringLiteral("FEIL"), QString::fromUtf8(kNoVendorMessage));
    return;
  }
  if (!ApplyProductFilter(dm_, ProductFilterCondition(f, vendor, p.value(QStringLiteral("productgroup")).toString())))
    return;
  // choice_ changes only after ApplyProductFilter succeeds.
  choice_ = static_cast<int>(f);
  filterChoice()->setCurrentIndex(choice_);
  refreshCaption();
  updateCommands();
}

void ProductListForm::freeFilter() {
  if (!leaveRow()) return;
  const QString answer = AskText(QStringLiteral("Filter på produkt:"));
  // An empty answer applies nothing and puts the box back on the applied choice.
  if (answer.isEmpty()) {
    const QSignalBlocker block(filterChoice());
    filterChoice()->setCurrentIndex(choice_);
    return;
  }
  if (!ApplyProductFilter(dm_, ProductFreeFilter(answer))) return;
  // Free text, a selection and a chosen vendor are all recorded as kChoiceFreeText.
  choice_ = shell::kChoiceFreeText;
  const QSignalBlocker block(filterChoice());
  filterChoice()->setCurrentIndex(choice_);
  refreshCaption();
}

void ProductListForm::applySelection(int row) {
  db::Dataset& g = dm_.ProductGroupTable();
  // Nothing happens when the group table cannot move to the row.
  if (!leaveRow() || !g.moveTo(row)) return;
  if (!ApplyProductFilter(dm_, ProductSelectionFilter(SelectionOf(g)))) return;
  choice_ = shell::kChoiceFreeText;
  const QSignalBlocker block(filterChoice());
  filterChoice()->setCurrentIndex(choice_);
  refreshCaption();
}

void ProductListForm::chooseVendorFilter() {
  if (!leaveRow() || !chooseVendor) return;
  const int vendor = chooseVendor();
  // chooseVendor returns a company id, and 0 or less means none was chosen.
  if (vendor <= 0) return;
  if (!ApplyProductFilter(dm_, ProductFilterCondition(ProductFilter::ChooseVendor, vendor, QString()))) return;
  choice_ = shell::kChoiceFreeText;
  const QSignalBlocker block(filterChoice());
  filterChoice()->setCurrentIndex(choice_);
  refreshCaption();
}

void ProductListForm::setPickMode(bool on) {
  // Writes the shared pick flag that open() and show read, and shows the lines grid only in pick
  // mode.
  sales::ProductPickMode() = on;
  lines_->setVisible(on);
}

void ProductListForm::showAllPanels() {
  side_->setSizes({270, std::max(side_->width() - 270, 100)});
  below_->setSizes({std::max(below_->height() - 200, 100), 200});
  storeSize("ProductGroupItemSplitter", 270);
  storeSize("ProductItemSplitter", 200);
}

void ProductListForm::open() {
  // Opening is allowed without a current row only while a new row is being inserted.
  if (!dataset().hasCurrent() && dataset().state() != db::Dataset::State::Insert) return;
  if (!leaveRow()) return;
  if (sales::ProductPickMode()) {
    if (showAddDialog) showAddDialog();
  } else if (showRecordScreen) {
    showRecordScreen();
  }
}

bool ProductListForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched != grid() || e->type() != QEvent::KeyPress) return ListForm::eventFilter(watched, e);
  const auto* k = static_cast<QKeyEvent*>(e);
  // The keypad flag is removed, so keypad Enter counts as plain, and any other modifier goes to
  // the base filter.
  const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::NoModifier)
    return ListForm::eventFilter(watched, e);
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      open();
      return true;
    case Qt::Key_Space:
      // The key is consumed even when leaveRow refuses.
      if (leaveRow()) ToggleFavourite(dm_);
      return true;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
      // The numeric pad's plus and minus only; typed ones go to the grid.
      if (!(k->modifiers() & Qt::KeypadModifier)) break;
      // Keypad plus adds one to stock and keypad minus subtracts one.
      if (leaveRow()) ChangeStockByOne(dm_, k->key() == Qt::Key_Plus ? +1 : -1);
      return true;
    default: break;
  }
  return ListForm::eventFilter(watched, e);
}

}  // namespace bedrivo::products::ui
