// Offers and purchase orders against the real database: an accepted offer's order with
// copies of every line, purchase orders made from offers and orders, ordering and receiving
// with their stock bookings at each step, and the payment posting.
#include "documents_fixture.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/invoices.h"
#include "registers/sales/offers.h"
#include "registers/sales/orders.h"
#include "registers/sales/purchase_orders.h"
#include "registers/sales/status_rules.h"

#include <QDate>

using namespace bedrivo;
using namespace bedrivo::sales;

namespace {

class Purchasing : public test::DocumentsTest {
 protected:
  // A new document of the kind for the customer, shown, with lines; `note` into object_text.
  qint64 newDocument(DocumentKind kind, const QList<QPair<QString, double>>& lines, const QString& note = {}) {
    const qint64 id = NewDocument(*dm, kind);
    EXPECT_NE(id, 0);
    db::Dataset& d = DocumentTable(*dm, kind);
    if (kind != DocumentKind::PurchaseOrder) {
      EXPECT_TRUE(ApplyCompanyToDocument(*dm, d, customer));
    }
    if (!d.isEditing()) d.edit();
    d.setValue(QStringLiteral("subject"), QStringLiteral("Varmepumpe"));
    d.setValue(QStringLiteral("object_text"), note);
    EXPECT_TRUE(d.post()) << d.lastError().toStdString();
    select(kind, id);
    for (const auto& [code, n] : lines) addLine(code, n);
    EXPECT_TRUE(SumDocumentLines(*dm, kind));
    return id;
  }
  QString status(const char* table, qint64 id) { return value(table, id, "status").toString(); }
};

TEST_F(Purchasing, AcceptedOfferBecomesAnOrderWithCopiesOfEveryLine) {
  product(QStringLiteral("P1"), 10);
  product(QStringLiteral("P2"), 1);
  const qint64 offer = newDocument(DocumentKind::Offer, {{QStringLiteral("P1"), 3}, {QStringLiteral("P2"), 2}},
                                   QStringLiteral("Gjelder i 30 dager"));
  EXPECT_EQ(status("offer", offer), QString::fromUtf8(kOfferNotSent));
  exec(QStringLiteral("UPDATE items SET EAN='7040000000017', weight=4.5, mark='A' WHERE offerid=%1").arg(offer));
  select(DocumentKind::Offer, offer);

  // The screen puts "Tilsagn" into the record before it asks.
  dm->OfferTable().edit();
  dm->OfferTable().setValue(QStringLiteral("status"), QString::fromUtf8(kOfferAccepted));
  OfferOrderResult made;
  ASSERT_TRUE(AcceptOffer(*dm, &made).ok);
  ASSERT_NE(made.orderId, 0);
  EXPECT_EQ(made.lines, 2);
  EXPECT_EQ(status("offer", offer), QString::fromUtf8(kOfferAccepted));
  EXPECT_EQ(value("orders", made.orderId, "ordernumber").toString(), made.orderNumber);
  EXPECT_EQ(value("orders", made.orderId, "companyid").toLongLong(), customer);
  EXPECT_EQ(value("orders", made.orderId, "external_contact").toLongLong(), contact);
  EXPECT_EQ(value("orders", made.orderId, "subject").toString(), QStringLiteral("Varmepumpe"));
  EXPECT_EQ(value("orders", made.orderId, "object_text").toString(), QStringLiteral("Gjelder i 30 dager"));
  EXPECT_EQ(status("orders", made.orderId), QString::fromUtf8(kOrderNew));
  EXPECT_DOUBLE_EQ(value("orders", made.orderId, "ordertotal").toDouble(), 500);
  // Copies: every column as the offer's line has it, the offer's own lines untouched.
  const QString columns = QStringLiteral("productcode, producttext, price, itemcount, EAN, weight, mark, sum, VATcode");
  EXPECT_EQ(one(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', %1) ORDER BY id) FROM items WHERE orderid=%2")
                    .arg(columns)
                    .arg(made.orderId))
                .toString(),
            one(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', %1) ORDER BY id) FROM items WHERE offerid=%2")
                    .arg(columns)
                    .arg(offer))
                .toString());
  EXPECT_EQ(count(QStringLiteral("items WHERE orderid=%1 AND COALESCE(offerid,0)=0").arg(made.orderId)), 2);
  EXPECT_EQ(count(QStringLiteral("items WHERE offerid=%1 AND COALESCE(orderid,0)=0").arg(offer)), 2);
  // The order's lines hold their goods for sale like any order line.
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1"), "insale"), 3);

  // A second acceptance (the screen asked first) makes a second order.
  select(DocumentKind::Offer, offer);
  OfferOrderResult again;
  ASSERT_TRUE(AcceptOffer(*dm, &again).ok);
  EXPECT_NE(again.orderId, made.orderId);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1"), "insale"), 6);
}

TEST_F(Purchasing, PurchaseOrderFromAnOfferSharesItsLinesAndHasNoSupplier) {
  product(QStringLiteral("P1"), 0);
  const qint64 offer = newDocument(DocumentKind::Offer, {{QStringLiteral("P1"), 4}});
  EXPECT_EQ(LinesOnPurchaseOrders(dm->connection(), DocumentKind::Offer, offer), 0);
  PurchaseFromResult made;
  ASSERT_TRUE(MakePurchaseOrder(*dm, DocumentKind::Offer, &made).ok);
  ASSERT_NE(made.poId, 0);
  EXPECT_EQ(made.lines, 1);
  EXPECT_EQ(count(QStringLiteral("items WHERE offerid=%1 AND poid=%2").arg(offer).arg(made.poId)), 1);
  EXPECT_EQ(value("po", made.poId, "companyid").toLongLong(), 0);
  EXPECT_EQ(value("po", made.poId, "subject").toString(), QStringLiteral("Varmepumpe"));
  EXPECT_EQ(status("po", made.poId), QString::fromUtf8(kPoNotOrdered));
  EXPECT_DOUBLE_EQ(value("po", made.poId, "ordercost").toDouble(), 240);  // 4 x cost 60
  EXPECT_EQ(LinesOnPurchaseOrders(dm->connection(), DocumentKind::Offer, offer), 1);

  // From an order the purchase order names the order.
  const qint64 order = newDocument(DocumentKind::Order, {{QStringLiteral("P1"), 1}});
  ASSERT_TRUE(MakePurchaseOrder(*dm, DocumentKind::Order, &made).ok);
  EXPECT_EQ(value("po", made.poId, "orderid").toLongLong(), order);
}

// Ordering and receiving a line of 10 in two steps, with the bookings at every step.
TEST_F(Purchasing, OrderingAndReceivingBookStockOnceAtEachStep) {
  product(QStringLiteral("P1"), 2);
  const qint64 po = newDocument(DocumentKind::PurchaseOrder, {{QStringLiteral("P1"), 10}});
  const auto setStatus = [&](const char* s, bool book) {
    select(DocumentKind::PurchaseOrder, po);
    PoStatusResult r;
    const Outcome o = SetPurchaseOrderStatus(*dm, QString::fromUtf8(s), book, &r);
    EXPECT_TRUE(o.ok) << o.text.toStdString();
    EXPECT_EQ(status("po", po), QString::fromUtf8(s));
    return r;
  };
  const struct {
    const char* status;
    double received;  // typed "Mottatt" before the status, -1: none typed
    double instock, inorder, remain;
    bool alreadyOrdered;
  } steps[] = {
      {kPoOrdered, -1, 2, 10, 10, false},
      {kPoOrdered, -1, 2, 10, 10, true},  // a second "Bestilt" books nothing
      {kPoConfirmed, -1, 2, 10, 10, false},
      {kPoPartlyReceived, 5, 7, 5, 5, false},
      {kPoPartlyReceived, 5, 7, 5, 5, false},  // the same receipt again books nothing more
      {kPoReceived, -1, 12, 0, 0, false},
      {kPoReceived, -1, 12, 0, 0, false},
  };
  for (const auto& s : steps) {
    if (s.received >= 0) {
      select(DocumentKind::PurchaseOrder, po);
      ASSERT_TRUE(SetReceivedQuantities(*dm, {{QStringLiteral("P1"), s.received}}, false).ok);
    }
    const PoStatusResult r = setStatus(s.status, true);
    EXPECT_EQ(r.alreadyOrdered, s.alreadyOrdered) << s.status;
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), s.instock) << s.status;
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1"), "inorder"), s.inorder) << s.status;
    EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT itemremain FROM items WHERE poid=%1").arg(po)).toDouble(), s.remain)
        << s.status;
  }
  EXPECT_EQ(one(QStringLiteral("SELECT DATE(lastorder) FROM product WHERE productcode='P1'")).toDate(),
            QDate::currentDate());
  EXPECT_FALSE(one(QStringLiteral("SELECT firstsale FROM product WHERE productcode='P1'")).isNull());
}

