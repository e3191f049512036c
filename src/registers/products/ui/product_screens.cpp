/*
 * Builds the product register's windows once and routes every cross-window action through this
 * object. The constructor creates each form and fills the forms' std::function hooks with lambdas
 * that call this object's Show methods, so the forms reach each other only through here. It also
 * fills the shared sales line hooks and registers three named screens with the shell. The
 * destructor removes those three screens and clears the four line hooks it set, because each of
 * them captures this. Several actions first post the product table's pending edit and stop when
 * that fails.
 */
#include "registers/products/ui/product_screens.h"

#include "db/database_module.h"
#include "db/open_table.h"
#include "db/sql_literals.h"
#include "foundation/ask.h"
#include "foundation/app_context.h"
#include "registers/products/ui/product_data_form.h"
#include "registers/products/ui/product_group_forms.h"
#include "registers/products/ui/product_list_form.h"
#include "registers/products/ui/product_setup_forms.h"
#include "registers/products/ui/product_tec_data_form.h"
#include "registers/products/ui/price_forms.h"
#include "registers/products/ui/stock_forms.h"
#include "registers/sales/ui/terminal_form.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/line_query.h"
#include "registers/sales/line_support.h"
#include "registers/sales/ui/items_add_form.h"
#include "registers/products/product_printouts.h"
#include "registers/products/ui/product_print_forms.h"
#include "registers/sales/ui/line_hooks.h"
#include "print/ui/print_now.h"
#include "registers/sales/ui/package_list_form.h"
#include "shell/screen_registry.h"

#include <QAction>
#include <QApplication>

