// Four workstations at once: each its own bedrivo-cli process and connection, creating,
// delivering, invoicing and approving orders side by side, then all four invoicing the same
// order. No number is drawn twice, every line is on exactly one invoice, and the stock is
// what the deliveries took.
#include "cli_fixture.h"

#include <mutex>
#include <thread>

using namespace bedrivo;

namespace {

class OrderConcurrency : public test::CliTest {};

TEST_F(OrderConcurrency, FourWorkstationsNeverShareANumberOrALine) {
  constexpr int kWorkers = 4, kRounds = 3;
  product(QStringLiteral("P1"), 1000, 10);
  product(QStringLiteral("P2"), 1000, 20);
  const QString seller = staff(QStringLiteral("selger"), allRights());

  std::mutex m;
  QStringList failures;
  const auto step = [&](const QStringList& args) {
    const test::CliRun r = run(seller, args);
    if (r.exit != 0) {
      std::lock_guard<std::mutex> lock(m);
      failures << args.join(QLatin1Char(' ')) + QStringLiteral(": ") + r.err;
    }
    return r.out;
  };
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int round = 0; round < kRounds; ++round) {
        const QString order =
            step({QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"),
                  QString::number(company), QStringLiteral("--line"), QStringLiteral("P1:%1").arg(w + 1),
                  QStringLiteral("--line"), QStringLiteral("P2:%1").arg(round + 1)});
        if (order.isEmpty()) return;
        step({QStringLiteral("orders"), QStringLiteral("deliver"), order});
        const QString invoice = step({QStringLiteral("orders"), QStringLiteral("invoice"), order});
        if (invoice.isEmpty()) return;
        step({QStringLiteral("invoices"), QStringLiteral("approve"), invoice});
      }
    });
  }
  for (std::thread& t : workers) t.join();
  EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();

  const int orders = kWorkers * kRounds;
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(DISTINCT ordernumber) FROM orders")).toInt(), orders);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM orders")).toInt(), orders);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(DISTINCT ordernumber) FROM invoice")).toInt(), orders);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt(), orders);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(DISTINCT entryno) FROM entries")).toInt(), orders);
  EXPECT_EQ(one(QStringLiteral("SELECT MAX(CAST(ordernumber AS UNSIGNED)) FROM invoice")).toInt(), orders);
  // Every line on exactly one invoice, and that invoice made from the line's order.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM items WHERE invoiceid IS NULL OR invoiceid=0")).toInt(), 0);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(DISTINCT orderid, invoiceid) FROM items")).toInt(), orders);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(DISTINCT invoiceid) FROM items")).toInt(), orders);
  // Stock: what every delivery booked.
  for (const char* code : {"P1", "P2"}) {
    const double delivered =
        one(QStringLiteral("SELECT SUM(volume) FROM items WHERE productcode='%1'").arg(QLatin1String(code))).toDouble();
    EXPECT_GT(delivered, 0);
    EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT instock FROM product WHERE productcode='%1'").arg(QLatin1String(code)))
                         .toDouble(),
                     1000 - delivered)
        << code;
  }
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT SUM(volume) FROM items WHERE productcode='P1'")).toDouble(),
                   kRounds * (1 + 2 + 3 + 4));

  // All four invoice the same order at once: one invoice, the others are told.
  const QString shared = run(seller, {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"),
                                      QString::number(company), QStringLiteral("--line"), QStringLiteral("P1:1")})
                             .out;
  ASSERT_FALSE(shared.isEmpty());
  std::vector<test::CliRun> results(kWorkers);
  workers.clear();
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back([&, w] { results[w] = run(seller, {QStringLiteral("orders"), QStringLiteral("invoice"), shared}); });
  for (std::thread& t : workers) t.join();
  int made = 0;
  for (const test::CliRun& r : results) {
    if (r.exit == 0) ++made;
    else EXPECT_TRUE(r.err.contains(QStringLiteral("ingen varelinjer"))) << r.err.toStdString();
  }
  EXPECT_EQ(made, 1);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt(), orders + 1);
}

// Two workstations deliver the same order at the same moment: the stock is booked once,
// and the one that came second says it had nothing new to deliver. The orders share their
// products in opposite line order, so deliveries of different orders also meet on the
// same product rows (they wait for each other instead of deadlocking).
TEST_F(OrderConcurrency, TwoDeliveriesOfOneOrderBookTheStockOnce) {
  constexpr int kOrders = 12;
  product(QStringLiteral("P1"), 1000, 10);
  product(QStringLiteral("P2"), 1000, 20);
  const QString seller = staff(QStringLiteral("selger"), allRights());
  QStringList numbers;
  for (int i = 0; i < kOrders; ++i) {
    const bool flip = i % 2 == 1;
    const test::CliRun r = run(seller, {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"),
                                        QString::number(company), QStringLiteral("--line"),
                                        flip ? QStringLiteral("P2:2") : QStringLiteral("P1:1"), QStringLiteral("--line"),
                                        flip ? QStringLiteral("P1:1") : QStringLiteral("P2:2")});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    numbers << r.out;
  }
  // Each round: two processes on one order and two on the next, all started at once.
  std::vector<test::CliRun> results(2 * kOrders);
  for (int i = 0; i < kOrders; i += 2) {
    std::vector<std::thread> workers;
    for (int k = 0; k < 4; ++k)
      workers.emplace_back([&, i, k] {
        results[2 * i + k] = run(seller, {QStringLiteral("orders"), QStringLiteral("deliver"), numbers[i + k / 2]});
      });
    for (std::thread& t : workers) t.join();
  }
  int booked = 0, nothingNew = 0;
  for (const test::CliRun& r : results) {
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    if (r.out.endsWith(QStringLiteral("er levert"))) ++booked;
    else if (r.out.contains(QStringLiteral("ingenting nytt å levere"))) ++nothingNew;
  }
  EXPECT_EQ(booked, kOrders);
  EXPECT_EQ(nothingNew, kOrders);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT instock FROM product WHERE productcode='P1'")).toDouble(), 1000 - kOrders);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT instock FROM product WHERE productcode='P2'")).toDouble(),
                   1000 - 2 * kOrders);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT SUM(volume) FROM items")).toDouble(), 3 * kOrders);
}

}  // namespace
