// The demo data on a real database: what it fills, and that it obeys the rules the
// registers keep (totals, links, stock, postings, check digits, real postal places).
#include "db/embedded_database.h"
#include "demo/check_digits.h"
#include "demo/demo_data.h"
#include "demo/demo_tables.h"
#include "demo/postal_places.h"
#include "demo/table_writer.h"
#include "support/database_suite.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace bedrivo::demo {
namespace {

using test::TestDatabase;

// Runs a query whose first cell is a count or other integer and returns it; a failed query is
// reported with its SQL and the server's error, and a result with no rows gives -1. A MAX over an
// empty table gives one NULL row, which converts to 0.
qlonglong Count(db::Connection& c, const QString& sql) {
  db::Result r;
  EXPECT_TRUE(c.query(sql, r)) << sql.toStdString() << ": " << c.lastError().toStdString();
  return r.rowCount() > 0 ? r.value(0, 0).toLongLong() : -1;
}

// Runs a query and returns the whole result. A failing query adds a test failure but still returns
// the empty result, so callers that loop over rowCount() simply see no rows.
db::Result Rows(db::Connection& c, const QString& sql) {
  db::Result r;
  EXPECT_TRUE(c.query(sql, r)) << sql.toStdString() << ": " << c.lastError().toStdString();
  return r;
}

// The staff row the embedded default makes before it loads the demo data.
void AddFirstLogin(db::Connection& c) {
  // ASSERT_TRUE can only return from a void function, so this helper stays void. Callers go on
  // after a failed insert unless they check HasFatalFailure. The rights text is bound as UTF-8
  // bytes through the ? placeholder.
  ASSERT_TRUE(c.execParams(QStringLiteral("INSERT INTO users (username, realname, initials, activ, defaultgroup, "
                                          "parameter, rwx_all) VALUES ('admin', 'Administrator', 'ADM', 1, 100, ?, 0)"),
                           {db::FullRightsText().toUtf8()}))
      << c.lastError().toStdString();
}

// The order statuses that still hold goods reserved, written as a ready SQL IN list. It is pasted
// into the stock check as it stands.
const char* const kOpenOrder =
    "('Ikke startet','Pågående','Utsatt','Venter på andre','Venter på kontroll')";
// Maps a VAT code to its percentage in SQL; %1 is replaced by the column name. For example, with
// VATcode 1, the expression sum/100*rate on a sum of 200 gives 30. Codes outside 0..3 give 0.
const char* const kVatRate = "(CASE %1 WHEN 0 THEN 25 WHEN 1 THEN 15 WHEN 2 THEN 12 WHEN 3 THEN 8 ELSE 0 END)";

// One small load, shared by the checks that only read it.
class DemoData : public test::DatabaseSuite<> {
 protected:
  // Runs once for every test in the suite. It adds the first login, because the loader is expected
  // to find it, and then loads the small data set. Every progress line goes into progress_, and
  // any failure text goes into error_.
  static void SetUpTestSuite() {
    test::DatabaseSuite<>::SetUpTestSuite();
    // db_ comes from the base suite, which must have been set up by the line above.
    db::Connection& c = db_->connection();
    AddFirstLogin(c);
    loaded_ = LoadDemoData(
        c, DemoSize::Small, [](const QString& line) { progress_ << line; }, &error_);
  }
  // Each test stops at once with the loader's message if the shared load failed. Without this,
  // every count below would fail with no clue to the cause.
  void SetUp() override { ASSERT_TRUE(loaded_) << error_.toStdString(); }
  db::Connection& c() { return db_->connection(); }
  qlonglong count(const QString& sql) { return Count(c(), sql); }

  // Static, because SetUpTestSuite is static and the tests only read what it made. The captureless
  // progress lambda can reach progress_ for the same reason.
  static bool loaded_;
  static QString error_;
  static QStringList progress_;
};
// Static members need one definition outside the class. loaded_ starts false, so a suite whose
// setup never ran makes every test fail in SetUp.
bool DemoData::loaded_ = false;
QString DemoData::error_;
QStringList DemoData::progress_;

// Checks each table's row count against a range. Where low equals high, the loader must produce
// that exact number. For example, company must hold exactly 150 rows, while items may hold
// anything from 1500 to 4000.
TEST_F(DemoData, FillsEveryRegisterWithAFewHundredRows) {
  const struct {
    const char* table;
    int low, high;
  } cases[] = {{"users", 9, 9},        {"company", 150, 150},  {"contact", 200, 450},  {"product", 400, 400},
               {"productview", 10, 20}, {"project", 20, 20},  {"subproject", 10, 80}, {"offer", 80, 80},
               {"orders", 200, 200},    {"invoice", 100, 260}, {"po", 60, 60},        {"items", 1500, 4000},
               {"calendar", 600, 600},  {"entries", 400, 900}, {"accounts", 40, 60},  {"deviations", 8, 8},
               {"asset", 8, 8},         {"certificate", 7, 7}};
  // Table names are quoted with backticks because names such as groups, orders and users are
  // reserved words or can clash with them.
  for (const auto& t : cases) {
    const qlonglong n = count(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(QString::fromLatin1(t.table)));
    EXPECT_GE(n, t.low) << t.table;
    EXPECT_LE(n, t.high) << t.table;
  }
  // The loader must create exactly one group with id 100. The ownership checks below expect every
  // row to belong to that group.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM `groups` WHERE group_id=100")), 1);
  // A progress line for every table written.
  for (const DemoTable& t : DemoTables())
    EXPECT_TRUE(progress_.filter(QRegularExpression(QStringLiteral("^%1: \\d+ rader").arg(t.name))).size() == 1)
        << t.name.toStdString() << "\n" << progress_.join(QLatin1Char('\n')).toStdString();
}

// Ownership and visibility apply to the data tables only. groups and users are skipped because
// their rows describe the owners themselves.
TEST_F(DemoData, RowsBelongToTheFirstUserAndAreVisible) {
  for (const DemoTable& t : DemoTables()) {
    if (t.name == QLatin1String("groups") || t.name == QLatin1String("users")) continue;
    // Every row must be owned by user 1 and group 100, have full owner rights (7), and have group
    // rights above 3. The query counts the rows that break any of these, so 0 means all rows
    // comply.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE NOT (`user`=1 AND usergroup=100 AND rwx_user=7 "
                                   "AND rwx_group>3)")
                        .arg(t.name)),
              0)
        << t.name.toStdString();
    // Everybody sees the rows, except products, where 5 means published on the web and
    // the list's own filter admits what is on sale.
    if (t.name == QLatin1String("product"))
      EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM product WHERE NOT (web=1 OR sale=1 OR rwx_all=5)")), 0);
    else
      EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE NOT rwx_all>3").arg(t.name)), 0)
          << t.name.toStdString();
  }
  // The staff belong to the first user's group and company.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM users WHERE defaultgroup<>100 OR companyid<>1")), 0);
}

