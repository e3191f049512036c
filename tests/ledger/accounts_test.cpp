// The chart of accounts: balances from the postings of the report period (bank accounts and
// 1500 with VAT, the others without), what a recalculation writes and when it writes
// nothing, the searches of the two lists, the balance list's account, postings that belong
// to documents, and the account rules.
#include "ledger_fixture.h"
#include "db/open_table.h"
#include "foundation/scripted_answers.h"
#include "foundation/settings_store.h"
#include "registers/ledger/accounts.h"
#include "registers/ledger/entries.h"

#include <QDate>

using namespace bedrivo;

namespace {

// Fixture on top of the ledger test base. It writes accounts and postings straight into the tables
// with SQL and reads stored balances back. It can also drop the user to a given rights string, so
// each test checks what the ledger functions wrote and what they refused.
class LedgerAccounts : public test::LedgerTest {
 protected:
  // Every test starts with the whole of 2026 as the report period, so the helper's default date
  // 2026-03-01 falls inside it; if the base setup already failed fatally, no period is set.
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(SetReportPeriod(QStringLiteral("2026.01.01"), QStringLiteral("2026.12.31")));
  }
  // Each account row starts with sum 0, so any later non-zero balance comes from a recalculation
  // or a saved posting; bank is the bankaccount flag that makes the account count with VAT.
  void account(int number, const QString& name, int bank = 0, int project = 0, const QString& note = QString()) {
    ASSERT_TRUE(sql->execParams(
        QStringLiteral("INSERT INTO accounts SET account=?, accountname=?, bankaccount=?, projectid=?, object_text=?, sum=0"),
        {number, name, bank, project, note}));
  }
  // A posting written as another program would (no rules), dated in the period unless told.
  void posting(int from, int to, double sum, const QVariant& vatcode = 0, const QString& date = QStringLiteral("2026-03-01"),
               int project = 0, const QString& text = QString()) {
    // Every posting written here gets entryno 1; a test that needs distinct numbers sets them
    // afterwards.
    ASSERT_TRUE(sql->execParams(QStringLiteral("INSERT INTO entries SET from_account=?, to_account=?, sum=?, vatcode=?, "
                                               "entrydate=?, projectid=?, entrytext=?, entryno=1"),
                                {from, to, sum, vatcode, date, project, text}));
  }
  // IFNULL lets a row whose projectid is NULL match project 0.
  double stored(int number, int project = 0) {
    return one(QStringLiteral("SELECT sum FROM accounts WHERE account=%1 AND IFNULL(projectid,0)=%2").arg(number).arg(project))
        .toDouble();
  }
  // Administrator mode is switched off first so that the rights string is checked; the string
  // names each table with R or RW, separated by CRLF.
  void limitRights(const QString& rights) {
    App().user.AdministratorMode = false;
    App().user.CurrentUserRights = rights;
  }
};

