// Delivery and stock bookkeeping of lines: volume, instock and insale, credit lines,
// deletions, failures and two workstations delivering at once.
#include "lines_fixture.h"
#include "registers/sales/delivery.h"
#include "registers/sales/line_rules.h"
#include "support/registered_module.h"

#include <QDate>
#include <thread>

using namespace bedrivo;
using namespace bedrivo::sales;

namespace {

// Adds nothing to test::LinesTest; each test builds its own products, documents and lines through
// the fixture helpers and checks the results through stock() and lineValue().
class LineDelivery : public test::LinesTest {};

// Worked numbers: 10 in stock and 5 in sale, and a line of 5 with 2 remaining, so 5 - 2 = 3 count
// as delivered; volume records the 3 booked, stock falls to 7 and insale to 2.
TEST_F(LineDelivery, DeliveryBooksOnlyTheDifference) {
  product(QStringLiteral("P1"), 10, QStringLiteral("insale=5"));
  const qint64 order = document(DocumentKind::Order);
  const qint64 l = line(QStringLiteral("orderid"), order, QStringLiteral("P1"), 5, QStringLiteral("itemremain=2"));
  // show() makes the order the current document, which gives DeliverLines its lines and the order
  // context under which insale moves too.
  show(DocumentKind::Order, order);

  ASSERT_TRUE(DeliverLines(*dm, false));
  EXPECT_DOUBLE_EQ(lineValue(l, "itemdelivered").toDouble(), 3);
  EXPECT_DOUBLE_EQ(lineValue(l, "volume").toDouble(), 3);
  EXPECT_DOUBLE_EQ(lineValue(l, "itemremain").toDouble(), 2);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 7);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1"), "insale"), 2);
  // The delivery also stamps today's date into the product's lastsale.
  EXPECT_EQ(one(QStringLiteral("SELECT DATE(lastsale) FROM product")).toDate(), QDate::currentDate());

  // Again: nothing more to book.
  ASSERT_TRUE(DeliverLines(*dm, false));
  // Volume already equals the 3 delivered, so the difference is 0 and stock stays at 7.
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 7);

  // "Levert" typed as 5: two more go.
  ASSERT_TRUE(items().locate(l));
  // Raising itemdelivered from 3 to 5 and posting leaves volume at 3 until DeliverLines books the
  // 2 more: stock 7 to 5, volume 5, itemremain 5 - 5 = 0.
  ASSERT_TRUE(items().setValue(QStringLiteral("itemdelivered"), 5));
  ASSERT_TRUE(items().post());
  ASSERT_TRUE(DeliverLines(*dm, false));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 5);
  EXPECT_DOUBLE_EQ(lineValue(l, "volume").toDouble(), 5);
  EXPECT_DOUBLE_EQ(lineValue(l, "itemremain").toDouble(), 0);

  // Deleting the delivered line puts its volume back.
  answers->yes();
  ASSERT_TRUE(items().locate(l));
  // With the question answered yes, removal books the line's volume of 5 back, so stock returns
  // from 5 to 10, and exactly one question is asked.
  ASSERT_TRUE(items().remove());
  EXPECT_EQ(answers->questions(), QStringList{QStringLiteral("Slette denne varelinjen?")});
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 10);
}

// A credit order line of -2 books a negative volume, adding 2 to stock (10 to 12); repeating the
// delivery finds no difference, and deleting the line takes the 2 out again.
TEST_F(LineDelivery, CreditLinesPutGoodsBackOnceAndTakeThemOnDelete) {
  product(QStringLiteral("P1"), 10);
  const qint64 order = document(DocumentKind::Order, QStringLiteral("status='Kreditordre'"));
  const qint64 l = line(QStringLiteral("orderid"), order, QStringLiteral("P1"), -2);
  show(DocumentKind::Order, order);
  ASSERT_TRUE(DeliverLines(*dm, true));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 12);
  EXPECT_DOUBLE_EQ(lineValue(l, "volume").toDouble(), -2);
  ASSERT_TRUE(DeliverLines(*dm, true));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 12);
  // With ConfirmDeletes off, remove() asks nothing, so no answer has to be prepared.
  App().rules.ConfirmDeletes = false;
  ASSERT_TRUE(items().locate(l));
  ASSERT_TRUE(items().remove());
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 10);
}

