// The line query's rules and the document totals, on the real schema.
#include "foundation/log.h"
#include "lines_fixture.h"
#include "registers/ledger/vat_rates.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/line_rules.h"

#include <QDate>

using namespace bedrivo;
using namespace bedrivo::sales;

namespace {

// Adds nothing to test::LinesTest.
class LineItems : public test::LinesTest {};

// Posting a line through the dataset fills sum, sumcost and itemremain in the table and priceVAT
// and sumVAT on the dataset, with the rate chosen by the VAT code.
TEST_F(LineItems, SavedLineDerivesSumsAndVatByCode) {
  const qint64 order = document(DocumentKind::Order);
  show(DocumentKind::Order, order);
  // First case: 100 less 10% times 3 = 270, cost 50 × 3 = 150, remain 3 - 0 = 3, priceVAT 100 ×
  // 1.25 = 125, sumVAT 270 × 1.25 = 337.5; the other cases give codes 1 to 4 the rates 15, 12, 8
  // and 0 percent, and priceVAT always starts from the undiscounted price.
  struct Case {
    double price, discount, count, cost, delivered;
    int vat;
    double sum, sumcost, remain, priceVat, sumVat;
  } cases[] = {
      {100, 10, 3, 50, 0, 0, 270, 150, 3, 125, 337.5},
      {100, 0, 2, 0, 1, 1, 200, 0, 1, 115, 230},
      {80, 50, 1, 10, 0, 2, 40, 10, 1, 89.6, 44.8},
      {200, 0, 1, 0, 0, 3, 200, 0, 1, 216, 216},
      {99.5, 0, 4, 0, 0, 4, 398, 0, 4, 99.5, 398},
      {100, 25, -2, 40, -2, 0, -150, -80, 0, 125, -187.5},  // a credit line
  };
  // Credit case: 100 less 25% times -2 = -150, cost 40 × -2 = -80, remain -2 - (-2) = 0, and
  // sumVAT -150 × 1.25 = -187.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    ASSERT_TRUE(items().insert());
    items().setValue(QStringLiteral("price"), c.price);
    items().setValue(QStringLiteral("discount"), c.discount);
    items().setValue(QStringLiteral("itemcount"), c.count);
    items().setValue(QStringLiteral("cost"), c.cost);
    items().setValue(QStringLiteral("itemdelivered"), c.delivered);
    items().setValue(QStringLiteral("VATcode"), c.vat);
    // lastError() is streamed so that a refused save shows the rule's message.
    ASSERT_TRUE(items().post()) << items().lastError().toStdString();
    const qint64 id = items().currentId();
    // sum, sumcost and itemremain are read back from the table row; the VAT figures come from the
    // dataset only.
    EXPECT_DOUBLE_EQ(lineValue(id, "sum").toDouble(), c.sum);
    EXPECT_DOUBLE_EQ(lineValue(id, "sumcost").toDouble(), c.sumcost);
    EXPECT_DOUBLE_EQ(lineValue(id, "itemremain").toDouble(), c.remain);
    EXPECT_DOUBLE_EQ(items().value(QStringLiteral("priceVAT")).toDouble(), c.priceVat);
    EXPECT_DOUBLE_EQ(items().value(QStringLiteral("sumVAT")).toDouble(), c.sumVat);
  }
}