TEST_F(LedgerAccounts, BalancesFollowTheAccountKindAndThePeriod) {
  account(3000, QStringLiteral("Salg"));
  account(1500, QStringLiteral("Kundefordringer"));
  account(1920, QStringLiteral("Bank"), 1);
  account(6300, QStringLiteral("Leie"));
  account(7700, QStringLiteral("Ubrukt"));
  account(3000, QStringLiteral("Salg prosjekt 5"), 0, 5);
  posting(3000, 1500, 100);                                        // 1500 with VAT
  posting(1500, 1920, 100, 1);                                     // code 1: 15 %
  posting(1920, 6300, 80, 4, QStringLiteral("2026-12-31"));        // last day counts; code 4: no VAT
  posting(6300, 6300, 999);                                        // both sides: nothing
  posting(3000, 1500, 50, 0, QStringLiteral("2025-12-31"), 5);     // before the period
  posting(3000, 1500, 10, 0, QStringLiteral("2026-06-30"), 5);     // project 5
  posting(3000, 9999, 33);                                         // an account without a row still counts
  posting(3000, 1920, 20, QVariant());                             // no code: code 0

  struct Case {
    int account, project;
    double year, firstQuarter;
  };
  // Traced for the year: 3000/0 is -100 -10 -33 -20 = -163, so the project-5 posting counts on the
  // project-0 row as well. 1500 is +125 -115 +12.5 = 22.5, and 1920 is +115 +25 -80 = 60. The
  // first quarter drops the June and December postings, giving -153, 10, 140 and 0.
  const Case cases[] = {
      {3000, 0, -163, -153},   {1500, 0, 22.5, 10},  {1920, 0, 60, 140},
      {6300, 0, 80, 0},        {7700, 0, 0, 0},      {3000, 5, -10, 0},
  };
  ledger::RecalculateResult result;
  ASSERT_TRUE(ShowFailure(ledger::RecalculateAccounts(*dm, &result)));
  // Only the six rows inserted here are counted; 9999 has no row, although its posting still moves
  // 3000 by -33.
  EXPECT_EQ(result.accounts, 6);
  EXPECT_TRUE(result.stored);
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.account).arg(c.project).toStdString());
    EXPECT_DOUBLE_EQ(stored(c.account, c.project), c.year);
  }
  // The entries table is left on the period, as the entry list shows it afterwards.
  EXPECT_EQ(dm->EntriesTable().filter(), App().period.YearEntriesFilter);

  ASSERT_TRUE(SetReportPeriod(QStringLiteral("2026.01.01"), QStringLiteral("2026.03.31")));
  ASSERT_TRUE(ShowFailure(ledger::RecalculateAccounts(*dm, &result)));
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.account).arg(c.project).toStdString());
    EXPECT_DOUBLE_EQ(stored(c.account, c.project), c.firstQuarter);
  }
  // Only the rows that changed by a cent or more are written again.
  ASSERT_TRUE(sql->exec(QStringLiteral("UPDATE accounts SET sum=sum+0.004 WHERE account=1500")));
  ASSERT_TRUE(sql->exec(QStringLiteral("UPDATE accounts SET sum=sum+0.5 WHERE account=6300")));
  ASSERT_TRUE(ShowFailure(ledger::RecalculateAccounts(*dm, &result)));
  EXPECT_EQ(result.written, 1);
  EXPECT_DOUBLE_EQ(stored(6300), 0);

  // One account number alone, under the list's filter.
  ASSERT_TRUE(sql->exec(QStringLiteral("UPDATE accounts SET sum=1")));
  // The period is still the first quarter, so 1920 gets its 140 again, while 3000 keeps the 1 set
  // above because only 1920 is worked out.
  ASSERT_TRUE(ShowFailure(ledger::RecalculateAccount(*dm, 1920, &result)));
  EXPECT_EQ(result.accounts, 1);
  EXPECT_DOUBLE_EQ(stored(1920), 140);
  EXPECT_DOUBLE_EQ(stored(3000), 1);
}

TEST_F(LedgerAccounts, AStoredBadVatCodeCountsNoVatAndIsLogged) {
  account(1920, QStringLiteral("Bank"), 1);
  // 6300 is no bank account, so only 1920 counts VAT, and the unknown code 9 adds none to it: 100,
  // not 125.
  posting(6300, 1920, 100, 9);
  ASSERT_TRUE(ShowFailure(ledger::RecalculateAccounts(*dm)));
  EXPECT_DOUBLE_EQ(stored(1920), 100);
  EXPECT_FALSE(logLinesWith(QStringLiteral("ADVARSEL: ukjent momskode 9")).isEmpty());
}

TEST_F(LedgerAccounts, RecalculationNeedsItsRightsAndIsNotLimitedToAThousandAccounts) {
  QStringList rows;
  // 1200 rows numbered 4000 to 5199 are inserted, each with sum 5, so any row still at 5 shows
  // that it was not written.
  for (int i = 0; i < 1200; ++i) rows << QStringLiteral("(%1,'K',0,5)").arg(4000 + i);
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO accounts (account, accountname, bankaccount, sum) VALUES ") +
                        rows.join(QLatin1Char(','))));
  // Neither side is a bank account or 1500, so the amount moves without VAT: -12.5 on one side and
  // +12.5 on the other.
  posting(4000, 5199, 12.5);

  // Without the read right on the postings: one message, nothing written.
  limitRights(QStringLiteral("accounts=RW;\r\n"));
  ledger::RecalculateResult result;
  const Outcome refused = ledger::RecalculateAccounts(*dm, &result);
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.text.contains(QStringLiteral("entries"))) << refused.text.toStdString();
  // The refused run leaves every row at 5.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE sum<>5")).toInt(), 0);

  // Without the write right on the accounts: worked out, not stored.
  limitRights(QStringLiteral("accounts=R;\r\nentries=R;\r\n"));
  EXPECT_TRUE(ledger::RecalculateAccounts(*dm, &result).ok);
  EXPECT_FALSE(result.stored);
  // All 1200 rows are worked out even though none of them is stored.
  EXPECT_EQ(result.accounts, 1200);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE sum<>5")).toInt(), 0);

  limitRights(QStringLiteral("accounts=RW;\r\nentries=R;\r\n"));
  ASSERT_TRUE(ShowFailure(ledger::RecalculateAccounts(*dm, &result)));
  // Every row changes from 5 to -12.5, 12.5 or 0, so all 1200 are written.
  EXPECT_EQ(result.written, 1200);
  EXPECT_DOUBLE_EQ(stored(4000), -12.5);
  EXPECT_DOUBLE_EQ(stored(5199), 12.5);
  EXPECT_DOUBLE_EQ(stored(4500), 0);
}

