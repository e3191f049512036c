// Counter sales against the real database: quick-button pricing, lines by EAN and code,
// payment with its stock and postings, returns, paying twice, cancel, sale numbers drawn
// by two tills at once, the cash report, and the receipt and report on 80 mm paper read
// back with pdfinfo and pdftotext.
#include "shop_fixture.h"

#include "db/connection.h"
#include "print/engine.h"
#include "shop/cash_report.h"
#include "shop/receipt.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <thread>

using namespace bedrivo;
using namespace bedrivo::shop;

namespace {

// The shared shop fixture, used unchanged.
class Shop : public test::ShopTest {};

// The amount is "sum*count" with the sum including VAT, and price = sum / (1 + rate). Code 0 gives
// 100 / 1.25 = 80, code 2 gives 112 / 1.12 = 100, and code 4 leaves 50 as is. Cost acts as a
// markup: 80 / 1.25 = 64. An empty amount, or "0", takes the default sum. With no default sum, the
// button is refused silently.
TEST_F(Shop, QuickButtonPricing) {
  QuickButton b;
  b.code = QStringLiteral("DIV");
  b.text = QStringLiteral("Diverse");
  b.vatCode = 0;
  b.costPercent = 25;
  const struct {
    const char* amount;
    double defaultSum;
    int vat;
    // A false ok with a null message means a refusal with no text at all.
    bool ok;  // a line is made
    double price, count, cost;
    const char* message;  // part of the refusal; null: nothing made, nothing said
  } cases[] = {
      {"100*3", 0, 0, true, 80, 3, 64, nullptr},
      {"100", 0, 0, true, 80, 1, 64, nullptr},
      {"112,00", 0, 2, true, 100, 1, 80, nullptr},
      {"", 50, 0, true, 40, 1, 32, nullptr},
      {"0", 50, 4, true, 50, 1, 40, nullptr},
      {"*2", 50, 0, true, 40, 2, 32, nullptr},
      {"-100", 0, 0, true, -80, 1, -64, nullptr},  // a return rung up on a button
      {"", 0, 0, false, 0, 0, 0, nullptr},
      {"abc", 50, 0, false, 0, 0, 0, "Ugyldig beløp «abc»"},
      {"100*x", 0, 0, false, 0, 0, 0, "Ugyldig antall «x»"},
      {"100*0", 0, 0, false, 0, 0, 0, "Ugyldig antall «0»"},
      {"1e3", 0, 0, false, 0, 0, 0, "Ugyldig beløp"},
      {"100", 0, 7, false, 0, 0, 0, "MVA-koden 7"},
      {"100", 0, -1, false, 0, 0, 0, "MVA-koden -1"},
  };
  for (const auto& c : cases) {
    b.defaultSum = c.defaultSum;
    b.vatCode = c.vat;
    QuickLine l;
    const Outcome o = PriceQuickButton(b, QString::fromUtf8(c.amount), &l);
    // Placed after the call, it still labels every expectation below with the amount that failed.
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(o.ok, c.ok) << o.text.toStdString();
    if (c.ok) {
      EXPECT_NEAR(l.price, c.price, 1e-9);
      EXPECT_DOUBLE_EQ(l.count, c.count);
      EXPECT_NEAR(l.cost, c.cost, 1e-9);
      EXPECT_EQ(l.code, QStringLiteral("DIV"));
    } else if (c.message) {
      EXPECT_TRUE(o.text.contains(QString::fromUtf8(c.message))) << o.text.toStdString();
    } else {
      EXPECT_TRUE(o.text.isEmpty()) << o.text.toStdString();
    }
  }
}

// The stored line holds the price without VAT (80) and a sum of 80 × 3 = 240 without VAT, while
// the sale total of 300 includes VAT.
TEST_F(Shop, QuickButtonLineHasTheSumIncludingVat) {
  const qint64 sale = openSale();
  QuickButton b{QStringLiteral("DIV"), QStringLiteral("Diverse"), 0, 0, 25};
  QuickLine l;
  ASSERT_TRUE(PriceQuickButton(b, QStringLiteral("100*3"), &l).ok);
  ASSERT_TRUE(AddQuickLine(*dm, l).ok);
  EXPECT_EQ(lineCount(QStringLiteral("usertag=%1 AND price=80 AND itemcount=3 AND cost=64 AND sum=240").arg(sale)), 1);
  EXPECT_NEAR(totals(sale).total, 300, 1e-9);
  // A button's settings go to and come back from their five keys.
  WriteQuickButton(3, {QStringLiteral("K1"), QStringLiteral("Kaffe"), 1, 29.5, 40});
  const QuickButton r = ReadQuickButton(3);
  EXPECT_EQ(r.code, QStringLiteral("K1"));
  EXPECT_EQ(r.text, QStringLiteral("Kaffe"));
  EXPECT_EQ(r.vatCode, 1);
  EXPECT_DOUBLE_EQ(r.defaultSum, 29.5);
  EXPECT_DOUBLE_EQ(r.costPercent, 40);
}

TEST_F(Shop, CashRounding) {
  const struct {
    double total, due;
  } cases[] = {{99.60, 100}, {99.49, 99}, {99.50, 100}, {99.495, 100}, {100, 100}, {-99.60, -100}, {-0.5, -1}, {0.004, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(CashRounding(c.total), c.due) << c.total;
}

TEST_F(Shop, LinesByEanAndCodeAndUnknownCodes) {
  // The first scan below finds MELK by EAN, and the second finds BRØD by its product code with a
  // quantity of 2. An unknown code still succeeds, but sets found to false and adds nothing.
  product(QStringLiteral("MELK"), 10, QStringLiteral("EAN='7038010000737', price=20, VATcode=1"));
  product(QStringLiteral("BRØD"), 10, QStringLiteral("price=40"));
  const qint64 sale = openSale();
  scan(QStringLiteral("7038010000737"));
  scan(QStringLiteral("BRØD"), 2);
  bool found = true;
  EXPECT_TRUE(AddProductByCode(*dm, QStringLiteral("0000000000000"), 1, &found).ok);
  EXPECT_FALSE(found);
  EXPECT_EQ(lineCount(QStringLiteral("usertag=%1").arg(sale)), 2);
  // Counter lines carry no order or invoice id.
  EXPECT_EQ(lineCount(QStringLiteral("usertag=%1 AND productcode='MELK' AND price=20 AND COALESCE(orderid,0)=0 "
                                     "AND COALESCE(invoiceid,0)=0").arg(sale)),
            1);
  // Without an open sale nothing goes in.
  App().doc.CurrentSaleNumber = 0;
  const Outcome o = AddProductByCode(*dm, QStringLiteral("BRØD"), 1, &found);
  EXPECT_FALSE(o.ok);
  // The refused add leaves only the earlier BRØD line.
  EXPECT_EQ(lineCount(QStringLiteral("productcode='BRØD'")), 1);
}

// Stock, payment marks and postings after each step of one sale and its return.
TEST_F(Shop, PaymentBooksStockAndPostsOnceAndReturnsComeBack) {
  // A at code 0 is 125 with VAT, times 3 = 375. B at code 4 adds 50, for 425. The postings carry
  // the amounts without VAT, 300 + 50 = 350, and header '1' marks the lines booked by the cash
  // payment.
  product(QStringLiteral("A"), 10, QStringLiteral("price=100"));
  product(QStringLiteral("B"), 5, QStringLiteral("price=50, VATcode=4"));
  const qint64 sale = openSale();
  scan(QStringLiteral("A"), 3);
  scan(QStringLiteral("B"));
  EXPECT_NEAR(totals(sale).total, 425, 1e-9);
  pay(sale, PaymentMethod::Cash, 2);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A")), 7);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("B")), 4);
  EXPECT_EQ(lineCount(QStringLiteral("usertag=%1 AND header='1' AND itemdelivered=itemcount AND volume=itemcount "
                                     "AND itemremain=0").arg(sale)),
            2);
  // One posting per VAT code, from sales to the till.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries WHERE from_account=3000 AND to_account=1900")).toInt(), 2);
  EXPECT_NEAR(one(QStringLiteral("SELECT SUM(sum) FROM entries")).toDouble(), 350, 1e-9);
  // Paying again (both buttons) books and posts nothing.
  pay(sale, PaymentMethod::Cash, 0);
  pay(sale, PaymentMethod::Card, 0);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A")), 7);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 2);
  EXPECT_EQ(lineCount(QStringLiteral("usertag=%1 AND header='2'").arg(sale)), 0);

  // A return: a new sale with a negative line, paid by card, puts the goods back once.
  const qint64 back = openSale();
  EXPECT_EQ(back, sale + 1);
  scan(QStringLiteral("A"), -1);
  EXPECT_NEAR(totals(back).total, -125, 1e-9);
  EXPECT_DOUBLE_EQ(totals(back).cashDue, -125);
  // The return posts in the other direction, from the till to sales, with 100 without VAT. This
  // leaves 350 − 100 = 250 on account 1900.
  pay(back, PaymentMethod::Card, 1);
  pay(back, PaymentMethod::Card, 0);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A")), 8);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries WHERE from_account=1900 AND to_account=3000 AND sum=100"))
                .toInt(),
            1);
  EXPECT_NEAR(one(QStringLiteral("SELECT sum FROM accounts WHERE account=1900")).toDouble(), 250, 1e-9);
}