// The valid pairs are built as "code town" strings from the compiled list. Each address row is
// then looked up as the same joined string.
TEST_F(DemoData, AddressesUsePostalPlacesThatGoTogether) {
  QSet<QString> places;
  for (std::size_t i = 0; i < PostalPlaceCount(); ++i)
    places.insert(QString::fromUtf8(PostalPlaces()[i].code) + QLatin1Char(' ') +
                  QString::fromUtf8(PostalPlaces()[i].town));
  // The first login's own row (id 1) comes without an address.
  for (const char* table : {"company", "contact", "users"}) {
    // The literal comparison '%1'<>'users' is true for company and contact, so all their rows are
    // checked. For users, only ids above 1 are checked, which leaves out the address-less first
    // login.
    const db::Result r =
        Rows(c(), QStringLiteral("SELECT postalcode, city FROM `%1` WHERE id>1 OR '%1'<>'users'").arg(table));
    // An empty table would pass the loop without checking anything, so at least one row is
    // required.
    ASSERT_GT(r.rowCount(), 0) << table;
    for (int i = 0; i < r.rowCount(); ++i) {
      const QString pair = r.value(i, 0).toString() + QLatin1Char(' ') + r.value(i, 1).toString();
      EXPECT_TRUE(places.contains(pair)) << table << ": " << pair.toStdString();
    }
  }
}

// The compiled-in places against the national register they were taken from.
TEST(DemoPostalPlaces, ExistInThePostalRegister) {
  // A single QFile is reused. setFileName stops at the first candidate that exists. If none
  // exists, the file keeps the last name, open fails, and the test is skipped rather than failed.
  QFile file;
  // The candidates are tried in order: first the folder named by the environment variable, then
  // two paths relative to the source tree. The two source paths cover different build depths.
  for (const QString& p : {qEnvironmentVariable("BEDRIVO_REFERENCE_DIR") + QStringLiteral("/postnummer.txt"),
                           test::SourcePath(QStringLiteral("../shared/reference/postnummer.txt")),
                           test::SourcePath(QStringLiteral("../../shared/reference/postnummer.txt"))}) {
    file.setFileName(p);
    if (file.exists()) break;
  }
  if (!file.open(QIODevice::ReadOnly))
    GTEST_SKIP() << "the postal register is not here (../shared/reference/postnummer.txt)";
  // The 2020 file: code, town, municipality, municipality name, category; Latin-1.
  QSet<QString> register_;
  // trimmed() strips a trailing \r as well as spaces, so files with either line ending produce the
  // same keys. Lines with fewer than two tab-separated fields, such as the empty last line, are
  // ignored.
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QStringList f = QString::fromLatin1(line).trimmed().split(QLatin1Char('\t'));
    if (f.size() >= 2) register_.insert(f[0] + QLatin1Char(' ') + f[1]);
  }
  // Both lower bounds guard against vacuous success. A wrong or truncated file, or a near-empty
  // compiled list, would otherwise let the loop below pass while checking almost nothing.
  ASSERT_GT(register_.size(), 5000);
  ASSERT_GE(PostalPlaceCount(), 300u);
  for (std::size_t i = 0; i < PostalPlaceCount(); ++i) {
    const QString pair = QString::fromUtf8(PostalPlaces()[i].code) + QLatin1Char(' ') +
                         QString::fromUtf8(PostalPlaces()[i].town);
    EXPECT_TRUE(register_.contains(pair)) << pair.toStdString();
  }
}

