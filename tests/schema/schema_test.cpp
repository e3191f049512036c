/*
 * Checks that the business and settings schemas have the columns, keys, indexes and defaults the
 * registers rely on, and that the program's own statements run on them. Each expected table is
 * built by ExpectedColumns from a shared 13-column header, a tail chosen by header kind and the
 * table's own column texts, which Parse reads. CheckTable compares that list, in order, with what
 * information_schema reports. Both fixtures open `c` in SetUp onto the suite's database `db_` and
 * stop if that database reported an error. The tests then read information_schema, insert rows
 * under kStrictMode and run statements as the registers send them.
 */
#include "db/connection.h"
#include "db/embedded_database.h"
#include "foundation/app_context.h"
#include "registers/time/calendar_filter.h"
#include "support/registered_module.h"
#include "support/database_suite.h"
#include "expected_tables.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace bedrivo;
using namespace bedrivo::test::schema;

namespace {

// Stricter than the program's own session: what a company server in its strictest usual
// setting (MySQL 8 style) would apply.
const char* const kStrictMode =
    "STRICT_TRANS_TABLES,STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE,ERROR_FOR_DIVISION_BY_ZERO,"
    "NO_ENGINE_SUBSTITUTION";

// One expected column, parsed from a text of the form "name type [NN] [=default]".
struct Column {
  QString name;
  QString type;
  // Set only by an "NN" word; false means nullability is left unchecked, not that the column must
  // allow NULL.
  bool notNull = false;
  // Tells an absent default apart from a stated empty one ("=" alone gives hasDefault with an
  // empty defaultValue).
  bool hasDefault = false;
  QString defaultValue;
};

// Splits on spaces, dropping empty words; word 0 is the name and word 1 the type, and a missing
// word gives an empty string through QStringList::value. Later words are flags: "NN" marks NOT
// NULL and "=x" sets the default to "x"; any other word is ignored, so a default cannot hold a
// space. Example: "cost double NN =0" gives name "cost", type "double", notNull true, default "0".
Column Parse(const char* text) {
  const QStringList parts = QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  Column c;
  c.name = parts.value(0);
  c.type = parts.value(1);
  for (int i = 2; i < parts.size(); ++i) {
    if (parts[i] == QLatin1String("NN")) {
      c.notNull = true;
    } else if (parts[i].startsWith(QLatin1Char('='))) {
      c.hasDefault = true;
      c.defaultValue = parts[i].mid(1);
    }
  }
  return c;
}

// Builds the full expected column order for a table: the 13 shared header columns when the table
// has any header, then the tail for Full, Short or News, then the table's own columns.
// Header::None yields the table's own columns alone.
std::vector<Column> ExpectedColumns(const ExpectedTable& t) {
  std::vector<const char*> all;
  // Copies the shared list, so the insertions below never touch kHeaderFirst13.
  if (t.header != Header::None) all = kHeaderFirst13;
  const std::vector<const char*>* tail = t.header == Header::Full    ? &kFullTail
                                         : t.header == Header::Short ? &kShortTail
                                         : t.header == Header::News  ? &kNewsTail
                                                                     : nullptr;
  // A null tail (Header::None) adds nothing.
  if (tail) all.insert(all.end(), tail->begin(), tail->end());
  all.insert(all.end(), t.columns.begin(), t.columns.end());
  std::vector<Column> out;
  for (const char* c : all) out.push_back(Parse(c));
  return out;
}

// A column as information_schema.COLUMNS reports it, every field kept as text for direct
// comparison.
struct ActualColumn {
  QString name, type, nullable, defaultValue, extra;
};

// Returns the table's columns in ORDINAL_POSITION order, so CheckTable can match them position by
// position. On a failed query it records a non-fatal failure and returns an empty list, which then
// fails the name comparison instead of crashing.
std::vector<ActualColumn> ActualColumns(db::Connection& c, const QString& database, const QString& table) {
  db::Result r;
  std::vector<ActualColumn> out;
  if (!c.queryParams(QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, EXTRA "
                                    "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=? AND TABLE_NAME=? "
                                    "ORDER BY ORDINAL_POSITION"),
                     {database, table}, r)) {
    ADD_FAILURE() << c.lastError().toStdString();
    return out;
  }
  for (int i = 0; i < r.rowCount(); ++i)
    out.push_back({r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(),
                   r.value(i, 3).isNull() ? QStringLiteral("<none>") : r.value(i, 3).toString(),
                   r.value(i, 4).toString()});
  return out;
}

// Table names of one schema, sorted by name; callers join them with spaces and compare the result
// as a single string.
QStringList Tables(db::Connection& c, const QString& database) {
  db::Result r;
  QStringList out;
  // Unlike ActualColumns this does not return early on failure; the loop then reads whatever rows
  // `r` holds.
  if (!c.queryParams(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=? "
                                    "ORDER BY TABLE_NAME"),
                     {database}, r))
    ADD_FAILURE() << c.lastError().toStdString();
  for (int i = 0; i < r.rowCount(); ++i) out << r.value(i, 0).toString();
  return out;
}

