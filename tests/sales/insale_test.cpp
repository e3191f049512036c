// "I ordre" (product.insale) against the real database: what open orders still have to
// deliver, kept by every change of lines and orders, and the same figure as the recount
// after a long random run of edits, deliveries, deletions and status changes.
#include "documents_fixture.h"
#include "db/record_rules.h"
#include "registers/sales/delivery.h"
#include "registers/sales/insale.h"
#include "registers/sales/orders.h"

#include <random>

using namespace bedrivo;
using namespace bedrivo::sales;

namespace {

class Insale : public test::DocumentsTest {
 protected:
  qint64 newOrder() {
    const qint64 id = NewOrder(*dm);
    EXPECT_NE(id, 0);
    dm->OrderTable().setValue(QStringLiteral("companyid"), customer);
    EXPECT_TRUE(dm->OrderTable().post());
    select(DocumentKind::Order, id);
    return id;
  }
  double insale(const QString& code) { return stock(code, "insale"); }
  // The line of the shown order with this code, as the current line.
  bool toLine(const QString& code) {
    return dm->ItemsQuery().locateWhere(QStringLiteral("productcode=") + db::SqlText(code));
  }
  bool editLine(const QString& field, double v) {
    db::Dataset& items = dm->ItemsQuery();
    if (!items.edit()) return false;
    items.setValue(field, v);
    return items.post();
  }
  bool setStatus(const QString& status) {
    db::Dataset& o = dm->OrderTable();
    if (!o.edit()) return false;
    o.setValue(QStringLiteral("status"), status);
    return o.post();
  }
  // The running figures must be what a recount gives: the recount changes nothing.
  void expectRecountAgrees(const std::string& where) {
    int changed = -1;
    QString error;
    ASSERT_TRUE(RecountInsale(*sql, QStringLiteral("`product`"), &changed, &error)) << error.toStdString();
    EXPECT_EQ(changed, 0) << where;
  }
};

TEST_F(Insale, OpenOrdersHoldWhatIsNotDelivered) {
  product(QStringLiteral("A"), 20);
  const qint64 o = newOrder();
  addLine(QStringLiteral("A"), 5);
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 5);
  ASSERT_TRUE(toLine(QStringLiteral("A")));
  ASSERT_TRUE(editLine(QStringLiteral("itemcount"), 7));
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 7);
  // Part delivery: 3 of 7 out of stock and out of "I ordre".
  ASSERT_TRUE(editLine(QStringLiteral("itemdelivered"), 3));
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 7);  // registered, not yet delivered
  ASSERT_TRUE(DeliverOrder(*dm, false));
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 4);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A")), 17);
  // "Ferdig" releases, another status holds again.
  ASSERT_TRUE(setStatus(QStringLiteral("Ferdig")));
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 0);
  select(DocumentKind::Order, o);  // "Ferdig" took it out of the table's filter
  ASSERT_TRUE(setStatus(QStringLiteral("Pågående")));
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 4);
  // Everything delivered: nothing held, never below 0.
  ASSERT_TRUE(DeliverOrder(*dm, true));
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 0);
  addLine(QStringLiteral("A"), 2);
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 2);
  // A credit order releases what it held; its delivery books goods back, not "I ordre".
  select(DocumentKind::Order, o);
  ASSERT_TRUE(MakeCreditOrder(*dm));
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 0);
  select(DocumentKind::Order, o);
  ASSERT_TRUE(DeliverOrder(*dm, true));
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 0);
  expectRecountAgrees("credit order");

  // A deleted undelivered line and a deleted order give back what they held.
  const qint64 o2 = newOrder();
  addLine(QStringLiteral("A"), 4);
  product(QStringLiteral("B"), 5);
  addLine(QStringLiteral("B"), 1);
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 4);
  ASSERT_TRUE(toLine(QStringLiteral("A")));
  {
    db::ConfirmDeletesOff quiet;
    ASSERT_TRUE(dm->ItemsQuery().remove());
  }
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 0);
  ASSERT_TRUE(dm->OrderTable().locate(o2));
  {
    db::ConfirmDeletesOff quiet;
    ASSERT_TRUE(dm->OrderTable().remove());
  }
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("B")), 0);
  expectRecountAgrees("deletions");

  // The recount mends a figure made before this was kept.
  exec(QStringLiteral("UPDATE product SET insale=-3"));
  int changed = 0;
  QString error;
  ASSERT_TRUE(RecountInsale(*sql, QStringLiteral("`product`"), &changed, &error)) << error.toStdString();
  EXPECT_EQ(changed, 2);
  EXPECT_DOUBLE_EQ(insale(QStringLiteral("A")), 0);
}

TEST_F(Insale, RunningFigureMatchesTheRecountAfterARandomRun) {
  const QStringList codes = {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
  for (const QString& c : codes) product(c, 100);
  std::mt19937 random(20261213);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  QList<qint64> orders;
  for (int i = 0; i < 3; ++i) orders << newOrder();
  db::ConfirmDeletesOff quiet;
  for (int step = 0; step < 120; ++step) {
    const qint64 o = orders[pick(orders.size())];
    select(DocumentKind::Order, o);
    db::Dataset& items = dm->ItemsQuery();
    const int action = pick(9);
    const std::string what = "step " + std::to_string(step) + " action " + std::to_string(action);
    const bool hasLine = !items.isEmpty() && items.locate(items.ids()[pick(static_cast<int>(items.ids().size()))]);
    switch (action) {
      case 0:
      case 1:
        addLine(codes[pick(codes.size())], 1 + pick(6));
        break;
      case 2:
        if (hasLine) {
          EXPECT_TRUE(editLine(QStringLiteral("itemcount"), pick(9) - 1)) << what;
        }
        break;
      case 3:
        if (hasLine) {
          EXPECT_TRUE(editLine(QStringLiteral("itemdelivered"), pick(5))) << what;
        }
        break;
      case 4:
        DeliverOrder(*dm, pick(2) == 0);  // a frozen order is not delivered: false is fine
        break;
      case 5:
        if (hasLine) {
          EXPECT_TRUE(items.remove()) << what;
        }
        break;
      case 6: {
        static const char* statuses[] = {"Pågående", "Ferdig", "Utsatt", "Balanse", "Ikke startet"};
        EXPECT_TRUE(setStatus(QString::fromUtf8(statuses[pick(5)]))) << what;
        break;
      }
      case 7:
        if (hasLine) {
          ASSERT_TRUE(items.edit());
          items.setValue(QStringLiteral("productcode"), codes[pick(codes.size())]);
          EXPECT_TRUE(items.post()) << what;
        }
        break;
      case 8:
        if (pick(4) == 0 && OrderHoldsForSale(dm->OrderTable().value(QStringLiteral("status")).toString())) {
          EXPECT_TRUE(MakeCreditOrder(*dm)) << what;
        }
        break;
    }
    expectRecountAgrees(what);
    if (HasFailure()) return;
  }
  // The run did hold something somewhere, or it proved little.
  EXPECT_GT(one(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid>0")).toInt(), 5);
}

}  // namespace
