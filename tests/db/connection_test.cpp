#include "db/connection.h"
#include "support/database_suite.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace bedrivo;
using namespace bedrivo::db;

class ConnectionTest : public test::DatabaseSuite<::testing::Test, test::TestDatabase::Empty> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(c.open(db_->params())) << c.lastError().toStdString();
    ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE IF EXISTS t")));
    ASSERT_TRUE(c.exec(QStringLiteral(
        "CREATE TABLE t (id int NOT NULL AUTO_INCREMENT PRIMARY KEY, name varchar(40), amount double, "
        "d date, ts datetime, b blob, n int) ENGINE=InnoDB")));
  }
  Connection c;
};

TEST_F(ConnectionTest, SessionIsUtf8mb4AndStrict) {
  Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT @@character_set_client, @@sql_mode"), r));
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("utf8mb4"));
  EXPECT_TRUE(r.value(0, 1).toString().contains(QStringLiteral("STRICT_TRANS_TABLES")));
  EXPECT_FALSE(r.value(0, 1).toString().contains(QStringLiteral("ONLY_FULL_GROUP_BY")));
}

TEST_F(ConnectionTest, TypedValuesFromTextAndPreparedResults) {
  const QString name = QStringLiteral("Ærlig Øl & Å'gården \\ 😀");
  ASSERT_TRUE(c.execParams(QStringLiteral("INSERT INTO t (name, amount, d, ts, b, n) VALUES (?,?,?,?,?,?)"),
                           {name, 1234.5, QDate(2026, 12, 24), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                            QByteArray("\0\1\2", 3), QVariant()}))
      << c.lastError().toStdString();
  EXPECT_EQ(c.lastInsertId(), 1u);
  for (bool prepared : {false, true}) {
    Result r;
    const QString sql = QStringLiteral("SELECT id, name, amount, d, ts, b, n FROM t");
    ASSERT_TRUE(prepared ? c.queryParams(sql, {}, r) : c.query(sql, r)) << c.lastError().toStdString();
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, QStringLiteral("ID")).toLongLong(), 1);
    EXPECT_EQ(r.value(0, 1).toString(), name);
    EXPECT_DOUBLE_EQ(r.value(0, 2).toDouble(), 1234.5);
    EXPECT_EQ(r.value(0, 3).toDate(), QDate(2026, 12, 24));
    EXPECT_EQ(r.value(0, 4).toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(r.value(0, 5).toByteArray(), QByteArray("\0\1\2", 3));
    EXPECT_TRUE(r.value(0, 6).isNull());
  }
}

TEST_F(ConnectionTest, LongTextThroughPreparedResult) {
  const QString big(5000, QChar(0x00E6));
  ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE t MODIFY name text")));
  ASSERT_TRUE(c.execParams(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {big}));
  Result r;
  ASSERT_TRUE(c.queryParams(QStringLiteral("SELECT name FROM t WHERE id=?"), {1}, r));
  EXPECT_EQ(r.value(0, 0).toString(), big);
}

TEST_F(ConnectionTest, EscapedTextCannotBreakOut) {
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('a'), ('b')")));
  const QStringList attacks = {QStringLiteral("' OR 1=1 --"), QStringLiteral("x\\"), QStringLiteral("\\' OR '1'='1"),
                               QStringLiteral("a'; DROP TABLE t; --")};
  for (const QString& s : attacks) {
    Result r;
    ASSERT_TRUE(c.query(QStringLiteral("SELECT COUNT(*) FROM t WHERE name='") + c.escape(s) + QStringLiteral("'"), r))
        << c.lastError().toStdString();
    EXPECT_EQ(r.value(0, 0).toLongLong(), 0) << s.toStdString();
  }
  Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT COUNT(*) FROM t"), r));
  EXPECT_EQ(r.value(0, 0).toLongLong(), 2);
}

