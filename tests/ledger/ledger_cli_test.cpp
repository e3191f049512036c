// The ledger through the real bedrivo-cli: four workstations posting, approving and paying
// at once never share a posting number, and the balances afterwards are the sums of the
// postings; the period option, the balance list's rules for what is typed, and the rights.
#include "sales/cli_fixture.h"

#include <QDate>
#include <mutex>
#include <thread>

using namespace bedrivo;

namespace {

// Runs the real command-line program as given users against the test database, so the tests see
// exit codes, stdout and stderr as any caller would.
class LedgerCli : public test::CliTest {
 protected:
  // Gives every account a name built from its number and adds 6300 as a plain, non-bank account
  // for the hand postings.
  void SetUp() override {
    CliTest::SetUp();
    if (HasFatalFailure()) return;
    exec(QStringLiteral("UPDATE accounts SET accountname=CONCAT('Konto ', account)"));
    exec(QStringLiteral("INSERT INTO accounts (account, accountname, bankaccount, sum) VALUES (6300,'Leie lokaler',0,0)"));
  }
  // Balances as `ledger balances --csv` prints them: account -> balance text.
  QMap<int, QString> balances(const QString& user, const QStringList& extra = {}) {
    // The extra arguments come after --csv, for example a --period option.
    const test::CliRun r = run(user, QStringList{QStringLiteral("ledger"), QStringLiteral("balances"),
                                                 QStringLiteral("--csv")} + extra);
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    QMap<int, QString> out;
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The header row must come first. Each following row maps its first field, the account, to its
    // third, the balance, kept as text so that the two decimals compare exactly.
    EXPECT_EQ(lines.value(0), QStringLiteral("account;accountname;balance;budget;lastyearsum"));
    for (const QString& l : lines.mid(1)) out[l.section(QLatin1Char(';'), 0, 0).toInt()] = l.section(QLatin1Char(';'), 2, 2);
    return out;
  }
};

// Four workers run three rounds each at the same time. A round is a hand posting from 1920 to
// 6300, an order, its invoice, the approval of that invoice, and a payment in every round except
// round 1.
TEST_F(LedgerCli, ConcurrentPostingsApprovalsAndPaymentsAddUpToTheirPostings) {
  constexpr int kWorkers = 4, kRounds = 3;
  product(QStringLiteral("P1"), 1000, 10.40);
  const QString clerk = staff(QStringLiteral("regnskap"), allRights());
  std::mutex m;
  QStringList failures;
  // Failures from any thread go into one list under the mutex. The trimmed stdout is returned
  // because the order and invoice commands print the number that the next step needs.
  const auto step = [&](const QStringList& args) {
    const test::CliRun r = run(clerk, args);
    if (r.exit != 0) {
      std::lock_guard<std::mutex> lock(m);
      failures << args.join(QLatin1Char(' ')) + QStringLiteral(": ") + r.err;
    }
    return r.out.trimmed();
  };
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int round = 0; round < kRounds; ++round) {
        // The sum uses a decimal comma, so worker 2 posts "102,25"; w % 5 gives the four workers
        // VAT codes 0 to 3.
        step({QStringLiteral("ledger"), QStringLiteral("post"), QStringLiteral("--from"), QStringLiteral("1920"),
              QStringLiteral("--to"), QStringLiteral("6300"), QStringLiteral("--sum"),
              QStringLiteral("%1,25").arg(100 + w), QStringLiteral("--text"), QStringLiteral("Husleie"),
              QStringLiteral("--vat"), QString::number(w % 5)});
        const QString order = step({QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"),
                                    QString::number(company), QStringLiteral("--line"),
                                    QStringLiteral("P1:%1").arg(w + round + 1)});
        // An empty number means the step failed and is already listed in failures, so this worker
        // stops its rounds.
        if (order.isEmpty()) return;
        const QString invoice = step({QStringLiteral("orders"), QStringLiteral("invoice"), order});
        if (invoice.isEmpty()) return;
        step({QStringLiteral("invoices"), QStringLiteral("approve"), invoice});
        if (round != 1) step({QStringLiteral("invoices"), QStringLiteral("pay"), invoice});
      }
    });
  }
  for (std::thread& t : workers) t.join();
  ASSERT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();

  // Hand postings, approvals and payments: every number once, from 1 without gaps.
  const int postings = kWorkers * kRounds * 2 + kWorkers * (kRounds - 1);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), postings);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(DISTINCT entryno) FROM entries")).toInt(), postings);
  EXPECT_EQ(one(QStringLiteral("SELECT MAX(entryno) FROM entries")).toInt(), postings);
  // Only the hand postings may be changed later from the ledger screens.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries WHERE rec_lock=1")).toInt(), postings - kWorkers * kRounds);

  // The balances the postings booked as they were saved, the ones worked out again, and
  // the sums of the postings counted here all agree (to the cent).
  const auto stored = [&](int account) {
    return QString::number(one(QStringLiteral("SELECT sum FROM accounts WHERE account=%1").arg(account)).toDouble(), 'f', 2);
  };
  const auto counted = [&](int account, bool withVat) {
    // ELT picks the VAT rate by code: 0 gives 25 %, 1 gives 15 %, 2 gives 12 %, 3 gives 8 % and 4
    // gives 0 %, so 100 with code 1 counts as 115. Postings with the same account on both sides
    // are excluded, as the balances ignore them.
    const QString amount = withVat ? QStringLiteral("(sum+sum*ELT(vatcode+1,25,15,12,8,0)/100)") : QStringLiteral("sum");
    return QString::number(
        one(QStringLiteral("SELECT ROUND(IFNULL(SUM(IF(to_account=%1,%2,0)),0)-IFNULL(SUM(IF(from_account=%1,%2,0)),0),2) "
                           "FROM entries WHERE to_account<>from_account")
                .arg(account)
                .arg(amount))
            .toDouble(),
        'f', 2);
  };
  struct Case {
    int account;
    bool withVat;
  };
  const Case cases[] = {{3000, false}, {1500, true}, {1920, true}, {6300, false}};
  QMap<int, QString> booked;
  // The balances booked by the saves are captured before zeroing, so the recalculation below has
  // to rebuild them from nothing.
  for (const Case& c : cases) booked[c.account] = stored(c.account);
  exec(QStringLiteral("UPDATE accounts SET sum=0"));
  const test::CliRun re = run(clerk, {QStringLiteral("ledger"), QStringLiteral("recalculate")});
  ASSERT_EQ(re.exit, 0) << re.err.toStdString();
  // The recalculation reports four accounts worked out.
  EXPECT_TRUE(re.out.contains(QStringLiteral("4 kontoer regnet ut"))) << re.out.toStdString();
  const QMap<int, QString> listed = balances(clerk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    EXPECT_EQ(stored(c.account), counted(c.account, c.withVat));
    EXPECT_EQ(booked.value(c.account), counted(c.account, c.withVat));
    EXPECT_EQ(listed.value(c.account), counted(c.account, c.withVat));
  }
  // The round-1 invoices are approved but never paid, so 1500 keeps a balance.
  EXPECT_NE(counted(1500, true), QStringLiteral("0.00"));  // the unpaid invoices stay in receivables
}

