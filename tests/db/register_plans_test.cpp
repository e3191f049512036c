// Every register opens by the server's index, not by reading and sorting all its rows: the
// opening statements are explained on tables with enough rows for the server to care.
#include "db/dataset.h"
#include "db/sql_literals.h"
#include "module_fixture.h"
#include "registers/time/calendar_filter.h"

#include <gtest/gtest.h>

using namespace bedrivo;

namespace {

constexpr int kRows = 20000;

class RegisterPlansTest : public test::ModuleTest {
 protected:
  // kRows rows in each register table, spread over the values the default filters test.
  void fill() {
    static bool filled = false;  // one database for the suite
    if (filled) return;
    filled = true;
    const QString seq = QStringLiteral(" FROM seq_1_to_%1").arg(kRows);
    const QStringList inserts = {
        QStringLiteral("INSERT INTO company (companyname) SELECT CONCAT('Firma ', seq)") + seq,
        QStringLiteral("INSERT INTO contact (realname, companyid) SELECT CONCAT('Kontakt ', seq), seq") + seq,
        QStringLiteral("INSERT INTO users (realname, username, initials, defaultgroup) SELECT CONCAT('Bruker ', seq), "
                       "CONCAT('u', seq), CONCAT('I', seq), seq % 50") + seq,
        // Most calendar rows are hours (timetype > 0), the appointments a tenth.
        QStringLiteral("INSERT INTO calendar (time_from, status, timetype, event_type, userid, rwx_all) SELECT "
                       "'2020-01-01' + INTERVAL seq HOUR, seq % 30, IF(seq % 10 = 0, 0, 2), 0, seq % 20, 7") + seq,
        QStringLiteral("INSERT INTO project (startdate, projectnumber, projectstatus) SELECT "
                       "'2020-01-01' + INTERVAL seq % 2000 DAY, CONCAT('P', seq), seq % 20") + seq,
        QStringLiteral("INSERT INTO subproject (systemnumber, project) SELECT CONCAT('S', seq), seq % 500") + seq,
        QStringLiteral("INSERT INTO product (productcode, producttext, web, sale, rwx_all) SELECT CONCAT('V', seq), "
                       "CONCAT('Vare ', seq), seq % 2, seq % 3 = 0, 0") + seq,
        QStringLiteral("INSERT INTO productview (productname) SELECT CONCAT('Gruppe ', seq)") + seq,
        QStringLiteral("INSERT INTO news (newsdate, status) SELECT '2020-01-01' + INTERVAL seq HOUR, seq % 3") + seq,
        QStringLiteral("INSERT INTO banner (time_from) SELECT '2020-01-01' + INTERVAL seq HOUR") + seq,
        QStringLiteral("INSERT INTO asset (assetnumber, status) SELECT CONCAT('U', seq), seq % 10") + seq,
        QStringLiteral("INSERT INTO `groups` (group_id) SELECT seq") + seq,
        QStringLiteral("INSERT INTO accounts (account) SELECT seq") + seq,
        QStringLiteral("INSERT INTO entries (entryno, entrydate) SELECT seq, '2020-01-01' + INTERVAL seq % 2500 DAY") + seq,
        QStringLiteral("INSERT INTO certificate (date_expire) SELECT '2020-01-01' + INTERVAL seq % 2500 DAY") + seq,
        QStringLiteral("INSERT INTO document (subject, updated, user) SELECT CONCAT('Dokument ', seq), "
                       "'2020-01-01' + INTERVAL seq MINUTE, seq % 20") + seq,
        QStringLiteral("INSERT INTO jobs (job) SELECT seq") + seq,
        QStringLiteral("INSERT INTO items (date, mark, orderid, productcode) SELECT '2020-01-01' + INTERVAL seq % 2500 "
                       "DAY, seq % 7, seq % 900, CONCAT('V', seq % 5000)") + seq,
    };
    QStringList all = inserts;
    // Mostly finished documents, as in a company of some years.
    for (const char* document : {"orders", "offer", "po", "invoice"})
      all << QStringLiteral("INSERT INTO %1 (ordernumber, status) SELECT seq, "
                            "ELT(1 + seq % 5, 'Ferdig', 'Faktura', 'Ny', 'Betalt', 'Utsendt')")
                     .arg(QLatin1String(document)) +
                 seq;
    for (const QString& s : all) ASSERT_TRUE(sql->exec(s)) << sql->lastError().toStdString() << " in " << s.toStdString();
    for (const char* t : {"company", "contact", "users", "calendar", "project", "subproject", "product", "productview",
                          "news", "banner", "asset", "groups", "accounts", "entries", "certificate", "items", "orders", "document", "jobs",
                          "offer", "po", "invoice"})
      ASSERT_TRUE(sql->exec(QStringLiteral("ANALYZE TABLE `%1`").arg(QLatin1String(t))));
  }

