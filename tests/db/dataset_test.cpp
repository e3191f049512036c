/*
 * Tests the paged dataset and its grid model against a live MySQL-style database, using two
 * tables, t and grp, that each test recreates. The fixture holds two connections: c drives the
 * dataset under test, while other stands in for another workstation, making concurrent changes and
 * counting rows independently of the dataset's cache. fill() seeds predictable rows, so expected
 * names, amounts, statuses and groups can be worked out from the row number. Each test configures
 * a Dataset (table or SQL, page size, filter, order, rules), opens it, and checks cursor position,
 * values, rule order and what reached the table.
 */
#include "db/dataset.h"
#include "db/dataset_model.h"
#include "foundation/log.h"
#include "support/database_suite.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace bedrivo;
using namespace bedrivo::db;

namespace {

class DatasetTest : public test::DatabaseSuite<::testing::Test, test::TestDatabase::Empty> {
 protected:
  // Both connections must open before any table exists; the DROP comes first so every test starts
  // from empty tables with fresh auto-increment ids.
  void SetUp() override {
    ASSERT_TRUE(c.open(db_->params())) << c.lastError().toStdString();
    ASSERT_TRUE(other.open(db_->params()));
    for (const char* sql : {
             "DROP TABLE IF EXISTS t, grp",
             "CREATE TABLE grp (id int NOT NULL AUTO_INCREMENT PRIMARY KEY, gname varchar(20)) ENGINE=InnoDB",
             "CREATE TABLE t (id int NOT NULL AUTO_INCREMENT PRIMARY KEY, name varchar(40), amount double, "
             "status int DEFAULT 0, rwx_user int DEFAULT 7, d date, ts timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP "
             "ON UPDATE CURRENT_TIMESTAMP, note text, grpid int) ENGINE=InnoDB",
         })
      ASSERT_TRUE(c.exec(QString::fromLatin1(sql))) << c.lastError().toStdString();
  }
  // Row i gets name n followed by i zero-padded to three digits, amount i*1.5, status i%3 and
  // grpid 1+i%2, so i=7 gives ('n007', 10.5, 1, 2); the groups Salg and Lager get ids 1 and 2.
  void fill(int n) {
    QStringList rows;
    for (int i = 1; i <= n; ++i)
      rows << QStringLiteral("('n%1', %2, %3, %4)").arg(i, 3, 10, QLatin1Char('0')).arg(i * 1.5).arg(i % 3).arg(1 + i % 2);
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name, amount, status, grpid) VALUES ") + rows.join(',')));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO grp (gname) VALUES ('Salg'), ('Lager')")));
  }
  // Reads through the second connection so the answer reflects committed table contents rather
  // than the dataset's buffer; returns -1 if the query yields no row.
  qlonglong count(const QString& where) {
    Result r;
    EXPECT_TRUE(other.query(QStringLiteral("SELECT COUNT(*) FROM t WHERE ") + where, r));
    return r.rowCount() ? r.value(0, 0).toLongLong() : -1;
  }

  Connection c, other;
};

