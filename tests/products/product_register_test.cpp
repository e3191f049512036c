// The product register: the price rule on save, the recalculation of all products, the
// list's filters and the actions that change products.
#include "../sales/lines_fixture.h"
#include "registers/products/product_actions.h"
#include "registers/products/product_filters.h"
#include "registers/products/product_price.h"
#include "registers/products/product_rules.h"
#include "registers/products/recalculate_products.h"
#include "registers/sales/line_query.h"

#include <QDate>
#include <cmath>

using namespace bedrivo;
using namespace bedrivo::products;

namespace {

class ProductRegister : public test::LinesTest {
 protected:
  db::Dataset& table() { return dm->ProductTable(); }
  // If the base setup fails fatally, this returns before opening the product table, which every
  // test here uses.
  void SetUp() override {
    LinesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openProducts());
  }
  // Saves a new product through the table's rules.
  bool save(const QString& code, const QList<QPair<const char*, QVariant>>& values) {
    // Stops if the insert fails. Otherwise it sets the code and then each value in list order, and
    // returns the result of post, where the save rules run.
    if (!table().insert()) return false;
    table().setValue(QStringLiteral("productcode"), code);
    for (const auto& [k, v] : values) table().setValue(QString::fromLatin1(k), v);
    return table().post();
  }
  // Reads straight from the database rather than the dataset buffer, so it shows what was posted.
  // The column name is backquoted and the code is quoted with db::SqlText.
  QVariant col(const QString& code, const char* column) {
    return one(QStringLiteral("SELECT `%1` FROM product WHERE productcode=%2")
                   .arg(QLatin1String(column), db::SqlText(code)));
  }
};

TEST_F(ProductRegister, SaveRuleDerivesCostAndPrice) {
  // The inputs, in order, are cost, discount, freight, direct cost, kroner and percent mark-up,
  // the two rounding flags, usertag and a typed price. They are followed by the expected real cost
  // and price.
  struct Case {
    const char* name;
    double cost, discount, freight, direct, addsum, addpercent;
    bool krone, krone4;
    int usertag;
    double typedPrice, realCost, price;
  } cases[] = {
      {"no mark-up: price is the purchase price", 100, 10, 5, 2, 0, 0, false, false, 0, 0, 97, 100},
      {"percent mark-up", 100, 10, 5, 2, 0, 25, false, false, 0, 0, 97, 121.25},
      {"krone rounding", 100, 10, 5, 2, 0, 25, true, false, 0, 0, 97, 122},
      {"four-krone rounding", 100, 10, 5, 2, 0, 25, true, true, 0, 0, 97, 124},
      {"a multiple of four stays", 96, 0, 0, 0, 0, 25, true, true, 0, 0, 96, 120},
      {"a whole price stays", 80, 0, 0, 0, 20, 0, true, false, 0, 0, 80, 100},
      {"7.99 to 8", 7.99, 0, 0, 0, 0, 0, true, true, 0, 0, 7.99, 8},
      {"9 to 12", 9, 0, 0, 0, 0, 0, true, true, 0, 0, 9, 12},
      {"cent noise is not a krone", 100.001, 0, 0, 0, 0, 0, true, false, 0, 0, 100.001, 100},
      {"kroner mark-up", 50, 0, 0, 0, 30, 10, false, false, 0, 0, 50, 85},
      {"negative mark-up counts", 100, 0, 0, 0, -10, 0, false, false, 0, 0, 100, 90},
      {"locked price stays", 100, 0, 0, 0, 0, 50, true, false, 1, 333.33, 100, 333.33},
      {"negative price is not rounded", 0, 0, 0, 0, -5.5, 0, true, false, 0, 0, 0, -5.5},
  };
  // Worked from the table: 100 with discount 10, freight 5 and direct cost 2 gives real cost 97.
  // 25 % on 97 gives 121.25, which krone rounding lifts to 122 and four-krone rounding to 124.
  // Without mark-up the price is the cost of 100, not 97. 50 with 10 % and 30 kroner gives 85, and
  // usertag 1 keeps the typed 333.33.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rounding flags are global rules, so both are set anew for every case before its save.
    App().rules.KroneAvrunding = c.krone;
    App().rules.Krone4Avrunding = c.krone4;
    // Each case gets its own code (S1, S2 and so on), since product codes must be unique.
    const QString code = QStringLiteral("S%1").arg(++n);
    ASSERT_TRUE(save(code, {{"cost", c.cost},
                            {"discount", c.discount},
                            {"freight", c.freight},
                            {"direct_cost", c.direct},
                            {"addsum", c.addsum},
                            {"addpercent", c.addpercent},
                            {"usertag", c.usertag},
                            {"price", c.typedPrice}}))
        << table().lastError().toStdString();
    // Both values are read back from the database with a tolerance of 1e-9.
    EXPECT_NEAR(col(code, "real_cost").toDouble(), c.realCost, 1e-9);
    EXPECT_NEAR(col(code, "price").toDouble(), c.price, 1e-9);
  }
}

