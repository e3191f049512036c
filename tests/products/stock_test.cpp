// Stock tables, counting and resets, the stock status and the consumption summary.
#include "../sales/lines_fixture.h"
#include "registers/products/stock.h"
#include "registers/products/stock_tables.h"

#include <QFile>

using namespace bedrivo;
using namespace bedrivo::products;
using namespace Qt::StringLiterals;

namespace {

// Drops lager2 and ikke_lager around each test, and switches the product table back to "product"
// on teardown so later tests start on the default table.
class Stock : public test::LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    if (HasFatalFailure()) return;
    exec(u"DROP TABLE IF EXISTS lager2, ikke_lager"_s);
  }
  void TearDown() override {
    QString error;
    if (dm->ProductTable().tableName() != u"product"_s) SwitchStockTable(*dm, u"product"_s, &error);
    exec(u"DROP TABLE IF EXISTS lager2, ikke_lager"_s);
    LinesTest::TearDown();
  }
  // Lists one column across all rows ordered by product code, with NULL shown as '-'. For example,
  // A 5, B -2 and C 0 give "5,-2,0". The column and table are put into the SQL as given.
  QString stocks(const char* column = "instock", const char* table = "product") {
    return one(u"SELECT GROUP_CONCAT(IFNULL(%1,'-') ORDER BY productcode) FROM %2"_s.arg(QLatin1String(column),
                                                                                          QLatin1String(table)))
        .toString();
  }
  // Holds the count files written by the tests.
  QTemporaryDir dir;
};