// Each case is refused before any change: read-only rights on the item lines, an empty till
// account, or a non-numeric one. booked is still set to 0, and no line gets a payment mark.
TEST_F(Shop, RefusedPaymentsChangeNothing) {
  product(QStringLiteral("A"), 10);
  const qint64 sale = openSale();
  scan(QStringLiteral("A"), 2);
  const struct {
    const char* rights;  // null: administrator
    const char* cashAccount;
    const char* message;
  } cases[] = {
      {"items=R;\nproduct=RW;\nentries=RW;", "1900", "skrivetilgang til varelinjene"},
      {nullptr, "", "PosteringKontoKasse"},
      {nullptr, "kasse", "PosteringKontoKasse"},
  };
  for (const auto& c : cases) {
    // A null rights string stands for an administrator, who has no rights text.
    App().user.AdministratorMode = c.rights == nullptr;
    App().user.CurrentUserRights = c.rights ? QString::fromUtf8(c.rights) : QString();
    WriteSectionString(QStringLiteral("STANDARD"), QStringLiteral("PosteringKontoKasse"), QString::fromUtf8(c.cashAccount));
    int booked = -1;
    const Outcome o = PaySale(*dm, sale, PaymentMethod::Cash, &booked);
    EXPECT_FALSE(o.ok) << c.message;
    EXPECT_TRUE(o.text.contains(QString::fromUtf8(c.message))) << o.text.toStdString();
    EXPECT_EQ(booked, 0);
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("A")), 10);
    EXPECT_EQ(lineCount(QStringLiteral("usertag=%1 AND header IN ('1','2')").arg(sale)), 0);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 0);
  }
}

