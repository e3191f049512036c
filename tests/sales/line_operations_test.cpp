// The line operations: products into lines, packages, merging, the line clipboard file,
// bulk prices, hours from the calendar and the summaries.
#include "foundation/folders.h"
#include "lines_fixture.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/bulk_line_prices.h"
#include "registers/sales/hours_to_lines.h"
#include "registers/sales/line_clipboard.h"
#include "registers/sales/line_summaries.h"
#include "registers/sales/merge_lines.h"
#include "registers/sales/package_list.h"

#include <QFile>
#include <QFileDevice>

using namespace bedrivo;
using namespace bedrivo::sales;

namespace {

// Extends LinesTest with helpers shared by the line operation tests and by HoursToLines.
class LineOperations : public test::LinesTest {
 protected:
  // Creates an order, with optional extra column assignments, and shows it, so it becomes the
  // document that new lines join.
  qint64 openOrder(const QString& extra = QString()) {
    const qint64 order = document(DocumentKind::Order, extra);
    show(DocumentKind::Order, order);
    return order;
  }
  QStringList codes() {
    QStringList out;
    for (int r = 0; r < items().rowCount(); ++r) out << items().valueAt(r, QStringLiteral("productcode")).toString();
    return out;
  }
};

// AddProductLine with true adds a new line for the located product: count 3, the product's text,
// EAN, unit, weight 2 and price giving a sum of 300, and real_cost 61.5 as cost; the mark comes
// from LastItemMark and VAT code 1 from the order.
TEST_F(LineOperations, ProductBecomesALineWithItsValues) {
  product(QStringLiteral("P1"), 5, QStringLiteral("EAN='7071234567890', real_cost=61.5"));
  const qint64 order = openOrder(QStringLiteral("vatcode=1"));
  ASSERT_TRUE(openProducts());
  // locateWhere makes P1 the current product row that AddProductLine reads.
  ASSERT_TRUE(dm->ProductTable().locateWhere(QStringLiteral("productcode='P1'")));
  App().doc.LastItemMark = QStringLiteral("Bad");
  ASSERT_TRUE(AddProductLine(*dm, true, 3));
  const qint64 id = items().currentId();
  EXPECT_EQ(lineValue(id, "orderid").toLongLong(), order);
  EXPECT_EQ(lineValue(id, "productcode").toString(), QStringLiteral("P1"));
  EXPECT_EQ(lineValue(id, "producttext").toString(), QStringLiteral("Vare P1"));
  EXPECT_EQ(lineValue(id, "EAN").toString(), QStringLiteral("7071234567890"));
  EXPECT_EQ(lineValue(id, "piece").toString(), QStringLiteral("STK"));
  EXPECT_DOUBLE_EQ(lineValue(id, "cost").toDouble(), 61.5);
  EXPECT_DOUBLE_EQ(lineValue(id, "weight").toDouble(), 2);
  EXPECT_DOUBLE_EQ(lineValue(id, "itemcount").toDouble(), 3);
  EXPECT_DOUBLE_EQ(lineValue(id, "sum").toDouble(), 300);
  EXPECT_EQ(lineValue(id, "mark").toString(), QStringLiteral("Bad"));
  EXPECT_EQ(lineValue(id, "VATcode").toInt(), 1);

  // Into the current line: a quantity already there stays.
  ASSERT_TRUE(AddProductLine(*dm, false, 9));
  EXPECT_DOUBLE_EQ(lineValue(id, "itemcount").toDouble(), 3);
  EXPECT_EQ(lineCount(QStringLiteral("1")), 1);
}

// PAKKE counts as a package through recalc_id=1, with components A × 2, B × 1 and a code that has
// no product row.
TEST_F(LineOperations, PackagesSplitIntoTheirComponents) {
  const qint64 pack = product(QStringLiteral("PAKKE"), 0, QStringLiteral("recalc_id=1, price=999"));
  product(QStringLiteral("A"), 0, QStringLiteral("real_cost=5"));
  product(QStringLiteral("B"), 0, QStringLiteral("real_cost=7"));
  exec(QStringLiteral("INSERT INTO package (productid, productcode, itemcount) VALUES (%1,'A',2),(%1,'B',1),"
                      "(%1,'MISSING',4)")
           .arg(pack));
  openOrder();
  ASSERT_TRUE(openProducts());
  ASSERT_TRUE(dm->ProductTable().locate(pack));

  // Answering yes splits 3 packages into A × 6 and B × 3 with no PAKKE line; the component without
  // a product row gives no line.
  answers->yes();
  ASSERT_TRUE(AddProductLine(*dm, true, 3));
  EXPECT_EQ(answers->questions(), QStringList{QStringLiteral("Vil du splitte opp pakken i varelinjer")});
  EXPECT_EQ(lineCount(QStringLiteral("productcode='A' AND itemcount=6")), 1);
  EXPECT_EQ(lineCount(QStringLiteral("productcode='B' AND itemcount=3")), 1);
  EXPECT_EQ(lineCount(QStringLiteral("productcode='PAKKE'")), 0);

  // No: the package is one line; expanding it from the line keeps that line.
  answers->no();
  // Row count: 2 component lines from the split, the PAKKE line, and 2 more from expanding it, 5
  // in all.
  ASSERT_TRUE(AddProductLine(*dm, true, 1));
  EXPECT_EQ(lineCount(QStringLiteral("productcode='PAKKE'")), 1);
  ASSERT_TRUE(ExpandLinePackage(*dm));
  EXPECT_EQ(lineCount(QStringLiteral("productcode='A'")), 2);
  EXPECT_EQ(lineCount(QStringLiteral("productcode='PAKKE'")), 1);
  EXPECT_EQ(items().rowCount(), 5);
}

// Package list rows carry each component's sumcost, and RollUpPackageCost writes their sum into
// the package's cost and real_cost, and into its price with addpercent unless the price is locked.
TEST_F(LineOperations, PackageListRowsAndCostRollUp) {
  const qint64 pack = product(QStringLiteral("PAKKE"), 0, QStringLiteral("recalc_id=1, addpercent=50"));
  product(QStringLiteral("A"), 0, QStringLiteral("real_cost=10"));
  product(QStringLiteral("B"), 0, QStringLiteral("real_cost=4"));
  ASSERT_TRUE(OpenPackageList(*dm, pack));
  ProductForLine a, b;
  ASSERT_TRUE(FindProductByCode(*dm, QStringLiteral("A"), &a));
  ASSERT_TRUE(FindProductByCode(*dm, QStringLiteral("B"), &b));
  ASSERT_TRUE(AddProductToPackage(*dm, a, 3));
  ASSERT_TRUE(AddProductToPackage(*dm, b, 2.5));
  // A at 10 × 3 = 30 plus B at 4 × 2.5 = 10 gives 40.
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT SUM(sumcost) FROM package WHERE productid=%1").arg(pack)).toDouble(),
                   40);
  // Component costs change; the roll-up follows them into the package product.
  exec(QStringLiteral("UPDATE product SET real_cost=20 WHERE productcode='A'"));
  // With A at 20: 20 × 3 + 10 = 70 for cost and real_cost, and price 70 × 1.5 = 105 from
  // addpercent 50.
  ASSERT_TRUE(RollUpPackageCost(*dm, pack));
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT cost FROM product WHERE id=%1").arg(pack)).toDouble(), 70);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT real_cost FROM product WHERE id=%1").arg(pack)).toDouble(), 70);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT price FROM product WHERE id=%1").arg(pack)).toDouble(), 105);
  // A locked price stays.
  exec(QStringLiteral("UPDATE product SET usertag=1, price=1 WHERE id=%1").arg(pack));
  exec(QStringLiteral("UPDATE product SET real_cost=30 WHERE productcode='A'"));
  ASSERT_TRUE(RollUpPackageCost(*dm, pack));
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT real_cost FROM product WHERE id=%1").arg(pack)).toDouble(), 100);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT price FROM product WHERE id=%1").arg(pack)).toDouble(), 1);
  // Closing the list resets PackageProductId to 0.
  ClosePackageList();
  EXPECT_EQ(App().doc.PackageProductId, 0);
}