namespace bedrivo::products::ui {

ProductScreens::ProductScreens(db::DatabaseModule& dm, QObject* parent) : QObject(parent), dm_(dm) {
  list_ = std::make_unique<ProductListForm>(dm);
  record_ = std::make_unique<ProductDataForm>(dm);
  technical_ = std::make_unique<ProductTecDataForm>(dm);
  selections_ = std::make_unique<ProductGroupListForm>(dm);
  package_ = std::make_unique<sales::ui::PackageListForm>(dm);
  add_ = std::make_unique<sales::ui::ItemsAddForm>(dm);
  // The list and the stock list share this one record form, and both work over the product table.
  list_->setRecordForm(record_.get());
  stock_ = std::make_unique<StockListForm>(dm);
  stock_->setRecordForm(record_.get());
  status_ = std::make_unique<ProductStatusForm>(dm);
  count_ = std::make_unique<ProductCountForm>(dm);
  stock_->showRecordScreen = [this] { record_->showRecord(); };
  stock_->showLocationSelect = [this] { ShowLocationSelect(); };
  stock_->showStatus = [this] { ShowStockStatus(); };
  stock_->showTerminal = [this] { ShowTerminal(); };
  list_->showStockStatus = [this] { ShowStockStatus(); };
  list_->showConsumption = [this] { ShowConsumption(); };
  list_->showLocationSelect = [this] { ShowLocationSelect(); };
  list_->showTerminal = [this] { ShowTerminal(); };
  // Each of these dialogs lives on the stack for a single modal run with the list as parent, so
  // nothing of it survives once exec returns.
  list_->showPriceUpdate = [this] {
    ProductPriceUpdateForm form(dm_, list_.get());
    form.exec();
  };
  list_->showPriceImport = [this] {
    ProductImportForm form(dm_, list_.get());
    form.exec();
  };
  list_->showDiscountImport = [this] {
    ProductImportDiscountForm form(dm_, list_.get());
    form.exec();
  };

  list_->showRecordScreen = [this] { record_->showRecord(); };
  // RefreshItems runs only after run returns, so it sees whatever the add dialog did in product
  // mode.
  list_->showAddDialog = [this] {
    add_->run(sales::ui::ItemsAddForm::Mode::Product);
    sales::RefreshItems(dm_);
  };
  list_->showSelections = [this] { ShowSelections(); };
  list_->showTechnical = [this] { technical_->showRecord(); };
  list_->showSettings = [] {
    ProductSetupForm form;
    form.exec();
  };
  list_->showWeightPrices = [this] {
    ProductPriceWeightForm form(dm_);
    form.exec();
  };
  list_->printAction()->setText(QStringLiteral("Utskrift av lister"));
  // When leaveRow returns false the row could not be left, and nothing is printed.
  list_->printList = [this] {
    if (!list_->leaveRow()) return;
    ProductPrintForm form(dm_, list_.get());
    form.exec();
  };
  // The action is parented to the list, so the list owns it and deletes it. The dialog itself
  // takes the active window as its parent rather than the list.
  auto* label = new QAction(QStringLiteral("Utskrift av etikett"), list_.get());
  label->setObjectName(QStringLiteral("LabelPrintAction"));
  label->setShortcut(QKeySequence(Qt::Key_F8));
  connect(label, &QAction::triggered, this, [this] {
    if (!list_->leaveRow()) return;
    ProductLabelPrintForm form(dm_, QApplication::activeWindow());
    form.exec();
  });
  list_->addCommand(label);
  record_->showPackageList = [this] { ShowPackageList(); };
  record_->showTechnical = [this] { technical_->showRecord(); };
  selections_->productListOpen = [this] { return list_->isVisible(); };
  // The selection applied is the product group table's current record number, which is the row
  // chosen in the selections list.
  selections_->applySelection = [this] { list_->applySelection(dm_.ProductGroupTable().recNo()); };

  // LineHooks returns one shared set of hooks, and every lambda stored in it captures this, which
  // is why the destructor clears them.
  sales::ui::LineScreenHooks& hooks = sales::ui::LineHooks();
  hooks.printLineList = [this](const QString& title) { PrintWithdrawalList(title); };
  hooks.showProduct = [this](const QString& code, bool recordScreen) { return ShowProduct(code, recordScreen); };
  hooks.pickProducts = [this] { PickProducts(); };
  // Opens the product table if it is closed and posts any pending edit, then inserts a row filled
  // from the line. The row is left in insert state for the record screen, where the user saves or
  // abandons it. The vendor is written only when the line carries one; otherwise the field keeps
  // whatever the insert gave it.
  hooks.newProductFromLine = [this](const sales::ui::NewProductFromLine& v) {
    db::Dataset& p = dm_.ProductTable();
    if (!p.isOpen() && !db::OpenTable(p)) return;
    if (p.isEditing() && !p.post()) {
      ShowFailure(p.lastError(), QStringLiteral("Feil"));
      return;
    }
    if (!p.insert()) {
      ShowFailure(p.lastError(), QStringLiteral("Feil"));
      return;
    }
    p.setValue(QStringLiteral("productcode"), v.productcode);
    p.setValue(QStringLiteral("producttext"), v.producttext);
    p.setValue(QStringLiteral("piece"), v.piece);
    p.setValue(QStringLiteral("discount"), v.discount);
    p.setValue(QStringLiteral("cost"), v.cost);
    p.setValue(QStringLiteral("vatcode"), v.vatcode);
    if (!v.vendor.isNull()) p.setValue(QStringLiteral("vendor"), v.vendor);
    record_->showRecord();
  };

  // These names are the keys the destructor unregisters, so the two places must match.
  shell::RegisterScreen(QStringLiteral("ProductList"), [this] { ShowProductList(); });
  shell::RegisterScreen(QStringLiteral("ProductGroupList"), [this] { ShowSelections(); });
  shell::RegisterScreen(QStringLiteral("StockList"), [this] { ShowStockList(); });
}

// The chooser is only stored on the list, which calls it for its own vendor command.
void ProductScreens::setVendorChooser(std::function<int()> choose) { list_->chooseVendor = std::move(choose); }

void ProductScreens::ShowStockList() { stock_->showStock(); }

void ProductScreens::PrintWithdrawalList(const QString& title) {
  // The line query as the screen shows it, rebuilt first.
  dm_.RebuildItemsQuery();
  // When the rows cannot be read, the error is shown and nothing is prepared or printed.
  QList<WithdrawalRow> rows;
  QString error;
  if (!ReadWithdrawalRows(dm_, &rows, &error)) {
    ShowFailure(error, QStringLiteral("FEIL"));
    return;
  }
  // Runs a one-value query and returns the first column of the first row. It returns an empty
  // string when the query fails or finds no row.
  const auto number = [this](const QString& sql) {
    db::Result r;
    return dm_.connection().query(sql, r) && r.rowCount() ? r.value(0, 0).toString() : QString();
  };
  // An id of 0 or less means no current project or subproject, and that number is passed as an
  // empty string. With project id 12, the query ends in the SqlInt form of 12.
  const int project = App().doc.CurrentProjectId, system = App().doc.CurrentSubProjectId;
  PrepareWithdrawalPrintout(
      title, project > 0 ? number(QStringLiteral("SELECT projectnumber FROM project WHERE id=") + db::SqlInt(project)) : QString(),
      system > 0 ? number(QStringLiteral("SELECT systemnumber FROM subproject WHERE id=") + db::SqlInt(system)) : QString(),
      std::move(rows));
  // This prints what PrepareWithdrawalPrintout has just prepared, so it has to come after that
  // call.
  print::PrintNow(QApplication::activeWindow());
}

void ProductScreens::ShowLocationSelect() {
  ProductLocationSelectForm form(dm_, QApplication::activeWindow());
  // The dialog calls switched after each attempt to switch tables, whether it succeeded or not, so
  // both captions always name the table now in use.
  form.switched = [this] {
    list_->refreshCaption();
    stock_->refreshCaption();
  };
  form.exec();
}

void ProductScreens::ShowStockStatus() {
  // Shown over the list; the list's filter stays as it was.
  status_->exec();
}

void ProductScreens::ShowConsumption() {
  // Unlike the status dialog this one is not modal: it is shown and raised, and the list stays
  // usable.
  count_->show();
  count_->raise();
}

void ProductScreens::ShowTerminal() {
  sales::ui::TerminalForm dialog(dm_, sales::DocumentKind::Order, true, QApplication::activeWindow());
  dialog.run();
  // The product table is re-read after the terminal run, so the list shows what the run changed; a
  // closed table is left closed.
  if (dm_.ProductTable().isOpen()) dm_.ProductTable().refresh();
}

ProductScreens::~ProductScreens() {
  shell::UnregisterScreen(QStringLiteral("ProductList"));
  shell::UnregisterScreen(QStringLiteral("ProductGroupList"));
  shell::UnregisterScreen(QStringLiteral("StockList"));
  sales::ui::LineHooks().showProduct = nullptr;
  sales::ui::LineHooks().pickProducts = nullptr;
  sales::ui::LineHooks().newProductFromLine = nullptr;
  sales::ui::LineHooks().printLineList = nullptr;
}

void ProductScreens::ShowProductList() {
  // Resets the list's own pick mode, so a list last opened by PickProducts opens as a plain
  // register.
  list_->setPickMode(false);
  list_->showList();
}

void ProductScreens::ShowSelections() { selections_->showList(); }

void ProductScreens::PickProducts() {
  // Sets the shared sales pick-mode flag before the list is shown; ShowProductList resets only the
  // list's own mode.
  sales::ProductPickMode() = true;
  list_->showList();
}

bool ProductScreens::ShowProduct(const QString& code, bool recordScreen) {
  db::Dataset& p = dm_.ProductTable();
  if (code.isEmpty()) return false;
  if (!p.isOpen() && !db::OpenTable(p)) return false;
  // A pending edit that cannot be posted stops the search, because locating would move off that
  // row.
  if (p.isEditing() && !p.post()) return false;
  const QString where = QStringLiteral("productcode=") + db::SqlText(code);
  // Looks first within the current filter. If the code is missing there, the filter is cleared and
  // the search repeated over the whole register. For example, code A1 hidden by a filter is found
  // on the second try, and the caption is refreshed to match. The result is false only when
  // neither search finds the code.
  if (!p.locateWhere(where)) {
    // Not in the list as it is filtered: the whole register.
    if (!p.setFilter(QString()) || !p.locateWhere(where)) return false;
    list_->refreshCaption();
  }
  if (recordScreen) record_->showRecord();
  else list_->showList();
  return true;
}

void ProductScreens::ShowPackageList() {
  db::Dataset& p = dm_.ProductTable();
  // Nothing happens when the table has no current row.
  if (!p.hasCurrent()) return;
  if (p.isEditing() && !p.post()) {
    ShowFailure(p.lastError(), QStringLiteral("Feil"));
    return;
  }
  // The package list receives the product's id, code and text, read after the post, so it sees the
  // saved values.
  package_->showPackage(p.currentId(), p.value(QStringLiteral("productcode")).toString(),
                        p.value(QStringLiteral("producttext")).toString());
}

}  // namespace bedrivo::products::ui
