// bedrivo-cli shop through the real program: a sale by EAN, code and quick button paid in
// cash with change, a return, a cancel, the cash report as text and CSV, the receipt as a
// PDF, refusals, and two tills selling the same goods at once.
#include "../sales/cli_fixture.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <future>

using namespace bedrivo;

namespace {

// SetUp appends till settings to kvistel.ini (cash account 1900 and quick button 1 with a default
// sum of 50), creates account 1900 and two products with 20 and 100 in stock, and adds a cashier
// with every right.
class ShopCli : public test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // ASSERT inside the base SetUp returns only from that function, so this check stops the rest.
    if (HasFatalFailure()) return;
    QFile ini(home.filePath(QStringLiteral("kvistel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("PosteringKontoKasse=1900\r\nCashType1=DIV\r\nCashString1=Diverse\r\nCashVAT1=0\r\n"
              "CashDefaultSum1=50\r\nCashCostPercent1=25\r\n");
    ini.close();
    exec(QStringLiteral("INSERT INTO accounts (account, bankaccount, sum) VALUES (1900,0,0)"));
    product(QStringLiteral("HAMMER"), 20, 100);
    // Giving the hammer an EAN lets add --code find it by barcode as well as by code.
    exec(QStringLiteral("UPDATE product SET EAN='7040000000016' WHERE productcode='HAMMER'"));
    product(QStringLiteral("SPIKER"), 100, 9.6);
    user = staff(QStringLiteral("kasse"), allRights());
  }
  // Runs a shop command as the cashier; fails the test when the exit code differs.
  QString shop(const QStringList& args, int expectExit = 0) {
    const test::CliRun r = run(user, QStringList{QStringLiteral("shop")} + args);
    EXPECT_EQ(r.exit, expectExit) << args.join(u' ').toStdString() << "\n" << r.out.toStdString() << "\n"
                                  << r.err.toStdString();
    return expectExit == 0 ? r.out : r.err;
  }
  double stock(const char* code) {
    return one(QStringLiteral("SELECT instock FROM product WHERE productcode='%1'").arg(QLatin1String(code))).toDouble();
  }
  QString user;
};

TEST_F(ShopCli, SaleReturnCancelAndReport) {
  // The first sale in a fresh database is numbered 1; that number is passed to every later command
  // for the sale.
  const QString sale = shop({QStringLiteral("new")});
  EXPECT_EQ(sale, QStringLiteral("1"));
  shop({QStringLiteral("add"), QStringLiteral("--sale"), sale, QStringLiteral("--code"), QStringLiteral("7040000000016")});
  shop({QStringLiteral("add"), QStringLiteral("--sale"), sale, QStringLiteral("--code"), QStringLiteral("SPIKER"),
        QStringLiteral("--count"), QStringLiteral("2")});
  // 199.00 is the hammer at 125.00 plus two SPIKER at 12.00 plus quick button 1 at 50.00; each
  // comes to 1.25 times the price given to product().
  EXPECT_TRUE(shop({QStringLiteral("add"), QStringLiteral("--sale"), sale, QStringLiteral("--button"), QStringLiteral("1")})
                  .endsWith(QStringLiteral("3 linjer, sum 199.00")));
  // Tendering 200 against 199.00 gives 1.00 in change.
  const QString paid = shop({QStringLiteral("pay"), QStringLiteral("--sale"), sale, QStringLiteral("--cash"),
                             QStringLiteral("--tendered"), QStringLiteral("200")});
  EXPECT_TRUE(paid.contains(QStringLiteral("sum 199.00, å betale 199.00"))) << paid.toStdString();
  EXPECT_TRUE(paid.contains(QStringLiteral("Tilbake: 1.00"))) << paid.toStdString();
  // Stock falls at payment: 20 - 1 = 19 and 100 - 2 = 98.
  EXPECT_DOUBLE_EQ(stock("HAMMER"), 19);
  EXPECT_DOUBLE_EQ(stock("SPIKER"), 98);
  // Paid again: nothing more taken out of stock.
  EXPECT_TRUE(shop({QStringLiteral("pay"), QStringLiteral("--sale"), sale, QStringLiteral("--card")})
                  .contains(QStringLiteral("var betalt fra før")));
  EXPECT_DOUBLE_EQ(stock("HAMMER"), 19);

  // A return of the hammer.
  const QString back = shop({QStringLiteral("new")});
  // A count of -1 makes a return line, and paying it puts the hammer back: 19 + 1 = 20.
  shop({QStringLiteral("add"), QStringLiteral("--sale"), back, QStringLiteral("--code"), QStringLiteral("HAMMER"),
        QStringLiteral("--count"), QStringLiteral("-1")});
  EXPECT_TRUE(shop({QStringLiteral("pay"), QStringLiteral("--sale"), back, QStringLiteral("--card")})
                  .contains(QStringLiteral("sum -125.00")));
  EXPECT_DOUBLE_EQ(stock("HAMMER"), 20);

  // A sale cancelled before payment leaves no lines and no stock change.
  const QString cancelled = shop({QStringLiteral("new")});
  shop({QStringLiteral("add"), QStringLiteral("--sale"), cancelled, QStringLiteral("--code"), QStringLiteral("SPIKER")});
  EXPECT_TRUE(shop({QStringLiteral("cancel"), QStringLiteral("--sale"), cancelled})
                  .contains(QStringLiteral("1 varelinjer slettet")));
  // Item rows carry the sale number in usertag, so none remain after the cancel.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM items WHERE usertag=%1").arg(cancelled)).toInt(), 0);
  EXPECT_DOUBLE_EQ(stock("SPIKER"), 98);

  const QString today = QDate::currentDate().toString(Qt::ISODate);
  // The second CSV line is the row for the day, checked field by field, with 2 sales, 199.00 in
  // cash and -125.00 for the return.
  const QString csv = shop({QStringLiteral("report"), QStringLiteral("--date"), today, QStringLiteral("--csv")});
  EXPECT_EQ(csv.split(u'\n').value(1),
            QStringLiteral("%1;%1;2;4;3;1;2;59.20;14.80;74.00;199.00;-125.00;0.00").arg(today))
      << csv.toStdString();
  const QString text = shop({QStringLiteral("report"), QStringLiteral("--date"), today});
  EXPECT_TRUE(text.contains(QStringLiteral("Antall salg:\t2"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Salg med kontanter:\t199.00"))) << text.toStdString();
  // Another seller has sold nothing.
  EXPECT_TRUE(shop({QStringLiteral("report"), QStringLiteral("--date"), today, QStringLiteral("--till"),
                    QStringLiteral("424242")})
                  .contains(QStringLiteral("Antall salg:\t0")));

  // --pdf takes a folder, and the command prints the path of the written file.
  const QString pdf = shop({QStringLiteral("receipt"), QStringLiteral("--sale"), sale, QStringLiteral("--pdf"),
                            home.filePath(QStringLiteral("pdf"))});
  EXPECT_TRUE(pdf.endsWith(QStringLiteral("KVITTERING.PDF"))) << pdf.toStdString();
  EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(ShopCli, RefusalsNameWhatIsWrong) {
  const QString sale = shop({QStringLiteral("new")});
  const QString reader = staff(QStringLiteral("leser"), QStringLiteral("items=R;\r\nproduct=R;\r\nentries=R;\r\n"));
  // Exit 2 covers the rows rejected as usage (a bad sale number, button 15, both payment kinds, a
  // bad date), and exit 1 covers the rest.
  const struct {
    QStringList args;
    int exit;
    const char* message;
  } cases[] = {
      {{QStringLiteral("add"), QStringLiteral("--sale"), QStringLiteral("x"), QStringLiteral("--code"), QStringLiteral("A")},
       2, "Ugyldig salgsnummer"},
      {{QStringLiteral("add"), QStringLiteral("--sale"), sale, QStringLiteral("--code"), QStringLiteral("FINNES-IKKE")},
       1, "Finner ingen vare"},
      {{QStringLiteral("add"), QStringLiteral("--sale"), sale, QStringLiteral("--button"), QStringLiteral("1"),
        QStringLiteral("--amount"), QStringLiteral("12kr")},
       1, "Ugyldig beløp «12kr»"},
      {{QStringLiteral("add"), QStringLiteral("--sale"), sale, QStringLiteral("--button"), QStringLiteral("2")}, 1,
       "Hurtigknapp 2 har ikke noe beløp"},
      {{QStringLiteral("add"), QStringLiteral("--sale"), sale, QStringLiteral("--button"), QStringLiteral("15")}, 2,
       "Ugyldig hurtigknapp"},
      {{QStringLiteral("pay"), QStringLiteral("--sale"), sale, QStringLiteral("--cash"), QStringLiteral("--card")}, 2,
       "Bruk:"},
      {{QStringLiteral("report"), QStringLiteral("--date"), QStringLiteral("13.12.2026")}, 2, "Ugyldig dato"},
      {{QStringLiteral("receipt"), QStringLiteral("--sale"), sale, QStringLiteral("--pdf"), home.path()}, 1,
       "ingen varelinjer"},
  };
  for (const auto& c : cases) {
    const QString err = shop(c.args, c.exit);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << c.args.join(u' ').toStdString() << ": " << err.toStdString();
  }
  // None of the refused commands left an item row.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM items")).toInt(), 0);
  // Read right only: no sale is opened or paid.
  const test::CliRun r = run(reader, {QStringLiteral("shop"), QStringLiteral("new")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Ingen tilgang"))) << r.err.toStdString();
}

// Two tills selling the same goods at once: every sale has its own number and the stock
// goes down by exactly what was sold.
TEST_F(ShopCli, TwoTillsAtOnce) {
  // Each till runs new, add and pay as separate processes in order; the two tills run at the same
  // time on their own threads.
  constexpr int kSalesPerTill = 6;
  const auto till = [&]() {
    QStringList numbers;
    for (int i = 0; i < kSalesPerTill; ++i) {
      const test::CliRun n = run(user, {QStringLiteral("shop"), QStringLiteral("new")});
      const test::CliRun add = run(user, {QStringLiteral("shop"), QStringLiteral("add"), QStringLiteral("--sale"), n.out,
                                          QStringLiteral("--code"), QStringLiteral("SPIKER"), QStringLiteral("--count"),
                                          QStringLiteral("3")});
      const test::CliRun pay =
          run(user, {QStringLiteral("shop"), QStringLiteral("pay"), QStringLiteral("--sale"), n.out, QStringLiteral("--card")});
      // A failed step is recorded as a FEIL entry so the failure output shows it, and the number
      // is still added.
      if (n.exit != 0 || add.exit != 0 || pay.exit != 0) numbers << QStringLiteral("FEIL: ") + n.err + add.err + pay.err;
      numbers << n.out;
    }
    return numbers;
  };
  auto a = std::async(std::launch::async, till);
  auto b = std::async(std::launch::async, till);
  const QStringList all = a.get() + b.get();
  // All 12 sale numbers must be distinct.
  EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 2 * kSalesPerTill) << all.join(u' ').toStdString();
  // Each sale takes 3, so 100 - 2 * 6 * 3 = 64 remain.
  EXPECT_DOUBLE_EQ(stock("SPIKER"), 100 - 2 * kSalesPerTill * 3);
  // Each paid sale leaves item rows with header '2' under its own usertag, twelve in all.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(DISTINCT usertag) FROM items WHERE header='2'")).toInt(), 2 * kSalesPerTill);
}

}  // namespace