// Page size 10 with a cache limit of 20 means a full walk must evict and reload pages.
TEST_F(DatasetTest, OpensFilteredAndOrderedAndPagesThroughALargerTable) {
  fill(95);
  Dataset d(c, QStringLiteral("TTable"));
  d.setTableName(QStringLiteral("t"));
  d.setPageSize(10);
  d.setCacheLimit(20);
  d.setFilter(QStringLiteral("status<>0"));
  d.setOrder(QStringLiteral("name DESC"));
  ASSERT_TRUE(d.open()) << d.lastError().toStdString();
  EXPECT_TRUE(d.isPaged());
  // Status 0 falls on multiples of 3, which gives 31 of 95 rows; 95-31 = 64. Under name DESC, n095
  // (95%3=2) comes first.
  EXPECT_EQ(d.rowCount(), 64);  // 95 rows, a third of them status 0
  EXPECT_EQ(d.state(), Dataset::State::Browse);
  ASSERT_EQ(d.recNo(), 0);
  EXPECT_EQ(d.value(QStringLiteral("name")).toString(), QStringLiteral("n095"));

  // Walking the whole view reads every row once, in order, through pages of 10.
  QStringList seen;
  // The loop relies on next() setting eof past the last row rather than stopping on it.
  for (d.first(); !d.eof(); d.next()) seen << d.value(QStringLiteral("name")).toString();
  ASSERT_EQ(seen.size(), 64);
  EXPECT_EQ(seen.last(), QStringLiteral("n001"));
  QStringList sorted = seen;
  std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
  EXPECT_EQ(seen, sorted);
  for (const QString& s : seen) EXPECT_NE(s.mid(1).toInt() % 3, 0) << s.toStdString();

  // Rows dropped from the page cache come back on demand, typed.
  EXPECT_EQ(d.valueAt(0, QStringLiteral("name")).toString(), QStringLiteral("n095"));
  EXPECT_EQ(d.valueAt(1, QStringLiteral("amount")).metaType().id(), QMetaType::Double);
  // Row 1 in descending order is n094 (94%3=1), so its amount is 94*1.5 = 141, read back as a
  // double rather than text.
  EXPECT_DOUBLE_EQ(d.valueAt(1, QStringLiteral("amount")).toDouble(), 94 * 1.5);

  // Fields are known even when the view is empty.
  ASSERT_TRUE(d.setFilter(QStringLiteral("status=99")));
  // An empty result still leaves the column metadata readable, including varchar(40) as Text of
  // size 40 and the timestamp as DateTime.
  EXPECT_TRUE(d.isEmpty());
  EXPECT_EQ(d.recNo(), -1);
  EXPECT_TRUE(d.hasField(QStringLiteral("amount")));
  EXPECT_EQ(d.fields()[d.fieldIndex(QStringLiteral("name"))].kind, FieldKind::Text);
  EXPECT_EQ(d.fields()[d.fieldIndex(QStringLiteral("name"))].size, 40);
  EXPECT_EQ(d.fields()[d.fieldIndex(QStringLiteral("ts"))].kind, FieldKind::DateTime);
}

// With status=1 the view holds n001, n004, n007, n010 and onward by name, so moveTo(3) lands on
// n010.
TEST_F(DatasetTest, RefreshKeepsTheCurrentIdAndReportsARowThatLeftTheView) {
  fill(30);
  Dataset d(c, QStringLiteral("TTable"));
  d.setTableName(QStringLiteral("t"));
  d.setPageSize(7);
  d.setFilter(QStringLiteral("status=1"));
  d.setOrder(QStringLiteral("name"));
  ASSERT_TRUE(d.open());
  ASSERT_TRUE(d.moveTo(3));
  const qint64 id = d.currentId();
  const QString name = d.value(QStringLiteral("name")).toString();

  // Rows added before it on another workstation move it down; the cursor follows the id.
  ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO t (name, status) VALUES ('a1', 1), ('a2', 1)")));
  // The two rows inserted as a1 and a2 sort before every n-name, so the same id is now found at
  // index 3+2 = 5.
  ASSERT_TRUE(d.refresh());
  EXPECT_EQ(d.recNo(), 5);
  EXPECT_EQ(d.currentId(), id);
  EXPECT_EQ(d.value(QStringLiteral("name")).toString(), name);

  // A save that takes the row out of the filter: the dataset says so and shows no row.
  QSignalSpy left(&d, &Dataset::currentLeftView);
  ASSERT_TRUE(d.setValue(QStringLiteral("status"), 2));
  // The refresh after saving is what finds the edited row gone from the filter and sets the lost
  // id.
  d.rules().afterSave.push_back([](Dataset& ds) { ds.refresh(); });
  ASSERT_TRUE(d.post()) << d.lastError().toStdString();
  EXPECT_EQ(d.lostId(), id);
  EXPECT_FALSE(d.hasCurrent());
  EXPECT_EQ(d.currentId(), 0);
  EXPECT_FALSE(d.value(QStringLiteral("name")).isValid());
  ASSERT_EQ(left.count(), 1);
  EXPECT_EQ(left.at(0).at(0).toLongLong(), id);
  // With no current row, setValue has nothing to edit and must fail rather than start an insert.
  EXPECT_FALSE(d.setValue(QStringLiteral("name"), QStringLiteral("x")));  // nothing to edit
  EXPECT_EQ(count(QStringLiteral("status=2 AND name='") + name + "'"), 1);
  // Moving on picks a row again.
  EXPECT_TRUE(d.next());
  EXPECT_EQ(d.recNo(), 0);
  EXPECT_EQ(d.lostId(), 0);
}

