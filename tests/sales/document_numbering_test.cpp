// Document numbers and the defaults of new orders and invoices: "last + 1" per kind, the
// refusal of a number that is not a whole number, numbers drawn again under the lock when
// the row is saved, due dates from the terms, and the invoice delete rule.
#include "lines_fixture.h"
#include "registers/sales/document_numbers.h"
#include "registers/sales/document_rules.h"
#include "registers/sales/document_open.h"
#include "registers/sales/due_date.h"
#include "registers/sales/invoices.h"
#include "registers/sales/orders.h"
#include "support/registered_module.h"

#include <QDate>

using namespace bedrivo;
using namespace bedrivo::sales;

namespace {

// Test base over LinesTest with two SQL helpers; DocumentTableName maps each kind to its table, so
// one loop can check orders, invoices, offers and purchase orders alike.
class DocumentNumbering : public test::LinesTest {
 protected:
  // Reads a document's number back as text. The id is put into the SQL unquoted, so it must be one
  // that NewDocument or an insert returned.
  QString numberOf(DocumentKind kind, qint64 id) {
    return one(QStringLiteral("SELECT ordernumber FROM `%1` WHERE id=%2").arg(DocumentTableName(kind)).arg(id)).toString();
  }
  // Inserts one row per number, in list order, so ids rise in that order; "last by id" in the
  // cases below relies on it. Each number goes in quoted through db::SqlText, and the other
  // columns take the table's defaults.
  void rows(DocumentKind kind, const QStringList& numbers) {
    for (const QString& n : numbers)
      exec(QStringLiteral("INSERT INTO `%1` SET ordernumber=%2").arg(DocumentTableName(kind), db::SqlText(n)));
  }
};

TEST_F(DocumentNumbering, EachKindCountsOnFromItsLastNumber) {
  // Its order must match want[] at the loop's start: index k pairs each kind with its expected
  // number.
  const DocumentKind all[] = {DocumentKind::Order, DocumentKind::Invoice, DocumentKind::Offer,
                              DocumentKind::PurchaseOrder};
  // One seeding of existing numbers and the number each kind should hand out next.
  struct Case {
    QStringList existing;  // in id order
    // Expected next numbers, in the order of all[]: order, invoice, offer, purchase order.
    QString order, invoice, offer, po;
  } cases[] = {
      {{}, "1", "1", "1", "1"},
      {{"1005"}, "1006", "1006", "1006", "1006"},
      // The last by id for three kinds, the highest number for purchase orders.
      {{"2000", "1005"}, "1006", "1006", "1006", "2001"},
      {{" 77 "}, "78", "78", "78", "78"},
  };
  // Worked case {"2000","1005"}: orders, invoices and offers take the row with the highest id
  // (1005) and give 1006, while purchase orders take the highest number (2000) and give 2001. The
  // " 77 " case shows blanks around a number are ignored, and no rows gives 1.
  for (const Case& c : cases) {
    // All four tables are emptied, because every kind is seeded in the inner loop and one case
    // must not see the rows of the last.
    clear({"orders", "invoice", "offer", "po"});
    const QString want[] = {c.order, c.invoice, c.offer, c.po};
    for (int k = 0; k < 4; ++k) {
      rows(all[k], c.existing);
      // NewDocument has to store the row before it returns. The number is read from the table
      // after the cancel below, and the cancel only leaves the editing state.
      const qint64 id = NewDocument(*dm, all[k]);
      ASSERT_NE(id, 0) << c.existing.join(QLatin1Char(',')).toStdString();
      DocumentTable(*dm, all[k]).cancel();
      EXPECT_EQ(numberOf(all[k], id), want[k]) << DocumentTableName(all[k]).toStdString() << " after "
                                               << c.existing.join(QLatin1Char(',')).toStdString();
    }
  }
}

// Only the three kinds listed are checked for refusing a number with letters in it.
TEST_F(DocumentNumbering, ANumberThatIsNotAWholeNumberStopsTheInsert) {
  for (DocumentKind kind : {DocumentKind::Order, DocumentKind::Invoice, DocumentKind::PurchaseOrder}) {
    clear({"orders", "invoice", "po"});
    // Cleared per kind, so the count below sees only this kind's message.
    answers->clear();
    rows(kind, {QStringLiteral("12A")});
    // An id of 0 is the refusal. The message must name the offending number, no row may be added,
    // and the dataset must not be left editing.
    EXPECT_EQ(NewDocument(*dm, kind), 0);
    ASSERT_EQ(answers->messages().size(), 1);
    EXPECT_TRUE(answers->messages()[0].startsWith(QStringLiteral("FEIL: Kan ikke lage nytt nummer: nummeret «12A»")))
        << answers->messages()[0].toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(DocumentTableName(kind))).toInt(), 1);
    EXPECT_FALSE(DocumentTable(*dm, kind).isEditing());
  }
}

