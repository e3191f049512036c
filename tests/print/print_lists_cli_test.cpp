// bedrivo-cli print list|labels through the real program against a fresh database: each
// list printout read back from its PDF with pdftotext, the labels' barcodes scanned with
// zbarimg, and the read rights the lists need.
#include "../sales/cli_fixture.h"

#include <QDir>
#include <QStandardPaths>

using namespace bedrivo;
using namespace Qt::StringLiterals;

namespace {

// Each test starts from the CLI fixture's fresh database with the document and project tables
// emptied. The clerk has all rights plus full rights on those two tables, and PDFs go to a pdf
// folder under home.
class PrintListsCli : public test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // A fatal failure in the base SetUp stops here, before any statement is executed.
    if (HasFatalFailure()) return;
    for (const char* t : {"document", "project"}) exec(u"DELETE FROM `%1`"_s.arg(QLatin1String(t)));
    clerk = staff(u"listemann"_s, allRights() + u"document=RWDI;\r\nproject=RWDI;\r\n"_s);
    out = home.filePath(u"pdf"_s);
  }
  // Prints and returns the text of the PDF it names on stdout (one file).
  QString printed(const QStringList& args, const QString& user = QString()) {
    // The clerk runs unless another user is given; --pdf and the output folder are always
    // appended.
    const test::CliRun r = run(user.isEmpty() ? clerk : user, QStringList{u"print"_s} + args + QStringList{u"--pdf"_s, out});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    // Only the first stdout line is taken as the file path. Empty output gives an empty name, and
    // the exists check fails.
    const QString file = r.out.trimmed().split(u'\n').value(0);
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    return test::RunProgram(u"pdftotext"_s, {file, u"-"_s}, home.path(), home.path()).out;
  }
  QString clerk, out;
};