TEST_F(ProductRegister, SaveRuleKeepsStockLimitsFlagsAndDefaults) {
  // The save stamps user and usergroup from these current-user values.
  App().user.CurrentUserId = 3;
  App().user.CurrentGroupId = 30;
  // The save changes several of these inputs: minstock above maxstock, a usertag of 3, a recalc_id
  // and a value of 0, as checked below.
  ASSERT_TRUE(save(QStringLiteral("A"), {{"minstock", 10},
                                         {"maxstock", 5},
                                         {"piece", QStringLiteral("stk")},
                                         {"productgroup", QStringLiteral("EL")},
                                         {"addpercent", 20},
                                         {"vendor", 44},
                                         {"recalc_id", 7},
                                         {"usertag", 3},
                                         {"value", 0}}));
  // maxstock is raised to the minstock of 10, recalc_id and usertag become 0, and value becomes
  // 100.
  EXPECT_DOUBLE_EQ(col(QStringLiteral("A"), "maxstock").toDouble(), 10);
  EXPECT_EQ(col(QStringLiteral("A"), "recalc_id").toInt(), 0);
  EXPECT_EQ(col(QStringLiteral("A"), "usertag").toInt(), 0);
  EXPECT_DOUBLE_EQ(col(QStringLiteral("A"), "value").toDouble(), 100);
  EXPECT_EQ(col(QStringLiteral("A"), "user").toInt(), 3);
  EXPECT_EQ(col(QStringLiteral("A"), "usergroup").toInt(), 30);
  EXPECT_EQ(col(QStringLiteral("A"), "lastpriceupdate").toDateTime().date(), QDate::currentDate());

  // The next new product starts from the last one saved.
  ASSERT_TRUE(table().insert());
  EXPECT_EQ(table().value(QStringLiteral("piece")).toString(), QStringLiteral("stk"));
  EXPECT_EQ(table().value(QStringLiteral("productgroup")).toString(), QStringLiteral("EL"));
  EXPECT_DOUBLE_EQ(table().value(QStringLiteral("addpercent")).toDouble(), 20);
  EXPECT_EQ(table().value(QStringLiteral("vendor")).toInt(), 44);
  EXPECT_DOUBLE_EQ(table().value(QStringLiteral("value")).toDouble(), 100);
  table().cancel();

  // An edit that changes no price keeps the old update date.
  exec(QStringLiteral("UPDATE product SET lastpriceupdate='2020-01-01' WHERE productcode='A'"));
  ASSERT_TRUE(table().refresh());
  ASSERT_TRUE(table().locateWhere(QStringLiteral("productcode='A'")));
  ASSERT_TRUE(table().setValue(QStringLiteral("producttext"), QStringLiteral("Ny tekst")));
  ASSERT_TRUE(table().post());
  EXPECT_EQ(col(QStringLiteral("A"), "lastpriceupdate").toDateTime().date(), QDate(2020, 1, 1));
  // Changing the cost sets the price update date to today.
  ASSERT_TRUE(table().setValue(QStringLiteral("cost"), 10));
  ASSERT_TRUE(table().post());
  EXPECT_EQ(col(QStringLiteral("A"), "lastpriceupdate").toDateTime().date(), QDate::currentDate());
}