// Payment books the sale's own lines, not what the line query happens to show.
TEST_F(Shop, PaymentTakesTheSaleWhateverTheGridShows) {
  // Neither the order line sharing first's usertag (7 A) nor the second sale shown in the grid (4
  // A) is booked. Only first's single A leaves stock, so the stock goes from 10 to 9.
  product(QStringLiteral("A"), 10);
  const qint64 first = openSale();
  scan(QStringLiteral("A"));
  const qint64 second = openSale();
  scan(QStringLiteral("A"), 4);
  // An order line with the same usertag is no part of the sale.
  const qint64 order = document(sales::DocumentKind::Order);
  line(QStringLiteral("orderid"), order, QStringLiteral("A"), 7, QStringLiteral("usertag=%1").arg(first));
  ASSERT_TRUE(sales::SetItemsFilter(*dm, QStringLiteral("usertag=%1").arg(second)));
  pay(first, PaymentMethod::Cash, 1);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A")), 9);
  EXPECT_EQ(lineCount(QStringLiteral("usertag=%1 AND header='1'").arg(second)), 0);
}

// CancelSale reports how many lines it deleted: one line of two A. The stock stays at 9, which is
// the result of the paid sale alone.
TEST_F(Shop, CancelDeletesTheUnpaidLinesAndGivesTheNumberBack) {
  product(QStringLiteral("A"), 10);
  const qint64 paid = openSale();
  scan(QStringLiteral("A"));
  pay(paid, PaymentMethod::Cash, 1);
  const qint64 sale = openSale();
  scan(QStringLiteral("A"), 2);
  int deleted = -1;
  ASSERT_TRUE(CancelSale(*dm, sale, &deleted).ok);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(lineCount(QStringLiteral("usertag=%1").arg(sale)), 0);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A")), 9);
  // The released number is the next sale's, which starts empty.
  const qint64 next = openSale();
  EXPECT_EQ(next, sale);
  EXPECT_EQ(totals(next).lines, 0);
  // A cancelled sale that was paid keeps its lines; a number drawn since is not given back.
  ASSERT_TRUE(CancelSale(*dm, paid, &deleted).ok);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(lineCount(QStringLiteral("usertag=%1").arg(paid)), 1);
  const qint64 later = openSale();
  EXPECT_EQ(later, next + 1);
  // next is no longer the latest number drawn, so cancelling it does not make it the next one
  // drawn again.
  ASSERT_TRUE(CancelSale(*dm, next, &deleted).ok);
  EXPECT_EQ(openSale(), later + 1);
}

