/*
 * Checks Connection against a MySQL-family server, using a test database that starts empty. The
 * tests cover session settings, typed values through text and prepared queries, escaping, id lists
 * and column metadata, and error text. They also cover how TransactionGuard nests, when a lost
 * session is reopened, and how RunTransaction reruns a transaction after a deadlock or lock-wait
 * timeout. Each test gets its own connection c and a freshly created table t from SetUp, and
 * several tests kill c's session or block it from a second Connection. ShownMessages records the
 * message boxes a run would show.
 */
#include "db/connection.h"
#include "db/transaction_retry.h"
#include "foundation/ask.h"
#include "support/database_suite.h"

#include <QDate>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

using namespace bedrivo;
using namespace bedrivo::db;

// db_ comes from DatabaseSuite and gives the connection parameters and database name. Dropping and
// recreating t means auto-increment ids restart at 1, which later checks of lastInsertId and
// "id=?" with 1 depend on.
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

// utf8mb4 is needed for the four-byte emoji stored below, and strict mode is what makes an
// overlong text fail instead of being cut.
TEST_F(ConnectionTest, SessionIsUtf8mb4AndStrict) {
  Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT @@character_set_client, @@sql_mode"), r));
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("utf8mb4"));
  EXPECT_TRUE(r.value(0, 1).toString().contains(QStringLiteral("STRICT_TRANS_TABLES")));
  EXPECT_FALSE(r.value(0, 1).toString().contains(QStringLiteral("ONLY_FULL_GROUP_BY")));
}

TEST_F(ConnectionTest, TypedValuesFromTextAndPreparedResults) {
  // Quotes, a backslash, an ampersand and a four-byte character all have to survive binding and
  // reading back.
  const QString name = QStringLiteral("Ærlig Øl & Å'gården \\ 😀");
  ASSERT_TRUE(c.execParams(QStringLiteral("INSERT INTO t (name, amount, d, ts, b, n) VALUES (?,?,?,?,?,?)"),
                           {name, 1234.5, QDate(2026, 12, 24), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                            QByteArray("\0\1\2", 3), QVariant()}))
      << c.lastError().toStdString();
  EXPECT_EQ(c.lastInsertId(), 1u);
  // Text and prepared results must give the same QVariant types. Column lookup by name ignores
  // case, since "ID" finds id, and a NULL int reads as a null QVariant.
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
  // 5000 æ is 10000 UTF-8 octets, so the column is first widened to text, because strict mode
  // would refuse the text in varchar(40).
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
  // Each escaped text must stay inside its quoted literal and match no row. The count of 2
  // afterwards shows that no extra statement ran.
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
  // Rows come back ordered by id (2, 5, 9), so n reads as NULL, -3, 7, and NULL becomes 0 in the
  // list.
  EXPECT_EQ(ids, (std::vector<qint64>{0, -3, 7}));
  ASSERT_TRUE(c.queryIds(QStringLiteral("SELECT id FROM t WHERE id>100"), ids));
  // The list is cleared when nothing matches, rather than keeping the previous three ids.
  EXPECT_TRUE(ids.empty());
  EXPECT_FALSE(c.queryIds(QStringLiteral("SELECT nosuch FROM t"), ids));
  EXPECT_TRUE(c.lastError().contains(QStringLiteral("nosuch")));

  Result r;
  // LIMIT 0 returns no rows but still describes the columns. The alias, the underlying column and
  // the table are reported separately, and a computed column has no table.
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
  // A statement bound with fewer values than placeholders fails and leaves an error text.
  EXPECT_FALSE(c.execParams(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {}));
  EXPECT_FALSE(c.lastError().isEmpty());
  // Strict mode refuses a text too long for its column instead of cutting it.
  EXPECT_FALSE(c.execParams(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QString(41, QLatin1Char('x'))}));
}