TEST_F(ProductRegister, SaveRefusesBlankCodesBadVatCodesAndDuplicates) {
  ASSERT_TRUE(table().insert());
  // A code made only of spaces is refused, and the record stays in edit state so it can be
  // corrected.
  table().setValue(QStringLiteral("productcode"), QStringLiteral("  "));
  EXPECT_FALSE(table().post());
  EXPECT_TRUE(table().isEditing());
  table().setValue(QStringLiteral("productcode"), QStringLiteral("V"));
  // vatcode 5 is refused with a message naming it, while 4 is accepted.
  table().setValue(QStringLiteral("vatcode"), 5);
  EXPECT_FALSE(table().post());
  table().setValue(QStringLiteral("vatcode"), 4);
  EXPECT_TRUE(table().post());
  // So far there are exactly two messages, in this order: the blank code and the bad VAT code.
  ASSERT_EQ(answers->messages().size(), 2);
  EXPECT_EQ(answers->messages()[0], QStringLiteral("Feil: ") + QString::fromUtf8(kBlankProductCode));
  EXPECT_TRUE(answers->messages()[1].contains(QStringLiteral("Ugyldig momskode: 5")));
  // The unique key refuses a second "V"; the record stays in edit state.
  EXPECT_FALSE(save(QStringLiteral("V"), {}));
  EXPECT_TRUE(table().isEditing());
  EXPECT_FALSE(table().lastError().isEmpty());
  table().cancel();

  // Deleting asks with the table's name.
  answers->no();
  ASSERT_TRUE(table().locateWhere(QStringLiteral("productcode='V'")));
  EXPECT_FALSE(table().remove());
  const QString text = table().value(QStringLiteral("producttext")).toString();
  EXPECT_EQ(answers->questions().last(),
            QStringLiteral("Vil du slette produktet «V") + (text.isEmpty() ? QString() : QLatin1Char(' ') + text) +
                QStringLiteral("» fra varelisten (product)?"));
}

TEST_F(ProductRegister, PriceInclVatAndSupplierName) {
  // The company is inserted first and CompanyQS is refreshed, so the vendor lookup can find the
  // name.
  const qint64 vendor = exec(QStringLiteral("INSERT INTO company SET companyname='Grossist AS'"));
  ASSERT_TRUE(dm->CompanyQS().refresh());
  product(QStringLiteral("A"), 0, QStringLiteral("price=80, vatcode=1, vendor=%1").arg(vendor));
  product(QStringLiteral("B"), 0, QStringLiteral("price=80, vatcode=7"));
  ASSERT_TRUE(table().refresh());
  ASSERT_TRUE(table().locateWhere(QStringLiteral("productcode='A'")));
  // With vatcode 1 the price of 80 becomes 92, that is 80 × 1.15; with vatcode 7 it stays at 80.
  EXPECT_DOUBLE_EQ(table().value(QStringLiteral("PriceInclVAT")).toDouble(), 92);
  EXPECT_EQ(table().value(QStringLiteral("product_companyname")).toString(), QStringLiteral("Grossist AS"));
  ASSERT_TRUE(table().locateWhere(QStringLiteral("productcode='B'")));
  EXPECT_DOUBLE_EQ(table().value(QStringLiteral("PriceInclVAT")).toDouble(), 80);
}