TEST_F(ConnectionTest, IdsStreamAndColumnsDescribeThemselves) {
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (id, name, n) VALUES (5, 'a', -3), (2, 'b', NULL), (9, 'c', 7)")));
  std::vector<qint64> ids;
  ASSERT_TRUE(c.queryIds(QStringLiteral("SELECT n FROM t ORDER BY id"), ids)) << c.lastError().toStdString();
  EXPECT_EQ(ids, (std::vector<qint64>{0, -3, 7}));
  ASSERT_TRUE(c.queryIds(QStringLiteral("SELECT id FROM t WHERE id>100"), ids));
  EXPECT_TRUE(ids.empty());
  EXPECT_FALSE(c.queryIds(QStringLiteral("SELECT nosuch FROM t"), ids));
  EXPECT_TRUE(c.lastError().contains(QStringLiteral("nosuch")));

  Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT id, name AS navn, amount, d, ts, b, n, 1+1 AS x FROM t LIMIT 0"), r));
  const auto& info = r.columnInfo();
  ASSERT_EQ(info.size(), 8u);
  EXPECT_TRUE(info[0].primaryKey && info[0].autoIncrement && info[0].notNull);
  EXPECT_EQ(info[1].name, QStringLiteral("navn"));
  EXPECT_EQ(info[1].column, QStringLiteral("name"));
  EXPECT_EQ(info[1].table, QStringLiteral("t"));
  EXPECT_EQ(info[1].type, ColumnInfo::Type::Text);
  EXPECT_EQ(info[1].length, 40);
  EXPECT_EQ(info[2].type, ColumnInfo::Type::Float);
  EXPECT_EQ(info[3].type, ColumnInfo::Type::Date);
  EXPECT_EQ(info[4].type, ColumnInfo::Type::DateTime);
  EXPECT_EQ(info[5].type, ColumnInfo::Type::Binary);
  EXPECT_EQ(info[6].type, ColumnInfo::Type::Integer);
  EXPECT_TRUE(info[7].table.isEmpty());
}

TEST_F(ConnectionTest, ErrorsAreReportedAsText) {
  EXPECT_FALSE(c.exec(QStringLiteral("SELEC nonsense")));
  EXPECT_TRUE(c.lastError().contains(QStringLiteral("syntax"))) << c.lastError().toStdString();
  EXPECT_FALSE(c.execParams(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {}));
  EXPECT_FALSE(c.lastError().isEmpty());
  // Strict mode refuses a text too long for its column instead of cutting it.
  EXPECT_FALSE(c.execParams(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QString(41, QLatin1Char('x'))}));
}

TEST_F(ConnectionTest, TransactionGuardRollsBackUnlessCommitted) {
  {
    TransactionGuard g(c);
    ASSERT_TRUE(g.ok());
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('gone')")));
  }
  {
    TransactionGuard g(c);
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('kept')")));
    {
      TransactionGuard inner(c);  // joins the outer one
      ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('inner')")));
      ASSERT_TRUE(inner.commit());
    }
    ASSERT_TRUE(g.commit());
  }
  {
    TransactionGuard g(c);
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('inner-failed')")));
    { TransactionGuard inner(c); }  // rolls the whole transaction back
    EXPECT_FALSE(g.commit());
  }
  Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT name FROM t ORDER BY id"), r));
  ASSERT_EQ(r.rowCount(), 2);
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("kept"));
  EXPECT_EQ(r.value(1, 0).toString(), QStringLiteral("inner"));
}

TEST_F(ConnectionTest, ReconnectsOnceAfterServerWentAway) {
  Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT CONNECTION_ID()"), r));
  const qlonglong id = r.value(0, 0).toLongLong();
  Connection killer;
  ASSERT_TRUE(killer.open(db_->params()));
  ASSERT_TRUE(killer.exec(QStringLiteral("KILL CONNECTION %1").arg(id)));
  ASSERT_TRUE(c.query(QStringLiteral("SELECT CONNECTION_ID()"), r)) << c.lastError().toStdString();
  EXPECT_NE(r.value(0, 0).toLongLong(), id);
  // The new session has the same settings.
  ASSERT_TRUE(c.query(QStringLiteral("SELECT DATABASE(), @@sql_mode"), r));
  EXPECT_EQ(r.value(0, 0).toString(), db_->name());
  EXPECT_TRUE(r.value(0, 1).toString().contains(QStringLiteral("STRICT_TRANS_TABLES")));
}

TEST_F(ConnectionTest, NoReconnectInsideATransaction) {
  Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT CONNECTION_ID()"), r));
  const qlonglong id = r.value(0, 0).toLongLong();
  TransactionGuard g(c);
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('lost')")));
  Connection killer;
  ASSERT_TRUE(killer.open(db_->params()));
  ASSERT_TRUE(killer.exec(QStringLiteral("KILL CONNECTION %1").arg(id)));
  EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('after')")));
  EXPECT_FALSE(g.commit());
}
