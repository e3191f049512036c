// Orders to invoices to payments against the real database: stock, totals and postings at
// every step, frozen totals, credit notes and credit orders, reminders, "Dupliser", the
// header file, the status sums, and operations that fail half-way leaving nothing behind.
#include "documents_fixture.h"
#include "registers/sales/delivery.h"
#include "registers/sales/document_filters.h"
#include "registers/sales/document_status.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/invoices.h"
#include "registers/sales/order_header_file.h"
#include "registers/sales/orders.h"

#include <QDate>
#include <QFile>

using namespace bedrivo;
using namespace bedrivo::sales;

namespace {

// Calls the sales functions directly on the fixture's data module, dm, against the real test
// database, and checks rows, stock and ledger balances after each step. Most of these functions
// act on the document picked with select(), which the tests call again before each such step.
// Confirmation questions are answered through answers, whose questions and messages are checked
// too. order() and invoice() build a customer order with lines and its invoice. Other tests insert
// documents and lines directly with document() and line(), or make a step fail partway with a
// database trigger. Amounts carry 25 % VAT, so 500 net has 125 VAT.
class OrdersInvoices : public test::DocumentsTest {
 protected:
  // A new order for the customer with the terms given, shown, with lines.
  qint64 order(const QString& payment, const QList<QPair<QString, double>>& lines) {
    // NewOrder returns 0 when no order could be made, and the check reports that first.
    const qint64 id = NewOrder(*dm);
    EXPECT_NE(id, 0);
    db::Dataset& o = dm->OrderTable();
    // Fills the order from the customer. The contact and the delivery address checked in the first
    // test come from here.
    EXPECT_TRUE(ApplyCompanyToDocument(*dm, o, customer));
    o.setValue(QStringLiteral("payment"), payment);
    o.setValue(QStringLiteral("subject"), QStringLiteral("Varmepumpe"));
    // post() stores the header; select() then makes the stored order current, so the lines are
    // added to it.
    EXPECT_TRUE(o.post()) << o.lastError().toStdString();
    select(DocumentKind::Order, id);
    for (const auto& [code, n] : lines) addLine(code, n);
    // Sums the new lines into the order's ordertotal, orderVAT and profit.
    EXPECT_TRUE(SumDocumentLines(*dm, DocumentKind::Order));
    return id;
  }
  // Returns the new invoice's id, or 0 when InvoiceOrder finds nothing left to invoice.
  qint64 invoice(qint64 orderId) {
    select(DocumentKind::Order, orderId);
    OrderInvoiceResult r;
    EXPECT_TRUE(InvoiceOrder(*dm, &r));
    return r.invoiceId;
  }
};

// P2 has one unit in stock against two ordered, which splits delivery into what is available and
// the rest.
TEST_F(OrdersInvoices, OrderToPaymentWithStockTotalsAndPostingsAtEveryStep) {
  product(QStringLiteral("P1"), 10);
  product(QStringLiteral("P2"), 1);
  const qint64 o = order(QStringLiteral("14 dager"), {{QStringLiteral("P1"), 3}, {QStringLiteral("P2"), 2}});
  EXPECT_EQ(value("orders", o, "external_contact").toLongLong(), contact);
  EXPECT_EQ(QString::fromUtf8(value("orders", o, "deliveryaddress").toByteArray()),
            QStringLiteral("Fjordkraft Bygg AS\r\nStrandgata 4\r\n5013 Bergen"));
  EXPECT_DOUBLE_EQ(value("orders", o, "ordertotal").toDouble(), 500);
  EXPECT_DOUBLE_EQ(value("orders", o, "orderVAT").toDouble(), 125);
  EXPECT_DOUBLE_EQ(value("orders", o, "profit").toDouble(), 200);

  // "Lever tilgjengelige varer" then "Lever ordre": only what is in stock goes.
  ASSERT_TRUE(DeliverAvailable(*dm));
  // After both calls P1 has gone 10 → 7 and P2 1 → 0 with one unit still owed, so no delivery date
  // is set.
  ASSERT_TRUE(DeliverOrder(*dm, false));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 7);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P2")), 0);
  EXPECT_TRUE(value("orders", o, "deliverydate").isNull());  // not everything went
  // With true the owed unit goes out even without stock, taking P2 to −1. The now complete order
  // gets today's date.
  ASSERT_TRUE(DeliverOrder(*dm, true));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P2")), -1);
  EXPECT_EQ(value("orders", o, "deliverydate").toDate(), QDate::currentDate());