// Compares a table with what its register expects: the same columns in the same order,
// with the types, NOT NULL marks and defaults that are stated.
void CheckTable(db::Connection& c, const QString& database, const ExpectedTable& t) {
  // Every failure below is labelled with the table name.
  SCOPED_TRACE(t.name);
  const std::vector<Column> expected = ExpectedColumns(t);
  const std::vector<ActualColumn> actual = ActualColumns(c, database, QString::fromUtf8(t.name));
  QStringList expectedNames, actualNames;
  for (const Column& e : expected) expectedNames << e.name;
  for (const ActualColumn& a : actual) actualNames << a.name;
  // Names are compared first as one space-joined string, so a missing, extra or reordered column
  // shows in one message. The fatal assert leaves CheckTable before the loop, which indexes
  // `actual` by the expected count and would overrun it if the counts differed; the calling test
  // itself keeps running.
  ASSERT_EQ(actualNames.join(QLatin1Char(' ')).toStdString(), expectedNames.join(QLatin1Char(' ')).toStdString());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Column& e = expected[i];
    const ActualColumn& a = actual[i];
    SCOPED_TRACE(e.name.toStdString());
    EXPECT_EQ(a.type.toStdString(), e.type.toStdString());
    // NOT NULL is checked only where the expectation states NN.
    if (e.notNull) {
      EXPECT_EQ(a.nullable.toStdString(), "NO");
    }
    // The stated default is compared verbatim with the server's COLUMN_DEFAULT text.
    if (e.hasDefault) {
      EXPECT_EQ(a.defaultValue.toStdString(), e.defaultValue.toStdString());
    }
  }
}

// A job's `updated` is the time it was made; every other table's follows each save.
bool UpdatedOnSave(const char* table) { return QLatin1String(table) != QLatin1String("jobs"); }

// Fixture for the business schema, built on DatabaseSuite's default parameters; `c` is opened onto
// that suite's database before each test.
class BusinessSchemaTest : public test::DatabaseSuite<> {
 protected:
  void SetUp() override {
    // Checked before opening, so a failed database setup is reported with its own message instead
    // of as a connection error.
    ASSERT_TRUE(db_->error().isEmpty()) << db_->error().toStdString();
    ASSERT_TRUE(c.open(db_->params())) << c.lastError().toStdString();
  }
  // Runs a statement and says which one failed.
  void Exec(const QString& sql) { ASSERT_TRUE(c.exec(sql)) << sql.toStdString() << "\n" << c.lastError().toStdString(); }
  // Returns the first cell of a query. A failed query, or one with no row or column, records a
  // non-fatal failure and returns an invalid QVariant, which reads as 0 or an empty string in the
  // checks that follow.
  QVariant Value(const QString& sql) {
    db::Result r;
    if (!c.query(sql, r) || r.rowCount() == 0 || r.columnCount() == 0) {
      ADD_FAILURE() << sql.toStdString() << "\n" << c.lastError().toStdString();
      return QVariant();
    }
    return r.value(0, 0);
  }
  // The schema name used to filter every information_schema query.
  const QString& name() const { return db_->name(); }

  db::Connection c;
};

// Checks every business table column by column, then checks that the schema holds exactly those
// tables, with none missing and none extra.
TEST_F(BusinessSchemaTest, EveryTableHasItsHeaderAndTheColumnsOfItsRegister) {
  QStringList expectedTables;
  for (const ExpectedTable& t : kBusinessTables) {
    expectedTables << QString::fromUtf8(t.name);
    CheckTable(c, name(), t);
  }
  // Tables() returns names ordered by the server, so the expected list is sorted to make the
  // joined strings comparable.
  expectedTables.sort();
  EXPECT_EQ(Tables(c, name()).join(QLatin1Char(' ')).toStdString(), expectedTables.join(QLatin1Char(' ')).toStdString());

  // The header's server-kept columns.
  for (const ExpectedTable& t : kBusinessTables) {
    // Tables without a header have no server-kept columns to check.
    if (t.header == Header::None) continue;
    SCOPED_TRACE(t.name);
    const std::vector<ActualColumn> cols = ActualColumns(c, name(), QString::fromUtf8(t.name));
    // Guarantees that positions 0 and 3 exist; on failure the test stops before indexing.
    ASSERT_GE(cols.size(), 4u);
    // Column 0 of the header must number rows itself, which is what lets inserts that leave out
    // the id still succeed.
    EXPECT_EQ(cols[0].extra.toStdString(), "auto_increment");
    // Column 3 is `updated`; the default and extra texts are lowercased so the comparison ignores
    // letter case.
    EXPECT_EQ(cols[3].defaultValue.toLower().toStdString(), "current_timestamp()");
    // Jobs must have an empty EXTRA here, meaning their `updated` carries no ON UPDATE clause.
    EXPECT_EQ(cols[3].extra.toLower().toStdString(), UpdatedOnSave(t.name) ? "on update current_timestamp()" : "");
  }
}