// Two connections race for the next order number. The number shown while typing is only
// provisional and is drawn again when the row is posted.
TEST_F(DocumentNumbering, ANumberTakenElsewhereMeanwhileIsNotUsedTwice) {
  rows(DocumentKind::Order, {QStringLiteral("500")});
  // A second workstation on its own connection.
  test::RegisteredModule other;
  ASSERT_TRUE(other.Connect(db_->params()));

  db::Dataset& mine = dm->OrderTable();
  ASSERT_TRUE(db::OpenTable(mine));
  // Insert shows 501 (500 + 1) but saves nothing yet.
  ASSERT_TRUE(mine.insert());
  EXPECT_EQ(mine.value(QStringLiteral("ordernumber")).toString(), QStringLiteral("501"));  // shown while typing
  // The other side saves 501 first, while this insert is still open.
  const qint64 theirs = NewDocument(other, DocumentKind::Order);
  ASSERT_NE(theirs, 0);
  other.OrderTable().cancel();
  EXPECT_EQ(numberOf(DocumentKind::Order, theirs), QStringLiteral("501"));
  // Posting draws the number again under the lock. It sees 501 is taken and stores 502 instead of
  // the 501 that was shown.
  ASSERT_TRUE(mine.post()) << mine.lastError().toStdString();
  // currentId() can be 0 after the post; lostId() then names the row that was just saved.
  EXPECT_EQ(numberOf(DocumentKind::Order, mine.currentId() ? mine.currentId() : mine.lostId()), QStringLiteral("502"));
  // Three distinct numbers (500, 501, 502) show that no number was used twice.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(DISTINCT ordernumber) FROM orders")).toInt(), 3);
}

// The number must come from the latest committed rows even when this connection's transaction
// already holds an older view of the table.
TEST_F(DocumentNumbering, ATransactionBegunBeforeTheLockStillSeesTheLastNumber) {
  rows(DocumentKind::Order, {QStringLiteral("10")});
  test::RegisteredModule other;
  ASSERT_TRUE(other.Connect(db_->params()));
  db::Dataset& mine = dm->OrderTable();
  ASSERT_TRUE(db::OpenTable(mine));
  {
    db::TransactionGuard tx(dm->connection());
    db::Result seen;  // the transaction's view is fixed from here on
    // The first read starts the transaction's snapshot. A plain read after it would not see the 11
    // the other connection commits next.
    ASSERT_TRUE(dm->connection().query(QStringLiteral("SELECT COUNT(*) FROM orders"), seen));
    const qint64 theirs = NewDocument(other, DocumentKind::Order);
    other.OrderTable().cancel();
    ASSERT_EQ(numberOf(DocumentKind::Order, theirs), QStringLiteral("11"));
    // If the post read the snapshot it would find 10 and hand out 11 again. The expected 12 below
    // shows it reads past the snapshot.
    ASSERT_TRUE(mine.insert());
    ASSERT_TRUE(mine.post()) << mine.lastError().toStdString();
    ASSERT_TRUE(tx.commit());
  }
  // In id order: the seed, the other connection's row, and this transaction's row.
  EXPECT_EQ(one(QStringLiteral("SELECT GROUP_CONCAT(ordernumber ORDER BY id) FROM orders")).toString(),
            QStringLiteral("10,11,12"));
}