  // Status "Faktura": the invoice, its lines, terms and totals.
  ResetLog();
  // The log is reset and written to file, so the count below sees only lines from this invoicing.
  SetLogToFile(true);
  const qint64 inv = invoice(o);
  ASSERT_NE(inv, 0);
  EXPECT_EQ(value("orders", o, "status").toString(), QStringLiteral("Faktura"));
  EXPECT_EQ(count(QStringLiteral("items WHERE orderid=%1 AND invoiceid=%2").arg(o).arg(inv)), 2);
  EXPECT_EQ(value("invoice", inv, "companyid").toLongLong(), customer);
  EXPECT_EQ(value("invoice", inv, "subject").toString(), QStringLiteral("Varmepumpe"));
  EXPECT_EQ(value("invoice", inv, "payment").toString(), QStringLiteral("14 dager"));
  // The "14 dager" terms make the invoice due 14 days from today.
  EXPECT_EQ(value("invoice", inv, "paymentdate").toDate(), QDate::currentDate().addDays(14));
  EXPECT_EQ(value("invoice", inv, "status").toString(), QStringLiteral("Ikke fakturert"));
  EXPECT_DOUBLE_EQ(value("invoice", inv, "ordertotal").toDouble(), 500);
  EXPECT_DOUBLE_EQ(value("invoice", inv, "orderVAT").toDouble(), 125);
  EXPECT_EQ(logLinesWith(QStringLiteral("CurrentOrderID:%1").arg(o)).size(), 1);

  // A second "Faktura" moves nothing and says so.
  answers->clear();
  OrderInvoiceResult again;
  select(DocumentKind::Order, o);
  // A second call still succeeds, but returns invoice id 0 and makes no new invoice row.
  ASSERT_TRUE(InvoiceOrder(*dm, &again));
  EXPECT_EQ(again.invoiceId, 0);
  EXPECT_TRUE(answers->messages().isEmpty());  // the screen or command says kNothingToInvoice
  EXPECT_EQ(count(QStringLiteral("invoice")), 1);

  // Approval: sales to receivables, status "Fakturert".
  select(DocumentKind::Invoice, inv);
  EXPECT_TRUE(InvoiceNeedsApproval(QStringLiteral("Ikke fakturert"), 0));
  PostingResult approval;
  ASSERT_TRUE(ApproveInvoice(*dm, &approval));
  const QString number = value("invoice", inv, "ordernumber").toString();
  // entry() lists a posting's fields, as the two postings here show: its number, from and to
  // account, net, VAT, invoice number, customer and text.
  EXPECT_EQ(entry(approval.entryId),
            (QStringList{QStringLiteral("1"), QStringLiteral("3000"), QStringLiteral("1500"), QStringLiteral("500"),
                         QStringLiteral("125"), number, QString::number(customer), QStringLiteral("Varmepumpe")}));
  EXPECT_EQ(value("invoice", inv, "status").toString(), QStringLiteral("Fakturert"));
  EXPECT_DOUBLE_EQ(balance(3000), -500);
  EXPECT_DOUBLE_EQ(balance(1500), 625);  // 1500 carries VAT

  // Never a second posting.
  answers->clear();
  EXPECT_FALSE(InvoiceNeedsApproval(QStringLiteral("Fakturert"), 0));
  // The refusal comes back as the Outcome's text, and a null result pointer is accepted.
  EXPECT_EQ(ApproveInvoice(*dm, nullptr).text, QString::fromUtf8(kAlreadyApproved));
  EXPECT_EQ(count(QStringLiteral("entries")), 1);

  // Frozen: a line changed later (through the order, say) leaves the posted invoice alone.
  exec(QStringLiteral("UPDATE items SET price=1000 WHERE invoiceid=%1").arg(inv));
  // Resumming an approved invoice keeps the total it was posted with, 500, although its line now
  // costs 1000.
  ASSERT_TRUE(SumDocumentLines(*dm, DocumentKind::Invoice));
  EXPECT_DOUBLE_EQ(value("invoice", inv, "ordertotal").toDouble(), 500);