TEST_F(LedgerAccounts, SearchesEscapeTheTextAndAddNumberTermsOnlyForNumbers) {
  account(1920, QStringLiteral("Bank"), 1, 0, QStringLiteral("DNB"));
  account(1500, QStringLiteral("Kundefordringer"), 0, 0, QStringLiteral("1920 er hovedkontoen"));
  account(6300, QStringLiteral("O'Briens leie"));
  struct AccountCase {
    QString text;
    QList<int> found;
  };
  // "bank" matches only the name of 1920, while "1920" matches the note of 1500 as text and the
  // number of 1920; the hits come in account-number order.
  const AccountCase accountCases[] = {
      {QStringLiteral("bank"), {1920}},        // name and note only
      {QStringLiteral("1920"), {1500, 1920}},  // the note, and the number
      {QStringLiteral("dnb"), {1920}},
      {QStringLiteral("O'Brien"), {6300}},     // a quote is text
      {QStringLiteral("19x"), {}},             // not a number: no number term
      {QStringLiteral("1' OR '1'='1"), {}},
  };
  db::Dataset& accounts = dm->AccountTable();
  for (const AccountCase& c : accountCases) {
    SCOPED_TRACE(c.text.toStdString());
    ASSERT_TRUE(accounts.setFilter(ledger::AccountSearchFilter(c.text)));
    ASSERT_TRUE(db::OpenTable(accounts, true)) << accounts.lastError().toStdString();
    QList<int> found;
    for (bool ok = accounts.first(); ok && !accounts.eof(); ok = accounts.next())
      found << accounts.value(QStringLiteral("account")).toInt();
    EXPECT_EQ(found, c.found);
  }
  // Text that is only blanks gives an empty filter.
  EXPECT_TRUE(ledger::AccountSearchFilter(QStringLiteral("  ")).isEmpty());

  posting(1500, 1920, 100.5, 0, QStringLiteral("2026-02-01"), 0, QStringLiteral("Innbetaling"));
  // The sum of this posting is 1920, so a search for 1920 can hit it through the amount even
  // though it names no such account.
  posting(3000, 1500, 1920, 0, QStringLiteral("2026-02-02"), 0, QStringLiteral("Salg 100"));
  posting(3000, 1500, 100.5, 0, QStringLiteral("2025-02-02"), 0, QStringLiteral("I fjor"));
  // Setting entryno=id gives each of the three postings its own number.
  ASSERT_TRUE(sql->exec(QStringLiteral("UPDATE entries SET entryno=id")));
  struct EntryCase {
    QString text;
    QStringList found;  // entry texts
  };
  // "100,50" and "100.5" both read as the amount 100.5 and match the February posting, but not the
  // 2025 one outside the period. "100" finds only a text, since no posting has the sum 100. "1920"
  // finds one posting by its to-account and one by its amount.
  const EntryCase entryCases[] = {
      {QStringLiteral("100,50"), {QStringLiteral("Innbetaling")}},  // the amount, within the period
      {QStringLiteral("100.5"), {QStringLiteral("Innbetaling")}},
      {QStringLiteral("100"), {QStringLiteral("Salg 100")}},         // a text; no posting of 100.00
      {QStringLiteral("1920"), {QStringLiteral("Innbetaling"), QStringLiteral("Salg 100")}},  // account and amount
      {QStringLiteral("fjor"), {}},                                   // outside the period
      {QStringLiteral("x' OR 1=1 -- "), {}},
  };
  db::Dataset& entries = dm->EntriesTable();
  for (const EntryCase& c : entryCases) {
    SCOPED_TRACE(c.text.toStdString());
    ASSERT_TRUE(entries.setFilter(ledger::EntrySearchFilter(c.text, App().period.YearEntriesFilter)));
    ASSERT_TRUE(db::OpenTable(entries, true)) << entries.lastError().toStdString();
    QStringList found;
    for (bool ok = entries.first(); ok && !entries.eof(); ok = entries.next())
      found << entries.value(QStringLiteral("entrytext")).toString();
    EXPECT_EQ(found, c.found);
  }
}

