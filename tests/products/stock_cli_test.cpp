// bedrivo-cli stock and the supplier files through the real program: a price list tested,
// imported and imported again, discounts and a price update, counting and resets, the
// stock status with its printout read back from the PDF, and the rights they need.
#include "../sales/cli_fixture.h"

#include <QFile>

using namespace bedrivo;
using namespace Qt::StringLiterals;

namespace {

// lager_cli is dropped both before and after each test, so a table left over from an earlier run
// cannot change create-table's result. The clerk's rights add "A" on products, and the reader
// keeps plain allRights.
class StockCli : public test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    if (HasFatalFailure()) return;
    exec(u"DROP TABLE IF EXISTS lager_cli"_s);
    clerk = staff(u"lagermann"_s, allRights().replace(u"product=RWDI;"_s, u"product=RWDIA;"_s));
    reader = staff(u"leser"_s, allRights());
    supplier = exec(u"INSERT INTO company SET companyname='Grossisten AS'"_s);
  }
  void TearDown() override {
    exec(u"DROP TABLE IF EXISTS lager_cli"_s);
    CliTest::TearDown();
  }
  // Writes the bytes unchanged into the home folder and returns the full path. A failed open is
  // recorded as a non-fatal failure.
  QString write(const QString& name, const QByteArray& text) {
    QFile f(home.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return f.fileName();
  }
  QString clerk, reader;
  qint64 supplier = 0;
};

// Code at 5, text at 19, unit at 71, price at 74, group at 83.
QByteArray priceLine(const char* code, const char* text, const char* price) {
  // The fixed offsets count from 0, so they are the 1-based columns named above minus one. For
  // example, offset 4 is column 5. Each record is 90 characters, ends in CRLF, and gets unit STK
  // and group EL.
  QByteArray l(90, ' ');
  l.replace(4, qstrlen(code), code);
  l.replace(18, qstrlen(text), text);
  l.replace(70, 3, "STK");
  l.replace(73, qstrlen(price), price);
  l.replace(82, 2, "EL");
  return l + "\r\n";
}

// P1 already exists, N1 is new and the third line has no code. So the dry run reports 3 read, 1
// new, 1 updated and 1 skipped, and leaves the product count at 1.
TEST_F(StockCli, APriceListIsTestedImportedAndImportedAgain) {
  product(u"P1"_s, 0, 100);
  exec(u"UPDATE product SET productgroup='EL'"_s);
  const QString file = write(u"pris.txt"_s, priceLine("P1", "Kabel", "80,00") + priceLine("N1", "Bl\xe5 lampe", "12.5") +
                                               priceLine("", "Uten nummer", "1"));
  const QStringList base = {u"products"_s, u"import-pricelist"_s, file, u"--supplier"_s, QString::number(supplier),
                            u"--format"_s, u"standard"_s, u"--mode"_s, u"add"_s};
  test::CliRun r = run(clerk, base + QStringList{u"--dry-run"_s});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(u"Lest: 3, nye: 1, oppdatert: 1, hoppet over: 1"_s)) << r.out.toStdString();
  EXPECT_EQ(one(u"SELECT COUNT(*) FROM product"_s).toInt(), 1);

  // --update-text also replaces P1's text, and its cost becomes 80. The empty code is reported on
  // stderr, and the run still exits 0.
  r = run(clerk, base + QStringList{u"--update-text"_s});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(u"tomt varenummer"_s)) << r.err.toStdString();
  EXPECT_EQ(one(u"SELECT CONCAT(producttext, '|', cost) FROM product WHERE productcode='P1'"_s).toString(), u"Kabel|80"_s);
  // The file was Windows-1252.
  EXPECT_EQ(one(u"SELECT CONCAT(producttext, '|', cost, '|', vendor) FROM product WHERE productcode='N1'"_s).toString(),
            u"Blå lampe|12.5|%1"_s.arg(supplier));
  // On the third import both codes exist, so there are 0 new and 2 updated.
  r = run(clerk, base);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(u"nye: 0, oppdatert: 2"_s)) << r.out.toStdString();

  // Refused: no supplier, a bad layout, and a user without "A" on products.
  for (const QStringList& args : {QStringList{u"products"_s, u"import-pricelist"_s, file},
                                  QStringList{u"products"_s, u"import-pricelist"_s, file, u"--supplier"_s, u"x"_s},
                                  QStringList{u"products"_s, u"import-pricelist"_s, file, u"--supplier"_s,
                                              QString::number(supplier), u"--format"_s, u"1:2,3:4"_s}}) {
    SCOPED_TRACE(args.join(u" "_s).toStdString());
    EXPECT_EQ(run(clerk, args).exit, 2);
  }
  r = run(reader, base);
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(one(u"SELECT COUNT(*) FROM product"_s).toInt(), 2);

  // Discounts, then the price update.
  const QString discounts = write(u"rabatt.txt"_s, "      EL      25    G\r\n      N1      10,5  N\r\n");
  r = run(clerk, {u"products"_s, u"import-discounts"_s, discounts});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(one(u"SELECT GROUP_CONCAT(discount ORDER BY productcode) FROM product"_s).toString(), u"10.5,25"_s);
  EXPECT_DOUBLE_EQ(one(u"SELECT real_cost FROM product WHERE productcode='P1'"_s).toDouble(), 60);
  // Both lines were imported with group EL, so +10 % on cost gives N1 12.5 × 1.1 = 13.75 and P1 80
  // × 1.1 = 88.
  r = run(clerk, {u"products"_s, u"price-update"_s, u"--cost-percent"_s, u"10"_s, u"--group"_s, u"EL"_s});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(one(u"SELECT GROUP_CONCAT(cost ORDER BY productcode) FROM product"_s).toString(), u"13.75,88"_s);
  // Without a change option, price-update exits with 2 and reports that nothing was updated.
  r = run(clerk, {u"products"_s, u"price-update"_s, u"--group"_s, u"EL"_s});
  EXPECT_EQ(r.exit, 2);
  EXPECT_TRUE(r.err.contains(u"ingenting er oppdatert"_s)) << r.err.toStdString();
}