  // Payment: receivables to the bank; receivables back where they started.
  const InvoicePayment pay = PaymentDefaults(*dm);
  // The defaults are the invoice's net total of 500, 625 with VAT, and a text naming the invoice.
  EXPECT_DOUBLE_EQ(pay.sum, 500);
  EXPECT_DOUBLE_EQ(pay.inclVat(), 625);
  EXPECT_EQ(pay.text, QStringLiteral("Betaling faktura ") + number);
  EXPECT_EQ(PaymentCaption(number), QStringLiteral("Innbetaling faktura nr.: ") + number);
  EXPECT_TRUE(InvoicePayable(QStringLiteral("Fakturert"), 0));
  InvoicePayment paid = pay;
  // A payment date three days ahead replaces the due date on the invoice, as checked below.
  paid.date = QDate::currentDate().addDays(3);
  PostingResult payment;
  ASSERT_TRUE(PayInvoice(*dm, paid, &payment));
  EXPECT_EQ(entry(payment.entryId),
            (QStringList{QStringLiteral("2"), QStringLiteral("1500"), QStringLiteral("1920"), QStringLiteral("500"),
                         QStringLiteral("125"), number, QString::number(customer),
                         QStringLiteral("Betaling faktura ") + number}));
  EXPECT_EQ(value("invoice", inv, "status").toString(), QStringLiteral("Betalt"));
  EXPECT_EQ(value("invoice", inv, "payd").toInt(), 1);
  EXPECT_EQ(value("invoice", inv, "paymentdate").toDate(), paid.date);
  EXPECT_DOUBLE_EQ(value("invoice", inv, "sum_paid").toDouble(), 500);
  // Receivables went +625 at approval and −625 at payment; the bank holds the 625.
  EXPECT_DOUBLE_EQ(balance(1500), 0);
  EXPECT_DOUBLE_EQ(balance(1920), 625);

  select(DocumentKind::Invoice, inv);
  answers->clear();
  // Paying an invoice that is already paid is refused by name, and no third posting appears.
  EXPECT_EQ(PayInvoice(*dm, PaymentDefaults(*dm), nullptr).text, QString::fromUtf8(kNotPayable));
  EXPECT_EQ(count(QStringLiteral("entries")), 2);
}

// A locked price of 1000 replaces the line total of 100 in both the posting and the payment
// default. VAT follows the locked price at 250.
TEST_F(OrdersInvoices, FixedPriceInvoicesPostTheFixedPrice) {
  product(QStringLiteral("P1"), 10);
  const qint64 o = order(QStringLiteral("Omgående"), {{QStringLiteral("P1"), 1}});
  exec(QStringLiteral("UPDATE orders SET pricelock=1, lockedprice=1000 WHERE id=%1").arg(o));
  const qint64 inv = invoice(o);
  // "Omgående" terms make the invoice due today.
  EXPECT_EQ(value("invoice", inv, "paymentdate").toDate(), QDate::currentDate());
  select(DocumentKind::Invoice, inv);
  PostingResult approval;
  ASSERT_TRUE(ApproveInvoice(*dm, &approval));
  EXPECT_DOUBLE_EQ(approval.sum, 1000);
  EXPECT_DOUBLE_EQ(approval.vatsum, 250);
  select(DocumentKind::Invoice, inv);
  const InvoicePayment pay = PaymentDefaults(*dm);
  EXPECT_DOUBLE_EQ(pay.sum, 1000);
  ASSERT_TRUE(PayInvoice(*dm, pay, nullptr));
  EXPECT_DOUBLE_EQ(balance(1500), 0);
}