TEST_F(LineOperations, MergingAsksAboutSectionsAndNeverMovesStock) {
  product(QStringLiteral("P1"), 10);
  const qint64 order = openOrder();
  App().rules.ConfirmDeletes = true;
  // Two P1 lines in sections A and B with volumes 2 and 1, plus two code-less lines in section A.
  line(QStringLiteral("orderid"), order, QStringLiteral("P1"), 2, QStringLiteral("mark='A', volume=2, itemdelivered=2"));
  line(QStringLiteral("orderid"), order, QStringLiteral("P1"), 3, QStringLiteral("mark='B', volume=1, itemdelivered=1"));
  line(QStringLiteral("orderid"), order, QString(), 1, QStringLiteral("mark='A'"));
  line(QStringLiteral("orderid"), order, QString(), 1, QStringLiteral("mark='A'"));
  ASSERT_TRUE(RefreshItems(*dm));

  // Within sections the two P1 lines sit under different marks, so nothing merges: the call
  // returns 0, sorts by mark then productcode and leaves 4 rows.
  EXPECT_EQ(MergeLikeLines(*dm, false), 0);  // "yes": within each section
  EXPECT_EQ(ItemsOrder(*dm), QStringLiteral("mark,productcode"));
  EXPECT_EQ(items().rowCount(), 4);

  // Ignoring sections merges the two P1 lines: count 2 + 3 = 5, volume and itemdelivered 2 + 1 =
  // 3, remain 5 - 3 = 2; stock stays 10 because the merged volume of 3 equals the two volumes it
  // replaces.
  EXPECT_EQ(MergeLikeLines(*dm, true), 1);
  EXPECT_EQ(ItemsOrder(*dm), QStringLiteral("productcode"));
  EXPECT_EQ(lineCount(QStringLiteral("productcode='P1'")), 1);
  EXPECT_EQ(lineCount(QStringLiteral("productcode=''")), 2);  // lines without code stay apart
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT itemcount FROM items WHERE productcode='P1'")).toDouble(), 5);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT volume FROM items WHERE productcode='P1'")).toDouble(), 3);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT itemdelivered FROM items WHERE productcode='P1'")).toDouble(), 3);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT itemremain FROM items WHERE productcode='P1'")).toDouble(), 2);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 10);
  EXPECT_TRUE(answers->questions().isEmpty());  // no delete question per merged line
  // ConfirmDeletes still reads true after the merge, although no question was asked.
  EXPECT_TRUE(App().rules.ConfirmDeletes);
}

