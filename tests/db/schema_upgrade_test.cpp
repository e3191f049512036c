// Norwegian order of texts and the upgrade of databases made before it.
#include "db/connection.h"
#include "db/embedded_database.h"
#include "db/schema_upgrade.h"
#include "db/sql_literals.h"
#include "support/database_suite.h"
#include "support/program_run.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bedrivo;
using namespace bedrivo::db;

namespace {

// Returns the first column of every row as text, in row order; an empty result gives an empty
// list.
QStringList Column(Result& r) {
  QStringList out;
  for (int i = 0; i < r.rowCount(); ++i) out << r.value(i, 0).toString();
  return out;
}

class NorwegianTextTest : public test::DatabaseSuite<> {
 protected:
  Connection& c() { return db_->connection(); }
  // Empties company before inserting, so each test sees only its own names. Names are bound as
  // parameters, not spliced into the statement.
  void SetCompanies(const QStringList& names) {
    ASSERT_TRUE(c().exec(QStringLiteral("DELETE FROM company")));
    for (const QString& n : names)
      ASSERT_TRUE(c().execParams(QStringLiteral("INSERT INTO company (companyname) VALUES (?)"), {n})) << c().lastError().toStdString();
  }
  // where is placed between the table and ORDER BY, so it must be empty or begin with WHERE.
  // Sorting by id after the name keeps rows that compare equal in insert order.
  QStringList Names(const QString& where = QString()) {
    Result r;
    EXPECT_TRUE(c().query(QStringLiteral("SELECT companyname FROM company ") + where + QStringLiteral(" ORDER BY companyname, id"), r))
        << c().lastError().toStdString();
    return Column(r);
  }
};

// The company list sorted by name: Æ, Ø and Å after Z, each its own letter.
TEST_F(NorwegianTextTest, NamesSortInNorwegianOrder) {
  // Traced: A, B, O, O, Z first, with Olsen before Oslo since l comes before s, then Æ, Ø, Å.
  // "Ærlig Handel" comes before "ærlig og redelig": case is ignored and h comes before o.
  SetCompanies({QStringLiteral("Åsen Bygg"), QStringLiteral("Ørn Elektro"), QStringLiteral("Zeta AS"),
                QStringLiteral("Olsen Rør"), QStringLiteral("Ærlig Handel"), QStringLiteral("Andersen"),
                QStringLiteral("Oslo Vask"), QStringLiteral("ærlig og redelig"), QStringLiteral("Østby"),
                QStringLiteral("Berg")});
  EXPECT_EQ(Names(), (QStringList{QStringLiteral("Andersen"), QStringLiteral("Berg"), QStringLiteral("Olsen Rør"),
                                  QStringLiteral("Oslo Vask"), QStringLiteral("Zeta AS"), QStringLiteral("Ærlig Handel"),
                                  QStringLiteral("ærlig og redelig"), QStringLiteral("Ørn Elektro"), QStringLiteral("Østby"),
                                  QStringLiteral("Åsen Bygg")}));
}

// The free-text filter tells the Norwegian letters from their look-alikes, ignoring case.
TEST_F(NorwegianTextTest, FiltersTellTheNorwegianLettersApart) {
  // Each Norwegian-letter name has a look-alike: Åsen and Basen, Grønland and Gronland, Sæter and
  // Saeter.
  SetCompanies({QStringLiteral("Åsen Bygg"), QStringLiteral("Basen AS"), QStringLiteral("Grønland Rør"),
                QStringLiteral("Gronland Import"), QStringLiteral("Sæter"), QStringLiteral("Saeter")});
  struct Case {
    const char* typed;
    QStringList found;
  } cases[] = {
      {"ås", {QStringLiteral("Åsen Bygg")}},
      {"ÅS", {QStringLiteral("Åsen Bygg")}},
      {"as", {QStringLiteral("Basen AS")}},
      {"grøn", {QStringLiteral("Grønland Rør")}},
      {"gron", {QStringLiteral("Gronland Import")}},
      {"sæt", {QStringLiteral("Sæter")}},
  };
  // "as" must not find "Åsen Bygg" and "sæt" must not find "Saeter", so å and æ never match a, ae
  // or their parts. "ÅS" finding Åsen shows case is ignored.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    EXPECT_EQ(Names(QStringLiteral("WHERE ") + ContainsFilter({QStringLiteral("companyname")}, QString::fromUtf8(k.typed))),
              k.found);
  }
}