// While an import runs for a table, inserts get no number and the imported number is kept on post.
TEST_F(DocumentNumbering, AnImportKeepsItsOwnNumbers) {
  rows(DocumentKind::Invoice, {QStringLiteral("9")});
  // Import mode for invoices only; it is switched off again before the check, since the flag is
  // held in App() and outlives this dataset.
  App().SetImportRunning(QStringLiteral("invoice"), true);
  db::Dataset& inv = dm->InvoiceTable();
  ASSERT_TRUE(db::OpenTable(inv));
  ASSERT_TRUE(inv.insert());
  // No provisional number while importing; otherwise it would be 10 (9 + 1).
  EXPECT_TRUE(inv.value(QStringLiteral("ordernumber")).isNull());
  inv.setValue(QStringLiteral("ordernumber"), QStringLiteral("4711"));
  ASSERT_TRUE(inv.post());
  App().SetImportRunning(QStringLiteral("invoice"), false);
  // The newest invoice must hold 4711, not a drawn 10.
  EXPECT_EQ(one(QStringLiteral("SELECT ordernumber FROM invoice ORDER BY id DESC LIMIT 1")).toString(), QStringLiteral("4711"));
}

TEST_F(DocumentNumbering, NewOrdersAndInvoicesGetTheirDefaults) {
  App().user.CurrentUserDepartment = QStringLiteral("Salg");
  // The terms setting "14 dager" becomes the invoice's payment text and sets its payment date 14
  // days ahead.
  WriteSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("FakturaDager"), QStringLiteral("14 dager"));
  const QDate today = QDate::currentDate();

  const qint64 order = NewOrder(*dm);
  ASSERT_NE(order, 0);
  db::Dataset& o = dm->OrderTable();
  // NewOrder leaves the order open for editing; the cancel ends that but keeps the stored row,
  // which the cases read back.
  EXPECT_TRUE(o.isEditing());
  o.cancel();
  const qint64 invoice = NewInvoice(*dm);
  ASSERT_NE(invoice, 0);
  dm->InvoiceTable().cancel();

  const struct {
    const char* table;
    qint64 id;
    const char* column;
    QVariant want;
  } cases[] = {
      {"orders", order, "orderdate", today},
      {"orders", order, "userid", 7},
      {"orders", order, "status", QStringLiteral("Ikke startet")},
      {"orders", order, "department", QStringLiteral("Salg")},
      {"orders", order, "vatcode", 0},
      {"orders", order, "external_contact", 0},
      {"orders", order, "user", 7},
      {"orders", order, "usergroup", 100},
      {"invoice", invoice, "orderdate", today},
      {"invoice", invoice, "deliverydate", today},
      {"invoice", invoice, "status", QStringLiteral("Ikke fakturert")},
      {"invoice", invoice, "payment", QStringLiteral("14 dager")},
      {"invoice", invoice, "paymentdate", today.addDays(14)},
      {"invoice", invoice, "currency", QStringLiteral("NOK")},
      {"invoice", invoice, "department", QStringLiteral("Salg")},
  };
  // Both sides are turned to strings, so dates, numbers and texts are compared by their text form;
  // the failure message names table and column.
  for (const auto& c : cases)
    EXPECT_EQ(one(QStringLiteral("SELECT `%1` FROM `%2` WHERE id=%3").arg(QLatin1String(c.column), QLatin1String(c.table)).arg(c.id)).toString(),
              c.want.toString())
        << c.table << "." << c.column;
}

TEST(DueDate, FollowsTheTerms) {
  // A fixed start date keeps the results independent of today.
  const QDate march1(2026, 3, 1);
  const struct {
    const char* terms;
    QDate due;
  } cases[] = {
      {"14 dager", QDate(2026, 3, 15)},
      {"7 dager", QDate(2026, 3, 8)},
      {"90 dager", QDate(2026, 5, 30)},
      {"Omgående", march1},
      {"Kontant", march1},
      {"Fri måned og 30 dager", march1},
      {"", march1},
      {"x dager", march1},
      {"1x dager", march1},
      {"5", march1},
  };
  // "<whole number> dager" adds that many days: 14 gives the 15th, and 90 runs past two month
  // ends. Any other terms, including empty text, a bare number, "x dager" and "1x dager", leave
  // the start date unchanged.
  for (const auto& c : cases) EXPECT_EQ(DueDate(march1, QString::fromUtf8(c.terms)), c.due) << c.terms;
}