TEST_F(Purchasing, ReceivingRefusesOverReceiptAndUnknownCodesAndNoToStockMarksOnly) {
  product(QStringLiteral("P1"), 0);
  const qint64 po = newDocument(DocumentKind::PurchaseOrder, {{QStringLiteral("P1"), 4}});
  select(DocumentKind::PurchaseOrder, po);
  const Outcome over = SetReceivedQuantities(*dm, {{QStringLiteral("P1"), 6}}, false);
  EXPECT_FALSE(over.ok);
  EXPECT_TRUE(over.text.contains(QStringLiteral("P1"))) << over.text.toStdString();
  const Outcome unknown = SetReceivedQuantities(*dm, {{QStringLiteral("P1"), 1}, {QStringLiteral("X9"), 1}}, false);
  EXPECT_TRUE(unknown.text.contains(QStringLiteral("X9"))) << unknown.text.toStdString();
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT itemdelivered FROM items WHERE poid=%1").arg(po)).toDouble(), 0);
  ASSERT_TRUE(SetReceivedQuantities(*dm, {{QStringLiteral("P1"), 6}}, true).ok);
  EXPECT_EQ(OverReceivedLines(dm->connection(), po), 1);

  // Received without ever being ordered: stock goes up, nothing was on order to take out.
  ASSERT_TRUE(SetPurchaseOrderStatus(*dm, QString::fromUtf8(kPoPartlyReceived), true).ok);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 6);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1"), "inorder"), 0);

  // "Nei" to the stock question on "Alt mottatt": the lines show everything received and
  // the stock stays.
  const qint64 other = newDocument(DocumentKind::PurchaseOrder, {{QStringLiteral("P1"), 3}});
  select(DocumentKind::PurchaseOrder, other);
  ASSERT_TRUE(SetPurchaseOrderStatus(*dm, QString::fromUtf8(kPoReceived), false).ok);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 6);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT itemdelivered FROM items WHERE poid=%1").arg(other)).toDouble(), 3);
  EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT itemremain FROM items WHERE poid=%1").arg(other)).toDouble(), 0);
}