TEST_F(DatasetTest, RulesRunInOrderAndVetoesLeaveTheRecordAsItWas) {
  fill(3);
  Dataset d(c, QStringLiteral("TTable"));
  d.setTableName(QStringLiteral("t"));
  QStringList log;
  bool allowInsert = true, allowEdit = true, allowSave = true, allowDelete = true;
  auto& r = d.rules();
  r.beforeInsert.push_back([&](Dataset&) { log << "beforeInsert"; return allowInsert; });
  r.newRecord.push_back([&](Dataset& ds) { log << "newRecord"; ds.setValue(QStringLiteral("status"), 5); });
  r.beforeEdit.push_back([&](Dataset&) { log << "beforeEdit"; return allowEdit; });
  r.afterEdit.push_back([&](Dataset&) { log << "afterEdit"; });
  r.beforeSave.push_back([&](Dataset&) { log << "beforeSave"; return allowSave; });
  r.afterSave.push_back([&](Dataset& ds) { log << "afterSave"; ds.refresh(); });
  r.afterRefresh.push_back([&](Dataset&) { log << "afterRefresh"; });
  r.beforeDelete.push_back([&](Dataset&) { log << "beforeDelete"; return allowDelete; });
  // The logged state numbers come from the enum: Browse gives 1, Edit 2 and Insert 3.
  r.stateChange.push_back([&](Dataset& ds) { log << QStringLiteral("state%1").arg(int(ds.state())); });
  ASSERT_TRUE(d.open());
  log.clear();

  // Insert and save.
  ASSERT_TRUE(d.insert());
  ASSERT_TRUE(d.setValue(QStringLiteral("name"), QStringLiteral("ny")));
  ASSERT_TRUE(d.post()) << d.lastError().toStdString();
  // newRecord runs after the state has become Insert, so its defaults land in the new buffer;
  // afterSave's refresh is what triggers afterRefresh.
  EXPECT_EQ(log, QStringList({"beforeInsert", "state3", "newRecord", "beforeSave", "state1", "afterSave",
                              "afterRefresh"}));
  EXPECT_EQ(d.value(QStringLiteral("name")).toString(), QStringLiteral("ny"));
  EXPECT_EQ(d.value(QStringLiteral("status")).toInt(), 5);
  // The insert wrote neither status nor rwx_user explicitly, yet rwx_user holds the table default
  // 7, which shows the saved row is re-read from the server.
  EXPECT_EQ(d.value(QStringLiteral("rwx_user")).toInt(), 7);  // the column default, read back
  EXPECT_GT(d.currentId(), 3);
  const qint64 newId = d.currentId();

  // Edit, vetoed save: still editing, nothing written; then a real save.
  log.clear();
  allowSave = false;
  // Calling setValue while browsing starts an edit implicitly, which is why the log opens with
  // beforeEdit, state2 and afterEdit.
  ASSERT_TRUE(d.setValue(QStringLiteral("name"), QStringLiteral("endret")));
  // A vetoed post is told apart from a failed one: lastWasVetoed is set, lastError stays empty and
  // the dataset stays in Edit.
  EXPECT_FALSE(d.post());
  EXPECT_TRUE(d.lastWasVetoed());
  EXPECT_TRUE(d.lastError().isEmpty());
  EXPECT_EQ(d.state(), Dataset::State::Edit);
  EXPECT_EQ(count(QStringLiteral("name='endret'")), 0);
  allowSave = true;
  ASSERT_TRUE(d.post());
  // beforeSave appears twice because it ran for both the vetoed and the accepted post.
  EXPECT_EQ(log, QStringList({"beforeEdit", "state2", "afterEdit", "beforeSave", "beforeSave", "state1", "afterSave",
                              "afterRefresh"}));
  EXPECT_EQ(count(QStringLiteral("name='endret'")), 1);

  // Vetoed insert and edit change nothing.
  log.clear();
  allowInsert = false;
  allowEdit = false;
  EXPECT_FALSE(d.insert());
  EXPECT_FALSE(d.setValue(QStringLiteral("name"), QStringLiteral("nei")));
  EXPECT_EQ(d.state(), Dataset::State::Browse);
  // The vetoed insert logs only beforeInsert and never reaches state3 or newRecord.
  EXPECT_EQ(log, QStringList({"beforeInsert", "beforeEdit"}));
  allowEdit = true;

  // Vetoed and allowed delete.
  allowDelete = false;
  EXPECT_FALSE(d.remove());
  EXPECT_EQ(count(QStringLiteral("id=%1").arg(newId)), 1);
  allowDelete = true;
  ASSERT_TRUE(d.locate(newId));
  ASSERT_TRUE(d.remove());
  EXPECT_EQ(count(QStringLiteral("id=%1").arg(newId)), 0);
  // Three seeded rows remain, and the cursor lands on the last of them, index 2.
  EXPECT_EQ(d.rowCount(), 3);
  EXPECT_EQ(d.recNo(), 2);
}

