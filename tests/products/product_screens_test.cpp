// The product register's screens and the line screens offscreen, over the real schema:
// what only the screens do — the filter choice, keys in the grid, the record screen's price
// and EAN symbol, pick mode with the add dialog, the line bar and grid, the transactions list.
#include "../sales/lines_fixture.h"
#include "registers/products/ui/product_data_form.h"
#include "registers/products/ui/product_list_form.h"
#include "registers/products/ui/product_screens.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/items_list.h"
#include "registers/sales/line_query.h"
#include "registers/sales/ui/items_add_form.h"
#include "registers/sales/ui/items_list_form.h"
#include "registers/sales/ui/line_editor_bar.h"
#include "registers/sales/ui/line_grid.h"
#include "registers/sales/ui/line_hooks.h"
#include "registers/sales/ui/line_screens.h"
#include "registers/sales/ui/package_list_form.h"
#include "shell/ui/header_band.h"
#include "support/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace bedrivo;
using namespace bedrivo::products::ui;
using namespace bedrivo::sales;
using namespace bedrivo::sales::ui;

namespace {

class ProductScreensTest : public test::LinesTest {
 protected:
  // Runs the base setup first and stops if it failed fatally, so no screen is built over a fixture
  // that never came up. It points the settings folder at the temporary appData path, with a
  // trailing slash, before either screen object is created.
  void SetUp() override {
    LinesTest::SetUp();
    if (HasFatalFailure()) return;
    Settings().SetSettingsFolder(appData.path() + QStringLiteral("/"));
    screens = std::make_unique<ProductScreens>(*dm);
    lineScreens = std::make_unique<LineScreens>(*dm);
  }
  // Releases the line screens, then the product screens, in the reverse order of their creation.
  // Both are gone before LinesTest::TearDown runs, so neither outlives what the base fixture tears
  // down.
  void TearDown() override {
    lineScreens.reset();
    screens.reset();
    LinesTest::TearDown();
  }
  // Dereferences whatever screens->list() returns, with no null check, so call it only after a
  // Show call has created the list.
  ProductListForm& list() { return *screens->list(); }
  db::Dataset& products() { return dm->ProductTable(); }
  // Sends one key click, then processes events, so that any slot the key queued has already run
  // when the test checks its result.
  void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(w, k, m);
    test::ProcessEvents();
  }
  // Selecting all first makes the typed text replace the editor's contents rather than append to
  // them. The closing Return commits the value, the way a user would.
  void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    key(e, Qt::Key_Return);
  }

  std::unique_ptr<ProductScreens> screens;
  std::unique_ptr<LineScreens> lineScreens;
};