TEST_F(ConnectionTest, TransactionGuardRollsBackUnlessCommitted) {
  {
    // A guard destroyed without commit rolls its transaction back.
    TransactionGuard g(c);
    ASSERT_TRUE(g.ok());
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('gone')")));
  }
  {
    TransactionGuard g(c);
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('kept')")));
    {
      // An inner guard joins the outer transaction instead of starting its own, so its commit only
      // takes effect when the outer guard commits.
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
  // Killing c's session from a second connection makes c's next statement find the server gone. c
  // then reconnects once and runs the statement again.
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
  // Inside an open transaction a lost session is not reopened, because the statements already run
  // in it went with the session.
  TransactionGuard g(c);
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('lost')")));
  Connection killer;
  ASSERT_TRUE(killer.open(db_->params()));
  ASSERT_TRUE(killer.exec(QStringLiteral("KILL CONNECTION %1").arg(id)));
  EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('after')")));
  // A part of the operation that opens its own (inner) transaction is refused too: it must
  // not start afresh on a new session and commit its half of the work on its own.
  {
    TransactionGuard inner(c);
    EXPECT_FALSE(inner.ok());
    EXPECT_FALSE(c.execParams(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QStringLiteral("inner")}));
  }
  EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('still inside')")));
  EXPECT_FALSE(g.commit());
  // The caller may run the whole transaction again. The commit outcome is not unknown: the commit
  // was refused rather than left without an answer.
  EXPECT_TRUE(c.lastTransactionMayRunAgain());
  EXPECT_FALSE(c.commitOutcomeUnknown());
  // Once the transaction is ended, the connection opens again for the next statement.
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('next')"))) << c.lastError().toStdString();
  Result rows;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT name FROM t ORDER BY id"), rows));
  ASSERT_EQ(rows.rowCount(), 1);
  EXPECT_EQ(rows.value(0, 0).toString(), QStringLiteral("next"));
}

// A deadlock ends the whole transaction on the server. A step that took its failure for its
// own and went on must not have its later statements run outside the transaction (each
// committed at once): they are refused, and the transaction runs again whole.
namespace {
// The message boxes a run would have shown.
class ShownMessages : public DialogProvider {
 public:
  // The recorder installs itself as the dialog provider for its whole lifetime and restores the
  // previous provider when destroyed, so it must outlive every ShowFailure call in the test.
  ShownMessages() : previous_(SetDialogProvider(this)) {}
  ~ShownMessages() override { SetDialogProvider(previous_); }
  // Yes/no questions get their default answer, and text and folder requests are answered as
  // cancelled.
  bool AskYesNo(const QString&, bool d) override { return d; }
  std::optional<QString> AskText(const TextRequest&) override { return std::nullopt; }
  std::optional<QString> ChooseFolder(const QString&, const QString&) override { return std::nullopt; }
  // Each message is stored as "title: text". The check at the end shows that ShowFailure uses the
  // title "FEIL".
  void ShowMessage(const QString& title, const QString& text) override { shown << title + QStringLiteral(": ") + text; }
  QStringList shown;

 private:
  DialogProvider* previous_;
};
}  // namespace

TEST_F(ConnectionTest, AfterADeadlockNothingOfTheTransactionRunsOnItsOwn) {
  ShownMessages messages;
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (id, name) VALUES (1, 'a'), (2, 'b')")));
  Connection other;
  ASSERT_TRUE(other.open(db_->params()));
  int attempts = 0;
  QString why;
  const bool saved = RunTransaction(
      c, QStringLiteral("Test"),
      [&](QString* failed) {
        // The rerun only inserts one row, so the end state shows which attempt's writes were kept.
        if (++attempts > 1) {
          if (!c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('second run')"))) *failed = c.lastError();
          return;
        }
        // The other session's transaction is the heavier one, so the server picks this one.
        TransactionGuard theirs(other);
        // Twenty inserts make the other session's transaction the heavier one. After that, each
        // session holds a lock on one row: other on id 2 and c on id 1.
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO t (name) VALUES ('other')")));
        ASSERT_TRUE(other.exec(QStringLiteral("UPDATE t SET n=1 WHERE id=2")));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('before')")));
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE t SET n=2 WHERE id=1")));
        bool waited = true;
        unsigned no = 0;
        // c's update of id 2 blocks on other's lock, so it runs on a thread. The main thread then
        // closes the cycle with other's update of id 1.
        std::thread blocked([&] {
          waited = c.exec(QStringLiteral("UPDATE t SET n=2 WHERE id=2"));
          no = c.lastErrno();
        });
        // The pause gives the thread time to start waiting before the cycle is closed.
        QThread::msleep(300);
        EXPECT_TRUE(other.exec(QStringLiteral("UPDATE t SET n=1 WHERE id=1"))) << other.lastError().toStdString();
        blocked.join();
        ASSERT_FALSE(waited);
        EXPECT_EQ(no, 1213u);
        EXPECT_TRUE(theirs.commit());
        // A careless step goes on as if nothing happened (having told the user).
        EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('after')")));
        // This failure is reported during an attempt that will run again, and the empty message
        // list afterwards shows it never reaches the user.
        ShowFailure(QStringLiteral("Kan ikke lagre: ") + c.lastError());
        EXPECT_FALSE(c.execParams(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QStringLiteral("after")}));
        Result r;
        EXPECT_FALSE(c.query(QStringLiteral("SELECT COUNT(*) FROM t"), r));
        {
          TransactionGuard inner(c);  // a part of it that starts now fails at once
          EXPECT_FALSE(inner.ok());
        }
        EXPECT_EQ(c.lastErrno(), 1213u);
      },
      nullptr, &why);
  EXPECT_TRUE(saved) << why.toStdString();
  EXPECT_EQ(attempts, 2);
  // The failure of the try that was undone and ran again never reaches the user.
  EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('\n')).toStdString();
  // One that does not run again is shown, once, before the caller hears of it.
  const bool refused = RunTransaction(
      c, QStringLiteral("Test"),
      [&](QString* failed) {
        // A duplicate key does not make the transaction run again, so the failure is shown once
        // and RunTransaction returns false.
        if (!c.exec(QStringLiteral("INSERT INTO t (id) VALUES (1)"))) {
          ShowFailure(QStringLiteral("Kan ikke lagre: dobbel nøkkel"));
          *failed = c.lastError();
        }
      },
      nullptr, &why);
  EXPECT_FALSE(refused);
  EXPECT_EQ(messages.shown, QStringList{QStringLiteral("FEIL: Kan ikke lagre: dobbel nøkkel")});
  Result r;
  // The twenty 'other' rows were committed by the other session and 'second run' appears once.
  // 'before' and 'after' from the undone attempt are absent.
  ASSERT_TRUE(c.query(QStringLiteral("SELECT name, COUNT(*) FROM t WHERE name NOT IN ('a', 'b') GROUP BY name ORDER BY name"), r));
  ASSERT_EQ(r.rowCount(), 2);
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("other"));
  EXPECT_EQ(r.value(0, 1).toInt(), 20);
  EXPECT_EQ(r.value(1, 0).toString(), QStringLiteral("second run"));
  // Outside a transaction the connection works as before.
  EXPECT_TRUE(c.exec(QStringLiteral("DELETE FROM t WHERE name='second run'")));
}

