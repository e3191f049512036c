// bedrivo-cli offers|po end to end: the real program, logged in as a staff user, from an
// offer to its order and a purchase order that is ordered, received and paid; and four
// programs at once numbering offers and purchase orders and booking what is on order.
#include "cli_fixture.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <future>
#include <vector>

using namespace bedrivo;

namespace {

// Drives the real command-line program, logged in as staff, against the database and checks the
// rows, exit codes and stock figures each command leaves. SetUp empties the offer and po tables,
// appends the purchase posting account to the settings file in the test home, adds account 2400
// and creates a staff user with offer and po rights. The product helper reads one column of
// product P1 so each step can compare stock in hand and stock on order. The first test walks one
// offer and one purchase order through their lifecycle; the second runs four workers on their own
// threads and checks numbering and booking totals.
class PurchasingCli : public test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // If the base fixture failed fatally, the rest would run against a setup that is not ready, so
    // it stops here.
    if (HasFatalFailure()) return;
    // Emptying both tables makes numbering start at 1, which the tests rely on when they expect
    // "1" and a highest number of 12.
    for (const char* t : {"offer", "po"}) exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
    // The purchase account's key has an "ø": it must come back from the settings file as written.
    QFile ini(home.filePath(QStringLiteral("kvistel.ini")));
    // Append keeps whatever the base fixture already wrote to the settings file; the key is
    // written as UTF-8 with a CRLF ending.
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(QStringLiteral("PosteringKontoInnkjøp=2400\r\n").toUtf8());
    ini.close();
    // Gives account 2400 a row, the account the pay step below expects its entry to go to.
    exec(QStringLiteral("INSERT INTO accounts (account, bankaccount, sum) VALUES (2400,0,0)"));
    // The seller gets every right plus full offer and po rights; the clerk made later has all
    // rights but these.
    seller = staff(QStringLiteral("innkjoper"), allRights() + QStringLiteral("offer=RWDI;\r\npo=RWDI;\r\n"));
  }
  // Reads one column of P1 as a number, so a step can compare "instock" and "inorder" after each
  // command.
  double product(const char* column) {
    return one(QStringLiteral("SELECT %1 FROM product WHERE productcode='P1'").arg(QLatin1String(column))).toDouble();
  }
  QString seller;
};