// Each number is checked against every validator. For example, the EAN-13 cases must also fail the
// organisation-number check, and the nine-digit cases must fail the EAN check.
TEST(DemoCheckDigits, KnownNumbers) {
  const struct {
    const char* number;
    bool org, ean, bank;
  } cases[] = {
      {"923609016", true, false, false},       // a real organisation number
      {"974760673", true, false, false},       // another
      {"923609017", false, false, false},      // last digit wrong
      {"92360901", false, false, false},       // too short
      {"92360901a", false, false, false},      // not digits
      {"5901234123457", false, true, false},   // EAN-13 example
      {"4006381333931", false, true, false},   // EAN-13 from a product
      {"5901234123458", false, false, false},  // check digit wrong
      {"86011117947", false, false, true},     // bank account example
  };
  for (const auto& t : cases) {
    const QString n = QString::fromLatin1(t.number);
    EXPECT_EQ(IsValidOrgNumber(n), t.org) << t.number;
    EXPECT_EQ(IsValidEan13(n), t.ean) << t.number;
    // Only the 11-character cases are checked as bank accounts. The check digit is computed from
    // the first ten characters and compared with the value of the eleventh. A non-digit eleventh
    // character gives -1 and never matches.
    if (n.size() == 11) {
      EXPECT_EQ(BankAccountCheckDigit(n.left(10)) == n[10].digitValue(), t.bank) << t.number;
    }
  }
  // 10 as MOD11 remainder has no check digit: no organisation number exists.
  EXPECT_EQ(OrgNumberCheckDigit(QStringLiteral("00000006")), -1);
}

// Each number must pass the check-digit test and must not already be in seen. The first duplicate
// raises a failure naming the repeated number.
TEST_F(DemoData, OrganisationNumbersAreValidAndUnique) {
  const db::Result r = Rows(c(), QStringLiteral("SELECT orgnumber FROM company"));
  QSet<QString> seen;
  for (int i = 0; i < r.rowCount(); ++i) {
    const QString n = r.value(i, 0).toString();
    EXPECT_TRUE(IsValidOrgNumber(n)) << n.toStdString();
    EXPECT_FALSE(seen.contains(n)) << n.toStdString();
    seen.insert(n);
  }
}

// Product codes are unique when the distinct count equals the row count. Lines are matched to
// products by code further down, so a duplicate code would make those joins ambiguous.
TEST_F(DemoData, ProductsHaveUniqueCodesValidEanAndTheirPriceRule) {
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT productcode) FROM product")),
            count(QStringLiteral("SELECT COUNT(*) FROM product")));
  const db::Result eans = Rows(c(), QStringLiteral("SELECT EAN FROM product WHERE EAN IS NOT NULL"));
  // More than 300 EANs are required, so the check-digit loop cannot pass vacuously on a load that
  // leaves EAN empty.
  EXPECT_GT(eans.rowCount(), 300);
  QSet<QString> seen;
  for (int i = 0; i < eans.rowCount(); ++i) {
    const QString e = eans.value(i, 0).toString();
    EXPECT_TRUE(IsValidEan13(e)) << e.toStdString();
    EXPECT_FALSE(seen.contains(e)) << e.toStdString();
    seen.insert(e);
  }
  // Cost price and derived sales price as the register computes them on save.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM product WHERE "
                                 "ABS(real_cost-(cost-cost/100*discount+freight+direct_cost))>1e-6")),
            0);
  // Products with usertag 1 are exempt from this rule. For the rest, a markup means price =
  // real_cost + addsum + real_cost/100*addpercent; with no markup, price equals cost. For example,
  // real_cost 97, addsum 3 and addpercent 20 give 97 + 3 + 19.4 = 119.4.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM product WHERE usertag<>1 AND "
                                 "ABS(price-IF(addsum<>0 OR addpercent<>0, "
                                 "real_cost+addsum+real_cost/100*addpercent, cost))>1e-6")),
            0);
  // These are the stock and range rules. Price may not fall below real cost, VAT codes run from 0
  // to 4, the stock maximum is at least the minimum, stock is never negative, and value lies in
  // (0, 100].
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM product WHERE price<real_cost OR vatcode NOT BETWEEN 0 AND 4 "
                                 "OR maxstock<minstock OR instock<0 OR value<=0 OR value>100")),
            0);
  // Lines carry the product's code and EAN; work lines have codes that exist too.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM items i LEFT JOIN product p ON p.productcode=i.productcode "
                                 "WHERE p.id IS NULL OR NOT (i.EAN <=> p.EAN) OR i.piece<>p.piece")),
            0);
}

// Each line's sum is the discounted unit price times the count. For example, price 200, discount
// 10 and count 3 give (200 − 20) × 3 = 540. Cost is count times unit cost, and the remainder is
// count minus delivered.
TEST_F(DemoData, LineSumsFollowTheLineRule) {
  // Every comparison allows a small tolerance. The values are stored doubles, so exact equality
  // could fail on rounding alone.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE "
                                 "ABS(sum-(price-price/100*discount)*itemcount)>1e-6 "
                                 "OR ABS(sumcost-itemcount*cost)>1e-6 "
                                 "OR ABS(itemremain-(itemcount-itemdelivered))>1e-9 "
                                 "OR VATcode NOT BETWEEN 0 AND 4 OR date IS NULL")),
            0);
  // A line belongs to exactly one kind of document, except an order's lines once invoiced.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE "
                                 "(orderid>0)+(offerid>0)+(poid>0)+(invoiceid>0 AND orderid=0)<>1")),
            0);
  // Sales and purchase lines remember in volume what they booked out of or into stock.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE (orderid>0 OR poid>0) AND volume<>itemdelivered")),
            0);
  // Offer lines and lines of invoices made without an order never move stock. Both volume and
  // itemdelivered must therefore be zero on them.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE (offerid>0 OR (invoiceid>0 AND orderid=0)) "
                                 "AND (volume<>0 OR itemdelivered<>0)")),
            0);
}