// Deletion reverses the line's stored volume, not its count of 5: order and invoice lines add it
// back and an offer line with volume 0 moves nothing.
TEST_F(LineDelivery, DeletingLinesReversesWhatTheirVolumeSays) {
  App().rules.ConfirmDeletes = false;
  product(QStringLiteral("P1"), 10);
  struct Case {
    DocumentKind kind;
    const char* column;
    double volume, stockAfter;
  } cases[] = {
      {DocumentKind::Order, "orderid", 3, 13},
      {DocumentKind::Invoice, "invoiceid", 2, 12},
      {DocumentKind::PurchaseOrder, "poid", 4, 6},  // received goods go out again
      {DocumentKind::Offer, "offerid", 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // Stock is reset for each case, so every stockAfter is 10 plus or minus the case's volume,
    // e.g. 10 - 4 = 6 for the purchase order.
    exec(QStringLiteral("UPDATE product SET instock=10"));
    const qint64 doc = document(c.kind);
    const qint64 l = line(QString::fromLatin1(c.column), doc, QStringLiteral("P1"), 5,
                          QStringLiteral("volume=%1").arg(c.volume));
    show(c.kind, doc);
    ASSERT_TRUE(items().locate(l));
    // lastError() is streamed so that a refused deletion shows its reason.
    ASSERT_TRUE(items().remove()) << items().lastError().toStdString();
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), c.stockAfter);
    EXPECT_EQ(lineCount(QStringLiteral("id=%1").arg(l)), 0);
  }
  // A declined question keeps line and stock.
  App().rules.ConfirmDeletes = true;
  const qint64 order = document(DocumentKind::Order);
  const qint64 l = line(QStringLiteral("orderid"), order, QStringLiteral("P1"), 1, QStringLiteral("volume=1"));
  show(DocumentKind::Order, order);
  // answers->no() answers the confirmation that remove() asks now that ConfirmDeletes is on, so
  // remove() returns false.
  answers->no();
  ASSERT_TRUE(items().locate(l));
  EXPECT_FALSE(items().remove());
  EXPECT_EQ(lineCount(QStringLiteral("id=%1").arg(l)), 1);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 10);
}

// With only a project as context, delivering the line of 3 takes 3 from stock (10 to 7) but leaves
// insale at 4.
TEST_F(LineDelivery, DeliveryOutsideAnOrderLeavesInsaleAndSkipsLinesWithoutCode) {
  product(QStringLiteral("P1"), 10, QStringLiteral("insale=4"));
  product(QString(), 10);  // a product whose code is empty must not be touched
  const qint64 project = 77;
  line(QStringLiteral("projectid"), project, QStringLiteral("P1"), 3);
  const qint64 text = line(QStringLiteral("projectid"), project, QString(), 2);
  // Clearing the context first makes the project the only document context left.
  App().ClearDocumentContext();
  App().doc.CurrentProjectId = project;
  ASSERT_TRUE(SetItemsFilter(*dm, QStringLiteral("projectid=77")));
  ASSERT_TRUE(DeliverLines(*dm, true));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 7);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1"), "insale"), 4);
  EXPECT_DOUBLE_EQ(stock(QString()), 10);
  EXPECT_DOUBLE_EQ(lineValue(text, "volume").toDouble(), 2);
}

// A trigger refuses every update of the BAD product row, so the second line's stock booking fails
// after the first line's could have gone through.
TEST_F(LineDelivery, FailedStockBookingChangesNothingAndTellsTheUser) {
  product(QStringLiteral("OK"), 10);
  product(QStringLiteral("BAD"), 10);
  exec(QStringLiteral("CREATE TRIGGER refuse_bad BEFORE UPDATE ON product FOR EACH ROW BEGIN IF "
                      "NEW.productcode='BAD' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='lageret er låst'; END IF; "
                      "END"));
  const qint64 order = document(DocumentKind::Order);
  const qint64 first = line(QStringLiteral("orderid"), order, QStringLiteral("OK"), 2);
  const qint64 second = line(QStringLiteral("orderid"), order, QStringLiteral("BAD"), 3);
  show(DocumentKind::Order, order);
  // The delivery fails as a whole: neither stock nor either line's volume moves, and exactly one
  // message, carrying the database error, is shown.
  EXPECT_FALSE(DeliverLines(*dm, true));
  // The trigger is dropped before the later delivery, which then books 2 and 3 against the
  // untouched volumes of 0.
  exec(QStringLiteral("DROP TRIGGER refuse_bad"));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("OK")), 10);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("BAD")), 10);
  EXPECT_DOUBLE_EQ(lineValue(first, "volume").toDouble(), 0);
  EXPECT_DOUBLE_EQ(lineValue(second, "volume").toDouble(), 0);
  ASSERT_EQ(answers->messages().size(), 1);
  EXPECT_TRUE(answers->messages()[0].contains(QStringLiteral("lageret er låst")));
  // The query shows what the database holds, not the rolled-back values.
  ASSERT_TRUE(items().locate(first));
  EXPECT_DOUBLE_EQ(items().value(QStringLiteral("volume")).toDouble(), 0);
  // And a later delivery books it all once.
  ASSERT_TRUE(DeliverLines(*dm, true));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("OK")), 8);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("BAD")), 7);
}

