// Ledger postings: numbers, the VAT amount of every save, and the balance effects on the
// accounts (with VAT for bank accounts and 1500, never for a posting within one account).
#include "ledger_fixture.h"
#include "db/open_table.h"
#include "foundation/scripted_answers.h"
#include "foundation/settings_store.h"
#include "registers/ledger/entries.h"
#include "db/number_counters.h"

#include <QDate>

using namespace bedrivo;

namespace {

class LedgerEntries : public test::LedgerTest {
 protected:
  void account(int number, int bank = 0, double sum = 0) {
    ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO accounts SET account=%1, bankaccount=%2, sum=%3, accountname='K%1'")
                              .arg(number)
                              .arg(bank)
                              .arg(sum)));
  }
  double balance(int number) {
    return one(QStringLiteral("SELECT sum FROM accounts WHERE account=%1").arg(number)).toDouble();
  }
  qint64 post(int from, int to, double sum, int vatcode = 0, bool locked = true) {
    ledger::EntryValues v;
    v.locked = locked;
    v.fromAccount = from;
    v.toAccount = to;
    v.sum = sum;
    v.vatcode = vatcode;
    QString error;
    const qint64 id = ledger::InsertEntry(*dm, v, &error);
    EXPECT_NE(id, 0) << error.toStdString();
    return id;
  }
};

TEST_F(LedgerEntries, NumbersContinueFromTheHighestOverAllPeriods) {
  qint64 next = 0;
  QString error;
  ASSERT_TRUE(ledger::NextEntryNumber(*sql, &next, &error));
  EXPECT_EQ(next, 1);
  post(1, 2, 10);
  EXPECT_EQ(one(QStringLiteral("SELECT MAX(entryno) FROM entries")).toInt(), 1);
  // An old posting outside the shown period with a high number still counts.
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO entries SET entryno=41, entrydate='2001-05-05', sum=1")));
  const qint64 id = post(1, 2, 10);
  EXPECT_EQ(one(QStringLiteral("SELECT entryno FROM entries WHERE id=%1").arg(id)).toInt(), 42);
}

TEST_F(LedgerEntries, SaveDerivesVatWhateverWasTypedAndRefusesUnknownCodes) {
  db::Dataset& e = dm->EntriesTable();
  ASSERT_TRUE(db::OpenTable(e));
  ASSERT_TRUE(e.insert());
  EXPECT_EQ(e.value(QStringLiteral("entrydate")).toDate(), QDate::currentDate());  // first of the run: today
  EXPECT_EQ(e.value(QStringLiteral("entryno")).toInt(), 1);
  e.setValue(QStringLiteral("sum"), 100.0);
  e.setValue(QStringLiteral("vatsum"), 3.0);
  e.setValue(QStringLiteral("from_account"), 3000);
  e.setValue(QStringLiteral("to_account"), 1500);
  ASSERT_TRUE(e.post()) << e.lastError().toStdString();
  EXPECT_DOUBLE_EQ(e.value(QStringLiteral("vatsum")).toDouble(), 25);
  EXPECT_DOUBLE_EQ(e.value(QStringLiteral("inclvat")).toDouble(), 125);

  // The next new posting takes the date of the last one saved.
  ASSERT_TRUE(e.edit());
  e.setValue(QStringLiteral("entrydate"), QDate(2026, 3, 1));
  e.setValue(QStringLiteral("vatcode"), 1);
  ASSERT_TRUE(e.post());
  EXPECT_DOUBLE_EQ(e.value(QStringLiteral("vatsum")).toDouble(), 15);
  ASSERT_TRUE(e.insert());
  EXPECT_EQ(e.value(QStringLiteral("entrydate")).toDate(), QDate(2026, 3, 1));
  e.setValue(QStringLiteral("from_account"), 3000);
  e.setValue(QStringLiteral("to_account"), 1500);
  e.setValue(QStringLiteral("vatcode"), 7);
  EXPECT_FALSE(e.post());
  EXPECT_TRUE(e.lastWasVetoed());
  ASSERT_EQ(answers->messages().size(), 1);
  EXPECT_TRUE(answers->messages()[0].startsWith(QStringLiteral("FEIL: Ugyldig MVA-kode 7")));
  e.cancel();
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 1);
}