// The three lines hold semicolons, double quotes, a CR LF pair, non-ASCII letters and a backslash,
// all of which the clipboard file must carry.
TEST_F(LineOperations, ClipboardRoundTripKeepsAwkwardText) {
  const qint64 from = openOrder();
  struct Line {
    const char* code;
    const char* text;
    const char* serial;
    const char* mark;
  } lines[] = {
      {"A;1", "Rør 1/2\" \"kobber\"", "SN;001", "Bad"},
      {"B", "To\r\nlinjer", "", "Kjøkken; stue"},
      {"C", "Æ Ø Å æøå ' \\ %", "x\"y", ""},
  };
  for (const Line& l : lines) {
    ASSERT_TRUE(items().insert());
    items().setValue(QStringLiteral("productcode"), QString::fromUtf8(l.code));
    items().setValue(QStringLiteral("producttext"), QString::fromUtf8(l.text));
    items().setValue(QStringLiteral("serial"), QString::fromUtf8(l.serial));
    items().setValue(QStringLiteral("mark"), QString::fromUtf8(l.mark));
    items().setValue(QStringLiteral("price"), 1234.5);
    items().setValue(QStringLiteral("itemcount"), 0.25);
    items().setValue(QStringLiteral("discount"), 12.5);
    items().setValue(QStringLiteral("cost"), 0.1);
    items().setValue(QStringLiteral("VATcode"), 1);
    items().setValue(QStringLiteral("piece"), QStringLiteral("STK"));
    ASSERT_TRUE(items().post());
  }
  // Ordering by id makes file records and dataset row r line up with lines[r].
  ASSERT_TRUE(SetItemsOrder(*dm, QStringLiteral("id")));
  ASSERT_TRUE(WriteLinesToClipboard(*dm, true, false));
  QFile f(ItemsClipboardFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(f.readAll());
  // Fields run code, text, price, count, unit, discount, mark, cost, VAT code and serial; fields
  // holding ';' or '"' are quoted with inner quotes doubled, plain ones such as the mark are not,
  // and numbers use a point.
  EXPECT_TRUE(written.startsWith(QStringLiteral("\"A;1\";\"Rør 1/2\"\" \"\"kobber\"\"\";1234.5;0.25;STK;12.5;Bad;0.1;1;"
                                                "\"SN;001\"\n")))
      << written.toStdString();

  const qint64 to = openOrder();
  // Pasting into a second order returns 3 and gives each line the new orderid with every field as
  // written.
  ASSERT_EQ(PasteClipboardLines(*dm), 3);
  ASSERT_TRUE(SetItemsOrder(*dm, QStringLiteral("id")));
  ASSERT_EQ(items().rowCount(), 3);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    ASSERT_TRUE(items().moveTo(r));
    EXPECT_EQ(items().value(QStringLiteral("orderid")).toLongLong(), to);
    EXPECT_EQ(items().value(QStringLiteral("productcode")).toString(), QString::fromUtf8(lines[r].code));
    EXPECT_EQ(items().value(QStringLiteral("producttext")).toString(), QString::fromUtf8(lines[r].text));
    EXPECT_EQ(items().value(QStringLiteral("serial")).toString(), QString::fromUtf8(lines[r].serial));
    EXPECT_EQ(items().value(QStringLiteral("mark")).toString(), QString::fromUtf8(lines[r].mark));
    EXPECT_DOUBLE_EQ(items().value(QStringLiteral("price")).toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(items().value(QStringLiteral("itemcount")).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(items().value(QStringLiteral("discount")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(items().value(QStringLiteral("cost")).toDouble(), 0.1);
    EXPECT_EQ(items().value(QStringLiteral("VATcode")).toInt(), 1);
  }
  // Copying leaves the three lines of the first order in place.
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1").arg(from)), 3);
}

// The refusal of the second record undoes the first too, so no line from the file is saved.
TEST_F(LineOperations, PasteGoesThroughTheLineRulesAllOrNothing) {
  const qint64 order = openOrder(QStringLiteral("vatcode=1"));
  QFile f(ItemsClipboardFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("A;En;10;2;STK;50;;4;0;\nB;To;5;1;STK;0;;1;9;\n");
  f.close();
  EXPECT_EQ(PasteClipboardLines(*dm), -1);  // code 9 is refused by the save rule
  EXPECT_EQ(lineCount(QStringLiteral("1")), 0);
  EXPECT_TRUE(answers->messages().value(0).contains(QStringLiteral("Ugyldig momskode: 9")));

  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Line A: price 10, count 2, discount 50 gives sum 10 × 2 × 0.5 = 10; cost 4 gives sumcost 8 and
  // itemremain is 2; line B takes VAT code 4 from the file over the order's 1, plus the serial.
  f.write("A;En;10;2;STK;50;M1;4;0;\nB;To;5;1;STK;0;;1;4;SN\n");
  f.close();
  ASSERT_EQ(PasteClipboardLines(*dm), 2);
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1 AND productcode='A' AND `sum`=10 AND sumcost=8 AND itemremain=2 "
                                     "AND mark='M1' AND user=7")
                          .arg(order)),
            1);
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1 AND productcode='B' AND VATcode=4 AND serial='SN' AND "
                                     "DATE(`date`)=CURDATE()")
                          .arg(order)),
            1);
  // The dataset shows both new lines, with the last pasted, B, as its current row.
  EXPECT_EQ(items().rowCount(), 2);
  EXPECT_EQ(items().value(QStringLiteral("productcode")).toString(), QStringLiteral("B"));  // the last one made

  // Codes looked up together match as the table does: regardless of case.
  product(QStringLiteral("Abc"), 0);
  // Results are keyed by the code asked for: ABC and abc both find the product Abc and none finds
  // nothing, giving 2 entries.
  const auto found = FindProductsByCodes(*dm, {QStringLiteral("ABC"), QStringLiteral("abc"), QStringLiteral("none")});
  EXPECT_EQ(found.size(), 2);
  EXPECT_EQ(found.value(QStringLiteral("ABC")).productcode, QStringLiteral("Abc"));
}