TEST_F(OrdersInvoices, CreditNotesNegateOnceAndPostTheOtherWay) {
  product(QStringLiteral("P1"), 10);
  const qint64 o = order(QStringLiteral("30 dager"), {{QStringLiteral("P1"), 2}});
  const qint64 inv = invoice(o);
  // One line of the invoice alone.
  line(QStringLiteral("invoiceid"), inv, QStringLiteral("P9"), 1, QStringLiteral("price=50"));
  select(DocumentKind::Invoice, inv);

  // Lines shared with the order: asked first; "no" changes nothing.
  answers->no();
  // The invoice's P1 line is also the order's, so the credit note asks first. Answering no leaves
  // the status and the quantities untouched.
  EXPECT_FALSE(MakeCreditNote(*dm));
  EXPECT_EQ(answers->questions(), QStringList{QString::fromUtf8(kSharedLinesQuestion)});
  EXPECT_EQ(value("invoice", inv, "status").toString(), QStringLiteral("Ikke fakturert"));
  EXPECT_EQ(count(QStringLiteral("items WHERE invoiceid=%1 AND itemcount<0").arg(inv)), 0);

  answers->yes();
  ASSERT_TRUE(MakeCreditNote(*dm));
  EXPECT_EQ(value("invoice", inv, "status").toString(), QStringLiteral("Kreditnota"));
  // Both lines turn negative: the shared P1 line and the invoice's own P9 line.
  EXPECT_EQ(count(QStringLiteral("items WHERE invoiceid=%1 AND itemcount<0").arg(inv)), 2);
  // −250 is −(2 × 100 + 50), P1 costing 100.
  EXPECT_DOUBLE_EQ(value("invoice", inv, "ordertotal").toDouble(), -250);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT SUM(sum) FROM items WHERE invoiceid=%1").arg(inv)).toDouble(), -250);

  PostingResult approval;
  ASSERT_TRUE(ApproveInvoice(*dm, &approval));
  // A credit note posts the other way, receivables to sales, with a positive sum of 250, and is
  // marked settled with payd = 1.
  EXPECT_EQ(approval.fromAccount, 1500);
  EXPECT_EQ(approval.toAccount, 3000);
  EXPECT_DOUBLE_EQ(approval.sum, 250);
  EXPECT_EQ(value("invoice", inv, "status").toString(), QStringLiteral("Kreditnota"));
  EXPECT_EQ(value("invoice", inv, "payd").toInt(), 1);
  EXPECT_DOUBLE_EQ(balance(3000), 250);
  select(DocumentKind::Invoice, inv);
  // Once approved, neither a second approval nor a second credit note goes through, and only one
  // posting exists.
  EXPECT_FALSE(ApproveInvoice(*dm, nullptr));
  EXPECT_FALSE(MakeCreditNote(*dm));  // only while not invoiced
  EXPECT_EQ(count(QStringLiteral("entries")), 1);
}

TEST_F(OrdersInvoices, CreditOrdersNegateOnceSumOnceAndBookGoodsBack) {
  product(QStringLiteral("P1"), 10);
  const qint64 o = order(QStringLiteral("30 dager"), {{QStringLiteral("P1"), 2}});
  ASSERT_TRUE(DeliverOrder(*dm, true));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 8);
  // This line is already negative, −1, and must keep its sign when the order is turned.
  line(QStringLiteral("orderid"), o, QStringLiteral("P1"), -1, QStringLiteral("price=100"));
  select(DocumentKind::Order, o);

  ASSERT_TRUE(MakeCreditOrder(*dm));
  EXPECT_EQ(value("orders", o, "status").toString(), QStringLiteral("Kreditordre"));
  // −300 is −(2 × 100) + (−1 × 100), so only the positive line was negated. The VAT of −75 is 25 %
  // of that.
  EXPECT_DOUBLE_EQ(value("orders", o, "ordertotal").toDouble(), -300);
  EXPECT_DOUBLE_EQ(value("orders", o, "orderVAT").toDouble(), -75);
  ASSERT_TRUE(MakeCreditOrder(*dm));  // twice: nothing more turns
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT SUM(itemcount) FROM items WHERE orderid=%1").arg(o)).toDouble(), -3);

  // The credit order's delivery returns exactly its quantities.
  select(DocumentKind::Order, o);
  // Delivering the credit order returns its 3 units (stock 8 → 11). A second delivery adds nothing
  // more.
  ASSERT_TRUE(DeliverOrder(*dm, true));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 11);
  ASSERT_TRUE(DeliverOrder(*dm, true));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 11);
  // Totals stay frozen afterwards.
  exec(QStringLiteral("UPDATE items SET price=1 WHERE orderid=%1").arg(o));
  // Resumming after a price change keeps the credit order's total at −300.
  ASSERT_TRUE(SumDocumentLines(*dm, DocumentKind::Order));
  EXPECT_DOUBLE_EQ(value("orders", o, "ordertotal").toDouble(), -300);
}