// A cluster (Galera) replicates InnoDB tables only and needs a primary key in each.
TEST_F(BusinessSchemaTest, EveryTableIsInnoDbInUtf8mb4WithAPrimaryKey) {
  db::Result r;
  // The subquery counts PRIMARY KEY constraints per table, so a table without one shows 0.
  ASSERT_TRUE(c.queryParams(QStringLiteral("SELECT t.TABLE_NAME, t.ENGINE, t.TABLE_COLLATION, (SELECT COUNT(*) FROM "
                                           "information_schema.TABLE_CONSTRAINTS k WHERE k.TABLE_SCHEMA=t.TABLE_SCHEMA "
                                           "AND k.TABLE_NAME=t.TABLE_NAME AND k.CONSTRAINT_TYPE='PRIMARY KEY') "
                                           "FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA=?"),
                            {name()}, r));
  // Stops an empty schema from passing with no rows checked.
  ASSERT_GT(r.rowCount(), 0);
  for (int i = 0; i < r.rowCount(); ++i) {
    SCOPED_TRACE(r.value(i, 0).toString().toStdString());
    EXPECT_EQ(r.value(i, 1).toString().toStdString(), "InnoDB");
    EXPECT_EQ(r.value(i, 2).toString().toStdString(), "utf8mb4_danish_ci");
    // Exactly one primary key per table.
    EXPECT_EQ(r.value(i, 3).toInt(), 1);
  }
}

// A row of nothing but defaults goes in everywhere, even under a stricter mode than the
// program's: the program's own inserts name only some columns. New rows get the owner
// and group permission 7, and a save moves `updated` without the program writing it (not for
// jobs, whose `updated` is the time the job was made).
TEST_F(BusinessSchemaTest, ARowOfDefaultsInsertsAndSavesMoveUpdated) {
  // Applies only to this session on `c`; the mode's text is the one kStrictMode declares.
  Exec(QStringLiteral("SET SESSION sql_mode='%1'").arg(QLatin1String(kStrictMode)));
  for (const ExpectedTable& t : kBusinessTables) {
    const QString table = QString::fromUtf8(t.name);
    SCOPED_TRACE(t.name);
    // The counters are keyed by their kind, one row each made by the schema itself.
    if (table == QLatin1String("counters")) continue;
    // An empty column list means every column must auto-increment, allow NULL or have a default;
    // under the strict mode a NOT NULL column without a default makes this fail.
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO `%1` () VALUES ()").arg(table))) << c.lastError().toStdString();
    // A positive id confirms that the auto-increment key produced the row's key.
    const qulonglong id = c.lastInsertId();
    ASSERT_GT(id, 0u);
    if (t.header == Header::None) continue;
    db::Result r;
    ASSERT_TRUE(c.query(QStringLiteral("SELECT rwx_user, rwx_group FROM `%1` WHERE id=%2").arg(table).arg(id), r));
    EXPECT_EQ(r.value(0, 0).toInt(), 7);
    EXPECT_EQ(r.value(0, 1).toInt(), 7);
    // Setting `updated` explicitly stops ON UPDATE from overwriting it in this statement, so the
    // row now holds 2001.
    Exec(QStringLiteral("UPDATE `%1` SET updated='2001.02.03 04:05:06' WHERE id=%2").arg(table).arg(id));
    // A statement that changes another column without naming `updated` lets ON UPDATE
    // CURRENT_TIMESTAMP replace it. The server moves it only if the row actually changes, so
    // rec_lock's default must differ from 1 for this check to work.
    Exec(QStringLiteral("UPDATE `%1` SET rec_lock=1 WHERE id=%2").arg(table).arg(id));
    const int year = Value(QStringLiteral("SELECT YEAR(updated) FROM `%1` WHERE id=%2").arg(table).arg(id)).toInt();
    // With ON UPDATE the year becomes the current one, above 2001; jobs keep 2001.
    if (UpdatedOnSave(t.name)) {
      EXPECT_GT(year, 2001);
    } else {
      EXPECT_EQ(year, 2001);
    }
  }
}