TEST_F(LineOperations, OlderUnquotedClipboardLinesStillRead) {
  // Unquoted records: "12,5" stays text, the tenth field takes the rest of the line with its
  // semicolons, the blank CR LF line yields no record, and the short record is padded to
  // kClipboardFields with empty strings.
  const QList<QStringList> r =
      ParseItemsCsv(QStringLiteral("P1;Tekst;12,5;2;STK;0;Merk;7;0;SN;med;semikolon\r\n\r\nP2;Kort\n"));
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(r[0][2], QStringLiteral("12,5"));
  EXPECT_EQ(r[0][9], QStringLiteral("SN;med;semikolon"));
  EXPECT_EQ(r[1][0], QStringLiteral("P2"));
  EXPECT_EQ(r[1].size(), kClipboardFields);
  EXPECT_EQ(r[1][9], QString());
}

TEST_F(LineOperations, CutDeletesOnlyAfterTheFileWasWritten) {
  product(QStringLiteral("P1"), 10);
  const qint64 order = openOrder();
  line(QStringLiteral("orderid"), order, QStringLiteral("P1"), 2, QStringLiteral("volume=2"));
  line(QStringLiteral("orderid"), order, QStringLiteral("P1"), 1);
  ASSERT_TRUE(RefreshItems(*dm));

  // The file cannot be written: a folder stands where it should be.
  ASSERT_TRUE(QDir().mkpath(ItemsClipboardFile()));
  // CutLines writes the file before deleting, so a failed write deletes no line and shows one
  // message.
  EXPECT_FALSE(CutLines(*dm));
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1").arg(order)), 2);
  EXPECT_EQ(answers->messages().size(), 1);
  ASSERT_TRUE(QDir(ItemsClipboardFile()).removeRecursively());

  // With the folder gone, the cut deletes both lines without a question; the line with volume 2
  // puts stock at 10 + 2 = 12, and the file holds 2 records.
  ASSERT_TRUE(CutLines(*dm));
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1").arg(order)), 0);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 12);  // the delivered line gave its stock back
  EXPECT_TRUE(answers->questions().isEmpty());
  QList<QStringList> records;
  ASSERT_TRUE(ReadItemsClipboard(&records));
  EXPECT_EQ(records.size(), 2);

  // Appending adds; an empty document copies nothing over the file.
  ASSERT_TRUE(WriteLinesToClipboard(*dm, true, false));
  ASSERT_TRUE(ReadItemsClipboard(&records));
  EXPECT_EQ(records.size(), 2);
  // ClearClipboardFile empties the file, so a paste returns -1 with the nothing-to-paste message.
  ASSERT_TRUE(ClearClipboardFile());
  EXPECT_EQ(PasteClipboardLines(*dm), -1);
  EXPECT_EQ(answers->messages().last(), QStringLiteral("Feil: Det er ingenting å lime inn"));
}