TEST_F(OrdersInvoices, FrozenOrdersAreNotDelivered) {
  product(QStringLiteral("P1"), 10);
  for (const char* status : {"Faktura", "Balanse", "Ferdig"}) {
    const qint64 o = document(DocumentKind::Order, QStringLiteral("status='%1'").arg(QLatin1String(status)));
    line(QStringLiteral("orderid"), o, QStringLiteral("P1"), 4);
    select(DocumentKind::Order, o);
    // Each of these statuses refuses delivery before any line moves: the stock stays at 10 and no
    // date is set.
    EXPECT_FALSE(DeliverOrder(*dm, true)) << status;
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 10) << status;
    EXPECT_TRUE(value("orders", o, "deliverydate").isNull()) << status;
  }
  // An order without lines delivers nothing and gets no delivery date.
  const qint64 empty = document(DocumentKind::Order);
  select(DocumentKind::Order, empty);
  EXPECT_TRUE(DeliverOrder(*dm, true));
  EXPECT_TRUE(value("orders", empty, "deliverydate").isNull());
}

TEST_F(OrdersInvoices, RemindersRecordTwoFeesAndNeverForUninvoiced) {
  const qint64 inv = document(DocumentKind::Invoice, QStringLiteral("status='Ikke fakturert'"));
  select(DocumentKind::Invoice, inv);
  EXPECT_FALSE(RecordReminder(*dm));
  EXPECT_TRUE(value("invoice", inv, "remainderdate1").isNull());

  exec(QStringLiteral("UPDATE invoice SET status='Fakturert' WHERE id=%1").arg(inv));
  select(DocumentKind::Invoice, inv);
  // ReminderFee() gives the fee in force, 62 here. The first reminder records it with today's date
  // and sets status Purring.
  EXPECT_DOUBLE_EQ(ReminderFee(), 62);
  ASSERT_TRUE(RecordReminder(*dm));
  EXPECT_EQ(value("invoice", inv, "status").toString(), QStringLiteral("Purring"));
  EXPECT_DOUBLE_EQ(value("invoice", inv, "remaindersum1").toDouble(), 62);
  EXPECT_EQ(value("invoice", inv, "remainderdate1").toDate(), QDate::currentDate());
  EXPECT_TRUE(value("invoice", inv, "remainderdate2").isNull());

  // A new fee affects only the second reminder. The first keeps the 62 it was recorded with.
  WriteSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("PurreGebyr"), QStringLiteral("75"));
  select(DocumentKind::Invoice, inv);
  ASSERT_TRUE(RecordReminder(*dm));
  EXPECT_DOUBLE_EQ(value("invoice", inv, "remaindersum1").toDouble(), 62);
  EXPECT_DOUBLE_EQ(value("invoice", inv, "remaindersum2").toDouble(), 75);
  EXPECT_EQ(value("invoice", inv, "remainderdate2").toDate(), QDate::currentDate());

  select(DocumentKind::Invoice, inv);
  // Marking an invoice as credited sets status Kreditert and payd = 1.
  ASSERT_TRUE(MarkInvoiceCredited(*dm));
  EXPECT_EQ(value("invoice", inv, "status").toString(), QStringLiteral("Kreditert"));
  EXPECT_EQ(value("invoice", inv, "payd").toInt(), 1);
}