// The catalogue as the registers add it (registers/register_list.h), every table, query and
// pick list as the login sends it, and the hour summaries, against empty defaults: none may
// fail on a missing column.
TEST_F(BusinessSchemaTest, TheCatalogueRunsOnTheSchema) {
  // Clears state left in the application context, and it is cleared again at the end so later
  // tests start from a clean context.
  ResetAppContext();
  App().user.CurrentUserId = 1;
  App().user.CurrentGroupId = 100;
  // Fails the test if the report period is rejected, before any statement that uses it is built.
  ASSERT_TRUE(SetReportPeriod(QStringLiteral("2026.01.01"), QStringLiteral("2026.12.31")));
  test::RegisteredModule dm;
  // The module uses its own connection; the datasets' statements are re-run below on `c`.
  ASSERT_TRUE(dm.Connect(db_->params())) << dm.connection().lastError().toStdString();
  // A fixed count of catalogue datasets plus pick-list queries, so adding or removing one in the
  // register list means changing this number.
  ASSERT_EQ(dm.catalogue().size() + dm.lookupQueries().size(), 38);
  for (const QList<db::Dataset*>* list : {&dm.catalogue(), &dm.lookupQueries()}) {
    for (db::Dataset* d : *list) {
      dm.runLoginStep(*d, true);
      db::Result r;
      // EXPECT rather than ASSERT, so every dataset is tried and each failing one is reported with
      // its name and SQL.
      EXPECT_TRUE(c.query(d->selectText(), r)) << d->name().toStdString() << "\n"
                                               << d->selectText().toStdString() << "\n"
                                               << c.lastError().toStdString();
    }
  }
  // The hour summaries are built both with and without the "only mine" filter, since each gives
  // different SQL.
  for (const bool mine : {true, false}) {
    timereg::CalendarFilter(dm).OnlyMine = mine;
    for (QString (*summary)(db::DatabaseModule&) : {timereg::HoursByAsset, timereg::HoursByProject, timereg::HoursByOrder}) {
      // Each summary opens the module's CalProQuery itself; the returned SQL is used here only in
      // the failure message.
      const QString sql = summary(dm);
      EXPECT_TRUE(dm.CalProQuery().isOpen()) << sql.toStdString() << "\n" << dm.CalProQuery().lastError().toStdString();
    }
  }
  ResetAppContext();
}

// Statements of the registers that are not in the catalogue, as they send them (dates in SQL
// as YYYY.MM.DD), run against empty defaults: none may fail on a missing column or a NOT NULL
// without default.
TEST_F(BusinessSchemaTest, TheRegistersStatementsRunOnTheSchema) {
  // The statements run in list order, and some later UPDATEs address rows by id 1 that earlier
  // INSERTs may have made. Only acceptance is checked: an UPDATE that matches no row still
  // succeeds.
  const char* const statements[] = {
      // the product consumption a register builds from the line table
      "select productcode as varenummer,COUNT(*) as varelinjer, sum(itemcount) as antall, producttext as tekst "
      "from items WHERE (date>='2026.01.01' AND date<='2026.12.31') AND orderid>0 GROUP by productcode ORDER by "
      "antall DESC",
      "SELECT * FROM items ORDER BY usertag DESC LIMIT 1",
      // writes: price import, stock bookings, line updates, package roll-up, order to invoice
      "INSERT INTO product (productcode,producttext,cost,piece,productgroup,vendor) VALUES "
      "('EL-100','Kabel 3x1,5',100,'stk','EL',0) ON DUPLICATE KEY UPDATE cost=100, producttext='Kabel 3x1,5'",
      "UPDATE product set cost=cost+(cost*(10/100)) WHERE productgroup='EL'",
      "INSERT INTO items (orderid, productcode, producttext, price, itemcount, VATcode, date, mark) VALUES "
      "(1, 'EL-100', 'Kabel', 150, 2, 0, '2026.01.05', 'A')",
      "UPDATE product SET instock=instock-2.0000, insale=insale-2.0000, lastsale='2026.01.05' WHERE "
      "productcode='EL-100'",
      "UPDATE product SET instock=instock+1.0000 WHERE productcode='EL-100'",
      "UPDATE items INNER JOIN (SELECT real_cost,price,producttext FROM product where "
      "product.productcode='EL-100') t SET items.cost=t.real_cost,items.price=t.price,"
      "items.producttext=t.producttext WHERE items.id=1",
      "UPDATE items INNER JOIN (SELECT real_cost,price,producttext,internalwork FROM product where "
      "product.productcode='EL-100') t SET items.cost=t.real_cost+(t.internalwork*350),"
      "items.price=t.price+(t.internalwork*650),items.producttext=t.producttext WHERE items.id=1",
      "INSERT INTO package (productid, productcode, packagetext, itemcount, cost) VALUES (1, 'EL-100', 'Kabel', 3, 10)",
      "UPDATE package INNER JOIN (SELECT real_cost FROM product where product.productcode='EL-100') t SET "
      "package.cost=t.real_cost, package.sumcost=t.real_cost*package.itemcount WHERE package.id=1",
      "UPDATE product INNER JOIN (SELECT sum(sumcost) as total FROM package where package.productid=1 GROUP BY "
      "package.productid) t SET product.cost=t.total,  lastpriceupdate='2026.01.05' WHERE product.id=1",
      "UPDATE orders SET deliverydate='2026.01.05' WHERE id=1",
      "UPDATE items SET invoiceid=1 WHERE orderid=1",
      // time registrations imported without a date, postings, parameters
      "INSERT INTO calendar (subject, userid, hours, hours_50, hours_100, timetype, priority) VALUES "
      "('Montering', 1, 7.5, 0, 0, 1, 5)",
      "INSERT INTO entries (entryno, entrydate, sum, from_account, to_account, entrytext, vatcode, vatsum, "
      "invoiceno) VALUES (1, '2026.01.05', 1000, 3000, 1500, 'Faktura 1', 0, 250, '1')",
      "INSERT INTO userparameters (company, machine, user, category, parametername, parametervalue) VALUES "
      "('Firma AS', 'pc1', 'ola', 'STANDARD', 'LogToFile', '1')",
  };
  for (const char* sql : statements) {
    db::Result r;
    const QString text = QString::fromUtf8(sql);
    // Statements starting with "select" in any letter case go through query(), which returns rows;
    // all others go through exec().
    const bool isSelect = text.startsWith(QLatin1String("select"), Qt::CaseInsensitive);
    EXPECT_TRUE(isSelect ? c.query(text, r) : c.exec(text)) << sql << "\n" << c.lastError().toStdString();
  }
}