// The next number follows the highest usertag among the lines (41 gives 42) or the given shop
// count if that is higher (100 gives 101). It never falls below what was already drawn, so 50
// still gives 102.
TEST_F(Shop, SaleNumbersFollowTheLinesAndTheShopSetting) {
  exec(QStringLiteral("INSERT INTO items SET usertag=41, productcode='X', itemcount=1"));
  qint64 n = 0;
  ASSERT_TRUE(NewSaleNumber(*sql, 0, &n).ok);
  EXPECT_EQ(n, 42);
  ASSERT_TRUE(NewSaleNumber(*sql, 100, &n).ok);  // the shop screen's own count is higher
  EXPECT_EQ(n, 101);
  ASSERT_TRUE(NewSaleNumber(*sql, 50, &n).ok);
  EXPECT_EQ(n, 102);
}

// Two tills drawing numbers at the same moment, each on its own connection.
TEST_F(Shop, TwoTillsNeverDrawTheSameNumber) {
  // Each thread writes only its own slot of drawn and failures, and both are joined before
  // reading, so no locking is needed. Eighty distinct numbers, including 1 and 80, mean that no
  // number was drawn twice.
  constexpr int kPerTill = 40;
  std::vector<qint64> drawn[2];
  QString failures[2];
  const auto till = [&](int t) {
    db::Connection c;
    if (!c.open(db_->params())) {
      failures[t] = c.lastError();
      return;
    }
    for (int i = 0; i < kPerTill; ++i) {
      qint64 n = 0;
      const Outcome o = NewSaleNumber(c, 0, &n);
      if (!o.ok) failures[t] += o.text;
      drawn[t].push_back(n);
    }
  };
  std::thread a(till, 0), b(till, 1);
  a.join();
  b.join();
  EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
  EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
  QSet<qint64> all;
  for (const auto& d : drawn)
    for (qint64 n : d) all.insert(n);
  EXPECT_EQ(all.size(), 2 * kPerTill);
  EXPECT_TRUE(all.contains(1));
  EXPECT_TRUE(all.contains(2 * kPerTill));
}