// The recalculation must give each row what saving it would give (without rounding).
TEST_F(ProductRegister, RecalculateAllProductsEqualsTheSaveRule) {
  // The inputs are SQL text so that a column can be NULL. price and real_cost start at -1, so any
  // row the recalculation skipped would show.
  struct Row {
    const char* cost;
    const char* discount;
    const char* freight;
    const char* direct;
    const char* addsum;
    const char* addpercent;
    const char* usertag;
  } rows[] = {
      {"100", "10", "5", "2", "0", "0", "0"},     {"100", "10", "5", "2", "0", "25", "0"},
      {"99.99", "3.3", "0.7", "1.1", "2.5", "17.5", "0"}, {"100", "0", "0", "0", "-10", "0", "0"},
      {"100", "0", "0", "0", "0", "-5", "0"},    {"NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
      {"40", "NULL", "3", "NULL", "NULL", "12", "NULL"}, {"0.1", "0.2", "0.3", "0", "0.7", "33.3", "0"},
  };
  int n = 0;
  for (const Row& r : rows) {
    const QString values = QStringLiteral("cost=%1, discount=%2, freight=%3, direct_cost=%4, addsum=%5, addpercent=%6, "
                                          "usertag=%7, price=-1, real_cost=-1")
                               .arg(QLatin1String(r.cost), QLatin1String(r.discount), QLatin1String(r.freight),
                                    QLatin1String(r.direct), QLatin1String(r.addsum), QLatin1String(r.addpercent),
                                    QLatin1String(r.usertag));
    // Each row is written twice: R rows are only recalculated, while S rows are recalculated and
    // then saved again through the table below.
    product(QStringLiteral("R%1").arg(n), 0, values);
    product(QStringLiteral("S%1").arg(n), 0, values);
    ++n;
  }
  // usertag 1 locks the price, so the recalculation must leave 7 and 7 alone.
  product(QStringLiteral("LOCKED"), 0, QStringLiteral("cost=100, addpercent=50, usertag=1, price=7, real_cost=7"));
  ASSERT_TRUE(RecalculateAllProducts(*dm));
  ASSERT_TRUE(openProducts(QStringLiteral("productcode LIKE 'S%'")));
  // Edit and post on every S row apply the save rule. The loop runs over a copy of the id list
  // taken before the first post.
  for (qint64 id : std::vector<qint64>(table().ids())) {
    ASSERT_TRUE(table().locate(id));
    ASSERT_TRUE(table().edit());
    ASSERT_TRUE(table().post());
  }
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const QString r = QStringLiteral("R%1").arg(i), s = QStringLiteral("S%1").arg(i);
    // Bit for bit: the same arithmetic in the same order.
    EXPECT_EQ(col(r, "real_cost").toDouble(), col(s, "real_cost").toDouble());
    EXPECT_EQ(col(r, "price").toDouble(), col(s, "price").toDouble());
    // Recalculated rows carry user id 7.
    EXPECT_EQ(col(r, "user").toInt(), 7);
  }
  EXPECT_DOUBLE_EQ(col(QStringLiteral("LOCKED"), "price").toDouble(), 7);
  EXPECT_DOUBLE_EQ(col(QStringLiteral("LOCKED"), "real_cost").toDouble(), 7);
}

TEST_F(ProductRegister, RecalculationWithRoundingSavesEveryRowOfTheList) {
  // Only the opened list (web=1) is recalculated, with krone rounding on. A's cost of 10.5 gives a
  // price of 11, while B, outside the list, keeps the price of 100 it was created with.
  App().rules.KroneAvrunding = true;
  product(QStringLiteral("A"), 0, QStringLiteral("cost=10.5, web=1"));
  product(QStringLiteral("B"), 0, QStringLiteral("cost=10.5, web=0"));
  ASSERT_TRUE(openProducts(QStringLiteral("web=1")));
  EXPECT_EQ(RecalculateListWithRounding(*dm), 1);
  EXPECT_DOUBLE_EQ(col(QStringLiteral("A"), "price").toDouble(), 11);
  EXPECT_DOUBLE_EQ(col(QStringLiteral("B"), "price").toDouble(), 100);
}

TEST_F(ProductRegister, FreeFilterRangesAndTexts) {
  // Two codes around a dash with spaces become a code range. Otherwise the text is searched in
  // several columns, using LIKE for codes, texts and groups and equality for vendor ids and EAN.
  EXPECT_EQ(ProductFreeFilter(QStringLiteral("100 - 200")),
            QStringLiteral("productcode>='100' and productcode<='200'"));
  const QString text =
      QStringLiteral("productcode like '%abc%' OR producttext like '%abc%' OR vendorid = 'abc' OR vendorid2 = 'abc' OR "
                     "ean = 'abc' OR internaltext like '%abc%' OR productgroup like '%abc%'");
  EXPECT_EQ(ProductFreeFilter(QStringLiteral("abc")), text);
  // "100-abc" and "0-5" are not turned into ranges and fall back to the text search. An empty
  // input gives no filter.
  EXPECT_TRUE(ProductFreeFilter(QStringLiteral("100-abc")).startsWith(QStringLiteral("productcode like '%100-abc%'")));
  EXPECT_TRUE(ProductFreeFilter(QStringLiteral("0-5")).startsWith(QStringLiteral("productcode like '%0-5%'")));
  EXPECT_EQ(ProductFreeFilter(QString()), QString());

  product(QStringLiteral("150"), 0);
  product(QStringLiteral("250"), 0);
  product(QStringLiteral("O'Brien"), 0, QStringLiteral("productgroup='X'"));
  // The range compares codes as text: 150 lies between '100' and '200', but 250 does not.
  ASSERT_TRUE(ApplyProductFilter(*dm, ProductFreeFilter(QStringLiteral("100-200"))));
  EXPECT_EQ(table().rowCount(), 1);
  ASSERT_TRUE(ApplyProductFilter(*dm, ProductFreeFilter(QStringLiteral("O'Brien"))));
  EXPECT_EQ(table().rowCount(), 1);
  // The quotes in the typed text stay part of the searched value, so it matches no product.
  ASSERT_TRUE(ApplyProductFilter(*dm, ProductFreeFilter(QStringLiteral("x' OR '1'='1"))));
  EXPECT_EQ(table().rowCount(), 0);
}