TEST_F(Stock, OnlyTablesOfTheProductLayoutAreStockTables) {
  QString error;
  ASSERT_TRUE(CreateStockTable(*sql, u"lager2"_s, &error)) << error.toStdString();
  // A second create of the same name fails, and so does a name with a hyphen.
  EXPECT_FALSE(CreateStockTable(*sql, u"lager2"_s, &error));
  EXPECT_FALSE(CreateStockTable(*sql, u"lager-3"_s, &error));
  exec(u"CREATE TABLE ikke_lager LIKE product"_s);
  // Same layout as product except that instock is text, so this table must not pass as a stock
  // table.
  exec(u"ALTER TABLE ikke_lager MODIFY instock VARCHAR(10)"_s);
  struct Case {
    const char* table;
    bool ok;
  } cases[] = {
      {"product", true},        {"lager2", true},           {"LAGER2", false},  // names are case-sensitive  {"finnes_ikke", false},
      {"orders", false},        {"ikke_lager", false},      {"lager-2", false}, {"lager2`; DROP TABLE product; --", false},
      {"", false},              {"x234567890123456789012345678901234567890123456789012345678901234", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // An empty problem text means the table is accepted. Names that are empty, overlong or carry
    // SQL are refused.
    EXPECT_EQ(StockTableProblem(*sql, QString::fromUtf8(c.table)).isEmpty(), c.ok);
  }
}

TEST_F(Stock, SwitchingTablesRemembersTheChoiceOrClosesTheList) {
  QString error;
  ASSERT_TRUE(CreateStockTable(*sql, u"lager2"_s, &error));
  product(u"P1"_s, 5);
  exec(u"INSERT INTO lager2 (productcode, instock) VALUES ('L1', 7), ('L2', 8)"_s);
  db::Dataset& p = dm->ProductTable();
  // Switching to lager2 opens it and stores the choice as LastProductTable.
  ASSERT_TRUE(SwitchStockTable(*dm, u"lager2"_s, &error)) << error.toStdString();
  EXPECT_EQ(p.tableName(), u"lager2"_s);
  EXPECT_TRUE(p.isOpen());
  EXPECT_EQ(ReadSectionString(u"STANDARD"_s, u"LastProductTable"_s), u"lager2"_s);
  // The filter is cleared so both lager2 rows count.
  ASSERT_TRUE(p.setFilter(QString()));
  EXPECT_EQ(p.rowCount(), 2);

  for (const char* bad : {"finnes_ikke", "orders", "x; DROP TABLE product"}) {
    SCOPED_TRACE(bad);
    // LastProductTable is set again each round, so each failed switch is seen to clear it.
    WriteSectionString(u"STANDARD"_s, u"LastProductTable"_s, u"lager2"_s);
    EXPECT_FALSE(SwitchStockTable(*dm, QString::fromUtf8(bad), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(p.isOpen());
    EXPECT_TRUE(ReadSectionString(u"STANDARD"_s, u"LastProductTable"_s).isEmpty());
  }
  ASSERT_TRUE(SwitchStockTable(*dm, u"product"_s, &error));
  // After the bad names, product still holds its one row.
  EXPECT_EQ(one(u"SELECT COUNT(*) FROM product"_s).toInt(), 1);

  // Rows 2 to 6 of "Endre varelager" live in the settings; row 1 is fixed.
  QList<StockLocation> rows = ReadStockLocations();
  ASSERT_EQ(rows.size(), kStockTables);
  EXPECT_EQ(rows[0].name, u"Standard lager"_s);
  // Row 1 is saved. The change to row 0 is dropped, and row 0 reads back as the product table.
  rows[1] = {u"Lager Bergen"_s, u"lager2"_s};
  rows[0] = {u"Endret"_s, u"annet"_s};
  WriteStockLocations(rows);
  rows = ReadStockLocations();
  EXPECT_EQ(rows[0].table, u"product"_s);
  EXPECT_EQ(rows[1].name, u"Lager Bergen"_s);
  // List row 1 is stored with the suffix _2.
  EXPECT_EQ(ReadSectionString(u"STANDARD"_s, u"ProductLocationTable_2"_s), u"lager2"_s);
}

TEST_F(Stock, ResetsChangeEveryRowOfTheTableInUse) {
  product(u"A"_s, 5);
  product(u"B"_s, -2);
  product(u"C"_s, 0, u"minstock=3"_s);
  db::Dataset& p = dm->ProductTable();
  ASSERT_TRUE(p.setFilter(u"productcode='A'"_s));
  QString error;
  qint64 changed = 0;
  // MarkCounted copies instock into inrecentstock for every row, ignoring the filter on A. The
  // date is stored as 2013-09-19 00:00:00.
  ASSERT_TRUE(RunStockReset(*sql, u"product"_s, StockReset::MarkCounted, QDate(2013, 9, 19), &changed, &error));
  EXPECT_EQ(stocks("inrecentstock"), u"5,-2,0"_s);
  EXPECT_EQ(one(u"SELECT COUNT(*) FROM product WHERE inrecentstockdate='2013-09-19 00:00:00'"_s).toInt(), 3);

  // The list shows one product; the question names all three, "no" changes nothing.
  answers->no();
  // Answering "no" leaves the stock as it was and returns false.
  EXPECT_FALSE(ResetStock(*dm, StockReset::ToZero));
  ASSERT_EQ(answers->questions().size(), 1);
  EXPECT_TRUE(answers->questions()[0].startsWith(u"Vil du sette varelageret til 0?"_s));
  EXPECT_TRUE(answers->questions()[0].contains(u"alle 3 varer i tabellen product"_s));
  EXPECT_EQ(stocks(), u"5,-2,0"_s);
  answers->yes();
  ASSERT_TRUE(ResetStock(*dm, StockReset::ToZero));
  EXPECT_EQ(stocks(), u"0,0,0"_s);

  answers->yes();
  // BackToCounted restores instock from the counted values, giving 5,-2,0 again.
  ASSERT_TRUE(ResetStock(*dm, StockReset::BackToCounted));
  EXPECT_EQ(stocks(), u"5,-2,0"_s);

  // Another stock table is changed alone.
  ASSERT_TRUE(CreateStockTable(*sql, u"lager2"_s, &error));
  exec(u"INSERT INTO lager2 (productcode, instock) VALUES ('L1', 4)"_s);
  // Only lager2's single row changes. The product figures stay at 5,-2,0.
  ASSERT_TRUE(RunStockReset(*sql, u"lager2"_s, StockReset::ToZero, QDate(2013, 9, 19), &changed, &error));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(stocks(), u"5,-2,0"_s);
  // orders is not a stock table, so the reset is refused.
  EXPECT_FALSE(RunStockReset(*sql, u"orders"_s, StockReset::ToZero, QDate(2013, 9, 19), &changed, &error));
}

TEST_F(Stock, ACountFileSetsStockAndCountByCodeOrEan) {
  product(u"A"_s, 5);
  product(u"B"_s, 1, u"EAN='7040000000017'"_s);
  product(u"C"_s, 9);
  QFile f(dir.filePath(u"telling.txt"_s));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // "A,12" sets A by code. "7040000000017;3,5" finds B by EAN, with ';' as separator and 3,5 read
  // as 3.5. The unknown code and the word "mange" become problems.
  f.write("A,12\r\n7040000000017;3,5\r\nUKJENT,1\r\nC,mange\r\n\r\nC\r\n");
  f.close();
  StockCountResult r;
  QString error;
  ASSERT_TRUE(CountStockFromFile(*sql, u"product"_s, f.fileName(), QDate(2013, 9, 19), &r, &error))
      << error.toStdString();
  // Two lines are counted. The problems are listed in file order, and the first two are checked.
  EXPECT_EQ(r.counted, 2);
  ASSERT_EQ(r.problems.size(), 3) << r.problems.join(u"; "_s).toStdString();
  EXPECT_TRUE(r.problems[0].contains(u"UKJENT"_s));
  EXPECT_TRUE(r.problems[1].contains(u"mange"_s));
  // C is not counted, so its stock stays 9 and its counted value stays 0.
  EXPECT_EQ(stocks(), u"12,3.5,9"_s);
  EXPECT_EQ(stocks("inrecentstock"), u"12,3.5,0"_s);
  EXPECT_EQ(one(u"SELECT COUNT(*) FROM product WHERE inrecentstockdate='2013-09-19'"_s).toInt(), 2);
}

TEST_F(Stock, StatusSumsTheStockAndCountsTheFilter) {
  // The worked example: 10 x 50 cost, 80 % saleability, price 80.
  product(u"A"_s, 10, u"real_cost=50, value=80, price=80, weight=1.5, user_favorite=1"_s);
  // Saleability 0 counts as 100 %.
  product(u"B"_s, 2, u"real_cost=10, value=0, price=20, weight=0, minstock=1"_s);
  // Negative stock is out of the stock sums but in the filter's count.
  product(u"C"_s, -4, u"real_cost=100, value=100, price=100, minstock=2"_s);
  product(u"D"_s, 0, u"real_cost=100, price=100"_s);
  StockStatus s;
  QString error;
  // The filter instock<>0 keeps A, B and C. The filter sums include C's negative stock, so cost is
  // 500 + 20 - 400.
  ASSERT_TRUE(ComputeStockStatus(*sql, u"product"_s, u"instock<>0"_s, &s, &error)) << error.toStdString();
  EXPECT_EQ(s.filterRows, 3);
  EXPECT_DOUBLE_EQ(s.filterCost, 500 + 20 - 400);
  EXPECT_DOUBLE_EQ(s.filterWeight, 15 + 0 - 8);
  EXPECT_EQ(s.all, 4);
  EXPECT_EQ(s.favourites, 1);
  // B and C have a minimum set, so stocked is 2. A and B have positive stock, so inStock is 2.
  EXPECT_EQ(s.stocked, 2);
  EXPECT_EQ(s.inStock, 2);
  EXPECT_DOUBLE_EQ(s.stockCost, 500 + 20);
  // B's value of 0 counts as 100 %, so it adds its full 2 x 10.
  EXPECT_DOUBLE_EQ(s.stockValue, 400 + 20);
  // The sale value is 10 x 80 for A plus 2 x 20 for B.
  EXPECT_DOUBLE_EQ(s.saleValue, 800 + 40);
  EXPECT_DOUBLE_EQ(s.stockWeight, 15);
  const QList<StockStatusRow> rows = StockStatusRows(s);
  const auto shown = [&rows](const QString& label) {
    for (const StockStatusRow& r : rows)
      if (r.label == label) return r.value + u" "_s + r.unit;
    return QString();
  };
  // Amounts show two decimals with "Kr", weight shows as a plain number with "Kg", and counts show
  // with "stk".
  EXPECT_EQ(shown(u"Kostpris varelager"_s), u"520.00 Kr"_s);
  EXPECT_EQ(shown(u"Vekt varelager"_s), u"15 Kg"_s);
  EXPECT_EQ(shown(u"Varer i vareregisteret"_s), u"4 stk"_s);
  // A table that does not exist fails the computation.
  EXPECT_FALSE(ComputeStockStatus(*sql, u"finnes_ikke"_s, QString(), &s, &error));
}

TEST_F(Stock, ConsumptionCoversTheWholeLastDayAndTheChosenDocuments) {
  // Dates are given as yyyy.MM.dd. The period runs from 1 January to 31 January 2026.
  const QString from = u"2026.01.01"_s, to = u"2026.01.31"_s;
  struct Line {
    const char* code;
    const char* date;
    const char* link;
    double count;
  } lines[] = {
      {"A", "2026-01-31 18:30:00", "orderid=1", 2},  {"A", "2026-01-05 08:00:00", "invoiceid=1", 3},
      {"B", "2026-01-10 12:00:00", "poid=1", 7},     {"B", "2026-02-01 00:00:00", "orderid=1", 100},
      {"C", "2025-12-31 23:59:59", "offerid=1", 50},
  };
  for (const Line& l : lines)
    exec(u"INSERT INTO items SET productcode='%1', producttext='Vare %1', date='%2', itemcount=%3, %4"_s
             .arg(QLatin1String(l.code), QLatin1String(l.date))
             .arg(l.count)
             .arg(QLatin1String(l.link)));
  struct Case {
    ConsumptionLink link;
    const char* expected;  // code:lines:count, in order of quantity
  } cases[] = {
      {ConsumptionLink::All, "B:1:7 A:2:5"},
      {ConsumptionLink::Order, "A:1:2"},
      {ConsumptionLink::Invoice, "A:1:3"},
      {ConsumptionLink::Purchase, "B:1:7"},
      {ConsumptionLink::Offer, ""},
  };
  for (const Case& c : cases) {
    const QString q = ConsumptionSql(from, to, c.link, u"antall"_s);
    SCOPED_TRACE(q.toStdString());
    db::Result r;
    ASSERT_TRUE(sql->query(q, r)) << sql->lastError().toStdString();
    QStringList got;
    for (int i = 0; i < r.rowCount(); ++i)
      got << r.value(i, u"varenummer"_s).toString() + u":"_s + r.value(i, u"varelinjer"_s).toString() + u":"_s +
                 QString::number(r.value(i, u"antall"_s).toDouble());
    EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromUtf8(c.expected));
  }
  // A column alias carrying SQL gives an empty query, and so does month 13.
  EXPECT_TRUE(ConsumptionSql(from, to, ConsumptionLink::All, u"antall; DROP TABLE items"_s).isEmpty());
  EXPECT_TRUE(ConsumptionSql(u"2026.13.01"_s, to, ConsumptionLink::All, u"antall"_s).isEmpty());
  // Through the shared query, on the report period.
  ASSERT_TRUE(SetReportPeriod(from, to));
  QString error;
  // Runs over the report period into the shared ProductCountQuery, ordered by varenummer.
  ASSERT_TRUE(RunConsumption(*dm, ConsumptionLink::All, u"varenummer"_s, &error)) << error.toStdString();
  ASSERT_EQ(dm->ProductCountQuery().rowCount(), 2);
  // B comes first, so the order by varenummer is descending here.
  EXPECT_EQ(dm->ProductCountQuery().valueAt(0, u"varenummer"_s).toString(), u"B"_s);
}

}  // namespace