TEST_F(DatasetTest, UpdateWritesOnlyChangedColumnsAndCancelRestores) {
  fill(2);
  Dataset d(c, QStringLiteral("TTable"));
  d.setTableName(QStringLiteral("t"));
  ASSERT_TRUE(d.open());
  ASSERT_TRUE(d.edit());
  // The decimal comma is accepted and stored as 12.5.
  ASSERT_TRUE(d.setValue(QStringLiteral("amount"), QStringLiteral("12,5")));  // typed with a comma
  // Another workstation changes another column meanwhile; our save must not undo that.
  ASSERT_TRUE(other.exec(QStringLiteral("UPDATE t SET name='annen' WHERE id=1")));
  // The UPDATE must name only amount, otherwise it would write back the stale name and overwrite
  // 'annen'.
  ASSERT_TRUE(d.post());
  EXPECT_EQ(count(QStringLiteral("id=1 AND name='annen' AND amount=12.5")), 1);
  EXPECT_EQ(d.value(QStringLiteral("name")).toString(), QStringLiteral("annen"));  // read back after save

  // A value that does not fit the field is refused, the buffer keeps the old value.
  EXPECT_FALSE(d.setValue(QStringLiteral("amount"), QStringLiteral("tolv")));
  // An impossible date is refused just like non-numeric text, and the buffer keeps its previous
  // value.
  EXPECT_FALSE(d.setValue(QStringLiteral("d"), QStringLiteral("31.02.2026")));
  ASSERT_TRUE(d.setValue(QStringLiteral("d"), QStringLiteral("24.12.2026")));
  EXPECT_EQ(d.value(QStringLiteral("d")).toDate(), QDate(2026, 12, 24));
  // The old value comes from the row as read, not from the earlier refused attempts.
  EXPECT_TRUE(d.oldValue(QStringLiteral("d")).isNull());
  d.cancel();
  EXPECT_EQ(d.state(), Dataset::State::Browse);
  EXPECT_TRUE(d.value(QStringLiteral("d")).isNull());

  // Cancelling an insert goes back to the row the cursor was on, and writes nothing.
  ASSERT_TRUE(d.moveTo(1));
  ASSERT_TRUE(d.insert());
  ASSERT_TRUE(d.setValue(QStringLiteral("name"), QStringLiteral("avbrutt")));
  d.cancel();
  EXPECT_EQ(d.recNo(), 1);
  EXPECT_EQ(count(QStringLiteral("name='avbrutt'")), 0);

  // A read-only dataset refuses every change.
  d.setReadOnly(true);
  // Each refused change sets lastError, unlike a rule veto, which leaves it empty.
  EXPECT_FALSE(d.edit());
  EXPECT_FALSE(d.insert());
  EXPECT_FALSE(d.remove());
  EXPECT_FALSE(d.lastError().isEmpty());
}