// Each case names a document table, the items column that links lines to it, and the line column
// its VAT is computed from. Purchase orders take VAT on cost; the sales documents take it on sum.
TEST_F(DemoData, DocumentTotalsEqualTheSumsOfTheirLines) {
  const struct {
    const char* table;
    const char* link;
    const char* vatBase;
  } cases[] = {{"orders", "orderid", "sum"},
               {"offer", "offerid", "sum"},
               {"invoice", "invoiceid", "sum"},
               {"po", "poid", "sumcost"}};
  for (const auto& t : cases) {
    // The VAT rate expression is built once per case and substituted as %4, so VAT per line works
    // out as base/100*rate.
    const QString rate = QString::fromLatin1(kVatRate).arg(QStringLiteral("VATcode"));
    // The LEFT JOIN keeps documents that have no lines; t.doc IS NULL flags them. Amounts may
    // differ by up to 0.006, profit by 0.011 because it combines two rounded totals, and weight by
    // 0.0006.
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM `%1` d LEFT JOIN (SELECT %2 AS doc, SUM(sum) s, SUM(sumcost) c, "
                       "SUM(%3/100*%4) v, SUM(itemcount*weight) w FROM items WHERE %2>0 GROUP BY %2) t "
                       "ON t.doc=d.id WHERE t.doc IS NULL OR ABS(d.ordertotal-t.s)>0.006 OR ABS(d.ordercost-t.c)>0.006 "
                       "OR ABS(d.orderVAT-t.v)>0.006 OR ABS(d.profit-(t.s-t.c))>0.011 OR ABS(d.weight-t.w)>0.0006")
            .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.link), QString::fromLatin1(t.vatBase), rate);
    EXPECT_EQ(count(sql), 0) << t.table;
  }
  // Credit orders and credit notes take goods back.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM orders WHERE status='Kreditordre' AND ordertotal>=0")), 0);
  // Credit notes, like credit orders, must carry a negative total.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM invoice WHERE status='Kreditnota' AND ordertotal>=0")), 0);
}

TEST_F(DemoData, InvoicedOrdersShareTheirLinesWithOneInvoice) {
  // At least 50 invoiced orders are required, so the pairing checks below test a real number of
  // cases.
  const qlonglong invoiced = count(QStringLiteral("SELECT COUNT(*) FROM orders WHERE status='Faktura'"));
  EXPECT_GT(invoiced, 50);
  // Each invoiced order: all its lines on one invoice, of the same customer and totals.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM orders o WHERE o.status='Faktura' AND "
                                 "(SELECT COUNT(DISTINCT invoiceid) FROM items WHERE orderid=o.id)<>1")),
            0);
  // MySQL compares the two conditions as 0 or 1. Lines of orders with status Faktura must carry an
  // invoice, and lines of every other order must carry none.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM items i JOIN orders o ON o.id=i.orderid "
                                 "WHERE (o.status='Faktura')<>(i.invoiceid>0)")),
            0);
  // The invoice copies its customer, total and subject from the order, and it cannot be dated
  // before the order.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM items i JOIN orders o ON o.id=i.orderid "
                                 "JOIN invoice v ON v.id=i.invoiceid WHERE v.companyid<>o.companyid "
                                 "OR v.ordertotal<>o.ordertotal OR v.orderdate<o.orderdate OR v.subject<>o.subject")),
            0);
  // An invoice holds the lines of at most one order, and every order's invoice exists.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT invoiceid FROM items WHERE invoiceid>0 AND orderid>0 "
                                 "GROUP BY invoiceid HAVING COUNT(DISTINCT orderid)>1) x")),
            0);
  // The checks above give one invoice per order and one order per invoice. The count of distinct
  // invoices reached through order lines must therefore equal the count of invoiced orders.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT i.invoiceid) FROM items i JOIN invoice v ON v.id=i.invoiceid "
                                 "WHERE i.orderid>0")),
            invoiced);
  // Numbers follow the ids and the dates, as "last + 1" gives them.
  for (const char* table : {"orders", "invoice", "offer", "po"}) {
    // Rows are taken in id order. Each number must be the previous one plus 1, and no date may be
    // earlier than the previous row's. The first row's LAG is NULL, so its comparisons are NULL
    // and it is never counted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT orderdate, CAST(ordernumber AS UNSIGNED) n, "
                                   "LAG(orderdate) OVER (ORDER BY id) pd, LAG(CAST(ordernumber AS UNSIGNED)) "
                                   "OVER (ORDER BY id) pn FROM `%1`) x WHERE pd>orderdate OR pn+1<>n")
                        .arg(QString::fromLatin1(table))),
              0)
        << table;
  }
}