TEST_F(Purchasing, PaymentPostsFromBankToPurchasesOnceAndRefusesAMissingAccount) {
  product(QStringLiteral("P1"), 0);
  const QString std = QString::fromLatin1(kStandardSection);
  const QString purchaseKey = QString::fromUtf8(ledger::kAccountPurchase);
  exec(QStringLiteral("INSERT INTO accounts (account, bankaccount, sum) VALUES (2400,0,0)"));
  const qint64 po = newDocument(DocumentKind::PurchaseOrder, {{QStringLiteral("P1"), 5}});
  select(DocumentKind::PurchaseOrder, po);
  EXPECT_EQ(PoPaymentCaption(value("po", po, "ordernumber").toString()),
            QStringLiteral("Betaling inngående faktura / innkjøp nr.: ") + value("po", po, "ordernumber").toString());

  // Without the purchase account nothing is posted, and the message names the setting.
  WriteSectionString(std, purchaseKey, QString());
  const Outcome refused = PayPurchaseOrder(*dm, PoPaymentDefaults(*dm), nullptr);
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.text.contains(purchaseKey)) << refused.text.toStdString();
  EXPECT_EQ(count(QStringLiteral("entries")), 0);
  EXPECT_EQ(status("po", po), QString::fromUtf8(kPoNotOrdered));

  WriteSectionString(std, purchaseKey, QStringLiteral("2400"));
  const PoPayment p = PoPaymentDefaults(*dm);
  EXPECT_DOUBLE_EQ(p.sum, 300);
  EXPECT_EQ(p.text, QStringLiteral("Betaling innkjøp ") + value("po", po, "ordernumber").toString());
  EXPECT_EQ(p.toAccount, 2400);
  PostingResult posted;
  ASSERT_TRUE(PayPurchaseOrder(*dm, p, &posted).ok);
  EXPECT_EQ(status("po", po), QString::fromUtf8(kPoPaid));
  EXPECT_EQ(count(QStringLiteral("entries")), 1);
  EXPECT_EQ(posted.fromAccount, 1920);
  EXPECT_EQ(posted.toAccount, 2400);
  EXPECT_DOUBLE_EQ(posted.sum, 300);
  EXPECT_DOUBLE_EQ(posted.vatsum, 75);

  // Paid once: a second payment is refused and posts nothing. ("Betalt" is out of the
  // table's default filter: the purchase order is selected again, as a screen or a script
  // does.)
  select(DocumentKind::PurchaseOrder, po);
  EXPECT_EQ(PayPurchaseOrder(*dm, PoPaymentDefaults(*dm), nullptr).text, QString::fromUtf8(kPoNotPayable));
  EXPECT_EQ(count(QStringLiteral("entries")), 1);
}

}  // namespace