// The staff row the embedded default writes for its first login fits the staff table.
TEST_F(BusinessSchemaTest, FirstLoginRowFitsTheStaffTable) {
  // Creating a login needs a root connection; the test's own connection is not enough.
  db::Connection root;
  ASSERT_TRUE(root.open(test::RootParams()));
  const QString login = QStringLiteral("schema_test_login");
  QString error;
  const bool ok = db::CreateFirstLogin(root, name(), login, QStringLiteral("pw"), &error);
  // The server account is dropped before the result is asserted, so it is removed even when
  // creation failed and the assert ends the test.
  root.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(login));
  ASSERT_TRUE(ok) << error.toStdString();
  db::Result r;
  // The staff row is looked up by login name on the test's own connection.
  ASSERT_TRUE(c.queryParams(QStringLiteral("SELECT activ, defaultgroup, rwx_user, rwx_group, rwx_all, logoncount "
                                           "FROM users WHERE username=?"),
                            {login}, r));
  ASSERT_EQ(r.rowCount(), 1);
  // Expected first-login values: active, group 100, owner and group permission 7, no rights for
  // others, and no logons yet.
  EXPECT_EQ(r.value(0, 0).toInt(), 1);
  EXPECT_EQ(r.value(0, 1).toInt(), 100);
  EXPECT_EQ(r.value(0, 2).toInt(), 7);
  EXPECT_EQ(r.value(0, 3).toInt(), 7);
  EXPECT_EQ(r.value(0, 4).toInt(), 0);
  EXPECT_EQ(r.value(0, 5).toInt(), 0);
}

// Product codes are unique: the price import's "update existing, add new" relies on the
// duplicate key, "import all again" fails for every existing code.
TEST_F(BusinessSchemaTest, ProductCodeIsUnique) {
  db::Result r;
  // The index must exist under this name, be unique (NON_UNIQUE 0) and cover productcode alone,
  // since one row means one column.
  ASSERT_TRUE(c.queryParams(QStringLiteral("SELECT NON_UNIQUE, COLUMN_NAME FROM information_schema.STATISTICS "
                                           "WHERE TABLE_SCHEMA=? AND TABLE_NAME='product' AND "
                                           "INDEX_NAME='productcode_UNIQUE'"),
                            {name()}, r));
  ASSERT_EQ(r.rowCount(), 1);
  EXPECT_EQ(r.value(0, 0).toInt(), 0);
  EXPECT_EQ(r.value(0, 1).toString().toStdString(), "productcode");

  Exec(QStringLiteral("INSERT INTO product (productcode,producttext,cost,piece,productgroup,vendor) "
                      "VALUES ('U-1','Første',10,'stk','RØR',7)"));
  // The same code a second time must be refused; this is what makes "import all again" fail for
  // existing codes.
  EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO product (productcode,producttext,cost,piece,productgroup,vendor) "
                                     "VALUES ('U-1','Andre',20,'stk','RØR',7)")));
  // The upsert path succeeds instead and updates the existing row in place.
  Exec(QStringLiteral("INSERT INTO product (productcode,producttext,cost,piece,productgroup,vendor) "
                      "VALUES ('U-1','Andre',30,'stk','RØR',7) ON DUPLICATE KEY UPDATE cost=30, producttext='Andre'"));
  // One row with cost 30 shows that the duplicate was merged rather than added.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM product WHERE productcode='U-1'")).toInt(), 1);
  EXPECT_DOUBLE_EQ(Value(QStringLiteral("SELECT cost FROM product WHERE productcode='U-1'")).toDouble(), 30.0);
}

