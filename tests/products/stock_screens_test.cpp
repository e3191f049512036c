// The stock and price-list screens offscreen over the real schema: the stock list with its
// columns and captions, "Endre varelager", the stock status window, the consumption window,
// the price-list import with its preview and summary, the price update and the product
// list's stock menu with its rights and "Velg leverandør ...".
#include "../sales/lines_fixture.h"
#include "foundation/encodings.h"
#include "registers/products/product_registers.h"
#include "registers/products/ui/price_forms.h"
#include "registers/products/ui/product_list_form.h"
#include "registers/products/ui/product_screens.h"
#include "registers/products/ui/stock_forms.h"
#include "shell/screen_registry.h"
#include "shell/ui/header_band.h"
#include "support/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace bedrivo;
using namespace bedrivo::products;
using namespace bedrivo::products::ui;
using namespace Qt::StringLiterals;

namespace {

class StockScreens : public test::LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    if (HasFatalFailure()) return;
    // The settings folder is set to the fixture's appData path, so settings written here
    // (LastProductTable, ProductLocationName_2) go to that folder.
    Settings().SetSettingsFolder(appData.path() + u"/"_s);
    // The table is dropped before each test so that the location test finds it missing at its
    // first choose().
    exec(u"DROP TABLE IF EXISTS lager_skjerm"_s);
    screens = std::make_unique<ProductScreens>(*dm);
  }
  // The product table is switched back before lager_skjerm is dropped, so no test leaves the data
  // module open on a table that is gone.
  void TearDown() override {
    QString error;
    if (dm->ProductTable().tableName() != u"product"_s) SwitchStockTable(*dm, u"product"_s, &error);
    screens.reset();
    exec(u"DROP TABLE IF EXISTS lager_skjerm"_s);
    LinesTest::TearDown();
  }
  std::unique_ptr<ProductScreens> screens;
};

// Product A has stock 5, B has a minimum of 2, and C has neither. Only two rows are expected under
// the stock filter.
TEST_F(StockScreens, TheStockListShowsStockAndMovesThePricesForward) {
  product(u"A"_s, 5);
  product(u"B"_s, 0, u"minstock=2"_s);
  product(u"C"_s, 0);
  ASSERT_TRUE(shell::OpenScreen(u"StockList"_s));
  StockListForm& list = *screens->stockList();
  test::ProcessEvents();
  // Opening the screen through the registry applies the stock filter to the shared product table.
  // It is not just a filter on the form.
  EXPECT_EQ(dm->ProductTable().filter(), QString::fromLatin1(kStockListFilter));
  EXPECT_EQ(dm->ProductTable().rowCount(), 2);
  // The caption carries the name of the table in use, here the default "product".
  EXPECT_EQ(list.headerBand()->captionLabel()->text(), u"LagerListe (product)"_s);
  EXPECT_EQ(list.filterChoice()->currentText(), u"Varelager (på lager og lagervare)"_s);
  QHeaderView* h = list.grid()->horizontalHeader();
  // This is an ASSERT, so the logicalIndex lookups below never ask past the 29 sections.
  ASSERT_EQ(h->count(), 29);
  // logicalIndex maps a visual position to a model column, so the header text shows the order the
  // user sees after sections are moved.
  EXPECT_EQ(list.grid()->model()->headerData(h->logicalIndex(0), Qt::Horizontal).toString(), u"EAN"_s);
  // Toggling moves the price columns forward. Innpris lands at visual 4 and Utpris at 9, and EAN
  // is pushed from first to the last position, 28.
  list.togglePricesFirst();
  EXPECT_EQ(list.grid()->model()->headerData(h->logicalIndex(4), Qt::Horizontal).toString(), u"Innpris"_s);
  EXPECT_EQ(list.grid()->model()->headerData(h->logicalIndex(9), Qt::Horizontal).toString(), u"Utpris"_s);
  EXPECT_EQ(list.grid()->model()->headerData(h->logicalIndex(28), Qt::Horizontal).toString(), u"EAN"_s);
  // A second toggle restores the original order, with EAN back at visual 0.
  list.togglePricesFirst();
  EXPECT_EQ(list.grid()->model()->headerData(h->logicalIndex(0), Qt::Horizontal).toString(), u"EAN"_s);
  list.closeList();
}