TEST_F(PrintListsCli, RegisterListsPrintTheirRowsAndTotals) {
  // Order totals 1000 + 500 = 1 500.00 and costs 600 + 500 = 1 100.00 give a margin of 400.00, and
  // 400 / 1500 = 26.7%. Invoices give 1000 + 200 = 1 200.00 net, 250 + 50 = 300.00 VAT, and 1
  // 500.00 in all.
  exec(u"INSERT INTO orders (ordernumber, orderdate, companyid, subject, status, ordertotal, ordercost, persons) VALUES "
       "('1001', '2026-03-01', %1, 'Nytt tak', 'Ikke startet', 1000, 600, 'AB, CD'), "
       "('1002', '2026-03-02', %1, 'Garasje', 'Startet', 500, 500, '')"_s.arg(company));
  exec(u"INSERT INTO invoice (ordernumber, orderdate, companyid, subject, status, ordertotal, orderVAT) VALUES "
       "('7', '2026-04-01', %1, 'Tak', 'Ikke fakturert', 1000, 250), ('8', '2026-04-02', %1, 'Port', 'Betalt', 200, 50)"_s
           .arg(company));
  exec(u"INSERT INTO document (subject, rwx_all) VALUES ('Tegning garasje', 5)"_s);
  exec(u"INSERT INTO project (projectnumber, projectname) VALUES ('P-12', 'Hyttefelt')"_s);

  struct Case {
    QStringList args;
    std::vector<const char*> expected;
  } cases[] = {
      {{u"list"_s, u"orders"_s, u"--prices"_s},
       {"Ordreliste", "Nettbutikken AS", "Nytt tak", "01.03.2026", "Pris eks. mva",
        "Total utpris eks. mva av totalt 2 poster:", "1 500.00", "Kostpris", "1 100.00", "26.7%", "400.00"}},
      {{u"list"_s, u"production"_s}, {"Produksjonsliste", "Personer", "AB, CD", "Garasje"}},
      {{u"list"_s, u"invoices"_s},
       {"Fakturaliste", "Total utpris eks. mva av totalt 2 poster:", "1 200.00", "Herav moms:", "300.00", "1 500.00"}},
      {{u"list"_s, u"documents"_s}, {"Dokumentliste", "Tegning garasje"}},
      {{u"list"_s, u"projects"_s}, {"Prosjektliste", "P-12", "Hyttefelt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const QString text = printed(c.args);
    for (const char* t : c.expected) EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << " in " << text.toStdString();
  }
  // Orders without prices print no totals; a status limits the rows.
  const QString plain = printed({u"list"_s, u"orders"_s, u"--status"_s, u"Startet"_s});
  EXPECT_FALSE(plain.contains(u"Total utpris"_s));
  EXPECT_FALSE(plain.contains(u"Nytt tak"_s));
  EXPECT_TRUE(plain.contains(u"Garasje"_s));
}

TEST_F(PrintListsCli, LedgerListsPrintTheirFigures) {
  exec(u"UPDATE accounts SET accountname='Bank', sum=60 WHERE account=1920"_s);
  exec(u"INSERT INTO accounts (account, accountname, sum, budget, vattype) VALUES (3100, 'Salg varer', 1000, 2000, 4)"_s);
  const int year = QDate::currentDate().year();
  // Entries are dated in the current year, so the lists for this year include them.
  exec(u"INSERT INTO entries (entryno, entrydate, to_account, from_account, sum, vatsum, entrytext) VALUES "
       "(1, '%1-03-01', 1920, 3000, 100, 0, 'Innbetaling'), (2, '%1-03-11', 4000, 1920, 40, 0, 'Kjøp')"_s.arg(year));
  struct Case {
    QStringList args;
    std::vector<const char*> expected;
  } cases[] = {
      {{u"list"_s, u"balances"_s, u"--account"_s, u"1920"_s},
       {"Saldoliste konto 1920", "Saldo fra 60.00 til 100.00, variasjon 40.00", "100.00", "-40.00", "60.00", "0.03"}},
      {{u"list"_s, u"entries"_s}, {"Posteringsliste", "Innbetaling", "Kjøp", "Inkl. MVA"}},
      {{u"list"_s, u"accounts"_s}, {"Kontoplan", "Bank", "Salg varer", "2 000.00", "Forrige år"}},
      {{u"list"_s, u"result"_s}, {"Regnskap", "REGNSKAP I PERIODEN FRA", "salg", "RESULTAT", "Utgående MVA", "250.0",
                                  "EGENKAPITAL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const QString text = printed(c.args);
    for (const char* t : c.expected) EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << " in " << text.toStdString();
  }
  // A non-numeric account is a usage error, exit code 2.
  EXPECT_EQ(run(clerk, {u"print"_s, u"list"_s, u"balances"_s, u"--account"_s, u"x"_s, u"--pdf"_s, out}).exit, 2);
}

TEST_F(PrintListsCli, ProductListsAndLabelsWithScannableBarcodes) {
  ASSERT_FALSE(QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty()) << "zbar-tools is missing";
  // Stock value is instock times real_cost: 10 * 50 + 3 * 7.5 = 522.5, so "522" is looked for.
  exec(u"INSERT INTO product (productcode, producttext, EAN, instock, real_cost, price, piece, productgroup, value) VALUES "
       "('A1', 'Skrue', 'A1', 10, 50, 80, 'STK', 'JERN', 100), ('B2', 'Mutter', 'B2', 3, 7.5, 10, 'STK', 'JERN', 100)"_s);
  const QString value = printed({u"list"_s, u"stock"_s, u"--mode"_s, u"lagerverdi"_s});
  for (const char* t : {"LAGERVERDI", "Skrue", "Mutter", "Total kostpris av totalt 2 vareslag:", "522"})
    EXPECT_TRUE(value.contains(QString::fromUtf8(t))) << t << " in " << value.toStdString();
  const QString prices = printed({u"list"_s, u"products"_s, u"--group"_s, u"JERN"_s});
  EXPECT_TRUE(prices.contains(u"PRISLISTE"_s) && prices.contains(u"inkl.mva"_s)) << prices.toStdString();
  EXPECT_TRUE(printed({u"list"_s, u"products"_s, u"--mode"_s, u"strekkode"_s}).contains(u"Mutter"_s));

  // Two products with --count 2 give four label PDFs, one path per stdout line, in product order,
  // as the scanned list expects.
  const test::CliRun r =
      run(clerk, {u"print"_s, u"labels"_s, u"--product"_s, u"A1"_s, u"--product"_s, u"B2"_s, u"--count"_s, u"2"_s,
                  u"--pdf"_s, out});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  const QStringList files = r.out.trimmed().split(u'\n');
  ASSERT_EQ(files.size(), 4) << r.out.toStdString();
  const QStringList scanned = {u"A1"_s, u"A1"_s, u"B2"_s, u"B2"_s};
  for (int i = 0; i < files.size(); ++i) {
    const QString text = test::RunProgram(u"pdftotext"_s, {files[i], u"-"_s}, home.path(), home.path()).out;
    EXPECT_TRUE(text.contains(u"Varegruppe: JERN"_s)) << text.toStdString();
    const QString png = home.filePath(u"etikett%1"_s.arg(i));
    // Each label is rendered at 300 dpi to a single PNG, to whose name pdftoppm adds .png, and
    // then scanned.
    test::RunProgram(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, u"-singlefile"_s, files[i], png}, home.path(),
                     home.path());
    const QString code =
        test::RunProgram(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, png + u".png"_s}, home.path(), home.path()).out;
    EXPECT_EQ(code.trimmed().remove(QChar(0x1d)), scanned[i]);
  }
  // An unknown product code gives exit code 1.
  EXPECT_EQ(run(clerk, {u"print"_s, u"labels"_s, u"--product"_s, u"NEI"_s, u"--pdf"_s, out}).exit, 1);
}

TEST_F(PrintListsCli, ListsNeedTheReadRight) {
  // A staff member whose product right is empty is refused with "Ingen tilgang" and exit code 1.
  const QString noProducts = staff(u"utenvarer"_s, QString(allRights()).replace(u"product=RWDI;"_s, u"product=;"_s));
  const test::CliRun r = run(noProducts, {u"print"_s, u"list"_s, u"products"_s, u"--pdf"_s, out});
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(u"Ingen tilgang"_s)) << r.err.toStdString();
  // An unknown list kind and a missing --pdf are both usage errors, exit code 2.
  EXPECT_EQ(run(clerk, {u"print"_s, u"list"_s, u"unknown"_s, u"--pdf"_s, out}).exit, 2);
  EXPECT_EQ(run(clerk, {u"print"_s, u"list"_s, u"orders"_s}).exit, 2);
}

}  // namespace