// A new line posted while an order is shown takes the order's id and VAT code, today's date at
// midnight, and the project, subproject and asset ids from the document context; poid stays 0 and
// user reads 7.
TEST_F(LineItems, NewLineJoinsTheCurrentDocument) {
  const qint64 order = document(DocumentKind::Order, QStringLiteral("vatcode=1"));
  show(DocumentKind::Order, order);
  App().doc.CurrentProjectId = 12;
  App().doc.CurrentSubProjectId = 13;
  App().doc.CurrentAssetId = 14;
  App().doc.LastItemMark.clear();
  ASSERT_TRUE(items().insert());
  items().setValue(QStringLiteral("mark"), QStringLiteral("Kjøkken"));
  ASSERT_TRUE(items().post());
  const qint64 id = items().currentId();
  EXPECT_EQ(lineValue(id, "orderid").toLongLong(), order);
  EXPECT_EQ(lineValue(id, "VATcode").toInt(), 1);
  EXPECT_EQ(lineValue(id, "date").toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
  EXPECT_EQ(lineValue(id, "projectid").toInt(), 12);
  EXPECT_EQ(lineValue(id, "subprojectid").toInt(), 13);
  EXPECT_EQ(lineValue(id, "assetid").toInt(), 14);
  EXPECT_EQ(lineValue(id, "poid").toInt(), 0);
  EXPECT_EQ(lineValue(id, "user").toInt(), 7);
  // The mark typed on the line is kept as LastItemMark for the next line.
  EXPECT_EQ(App().doc.LastItemMark, QStringLiteral("Kjøkken"));

  // A counter sale takes the sale number and no document links.
  App().doc.CurrentSaleNumber = 42;
  // With a sale number set, the next line gets it in usertag and neither orderid nor projectid,
  // although an order is still shown and a project is still set.
  ASSERT_TRUE(items().insert());
  ASSERT_TRUE(items().post());
  const qint64 sale = items().currentId();
  EXPECT_EQ(lineValue(sale, "usertag").toInt(), 42);
  EXPECT_TRUE(lineValue(sale, "orderid").isNull());
  EXPECT_TRUE(lineValue(sale, "projectid").isNull());
}

// Code 5 is refused at post() with one message naming the code, and cancel() leaves the table
// empty.
TEST_F(LineItems, VatCodesOutsideTheTableAreRefusedAndNeverIndexedPast) {
  const qint64 order = document(DocumentKind::Order);
  show(DocumentKind::Order, order);
  ASSERT_TRUE(items().insert());
  items().setValue(QStringLiteral("price"), 10);
  items().setValue(QStringLiteral("VATcode"), 5);
  EXPECT_FALSE(items().post());
  EXPECT_EQ(answers->messages().size(), 1);
  EXPECT_TRUE(answers->messages().value(0).startsWith(QStringLiteral("Feil: Ugyldig momskode: 5")));
  items().cancel();
  // The condition "1" counts every row in items.
  EXPECT_EQ(lineCount(QStringLiteral("1")), 0);

  // Stored elsewhere: the line reads with rate 0 and a warning; NULL reads as code 0.
  const qint64 bad = line(QStringLiteral("orderid"), order, QStringLiteral("X"), 1, QStringLiteral("VATcode=9"));
  // Rows written by SQL bypass the save rule, so their codes are only checked when they are read
  // back.
  const qint64 null = line(QStringLiteral("orderid"), order, QStringLiteral("Y"), 1, QStringLiteral("VATcode=NULL"));
  ASSERT_TRUE(RefreshItems(*dm));
  ASSERT_TRUE(items().locate(bad));
  // Line prices are 10 here: code 9 gives priceVAT 10 × 1 = 10, and NULL gives 10 × 1.25 = 12.5.
  EXPECT_DOUBLE_EQ(items().value(QStringLiteral("priceVAT")).toDouble(), 10);
  EXPECT_FALSE(logLinesWith(QStringLiteral("ADVARSEL: ukjent momskode 9")).isEmpty());
  ASSERT_TRUE(items().locate(null));
  EXPECT_DOUBLE_EQ(items().value(QStringLiteral("priceVAT")).toDouble(), 12.5);
  // VatRate gives an empty value the code-0 rate of 25 and a negative code 0.
  EXPECT_DOUBLE_EQ(ledger::VatRate(QVariant()), 25);
  EXPECT_DOUBLE_EQ(ledger::VatRate(-1), 0);
}

TEST_F(LineItems, DocumentWithoutIdHasNoLines) {
  // Lines that belong to no order must not show for an order without id.
  line(QStringLiteral("offerid"), 5, QStringLiteral("A"), 1);
  // One line belongs to offer 5, and one, inserted by SQL, belongs to no document at all.
  exec(QStringLiteral("INSERT INTO items SET productcode='B', itemcount=1"));
  ASSERT_TRUE(SetItemsFilter(*dm, DocumentLineFilter(DocumentKind::Order, 0)));
  // The filter text ends at "orderid=" with no value, yet the dataset opens with no rows.
  EXPECT_EQ(ItemsFilter(*dm), QStringLiteral("orderid="));
  EXPECT_TRUE(items().isOpen());
  EXPECT_EQ(items().rowCount(), 0);

  // Summing with no current order record reads no lines and writes nothing.
  App().doc.CurrentOrderId = 99;
  // CurrentOrderId is 99, but the filter id<0 leaves the order table with no record to match it.
  ASSERT_TRUE(dm->OrderTable().setFilter(QStringLiteral("id<0")));
  ASSERT_TRUE(db::OpenTable(dm->OrderTable()));
  EXPECT_TRUE(SumDocumentLines(*dm));
  EXPECT_EQ(items().rowCount(), 0);
}

// Order, offer and invoice take VAT from the line sums, 200 × 25% + 200 × 15% = 80; every case
// expects profit 400 - 220 = 180 and weight 2 × 1.5 + 4 = 7.
TEST_F(LineItems, SumDocumentLinesForEachKind) {
  struct Case {
    DocumentKind kind;
    const char* column;
    double total, cost, vat;
  } cases[] = {
      // Lines: 2 x 100 at code 0 with cost 50, 1 x 200 at code 1 (food) with cost 120.
      {DocumentKind::Order, "orderid", 400, 220, 50 + 30},
      {DocumentKind::Offer, "offerid", 400, 220, 80},
      {DocumentKind::Invoice, "invoiceid", 400, 220, 80},
      // A purchase order takes its VAT from the cost sums: 100 * 25% + 120 * 15%.
      {DocumentKind::PurchaseOrder, "poid", 400, 220, 25 + 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const qint64 doc = document(c.kind, QStringLiteral("projectid=3, systemid=4, assetid=5, jobid=6, companyid=8"));
    const QString col = QString::fromLatin1(c.column);
    const qint64 a = line(col, doc, QStringLiteral("A"), 2, QStringLiteral("price=100, cost=50, weight=1.5"));
    line(col, doc, QStringLiteral("B"), 1, QStringLiteral("price=200, cost=120, VATcode=1, weight=4"));
    // A third line on another document must stay out of both the totals and the shown rows.
    line(col, doc + 1000, QStringLiteral("C"), 1, QStringLiteral("price=999"));  // another document's
    show(c.kind, doc);
    ASSERT_TRUE(SumDocumentLines(*dm));
    EXPECT_EQ(items().rowCount(), 2);
    // DocumentTable picks the dataset of the case's kind, so the same checks run on orders,
    // offers, invoices and purchase orders.
    db::Dataset& t = DocumentTable(*dm, c.kind);
    ASSERT_TRUE(t.locate(doc));
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("ordertotal")).toDouble(), c.total);
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("ordercost")).toDouble(), c.cost);
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("profit")).toDouble(), c.total - c.cost);
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("orderVAT")).toDouble(), c.vat);
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("weight")).toDouble(), 7);
    // The lines carry the document's links and their own sums.
    EXPECT_EQ(lineValue(a, "projectid").toInt(), 3);
    EXPECT_EQ(lineValue(a, "subprojectid").toInt(), 4);
    EXPECT_EQ(lineValue(a, "assetid").toInt(), 5);
    EXPECT_EQ(lineValue(a, "jobid").toInt(), 6);
    EXPECT_EQ(lineValue(a, "customerid").toInt(), 8);
    // Line a's sumcost is 2 × 50.
    EXPECT_DOUBLE_EQ(lineValue(a, "sumcost").toDouble(), 100);
  }
}