TEST_F(StockScreens, ChangingTheStockTableFollowsTheGridAndRefusesAMissingTable) {
  product(u"A"_s, 5);
  ProductLocationSelectForm form(*dm);
  // Row 0 is the fixed standard location, so its table cell is read-only.
  EXPECT_FALSE(form.grid()->item(0, 1)->flags() & Qt::ItemIsEditable);
  form.grid()->item(1, 0)->setText(u"Lager skjerm"_s);
  form.grid()->item(1, 1)->setText(u"lager_skjerm"_s);
  // The choice box follows text typed into the grid's name column straight away.
  EXPECT_EQ(form.choice()->itemText(1), u"Lager skjerm"_s);
  form.choice()->setCurrentIndex(1);
  // The table does not exist yet: refused, the product table closed.
  EXPECT_FALSE(form.choose());
  EXPECT_FALSE(dm->ProductTable().isOpen());
  EXPECT_EQ(answers->messages().size(), 1);
  // Queues the "yes" for the question that createTable asks before it makes the table.
  answers->yes();
  ASSERT_TRUE(form.createTable());
  ASSERT_TRUE(form.choose());
  EXPECT_EQ(dm->ProductTable().tableName(), u"lager_skjerm"_s);
  // A successful choice stores the table name under LastProductTable.
  EXPECT_EQ(ReadSectionString(u"STANDARD"_s, u"LastProductTable"_s), u"lager_skjerm"_s);
  EXPECT_EQ(screens->list()->headerBand()->captionLabel()->text(), u"Vareregister (lager_skjerm)"_s);
  // Rejecting the form still stores the edited rows. Grid row 1 is written with the suffix _2.
  form.reject();
  EXPECT_EQ(ReadSectionString(u"STANDARD"_s, u"ProductLocationName_2"_s), u"Lager skjerm"_s);
}

TEST_F(StockScreens, StatusWindowShowsTheFiguresOfTheList) {
  // For A: 10 units at real cost 50 give 500, a value of 80 % gives 400, and price 80 gives 800.
  // B's negative stock keeps it out of these sums.
  product(u"A"_s, 10, u"real_cost=50, value=80, price=80"_s);
  product(u"B"_s, -1, u"real_cost=50"_s);
  // Clearing the filter lets both rows count, so the filter shows 2 while only A is on stock.
  ASSERT_TRUE(dm->ProductTable().setFilter(QString()));
  ProductStatusForm& form = *screens->statusForm();
  ASSERT_TRUE(form.refresh());
  EXPECT_EQ(form.valueText(u"Varer i filterutvalg"_s), u"2"_s);
  EXPECT_EQ(form.valueText(u"Kostpris varelager"_s), u"500.00"_s);
  EXPECT_EQ(form.valueText(u"Varelagerverdi"_s), u"400.00"_s);
  EXPECT_EQ(form.valueText(u"Salgsverdi varelager"_s), u"800.00"_s);
  EXPECT_EQ(form.valueText(u"Varer på lager"_s), u"1"_s);
}

TEST_F(StockScreens, ConsumptionWindowRunsPerDocumentKindAndOrders) {
  exec(u"INSERT INTO items SET productcode='A', producttext='Vare A', date=NOW(), itemcount=2, orderid=1"_s);
  exec(u"INSERT INTO items SET productcode='B', producttext='Vare B', date=NOW(), itemcount=5, invoiceid=1"_s);
  // The period is the current year because the lines are dated NOW().
  const QString year = QString::number(QDate::currentDate().year());
  ASSERT_TRUE(SetReportPeriod(year + u".01.01"_s, year + u".12.31"_s));
  ProductCountForm& form = *screens->consumptionForm();
  form.show();
  test::ProcessEvents();
  // SetReportPeriod takes yyyy.MM.dd, but the edit shows the date as dd.MM.yyyy.
  EXPECT_EQ(form.fromEdit()->text(), u"01.01."_s + year);
  EXPECT_EQ(form.grid()->model()->rowCount(), 2);
  // The grid fills on show with all document kinds. B (5) comes before A (2) because rows are
  // ordered by quantity.
  EXPECT_EQ(form.grid()->model()->index(0, 0).data().toString(), u"B"_s);
  // Order lines only, so just A's line with orderid remains. The title names the document kind.
  ASSERT_TRUE(form.run(ConsumptionLink::Order));
  EXPECT_EQ(form.windowTitle(), u"Forbruk varer i ordre"_s);
  EXPECT_EQ(form.grid()->model()->rowCount(), 1);
  ASSERT_TRUE(form.run(ConsumptionLink::All));
  // Ordering by column 0, the product code, puts B first.
  ASSERT_TRUE(form.orderBy(0));
  EXPECT_EQ(form.grid()->model()->index(0, 0).data().toString(), u"B"_s);  // descending
  form.reject();
}