// A product that arrives through the price import names only six columns. The stock
// bookings and the price recalculations must still reach it: quantities start at 0 (not
// NULL, which a relative update would keep), and the price lock mark starts at 0 (the
// recalculation skips rows where `usertag<>1` is not true).
TEST_F(BusinessSchemaTest, ImportedProductsTakePartInStockAndPriceUpdates) {
  // Only the six columns of the price import are named; every other column takes its default.
  Exec(QStringLiteral("INSERT INTO product (productcode,producttext,cost,piece,productgroup,vendor) "
                      "VALUES ('IMP-1','Importert',80,'stk','IMP',3)"));
  // A relative update: with instock defaulting to 0 this gives 0 - 2.5 = -2.5, while a NULL start
  // would have stayed NULL.
  Exec(QStringLiteral("UPDATE product SET instock=instock-2.5000, insale=insale-2.5000, lastsale='2026.03.04' "
                      "WHERE productcode='IMP-1'"));
  EXPECT_DOUBLE_EQ(Value(QStringLiteral("SELECT instock FROM product WHERE productcode='IMP-1'")).toDouble(), -2.5);
  EXPECT_DOUBLE_EQ(Value(QStringLiteral("SELECT insale FROM product WHERE productcode='IMP-1'")).toDouble(), -2.5);
  EXPECT_EQ(Value(QStringLiteral("SELECT DATE(lastsale) FROM product WHERE productcode='IMP-1'")).toDate(),
            QDate(2026, 3, 4));

  // The price recalculation as the register sends it. With discount, freight and direct_cost at
  // their defaults of 0, real_cost = 80 - ((80/100)*0) + 0 + 0 = 80; a NULL in any of them would
  // make the whole sum NULL. `usertag<>1` must be true, which a usertag of 0 satisfies and a NULL
  // does not.
  Exec(QStringLiteral("UPDATE product SET user=1, usergroup=100, real_cost=cost-((cost/100)*discount)+freight+"
                      "direct_cost, price=cost WHERE (addsum=0 OR addsum IS NULL) AND (addpercent=0 OR addpercent IS "
                      "NULL) AND usertag<>1"));
  EXPECT_DOUBLE_EQ(Value(QStringLiteral("SELECT real_cost FROM product WHERE productcode='IMP-1'")).toDouble(), 80.0);
  EXPECT_DOUBLE_EQ(Value(QStringLiteral("SELECT price FROM product WHERE productcode='IMP-1'")).toDouble(), 80.0);
  // ...and it is no package: the package split checks recalc_id.
  EXPECT_EQ(Value(QStringLiteral("SELECT recalc_id FROM product WHERE productcode='IMP-1'")).toInt(), 0);
}

// A new order, offer, invoice or purchase order that got no status still shows in its list,
// whose default filter compares `status` (a NULL would hide the row).
TEST_F(BusinessSchemaTest, DocumentsWithoutStatusStayInTheirDefaultList) {
  // One document table, the default filter of its list, and the status a new row must get.
  struct Case {
    const char* table;
    const char* filter;
    const char* status;
  } const cases[] = {
      {"orders", "status<>'Ferdig' AND status<>'Faktura' AND status<>'Balanse' AND status<>'Kontant'", "Ikke startet"},
      {"offer", "status='Ikke utsendt' OR status='Utsendt'", "Ikke utsendt"},
      {"po", "status<>'Alt mottatt' AND status<>'Faktura inn' AND status<>'Betalt' AND status<>'Kansellert'",
       "Ikke bestilt"},
      {"invoice", "status<>'Betalt' AND status<>'Kreditert' AND status<>'Kreditnota'", "Ikke fakturert"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    // Only ordernumber is named, so `status` comes from the table's default.
    Exec(QStringLiteral("INSERT INTO %1 (ordernumber) VALUES ('9001')").arg(QLatin1String(k.table)));
    const qulonglong id = c.lastInsertId();
    // The default must be exactly the expected status text.
    EXPECT_EQ(Value(QStringLiteral("SELECT status FROM %1 WHERE id=%2").arg(QLatin1String(k.table)).arg(id))
                  .toString()
                  .toStdString(),
              k.status);
    // The new row must pass its list's filter. Example: orders defaults to 'Ikke startet', which
    // differs from all four excluded statuses, so the count is 1; a NULL status would make every
    // `<>` unknown and the count 0.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id=%2 AND (%3)")
                        .arg(QLatin1String(k.table))
                        .arg(id)
                        .arg(QLatin1String(k.filter)))
                  .toInt(),
              1);
  }
}

// The document search: a full-text match over category, subject, path and name, and the
// "last pictures" list that tells the server to ignore `document_type_index`.
TEST_F(BusinessSchemaTest, DocumentFullTextSearchAndTypeIndex) {
  db::Result r;
  // Groups by index so each full-text index gives one row listing its columns in index order.
  ASSERT_TRUE(c.queryParams(QStringLiteral("SELECT INDEX_TYPE, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM "
                                           "information_schema.STATISTICS WHERE TABLE_SCHEMA=? AND "
                                           "TABLE_NAME='document' AND INDEX_TYPE='FULLTEXT' GROUP BY INDEX_NAME, "
                                           "INDEX_TYPE"),
                            {name()}, r));
  // Exactly one full-text index on the table, and its column order must match the MATCH list
  // below, which the server requires.
  ASSERT_EQ(r.rowCount(), 1);
  EXPECT_EQ(r.value(0, 1).toString().toStdString(), "category,subject,document_path,document_name");

  // Three documents; only the third mentions the search word, and only the second has type 3.
  Exec(QStringLiteral("INSERT INTO document (subject, category, document_name, document_path, document_type) VALUES "
                      "('Tegning av fundament', 'Byggesak', 'fundament.pdf', '', 1), "
                      "('Ferie på hytta', 'Bilder', 'hytta.jpg', 'http://web/bilder/', 3), "
                      "('Servicerapport kompressor', 'AutoDokument', 'rapport.pdf', '', 1)"));
  // Must return only the third document, checking that the index serves this exact column list.
  ASSERT_TRUE(c.query(QStringLiteral("SELECT document_name FROM document WHERE MATCH "
                                     "(category,subject,document_path,document_name) AGAINST ('kompressor')"),
                      r))
      << c.lastError().toStdString();
  ASSERT_EQ(r.rowCount(), 1);
  EXPECT_EQ(r.value(0, 0).toString().toStdString(), "rapport.pdf");

  // Runs the "last pictures" query both plain and with the hint placed right after the table name;
  // the hint form fails if no index of that name exists.
  for (const char* hint : {"", " ignore key(document_type_index) "}) {
    SCOPED_TRACE(hint);
    ASSERT_TRUE(c.query(QStringLiteral("SELECT document_name FROM document%1 WHERE document_type=3 ORDER BY updated "
                                       "DESC LIMIT 20")
                            .arg(QLatin1String(hint)),
                        r))
        << c.lastError().toStdString();
    // Both forms must return the single type-3 document.
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toString().toStdString(), "hytta.jpg");
  }
  // The hinted index must also lead with document_type.
  ASSERT_TRUE(c.queryParams(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=? "
                                           "AND TABLE_NAME='document' AND INDEX_NAME='document_type_index' AND "
                                           "SEQ_IN_INDEX=1"),
                            {name()}, r));
  ASSERT_EQ(r.rowCount(), 1);
  EXPECT_EQ(r.value(0, 0).toString().toStdString(), "document_type");
}