TEST_F(Shop, CashReportFigures) {
  // The cash sale is 2 × 125 + 3 × 11.50 = 284.50, the card sale 125, and the open sale 11.50.
  // Without VAT this is 200 + 30 + 100 + 10 = 340, with 50 + 4.5 + 25 + 1.5 = 81 in VAT. There are
  // 3 sales, 4 lines and 2 + 3 + 1 + 1 = 7 items.
  product(QStringLiteral("A"), 10, QStringLiteral("price=100"));
  product(QStringLiteral("M"), 10, QStringLiteral("price=10, VATcode=1"));
  const qint64 cash = openSale();
  scan(QStringLiteral("A"), 2);
  scan(QStringLiteral("M"), 3);
  pay(cash, PaymentMethod::Cash, 2);
  const qint64 card = openSale();
  scan(QStringLiteral("A"));
  pay(card, PaymentMethod::Card, 1);
  const qint64 open = openSale();
  scan(QStringLiteral("M"));
  // Yesterday's sale and another seller's are outside the report asked for.
  exec(QStringLiteral("INSERT INTO items SET usertag=%1, productcode='A', itemcount=1, price=100, sum=100, header='1', "
                      "date=CURDATE() - INTERVAL 1 DAY")
           .arg(open + 1));
  exec(QStringLiteral("INSERT INTO items SET usertag=%1, productcode='A', itemcount=1, price=100, sum=100, header='2', "
                      "date=CURDATE(), user=99")
           .arg(open + 2));
  const QDate today = QDate::currentDate();
  CashReport r;
  QString why;
  ASSERT_TRUE(ReadCashReport(*sql, today, today, 7, &r, &why)) << why.toStdString();
  EXPECT_EQ(r.sales, 3);
  EXPECT_EQ(r.lines, 4);
  EXPECT_DOUBLE_EQ(r.items, 7);
  EXPECT_EQ(r.lowest, cash);
  EXPECT_EQ(r.highest, open);
  EXPECT_NEAR(r.sum, 340, 1e-9);
  EXPECT_NEAR(r.cash, 284.5, 1e-9);  // 250 + 34.50
  EXPECT_NEAR(r.card, 125, 1e-9);
  EXPECT_NEAR(r.unpaid, 11.5, 1e-9);
  EXPECT_NEAR(r.total, r.cash + r.card + r.unpaid, 1e-9);
  EXPECT_NEAR(r.vat(), 81, 1e-9);
  // With 0 in place of 7 and yesterday in the range, both inserted sales count: five sales, and
  // 250 by card through the second one's header '2'.
  ASSERT_TRUE(ReadCashReport(*sql, today.addDays(-1), today, 0, &r, &why));
  EXPECT_EQ(r.sales, 5);
  EXPECT_NEAR(r.card, 250, 1e-9);
  // The line query keeps what it showed.
  EXPECT_EQ(sales::ItemsFilter(*dm), QStringLiteral("usertag=%1").arg(open));
}

// PDF helpers: pdftotext -layout and the first page's size in points.
QString runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// pdf() runs the writer, checks that the engine has left small-printer mode, puts the first page's
// width from pdfinfo into *size, and returns the pdftotext layout text, which is sent to standard
// output by "-".
class ShopPrint : public test::ShopTest {
 protected:
  void TearDown() override {
    print::ResetEngine();
    ShopTest::TearDown();
  }
  QString pdf(const std::function<bool(QString*, QString*)>& write, QString* size) {
    QString path, why;
    EXPECT_TRUE(write(&path, &why)) << why.toStdString();
    EXPECT_FALSE(print::Engine().SmallPrinterMode);
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x")).match(info);
    *size = m.captured(1);
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  }
  QTemporaryDir out;
};