TEST_F(DocumentNumbering, OnlyInvoicesNotYetInvoicedAreDeleted) {
  const qint64 company =
      insertRow(QStringLiteral("company"), {{QStringLiteral("companyname"), QStringLiteral("'Fjord Sjømat AS'")}}, {});
  // An empty filter lets every invoice inserted below be located after the reopen.
  db::Dataset& inv = dm->InvoiceTable();
  inv.setFilter(QString());
  // One invoice per known status, each with the same number and company, so only the status
  // differs.
  for (const QString& status : InvoiceStatuses()) {
    const qint64 id = insertRow(QStringLiteral("invoice"),
                                {{QStringLiteral("status"), db::SqlText(status)},
                                 {QStringLiteral("ordernumber"), QStringLiteral("'1023'")},
                                 {QStringLiteral("companyid"), QString::number(company)}},
                                {});
    // Reopened on every pass so the row just inserted can be located.
    ASSERT_TRUE(db::OpenTable(inv, true));
    ASSERT_TRUE(inv.locate(id));
    answers->clear();
    // A "yes" is queued, so a refusal here comes from the status rule, not from the answer.
    answers->yes();
    const bool gone = inv.remove();
    // Only the status "Ikke fakturert" may be deleted.
    const bool deletable = status == QLatin1String("Ikke fakturert");
    EXPECT_EQ(gone, deletable) << status.toStdString();
    // The question is asked only for the deletable status; other statuses are refused without
    // asking.
    EXPECT_EQ(answers->questions(),
              deletable ? QStringList{QStringLiteral("Slette fakturaen «1023 Fjord Sjømat AS»?")} : QStringList())
        << status.toStdString();
  }
}

// The delete questions name the document by number and company (read from the company
// when the lookup has not got it), or by what there is of them; "Nei" keeps the row.
TEST_F(DocumentNumbering, DeleteQuestionsNameTheDocument) {
  // A name with Æ, Ø, Å and & checks that the company name reaches the question unchanged.
  const qint64 company =
      insertRow(QStringLiteral("company"), {{QStringLiteral("companyname"), QStringLiteral("'Ærlig Øl & Å AS'")}}, {});
  struct Case {
    DocumentKind kind;
    const char* number;
    qint64 companyId;
    const char* question;
  } cases[] = {
      {DocumentKind::Order, "5012", company, "Slette ordren «5012 Ærlig Øl & Å AS»?"},
      {DocumentKind::Order, "5013", 0, "Slette ordren «5013»?"},
      {DocumentKind::Invoice, "88", company, "Slette fakturaen «88 Ærlig Øl & Å AS»?"},
      {DocumentKind::Invoice, "", company, "Slette fakturaen «Ærlig Øl & Å AS»?"},
  };
  for (const Case& c : cases) {
    const QString table = DocumentTableName(c.kind);
    // The status set on each row is the one that allows deletion, so only the answer decides the
    // removes below. A company id of 0 leaves just the number in the question, and an empty number
    // leaves just the company.
    const qint64 id = insertRow(table,
                                {{QStringLiteral("ordernumber"), db::SqlText(QString::fromUtf8(c.number))},
                                 {QStringLiteral("companyid"), QString::number(c.companyId)},
                                 {QStringLiteral("status"), c.kind == DocumentKind::Order
                                                                ? QStringLiteral("'Ikke startet'")
                                                                : QStringLiteral("'Ikke fakturert'")}},
                                {});
    db::Dataset& t = DocumentTable(*dm, c.kind);
    t.setFilter(QString());
    ASSERT_TRUE(db::OpenTable(t, true));
    ASSERT_TRUE(t.locate(id));
    const QString question = QString::fromUtf8(c.question);
    // The question is built directly first, then compared with the one remove() actually asks.
    EXPECT_EQ(c.kind == DocumentKind::Order ? DeleteOrderQuestion(t) : DeleteInvoiceQuestion(t), question);
    answers->clear();
    // "Nei": remove fails, the question was asked exactly once, and the row stays.
    answers->no();
    EXPECT_FALSE(t.remove());
    EXPECT_EQ(answers->questions(), QStringList{question});
    // The same question answered "yes" removes the row; the count below proves it is gone from the
    // table.
    answers->yes();
    EXPECT_TRUE(t.remove()) << c.question;
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE id=%2").arg(table).arg(id)).toInt(), 0);
  }
}

}  // namespace