// Lists filter, join and sort on these columns; each leads an index of its table.
TEST_F(BusinessSchemaTest, ListedColumnsAreIndexed) {
  // Pairs of table and column that must each be the first column of some index on that table.
  const std::pair<const char*, const char*> indexed[] = {
      {"items", "orderid"},         {"items", "invoiceid"},       {"items", "offerid"},
      {"items", "poid"},            {"items", "productcode"},     {"items", "projectid"},
      {"items", "usertag"},         {"items", "date"},            {"orders", "ordernumber"},
      {"orders", "companyid"},      {"orders", "projectid"},      {"orders", "status"},
      {"invoice", "ordernumber"},   {"invoice", "companyid"},     {"invoice", "projectid"},
      {"invoice", "status"},        {"offer", "ordernumber"},     {"offer", "companyid"},
      {"offer", "projectid"},       {"po", "ordernumber"},        {"po", "companyid"},
      {"po", "projectid"},          {"po", "orderid"},            {"product", "productcode"},
      {"product", "EAN"},           {"product", "productgroup"},  {"product", "vendor"},
      {"package", "productid"},     {"package", "productcode"},   {"company", "companyname"},
      {"contact", "companyid"},     {"contact", "realname"},      {"users", "username"},
      {"users", "initials"},        {"calendar", "time_from"},    {"calendar", "userid"},
      {"calendar", "projectid"},    {"calendar", "orderid"},      {"calendar", "assetid"},
      {"calendar", "status"},       {"jobs", "job"},              {"project", "projectnumber"},
      {"project", "projectstatus"}, {"subproject", "project"},    {"subproject", "systemnumber"},
      {"document", "updated"},      {"document", "companyid"},    {"document", "projectid"},
      {"document", "orderid"},      {"document", "invoiceid"},    {"document", "offerid"},
      {"document", "poid"},         {"document", "productid"},    {"document", "assetid"},
      {"document", "entryid"},      {"document", "otherid"},      {"deviations", "companyid"},
      {"deviations", "status"},     {"asset", "assetnumber"},     {"asset", "status"},
      {"certificate", "date_expire"}, {"accounts", "account"},    {"entries", "entryno"},
      {"entries", "entrydate"},     {"entries", "from_account"},  {"entries", "to_account"},
      {"entries", "companyid"},     {"entries", "projectid"},     {"news", "newsdate"},
      {"banner", "time_from"},      {"productview", "productname"}, {"groups", "group_id"},
  };
  db::Result r;
  // Position 1 in an index is the leading column; a column that appears only later in a composite
  // index does not count.
  ASSERT_TRUE(c.queryParams(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.STATISTICS "
                                           "WHERE TABLE_SCHEMA=? AND SEQ_IN_INDEX=1"),
                            {name()}, r));
  QSet<QString> leading;
  for (int i = 0; i < r.rowCount(); ++i)
    leading.insert(r.value(i, 0).toString() + QLatin1Char('.') + r.value(i, 1).toString().toLower());
  for (const auto& [table, column] : indexed) {
    const QString key = QString::fromUtf8(table) + QLatin1Char('.') + QString::fromUtf8(column).toLower();
    // Each missing pair is reported on its own.
    EXPECT_TRUE(leading.contains(key)) << key.toStdString();
  }
}