TEST_F(OrdersInvoices, FailuresHalfWayLeaveNothingBehind) {
  product(QStringLiteral("P1"), 10);
  const qint64 o = order(QStringLiteral("14 dager"), {{QStringLiteral("P1"), 1}});

  // Moving the lines fails: no invoice, the order as it was.
  exec(QStringLiteral("CREATE TRIGGER items_refuse BEFORE UPDATE ON items FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='linjene er stengt'"));
  select(DocumentKind::Order, o);
  answers->clear();
  // The trigger makes moving the lines fail, so the checks below show that the whole invoicing was
  // undone. They also show that the database's message reaches the Outcome text.
  const Outcome refused = InvoiceOrder(*dm, nullptr);
  EXPECT_FALSE(refused.ok);
  exec(QStringLiteral("DROP TRIGGER items_refuse"));
  EXPECT_EQ(count(QStringLiteral("invoice")), 0);
  // The order keeps its first status. No invoice row and no moved line remain.
  EXPECT_EQ(value("orders", o, "status").toString(), QStringLiteral("Ikke startet"));
  EXPECT_EQ(count(QStringLiteral("items WHERE invoiceid>0")), 0);
  EXPECT_TRUE(refused.text.contains(QStringLiteral("linjene er stengt"))) << refused.text.toStdString();

  // The posting fails: the invoice stays unapproved.
  const qint64 inv = invoice(o);
  ASSERT_NE(inv, 0);
  exec(QStringLiteral("CREATE TRIGGER entries_refuse BEFORE INSERT ON entries FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='hovedboken er stengt'"));
  select(DocumentKind::Invoice, inv);
  // With postings blocked, the approval fails and leaves the invoice unapproved.
  EXPECT_FALSE(ApproveInvoice(*dm, nullptr));
  EXPECT_EQ(value("invoice", inv, "status").toString(), QStringLiteral("Ikke fakturert"));
  EXPECT_EQ(count(QStringLiteral("entries")), 0);
  exec(QStringLiteral("DROP TRIGGER entries_refuse"));

  // The invoice cannot be saved after the payment's posting: neither is kept.
  select(DocumentKind::Invoice, inv);
  ASSERT_TRUE(ApproveInvoice(*dm, nullptr));
  exec(QStringLiteral("CREATE TRIGGER invoice_refuse BEFORE UPDATE ON invoice FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='fakturaene er stengt'"));
  select(DocumentKind::Invoice, inv);
  // The invoice update fails after the payment's posting. That posting is undone too, so entries
  // stays at 1, the approval, and the bank at 0.
  EXPECT_FALSE(PayInvoice(*dm, PaymentDefaults(*dm), nullptr));
  exec(QStringLiteral("DROP TRIGGER invoice_refuse"));
  EXPECT_EQ(value("invoice", inv, "status").toString(), QStringLiteral("Fakturert"));
  EXPECT_EQ(count(QStringLiteral("entries")), 1);
  EXPECT_DOUBLE_EQ(balance(1920), 0);
}