// The three products differ only in the flags set on each, so each filter choice can be told apart
// by how many rows it leaves. The default choice, "Populære produkt", shows two of the three.
TEST_F(ProductScreensTest, ListFiltersByChoiceFreeTextAndSelection) {
  product(QStringLiteral("100"), 0, QStringLiteral("web=1, user_favorite=1"));
  product(QStringLiteral("150"), 0, QStringLiteral("sale=1"));
  product(QStringLiteral("300"), 0, QStringLiteral("productgroup='EL'"));
  screens->ShowProductList();
  EXPECT_EQ(list().headerBand()->captionLabel()->text(), QStringLiteral("Vareregister (product)"));
  EXPECT_EQ(list().filterChoice()->count(), 17);
  EXPECT_EQ(list().filterChoice()->currentText(), QStringLiteral("Populære produkt"));
  EXPECT_EQ(products().rowCount(), 2);

  // A fixed choice sets the dataset filter directly, and the combo box follows it to show the
  // matching text.
  list().applyProductChoice(static_cast<int>(products::ProductFilter::Favourites));
  EXPECT_EQ(products().filter(), QStringLiteral("user_favorite=1"));
  EXPECT_EQ(list().filterChoice()->currentText(), QStringLiteral("Favoritter"));

  // The supplier filters need the product's supplier.
  list().applyProductChoice(static_cast<int>(products::ProductFilter::ThisVendor));
  // The product has no supplier, so ThisVendor only reports an error and leaves the Favourites
  // filter from the step before in place.
  EXPECT_EQ(answers->messages().last(), QStringLiteral("FEIL: Ingen leverandør er tilknyttet denne varen"));
  EXPECT_EQ(products().filter(), QStringLiteral("user_favorite=1"));

  // The answer is queued before the prompt appears. "100-200" becomes a range on productcode
  // compared as strings, so '100' and '150' fall inside it and '300' does not, which gives two
  // rows.
  answers->text(QStringLiteral("100-200"));
  list().applyProductChoice(shell::kChoiceFreeText);
  EXPECT_EQ(answers->textRequests().last().caption, QStringLiteral("Filter på produkt:"));
  EXPECT_EQ(products().filter(), QStringLiteral("productcode>='100' and productcode<='200'"));
  EXPECT_EQ(products().rowCount(), 2);
  EXPECT_EQ(list().filterChoice()->currentText(), QStringLiteral("Filter ..."));

  // applySelection(0) takes the group from the first row of the group table once it is reopened.
  // The filter becomes productgroup='EL', which matches only product 300.
  exec(QStringLiteral("INSERT INTO productview SET productname='Elektro', productgroup='EL'"));
  ASSERT_TRUE(db::OpenTable(dm->ProductGroupTable()));
  list().applySelection(0);
  EXPECT_EQ(products().filter(), QStringLiteral("productgroup='EL'"));
  EXPECT_EQ(products().rowCount(), 1);
}