// The rights string gives items read access only, so DeliverLines returns false without moving
// stock or showing a message.
TEST_F(LineDelivery, WithoutWriteRightNothingIsDelivered) {
  product(QStringLiteral("P1"), 10);
  const qint64 order = document(DocumentKind::Order);
  line(QStringLiteral("orderid"), order, QStringLiteral("P1"), 2);
  show(DocumentKind::Order, order);
  App().user.AdministratorMode = false;
  App().user.CurrentUserRights = QStringLiteral("items=R;\nproduct=RW;");
  EXPECT_FALSE(DeliverLines(*dm, true));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 10);
  EXPECT_TRUE(answers->messages().isEmpty());
}

// DeliverAvailable sets itemdelivered per line from the stock on hand and the volume already
// booked.
TEST_F(LineDelivery, DeliverAvailableMarksWhatStockAllows) {
  product(QStringLiteral("FEW"), 2);
  product(QStringLiteral("NONE"), -3);
  product(QStringLiteral("MANY"), 50);
  const qint64 order = document(DocumentKind::Order);
  // FEW has 2 in stock and 1 already booked as volume, so 1 + 2 = 3 of 5 are marked; NONE with -3
  // in stock gets 0, and MANY with 50 gets all 5.
  const qint64 few = line(QStringLiteral("orderid"), order, QStringLiteral("FEW"), 5, QStringLiteral("volume=1"));
  const qint64 none = line(QStringLiteral("orderid"), order, QStringLiteral("NONE"), 4);
  const qint64 many = line(QStringLiteral("orderid"), order, QStringLiteral("MANY"), 5);
  // GONE has no product row: its line stays at 0 and the single message is the one about the
  // missing product.
  const qint64 lost = line(QStringLiteral("orderid"), order, QStringLiteral("GONE"), 1);
  show(DocumentKind::Order, order);
  ASSERT_TRUE(DeliverAvailable(*dm));
  EXPECT_DOUBLE_EQ(lineValue(few, "itemdelivered").toDouble(), 3);
  EXPECT_DOUBLE_EQ(lineValue(none, "itemdelivered").toDouble(), 0);
  EXPECT_DOUBLE_EQ(lineValue(many, "itemdelivered").toDouble(), 5);
  EXPECT_DOUBLE_EQ(lineValue(lost, "itemdelivered").toDouble(), 0);
  EXPECT_EQ(answers->messages(), QStringList{QStringLiteral("VAREDATA: Finner ikke varen i vareregisteret")});
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("FEW")), 2);  // booked by the next delivery only
}

// Two workstations deliver lines of the same product at the same time; relative updates
// under row locks must leave exactly the sum of both taken out.
TEST_F(LineDelivery, ConcurrentDeliveriesFromTwoConnectionsLeaveTheRightStock) {
  // Stock and insale both start at 1000, so both can be checked against the same total taken.
  product(QStringLiteral("P1"), 1000, QStringLiteral("insale=1000"));
  const int linesEach = 60;
  qint64 orders[2];
  for (qint64& o : orders) {
    o = document(DocumentKind::Order);
    // Counts cycle 1, 2, 3, so 60 lines hold 20 of each and sum to 120 per order.
    for (int i = 0; i < linesEach; ++i) line(QStringLiteral("orderid"), o, QStringLiteral("P1"), 1 + i % 3);
  }
  // The order context makes the delivery reduce insale as well as instock.
  App().doc.CurrentOrderId = 1;  // an order context on both workstations
  // Each thread opens its own RegisteredModule connection with the fixture's database parameters
  // and delivers only if that connection succeeds.
  const auto station = [&](qint64 order, bool* ok) {
    test::RegisteredModule module;
    *ok = module.Connect(db_->params());
    if (!*ok) return;
    *ok = SetItemsFilter(module, DocumentLineFilter(DocumentKind::Order, order)) && DeliverLines(module, true);
  };
  bool ok[2] = {false, false};
  std::thread a(station, orders[0], &ok[0]), b(station, orders[1], &ok[1]);
  a.join();
  b.join();
  ASSERT_TRUE(ok[0]);
  ASSERT_TRUE(ok[1]);
  const double taken = one(QStringLiteral("SELECT SUM(itemcount) FROM items")).toDouble();
  // 2 × (20 + 40 + 60) = 240 taken, leaving 760 in both instock and insale.
  EXPECT_DOUBLE_EQ(taken, 2 * (20 * 1 + 20 * 2 + 20 * 3));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 1000 - taken);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1"), "insale"), 1000 - taken);
  // The volumes summing to the amount taken shows that each line was booked exactly once.
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT SUM(volume) FROM items")).toDouble(), taken);
}

}  // namespace