// A database made before: every table in the old collation.
class SchemaUpgradeTest : public ::testing::Test {
 protected:
  // The database is dropped first, so one left behind by an earlier run cannot break setup. It is
  // then made with utf8mb4_unicode_ci as its default. Every utf8mb4_danish_ci in the business
  // schema is replaced before it runs, so every table and text column starts in the old collation.
  void SetUp() override {
    name_ = QStringLiteral("SchemaUpgradeTest_old");
    ASSERT_TRUE(root_.open(test::RootParams()));
    ASSERT_TRUE(root_.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_)));
    ASSERT_TRUE(root_.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(name_)));
    ASSERT_TRUE(root_.exec(QStringLiteral("USE `%1`").arg(name_)));
    QString schema = BusinessSchemaSql();
    schema.replace(QStringLiteral("utf8mb4_danish_ci"), QStringLiteral("utf8mb4_unicode_ci"));
    MultiStatementScope script(root_);
    // ok() is checked before the script runs, so a scope that cannot be set up fails setup rather
    // than the schema script.
    ASSERT_TRUE(script.ok() && root_.execMulti(schema)) << root_.lastError().toStdString();
  }
  // The result is ignored; a failed drop only leaves the database for the next SetUp to drop.
  void TearDown() override { root_.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_)); }

  // Sorted distinct collations over every column of the current database that has one. A one-item
  // list means all text columns share that collation.
  QStringList Collations() {
    Result r;
    EXPECT_TRUE(root_.query(QStringLiteral("SELECT DISTINCT COLLATION_NAME FROM information_schema.COLUMNS WHERE "
                                           "TABLE_SCHEMA=DATABASE() AND COLLATION_NAME IS NOT NULL ORDER BY 1"),
                            r));
    return Column(r);
  }

  QString name_;
  Connection root_;
};

TEST_F(SchemaUpgradeTest, ConvertsEveryTextColumnOnceAndKeepsTheData) {
  ASSERT_TRUE(root_.execParams(QStringLiteral("INSERT INTO company (companyname) VALUES (?), (?)"),
                               {QStringLiteral("Ørn"), QStringLiteral("Olsen")}));
  QStringList pending;
  QString error;
  ASSERT_TRUE(PendingUpgradeSteps(root_, &pending, &error)) << error.toStdString();
  // One step is pending here: the collation conversion, since the schema already has its counters
  // and indexes.
  EXPECT_EQ(pending.size(), 1);
  QStringList progress;
  ASSERT_TRUE(UpgradeDatabase(root_, [&](const QString& line) { progress << line; }, &error)) << error.toStdString();
  EXPECT_TRUE(progress.contains(QStringLiteral("Konverterer tabellen company")));
  EXPECT_EQ(Collations(), QStringList{QStringLiteral("utf8mb4_danish_ci")});
  Result r;
  ASSERT_TRUE(root_.query(QStringLiteral("SELECT companyname FROM company ORDER BY companyname"), r));
  EXPECT_EQ(Column(r), (QStringList{QStringLiteral("Olsen"), QStringLiteral("Ørn")}));
  // A table made afterwards takes the database's new default.
  ASSERT_TRUE(root_.exec(QStringLiteral("CREATE TABLE later (t varchar(10))")));
  ASSERT_TRUE(PendingUpgradeSteps(root_, &pending, &error));
  EXPECT_TRUE(pending.isEmpty());
  progress.clear();
  ASSERT_TRUE(UpgradeDatabase(root_, [&](const QString& line) { progress << line; }, &error));
  EXPECT_TRUE(progress.isEmpty());
}

// The batch command runs the same steps, logged in as the staff user, and says when there
// is nothing left to do.
TEST_F(SchemaUpgradeTest, TheCommandLineUpgradesOnceAndThenHasNothingToDo) {
  // A fresh settings directory for the program runs, removed when the test ends.
  QTemporaryDir settings;
  // The server's own administrator: no staff row, so the program's administrator mode.
  const QStringList args = {QStringLiteral("database"), QStringLiteral("upgrade"), QStringLiteral("--socket"),
                            test::TestServerSocket(), QStringLiteral("--database"), name_, QStringLiteral("--user"),
                            QStringLiteral("root"), QStringLiteral("--password"), QString()};
  // The second run must print only the nothing-to-do line. Its exit code is still 0, so a repeated
  // upgrade is not an error.
  const test::ProgramRun first = test::RunProgram(QStringLiteral(BEDRIVO_CLI), args, settings.path());
  EXPECT_EQ(first.exit, 0) << first.err.toStdString();
  EXPECT_TRUE(first.out.contains(QStringLiteral("Konverterer tabellen company"))) << first.out.toStdString();
  EXPECT_TRUE(first.out.endsWith(QStringLiteral("Databasen er oppgradert"))) << first.out.toStdString();
  EXPECT_EQ(Collations(), QStringList{QStringLiteral("utf8mb4_danish_ci")});
  const test::ProgramRun again = test::RunProgram(QStringLiteral(BEDRIVO_CLI), args, settings.path());
  EXPECT_EQ(again.exit, 0) << again.err.toStdString();
  EXPECT_EQ(again.out, QStringLiteral("Databasen er oppdatert; ingenting å gjøre"));
}