// Each column may only hold the values in its list. Text lists are quoted inside the literal, and
// numeric lists are bare.
TEST_F(DemoData, StatusesComeFromTheirRegisters) {
  const struct {
    const char* table;
    const char* column;
    const char* allowed;
  } cases[] = {
      {"orders", "status",
       "'Ikke startet','Pågående','Utsatt','Venter på andre','Venter på kontroll','Ferdig','Kontant','Balanse',"
       "'Faktura','Kreditordre'"},
      {"invoice", "status", "'Ikke fakturert','Fakturert','Betalt','Forfalt','Purring','Feil','Kreditnota','Kreditert'"},
      {"offer", "status", "'Ikke utsendt','Utsendt','Tilsagn','Avslått'"},
      {"po", "status",
       "'Ikke bestilt','Prisforespørsel','Bestilt','Ordrebekreftet','Delvis mottatt','Alt mottatt','Faktura inn',"
       "'Betalt','Kansellert'"},
      {"project", "projectstatus", "5,10,15,20"},
      {"subproject", "systemstatus", "5,10,15,20"},
      {"calendar", "timetype", "0,1,2,3,4,7,9,16"},
      {"calendar", "event_type", "0,1,2,3,4,5,16,20,24,32,1024,1028,2048"},
      {"calendar", "timetype2", "0,16,17,18,19,20,21,22,23,24,25"},
      {"company", "country", "578"},
  };
  // IS NULL is tested separately because NOT IN on a NULL yields NULL, which WHERE would treat as
  // false and so let through. The lists are read as UTF-8 so the non-ASCII letters match.
  for (const auto& t : cases)
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE `%2` IS NULL OR `%2` NOT IN (%3)")
                        .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.column),
                             QString::fromUtf8(t.allowed))),
              0)
        << t.table << "." << t.column;
  // Every status of the documents occurs, so every list filter finds something.
  EXPECT_GE(count(QStringLiteral("SELECT COUNT(DISTINCT status) FROM orders")), 6);
  // invoice needs at least 4 distinct statuses, while offer must use all 4 of its allowed values.
  EXPECT_GE(count(QStringLiteral("SELECT COUNT(DISTINCT status) FROM invoice")), 4);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT status) FROM offer")), 4);
  // Paid means paid in full; only approved invoices and posted credit notes are settled.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM invoice WHERE (status='Betalt')<>(payd=1 AND sum_paid=ordertotal "
                                 "AND status<>'Kreditnota') AND status<>'Kreditnota'")),
            0);
  // An invoice in reminder status must carry a first reminder date and a positive first reminder
  // sum.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM invoice WHERE status='Purring' AND "
                                 "(remainderdate1 IS NULL OR remaindersum1<=0)")),
            0);
}

// A product's insale must equal the quantity still to be delivered on lines of open orders: the
// sum of itemcount minus volume over positive lines. For example, a line of 5 with 2 delivered
// leaves 3. Products with no such lines must show 0, which IFNULL supplies.
TEST_F(DemoData, StockColumnsFollowTheOpenDocuments) {
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM product p LEFT JOIN (SELECT i.productcode, "
                                 "SUM(i.itemcount-i.volume) q FROM items i JOIN orders o ON o.id=i.orderid "
                                 "WHERE o.status IN %1 AND i.itemcount>0 GROUP BY i.productcode) t "
                                 "ON t.productcode=p.productcode WHERE ABS(p.insale-IFNULL(t.q,0))>1e-6")
                    .arg(QString::fromUtf8(kOpenOrder))),
            0);
  // inorder is derived the same way, from lines of purchase orders in the three statuses that are
  // ordered but not fully received.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM product p LEFT JOIN (SELECT i.productcode, "
                                 "SUM(i.itemcount-i.volume) q FROM items i JOIN po ON po.id=i.poid "
                                 "WHERE po.status IN ('Bestilt','Ordrebekreftet','Delvis mottatt') "
                                 "GROUP BY i.productcode) t ON t.productcode=p.productcode "
                                 "WHERE ABS(p.inorder-IFNULL(t.q,0))>1e-6")),
            0);
  // Both counts must be non-zero, so the stock reservation and the below-minimum cases are
  // actually present in the data.
  EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM product WHERE insale>0")), 0);
  EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM product WHERE minstock>0 AND instock<minstock")), 0);
  // Closed orders and received purchase orders are delivered in full.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM items i JOIN orders o ON o.id=i.orderid WHERE o.status IN "
                                 "('Faktura','Ferdig','Kontant','Balanse','Kreditordre') AND i.itemremain<>0")),
            0);
  // Purchase orders that are fully received, invoiced or paid may have no undelivered quantity
  // left.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM items i JOIN po ON po.id=i.poid WHERE po.status IN "
                                 "('Alt mottatt','Faktura inn','Betalt') AND i.itemremain<>0")),
            0);
}

// Time registrations (timetype>0) must record hours that fit their clock span. The total of the
// three hour columns lies between the span minus one hour and the span. For example, 08:00–16:30
// is 510 minutes, or 8.5 hours, so the total may run from 7.5 to 8.5.
TEST_F(DemoData, HoursFitTheirClockTimesAndTransferredHoursAreOnTheirOrder) {
  EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM calendar WHERE timetype>0")), 50);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM calendar WHERE timetype>0 AND "
                                 "(hours+hours_50+hours_100>TIMESTAMPDIFF(MINUTE,time_from,time_to)/60 "
                                 "OR hours+hours_50+hours_100<TIMESTAMPDIFF(MINUTE,time_from,time_to)/60-1 "
                                 "OR time_to<=time_from OR userid IS NULL)")),
            0);
  // What "Hent timer fra kalender" made: a finished type 1 or 3 registration marked
  // transferred has one work line on its (closed) order.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM calendar c LEFT JOIN orders o ON o.id=c.orderid "
                                 "WHERE c.read_order=1 AND (o.id IS NULL OR c.status<>20 OR c.timetype NOT IN (1,3) "
                                 "OR o.status NOT IN ('Faktura','Ferdig','Kontant','Balanse'))")),
            0);
  // For every order, the number of transferred calendar registrations must equal its number of
  // ARBEID lines. This holds for orders with neither as well.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM orders o WHERE "
                                 "(SELECT COUNT(*) FROM calendar WHERE orderid=o.id AND read_order=1)<>"
                                 "(SELECT COUNT(*) FROM items WHERE orderid=o.id AND productcode='ARBEID')")),
            0);
  // The equality above is also met when both sides are zero, so at least one ARBEID line is
  // required.
  EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE productcode='ARBEID'")), 0);
  // Holidays are in the calendar, and nobody registers work on them.
  EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM calendar WHERE event_type=32 AND allday=1")), 5);
  // This self-join pairs each work registration of type 1, 2 or 3 with any holiday on the same
  // date. A single match means work was registered on a holiday.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM calendar c JOIN calendar h ON h.event_type=32 AND "
                                 "DATE(h.time_from)=DATE(c.time_from) WHERE c.timetype IN (1,2,3)")),
            0);
}