TEST_F(PurchasingCli, OfferToOrderAndAPurchaseOrderOrderedReceivedAndPaid) {
  // Qualified because the fixture's own product helper hides the base one: P1 with 2 in stock at
  // 100 each.
  CliTest::product(QStringLiteral("P1"), 2, 100);
  test::CliRun r = run(seller, {QStringLiteral("offers"), QStringLiteral("create"), QStringLiteral("--company"),
                                QString::number(company), QStringLiteral("--line"), QStringLiteral("P1:3")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("1"));
  EXPECT_EQ(one(QStringLiteral("SELECT CONCAT(ordernumber, ' ', companyid, ' ', status) FROM offer")).toString(),
            QStringLiteral("1 %1 Ikke utsendt").arg(company));
  // 3 units at 100 each give 300.
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT ordertotal FROM offer")).toDouble(), 300);
  // The offer's printout as a PDF, its text read back.
  QTemporaryDir pdfs;
  r = run(seller, {QStringLiteral("print"), QStringLiteral("offer"), QStringLiteral("1"), QStringLiteral("--pdf"),
                   pdfs.path()});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // The PDF is named T plus the offer number.
  EXPECT_TRUE(r.out.endsWith(QStringLiteral("T1.PDF"))) << r.out.toStdString();
  const QString offerText = test::RunProgram(QStringLiteral("pdftotext"), {r.out, QStringLiteral("-")}, home.path(),
                                             home.path())
                                .out;
  for (const char* t : {"TILBUD", "Nettbutikken AS", "300.00"})
    EXPECT_TRUE(offerText.contains(QString::fromUtf8(t))) << t << " in " << offerText.toStdString();

  r = run(seller, {QStringLiteral("offers"), QStringLiteral("accept"), QStringLiteral("1")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(one(QStringLiteral("SELECT status FROM offer")).toString(), QStringLiteral("Tilsagn"));
  // Accepting prints the new order's number, which must match the order row.
  EXPECT_EQ(one(QStringLiteral("SELECT ordernumber FROM orders")).toString(), r.out);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid>0")).toInt(), 1);

  r = run(seller, {QStringLiteral("po"), QStringLiteral("create"), QStringLiteral("--supplier"), QString::number(company),
                   QStringLiteral("--line"), QStringLiteral("P1:10")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("1"));
  // Each step is a po subcommand with its expected exit code and P1's stock afterwards. Ordering
  // books 10; ordering again books nothing; receiving 12 of 10 fails with 1; "abc" fails with 2;
  // receiving 4 gives 2+4=6 in stock and 10-4=6 on order; --all takes the last 6, giving 12 and 0.
  const struct {
    QStringList args;
    int exit;
    double instock, inorder;
  } steps[] = {
      {{QStringLiteral("order"), QStringLiteral("1")}, 0, 2, 10},
      {{QStringLiteral("order"), QStringLiteral("1")}, 0, 2, 10},  // said on stderr, nothing booked
      {{QStringLiteral("receive"), QStringLiteral("1"), QStringLiteral("--line"), QStringLiteral("P1:12")}, 1, 2, 10},
      {{QStringLiteral("receive"), QStringLiteral("1"), QStringLiteral("--line"), QStringLiteral("P1:abc")}, 2, 2, 10},
      {{QStringLiteral("receive"), QStringLiteral("1"), QStringLiteral("--line"), QStringLiteral("P1:4")}, 0, 6, 6},
      {{QStringLiteral("receive"), QStringLiteral("1"), QStringLiteral("--all")}, 0, 12, 0},
  };
  for (const auto& s : steps) {
    r = run(seller, QStringList{QStringLiteral("po")} + s.args);
    EXPECT_EQ(r.exit, s.exit) << s.args.join(QLatin1Char(' ')).toStdString() << ": " << r.err.toStdString();
    EXPECT_DOUBLE_EQ(product("instock"), s.instock) << s.args.join(QLatin1Char(' ')).toStdString();
    EXPECT_DOUBLE_EQ(product("inorder"), s.inorder) << s.args.join(QLatin1Char(' ')).toStdString();
  }
  EXPECT_EQ(one(QStringLiteral("SELECT status FROM po")).toString(), QStringLiteral("Alt mottatt"));
  r = run(seller, {QStringLiteral("print"), QStringLiteral("po"), QStringLiteral("1"), QStringLiteral("--pdf"),
                   pdfs.path()});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.endsWith(QStringLiteral("B1.PDF"))) << r.out.toStdString();
  const QString poText =
      test::RunProgram(QStringLiteral("pdftotext"), {r.out, QStringLiteral("-")}, home.path(), home.path()).out;
  for (const char* t : {"BESTILLING", "P1", "10"})
    EXPECT_TRUE(poText.contains(QString::fromUtf8(t))) << t << " in " << poText.toStdString();

  r = run(seller, {QStringLiteral("po"), QStringLiteral("pay"), QStringLiteral("1")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("Bestilling 1 er betalt, postering 1: 10.00 fra konto 1920 til konto 2400"));
  EXPECT_EQ(one(QStringLiteral("SELECT status FROM po")).toString(), QStringLiteral("Betalt"));
  // Paying again fails with exit 1, and there is still only the one entry.
  r = run(seller, {QStringLiteral("po"), QStringLiteral("pay"), QStringLiteral("1")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 1);

  // Without the right on purchase orders nothing is made.
  const QString clerk = staff(QStringLiteral("ekspeditor"), allRights());
  // The clerk lacks po rights, so create fails and the count stays at 1.
  r = run(clerk, {QStringLiteral("po"), QStringLiteral("create"), QStringLiteral("--supplier"), QString::number(company),
                  QStringLiteral("--line"), QStringLiteral("P1:1")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM po")).toInt(), 1);
}

TEST_F(PurchasingCli, FourProgramsAtOnceNumberEachDocumentOnceAndBookEveryOrder) {
  // P1 starts with nothing in stock, so "inorder" at the end counts only what the workers booked.
  CliTest::product(QStringLiteral("P1"), 0, 100);
  // Worker n makes three rounds of an offer, a purchase order for n units and its ordering,
  // returning the numbers with T or B prefixes and the sum of the three exit codes, which must be
  // "0".
  const auto worker = [&](int n) {
    QStringList out;
    for (int i = 0; i < 3; ++i) {
      const test::CliRun offer =
          run(seller, {QStringLiteral("offers"), QStringLiteral("create"), QStringLiteral("--company"),
                       QString::number(company), QStringLiteral("--line"), QStringLiteral("P1:1")});
      const test::CliRun po = run(seller, {QStringLiteral("po"), QStringLiteral("create"), QStringLiteral("--supplier"),
                                           QString::number(company), QStringLiteral("--line"),
                                           QStringLiteral("P1:%1").arg(n)});
      const test::CliRun ordered = run(seller, {QStringLiteral("po"), QStringLiteral("order"), po.out});
      out << QStringLiteral("T") + offer.out << QStringLiteral("B") + po.out
          << QString::number(offer.exit + po.exit + ordered.exit);
    }
    return out;
  };
  std::vector<std::future<QStringList>> runs;
  // std::launch::async puts each worker on its own thread, so four programs really run at once.
  for (int n = 1; n <= 4; ++n) runs.push_back(std::async(std::launch::async, worker, n));
  QSet<QString> numbers;
  for (auto& f : runs)
    for (const QString& s : f.get()) {
      // The prefix keeps offer 1 and purchase order 1 apart in the set, since both number from 1.
      if (s.startsWith(QLatin1Char('T')) || s.startsWith(QLatin1Char('B'))) numbers.insert(s);
      else EXPECT_EQ(s, QStringLiteral("0"));
    }
  // 4 workers times 3 rounds give 12 of each.
  EXPECT_EQ(numbers.size(), 24);  // 12 offers and 12 purchase orders, none numbered twice
  EXPECT_EQ(one(QStringLiteral("SELECT MAX(CAST(ordernumber AS UNSIGNED)) FROM offer")).toInt(), 12);
  EXPECT_EQ(one(QStringLiteral("SELECT MAX(CAST(ordernumber AS UNSIGNED)) FROM po")).toInt(), 12);
  // Each worker orders n units three times: 3 × (1+2+3+4) = 30.
  EXPECT_DOUBLE_EQ(product("inorder"), 3 * (1 + 2 + 3 + 4));
}

}  // namespace