TEST_F(LineOperations, DeleteAllStopsAtTheFirstFailureAndUndoesTheRest) {
  product(QStringLiteral("P1"), 10);
  product(QStringLiteral("BAD"), 10);
  const qint64 order = openOrder();
  line(QStringLiteral("orderid"), order, QStringLiteral("P1"), 2, QStringLiteral("volume=2"));
  line(QStringLiteral("orderid"), order, QStringLiteral("BAD"), 1, QStringLiteral("volume=1"));
  line(QStringLiteral("orderid"), order, QStringLiteral("P1"), 1, QStringLiteral("volume=1"));
  ASSERT_TRUE(SetItemsOrder(*dm, QStringLiteral("id")));
  // The middle line's product refuses updates, so deleting all lines fails when it reaches that
  // line.
  exec(QStringLiteral("CREATE TRIGGER refuse_bad BEFORE UPDATE ON product FOR EACH ROW BEGIN IF "
                      "NEW.productcode='BAD' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='låst'; END IF; END"));
  // DeleteAllLines returns false and the first line's deletion is undone too: all 3 lines stay, P1
  // stock stays 10 rather than 12, the dataset still shows 3 rows and one message carries the
  // database error.
  EXPECT_FALSE(DeleteAllLines(*dm));
  exec(QStringLiteral("DROP TRIGGER refuse_bad"));
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1").arg(order)), 3);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 10);
  EXPECT_EQ(items().rowCount(), 3);
  EXPECT_EQ(answers->messages().size(), 1);
  EXPECT_TRUE(answers->messages()[0].contains(QStringLiteral("låst")));
}

TEST_F(LineOperations, BulkPricesFollowTheirQuestions) {
  const qint64 order = openOrder();
  const qint64 a = line(QStringLiteral("orderid"), order, QStringLiteral("A"), 2, QStringLiteral("price=99.10, cost=50, discount=12.5"));
  const qint64 b = line(QStringLiteral("orderid"), order, QStringLiteral("B"), 1, QStringLiteral("price=100, cost=0"));
  const qint64 c = line(QStringLiteral("orderid"), order, QStringLiteral("C"), 1, QStringLiteral("price=99.001"));
  ASSERT_TRUE(SetItemsOrder(*dm, QStringLiteral("id")));

  answers->yes();
  // The question quotes 12.5%, the discount line A carries; line B then gets it, 100 × 0.875 =
  // 87.5.
  ASSERT_TRUE(SetDiscountOnAllLines(*dm));
  EXPECT_EQ(answers->questions().last(), QStringLiteral("Sett 12.5% rabatt på alle varelinjer?"));
  EXPECT_DOUBLE_EQ(lineValue(b, "discount").toDouble(), 12.5);
  EXPECT_DOUBLE_EQ(lineValue(b, "sum").toDouble(), 87.5);

  answers->yes();
  // Prices go up to whole numbers: 99.10 becomes 100, 100 stays and 99.001 ends at 99.
  ASSERT_TRUE(RoundUpAllPrices(*dm));
  EXPECT_DOUBLE_EQ(lineValue(a, "price").toDouble(), 100);
  EXPECT_DOUBLE_EQ(lineValue(b, "price").toDouble(), 100);
  EXPECT_DOUBLE_EQ(lineValue(c, "price").toDouble(), 99);  // rounded to cents first

  answers->no();
  // On no, ZeroPricesWithCost returns false and changes nothing; on yes only lines with a cost,
  // here A at 50, get price and sum 0, while B with cost 0 keeps 100.
  EXPECT_FALSE(ZeroPricesWithCost(*dm));
  EXPECT_DOUBLE_EQ(lineValue(a, "price").toDouble(), 100);
  answers->yes();
  ASSERT_TRUE(ZeroPricesWithCost(*dm));
  EXPECT_DOUBLE_EQ(lineValue(a, "price").toDouble(), 0);
  EXPECT_DOUBLE_EQ(lineValue(a, "sum").toDouble(), 0);
  EXPECT_DOUBLE_EQ(lineValue(b, "price").toDouble(), 100);

  // After the order's vatcode is changed to 4 and its dataset refreshed, SetVatCodeOnAllLines sets
  // CurrentVatCode to 4 and writes 4 to all 3 lines.
  exec(QStringLiteral("UPDATE orders SET vatcode=4 WHERE id=%1").arg(order));
  ASSERT_TRUE(dm->OrderTable().refresh());
  ASSERT_TRUE(SetVatCodeOnAllLines(*dm, DocumentKind::Order));
  EXPECT_EQ(App().doc.CurrentVatCode, 4);
  EXPECT_EQ(lineCount(QStringLiteral("VATcode=4")), 3);

  // Without the write right, and on an empty document, nothing happens.
  App().user.AdministratorMode = false;
  App().user.CurrentUserRights = QStringLiteral("items=R;");
  // The answers are cleared first, so an empty question list shows that RoundUpAllPrices stopped
  // before asking.
  answers->clear();
  EXPECT_FALSE(RoundUpAllPrices(*dm));
  EXPECT_TRUE(answers->questions().isEmpty());
  App().user.AdministratorMode = true;
  // openOrder() shows a fresh order with no lines.
  openOrder();
  EXPECT_FALSE(ZeroAllPrices(*dm));
  EXPECT_TRUE(answers->questions().isEmpty());
}