TEST_F(ProductRegister, FilterChoicesAndSelections) {
  const QStringList choices = ProductFilterChoices();
  ASSERT_EQ(choices.size(), 17);
  EXPECT_EQ(choices.first(), QStringLiteral("Alle"));
  EXPECT_EQ(choices.last(), QStringLiteral("Populære produkt"));
  // Each choice maps to a fixed condition. A vendor id or a group is put into it, with the group's
  // quote escaped by a backslash.
  EXPECT_EQ(ProductFilterCondition(ProductFilter::Popular, {}, {}), QStringLiteral("web=1 OR sale=1 OR rwx_all=5"));
  EXPECT_EQ(ProductFilterCondition(ProductFilter::BelowMinimumVendor, 12, {}),
            QStringLiteral("minstock>instock AND vendor=12"));
  EXPECT_EQ(ProductFilterCondition(ProductFilter::ThisGroup, {}, QStringLiteral("EL'S")),
            QStringLiteral("productgroup='EL\\'S'"));
  EXPECT_TRUE(NeedsVendor(ProductFilter::ThisVendor));

  ProductSelection s;
  s.productgroup = QStringLiteral("EL");
  s.fromCode = QStringLiteral("100");
  s.toCode = QStringLiteral("200");
  s.favouritesOnly = true;
  s.stockOnly = true;
  s.notesText = QStringLiteral("kabel");
  // Each filled field adds a condition, joined by AND in this order. The notes text is matched
  // with LIKE inside object_text.
  EXPECT_EQ(ProductSelectionFilter(s),
            QStringLiteral("productgroup='EL' AND productcode>='100' AND productcode<='200' AND user_favorite=1 AND "
                           "(instock>0 or minstock>0) AND object_text like '%kabel%'"));
  // An empty group adds no condition, so the filter begins with the code range.
  s.productgroup.clear();
  EXPECT_TRUE(ProductSelectionFilter(s).startsWith(QStringLiteral("productcode>='100'")));
  // Both products are favourites in the code range with stock 3. Only 150's object text contains
  // "kabel", so one row remains.
  product(QStringLiteral("150"), 3, QStringLiteral("user_favorite=1, object_text='Jordkabel 3x2.5'"));
  product(QStringLiteral("160"), 3, QStringLiteral("user_favorite=1"));
  ASSERT_TRUE(ApplyProductFilter(*dm, ProductSelectionFilter(s)));
  EXPECT_EQ(table().rowCount(), 1);
  EXPECT_EQ(ProductListCaption(*dm), QStringLiteral("Vareregister (product)"));
}

TEST_F(ProductRegister, FavouritesAndSingleUnitStockChanges) {
  product(QStringLiteral("A"), 5, QStringLiteral("user_favorite=0, cost=10"));
  ASSERT_TRUE(table().refresh());
  ASSERT_TRUE(table().locateWhere(QStringLiteral("productcode='A'")));
  // Each toggle flips user_favorite between 0 and 1 in the database.
  ASSERT_TRUE(ToggleFavourite(*dm));
  EXPECT_EQ(col(QStringLiteral("A"), "user_favorite").toInt(), 1);
  ASSERT_TRUE(ToggleFavourite(*dm));
  EXPECT_EQ(col(QStringLiteral("A"), "user_favorite").toInt(), 0);

  // Another workstation takes 3 meanwhile; +1 must not write back the 5 this one has seen.
  exec(QStringLiteral("UPDATE product SET instock=instock-3 WHERE productcode='A'"));
  // The change is applied to the stored 2, not the 5 the dataset holds, so 2 + 1 = 3. It also
  // stamps lastorder with today's date.
  ASSERT_TRUE(ChangeStockByOne(*dm, +1));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A")), 3);
  EXPECT_EQ(col(QStringLiteral("A"), "lastorder").toDateTime().date(), QDate::currentDate());
  ASSERT_TRUE(ChangeStockByOne(*dm, -1));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A")), 2);
  // After -1, the dataset's own value also shows the stored 2.
  EXPECT_DOUBLE_EQ(table().value(QStringLiteral("instock")).toDouble(), 2);
}