TEST_F(LedgerCli, PeriodsPostingsAndWhatIsRefused) {
  const QString clerk = staff(QStringLiteral("regnskap"), allRights());
  // The dates use the current year, so the postings fall in the period used when no --period is
  // given.
  const QString year = QString::number(QDate::currentDate().year());
  for (const auto& [date, sum] : {std::pair{QStringLiteral("%1-01-15"), QStringLiteral("100")},
                                  std::pair{QStringLiteral("%1-03-31"), QStringLiteral("40.4")},
                                  std::pair{QStringLiteral("%1-04-01"), QStringLiteral("7")}}) {
    const test::CliRun r = run(clerk, {QStringLiteral("ledger"), QStringLiteral("post"), QStringLiteral("--from"),
                                       QStringLiteral("1920"), QStringLiteral("--to"), QStringLiteral("6300"),
                                       QStringLiteral("--sum"), sum, QStringLiteral("--text"), QStringLiteral("Leie"),
                                       QStringLiteral("--date"), date.arg(year)});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  }
  // The first quarter takes the last day of March and leaves April out; bank with VAT.
  QMap<int, QString> q1 = balances(clerk, {QStringLiteral("--period"), QStringLiteral("%1-01..%1-03").arg(year)});
  EXPECT_EQ(q1.value(6300), QStringLiteral("140.40"));
  // 1920 is a bank account and counts VAT at code 0: (100 + 40.4) * 1.25 = 175.5 going out.
  EXPECT_EQ(q1.value(1920), QStringLiteral("-175.50"));
  // Without --period all three postings count: 100 + 40.4 + 7 = 147.40.
  EXPECT_EQ(balances(clerk).value(6300), QStringLiteral("147.40"));
  EXPECT_EQ(balances(clerk, {QStringLiteral("--period"), QStringLiteral("%1-05..%1-12").arg(year)}).value(6300),
            QStringLiteral("0.00"));

  struct Refused {
    QStringList args;
    int exit;
    QString says;
  };
  const QString from = QStringLiteral("--from"), to = QStringLiteral("--to"), sum = QStringLiteral("--sum"),
                text = QStringLiteral("--text");
  // Each bad call to post exits with 2 and a message naming the bad option; the last call lacks
  // --text and gets the usage text.
  const Refused refused[] = {
      {{from, QStringLiteral("19x0"), to, QStringLiteral("6300"), sum, QStringLiteral("1"), text, QStringLiteral("t")},
       2, QStringLiteral("Ugyldig kontonummer i --from")},
      {{from, QStringLiteral("1920"), to, QStringLiteral("0"), sum, QStringLiteral("1"), text, QStringLiteral("t")},
       2, QStringLiteral("Ugyldig kontonummer i --to")},
      {{from, QStringLiteral("1920"), to, QStringLiteral("6300"), sum, QStringLiteral("12kr"), text, QStringLiteral("t")},
       2, QStringLiteral("Feil i --sum")},
      {{from, QStringLiteral("1920"), to, QStringLiteral("6300"), sum, QStringLiteral("1"), text, QStringLiteral("t"),
        QStringLiteral("--vat"), QStringLiteral("5")},
       2, QStringLiteral("Ugyldig MVA-kode")},
      {{from, QStringLiteral("1920"), to, QStringLiteral("6300"), sum, QStringLiteral("1")}, 2, QStringLiteral("Bruk:")},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const test::CliRun r = run(clerk, QStringList{QStringLiteral("ledger"), QStringLiteral("post")} + c.args);
    EXPECT_EQ(r.exit, c.exit);
    EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
  }
  // A month 13, a range running backwards, a single month with no range, and free text are all
  // refused with exit 2.
  for (const QString& bad : {QStringLiteral("2026-13..2026-12"), QStringLiteral("2026-05..2026-01"),
                             QStringLiteral("2026-01"), QStringLiteral("x' OR 1=1")}) {
    const test::CliRun r = run(clerk, {QStringLiteral("ledger"), QStringLiteral("balances"), QStringLiteral("--period"), bad});
    EXPECT_EQ(r.exit, 2) << bad.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Ugyldig periode"))) << r.err.toStdString();
  }
  // The refused calls wrote nothing, so the three postings are still the only ones.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 3);

  // Rights: reading the balances needs "R", recalculating "W" on the accounts, posting "W".
  const QString reader = staff(QStringLiteral("leser"), QStringLiteral("accounts=R;\r\nentries=R;\r\n"));
  // Read rights on both tables are enough for the balance list, while recalculating and posting
  // exit with 1.
  EXPECT_EQ(run(reader, {QStringLiteral("ledger"), QStringLiteral("balances")}).exit, 0);
  for (const QStringList& args :
       {QStringList{QStringLiteral("ledger"), QStringLiteral("recalculate")},
        QStringList{QStringLiteral("ledger"), QStringLiteral("post"), from, QStringLiteral("1920"), to,
                    QStringLiteral("6300"), sum, QStringLiteral("1"), text, QStringLiteral("t")}}) {
    const test::CliRun r = run(reader, args);
    EXPECT_EQ(r.exit, 1) << args.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Ingen tilgang"))) << r.err.toStdString();
  }
  // The refused post by the reader also leaves the count at three.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 3);
}

}  // namespace