TEST_F(OrdersInvoices, DuplicateCopiesHeaderAndLinesIntoANewOrder) {
  product(QStringLiteral("P1"), 10);
  product(QStringLiteral("P2"), 10);
  const qint64 o = order(QStringLiteral("30 dager"), {{QStringLiteral("P1"), 2}, {QStringLiteral("P2"), 1}});
  // The header texts hold ";" and CR LF, so that both the copy and the header file can be checked
  // for keeping them.
  exec(QStringLiteral("UPDATE orders SET currency='EUR', pricelock=1, lockedprice=999.5, pricelocktext='Fast; avtalt', "
                      "subject='Tak; vegger', transport='Bil', status='Pågående', object_text='Linje 1\\r\\nLinje 2' "
                      "WHERE id=%1")
           .arg(o));
  // The lines are marked delivered, with a serial and a 10 % discount. The copy must reset the
  // delivery but keep the serial and the discount.
  exec(QStringLiteral("UPDATE items SET itemdelivered=1, volume=1, serial='SN-1', discount=10 WHERE orderid=%1").arg(o));
  select(DocumentKind::Order, o);

  const qint64 copy = DuplicateOrder(*dm);
  ASSERT_NE(copy, 0);
  // The copy gets its own number, starts as "Ikke startet" on today's date, and becomes the
  // current order.
  EXPECT_NE(value("orders", copy, "ordernumber"), value("orders", o, "ordernumber"));
  EXPECT_EQ(value("orders", copy, "status").toString(), QStringLiteral("Ikke startet"));
  EXPECT_EQ(value("orders", copy, "orderdate").toDate(), QDate::currentDate());
  // Every field named by OrderHeaderFields() must equal the original's.
  for (const QString& f : OrderHeaderFields())
    EXPECT_EQ(value("orders", copy, f.toLatin1().constData()), value("orders", o, f.toLatin1().constData()))
        << f.toStdString();
  EXPECT_EQ(App().doc.CurrentOrderId, copy);
  EXPECT_EQ(count(QStringLiteral("items WHERE orderid=%1 AND itemdelivered=0 AND volume=0 AND serial='SN-1' AND "
                                 "discount=10")
                      .arg(copy)),
            2);
  // 270 is (2 × 100 + 1 × 100) less the 10 % discount.
  EXPECT_DOUBLE_EQ(value("orders", copy, "ordertotal").toDouble(), 270);  // summed from the copied lines

  // The header file, for compatibility: its texts survive ";" and line breaks.
  QFile f(OrderHeaderFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString line = QString::fromUtf8(f.readAll()).trimmed();
  // 19 separators mean 20 fields, so the ";" inside the texts is not written as a separator.
  EXPECT_EQ(line.count(QLatin1Char(';')), 19);
  const auto fields = ParseOrderHeaderLine(line);
  ASSERT_EQ(fields.size(), 20);
  // By position, field 2 is subject, 5 object_text, 17 pricelocktext and 19 currency, each read
  // back as written.
  EXPECT_EQ(fields[2].second, QStringLiteral("Tak; vegger"));
  EXPECT_EQ(fields[5].second, QStringLiteral("Linje 1\r\nLinje 2"));
  EXPECT_EQ(fields[17].second, QStringLiteral("Fast; avtalt"));
  EXPECT_EQ(fields[19].second, QStringLiteral("EUR"));

  // Read back into a record being edited, as the older flow did.
  db::Dataset& orders = dm->OrderTable();
  ASSERT_TRUE(NewOrder(*dm) != 0);
  // ReadOrderHeaderFile fills the new record while it is still in edit; post() then stores it.
  ASSERT_TRUE(ReadOrderHeaderFile(orders));
  ASSERT_TRUE(orders.post());
  // The id comes from currentId(), or from lostId() when the posted row is no longer current.
  const qint64 third = orders.currentId() ? orders.currentId() : orders.lostId();
  EXPECT_EQ(value("orders", third, "subject").toString(), QStringLiteral("Tak; vegger"));
  EXPECT_DOUBLE_EQ(value("orders", third, "lockedprice").toDouble(), 999.5);
  EXPECT_EQ(value("orders", third, "currency").toString(), QStringLiteral("EUR"));
}

TEST_F(OrdersInvoices, StatusSumsOverTheListNeverDivideByZero) {
  db::Dataset& orders = dm->OrderTable();
  const struct {
    const char* rows;  // ordertotal/orderVAT/profit per order
    int count;
    double total, inclVat, profit, percent;
  } cases[] = {
      {"", 0, 0, 0, 0, 0},
      {"1000/250/200,500/125/50", 2, 1500, 1875, 250, 250.0 / 1500 * 100},
      {"0/0/10", 1, 0, 0, 10, 0},
  };
  // No orders gives all zeros. Two orders give 1500 net, 1875 with VAT and a profit of 250, which
  // is 16.67 % of 1500. A zero total with a profit of 10 gives 0 % instead of dividing by zero.
  for (const auto& c : cases) {
    clear({"orders"});
    for (const QString& r : QString::fromLatin1(c.rows).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      const QStringList v = r.split(QLatin1Char('/'));
      document(DocumentKind::Order, QStringLiteral("ordertotal=%1, orderVAT=%2, profit=%3").arg(v[0], v[1], v[2]));
    }
    // SumStatus sums over the orders this filter leaves, so the filter is set before each call.
    orders.setFilter(QStringLiteral("status<>'Ferdig'"));
    DocumentStatusSums s;
    QString error;
    ASSERT_TRUE(SumStatus(orders, &s, &error)) << error.toStdString();
    EXPECT_EQ(s.count, c.count) << c.rows;
    EXPECT_DOUBLE_EQ(s.total, c.total) << c.rows;
    EXPECT_DOUBLE_EQ(s.totalInclVat, c.inclVat) << c.rows;
    EXPECT_DOUBLE_EQ(s.profit, c.profit) << c.rows;
    EXPECT_DOUBLE_EQ(s.profitPercent, c.percent) << c.rows;
  }
  EXPECT_EQ(OrderStatusHeading(2), QStringLiteral("Sum 2 ordrer:"));
  EXPECT_EQ(InvoiceStatusHeading(3), QStringLiteral("Sum 3 fakturaer:"));
  // The percentage is shown with two decimals: 16.666 becomes 16.67%.
  EXPECT_EQ(StatusPercent(16.666), QStringLiteral("16.67%"));
}

TEST_F(OrdersInvoices, ListFiltersKeepTypedTextLiteralAndSelectWhatTheySay) {
  const auto orders = [&](const QString& filter) { return count(QStringLiteral("orders WHERE ") + filter); };
  // The first subject holds a quote, a backslash and a percent sign, escaped here for SQL.
  document(DocumentKind::Order, QStringLiteral("subject='O''Brien \\\\ 100%', userid=7, status='Pågående'"));
  document(DocumentKind::Order, QStringLiteral("subject='Tak', userid=3, persons='KA, OL', status='Utsatt'"));
  document(DocumentKind::Order, QStringLiteral("subject='Vegg', userid=7, status='Ferdig'"));
  document(DocumentKind::Order, QStringLiteral("subject='Gulv', userid=3, persons='KA', status='Pågående'"));
  const struct {
    QString filter;
    int rows;
  } cases[] = {
      {DocumentSearchFilter(QStringLiteral("O'Brien")), 1},
      {DocumentSearchFilter(QStringLiteral("\\")), 1},
      {DocumentSearchFilter(QStringLiteral("'; DROP TABLE orders; --")), 0},
      {DocumentSearchFilter(QStringLiteral("T_k")), 1},  // "_" typed stays a wildcard
      {DocumentStatusFilter(QStringLiteral("Pågående")), 2},
      {DocumentStatusFilter(QStringLiteral("x' OR '1'='1")), 0},
      {OrdersNotFinishedFilter(), 3},
      {MyOrdersInProgressFilter(7, QStringLiteral("OL")), 2},
      {MyOrdersInProgressFilter(7, QString()), 1},
      {MyOrdersInProgressFilter(7, QStringLiteral("\" OR 1=1 OR \"")), 1},
      {MyInvolvedOrdersFilter(7, QStringLiteral("OL")), 3},
      {DocumentCompanyFilter(0), 0},
  };
  // Typed quotes and backslashes match literally, and injected SQL matches nothing. With OL,
  // MyOrdersInProgress counts user 7's open order plus the Utsatt order that lists OL.
  // MyInvolvedOrders also counts user 7's Ferdig order, making 3.
  for (const auto& c : cases) EXPECT_EQ(orders(c.filter), c.rows) << c.filter.toStdString();
  EXPECT_EQ(DocumentCompanyFilter(0), QStringLiteral("companyid=0"));
  EXPECT_EQ(DocumentStatusFilter(QStringLiteral("Ferdig")), QStringLiteral("status='Ferdig'"));

  // Receivables: approved, or overdue and unpaid in any status but a credit note.
  const QDate today = QDate::currentDate();
  const struct {
    const char* status;
    int payd;
    int dueInDays;
    bool outstanding, overdue;
  } invoices[] = {
      {"Fakturert", 0, 10, true, false}, {"Purring", 0, -3, true, true},   {"Betalt", 1, -3, false, false},
      {"Kreditnota", 0, -3, false, false}, {"Ikke fakturert", 0, -1, true, true}, {"Feil", 0, 5, false, false},
  };
  // Each invoice is alone in a cleared table. An "Ikke fakturert" invoice a day overdue counts as
  // both outstanding and overdue, while "Feil" due in five days counts as neither.
  for (const auto& i : invoices) {
    clear({"invoice"});
    document(DocumentKind::Invoice, QStringLiteral("status='%1', payd=%2, paymentdate=%3")
                                        .arg(QString::fromUtf8(i.status))
                                        .arg(i.payd)
                                        .arg(db::SqlDate(today.addDays(i.dueInDays))));
    EXPECT_EQ(count(QStringLiteral("invoice WHERE ") + InvoicesOutstandingFilter(today)), i.outstanding ? 1 : 0) << i.status;
    EXPECT_EQ(count(QStringLiteral("invoice WHERE ") + InvoicesOverdueFilter(today)), i.overdue ? 1 : 0) << i.status;
  }
  // The cut-off is seven days before the given day, written with dots between its parts.
  EXPECT_EQ(LastWeekFilter(QDate(2026, 3, 8)), QStringLiteral("orderdate>'2026.03.01'"));
}

}  // namespace