// Whether a query can be read page by page depends on its shape: plain selects, filters and joins
// are paged, while grouping yields rows without ids and must be read whole.
TEST_F(DatasetTest, QueriesWithAJoinArePagedAndOtherQueriesReadWhole) {
  fill(25);
  struct Case {
    const char* sql;
    bool paged;
    int rows;
    const char* firstName;
  } cases[] = {
      {"select t.*, gname from t LEFT JOIN grp ON t.grpid=grp.id ORDER BY name DESC", true, 25, "n025"},
      {"SELECT x.name, x.amount, g.gname FROM t AS x LEFT JOIN grp g ON x.grpid=g.id WHERE x.status=1 "
       "ORDER BY x.name LIMIT 3",
       true, 3, "n001"},
      {"select * from t where id=1", true, 1, "n001"},
      {"select status, count(*) AS antall from t group by status ORDER BY antall DESC", false, 3, nullptr},
      {"select name AS n from t order by n", true, 25, nullptr},  // the order names an alias
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sql);
    Dataset q(c, QStringLiteral("Query"));
    q.setPageSize(4);
    q.setSql(QString::fromLatin1(k.sql));
    ASSERT_TRUE(q.open()) << q.lastError().toStdString();
    EXPECT_EQ(q.isPaged(), k.paged);
    EXPECT_EQ(q.rowCount(), k.rows);
    if (k.firstName) {
      EXPECT_EQ(q.value(QStringLiteral("name")).toString(), QString::fromLatin1(k.firstName));
    }
  }

  // A joined query writes its own table's columns only, and reads the join back.
  Dataset q(c, QStringLiteral("Query"));
  q.setPageSize(4);
  q.setSql(QStringLiteral("select t.*, gname from t LEFT JOIN grp ON t.grpid=grp.id ORDER BY name"));
  ASSERT_TRUE(q.open());
  // The table to write to is taken from the FROM clause of the joined query.
  EXPECT_EQ(q.tableName(), QStringLiteral("t"));
  // A join on the joined table's id meets one row at most: the first page is read alone.
  // On any other column the whole id list is read, to see whether rows repeat.
  EXPECT_FALSE(q.hasAllIds());
  Dataset byName(c, QStringLiteral("Query"));
  byName.setPageSize(4);
  byName.setSql(QStringLiteral("select t.*, gname from t LEFT JOIN grp ON grp.gname=t.name ORDER BY name"));
  ASSERT_TRUE(byName.open());
  EXPECT_TRUE(byName.isPaged());
  EXPECT_TRUE(byName.hasAllIds());
  // Ordered by name, index 6 is n007.
  ASSERT_TRUE(q.moveTo(6));
  // gname belongs to the joined table, so setValue accepts it but the save must not write it to t.
  ASSERT_TRUE(q.setValue(QStringLiteral("gname"), QStringLiteral("ikke skrevet")));
  ASSERT_TRUE(q.setValue(QStringLiteral("grpid"), 2));
  ASSERT_TRUE(q.post()) << q.lastError().toStdString();
  // After the save the join is read again, and grpid 2 gives Lager, replacing the unsaved text.
  EXPECT_EQ(q.value(QStringLiteral("gname")).toString(), QStringLiteral("Lager"));
  EXPECT_EQ(count(QStringLiteral("name='n007' AND grpid=2")), 1);

  // A join that repeats rows of the main table is read whole rather than by id.
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO grp (id, gname) VALUES (10, 'a'), (11, 'b')")));
  Dataset dup(c, QStringLiteral("Query"));
  // Every t row matches both groups 10 and 11, so 25 rows become 50, and ids repeat.
  dup.setSql(QStringLiteral("select t.*, gname from t JOIN grp ON grp.id>=10 ORDER BY t.id"));
  ASSERT_TRUE(dup.open());
  EXPECT_FALSE(dup.isPaged());
  EXPECT_EQ(dup.rowCount(), 50);
}

TEST_F(DatasetTest, CalculatedAndLookupFields) {
  fill(4);
  Dataset groups(c, QStringLiteral("GrpQS"));
  groups.setSql(QStringLiteral("select id,gname from grp order by gname"));
  ASSERT_TRUE(groups.open());

  Dataset d(c, QStringLiteral("TTable"));
  d.setTableName(QStringLiteral("t"));
  d.setPageSize(2);
  // Calculated and lookup fields are declared before open so they appear as columns of every row
  // read.
  d.addCalculatedField(QStringLiteral("Dobbel"), FieldKind::Float);
  d.addLookupField(QStringLiteral("Gruppe"), QStringLiteral("grpid"), &groups, QStringLiteral("id"),
                   QStringLiteral("gname"));
  d.rules().calcFields.push_back([](Dataset& ds) {
    ds.setValue(QStringLiteral("Dobbel"), ds.value(QStringLiteral("amount")).toDouble() * 2);
  });
  ASSERT_TRUE(d.open());
  // Row 3 is n004 with amount 6.0, so Dobbel is 6*2 = 12.
  EXPECT_DOUBLE_EQ(d.valueAt(3, QStringLiteral("Dobbel")).toDouble(), 12.0);
  EXPECT_EQ(d.valueAt(0, QStringLiteral("Gruppe")).toString(), QStringLiteral("Lager"));  // 1 + 1 % 2 = 2
  // n002 has grpid 1+2%2 = 1, which is Salg.
  EXPECT_EQ(d.valueAt(1, QStringLiteral("Gruppe")).toString(), QStringLiteral("Salg"));
  // Calculated values follow the edit buffer.
  ASSERT_TRUE(d.setValue(QStringLiteral("amount"), 10));
  EXPECT_DOUBLE_EQ(d.value(QStringLiteral("Dobbel")).toDouble(), 20.0);
  // A lookup field is derived from grpid and cannot be set directly.
  EXPECT_FALSE(d.setValue(QStringLiteral("Gruppe"), QStringLiteral("x")));
  ASSERT_TRUE(d.post());
  EXPECT_DOUBLE_EQ(d.value(QStringLiteral("Dobbel")).toDouble(), 20.0);
}