// A lock-wait timeout undoes only its statement on the server; the transaction is rolled
// back with it, as it runs again whole: what it wrote before is not committed by a caller
// that went on.
TEST_F(ConnectionTest, ALockWaitTimeoutEndsTheTransaction) {
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (id, name) VALUES (1, 'a')")));
  // With a one-second lock wait, c gives up quickly on the row that the other session keeps locked
  // below.
  ASSERT_TRUE(c.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=1")));
  Connection other;
  ASSERT_TRUE(other.open(db_->params()));
  TransactionGuard theirs(other);
  ASSERT_TRUE(other.exec(QStringLiteral("UPDATE t SET n=1 WHERE id=1")));
  {
    TransactionGuard tx(c);
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('before')")));
    EXPECT_FALSE(c.exec(QStringLiteral("UPDATE t SET n=2 WHERE id=1")));
    // A lock-wait timeout counts as a lock conflict, and from then on the rest of the transaction
    // is refused.
    EXPECT_TRUE(c.lastWasLockConflict());
    EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('after')")));
    EXPECT_FALSE(tx.commit());
    EXPECT_TRUE(c.lastTransactionMayRunAgain());
  }
  ASSERT_TRUE(theirs.commit());
  Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT COUNT(*) FROM t"), r));
  // Only row 'a' is left, because 'before' was rolled back with the transaction even though the
  // server undid only the failed statement. The other session's commit changed a value and added
  // no rows.
  EXPECT_EQ(r.value(0, 0).toInt(), 1);
}