// Space toggles user_favorite from 0 to 1. Only plus and minus sent with KeypadModifier move
// stock, one unit at a time: 5 + 1 + 1 - 1 = 6.
TEST_F(ProductScreensTest, GridKeysToggleFavouritesAndMoveStockByOne) {
  product(QStringLiteral("A"), 5, QStringLiteral("web=1, user_favorite=0"));
  screens->ShowProductList();
  ASSERT_TRUE(products().locateWhere(QStringLiteral("productcode='A'")));
  key(list().grid(), Qt::Key_Space);
  EXPECT_EQ(one(QStringLiteral("SELECT user_favorite FROM product WHERE productcode='A'")).toInt(), 1);
  key(list().grid(), Qt::Key_Plus, Qt::KeypadModifier);
  key(list().grid(), Qt::Key_Plus, Qt::KeypadModifier);
  key(list().grid(), Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A")), 6);
  // A minus typed on the main keyboard is no stock change.
  key(list().grid(), Qt::Key_Minus);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A")), 6);
}

// Return on the grid opens the record screen for the current row. With EAN NULL, the symbol label
// starts with no pixmap.
TEST_F(ProductScreensTest, RecordScreenPricesTheProductAndShowsItsSymbol) {
  product(QStringLiteral("A-1"), 0, QStringLiteral("web=1, cost=100, EAN=NULL"));
  screens->ShowProductList();
  ASSERT_TRUE(products().locateWhere(QStringLiteral("productcode='A-1'")));
  key(list().grid(), Qt::Key_Return);
  ProductDataForm& r = *screens->record();
  ASSERT_TRUE(r.isVisible());
  EXPECT_EQ(r.windowTitle(), QStringLiteral("Varedata [%1]").arg(products().currentId()));
  EXPECT_TRUE(r.symbolLabel()->pixmap().isNull());

  // Typing 25 into addpercent and saving prices the product from its cost: 100 × 1.25 = 125.
  auto* percent = qobject_cast<QLineEdit*>(r.editor(QStringLiteral("addpercent")));
  ASSERT_NE(percent, nullptr);
  percent->setFocus();
  QTest::keyClicks(percent, QStringLiteral("25"));
  ASSERT_TRUE(r.saveRecord());
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT price FROM product WHERE productcode='A-1'")).toDouble(), 125);

  // The EAN button numbers it, and the symbol shows.
  r.fieldButton(QStringLiteral("Generer EAN-nummer"))->click();
  test::ProcessEvents();
  EXPECT_EQ(qobject_cast<QLineEdit*>(r.editor(QStringLiteral("EAN")))->text(), QStringLiteral("A-1"));
  EXPECT_FALSE(r.symbolLabel()->pixmap().isNull());
  ASSERT_TRUE(r.saveRecord());
  EXPECT_EQ(one(QStringLiteral("SELECT EAN FROM product WHERE productcode='A-1'")).toString(), QStringLiteral("A-1"));

  // A package shows its package button with the caption in bold.
  auto* pack = qobject_cast<QCheckBox*>(r.editor(QStringLiteral("recalc_id")));
  // The package button stays hidden until the recalc_id box is ticked. Ticking it also turns the
  // box's font bold. cancelRecord then drops that unsaved change.
  EXPECT_FALSE(r.fieldButton(QStringLiteral("Pakkelinjer"))->isVisible());
  pack->click();
  test::ProcessEvents();
  EXPECT_TRUE(pack->font().bold());
  EXPECT_TRUE(r.fieldButton(QStringLiteral("Pakkelinjer"))->isVisible());
  r.cancelRecord();
}

// The bar's product-register button opens the list in pick mode. The list then shows the lines
// grid and a fetch action named after the order shown, number 1001.
TEST_F(ProductScreensTest, PickModeAddsTheProductWithTheTypedQuantity) {
  product(QStringLiteral("P1"), 0, QStringLiteral("web=1, price=80"));
  const qint64 order = document(DocumentKind::Order);
  show(DocumentKind::Order, order);
  LineEditorBar bar(*dm, LineGridKind::Order);
  bar.button(QStringLiteral("Vareregister"))->click();
  test::ProcessEvents();
  ASSERT_TRUE(list().isVisible());
  EXPECT_TRUE(list().linesGrid()->isVisible());
  EXPECT_EQ(list().fetchAction()->text(), QStringLiteral("Hent til ordre 1001"));
  ASSERT_TRUE(products().locateWhere(QStringLiteral("productcode='P1'")));

  // In Product mode the code editor is locked to the list's current product, so only the quantity
  // is typed. For 3 × price 80 the test expects a single line with sum 240.
  ItemsAddForm& add = *screens->addForm();
  add.prepare(ItemsAddForm::Mode::Product);
  EXPECT_FALSE(add.codeEdit()->isEnabled());
  EXPECT_EQ(add.codeEdit()->text(), QStringLiteral("P1"));
  type(add.quantityEdit(), QStringLiteral("3"));
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1 AND productcode='P1' AND itemcount=3 AND `sum`=240").arg(order)), 1);
  EXPECT_EQ(list().linesGrid()->model()->rowCount(), 1);

  // Closing the list is what ends pick mode.
  list().closeList();
  EXPECT_FALSE(ProductPickMode());
}

// Code mode leaves the code editor open. A lowercase "p1" finds P1, and "2,5" is read with a
// decimal comma as 2.5.
TEST_F(ProductScreensTest, AddByCodeDialogTakesCodesQuantitiesAndBarCodes) {
  product(QStringLiteral("P1"), 0, QStringLiteral("EAN='7070000000017', price=50"));
  const qint64 order = document(DocumentKind::Order);
  show(DocumentKind::Order, order);
  ItemsAddForm add(*dm);
  add.prepare(ItemsAddForm::Mode::Code);
  ASSERT_TRUE(add.codeEdit()->isEnabled());

  type(add.codeEdit(), QStringLiteral("p1"));  // codes are found regardless of case
  type(add.quantityEdit(), QStringLiteral("2,5"));
  EXPECT_EQ(lineCount(QStringLiteral("productcode='P1' AND itemcount=2.5")), 1);
  EXPECT_TRUE(add.notFoundMarker()->isHidden());

  // Not a number: nothing is added.
  type(add.codeEdit(), QStringLiteral("P1"));
  // "to" is not a number, so no line is added. lineCount("1") counts every line, and it stays at
  // 1.
  type(add.quantityEdit(), QStringLiteral("to"));
  EXPECT_EQ(lineCount(QStringLiteral("1")), 1);

  // An unknown code adds nothing and shows the not-found marker instead.
  type(add.codeEdit(), QStringLiteral("NOPE"));
  type(add.quantityEdit(), QStringLiteral("1"));
  EXPECT_FALSE(add.notFoundMarker()->isHidden());

  // The bar-code mode: each scan adds one, found by EAN.
  add.skipCountBox()->setChecked(true);
  type(add.codeEdit(), QStringLiteral("7070000000017"));
  type(add.codeEdit(), QStringLiteral("7070000000017"));
  EXPECT_EQ(lineCount(QStringLiteral("productcode='P1' AND itemcount=1")), 2);
  EXPECT_TRUE(add.codeEdit()->text().isEmpty());
  EXPECT_EQ(ReadSectionString(QStringLiteral("STANDARD"), QStringLiteral("ItemsSkipCount")), QStringLiteral("1"));

  add.show();
  // Typing "00" as a code closes the dialog as accepted.
  type(add.codeEdit(), QStringLiteral("00"));
  EXPECT_FALSE(add.isVisible());
  EXPECT_EQ(add.result(), QDialog::Accepted);
}

// Line A is 3 × 1250 = 3750, and its VATcode 1 gives 4312.50, which is 3750 × 1.25. Line B is 1 ×
// 10 = 10. The order is by date, then mark, so B, marked 'A', is row 0 and A, marked 'B', is row
// 1. Sums are shown with a space as thousands separator and two decimals.
TEST_F(ProductScreensTest, LineGridShowsSumsAndVatAndKeepsSectionsWhenOrdering) {
  const qint64 order = document(DocumentKind::Order);
  line(QStringLiteral("orderid"), order, QStringLiteral("A"), 3, QStringLiteral("price=1250, mark='B', VATcode=1"));
  line(QStringLiteral("orderid"), order, QStringLiteral("B"), 1, QStringLiteral("price=10, mark='A'"));
  show(DocumentKind::Order, order);
  LineGrid grid(*dm, LineGridKind::Order);
  LineModel* m = grid.lineModel();
  const int sum = m->columnOfField(QStringLiteral("sum")), vat = m->columnOfField(QStringLiteral("sumVAT"));
  ASSERT_GE(sum, 0);
  ASSERT_GE(vat, 0);
  EXPECT_EQ(m->headerData(sum, Qt::Horizontal).toString(), QStringLiteral("Sum"));
  EXPECT_EQ(m->headerData(vat, Qt::Horizontal).toString(), QStringLiteral("Sum inkl. mva"));
  ASSERT_EQ(m->rowCount(), 2);
  // Ordered "date,mark": section A first.
  EXPECT_EQ(m->index(1, sum).data().toString(), QStringLiteral("3 750.00"));
  EXPECT_EQ(m->index(1, vat).data().toString(), QStringLiteral("4 312.50"));

  // Ordering by a column keeps mark as the leading section, so price gives "mark,price". Ordering
  // by mark itself gives only "mark".
  grid.orderByColumn(m->columnOfField(QStringLiteral("price")));
  EXPECT_EQ(ItemsOrder(*dm), QStringLiteral("mark,price"));
  grid.orderByColumn(m->columnOfField(QStringLiteral("mark")));
  EXPECT_EQ(ItemsOrder(*dm), QStringLiteral("mark"));

  // The bar sums the document; the grid gets the line menu.
  LineEditorBar bar(*dm, LineGridKind::Order);
  bar.attachGrid(&grid);
  ASSERT_NE(bar.lineMenuAction(QStringLiteral("Oppdater vare")), nullptr);
  EXPECT_EQ(bar.lineMenuAction(QStringLiteral("Oppdater vare"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
  // With the cursor on line B, which has no discount set, the same-discount action asks about 0%.
  // The yes queued beforehand answers that question.
  answers->yes();
  ASSERT_TRUE(items().locateWhere(QStringLiteral("productcode='B'")));
  bar.lineMenuAction(QStringLiteral("Sett samme rabatt på alle varelinje"))->trigger();
  EXPECT_EQ(answers->questions().last(), QStringLiteral("Sett 0% rabatt på alle varelinjer?"));
  // In the order bar the separate sums-window button stays hidden. The update button writes the
  // net line sums into ordertotal, 3750 + 10 = 3760, not the VAT-inclusive sums.
  EXPECT_FALSE(bar.button(QStringLiteral("Summer varelinjer og vis i eget vindu"))->isVisibleTo(&bar));
  bar.button(QStringLiteral("Oppdater status og summer varelisten"))->click();
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT ordertotal FROM orders WHERE id=%1").arg(order)).toDouble(), 3760);
}

// While the print hook runs, both ShowPriceInOrder and OrderNoPriceNoPrint read "0". Afterwards
// ShowPriceInOrder is back at its earlier "1", and OrderNoPriceNoPrint is gone from STANDARD.
TEST_F(ProductScreensTest, PrintingTheLineListPutsThePrintSettingsBack) {
  WriteSectionString(QStringLiteral("STANDARD"), QStringLiteral("ShowPriceInOrder"), QStringLiteral("1"));
  QStringList seen;
  LineHooks().printLineList = [&](const QString& title) {
    seen << title << ReadSectionString(QStringLiteral("STANDARD"), QStringLiteral("ShowPriceInOrder"))
         << ReadSectionString(QStringLiteral("STANDARD"), QStringLiteral("OrderNoPriceNoPrint"));
  };
  LineEditorBar bar(*dm, LineGridKind::Transactions);
  bar.printLines();
  // Clearing the hook matters because the lambda captures the local list seen by reference.
  LineHooks().printLineList = nullptr;
  EXPECT_EQ(seen, (QStringList{QStringLiteral("VARELISTE"), QStringLiteral("0"), QStringLiteral("0")}));
  EXPECT_EQ(ReadSectionString(QStringLiteral("STANDARD"), QStringLiteral("ShowPriceInOrder")), QStringLiteral("1"));
  // SectionKeys lists the keys of the pushed section, and ResetSection undoes the push.
  PushSection(QStringLiteral("STANDARD"));
  EXPECT_FALSE(Settings().SectionKeys().contains(QStringLiteral("OrderNoPriceNoPrint"), Qt::CaseInsensitive));
  ResetSection();
}

// One order line carries customer reference REF-9, and one offer line points at offer 3. The order
// table is filtered to status='Ferdig' beforehand, so the test can check that the filter comes
// back after the jump.
TEST_F(ProductScreensTest, TransactionsListSearchesAndJumpsToDocumentsAndBack) {
  const qint64 order = document(DocumentKind::Order, QStringLiteral("ordernumber='O-7'"));
  line(QStringLiteral("orderid"), order, QStringLiteral("KABEL"), 1, QStringLiteral("customerorder='REF-9'"));
  line(QStringLiteral("offerid"), 3, QStringLiteral("ROR"), 1);
  ASSERT_TRUE(dm->OrderQS().refresh());
  ASSERT_TRUE(dm->OrderTable().setFilter(QStringLiteral("status='Ferdig'")));
  ASSERT_TRUE(db::OpenTable(dm->OrderTable()));
  App().doc.CurrentOrderId = 55;

  // Opening the transactions list sets CurrentOrderId back to 0. In this list the sums-window
  // button is visible, unlike in the order bar.
  lineScreens->ShowItems(QStringLiteral("1=1"));
  ItemsListForm& l = *lineScreens->itemsList();
  EXPECT_EQ(App().doc.CurrentOrderId, 0);
  EXPECT_EQ(l.caption(), QStringLiteral("Varetransaksjoner [ADMINISTRATOR]"));
  EXPECT_TRUE(l.bar()->button(QStringLiteral("Summer varelinjer og vis i eget vindu"))->isVisibleTo(l.bar()));
  // The search "ref-9" is given in lowercase and still finds the REF-9 line alone, one row.
  answers->text(QStringLiteral("ref-9"));
  l.filterByText();
  EXPECT_EQ(answers->textRequests().last().caption, QStringLiteral("Søk etter:"));
  ASSERT_EQ(items().rowCount(), 1);

  QString filterSeen;
  // During the jump the order table is filtered to the one order's id. The hook points the lines
  // at that document, as a document screen does. After openDocumentAt returns, both the order
  // filter and the search filter on the lines are as they were before.
  LineHooks().showDocument = [&](DocumentKind kind, qint64 id) {
    EXPECT_EQ(kind, DocumentKind::Order);
    EXPECT_EQ(id, order);
    filterSeen = dm->OrderTable().filter();
    // The document's screen points the lines at its own.
    SetItemsFilter(*dm, DocumentLineFilter(DocumentKind::Order, id));
  };
  LineModel* m = l.grid()->lineModel();
  const QModelIndex cell = m->index(0, m->columnOfField(QStringLiteral("ordernumber")));
  EXPECT_EQ(cell.data().toString(), QStringLiteral("O-7"));
  l.openDocumentAt(cell);
  LineHooks().showDocument = nullptr;
  EXPECT_EQ(filterSeen, QStringLiteral("id=%1").arg(order));
  EXPECT_EQ(dm->OrderTable().filter(), QStringLiteral("status='Ferdig'"));
  EXPECT_EQ(ItemsFilter(*dm), ItemsSearchFilter(QStringLiteral("ref-9")));
  EXPECT_EQ(items().rowCount(), 1);
  // The selection is said above the lines, and goes with "Vis alle".
  EXPECT_EQ(l.filterNote()->text(), QStringLiteral("Filter: «") + ItemsSearchFilter(QStringLiteral("ref-9")) + QStringLiteral("»"));
  EXPECT_FALSE(l.filterNote()->isHidden());

  // Ordering by a document number orders by its id.
  l.grid()->orderByColumn(m->columnOfField(QStringLiteral("ordernumber")));
  EXPECT_EQ(ItemsOrder(*dm), QStringLiteral("orderid"));
  l.showAll();
  EXPECT_EQ(items().rowCount(), 2);
  EXPECT_TRUE(l.filterNote()->isHidden());
}

// Locating PAKKE in the list before ShowPackageList makes it the package. The caption joins its
// code and text, and its id is kept in PackageProductId.
TEST_F(ProductScreensTest, PackageListTakesProductsFromTheAddDialog) {
  const qint64 pack = product(QStringLiteral("PAKKE"), 0, QStringLiteral("web=1, recalc_id=1, producttext='Bad'"));
  product(QStringLiteral("RØR"), 0, QStringLiteral("web=1, real_cost=12"));
  screens->ShowProductList();
  ASSERT_TRUE(products().locate(pack));
  screens->ShowPackageList();
  PackageListForm& p = *screens->packageList();
  ASSERT_TRUE(p.isVisible());
  EXPECT_EQ(p.headerBand()->captionLabel()->text(), QStringLiteral("Pakkeliste: PAKKE Bad"));
  EXPECT_EQ(App().doc.PackageProductId, pack);

  // With a package list open, the add dialog puts the product into the package instead of a
  // document. 4 × real_cost 12 gives sumcost 48, and no document line is made. Closing the list
  // clears PackageProductId to 0.
  ItemsAddForm add(*dm);
  add.prepare(ItemsAddForm::Mode::Code);
  type(add.codeEdit(), QStringLiteral("RØR"));
  type(add.quantityEdit(), QStringLiteral("4"));
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT sumcost FROM package WHERE productid=%1").arg(pack)).toDouble(), 48);
  EXPECT_EQ(lineCount(QStringLiteral("1")), 0);
  p.closeList();
  EXPECT_EQ(App().doc.PackageProductId, 0);
}

}  // namespace
