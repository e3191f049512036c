// Payments and the posting accounts against the real database: typed amounts that are not
// amounts, part payments adding up to "Betalt", overpayments, posting-account settings that
// cannot be posted to, "Betalt" chosen on an invoice not yet approved, and the standard
// accounts a new company gets.
#include "documents_fixture.h"
#include "registers/ledger/entries.h"
#include "registers/sales/invoices.h"
#include "registers/sales/orders.h"

#include <QDate>

using namespace bedrivo;
using namespace bedrivo::sales;

namespace {

class Payments : public test::DocumentsTest {
 protected:
  // An approved invoice of 500 (VAT 125) for the customer, shown.
  qint64 approvedInvoice(double price = 100, double quantity = 5) {
    const qint64 id = NewInvoice(*dm);
    EXPECT_NE(id, 0);
    db::Dataset& inv = dm->InvoiceTable();
    inv.setValue(QStringLiteral("companyid"), customer);
    EXPECT_TRUE(inv.post()) << inv.lastError().toStdString();
    select(DocumentKind::Invoice, id);
    product(QStringLiteral("P%1").arg(id), 10, QStringLiteral("price=%1").arg(price));
    addLine(QStringLiteral("P%1").arg(id), quantity);
    EXPECT_TRUE(ApproveInvoice(*dm, nullptr));
    select(DocumentKind::Invoice, id);
    return id;
  }
  QString status(qint64 id) { return value("invoice", id, "status").toString(); }
};

TEST_F(Payments, TypedAmountsThatAreNotAmountsAreRefused) {
  const struct {
    const char* text;
    bool ok;
    double amount;
  } cases[] = {{"abc", false, 0},   {"", false, 0},        {"-5", false, 0},     {"0", false, 0},
               {"0,001", false, 0}, {"12abc", false, 0},   {"1.2.3", false, 0},  {"250", true, 250},
               {"250,5", true, 250.5}, {"1 250.75", true, 1250.75}, {" 99.999 ", true, 100}, {",5", true, 0.5}};
  for (const auto& c : cases) {
    double amount = -1;
    EXPECT_EQ(ParsePaymentAmount(QString::fromUtf8(c.text), &amount), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(amount, c.amount) << c.text;
    }
  }
}

// One table of payments on one invoice of 500: refused ones post nothing and change
// nothing; part payments add up; "Betalt" comes with the cent that completes it.
TEST_F(Payments, PartPaymentsAddUpAndOnlyTheWholeAmountMarksPaid) {
  const qint64 inv = approvedInvoice();
  const QDate due = value("invoice", inv, "paymentdate").toDate();
  const struct {
    double amount;
    bool allowOver;
    bool ok;
    double paidAfter;
    const char* statusAfter;
    const char* message;  // contains
  } steps[] = {
      {-5, false, false, 0, "Fakturert", kBadPaymentAmount},
      {0, false, false, 0, "Fakturert", kBadPaymentAmount},
      {200, false, true, 200, "Fakturert", nullptr},
      {299.99, false, true, 499.99, "Fakturert", nullptr},
      {5, false, false, 499.99, "Fakturert", "mer enn fakturabeløpet 500.00"},
      {0.01, false, true, 500, "Betalt", nullptr},
  };
  int entries = count(QStringLiteral("entries"));
  for (const auto& s : steps) {
    select(DocumentKind::Invoice, inv);
    answers->clear();
    InvoicePayment p = PaymentDefaults(*dm);
    EXPECT_NEAR(p.sum, std::max(0.0, 500 - value("invoice", inv, "sum_paid").toDouble()), 1e-6) << s.amount;
    p.sum = s.amount;
    PostingResult r;
    const Outcome paid = PayInvoice(*dm, p, &r, s.allowOver);
    EXPECT_EQ(paid.ok, s.ok) << s.amount;
    if (s.ok) ++entries;
    EXPECT_EQ(count(QStringLiteral("entries")), entries) << s.amount;
    EXPECT_DOUBLE_EQ(value("invoice", inv, "sum_paid").toDouble(), s.paidAfter) << s.amount;
    EXPECT_EQ(status(inv), QString::fromUtf8(s.statusAfter)) << s.amount;
    if (s.message) {
      EXPECT_TRUE(paid.text.contains(QString::fromUtf8(s.message))) << paid.text.toStdString();
    }
    EXPECT_TRUE(answers->messages().isEmpty()) << s.amount;  // the caller shows it
  }
  // Part payments left the due date alone; the one that completed it set the payment date.
  EXPECT_EQ(value("invoice", inv, "payd").toInt(), 1);
  EXPECT_EQ(value("invoice", inv, "paymentdate").toDate(), QDate::currentDate());
  EXPECT_NE(due, QDate());
  EXPECT_NEAR(balance(1500), 0, 1e-6);  // receivables back where they were
  EXPECT_DOUBLE_EQ(balance(1920), 625);
}

TEST_F(Payments, AnOverpaymentIsPostedOnlyWhenAllowed) {
  const qint64 inv = approvedInvoice();
  InvoicePayment p = PaymentDefaults(*dm);
  p.sum = 600;
  EXPECT_TRUE(p.overpays());
  EXPECT_FALSE(PayInvoice(*dm, p, nullptr));
  EXPECT_EQ(status(inv), QStringLiteral("Fakturert"));
  EXPECT_EQ(count(QStringLiteral("entries")), 1);
  select(DocumentKind::Invoice, inv);
  PostingResult r;
  ASSERT_TRUE(PayInvoice(*dm, p, &r, true));
  EXPECT_TRUE(r.paid);
  EXPECT_EQ(status(inv), QStringLiteral("Betalt"));
  EXPECT_DOUBLE_EQ(value("invoice", inv, "sum_paid").toDouble(), 600);
}

// Every posting refuses a posting account that is empty or not a whole number above 0:
// nothing is posted, the status stays, and the message names the setting.
TEST_F(Payments, PostingAccountsThatCannotBePostedToAreRefusedByName) {
  const QString std = QString::fromLatin1(kStandardSection);
  const struct {
    const char* key;
    const char* value;
    bool approving;  // else paying
  } cases[] = {{"PosteringKontoFaktura", "", true},          {"PosteringKontoFaktura", "salg", true},
               {"PosteringKontoFordring", "0", true},        {"PosteringKontoFordring", "-1500", false},
               {"PosteringKontoBank", "", false},            {"PosteringKontoBank", "19.20", false}};
  for (const auto& c : cases) {
    const QString key = QString::fromUtf8(c.key);
    qint64 inv = 0;
    if (c.approving) {
      inv = NewInvoice(*dm);
      select(DocumentKind::Invoice, inv);
    } else {
      inv = approvedInvoice();
    }
    const int entries = count(QStringLiteral("entries"));
    const QString before = status(inv);
    const QString kept = ReadSectionString(std, key);
    WriteSectionString(std, key, QString::fromUtf8(c.value));
    answers->clear();
    const Outcome done = c.approving ? ApproveInvoice(*dm, nullptr) : PayInvoice(*dm, PaymentDefaults(*dm), nullptr);
    WriteSectionString(std, key, kept);
    EXPECT_FALSE(done.ok) << c.key << "=" << c.value;
    EXPECT_EQ(count(QStringLiteral("entries")), entries) << c.key;
    EXPECT_EQ(status(inv), before) << c.key;
    EXPECT_TRUE(done.text.contains(key)) << done.text.toStdString();
    EXPECT_TRUE(done.text.contains(QStringLiteral("Ingenting er postert"))) << c.key;
  }
  // A typed account of 0 in the payment means the setting; a negative one is refused.
  const qint64 inv = approvedInvoice();
  InvoicePayment p = PaymentDefaults(*dm);
  EXPECT_EQ(p.toAccount, 1920);
  p.toAccount = 0;
  PostingResult r;
  ASSERT_TRUE(PayInvoice(*dm, p, &r));
  EXPECT_EQ(r.toAccount, 1920);
  EXPECT_EQ(status(inv), QStringLiteral("Betalt"));
}

// "Betalt" chosen by hand on an invoice not yet approved: the approval and the payment are
// posted together, or neither.
TEST_F(Payments, PayingAnUnapprovedInvoicePostsItsApprovalFirst) {
  const qint64 inv = NewInvoice(*dm);
  dm->InvoiceTable().setValue(QStringLiteral("companyid"), customer);
  ASSERT_TRUE(dm->InvoiceTable().post());
  select(DocumentKind::Invoice, inv);
  product(QStringLiteral("U1"), 10, QStringLiteral("price=80"));
  addLine(QStringLiteral("U1"), 5);
  select(DocumentKind::Invoice, inv);
  InvoicePayment p = PaymentDefaults(*dm);
  EXPECT_FALSE(PayInvoice(*dm, p, nullptr));  // not approved
  EXPECT_EQ(count(QStringLiteral("entries")), 0);
  p.approveFirst = true;
  p.sum = 100;  // a part payment: approved, not paid
  ASSERT_TRUE(PayInvoice(*dm, p, nullptr));
  EXPECT_EQ(status(inv), QStringLiteral("Fakturert"));
  EXPECT_EQ(count(QStringLiteral("entries WHERE from_account=3000 AND to_account=1500 AND sum=400")), 1);
  EXPECT_EQ(count(QStringLiteral("entries WHERE from_account=1500 AND to_account=1920 AND sum=100")), 1);
  EXPECT_DOUBLE_EQ(value("invoice", inv, "sum_paid").toDouble(), 100);
}

TEST_F(Payments, ANewCompanyGetsTheStandardChartAccountsAndKeepsItsOwn) {
  const QString std = QString::fromLatin1(kStandardSection);
  int n = 0;
  const ledger::PostingAccountSetting* s = ledger::PostingAccountSettings(&n);
  ASSERT_EQ(n, 6);
  for (int i = 0; i < n; ++i) WriteSectionString(std, QString::fromUtf8(s[i].key), QString());
  WriteSectionString(std, QStringLiteral("PosteringKontoBank"), QStringLiteral("1950"));
  const QStringList written = ledger::WriteStandardPostingAccounts();
  EXPECT_EQ(written.size(), 5);
  EXPECT_EQ(ReadSectionString(std, QStringLiteral("PosteringKontoBank")), QStringLiteral("1950"));
  QList<int> standard;
  for (int i = 0; i < n; ++i) standard << s[i].standardAccount;
  EXPECT_EQ(standard, (QList<int>{3000, 1500, 1920, 2700, 2400, 1900}));
  EXPECT_EQ(ReadSectionString(std, QStringLiteral("PosteringKontoFaktura")), QStringLiteral("3000"));
  EXPECT_EQ(ReadSectionString(std, QString::fromUtf8("PosteringKontoInnkjøp")), QStringLiteral("2400"));
  EXPECT_TRUE(ledger::WriteStandardPostingAccounts().isEmpty());
}

}  // namespace