TEST_F(LedgerAccounts, TheBalanceListTakesOnlyAWholeAccountNumber) {
  posting(1500, 1920, 10, 0, QStringLiteral("2026-05-01"));
  posting(6300, 1920, 10, 0, QStringLiteral("2026-04-01"));
  posting(1500, 6300, 10, 0, QStringLiteral("2026-04-02"));
  // An inner space, letters and a fraction are each refused; the message repeats what was typed
  // and the list account stays 0.
  for (const QString& bad : {QStringLiteral("19 20"), QStringLiteral("abc"), QStringLiteral("1920.5")}) {
    const Outcome o = ledger::PrepareBalanceList(*dm, bad);
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.text.contains(bad)) << o.text.toStdString();
    EXPECT_EQ(ledger::BalanceListAccount(), 0);
  }
  // Surrounding spaces are trimmed, so " 1920 " is taken as 1920.
  ASSERT_TRUE(ShowFailure(ledger::PrepareBalanceList(*dm, QStringLiteral(" 1920 "))));
  EXPECT_EQ(ledger::BalanceListAccount(), 1920);
  db::Dataset& entries = dm->EntriesTable();
  EXPECT_EQ(entries.order(), QStringLiteral("entrydate"));
  QStringList dates;
  for (bool ok = entries.first(); ok && !entries.eof(); ok = entries.next())
    dates << entries.value(QStringLiteral("entrydate")).toDate().toString(Qt::ISODate);
  // Only the two postings touching 1920 are listed, in date order, 04-01 before 05-01, though they
  // were inserted the other way round; the 04-02 posting between 1500 and 6300 is left out.
  EXPECT_EQ(dates, (QStringList{QStringLiteral("2026-04-01"), QStringLiteral("2026-05-01")}));
}

TEST_F(LedgerAccounts, TransferToLastYearTouchesOnlyTheAccountsShown) {
  account(1920, QStringLiteral("Bank"), 1);
  account(3000, QStringLiteral("Salg"));
  // sum=account/10 gives 1920 the sum 192 and 3000 the sum 300; lastyearsum 7 marks rows that were
  // not touched.
  ASSERT_TRUE(sql->exec(QStringLiteral("UPDATE accounts SET sum=account/10, lastyearsum=7")));
  db::Dataset& accounts = dm->AccountTable();
  // Only 1920 matches "Bank", so the open list shows a single account.
  ASSERT_TRUE(accounts.setFilter(ledger::AccountSearchFilter(QStringLiteral("Bank"))));
  ASSERT_TRUE(db::OpenTable(accounts, true));
  int count = 0;
  ASSERT_TRUE(ShowFailure(ledger::TransferSumsToLastYear(*dm, &count)));
  EXPECT_EQ(count, 1);
  // The sum 192 of 1920 is copied into lastyearsum and the sum itself is left as it was; 3000 is
  // not shown and keeps 7.
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT lastyearsum FROM accounts WHERE account=1920")).toDouble(), 192);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT sum FROM accounts WHERE account=1920")).toDouble(), 192);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT lastyearsum FROM accounts WHERE account=3000")).toDouble(), 7);
  limitRights(QStringLiteral("accounts=R;\r\n"));
  // With only the read right on accounts, the transfer is refused.
  EXPECT_FALSE(ledger::TransferSumsToLastYear(*dm).ok);
}