// 3 × 0.333 = 0.999 rounds to a total of 1.00 and 3 × 0.111 = 0.333 to a cost of 0.33; the preset
// 500 and 100 are overwritten.
TEST_F(LineItems, TotalsAreRoundedToCentsAndGoToZeroWithoutLines) {
  const qint64 order = document(DocumentKind::Order, QStringLiteral("ordertotal=500, ordercost=100"));
  const qint64 l = line(QStringLiteral("orderid"), order, QStringLiteral("A"), 3,
                        QStringLiteral("price=0.333, discount=0, cost=0.111"));
  show(DocumentKind::Order, order);
  ASSERT_TRUE(SumDocumentLines(*dm));
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT ordertotal FROM orders WHERE id=%1").arg(order)).toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT ordercost FROM orders WHERE id=%1").arg(order)).toDouble(), 0.33);
  // With the only line deleted, total and VAT drop to 0 instead of keeping their last values.
  exec(QStringLiteral("DELETE FROM items WHERE id=%1").arg(l));
  ASSERT_TRUE(SumDocumentLines(*dm));
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT ordertotal FROM orders WHERE id=%1").arg(order)).toDouble(), 0);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT orderVAT FROM orders WHERE id=%1").arg(order)).toDouble(), 0);
}

TEST_F(LineItems, FrozenOrderStatusesKeepTheirTotals) {
  // Orders in the first four statuses keep their preset total of 1; only "Ikke startet" is summed
  // to the line's 50.
  for (const char* status : {"Faktura", "Balanse", "Ferdig", "Kreditordre", "Ikke startet"}) {
    SCOPED_TRACE(status);
    const qint64 order =
        document(DocumentKind::Order, QStringLiteral("status='%1', ordertotal=1").arg(QLatin1String(status)));
    line(QStringLiteral("orderid"), order, QStringLiteral("A"), 1, QStringLiteral("price=50"));
    show(DocumentKind::Order, order);
    ASSERT_TRUE(SumDocumentLines(*dm));
    EXPECT_EQ(items().rowCount(), 1);  // the lines show either way
    const double expected = QLatin1String(status) == QLatin1String("Ikke startet") ? 50 : 1;
    EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT ordertotal FROM orders WHERE id=%1").arg(order)).toDouble(),
                     expected);
  }
}