TEST_F(StockScreens, PriceListImportPreviewsAndSummarises) {
  const qint64 vendor = exec(u"INSERT INTO company SET companyname='Grossisten AS'"_s);
  product(u"P1"_s);
  QTemporaryDir dir;
  QFile f(dir.filePath(u"pris.txt"_s));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Fixed-width records of 90 characters. The code is at offset 4, the text at 18, the unit at 70
  // and the price at 73, with a decimal comma.
  QString line(90, QLatin1Char(' '));
  line.replace(4, 2, u"P1"_s).replace(18, 9, u"Blå kabel"_s).replace(70, 3, u"STK"_s).replace(73, 5, u"12,50"_s);
  QString second = line;
  second.replace(4, 2, u"N1"_s);
  // Windows-1252 gives "å" a single byte, so the field offsets hold as byte positions.
  f.write(EncodeWindows1252(line + u"\r\n"_s + second + u"\r\n"_s));
  f.close();
  ProductImportForm form(*dm);
  form.fileEdit()->setText(f.fileName());
  ASSERT_TRUE(form.showPreview());
  EXPECT_EQ(form.preview(0)->text(), u"P1"_s);
  EXPECT_EQ(form.preview(1)->text(), u"Blå kabel"_s);
  // The preview shows the price with a decimal point, so "12,50" was read as 12.5.
  EXPECT_EQ(form.preview(2)->text(), u"12.50"_s);
  // No supplier picked: refused.
  EXPECT_FALSE(form.runImport(false));
  form.supplier()->setSupplier(static_cast<int>(vendor), u"Grossisten AS"_s);
  form.choice(1)->setChecked(true);
  ASSERT_TRUE(form.runImport(false));
  // P1 already exists and is updated; N1 is new and is inserted.
  EXPECT_EQ(form.lastSummary().inserted, 1);
  EXPECT_EQ(form.lastSummary().updated, 1);
  EXPECT_TRUE(answers->messages().last().contains(u"Lest: 2, nye: 1, oppdatert: 1"_s)) << answers->messages().last().toStdString();
  // Both the updated P1 and the inserted N1 carry the imported cost.
  EXPECT_EQ(one(u"SELECT COUNT(*) FROM product WHERE cost=12.5"_s).toInt(), 2);
}

TEST_F(StockScreens, PriceUpdateTicksTheBoxOfAFieldTypedIn) {
  product(u"P1"_s, 0, u"cost=100, productgroup='EL'"_s);
  ProductPriceUpdateForm form(*dm);
  // Real keystrokes are typed, not setText, because the test checks that typing ticks the matching
  // box.
  form.value(0)->setFocus();
  form.value(0)->selectAll();
  QTest::keyClicks(form.value(0), u"10"_s);
  EXPECT_TRUE(form.box(0)->isChecked());
  form.groupEdit()->setText(u"EL"_s);
  // The group filter limits the update to products in group EL, which includes P1.
  form.groupBox()->setChecked(true);
  ASSERT_TRUE(form.updatePrices());
  // The cost of 100 becomes 110 with the value 10 in field 0.
  EXPECT_DOUBLE_EQ(one(u"SELECT cost FROM product"_s).toDouble(), 110);
  form.box(0)->setChecked(false);
  // With every box unticked, updatePrices refuses with the nothing-to-update message and writes
  // nothing.
  EXPECT_FALSE(form.updatePrices());
  EXPECT_TRUE(answers->messages().last().contains(QString::fromUtf8(kNothingToUpdate)));
  EXPECT_DOUBLE_EQ(one(u"SELECT cost FROM product"_s).toDouble(), 110);
}

TEST_F(StockScreens, TheProductListsStockMenuFollowsTheRightsAndChoosesAVendor) {
  product(u"P1"_s, 0, u"vendor=7, web=1"_s);
  product(u"P2"_s, 0, u"vendor=8, web=1"_s);
  ProductListForm& list = *screens->list();
  screens->ShowProductList();
  // Replaces the vendor picker, so no dialog opens and vendor 8 is chosen.
  list.chooseVendor = [] { return 8; };
  list.chooseVendorFilter();
  EXPECT_EQ(dm->ProductTable().filter(), u"vendor=8"_s);
  EXPECT_EQ(dm->ProductTable().rowCount(), 1);
  // Command states are only recomputed in updateCommands. The default user here has all four stock
  // commands enabled.
  list.updateCommands();
  for (const char* c : {"Sett varelager til 0", "Prisjustering", "Importer prisliste", "Importer rabattliste"})
    EXPECT_TRUE(list.commandAction(QString::fromUtf8(c))->isEnabled()) << c;
  App().user.AdministratorMode = false;
  App().user.CurrentUserRights = u"product=RWDI;"_s;
  // Called again after the user changes, because rights are read only when commands are updated.
  list.updateCommands();
  for (const char* c : {"Sett varelager til 0", "Prisjustering", "Importer prisliste", "Importer rabattliste"})
    EXPECT_FALSE(list.commandAction(QString::fromUtf8(c))->isEnabled()) << c;
  // Varelagerstatus stays available under the reduced rights.
  EXPECT_TRUE(list.commandAction(u"Varelagerstatus"_s)->isEnabled());
  list.closeList();
}

}  // namespace