// A posting of an approved invoice or a payment stays as made; one typed by hand can be
// corrected and deleted.
TEST_F(LedgerAccounts, DocumentPostingsAreKeptAsMade) {
  account(3000, QStringLiteral("Salg"));
  account(1500, QStringLiteral("Kundefordringer"));
  ledger::EntryValues v;
  v.fromAccount = 3000;
  v.toAccount = 1500;
  v.sum = 100;
  v.invoiceno = QStringLiteral("1042");
  v.entrydate = QDate(2026, 6, 1);
  QString error;
  const qint64 made = ledger::InsertEntry(*dm, v, &error);
  ASSERT_NE(made, 0) << error.toStdString();
  // The same values are inserted again with locked cleared, as a posting typed by hand; only this
  // one may be changed below.
  v.locked = false;
  const qint64 typed = ledger::InsertEntry(*dm, v, &error);
  ASSERT_NE(typed, 0) << error.toStdString();

  db::Dataset& e = dm->EntriesTable();
  ASSERT_TRUE(db::OpenTable(e, true));
  // The posting with invoice number 1042 refuses both the save and the delete, logs a message
  // naming the invoice, and keeps its sum of 100.
  ASSERT_TRUE(e.locate(made));
  ASSERT_TRUE(e.edit());
  e.setValue(QStringLiteral("sum"), 1.0);
  EXPECT_FALSE(e.post());
  e.cancel();
  EXPECT_FALSE(e.remove());
  EXPECT_FALSE(logLinesWith(QStringLiteral("(1042) og kan ikke endres")).isEmpty());
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT sum FROM entries WHERE id=%1").arg(made)).toDouble(), 100);

  ASSERT_TRUE(e.locate(typed));
  ASSERT_TRUE(e.edit());
  e.setValue(QStringLiteral("sum"), 60.0);
  ASSERT_TRUE(e.post()) << e.lastError().toStdString();
  // Each insert put 125 on 1500 (100 plus 25 % VAT); editing the typed posting to 60 takes its 125
  // back and books 75, giving 125 + 75.
  EXPECT_DOUBLE_EQ(stored(1500), 125 + 75);
  // The delete asks for confirmation; the scripted yes lets it through, and the typed posting's 75
  // is taken back.
  answers->yes();
  ASSERT_TRUE(e.remove());
  EXPECT_DOUBLE_EQ(stored(1500), 125);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 1);
}

TEST_F(LedgerAccounts, SavesRefuseMissingAccountsAndUnknownVatCodes) {
  struct Case {
    const char* table;
    QList<std::pair<QString, QVariant>> values;
    QString message;
  };
  // Each case is refused: a missing account number, VAT code 7 on an account, a missing
  // from-account, to-account 0, and VAT code 5 on a posting. The message is found in the log and
  // the table stays empty.
  const Case cases[] = {
      {"accounts", {{QStringLiteral("accountname"), QStringLiteral("Uten nummer")}}, QStringLiteral("Kontonummer mangler")},
      {"accounts", {{QStringLiteral("account"), 1920}, {QStringLiteral("vatcode"), 7}}, QStringLiteral("Ugyldig MVA-kode 7")},
      {"entries", {{QStringLiteral("to_account"), 1920}, {QStringLiteral("sum"), 5.0}}, QStringLiteral("«UT:»")},
      {"entries", {{QStringLiteral("from_account"), 1920}, {QStringLiteral("to_account"), 0}}, QStringLiteral("«INN:»")},
      {"entries",
       {{QStringLiteral("from_account"), 1500}, {QStringLiteral("to_account"), 1920}, {QStringLiteral("vatcode"), 5}},
       QStringLiteral("Ugyldig MVA-kode 5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    db::Dataset& t = QLatin1String(c.table) == QLatin1String("accounts") ? dm->AccountTable() : dm->EntriesTable();
    ASSERT_TRUE(db::OpenTable(t, true));
    ASSERT_TRUE(t.insert());
    for (const auto& [field, value] : c.values) t.setValue(field, value);
    EXPECT_FALSE(t.post());
    t.cancel();
    EXPECT_FALSE(logLinesWith(c.message).isEmpty());
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table))).toInt(), 0);
  }
  // A new account belongs to the project whose window is open, and is no bank account.
  App().doc.CurrentProjectId = 12;
  db::Dataset& a = dm->AccountTable();
  ASSERT_TRUE(a.insert());
  EXPECT_EQ(a.value(QStringLiteral("projectid")).toInt(), 12);
  EXPECT_EQ(a.value(QStringLiteral("bankaccount")).toInt(), 0);
  a.setValue(QStringLiteral("account"), 4000);
  ASSERT_TRUE(a.post()) << a.lastError().toStdString();
}

}  // namespace