TEST_F(DatasetTest, LocateWhereAndTheViewGuard) {
  fill(40);
  Dataset d(c, QStringLiteral("TTable"));
  d.setTableName(QStringLiteral("t"));
  d.setPageSize(5);
  // The OR filter must stay grouped when locateWhere adds its condition, or status=2 rows would
  // escape the extra test.
  d.setFilter(QStringLiteral("status=1 OR status=2"));
  d.setOrder(QStringLiteral("name DESC"));
  ASSERT_TRUE(d.open());
  // The first row in the current order meeting the condition, filter kept (an OR filter
  // stays bracketed under the extra condition).
  ASSERT_TRUE(d.locateWhere(QStringLiteral("name LIKE 'n01%'")));
  // In name DESC order, n019 (19%3=1) is the first name starting with n01 that the filter keeps.
  EXPECT_EQ(d.value(QStringLiteral("name")).toString(), QStringLiteral("n019"));
  // Status 0 contradicts the filter, so nothing matches and the cursor stays on n019.
  EXPECT_FALSE(d.locateWhere(QStringLiteral("name LIKE 'n03%' AND status=0")));
  EXPECT_EQ(d.value(QStringLiteral("name")).toString(), QStringLiteral("n019"));
  const qint64 id = d.currentId();
  // A view with a LIMIT of its own: a row past it is not found, one inside it is.
  Dataset limited(c, QStringLiteral("TLimited"));
  limited.setSql(QStringLiteral("select * from t order by name limit 12"));
  limited.setPageSize(5);
  ASSERT_TRUE(limited.open());
  // The LIMIT keeps n001 to n012, so n013 lies outside the view and the cursor stays at 0.
  EXPECT_FALSE(limited.locateWhere(QStringLiteral("name>='n013'")));
  EXPECT_EQ(limited.recNo(), 0);
  ASSERT_TRUE(limited.locateWhere(QStringLiteral("name>='n011'")));
  // n011 is the eleventh row of the limited view, index 10.
  EXPECT_EQ(limited.recNo(), 10);

  // Both passes leave the guard's scope, one after an edit and one by continue; both must restore
  // filter, order, Browse state and the original row.
  for (bool early : {false, true}) {
    {
      DatasetViewGuard guard(d);
      ASSERT_TRUE(d.setFilter(QString()));
      ASSERT_TRUE(d.setOrder(QStringLiteral("id")));
      EXPECT_EQ(d.rowCount(), 40);
      ASSERT_TRUE(d.last());
      if (early) continue;  // leaves the scope another way
      ASSERT_TRUE(d.edit());
    }
    EXPECT_EQ(d.filter(), QStringLiteral("status=1 OR status=2"));
    EXPECT_EQ(d.order(), QStringLiteral("name DESC"));
    EXPECT_EQ(d.state(), Dataset::State::Browse);
    EXPECT_EQ(d.currentId(), id);
  }
  Dataset closed(c, QStringLiteral("T2"));
  closed.setTableName(QStringLiteral("t"));
  {
    // The guard restores the closed state too: a dataset opened inside the scope is closed again
    // and its filter cleared.
    DatasetViewGuard guard(closed);
    closed.setFilter(QStringLiteral("id<5"));
    ASSERT_TRUE(closed.open());
  }
  EXPECT_FALSE(closed.isOpen());
  EXPECT_TRUE(closed.filter().isEmpty());
}