// If entry numbers start at 1, the distinct count equals the maximum only when no number is
// skipped or repeated.
TEST_F(DemoData, PostingsAreNumberedByDateAndMatchTheInvoices) {
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT entryno) FROM entries")),
            count(QStringLiteral("SELECT MAX(entryno) FROM entries")));
  // Entries are taken in number order, and each date must be on or after the one before. The first
  // row's NULL LAG is never counted.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT entrydate, LAG(entrydate) OVER (ORDER BY entryno) pd "
                                 "FROM entries) x WHERE pd>entrydate")),
            0);
  // The VAT on each posting must be within about half a cent of sum/100 times its code's rate. A
  // posting may not move from an account to itself.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM entries WHERE ABS(vatsum-sum/100*%1)>0.0051 "
                                 "OR from_account=to_account OR entrydate IS NULL")
                      .arg(QString::fromLatin1(kVatRate).arg(QStringLiteral("vatcode")))),
            0);
  // Approval: sales against receivables (the other way for a credit note), once.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM invoice v WHERE v.status<>'Ikke fakturert' AND "
                                 "NOT (v.status='Kreditnota' AND v.payd=0) AND (SELECT COUNT(*) FROM entries e "
                                 "WHERE e.invoiceno=v.ordernumber AND e.sum=ABS(v.ordertotal) AND "
                                 "((v.ordertotal>=0 AND e.from_account=3000 AND e.to_account=1500) OR "
                                 "(v.ordertotal<0 AND e.from_account=1500 AND e.to_account=3000)))<>1")),
            0);
  // Payment: bank against receivables, the amount of the invoice, not before it.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM invoice v WHERE v.status='Betalt' AND (SELECT COUNT(*) FROM "
                                 "entries e WHERE e.invoiceno=v.ordernumber AND e.from_account=1500 AND "
                                 "e.to_account=1920 AND e.sum=v.ordertotal AND e.entrydate=v.paymentdate "
                                 "AND e.entrydate>v.orderdate)<>1")),
            0);
  // An invoice that has not been approved may have no postings under its number.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM invoice v WHERE v.status='Ikke fakturert' AND EXISTS "
                                 "(SELECT 1 FROM entries e WHERE e.invoiceno=v.ordernumber)")),
            0);
}

// The balances the account list would compute for the year of the latest posting.
TEST_F(DemoData, AccountBalancesAreThoseTheAccountListComputes) {
  // Only the year of the latest posting is summed, as the account list does. With no entries at
  // all, year becomes 0 and nothing matches.
  const db::Result last = Rows(c(), QStringLiteral("SELECT YEAR(MAX(entrydate)) FROM entries"));
  const int year = last.value(0, 0).toInt();
  const db::Result entries = Rows(
      c(), QStringLiteral("SELECT sum, vatcode, from_account, to_account FROM entries WHERE YEAR(entrydate)=%1")
               .arg(year));
  const db::Result accounts = Rows(c(), QStringLiteral("SELECT account, bankaccount, sum FROM accounts"));
  // These rates are indexed by VAT code in the same order as kVatRate. An entry's code is used
  // directly as the index.
  static const double rates[] = {25, 15, 12, 8, 0};
  int nonZero = 0;
  for (int a = 0; a < accounts.rowCount(); ++a) {
    const int number = accounts.value(a, 0).toInt();
    // Accounts flagged with bankaccount=1, and account 1500, are compared with VAT added to each
    // posting. For example, a sum of 100 with code 0 counts as 125.
    const bool withVat = accounts.value(a, 1).toInt() == 1 || number == 1500;
    double b = 0;
    for (int e = 0; e < entries.rowCount(); ++e) {
      const double sum = entries.value(e, 0).toDouble();
      const double x = withVat ? sum + rates[entries.value(e, 1).toInt()] * (sum / 100) : sum;
      if (entries.value(e, 3).toInt() == number) b += x;
      if (entries.value(e, 2).toInt() == number) b -= x;
    }
    EXPECT_NEAR(accounts.value(a, 2).toDouble(), b, 0.01) << number;
    if (std::fabs(b) > 0.005) ++nonZero;
  }
  // The matches must not all be zero against zero: at least ten accounts must have a real balance.
  EXPECT_GE(nonZero, 10);
}