// A database made before the number counters: the step makes the table in the schema's
// collation and seeds each kind from the highest number its table holds, once.
TEST_F(SchemaUpgradeTest, CountersAreMadeAndSeededFromTheNumbersThere) {
  // Dropping counters makes a database from before the counters, so two steps are pending: the
  // conversion and the counters.
  ASSERT_TRUE(root_.exec(QStringLiteral("DROP TABLE counters")));
  // '119' is inserted after '120', so the last order by id (119) differs from the highest (120).
  ASSERT_TRUE(root_.exec(QStringLiteral("INSERT INTO orders (ordernumber) VALUES ('120'), ('119')")));
  // '900' is inserted before '15', so the highest number (900) differs from the last by id (15).
  ASSERT_TRUE(root_.exec(QStringLiteral("INSERT INTO po (ordernumber) VALUES ('900'), ('15')")));
  ASSERT_TRUE(root_.exec(QStringLiteral("INSERT INTO invoice (ordernumber) VALUES ('12A')")));
  ASSERT_TRUE(root_.exec(QStringLiteral("INSERT INTO entries (entryno) VALUES (33)")));
  // The NULL usertag is left out of the highest, which is 41.
  ASSERT_TRUE(root_.exec(QStringLiteral("INSERT INTO items (usertag) VALUES (41), (7), (NULL)")));
  QStringList pending;
  QString error;
  ASSERT_TRUE(PendingUpgradeSteps(root_, &pending, &error));
  EXPECT_EQ(pending.size(), 2);
  ASSERT_TRUE(UpgradeDatabase(root_, nullptr, &error)) << error.toStdString();
  Result r;
  ASSERT_TRUE(root_.query(QStringLiteral("SELECT CONCAT(kind, '=', lastnumber) FROM counters ORDER BY kind"), r));
  // The last order by id, the highest purchase order and counter sale; a last number that is
  // no number seeds 0.
  EXPECT_EQ(Column(r), (QStringList{QStringLiteral("entries=33"), QStringLiteral("invoice=0"), QStringLiteral("offer=0"),
                                    QStringLiteral("orders=119"), QStringLiteral("po=900"), QStringLiteral("sale=41")}));
  // A single collation after the upgrade shows the new counters table was made in the schema's
  // collation too.
  EXPECT_EQ(Collations(), QStringList{QStringLiteral("utf8mb4_danish_ci")});
  ASSERT_TRUE(PendingUpgradeSteps(root_, &pending, &error));
  EXPECT_TRUE(pending.isEmpty());
}

// "Aa" and "Å" are one letter in Norwegian order: a unique product code that would clash
// stops the upgrade before any table changes.
TEST_F(SchemaUpgradeTest, ClashingUniqueCodesStopItBeforeAnythingChanges) {
  // The two codes are distinct in the old collation and equal in the new one, so converting
  // product would break its unique key.
  ASSERT_TRUE(root_.execParams(QStringLiteral("INSERT INTO product (productcode) VALUES (?), (?)"),
                               {QStringLiteral("Aa-1"), QStringLiteral("Å-1")}));
  QString error;
  EXPECT_FALSE(UpgradeDatabase(root_, nullptr, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("product"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("ingenting er endret"))) << error.toStdString();
  // The old collation on every column shows no table was converted before the clash was found.
  EXPECT_EQ(Collations(), QStringList{QStringLiteral("utf8mb4_unicode_ci")});
}

// A database made before the registers' indexes gets them, once.
TEST_F(SchemaUpgradeTest, AddsTheRegistersIndexesOnce) {
  // Dropping the two indexes the step adds makes it pending again. Its progress line names each
  // index and table it makes.
  ASSERT_TRUE(root_.exec(QStringLiteral("ALTER TABLE items DROP INDEX date_mark")));
  ASSERT_TRUE(root_.exec(QStringLiteral("ALTER TABLE product DROP INDEX productcode_shown")));
  QStringList pending;
  QString error;
  ASSERT_TRUE(PendingUpgradeSteps(root_, &pending, &error)) << error.toStdString();
  EXPECT_TRUE(pending.contains(QStringLiteral("Indekser for registrenes sortering og filtre"))) << pending.join(',').toStdString();
  QStringList progress;
  ASSERT_TRUE(UpgradeDatabase(root_, [&](const QString& line) { progress << line; }, &error)) << error.toStdString();
  EXPECT_TRUE(progress.contains(QStringLiteral("Lager indeksen date_mark i tabellen items"))) << progress.join('|').toStdString();
  Result r;
  ASSERT_TRUE(root_.query(QStringLiteral("SELECT TABLE_NAME, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM "
                                         "information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND INDEX_NAME IN "
                                         "('date_mark', 'productcode_shown') GROUP BY TABLE_NAME ORDER BY 1"),
                          r));
  // ORDER BY 1 sorts by table name, so row 0 is items and row 1 is product. Column 1 lists each
  // index's columns in their index order.
  ASSERT_EQ(r.rowCount(), 2);
  EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("date,mark"));
  EXPECT_EQ(r.value(1, 1).toString(), QStringLiteral("productcode,web,sale,rwx_all"));
  ASSERT_TRUE(PendingUpgradeSteps(root_, &pending, &error));
  EXPECT_TRUE(pending.isEmpty()) << pending.join(',').toStdString();
}

}  // namespace