// The scripts also load through the mariadb client, under the strictest usual mode
// (zero dates refused), and give the same tables as the program's own script runner.
TEST_F(BusinessSchemaTest, ScriptsLoadThroughTheMariadbClientUnderStrictMode) {
  // Skips rather than fails where no client is installed.
  const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
  if (client.isEmpty()) GTEST_SKIP() << "no mariadb client on this machine";
  const struct {
    const char* file;
    QStringList tables;
  } scripts[] = {
      {"schema/bedrivo.sql", Tables(c, name())},
      {"schema/settings.sql", {QStringLiteral("company"), QStringLiteral("userparameters")}},
  };
  db::Connection root;
  ASSERT_TRUE(root.open(test::RootParams()));
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.file);
    // A separate database next to the test's own, dropped before loading so a leftover from an
    // earlier run cannot mix in.
    const QString db = name() + QStringLiteral("_client");
    ASSERT_TRUE(root.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db)));
    ASSERT_TRUE(root.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(db)));
    QFile f(test::SourcePath(QString::fromUtf8(s.file)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QProcess p;
    // --no-defaults keeps option files on the machine from changing the session; the socket points
    // at the test server.
    p.start(client, {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + test::TestServerSocket(),
                     QStringLiteral("--user=root"), QStringLiteral("--database=") + db});
    ASSERT_TRUE(p.waitForStarted());
    // The strict mode is written first, so it applies to every statement of the script that
    // follows.
    p.write(QStringLiteral("SET SESSION sql_mode='%1';\n").arg(QLatin1String(kStrictMode)).toUtf8());
    p.write(f.readAll());
    // Closing stdin lets the client reach end of input and exit.
    p.closeWriteChannel();
    // Allows the load up to 120 seconds.
    ASSERT_TRUE(p.waitForFinished(120000));
    // A non-zero exit means a statement failed; the client's stderr names it.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(Tables(root, db).join(QLatin1Char(' ')).toStdString(), s.tables.join(QLatin1Char(' ')).toStdString());
    // Cleanup only; a failed drop is not checked.
    root.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db));
  }
}

// Same setup as BusinessSchemaTest, but on the settings database that the Settings argument
// selects.
class SettingsSchemaTest : public test::DatabaseSuite<::testing::Test, test::TestDatabase::Settings> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_->error().isEmpty()) << db_->error().toStdString();
    ASSERT_TRUE(c.open(db_->params())) << c.lastError().toStdString();
  }
  db::Connection c;
};

TEST_F(SettingsSchemaTest, CompanyAndParameterTables) {
  // Checks every settings table column by column against its expectation.
  for (const ExpectedTable& t : kSettingsTables) CheckTable(c, db_->name(), t);
  // Exactly these two tables, in name order.
  EXPECT_EQ(Tables(c, db_->name()).join(QLatin1Char(' ')).toStdString(), "company userparameters");

  ASSERT_TRUE(c.exec(QStringLiteral("SET SESSION sql_mode='%1'").arg(QLatin1String(kStrictMode))));
  // The all-defaults insert must succeed under the strict mode for each settings table.
  for (const ExpectedTable& t : kSettingsTables)
    EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO `%1` () VALUES ()").arg(QString::fromUtf8(t.name))))
        << t.name << ": " << c.lastError().toStdString();

  // The company look-up and the parameter download as the settings window sends them.
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO company (companyname, company_domain, inifile) VALUES "
                                    "('Fjordbygg AS', 'fjordbygg.no', '[STANDARD]\\r\\nFirma_Navn=Fjordbygg AS')")));
  // usertag marks a parameter's scope: 1 for the whole company, 5 for one machine, 7 for one
  // machine and user; the query below also asks for 3, user only.
  ASSERT_TRUE(c.exec(QStringLiteral(
      "INSERT INTO userparameters (company, machine, user, category, parametername, parametervalue, usertag) VALUES "
      "('Fjordbygg AS', 'pc1', 'ola', 'STANDARD', 'LogToFile', '1', 7), "
      "('Fjordbygg AS', 'pc2', 'kari', 'STANDARD', 'VerboseLogging', '1', 5), "
      "('Fjordbygg AS', '', '', 'FOLDERS', 'import_folder', '/srv/import/', 1)")));
  db::Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT id, companyname, company_domain, inifile FROM company WHERE "
                                     "companyname='Fjordbygg AS'"),
                      r));
  // The look-up by company name must find exactly the one company inserted above.
  ASSERT_EQ(r.rowCount(), 1);
  ASSERT_TRUE(c.query(QStringLiteral("SELECT category, parametername, parametervalue FROM userparameters WHERE "
                                     "(company='Fjordbygg AS' AND usertag=1) OR (company='Fjordbygg AS' AND usertag=3 "
                                     "AND user='ola') OR (company='Fjordbygg AS' AND usertag=5 AND machine='pc1') OR "
                                     "(company='Fjordbygg AS' AND usertag=7 AND machine='pc1' AND user='ola') ORDER BY "
                                     "user,category,parametername"),
                      r))
      << c.lastError().toStdString();
  // For machine pc1 and user ola, the 7 row matches, the 5 row does not (it is for pc2), and the 1
  // row matches for everyone.
  ASSERT_EQ(r.rowCount(), 2);
  // Ordered by user first, so the company-wide row with an empty user comes before ola's row.
  EXPECT_EQ(r.value(0, 1).toString().toStdString(), "import_folder");
  EXPECT_EQ(r.value(1, 1).toString().toStdString(), "LogToFile");
}

}  // namespace