TEST_F(ProductRegister, WeightPriceAdjustment) {
  // The group name O'B is written with a doubled quote in SQL.
  product(QStringLiteral("A"), 0, QStringLiteral("productgroup='O''B', weight=2.5, cost=1"));
  product(QStringLiteral("B"), 0, QStringLiteral("productgroup='O''B', weight=0, cost=1"));
  product(QStringLiteral("C"), 0, QStringLiteral("productgroup='X', weight=3, cost=1"));
  // An empty or non-numeric factor is refused and changes no cost.
  EXPECT_FALSE(AdjustPricesByWeight(*dm, QStringLiteral("O'B"), QStringLiteral("")));
  EXPECT_FALSE(AdjustPricesByWeight(*dm, QStringLiteral("O'B"), QStringLiteral("abc")));
  EXPECT_DOUBLE_EQ(col(QStringLiteral("A"), "cost").toDouble(), 1);
  // A decimal comma is accepted. A's cost becomes weight × factor, 2.5 × 12.5 = 31.25, and its
  // price follows through the recalculation. B, with weight 0, and C, in another group, keep a
  // cost of 1.
  ASSERT_TRUE(AdjustPricesByWeight(*dm, QStringLiteral("O'B"), QStringLiteral("12,5")));
  EXPECT_DOUBLE_EQ(col(QStringLiteral("A"), "cost").toDouble(), 31.25);
  EXPECT_DOUBLE_EQ(col(QStringLiteral("A"), "price").toDouble(), 31.25);  // recalculated
  EXPECT_DOUBLE_EQ(col(QStringLiteral("B"), "cost").toDouble(), 1);
  EXPECT_DOUBLE_EQ(col(QStringLiteral("C"), "cost").toDouble(), 1);
}