// UpdateLineFromProduct copies real_cost 40 as cost and the new text; price 70 gives sum 2 × 70 =
// 140.
TEST_F(LineOperations, LinesTakePricesAndWorkFromTheProduct) {
  product(QStringLiteral("P1"), 0, QStringLiteral("real_cost=40, price=70, internalwork=0.5, producttext='Ny tekst'"));
  const qint64 order = openOrder();
  const qint64 l = line(QStringLiteral("orderid"), order, QStringLiteral("P1"), 2, QStringLiteral("cost=1"));
  const qint64 other = line(QStringLiteral("orderid"), order, QStringLiteral("NOPE"), 1, QStringLiteral("cost=3"));
  ASSERT_TRUE(RefreshItems(*dm));
  WriteSectionString(QStringLiteral("STANDARD"), QStringLiteral("Arbeid_Kostpris"), QStringLiteral("400"));
  // The hourly price is written with a decimal comma and is read as 650.50.
  WriteSectionString(QStringLiteral("STANDARD"), QStringLiteral("Arbeid_Timepris"), QStringLiteral("650,50"));
  ASSERT_TRUE(items().locate(l));
  ASSERT_TRUE(UpdateLineFromProduct(*dm));
  EXPECT_DOUBLE_EQ(lineValue(l, "cost").toDouble(), 40);
  EXPECT_DOUBLE_EQ(lineValue(l, "sum").toDouble(), 140);
  EXPECT_EQ(lineValue(l, "producttext").toString(), QStringLiteral("Ny tekst"));
  // AddWorkToAllLines adds internalwork of 0.5 hours at the work settings: cost 40 + 0.5 × 400 =
  // 240, price 70 + 0.5 × 650.50 = 395.25; the NOPE line, with no product row, keeps cost 3.
  ASSERT_TRUE(AddWorkToAllLines(*dm));
  EXPECT_DOUBLE_EQ(lineValue(l, "cost").toDouble(), 240);
  EXPECT_DOUBLE_EQ(lineValue(l, "price").toDouble(), 70 + 325.25);
  EXPECT_DOUBLE_EQ(lineValue(other, "cost").toDouble(), 3);
  // An empty or odd setting counts as 0.
  WriteSectionString(QStringLiteral("STANDARD"), QStringLiteral("Arbeid_Kostpris"), QString());
  WriteSectionString(QStringLiteral("STANDARD"), QStringLiteral("Arbeid_Timepris"), QStringLiteral("1; DROP TABLE items"));
  // AddWorkToLine still succeeds with these settings, and items still holds 2 rows.
  ASSERT_TRUE(AddWorkToLine(*dm));
  EXPECT_EQ(lineCount(QStringLiteral("1")), 2);
}