  // The plan's rows that read a whole table and then sort it, as "table: type, extra".
  QStringList fullScansWithSort(const QString& statement) {
    db::Result r;
    EXPECT_TRUE(sql->query(QStringLiteral("EXPLAIN ") + statement, r))
        << sql->lastError().toStdString() << " in " << statement.toStdString();
    const auto& info = r.columnInfo();
    int table = -1, type = -1, extra = -1;
    for (int i = 0; i < static_cast<int>(info.size()); ++i) {
      if (info[i].name == QLatin1String("table")) table = i;
      if (info[i].name == QLatin1String("type")) type = i;
      if (info[i].name == QLatin1String("Extra")) extra = i;
    }
    QStringList bad;
    for (int i = 0; i < r.rowCount(); ++i)
      if (r.value(i, type).toString() == QLatin1String("ALL") &&
          r.value(i, extra).toString().contains(QLatin1String("Using filesort")))
        bad << r.value(i, table).toString() + QStringLiteral(": ") + r.value(i, extra).toString();
    return bad;
  }
};

TEST_F(RegisterPlansTest, EveryRegisterOpensWithoutSortingTheWholeTable) {
  fill();
  App().user.CurrentGroupId = 7;
  dm->UserTable().setFilter(QStringLiteral("defaultgroup=7"));
  timereg::ApplyCalendarFilter(*dm, QString());
  // The line-item list shown whole in its own order.
  db::Dataset items(dm->connection(), QStringLiteral("ItemsList"));
  items.setSql(QStringLiteral("select * from items order by date,mark"));
  QList<db::Dataset*> all = dm->tables() + dm->lookupQueries();
  all << &dm->ContactQuery() << &dm->DocumentQuery() << &dm->JobQuery() << &items;
  int explained = 0;
  for (db::Dataset* d : all) {
    ASSERT_TRUE(d->open()) << d->name().toStdString() << ": " << d->lastError().toStdString();
    const QString statement = d->idQueryText();
    SCOPED_TRACE(d->name().toStdString() + ": " + statement.toStdString());
    ASSERT_FALSE(statement.isEmpty());
    const QStringList bad = fullScansWithSort(statement);
    EXPECT_TRUE(bad.isEmpty()) << bad.join(QStringLiteral("; ")).toStdString();
    ++explained;
  }
  EXPECT_GE(explained, 30);
  // The calendar list: the open appointments.
  timereg::CalendarFilter(*dm).StatusFilterOn = true;
  timereg::ApplyCalendarFilter(*dm, QString());
  ASSERT_TRUE(dm->CalendarTable().open()) << dm->CalendarTable().lastError().toStdString();
  EXPECT_TRUE(fullScansWithSort(dm->CalendarTable().idQueryText()).isEmpty()) << dm->CalendarTable().idQueryText().toStdString();
}

// The consumption summary groups every line by product, over all lines or a period: it
// never reads the lines row by row from the whole table, only from an index (all of a
// covering one, or a range of one).
TEST_F(RegisterPlansTest, TheConsumptionSummaryReadsAnIndex) {
  fill();
  const QString all = dm->ProductCountQuery().sql();
  const QString period = QStringLiteral(
      "select productcode,COUNT(*), sum(itemcount) AS antall, producttext from items WHERE orderid>0 AND "
      "date>='2024-01-01' AND date<'2025-01-01' GROUP by productcode ORDER by antall DESC");
  for (const QString& statement : {all, period}) {
    SCOPED_TRACE(statement.toStdString());
    db::Result r;
    ASSERT_TRUE(sql->query(QStringLiteral("EXPLAIN ") + statement, r)) << sql->lastError().toStdString();
    ASSERT_EQ(r.rowCount(), 1);
    QString type, extra;
    const auto& info = r.columnInfo();
    for (int i = 0; i < static_cast<int>(info.size()); ++i) {
      if (info[i].name == QLatin1String("type")) type = r.value(0, i).toString();
      if (info[i].name == QLatin1String("Extra")) extra = r.value(0, i).toString();
    }
    const bool indexOnly = extra.split(QStringLiteral("; ")).contains(QLatin1String("Using index"));
    EXPECT_TRUE(type.startsWith(QLatin1String("range")) || indexOnly) << type.toStdString() << ": " << extra.toStdString();
  }
}

// The first page comes before the rest of the ids: opening reads one page, and the whole
// id list only when the row count or a later row is asked for.
TEST_F(RegisterPlansTest, OpeningReadsTheFirstPageOnly) {
  fill();
  db::Dataset& products = dm->ProductTable();
  products.setPageSize(100);
  ASSERT_TRUE(products.open()) << products.lastError().toStdString();
  EXPECT_FALSE(products.hasAllIds());
  EXPECT_EQ(products.value(QStringLiteral("productcode")).toString(), one(QStringLiteral(
      "SELECT productcode FROM product WHERE web=1 OR sale=1 OR rwx_all=5 ORDER BY productcode LIMIT 1")).toString());
  // "Gå til" a row of the first page finds it there.
  const QString code50 = one(QStringLiteral(
      "SELECT productcode FROM product WHERE web=1 OR sale=1 OR rwx_all=5 ORDER BY productcode LIMIT 50,1")).toString();
  ASSERT_TRUE(products.locateWhere(QStringLiteral("productcode>=") + db::SqlText(code50)));
  EXPECT_EQ(products.recNo(), 50);
  EXPECT_FALSE(products.hasAllIds());
  ASSERT_TRUE(products.moveTo(99));
  EXPECT_FALSE(products.hasAllIds());
  const qint64 id = products.currentId();
  const int expected = one(QStringLiteral("SELECT COUNT(*) FROM product WHERE web=1 OR sale=1 OR rwx_all=5")).toInt();
  EXPECT_EQ(products.rowCount(), expected);
  EXPECT_TRUE(products.hasAllIds());
  // Reading the whole list kept the cursor on its row.
  EXPECT_EQ(products.currentId(), id);
  EXPECT_EQ(products.recNo(), 99);
  ASSERT_TRUE(products.last());
  EXPECT_EQ(products.value(QStringLiteral("productcode")).toString(), one(QStringLiteral(
      "SELECT productcode FROM product WHERE web=1 OR sale=1 OR rwx_all=5 ORDER BY productcode DESC LIMIT 1")).toString());
}

}  // namespace