// Two Hammer at 125 make 250, with 50 in VAT. One Melk is 11.50 with 1.50 in VAT. The receipt
// shows 51.50 in VAT and 261.50 in total.
TEST_F(ShopPrint, ReceiptOn80mmPaper) {
  const QString std = QStringLiteral("STANDARD");
  WriteSectionString(std, QStringLiteral("Firma_Navn"), QStringLiteral("Hjørnebutikken AS"));
  WriteSectionString(std, QStringLiteral("Firma_OrgNr"), QStringLiteral("999 888 777"));
  WriteSectionString(std, QStringLiteral("SmallPrinterPrintVAT"), QStringLiteral("1"));
  product(QStringLiteral("A"), 10, QStringLiteral("price=100, producttext='Hammer'"));
  product(QStringLiteral("M"), 10, QStringLiteral("price=10, VATcode=1, producttext='Melk'"));
  const qint64 sale = openSale();
  scan(QStringLiteral("A"), 2);
  scan(QStringLiteral("M"));
  pay(sale, PaymentMethod::Cash, 2);
  QString size;
  const QString text = pdf([&](QString* p, QString* w) { return ReceiptToPdf(*sql, sale, out.path(), p, w); }, &size);
  EXPECT_NEAR(size.toDouble(), 80 / 25.4 * 72, 0.5);
  for (const char* expected : {"Hjørnebutikken AS", "Org.nr: 999 888 777", "KVITTERING", "Hammer", "250.00",
                               "herav 25% mva = 50.00", "Melk", "11.50", "herav 15% mva = 1.50", "BETALT KONTANT"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("MVA:\\s+51.50")).match(text).hasMatch()) << text.toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("TOTAL:\\s+261.50")).match(text).hasMatch()) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(" - %1").arg(sale)));

  // A sale without lines prints nothing.
  QString path, why;
  // sale + 5 was never drawn, so it has no lines and the receipt is refused.
  EXPECT_FALSE(ReceiptToPdf(*sql, sale + 5, out.path(), &path, &why));
  EXPECT_TRUE(why.contains(QStringLiteral("ingen varelinjer"))) << why.toStdString();
}

// Eighty lines at 125 make 10 000, printed with a space as the thousands separator. All 80 lines
// appear in the text, so the receipt continues past the first page. The sale is unpaid and still
// prints.
TEST_F(ShopPrint, LongReceiptGoesOnToTheNextPage) {
  product(QStringLiteral("A"), 1000, QStringLiteral("producttext='Skrue'"));
  const qint64 sale = openSale();
  for (int i = 0; i < 80; ++i) scan(QStringLiteral("A"));
  QString size;
  const QString text = pdf([&](QString* p, QString* w) { return ReceiptToPdf(*sql, sale, out.path(), p, w); }, &size);
  EXPECT_EQ(text.count(QStringLiteral("Skrue")), 80);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("TOTAL:\\s+10 000.00")).match(text).hasMatch()) << text.toStdString();
}

// One A in cash (125) and two A by card (250) give 300 without VAT, 75 in VAT and 375 in total,
// over 2 lines and 3 items.
TEST_F(ShopPrint, CashReportOn80mmPaper) {
  product(QStringLiteral("A"), 10, QStringLiteral("price=100"));
  const qint64 first = openSale();
  scan(QStringLiteral("A"));
  pay(first, PaymentMethod::Cash, 1);
  const qint64 second = openSale();
  scan(QStringLiteral("A"), 2);
  pay(second, PaymentMethod::Card, 1);
  CashReport r;
  QString why, size;
  ASSERT_TRUE(ReadCashReport(*sql, QDate::currentDate(), QDate::currentDate(), 0, &r, &why));
  const QString text =
      pdf([&](QString* p, QString* w) { return CashReportToPdf(r, out.path(), p, w); }, &size);
  EXPECT_NEAR(size.toDouble(), 80 / 25.4 * 72, 0.5);
  const struct {
    const char* label;
    const char* value;
  } rows[] = {{"TOTAL EKS MVA:", "300.00"},      {"MVA:", "75.00"},          {"TOTAL INKL. MVA:", "375.00"},
              {"Salg med kontanter:", "125.00"}, {"Salg med kort:", "250.00"}, {"Antall salg:", "2"},
              {"Antall varelinjer:", "2"},       {"Antall varer:", "3"}};
  // Each label must be followed by its value at the end of a line. The label and value are
  // escaped, since they hold dots and colons.
  for (const auto& row : rows)
    EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(QString::fromUtf8(row.label)) + QStringLiteral("\\s+") +
                                   QRegularExpression::escape(QString::fromUtf8(row.value)) + QStringLiteral("\\s*$"),
                                   QRegularExpression::MultilineOption)
                    .match(text)
                    .hasMatch())
        << row.label << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("KASSESALG")));
  // The heading names the range from the lowest to the highest sale number in the report.
  EXPECT_TRUE(text.contains(QStringLiteral("Transaksjon %1 - %2").arg(first).arg(second)));
  EXPECT_TRUE(text.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
}

}  // namespace