// Adds calendar registrations and the work settings that price them.
class HoursToLines : public LineOperations {
 protected:
  // Inserts a calendar registration for the user made in SetUp; readOrder is spliced in as SQL
  // text, so NULL leaves it unbilled, and status defaults to 20.
  qint64 hours(qint64 order, qint64 project, int timetype, double h, double h50, double h100,
               const QString& readOrder = QStringLiteral("NULL"), int status = 20) {
    return exec(QStringLiteral("INSERT INTO calendar SET orderid=%1, projectid=%2, timetype=%3, hours=%4, hours_50=%5, "
                               "hours_100=%6, read_order=%7, status=%8, userid=%9, subject='Montering', "
                               "time_from='2024-03-05 08:00:00'")
                    .arg(order)
                    .arg(project)
                    .arg(timetype)
                    .arg(h)
                    .arg(h50)
                    .arg(h100)
                    .arg(readOrder)
                    .arg(status)
                    .arg(user));
  }
  // Creates the user the registrations belong to and writes the work settings: codes for normal
  // and 50% hours with none for 100%, and a price and a cost per hour for each rate.
  void SetUp() override {
    LineOperations::SetUp();
    user = exec(QStringLiteral("INSERT INTO users SET username='ola', initials='OL'"));
    for (const auto& [k, v] : {std::pair{"Arbeid_Varenummer", "ARB"}, {"Arbeid_Varenummer50", "ARB50"},
                               {"Arbeid_Varenummer100", ""}, {"Arbeid_Timepris", "700"},
                               {"Arbeid_Timepris_50", "1050"}, {"Arbeid_Timepris_100", "1400"},
                               {"Arbeid_Kostpris", "400"}, {"Arbeid_Kostpris50", "600"}, {"Arbeid_Kostpris100", "800"}})
      WriteSectionString(QStringLiteral("STANDARD"), QString::fromLatin1(k), QString::fromLatin1(v));
  }
  qint64 user = 0;
};

// With overtime billed separately, one registration of 7.5 + 2 + 1 hours becomes three lines at
// 700, 1050 and 1400 with costs 400, 600 and 800.
TEST_F(HoursToLines, OvertimeOnLinesOfItsOwn) {
  WriteSectionString(QStringLiteral("STANDARD"), QStringLiteral("Arbeid_FakturerOvertid"), QStringLiteral("1"));
  const qint64 order = openOrder();
  const qint64 r = hours(order, 0, 1, 7.5, 2, 1);
  hours(order, 0, 1, 3, 0, 0, QStringLiteral("1"));  // billed already
  hours(order, 0, 1, 3, 0, 0, QStringLiteral("0"), 10);  // not done
  hours(order, 0, 2, 3, 0, 0);  // not a billable type
  // Only the first registration qualifies, and its three rates give the 3 returned.
  EXPECT_EQ(TransferHoursToLines(*dm, QStringLiteral("Arbeid")), 3);
  ASSERT_TRUE(SetItemsOrder(*dm, QStringLiteral("id")));
  ASSERT_EQ(items().rowCount(), 3);
  // Texts join the date, the mark passed, the user's initials and the subject, with a suffix per
  // overtime rate; the 100% line has no code setting and carries the date text as its code.
  struct Want {
    const char* code;
    const char* text;
    double count, price, cost;
  } want[] = {
      {"ARB", "05.03.2024 Arbeid (OL) Montering", 7.5, 700, 400},
      {"ARB50", "05.03.2024 Arbeid (OL) Montering50% overtid", 2, 1050, 600},
      {"05.03.2024", "05.03.2024 Arbeid (OL) Montering 100% overtid", 1, 1400, 800},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(items().moveTo(i));
    EXPECT_EQ(items().value(QStringLiteral("productcode")).toString(), QString::fromLatin1(want[i].code));
    EXPECT_EQ(items().value(QStringLiteral("producttext")).toString(), QString::fromUtf8(want[i].text));
    EXPECT_DOUBLE_EQ(items().value(QStringLiteral("itemcount")).toDouble(), want[i].count);
    EXPECT_DOUBLE_EQ(items().value(QStringLiteral("price")).toDouble(), want[i].price);
    EXPECT_DOUBLE_EQ(items().value(QStringLiteral("cost")).toDouble(), want[i].cost);
    EXPECT_EQ(items().value(QStringLiteral("piece")).toString(), QStringLiteral("TIM"));
    EXPECT_EQ(items().value(QStringLiteral("mark")).toString(), QStringLiteral("Arbeid"));
    EXPECT_EQ(items().value(QStringLiteral("orderid")).toLongLong(), order);
    EXPECT_EQ(items().value(QStringLiteral("date")).toDateTime().date(), QDate(2024, 3, 5));
  }
  // The moved registration gets read_order 1, so a second transfer finds nothing.
  EXPECT_EQ(one(QStringLiteral("SELECT read_order FROM calendar WHERE id=%1").arg(r)).toInt(), 1);
  // Nothing left to move.
  EXPECT_EQ(TransferHoursToLines(*dm, QString()), 0);
  EXPECT_EQ(answers->messages().last(), QStringLiteral("Hent timer fra kalender: Ingen timer å overføre"));
}