TEST_F(LedgerEntries, BalanceEffectsFollowTheAccountKind) {
  account(3000);
  account(1920, 1);  // bank
  account(1500);
  account(1700);
  post(3000, 1500, 100);  // 1500 counts with VAT
  post(3000, 1920, 100);  // bank counts with VAT
  post(1700, 1700, 50);   // within one account: nothing
  EXPECT_DOUBLE_EQ(balance(3000), -200);
  EXPECT_DOUBLE_EQ(balance(1500), 125);
  EXPECT_DOUBLE_EQ(balance(1920), 125);
  EXPECT_DOUBLE_EQ(balance(1700), 0);
  // A posting to an account number without a row books nothing anywhere else.
  post(1500, 9999, 10);
  EXPECT_DOUBLE_EQ(balance(1500), 112.5);
}

TEST_F(LedgerEntries, EditingAndDeletingTakeTheOldEffectBack) {
  account(3000);
  account(1500);
  account(2400);
  const qint64 id = post(3000, 1500, 100, 0, false);  // typed by hand: may be corrected
  db::Dataset& e = dm->EntriesTable();
  e.setFilter(QString());
  ASSERT_TRUE(db::OpenTable(e, true));
  ASSERT_TRUE(e.locate(id));
  ASSERT_TRUE(e.edit());
  e.setValue(QStringLiteral("to_account"), 2400);
  e.setValue(QStringLiteral("sum"), 40.0);
  ASSERT_TRUE(e.post());
  EXPECT_DOUBLE_EQ(balance(3000), -40);
  EXPECT_DOUBLE_EQ(balance(1500), 0);
  EXPECT_DOUBLE_EQ(balance(2400), 40);

  answers->no();
  EXPECT_FALSE(e.remove());
  EXPECT_DOUBLE_EQ(balance(2400), 40);
  answers->yes();
  ASSERT_TRUE(e.remove());
  EXPECT_DOUBLE_EQ(balance(3000), 0);
  EXPECT_DOUBLE_EQ(balance(2400), 0);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 0);
}

TEST_F(LedgerEntries, AFailedBalanceUpdateFailsTheInsert) {
  account(3000);
  ASSERT_TRUE(sql->exec(QStringLiteral("CREATE TRIGGER accounts_refuse BEFORE UPDATE ON accounts FOR EACH ROW "
                                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='kontoene er stengt'")));
  ledger::EntryValues v;
  v.fromAccount = 3000;
  v.toAccount = 1500;
  v.sum = 10;
  QString error;
  {
    db::TransactionGuard tx(dm->connection());
    EXPECT_EQ(ledger::InsertEntry(*dm, v, &error), 0);
  }
  ASSERT_TRUE(sql->exec(QStringLiteral("DROP TRIGGER accounts_refuse")));
  EXPECT_TRUE(error.contains(QStringLiteral("kontoene er stengt"))) << error.toStdString();
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 0);
}

// The counter row holds the last number drawn: a posting deleted since does not give its
// number back, a higher number written without the counter (an import) is counted on from,
// and a second workstation drawing while the first holds the row waits for its commit.
TEST_F(LedgerEntries, NumbersComeFromTheCounterRow) {
  QString error;
  qint64 next = 0;
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO entries SET entryno=7, entrydate='2026-01-01', sum=1")));
  {
    db::TransactionGuard tx(*sql);
    ASSERT_TRUE(db::DrawNumber(*sql, QStringLiteral("entries"), &next, &error)) << error.toStdString();
    EXPECT_EQ(next, 8);
    // The other connection's locking read waits for this transaction, then times out.
    ASSERT_TRUE(dm->connection().exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=1")));
    db::TransactionGuard theirs(dm->connection());
    qint64 other = 0;
    EXPECT_FALSE(db::DrawNumber(dm->connection(), QStringLiteral("entries"), &other, &error));
    EXPECT_TRUE(dm->connection().lastWasLockConflict());
    ASSERT_TRUE(tx.commit());
  }
  ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM entries")));
  ASSERT_TRUE(db::PeekNumber(*sql, QStringLiteral("entries"), &next, &error));
  EXPECT_EQ(next, 9);
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO entries SET entryno=40, entrydate='2026-01-01', sum=1")));
  db::TransactionGuard tx(*sql);
  ASSERT_TRUE(db::DrawNumber(*sql, QStringLiteral("entries"), &next, &error));
  EXPECT_EQ(next, 41);
  // Outside a transaction nothing is drawn.
  ASSERT_TRUE(tx.commit());
  EXPECT_FALSE(db::DrawNumber(*sql, QStringLiteral("entries"), &next, &error));
}

}  // namespace
