// bedrivo-cli orders|invoices end to end: the real program, logged in as staff users,
// from a new order to a paid invoice, with refusals for missing rights and bad input.
#include "cli_fixture.h"

#include <QFile>

using namespace bedrivo;

namespace {

// Drives the built bedrivo-cli program as a child process against the test database, logged in as
// staff users made by the CliTest fixture, and checks both what it prints and the rows it leaves
// behind. Exit 0 means done, exit 1 a refusal (missing rights, unknown records, a second approval,
// an overpayment, a failed login), and exit 2 wrong usage (malformed lines, numbers, dates or
// database names). Most refusal cases also check that nothing was written. run() logs in as the
// given user. Tests that must control the login themselves call RunProgram directly and spell out
// the socket, database and settings file. As the stock and total checks show, product() takes a
// code, a stock and a price.
class OrdersCli : public test::CliTest {};

// Each command is a separate process on the same database, so the state after each step is read
// back with one(). The total of 400 is 3 × 100 for P1 plus 2 × 50 for P:2.
TEST_F(OrdersCli, FromAWebShopOrderToAPaidInvoice) {
  product(QStringLiteral("P1"), 10, 100);
  product(QStringLiteral("P:2"), 5, 50);  // a code with ":" in it
  const QString seller = staff(QStringLiteral("selger"), allRights());

  // The quantity is taken after the last colon, so "P:2:2" is product P:2 with quantity 2. On
  // success the program prints only the new order number.
  test::CliRun r = run(seller, {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"),
                                QString::number(company), QStringLiteral("--line"), QStringLiteral("P1:3"),
                                QStringLiteral("--line"), QStringLiteral("P:2:2")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("1"));
  EXPECT_EQ(one(QStringLiteral("SELECT ordertotal FROM orders WHERE ordernumber='1'")).toDouble(), 400);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM items")).toInt(), 2);
  // one() reads the first row, and only one user exists here, so the order must belong to the
  // logged-in seller.
  EXPECT_EQ(one(QStringLiteral("SELECT userid FROM orders")).toLongLong(),
            one(QStringLiteral("SELECT id FROM users")).toLongLong());

  // Delivery takes the ordered quantities from stock (10 → 7 and 5 → 3) and, with everything
  // delivered, sets the delivery date.
  r = run(seller, {QStringLiteral("orders"), QStringLiteral("deliver"), QStringLiteral("1")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT instock FROM product WHERE productcode='P1'")).toDouble(), 7);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT instock FROM product WHERE productcode='P:2'")).toDouble(), 3);
  EXPECT_TRUE(one(QStringLiteral("SELECT deliverydate FROM orders")).toDate().isValid());

  // Invoicing prints the new invoice id and moves both item lines onto that invoice.
  r = run(seller, {QStringLiteral("orders"), QStringLiteral("invoice"), QStringLiteral("1")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("1"));
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM items WHERE invoiceid>0")).toInt(), 2);

  // Approval posts the net total of 400 from the sales account to receivables. The account numbers
  // match the PosteringKonto keys of the settings file used in the payment test.
  r = run(seller, {QStringLiteral("invoices"), QStringLiteral("approve"), QStringLiteral("1")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("Faktura 1 er godkjent, postering 1: 400.00 fra konto 3000 til konto 1500"));

  r = run(seller, {QStringLiteral("invoices"), QStringLiteral("pay"), QStringLiteral("1"), QStringLiteral("--amount"),
                   QStringLiteral("400"), QStringLiteral("--date"), QStringLiteral("2026-01-31")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("Faktura 1 er betalt, postering 2: 400.00 fra konto 1500 til konto 1920"));
  EXPECT_EQ(one(QStringLiteral("SELECT status FROM invoice")).toString(), QStringLiteral("Betalt"));
  EXPECT_EQ(one(QStringLiteral("SELECT paymentdate FROM invoice")).toDate(), QDate(2026, 1, 31));
  // Receivables return to 0, while the bank ends at 500, not 400: the account sums carry VAT, so
  // the 400 net becomes 500 with 25 %.
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT sum FROM accounts WHERE account=1500")).toDouble(), 0);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT sum FROM accounts WHERE account=1920")).toDouble(), 500);

  // Nothing twice.
  r = run(seller, {QStringLiteral("invoices"), QStringLiteral("approve"), QStringLiteral("1")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("allerede godkjent"))) << r.err.toStdString();
  // Invoicing the same order again is refused. The counts show no second invoice and no posting
  // beyond approval and payment.
  r = run(seller, {QStringLiteral("orders"), QStringLiteral("invoice"), QStringLiteral("1")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt(), 1);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 2);
}

// "lines deliver" delivers as the order's own delivery does: the delivery date only when
// everything was delivered, and never on an order whose status freezes it.
TEST_F(OrdersCli, LinesDeliveryWritesTheDeliveryDateAsTheOrderDoes) {
  product(QStringLiteral("P1"), 10, 100);
  const QString seller = staff(QStringLiteral("selger"), allRights());
  test::CliRun r = run(seller, {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"),
                                QString::number(company), QStringLiteral("--line"), QStringLiteral("P1:3")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // date() reads the order's delivery date fresh on each call. deliver() runs "lines deliver" for
  // order 1, adding --all when asked.
  const auto date = [this] { return one(QStringLiteral("SELECT deliverydate FROM orders WHERE ordernumber='1'")); };
  const auto deliver = [this, &seller](bool all) {
    QStringList args{QStringLiteral("lines"), QStringLiteral("deliver"), QStringLiteral("--order"), QStringLiteral("1")};
    if (all) args << QStringLiteral("--all");
    return run(seller, args);
  };

  r = deliver(false);  // as registered: no date
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_TRUE(date().isNull()) << date().toString().toStdString();

  // With --all all three units go out (stock 10 → 7), and since nothing is left undelivered, the
  // date becomes today.
  r = deliver(true);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("1 varelinjer er levert"));
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT instock FROM product WHERE productcode='P1'")).toDouble(), 7);
  EXPECT_EQ(date().toDate(), QDate::currentDate());

  // An invoiced order is not delivered again, and keeps its date as it is.
  exec(QStringLiteral("UPDATE orders SET status='Faktura', deliverydate=NULL"));
  // Every line gets volume 0 as well. The unchanged stock of 7 below shows that no line was
  // delivered again.
  exec(QStringLiteral("UPDATE items SET volume=0"));
  r = deliver(true);
  // A frozen status is a refusal (exit 1), not wrong usage. The message names both the order and
  // its status.
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Ordre 1 har status Faktura og leveres ikke"))) << r.err.toStdString();
  EXPECT_TRUE(date().isNull());
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT instock FROM product WHERE productcode='P1'")).toDouble(), 7);
}

// Each case runs one command and expects its exit code and a piece of its stderr. Rights and
// unknown records give exit 1. A --line without a quantity, or a command without its id, gives
// exit 2.
TEST_F(OrdersCli, RightsLoginAndInputAreChecked) {
  product(QStringLiteral("P1"), 10, 100);
  // The reader has only the rights spelled out in this string, one table per line, so the first
  // case's create is refused.
  const QString reader = staff(QStringLiteral("lager"), QStringLiteral("orders=R;\r\nitems=R;\r\ninvoice=R;\r\n"));
  const QString seller = staff(QStringLiteral("selger"), allRights());
  const struct {
    const char* what;
    QString user;
    QStringList args;
    int exit;
    const char* says;
  } cases[] = {
      {"no write right", reader,
       {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"), QString::number(company),
        QStringLiteral("--line"), QStringLiteral("P1:1")},
       1, "Ingen tilgang: brukeren"},
      {"unknown product", seller,
       {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"), QString::number(company),
        QStringLiteral("--line"), QStringLiteral("NOPE:1")},
       1, "Finner ikke varenummer: NOPE"},
      {"unknown company", seller,
       {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"), QStringLiteral("999999"),
        QStringLiteral("--line"), QStringLiteral("P1:1")},
       1, "Finner ikke firma 999999"},
      {"unknown order", seller, {QStringLiteral("orders"), QStringLiteral("deliver"), QStringLiteral("77")}, 1,
       "Finner ikke ordre 77"},
      {"bad line", seller,
       {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"), QString::number(company),
        QStringLiteral("--line"), QStringLiteral("P1")},
       2, "Feil i --line P1"},
      {"no action", seller, {QStringLiteral("invoices"), QStringLiteral("approve")}, 2, "Bruk:"},
  };
  // what names the case in any failure message, so a broken case can be found in the output.
  for (const auto& c : cases) {
    const test::CliRun r = run(c.user, c.args);
    EXPECT_EQ(r.exit, c.exit) << c.what << ": " << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.what << ": " << r.err.toStdString();
  }
  // Every case failed before storing anything, so no order exists after the loop.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM orders")).toInt(), 0);

  // A wrong password is a failed login.
  const test::ProgramRun r = test::RunProgram(
      QStringLiteral(BEDRIVO_CLI),
      {QStringLiteral("orders"), QStringLiteral("invoice"), QStringLiteral("1"), QStringLiteral("--socket"),
       test::TestServerSocket(), QStringLiteral("--database"), db_->name(), QStringLiteral("--user"), seller,
       QStringLiteral("--password"), QStringLiteral("feil"), QStringLiteral("--settings"),
       home.filePath(QStringLiteral("kvistel.ini"))},
      home.path(), home.path());
  // This run bypasses run() to give a wrong password. A failed login is a refusal (exit 1), not
  // wrong usage.
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Innloggingen mislyktes"))) << r.err.toStdString();
}

// Payments from scripts: amounts that are not amounts are wrong usage (exit 2), part
// payments leave the invoice outstanding, an overpayment needs --allow-overpayment, and a
// posting account that is not set up refuses the posting (exit 1) by name.
TEST_F(OrdersCli, PaymentsPartPaymentsAndPostingAccountsAreChecked) {
  product(QStringLiteral("P1"), 10, 100);
  const QString seller = staff(QStringLiteral("selger"), allRights());
  // ok() runs a command that must succeed and prints the full command line if it fails. It returns
  // the run so its output can be checked further.
  const auto ok = [&](const QStringList& args) {
    const test::CliRun r = run(seller, args);
    EXPECT_EQ(r.exit, 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << r.err.toStdString();
    return r;
  };
  ok({QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"), QString::number(company),
      QStringLiteral("--line"), QStringLiteral("P1:4")});
  ok({QStringLiteral("orders"), QStringLiteral("invoice"), QStringLiteral("1")});

  // Without the sales account nothing is approved.
  QFile ini(home.filePath(QStringLiteral("kvistel.ini")));
  // Opening WriteOnly truncates the file, so each write replaces the whole settings file. Here the
  // sales account key is present but empty.
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[STANDARD]\r\nPosteringKontoFaktura=\r\nPosteringKontoFordring=1500\r\nPosteringKontoBank=1920\r\n");
  ini.close();
  test::CliRun r = run(seller, {QStringLiteral("invoices"), QStringLiteral("approve"), QStringLiteral("1")});
  // The refusal names the empty key. No posting and no status change are left behind.
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("PosteringKontoFaktura"))) << r.err.toStdString();
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 0);
  EXPECT_EQ(one(QStringLiteral("SELECT status FROM invoice")).toString(), QStringLiteral("Ikke fakturert"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // All three accounts are set again, so the approval and the payments below can post.
  ini.write("[STANDARD]\r\nPosteringKontoFaktura=3000\r\nPosteringKontoFordring=1500\r\nPosteringKontoBank=1920\r\n");
  ini.close();
  ok({QStringLiteral("invoices"), QStringLiteral("approve"), QStringLiteral("1")});

  // The cases run in order against the same invoice of 400. Each expected sum_paid and status
  // therefore builds on the cases before it.
  const struct {
    const char* amount;  // nullptr: no --amount (what is left)
    bool allowOver;
    int exit;
    double paidAfter;
    const char* status;
    const char* says;
  } cases[] = {
      {"abc", false, 2, 0, "Fakturert", "Feil beløp"},
      {"", false, 2, 0, "Fakturert", "Feil beløp"},
      {"-5", false, 2, 0, "Fakturert", "Feil beløp"},
      {"150", false, 0, 150, "Fakturert", "delbetalt"},
      {"300", false, 1, 150, "Fakturert", "mer enn fakturabeløpet"},
      {nullptr, false, 0, 400, "Betalt", "er betalt"},
  };
  // Amounts that are not amounts, and negative ones, are usage errors and pay nothing. 150 is a
  // part payment, so the status stays Fakturert. 300 would bring the paid sum to 450, above 400,
  // so it is refused and 150 stays. With no --amount the remaining 250 is paid and the invoice
  // becomes Betalt.
  for (const auto& c : cases) {
    QStringList args = {QStringLiteral("invoices"), QStringLiteral("pay"), QStringLiteral("1")};
    // A null amount leaves --amount out entirely. That differs from the "" case, which passes
    // --amount with an empty value.
    if (c.amount) args << QStringLiteral("--amount") << QString::fromUtf8(c.amount);
    if (c.allowOver) args << QStringLiteral("--allow-overpayment");
    r = run(seller, args);
    const std::string what = c.amount ? c.amount : "(rest)";
    EXPECT_EQ(r.exit, c.exit) << what << ": " << r.err.toStdString();
    // Success texts come on stdout and refusals on stderr, so the expected words are looked for in
    // both.
    EXPECT_TRUE((r.out + r.err).contains(QString::fromUtf8(c.says))) << what << ": " << (r.out + r.err).toStdString();
    EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT sum_paid FROM invoice")).toDouble(), c.paidAfter) << what;
    EXPECT_EQ(one(QStringLiteral("SELECT status FROM invoice")).toString(), QString::fromUtf8(c.status)) << what;
  }
  // Exactly two payment postings exist, 150 and 250. The refused attempts posted nothing, and
  // receivables are back at 0.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM entries WHERE from_account=1500 AND to_account=1920")).toInt(), 2);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT sum FROM accounts WHERE account=1500")).toDouble(), 0);

  // An overpayment of a second invoice goes through only when allowed.
  ok({QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"), QString::number(company),
      QStringLiteral("--line"), QStringLiteral("P1:1")});
  ok({QStringLiteral("orders"), QStringLiteral("invoice"), QStringLiteral("2")});
  ok({QStringLiteral("invoices"), QStringLiteral("approve"), QStringLiteral("2")});
  // The second order's single line is 100 net, so paying 120 is an overpayment and is refused
  // without the flag.
  r = run(seller, {QStringLiteral("invoices"), QStringLiteral("pay"), QStringLiteral("2"), QStringLiteral("--amount"),
                   QStringLiteral("120")});
  EXPECT_EQ(r.exit, 1) << r.err.toStdString();
  // With --allow-overpayment the same 120 goes through and the invoice counts as paid.
  r = ok({QStringLiteral("invoices"), QStringLiteral("pay"), QStringLiteral("2"), QStringLiteral("--amount"),
          QStringLiteral("120"), QStringLiteral("--allow-overpayment")});
  EXPECT_EQ(one(QStringLiteral("SELECT status FROM invoice WHERE ordernumber='2'")).toString(), QStringLiteral("Betalt"));
}

// "products recount-insale" mends "I ordre" from the open orders.
TEST_F(OrdersCli, RecountInsaleSetsWhatOpenOrdersHold) {
  product(QStringLiteral("P1"), 10, 100);
  const QString seller = staff(QStringLiteral("selger"), allRights());
  ASSERT_EQ(run(seller, {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"),
                         QString::number(company), QStringLiteral("--line"), QStringLiteral("P1:3")})
                .exit,
            0);
  // Creating the order already counts its 3 units into insale.
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT insale FROM product")).toDouble(), 3);
  // A wrong value is written straight into the table, for the recount to correct.
  exec(QStringLiteral("UPDATE product SET insale=-5"));
  const test::CliRun r = run(seller, {QStringLiteral("products"), QStringLiteral("recount-insale")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // The output counts the corrected products: one here.
  EXPECT_TRUE(r.out.contains(QStringLiteral("1 varer er rettet"))) << r.out.toStdString();
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT insale FROM product")).toDouble(), 3);

  // The product is on the order's lines: "products delete" refuses and names the order.
  test::CliRun d = run(seller, {QStringLiteral("products"), QStringLiteral("delete"), QStringLiteral("P1")});
  // Deletion is refused while any item line refers to the product, and the message names the order
  // holding it.
  EXPECT_EQ(d.exit, 1);
  EXPECT_TRUE(d.err.contains(QStringLiteral("Varen «P1» står på ordre 1 og kan ikke slettes."))) << d.err.toStdString();
  // With every line gone, the same delete succeeds and the product row is removed.
  exec(QStringLiteral("DELETE FROM items"));
  d = run(seller, {QStringLiteral("products"), QStringLiteral("delete"), QStringLiteral("P1")});
  EXPECT_EQ(d.exit, 0) << d.err.toStdString();
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM product")).toInt(), 0);
}

// Numbers and dates from a script: anything that is not a finite number in range or a
// real date is refused as wrong usage, naming the value, and nothing is written.
TEST_F(OrdersCli, HostileNumbersAndDatesAreRefused) {
  product(QStringLiteral("P1"), 10, 100);
  const QString seller = staff(QStringLiteral("selger"), allRights());
  ASSERT_EQ(run(seller, {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"),
                         QString::number(company), QStringLiteral("--line"), QStringLiteral("P1:1")})
                .exit,
            0);
  // An approved invoice gives the --date cases a payable target.
  ASSERT_EQ(run(seller, {QStringLiteral("orders"), QStringLiteral("invoice"), QStringLiteral("1")}).exit, 0);
  ASSERT_EQ(run(seller, {QStringLiteral("invoices"), QStringLiteral("approve"), QStringLiteral("1")}).exit, 0);
  // state() packs the order, line and posting counts, every account sum and the invoice status
  // into one string. A single comparison then shows that no refused command wrote anything.
  const auto state = [this] {
    return one(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM orders), '/', (SELECT COUNT(*) FROM items), '/', "
                              "(SELECT COUNT(*) FROM entries), '/', (SELECT GROUP_CONCAT(sum ORDER BY account) FROM "
                              "accounts), '/', (SELECT status FROM invoice))"))
        .toString();
  };
  const QString before = state();
  const QStringList create = {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"),
                              QString::number(company)};
  const QStringList pay = {QStringLiteral("invoices"), QStringLiteral("pay"), QStringLiteral("1")};
  const struct {
    QStringList args;
    const char* says;
  } cases[] = {
      {create + QStringList{QStringLiteral("--line"), QStringLiteral("P1:nan")}, "\"nan\" er ikke et tall"},
      {create + QStringList{QStringLiteral("--line"), QStringLiteral("P1:inf")}, "\"inf\" er ikke et tall"},
      {create + QStringList{QStringLiteral("--line"), QStringLiteral("P1:-inf")}, "\"-inf\" er ikke et tall"},
      {create + QStringList{QStringLiteral("--line"), QStringLiteral("P1:1e308")}, "\"1e308\" er ikke et tall"},
      {create + QStringList{QStringLiteral("--line"), QStringLiteral("P1:0x10")}, "\"0x10\" er ikke et tall"},
      {create + QStringList{QStringLiteral("--line"), QStringLiteral("P1:1,5,5")}, "\"1,5,5\" er ikke et tall"},
      {create + QStringList{QStringLiteral("--line"), QStringLiteral("P1:")}, "\"\" er ikke et tall"},
      {create + QStringList{QStringLiteral("--line"), QStringLiteral("P1:99999999999999")},
       "99999999999999 er utenfor det tillatte området"},
      {create, "trenger minst én --line"},
      {pay + QStringList{QStringLiteral("--date"), QStringLiteral("2026-01-31x")}, "\"2026-01-31x\" er ikke en dato"},
      {pay + QStringList{QStringLiteral("--date"), QStringLiteral("2026-02-30")}, "\"2026-02-30\" er ikke en dato"},
      {pay + QStringList{QStringLiteral("--date"), QStringLiteral("1899-12-31")}, "\"1899-12-31\" er ikke en dato"},
      {pay + QStringList{QStringLiteral("--date"), QStringLiteral("2201-01-01")}, "\"2201-01-01\" er ikke en dato"},
      {pay + QStringList{QStringLiteral("--date"), QStringLiteral("31.01.2026")}, "\"31.01.2026\" er ikke en dato"},
      {{QStringLiteral("products"), QStringLiteral("weight-price"), QStringLiteral("--group"), QStringLiteral("A"),
        QStringLiteral("--kilo-price"), QStringLiteral("nan")},
       "\"nan\" er ikke et tall"},
  };
  // Every case must exit 2 and quote the value it refuses. The checked texts give 1e308 the "not a
  // number" message, but a 14-digit count the range message. Impossible days, years outside the
  // accepted range and other date formats are refused alike.
  for (const auto& c : cases) {
    const test::CliRun r = run(seller, c.args);
    EXPECT_EQ(r.exit, 2) << c.args.join(QLatin1Char(' ')).toStdString() << ": " << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.args.join(QLatin1Char(' ')).toStdString() << ": "
                                                           << r.err.toStdString();
  }
  EXPECT_EQ(state(), before);

  // What is sound still goes through: a decimal comma, and a date inside the range.
  test::CliRun r = run(seller, create + QStringList{QStringLiteral("--line"), QStringLiteral("P1:1,5")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // A decimal comma is read as a decimal point: "1,5" stores 1.5, while "1,5,5" was refused above.
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT itemcount FROM items ORDER BY id DESC LIMIT 1")).toDouble(), 1.5);
  // With no --amount this pays what is left, on a date inside the accepted range.
  r = run(seller, pay + QStringList{QStringLiteral("--date"), QStringLiteral("2026-01-31")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
}

// A database name is used as given or refused; it is never quietly made into another name.
TEST_F(OrdersCli, DatabaseNamesOutsideTheSafeLettersAreRefused) {
  // The name closes a backquoted identifier and then tries to drop the test database. It must be
  // refused whole.
  const QString hostile = QStringLiteral("x`; DROP DATABASE ") + db_->name() + QStringLiteral("; -- ");
  // The second name differs from an accepted form only by its hyphen. It must be refused, not
  // turned into a name without the hyphen.
  for (const QStringList& args :
       {QStringList{QStringLiteral("database"), QStringLiteral("create"), QStringLiteral("--database"), hostile},
        QStringList{QStringLiteral("demo-data"), QStringLiteral("--database"), QStringLiteral("bedrivo-test")}}) {
    const test::ProgramRun r = test::RunProgram(QStringLiteral(BEDRIVO_CLI),
                                                args + QStringList{QStringLiteral("--socket"), test::TestServerSocket()},
                                                home.path(), home.path());
    EXPECT_EQ(r.exit, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Ugyldig databasenavn"))) << r.err.toStdString();
  }
  // No schema was created under the hostile name, or under a form of either name with characters
  // taken out.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE 'x%DROP%' "
                               "OR SCHEMA_NAME LIKE 'xDROP%' OR SCHEMA_NAME LIKE 'bedrivotest%'"))
                .toInt(),
            0);
  // The test database still exists, exactly once. SqlText quotes its name for the query.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME=") +
                db::SqlText(db_->name()))
                .toInt(),
            1);
}

// A password file without end (a device) is refused at its size limit, not read until
// the memory runs out.
TEST_F(OrdersCli, EndlessPasswordFileIsRefused) {
  // /dev/zero never ends, so the program must stop reading at its 4096-byte limit and refuse with
  // exit 1, naming the file.
  const test::CliRun r = test::RunProgram(
      QStringLiteral(BEDRIVO_CLI),
      {QStringLiteral("orders"), QStringLiteral("invoice"), QStringLiteral("1"), QStringLiteral("--socket"),
       test::TestServerSocket(), QStringLiteral("--database"), db_->name(), QStringLiteral("--user"), QStringLiteral("x"),
       QStringLiteral("--password-file"), QStringLiteral("/dev/zero"), QStringLiteral("--settings"),
       home.filePath(QStringLiteral("kvistel.ini"))},
      home.path(), home.path());
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("/dev/zero er større enn 4096 byte"))) << r.err.toStdString();
}

}  // namespace