TEST_F(HoursToLines, AllHoursOnOneLineAndProjectsKeepTheirOrder) {
  // Without the overtime setting one line carries all hours; a project registration
  // keeps the order it had.
  App().ClearDocumentContext();
  App().doc.CurrentProjectId = 31;
  // With a project context, the line gets projectid 31.
  ASSERT_TRUE(SetItemsFilter(*dm, QStringLiteral("projectid=31")));
  // Timetype 3 here, with 4 + 1 + 0.5 = 5.5 hours on a single line.
  const qint64 r = hours(55, 31, 3, 4, 1, 0.5);
  EXPECT_EQ(TransferHoursToLines(*dm, QString()), 1);
  ASSERT_EQ(items().rowCount(), 1);
  EXPECT_DOUBLE_EQ(items().value(QStringLiteral("itemcount")).toDouble(), 5.5);
  EXPECT_EQ(items().value(QStringLiteral("projectid")).toInt(), 31);
  // The registration keeps its orderid of 55 and is marked as transferred.
  EXPECT_EQ(one(QStringLiteral("SELECT orderid FROM calendar WHERE id=%1").arg(r)).toInt(), 55);
  EXPECT_EQ(one(QStringLiteral("SELECT read_order FROM calendar WHERE id=%1").arg(r)).toInt(), 1);
}

TEST_F(HoursToLines, RegistrationStaysUnbilledWhenItsLineFails) {
  const qint64 order = openOrder();
  const qint64 r = hours(order, 0, 1, 2, 0, 0);
  // A trigger refuses every insert into items.
  exec(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON items FOR EACH ROW SIGNAL SQLSTATE '45000' "
                      "SET MESSAGE_TEXT='ingen linjer nå'"));
  // No line is made, so 0 is returned, the registration is not marked read and the first message
  // carries the database error.
  EXPECT_EQ(TransferHoursToLines(*dm, QString()), 0);
  exec(QStringLiteral("DROP TRIGGER refuse_line"));
  EXPECT_NE(one(QStringLiteral("SELECT COALESCE(read_order,0) FROM calendar WHERE id=%1").arg(r)).toInt(), 1);
  EXPECT_TRUE(answers->messages().first().contains(QStringLiteral("ingen linjer nå")));
}

TEST_F(LineOperations, SummariesAndPlainTextCopies) {
  const qint64 order = openOrder();
  line(QStringLiteral("orderid"), order, QStringLiteral("A"), 2.5, QStringLiteral("price=100, cost=40, piece='stk', sumcost=100"));
  line(QStringLiteral("orderid"), order, QStringLiteral("B"), 3.5, QStringLiteral("piece='M', invoiceid=9"));
  line(QStringLiteral("orderid"), order, QStringLiteral("C"), 1, QStringLiteral("piece='tim', VATcode=4"));
  ASSERT_TRUE(SetItemsOrder(*dm, QStringLiteral("productcode")));
  const ItemsStatus s = SummariseLines(items());
  // Sum 2.5 × 100 + 35 + 10 = 295; VAT adds 25% to A and B and nothing to C at code 4; cost is A's
  // stored sumcost of 100, profit 195, and 195 / 295 ≈ 66.1%.
  EXPECT_DOUBLE_EQ(s.sum, 295);
  EXPECT_DOUBLE_EQ(s.sumVat, 250 * 1.25 + 35 * 1.25 + 10);
  EXPECT_DOUBLE_EQ(s.sumCost, 100);
  EXPECT_DOUBLE_EQ(s.profit, 195);
  EXPECT_NEAR(s.profitPercent, 66.1, 0.05);
  // Counts are totalled by unit: stk gives pieces 2.5, M gives meters 3.5, tim gives hours 1.
  EXPECT_DOUBLE_EQ(s.pieces, 2.5);
  EXPECT_DOUBLE_EQ(s.meters, 3.5);
  EXPECT_DOUBLE_EQ(s.hours, 1);
  // SumTransactions counts 3 lines; all belong to the order (295), and B's invoiceid also puts its
  // 35 into the invoice sum.
  const ItemsTransactionSums t = SumTransactions(items());
  EXPECT_EQ(t.count, 3);
  EXPECT_DOUBLE_EQ(t.orderSum, 295);
  EXPECT_DOUBLE_EQ(t.invoiceSum, 35);
  EXPECT_DOUBLE_EQ(t.offerSum, 0);
  // Plain text gives code and count without decimals, split by the given character, each line
  // ending in CR LF; 2.5 prints as 2 and 3.5 as 4.
  EXPECT_EQ(LinesAsPlainText(items(), QLatin1Char(' ')), QStringLiteral("A 2\r\nB 4\r\nC 1\r\n"));
  EXPECT_EQ(LinesAsPlainText(items(), QLatin1Char('\t')), QStringLiteral("A\t2\r\nB\t4\r\nC\t1\r\n"));
}

}  // namespace