TEST_F(DatasetTest, RequiredFieldsAndBadSources) {
  fill(1);
  Dataset d(c, QStringLiteral("TTable"));
  d.setTableName(QStringLiteral("t"));
  d.setRequiredFields({QStringLiteral("name"), QStringLiteral("status")});
  EXPECT_TRUE(d.open()) << d.lastError().toStdString();  // extra columns are fine
  d.close();
  // Only the missing columns are named, in the given order, and the same message goes to the log
  // file.
  d.setRequiredFields({QStringLiteral("name"), QStringLiteral("picture"), QStringLiteral("object_url")});
  ResetLog();
  SetLogToFile(true);
  EXPECT_FALSE(d.open());
  EXPECT_TRUE(d.lastError().contains(QStringLiteral("picture, object_url"))) << d.lastError().toStdString();
  EXPECT_FALSE(d.isOpen());
  ASSERT_FALSE(LogLines().isEmpty());
  EXPECT_TRUE(LogLines().last().endsWith(QStringLiteral("FEIL: TTable (t) mangler kolonnene: picture, object_url")));
  ResetLog();

  Dataset bad(c, QStringLiteral("Bad"));
  // A table name with extra SQL text must be refused at open, before anything runs.
  bad.setTableName(QStringLiteral("t; DROP TABLE t"));
  EXPECT_FALSE(bad.open());
  bad.setTableName(QStringLiteral("nosuchtable"));
  EXPECT_FALSE(bad.open());
  EXPECT_TRUE(bad.lastError().contains(QStringLiteral("nosuchtable"))) << bad.lastError().toStdString();
  // t still holds its single seeded row after both bad names were tried.
  EXPECT_EQ(count(QStringLiteral("1")), 1);
}

TEST_F(DatasetTest, GridModelReadsPagesWithoutMovingTheCursor) {
  fill(30);
  Dataset d(c, QStringLiteral("TTable"));
  d.setTableName(QStringLiteral("t"));
  d.setPageSize(8);
  d.setOrder(QStringLiteral("name"));
  DatasetModel model(&d);
  // The tester checks the model's signals and indexes throughout the test, reporting problems as
  // warnings.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  // Only two headers are given for three columns, so the third falls back to its field name, d.
  model.setColumns({QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("d")},
                   {QStringLiteral("Navn"), QStringLiteral("Beløp")});
  EXPECT_EQ(model.rowCount(), 0);
  ASSERT_TRUE(d.open());
  EXPECT_EQ(model.rowCount(), 30);
  EXPECT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Beløp"));
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("d"));
  EXPECT_EQ(model.data(model.index(25, 0)).toString(), QStringLiteral("n026"));
  d.setDisplayDecimals(QStringLiteral("amount"), 2);
  // Row 2 is n003 with amount 4.5; two display decimals give "4.50" for display, while the edit
  // role keeps the number.
  EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("4.50"));
  EXPECT_DOUBLE_EQ(model.data(model.index(2, 1), Qt::EditRole).toDouble(), 4.5);
  // The model read rows 25 and 2 without moving the dataset's cursor from row 0.
  EXPECT_EQ(d.recNo(), 0);

  // Editing a cell saves that row.
  ASSERT_TRUE(model.flags(model.index(3, 2)) & Qt::ItemIsEditable);
  // Setting the date cell saves row n004 straight away and leaves the dataset browsing.
  ASSERT_TRUE(model.setData(model.index(3, 2), QDate(2026, 5, 17)));
  EXPECT_EQ(model.data(model.index(3, 2)).toString(), QStringLiteral("17.05.2026"));
  EXPECT_EQ(count(QStringLiteral("name='n004' AND d='2026-05-17'")), 1);
  // Text that is not a number is refused for the amount column, and no edit is left open.
  EXPECT_FALSE(model.setData(model.index(3, 1), QStringLiteral("mye")));
  EXPECT_EQ(d.state(), Dataset::State::Browse);

  // Rows deleted and the view re-read reach the model.
  ASSERT_TRUE(d.moveTo(0));
  ASSERT_TRUE(d.remove());
  EXPECT_EQ(model.rowCount(), 29);
  ASSERT_TRUE(d.setFilter(QStringLiteral("status=1")));
  // With n001 deleted, the status 1 rows are n004, n007 and so on up to n028, which makes 9.
  EXPECT_EQ(model.rowCount(), 9);  // n001, status 1, is gone
  d.setReadOnly(true);
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

}  // namespace