// The loader is run again on the shared, already-filled database. It must refuse, and the row
// counts must stay the same. Only that leaves the other tests' data intact.
TEST_F(DemoData, RefusesRegistersThatAlreadyHoldData) {
  const qlonglong companies = count(QStringLiteral("SELECT COUNT(*) FROM company"));
  const qlonglong staff = count(QStringLiteral("SELECT COUNT(*) FROM users"));
  QString error;
  EXPECT_FALSE(LoadDemoData(c(), DemoSize::Small, nullptr, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("allerede data"))) << error.toStdString();
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM company")), companies);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM users")), staff);
}

// Per table: rows and a hash of every column but the server's `updated`.
QMap<QString, QString> Checksums(db::Connection& c) {
  // Each table maps to "rows/sum/xor" of per-row CRC32 values. The three numbers together make two
  // loads comparable without reading every row.
  QMap<QString, QString> sums;
  for (const DemoTable& t : DemoTables()) {
    // Columns are listed in ordinal order so both databases concatenate them the same way. updated
    // is left out because the server sets it at write time, and it would differ between runs.
    const db::Result cols = Rows(c, QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                                                   "TABLE_SCHEMA=DATABASE() AND TABLE_NAME='%1' AND "
                                                   "COLUMN_NAME<>'updated' ORDER BY ORDINAL_POSITION")
                                                .arg(t.name));
    QStringList parts;
    for (int i = 0; i < cols.rowCount(); ++i)
      parts << QStringLiteral("IFNULL(`%1`,'~')").arg(cols.value(i, 0).toString());
    const QString row = QStringLiteral("CRC32(CONCAT_WS('|',%1))").arg(parts.join(QLatin1Char(',')));
    // SUM and BIT_XOR do not depend on row order, so both loads compare equal as long as they hold
    // the same rows.
    const db::Result r = Rows(c, QStringLiteral("SELECT COUNT(*), SUM(%1), BIT_XOR(%1) FROM `%2`").arg(row, t.name));
    sums[t.name] = r.value(0, 0).toString() + QLatin1Char('/') + r.value(0, 1).toString() + QLatin1Char('/') +
                   r.value(0, 2).toString();
  }
  return sums;
}

// The same size and day give the same data, whether the rows go by bulk file or INSERT.
TEST(DemoDataLoad, IsTheSameForTheSameDayWhicheverWayItIsLoaded) {
  // today is fixed so both loads generate from the same date. The date comparisons below are made
  // against that day.
  DemoOptions o;
  o.today = QDate(2024, 3, 15);
  QMap<QString, QString> sums[2];
  const LoadMethod methods[2] = {LoadMethod::Insert, LoadMethod::LoadDataLocal};
  for (int i = 0; i < 2; ++i) {
    // Each pass gets its own database, demo_same_0 or demo_same_1. The two loads therefore never
    // see each other's rows.
    TestDatabase db(QStringLiteral("demo_same_%1").arg(i));
    AddFirstLogin(db.connection());
    o.method = methods[i];
    QString error;
    ASSERT_TRUE(LoadDemoData(db.connection(), o, nullptr, &error)) << error.toStdString();
    sums[i] = Checksums(db.connection());
    // Nothing has happened after the day the data is made as of.
    EXPECT_EQ(Count(db.connection(), QStringLiteral("SELECT (SELECT COUNT(*) FROM orders WHERE orderdate>'2024-03-15')+"
                                                    "(SELECT COUNT(*) FROM invoice WHERE orderdate>'2024-03-15')+"
                                                    "(SELECT COUNT(*) FROM entries WHERE entrydate>'2024-03-15')")),
              0);
  }
  // The comparison walks the first map's tables. A table missing from the second map compares with
  // an empty string and fails.
  for (auto it = sums[0].cbegin(); it != sums[0].cend(); ++it)
    EXPECT_EQ(it.value().toStdString(), sums[1].value(it.key()).toStdString()) << it.key().toStdString();
}

// The users count of 0 shows that the column check happens before any table is written.
// AddFirstLogin is not called here, so no user row existed beforehand.
TEST(DemoDataLoad, AMissingColumnStopsItBeforeAnythingIsWritten) {
  TestDatabase db(QStringLiteral("demo_missing_column"));
  db::Connection& c = db.connection();
  ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE company DROP COLUMN homepage")));
  ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE items DROP COLUMN mark")));
  QString error;
  EXPECT_FALSE(LoadDemoData(c, DemoSize::Small, nullptr, &error));
  // Both dropped columns must appear in the message, so the check reports every missing column,
  // not just the first it finds.
  EXPECT_TRUE(error.contains(QStringLiteral("company.homepage")) && error.contains(QStringLiteral("items.mark")))
      << error.toStdString();
  EXPECT_EQ(Count(c, QStringLiteral("SELECT COUNT(*) FROM users")), 0);
}

TEST(DemoDataLoad, AFailureHalfwayKeepsNothingOfIt) {
  for (LoadMethod method : {LoadMethod::Insert, LoadMethod::LoadDataLocal}) {
    // Casting the enum to int gives each method its own database name.
    TestDatabase db(QStringLiteral("demo_halfway_%1").arg(static_cast<int>(method)));
    db::Connection& c = db.connection();
    AddFirstLogin(c);
    // The postings come last; a column too narrow for their texts fails them.
    ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE entries MODIFY entrytext varchar(4)")));
    DemoOptions o;
    o.method = method;
    QString error;
    EXPECT_FALSE(LoadDemoData(c, o, nullptr, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("entries"))) << error.toStdString();
    for (const DemoTable& t : DemoTables()) {
      const qlonglong left = Count(c, QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t.name));
      // Only the first login added by AddFirstLogin remains. Every row the loader wrote before the
      // failure must be gone.
      EXPECT_EQ(left, t.name == QLatin1String("users") ? 1 : 0) << t.name.toStdString();
    }
  }
}