TEST_F(StockCli, CountingResetsAndTheStatusPrintout) {
  product(u"A"_s, 10, 80);
  exec(u"UPDATE product SET real_cost=50, value=80 WHERE productcode='A'"_s);
  product(u"B"_s, 3, 10);
  // The counted file sets A to 12 in both instock and inrecentstock. The unknown code UKJENT makes
  // the exit 1, and B keeps 3/0.
  const QString counted = write(u"telling.txt"_s, "A,12\r\nUKJENT,4\r\n");
  test::CliRun r = run(clerk, {u"stock"_s, u"count"_s, u"--table"_s, u"product"_s, u"--file"_s, counted});
  EXPECT_EQ(r.exit, 1);  // one line was not counted
  EXPECT_TRUE(r.err.contains(u"UKJENT"_s)) << r.err.toStdString();
  EXPECT_EQ(one(u"SELECT GROUP_CONCAT(CONCAT(instock,'/',inrecentstock) ORDER BY productcode) FROM product"_s).toString(),
            u"12/12,3/0"_s);
  r = run(clerk, {u"stock"_s, u"count"_s, u"--table"_s, u"product"_s});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  r = run(clerk, {u"stock"_s, u"reset"_s, u"--table"_s, u"product"_s, u"--to"_s, u"zero"_s});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(one(u"SELECT SUM(ABS(instock)) FROM product"_s).toDouble(), 0);
  r = run(clerk, {u"stock"_s, u"reset"_s, u"--table"_s, u"product"_s, u"--to"_s, u"counted"_s});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(one(u"SELECT GROUP_CONCAT(instock ORDER BY productcode) FROM product"_s).toString(), u"12,3"_s);
  // Only with "A" on products, and only on a stock table.
  EXPECT_EQ(run(reader, {u"stock"_s, u"reset"_s, u"--table"_s, u"product"_s, u"--to"_s, u"zero"_s}).exit, 1);
  EXPECT_EQ(run(clerk, {u"stock"_s, u"reset"_s, u"--table"_s, u"orders"_s, u"--to"_s, u"zero"_s}).exit, 1);
  EXPECT_EQ(one(u"SELECT GROUP_CONCAT(instock ORDER BY productcode) FROM product"_s).toString(), u"12,3"_s);

  // A second stock table, counted alone.
  // Making a table needs the server's CREATE privilege, which staff accounts lack.
  r = run(clerk, {u"stock"_s, u"create-table"_s, u"lager_cli"_s});
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(u"CREATE"_s)) << r.err.toStdString();
  exec(u"CREATE TABLE lager_cli LIKE product"_s);
  EXPECT_EQ(run(clerk, {u"stock"_s, u"create-table"_s, u"lager_cli"_s}).exit, 1);  // it exists
  exec(u"INSERT INTO lager_cli (productcode, instock) VALUES ('X', 5)"_s);
  r = run(clerk, {u"stock"_s, u"reset"_s, u"--table"_s, u"lager_cli"_s, u"--to"_s, u"zero"_s});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(one(u"SELECT instock FROM lager_cli"_s).toDouble(), 0);
  EXPECT_EQ(one(u"SELECT GROUP_CONCAT(instock ORDER BY productcode) FROM product"_s).toString(), u"12,3"_s);

  // Cost 12 × 50 + 3 × 1 = 603. Stock value 483 = 480 for A at its value of 80 %, plus 3 for B.
  // Sales 12 × 80 + 3 × 10 = 990. The reader, without "A", may still run the status report.
  const QString pdf = home.filePath(u"status.pdf"_s);
  r = run(reader, {u"stock"_s, u"status"_s, u"--csv"_s, u"--pdf"_s, pdf});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // 12 x 50 cost, 80 % of it as stock value, 12 x 80 + 3 x 10 sales value (B: cost 1).
  EXPECT_TRUE(r.out.contains(u"Kostpris varelager;603.00;Kr"_s)) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(u"Varelagerverdi;483.00;Kr"_s)) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(u"Salgsverdi varelager;990.00;Kr"_s)) << r.out.toStdString();
  // pdftotext with "-" as the output writes the PDF's text to stdout, so the printout can be
  // checked for its headings and totals.
  const QString text = test::RunProgram(u"pdftotext"_s, {pdf, u"-"_s}, home.path(), home.path()).out;
  for (const char* t : {"Varelagerstatus", "Dato:", "Varer i vareregisteret", "Kostpris varelager", "603.00",
                        "Salgsverdi varelager", "990.00"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << " in " << text.toStdString();
}

}  // namespace