TEST_F(ProductRegister, FixUpperCaseNordicLetters) {
  // The cases show the rule: Ø, Æ and Å written in capitals inside a word that also has lowercase
  // letters become lowercase. All-capital words and capitals at the start of a word stay, and each
  // word is judged on its own.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"ØLBOKS", "ØLBOKS"},         {"KjØleskap", "Kjøleskap"}, {"BØtte", "Bøtte"},
      {"ÆRFUGL", "ÆRFUGL"},         {"blÅ", "blå"},             {"STÅL", "STÅL"},
      {"Øl og KjØkken", "Øl og Kjøkken"}, {"ØLBOKS KjØleskap", "ØLBOKS Kjøleskap"}, {"HÆrverk", "Hærverk"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FixUpperCaseNordic(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

  product(QStringLiteral("A"), 0, QStringLiteral("producttext='KjØleskap'"));
  product(QStringLiteral("B"), 0, QStringLiteral("producttext='ØLBOKS'"));
  exec(QStringLiteral("UPDATE product SET updated='2020-01-01 00:00:00'"));
  ASSERT_TRUE(openProducts());
  // Only A's text changes, and B keeps its 2020 update time, so unchanged products are not
  // written.
  EXPECT_EQ(FixProductTexts(*dm), 1);
  EXPECT_EQ(col(QStringLiteral("A"), "producttext").toString(), QStringLiteral("Kjøleskap"));
  EXPECT_EQ(col(QStringLiteral("B"), "updated").toDateTime().date(), QDate(2020, 1, 1));
}

TEST_F(ProductRegister, FetchingProductsIntoDocuments) {
  // The purchase order shown becomes the document context that the captions and fetches use.
  const qint64 po = document(sales::DocumentKind::PurchaseOrder, QStringLiteral("ordernumber='B-17'"));
  show(sales::DocumentKind::PurchaseOrder, po);
  EXPECT_EQ(FetchCaption(*dm), QStringLiteral("Hent til bestilling B-17"));
  EXPECT_EQ(FetchAllCaption(*dm), QStringLiteral("Hent alle til bestilling B-17"));
  product(QStringLiteral("LOW"), 2, QStringLiteral("maxstock=10, web=1"));
  product(QStringLiteral("FULL"), 10, QStringLiteral("maxstock=10, web=1"));
  product(QStringLiteral("OVER"), 12, QStringLiteral("maxstock=10, web=1"));
  ASSERT_TRUE(openProducts(QStringLiteral("web=1")));
  // Only products below maxstock are fetched, up to maxstock. LOW gets 10 − 2 = 8, while FULL at
  // 10 and OVER at 12 get nothing, so one line is added.
  EXPECT_EQ(FetchAllToPurchaseOrder(*dm), 1);
  EXPECT_EQ(lineCount(QStringLiteral("poid=%1").arg(po)), 1);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT itemcount FROM items WHERE productcode='LOW'")).toDouble(), 8);

  ASSERT_TRUE(table().locateWhere(QStringLiteral("productcode='FULL'")));
  // Fetching the current product on its own adds one unit, even though FULL is at maxstock.
  ASSERT_TRUE(FetchToDocument(*dm));
  EXPECT_EQ(lineCount(QStringLiteral("poid=%1 AND productcode='FULL' AND itemcount=1").arg(po)), 1);
  // Without a document context, the caption is empty.
  App().ClearDocumentContext();
  EXPECT_EQ(FetchCaption(*dm), QString());
}

TEST_F(ProductRegister, PriceHelpers) {
  // Zero stays 0, 4.004 with true comes down to 4, 0.5 with false goes up to 1, and a negative
  // value is returned unchanged.
  EXPECT_DOUBLE_EQ(KroneRound(0, true), 0);
  EXPECT_DOUBLE_EQ(KroneRound(4.004, true), 4);
  EXPECT_DOUBLE_EQ(KroneRound(0.5, false), 1);
  EXPECT_DOUBLE_EQ(KroneRound(-3.2, false), -3.2);
}

}  // namespace

namespace {

// A product on document lines stays: the lines name it by its code, and the message names
// the documents.
TEST_F(ProductRegister, AProductOnDocumentLinesIsNotDeleted) {
  product(QStringLiteral("D1"), 1);
  const qint64 o1 = document(sales::DocumentKind::Order, QStringLiteral("ordernumber='1001'"));
  const qint64 o2 = document(sales::DocumentKind::Order, QStringLiteral("ordernumber='1002'"));
  const qint64 inv = document(sales::DocumentKind::Invoice, QStringLiteral("ordernumber='17'"));
  // Order 1002 is named by two lines, one of which also names invoice 17, and the last line has no
  // document. The message lists each document once, orders before invoices, and counts the line
  // without a document.
  for (const QString& link : {QStringLiteral("orderid=%1").arg(o1), QStringLiteral("orderid=%1, invoiceid=%2").arg(o2).arg(inv),
                              QStringLiteral("orderid=%1").arg(o2), QStringLiteral("usertag=4")})
    exec(QStringLiteral("INSERT INTO items SET productcode='D1', itemcount=1, ") + link);
  table().refresh();
  ASSERT_TRUE(table().locateWhere(QStringLiteral("productcode='D1'")));
  // Clearing the recorded answers means the checks below see only this remove.
  answers->clear();
  EXPECT_FALSE(table().remove());
  // A blocked delete asks no question and only shows the message.
  EXPECT_EQ(answers->questions(), QStringList());
  EXPECT_EQ(answers->messages(),
            QStringList{QStringLiteral("Feil: Varen «D1» står på ordre 1001, 1002; faktura 17 og 1 varelinje uten "
                                       "dokument og kan ikke slettes.")});
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM product WHERE productcode='D1'")).toInt(), 1);
  // Once no line names it, it goes after the question that names it.
  exec(QStringLiteral("DELETE FROM items WHERE productcode='D1'"));
  // With the lines gone and the question answered yes, remove succeeds, and the question names the
  // code and the text "Vare D1".
  answers->yes();
  EXPECT_TRUE(table().remove());
  EXPECT_EQ(answers->questions().last(), QStringLiteral("Vil du slette produktet «D1 Vare D1» fra varelisten (product)?"));
}

}  // namespace