// Texts that need escaping arrive unchanged by either way of loading.
TEST(DemoTableWriter, KeepsAwkwardTextIntact) {
  // The Empty variant is used, so the only table is the one created on the next line.
  TestDatabase db(QStringLiteral("demo_writer"), TestDatabase::Empty);
  db::Connection& c = db.connection();
  ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, txt TEXT, n DOUBLE, d DATE)")));
  // The texts cover quotes, backslashes, a tab, CRLF, non-ASCII letters, the literal two
  // characters \N (the NULL marker in LOAD DATA files) and a null QString. The null QString must
  // arrive as SQL NULL.
  const QString texts[] = {QStringLiteral("O'Brien \"sitat\""), QStringLiteral("C:\\mappe\\fil.txt"),
                           QStringLiteral("tab\there"), QStringLiteral("linje 1\r\nlinje 2"),
                           QStringLiteral("Ærø Åsen Østre — ½ m³"), QStringLiteral("\\N"), QString()};
  // Bulk files go through a connection that may send the files of one folder only.
  QTemporaryDir folder;
  // The bulk connection is opened with the same parameters plus the one folder it may send local
  // files from. The writers below put their files in that folder.
  db::ConnectionParams p = db.params();
  p.localInfileFolder = folder.path();
  db::Connection bulk;
  ASSERT_TRUE(bulk.open(p)) << bulk.lastError().toStdString();
  // LoadDataLocal writers use the bulk connection, and INSERT writers use the plain one.
  const auto on = [&](LoadMethod m) -> db::Connection& { return m == LoadMethod::LoadDataLocal ? bulk : c; };
  int id = 0;
  for (LoadMethod method : {LoadMethod::Insert, LoadMethod::LoadDataLocal}) {
    // The writers in this loop are discarded after a failed row without calling finish(). The
    // final count of 14 expects them to leave no rows in t.
    TableWriter w(on(method), QStringLiteral("t"),
                  {QStringLiteral("id"), QStringLiteral("txt"), QStringLiteral("n"), QStringLiteral("d")}, method,
                  folder.path());
    for (const QString& s : texts) {
      // 0.1 + 0.2 is not exactly 0.3 as a double, so its exact round trip shows no precision is
      // lost. 29 February tests a leap-day date.
      w.integer(++id).textOrNull(s).number(0.1 + 0.2).date(QDate(2024, 2, 29));
      ASSERT_TRUE(w.endRow()) << w.error().toStdString();
    }
    // Two cells against four columns: endRow must reject the row, and the error must give both
    // counts.
    w.integer(++id).null();  // one cell short
    EXPECT_FALSE(w.endRow());
    EXPECT_TRUE(w.error().contains(QStringLiteral("2 verdier for 4 kolonner"))) << w.error().toStdString();
  }
  // A writer that ends without fault writes all its rows.
  for (LoadMethod method : {LoadMethod::Insert, LoadMethod::LoadDataLocal}) {
    TableWriter w(on(method), QStringLiteral("t"),
                  {QStringLiteral("id"), QStringLiteral("txt"), QStringLiteral("n"), QStringLiteral("d")}, method,
                  folder.path());
    // Each text gives one row, so each of the two writers ends with 7 rows.
    for (const QString& s : texts) w.integer(++id).textOrNull(s).number(0.1 + 0.2).date(QDate(2024, 2, 29)).endRow();
    ASSERT_TRUE(w.finish()) << w.error().toStdString();
    EXPECT_EQ(w.rowsWritten(), 7);
  }
  // A bulk file that cannot be made is an error that names the folder.
  {
    TableWriter w(bulk, QStringLiteral("t"), {QStringLiteral("id")}, LoadMethod::LoadDataLocal,
                  QStringLiteral("/nonexistent-folder"));
    // Buffering the row succeeds. The bulk file is only created in finish(), which fails because
    // the folder does not exist.
    ASSERT_TRUE(w.integer(++id).endRow());
    EXPECT_FALSE(w.finish());
    EXPECT_TRUE(w.error().contains(QStringLiteral("/nonexistent-folder"))) << w.error().toStdString();
  }
  const db::Result r = Rows(c, QStringLiteral("SELECT id, txt, n, d FROM t ORDER BY id"));
  // 14 is the 2 × 7 rows from the second loop. Ids 1–16 went to the discarded writers and id 31 to
  // the failed bulk file, so ordering by id yields rows 17–30.
  ASSERT_EQ(r.rowCount(), 14);
  for (int i = 0; i < r.rowCount(); ++i) {
    // Rows come back in id order, one writer after the other, so row i carries text i % 7.
    const QString& want = texts[i % 7];
    if (want.isNull()) EXPECT_TRUE(r.value(i, 1).isNull()) << i;
    else EXPECT_EQ(r.value(i, 1).toString().toStdString(), want.toStdString()) << i;
    // Exact equality is intended. Any conversion through text that rounded the double would fail
    // here.
    EXPECT_EQ(r.value(i, 2).toDouble(), 0.1 + 0.2) << i;
    EXPECT_EQ(r.value(i, 3).toDate(), QDate(2024, 2, 29)) << i;
  }
}

}  // namespace
}  // namespace bedrivo::demo