// With pricelock set, VAT is 25% of the locked 1000 = 250 and profit is 1000 - 4 × 70 = 720, while
// ordertotal stays at the line sum of 4 × 100 = 400.
TEST_F(LineItems, LockedPriceGivesVatAndProfitFromTheLockedPrice) {
  const qint64 order = document(DocumentKind::Order, QStringLiteral("pricelock=1, lockedprice=1000, vatcode=0"));
  line(QStringLiteral("orderid"), order, QStringLiteral("A"), 4, QStringLiteral("price=100, cost=70"));
  show(DocumentKind::Order, order);
  ASSERT_TRUE(SumDocumentLines(*dm));
  db::Dataset& t = dm->OrderTable();
  EXPECT_DOUBLE_EQ(t.value(QStringLiteral("orderVAT")).toDouble(), 250);
  EXPECT_DOUBLE_EQ(t.value(QStringLiteral("profit")).toDouble(), 1000 - 280);
  EXPECT_DOUBLE_EQ(t.value(QStringLiteral("ordertotal")).toDouble(), 400);
}

// With a purchase order shown, ContextDocumentKind reports that kind, and summing writes its cost
// of 2 × 10 = 20 into the po table.
TEST_F(LineItems, ContextChoosesTheDocumentKind) {
  const qint64 po = document(DocumentKind::PurchaseOrder);
  line(QStringLiteral("poid"), po, QStringLiteral("A"), 2, QStringLiteral("cost=10"));
  show(DocumentKind::PurchaseOrder, po);
  DocumentKind kind;
  ASSERT_TRUE(ContextDocumentKind(&kind));
  EXPECT_EQ(kind, DocumentKind::PurchaseOrder);
  ASSERT_TRUE(SumDocumentLines(*dm));
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT ordercost FROM po WHERE id=%1").arg(po)).toDouble(), 20);
  // After the context is cleared no kind is found, and SumDocumentLines still returns true with no
  // document to sum.
  App().ClearDocumentContext();
  EXPECT_FALSE(ContextDocumentKind(&kind));
  EXPECT_TRUE(SumDocumentLines(*dm));  // only re-reads
}

}  // namespace
