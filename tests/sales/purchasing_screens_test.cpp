// The offer and purchase-order screens driven as a user, offscreen, over the real
// database: an offer made, printed, accepted into an order and turned into a purchase
// order; the purchase order ordered, partly received, fully received and paid, with stock,
// the quantity on order, postings and statuses checked at each step.
#include "document_screens_fixture.h"
#include "print/print_settings.h"
#include "registers/sales/offers.h"
#include "registers/sales/purchase_orders.h"
#include "registers/sales/ui/line_grid.h"
#include "registers/sales/ui/order_print_forms.h"
#include "registers/sales/ui/purchasing_forms.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace bedrivo;
using namespace bedrivo::sales::ui;

namespace {

class PurchasingScreensTest : public test::DocumentScreensTest {
 protected:
  void SetUp() override {
    DocumentScreensTest::SetUp();
    if (HasFatalFailure()) return;
    WriteSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("PosteringKontoInnkjøp"),
                       QStringLiteral("2400"));
  }
  OfferListForm& offerList() { return *screens->offerList(); }
  OfferDataForm& offerForm() { return *screens->offerData(); }
  PurchaseOrderListForm& poList() { return *screens->poList(); }
  PurchaseOrderDataForm& poForm() { return *screens->poData(); }

  // Types a received quantity into the line grid's "Mottatt" column, as a user does.
  void typeReceived(PurchaseOrderDataForm& form, const QString& code, const QString& quantity) {
    LineGrid* grid = form.lineGrid();
    const QList<LineColumn> columns = LineColumns(LineGridKind::PurchaseOrder);
    int received = -1;
    for (int c = 0; c < columns.size(); ++c)
      if (columns[c].field == QLatin1String("itemdelivered")) received = c;
    ASSERT_GE(received, 0);
    EXPECT_EQ(columns[received].title, QStringLiteral("Mottatt"));
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      if (m->index(r, 0).data().toString() != code) continue;
      ASSERT_TRUE(m->setData(m->index(r, received), quantity, Qt::EditRole));
      test::ProcessEvents();
      return;
    }
    FAIL() << "no line " << code.toStdString();
  }
  QString poStatus(qint64 id) { return value(QStringLiteral("SELECT status FROM po WHERE id=%1").arg(id)).toString(); }
};

TEST_F(PurchasingScreensTest, OfferToOrderAndPurchaseOrderToPaymentAsAUser) {
  const qint64 customer = company(QStringLiteral("Kunde AS"));
  const qint64 supplier = company(QStringLiteral("Grossist AS"));
  product(QStringLiteral("A1"), 0);
  product(QStringLiteral("B2"), 1);

  // "&Tilbud" → "Ny": offer 1, "Ikke utsendt", in its record screen.
  ASSERT_TRUE(shell::OpenScreen(QStringLiteral("OfferList")));
  ASSERT_TRUE(offerList().isVisible());
  offerList().newAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(offerList().filterChoice()->currentText(), QStringLiteral("Ikke utsendt"));
  OfferDataForm& offer = offerForm();
  ASSERT_TRUE(offer.isVisible());
  db::Dataset& offers = dm->OfferTable();
  const qint64 offerId = offers.currentId();
  ASSERT_GT(offerId, 0);
  EXPECT_EQ(value(QStringLiteral("SELECT ordernumber FROM offer WHERE id=%1").arg(offerId)).toString(), QStringLiteral("1"));
  EXPECT_EQ(offer.statusBox()->currentText(), QStringLiteral("Ikke utsendt"));
  EXPECT_EQ(App().doc.CurrentOfferId, offerId);
  EXPECT_EQ(offer.windowListText(), QStringLiteral("Tilbud 1"));
  EXPECT_TRUE(offer.mailAction()->isEnabled());

  choose(offer.companyBox(), QStringLiteral("Kunde AS"));
  offer.saveAction()->trigger();
  test::ProcessEvents();
  addLines(offer, {{QStringLiteral("A1"), QStringLiteral("4")}, {QStringLiteral("B2"), QStringLiteral("2")}});
  EXPECT_EQ(lineCount(QStringLiteral("offerid=%1").arg(offerId)), 2);
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ordertotal FROM offer WHERE id=%1").arg(offerId)).toDouble(), 600);

  // "Utskrift av tilbud": cost prices give the heading " KOSTPRIS"; the standard text typed
  // is printed and written back to its file when the dialog closes.
  onDialog<OfferPrintForm>([](OfferPrintForm& d) {
    d.check(QStringLiteral("Kostpriser"))->setChecked(true);
    d.check(QStringLiteral("Ta med standardtekst på tilbud"))->setChecked(true);
    d.standardTextBox()->setPlainText(QStringLiteral("Tilbudet gjelder i 30 dager."));
    d.findChild<QDialogButtonBox*>()->buttons().first()->click();
  });
  offer.printAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(sales::ReadOfferStandardText(), QStringLiteral("Tilbudet gjelder i 30 dager."));
  ASSERT_TRUE(pdfFiles().contains(QStringLiteral("T1.PDF"))) << pdfFiles().join(' ').toStdString();
  const QString printed = pdfText(pdfDir.path() + QStringLiteral("/T1.PDF"));
  EXPECT_TRUE(printed.contains(QStringLiteral("TILBUD KOSTPRIS"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("Tilbudet gjelder i 30 dager."))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("Vare A1"))) << printed.toStdString();

  // "Tilsagn", answered no: only the status.
  answers->no();
  choose(offer.statusBox(), QStringLiteral("Tilsagn"));
  EXPECT_EQ(answers->questions().last(), QString::fromUtf8(sales::kCreateOrderQuestion));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM orders")).toInt(), 0);
  offer.saveAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(value(QStringLiteral("SELECT status FROM offer WHERE id=%1").arg(offerId)).toString(), QStringLiteral("Tilsagn"));
  ASSERT_TRUE(offer.isVisible());
  ASSERT_EQ(offers.currentId(), offerId);

  // "Tilsagn" again: the second question, then the order with copies of the lines, shown.
  answers->yes();
  answers->yes();
  choose(offer.statusBox(), QStringLiteral("Tilsagn"));
  EXPECT_EQ(answers->questions().mid(answers->questions().size() - 2).first(),
            QString::fromUtf8(sales::kSecondOrderQuestion));
  const qint64 orderId = value(QStringLiteral("SELECT id FROM orders ORDER BY id DESC LIMIT 1")).toLongLong();
  ASSERT_GT(orderId, 0);
  EXPECT_EQ(value(QStringLiteral("SELECT companyid FROM orders WHERE id=%1").arg(orderId)).toLongLong(), customer);
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1").arg(orderId)), 2);
  EXPECT_EQ(lineCount(QStringLiteral("offerid=%1 AND COALESCE(orderid,0)=0").arg(offerId)), 2);
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ordertotal FROM orders WHERE id=%1").arg(orderId)).toDouble(), 600);
  ASSERT_TRUE(orderForm().isVisible());
  EXPECT_FALSE(offer.isVisible());
  EXPECT_EQ(App().doc.CurrentOrderId, orderId);
  EXPECT_EQ(App().doc.CurrentOfferId, 0);
  orderForm().closeRecord();

  // Back to the offer ("Tilsagn" in the list), "Lag innkjøp": a purchase order without a
  // supplier that shares the offer's lines, shown.
  offerList().chooseFilter(QStringLiteral("Tilsagn"));
  ASSERT_EQ(offers.rowCount(), 1);
  offerList().editAction()->trigger();
  test::ProcessEvents();
  ASSERT_TRUE(offer.isVisible());
  ASSERT_TRUE(offer.purchaseAction()->isEnabled());
  offer.purchaseAction()->trigger();
  test::ProcessEvents();
  const qint64 poId = value(QStringLiteral("SELECT id FROM po ORDER BY id DESC LIMIT 1")).toLongLong();
  ASSERT_GT(poId, 0);
  EXPECT_EQ(lineCount(QStringLiteral("offerid=%1 AND poid=%2").arg(offerId).arg(poId)), 2);
  PurchaseOrderDataForm& po = poForm();
  ASSERT_TRUE(po.isVisible());
  EXPECT_FALSE(offer.isVisible());
  db::Dataset& pos = dm->POTable();
  ASSERT_EQ(pos.currentId(), poId);
  EXPECT_EQ(App().doc.CurrentPOId, poId);
  EXPECT_EQ(pos.value(QStringLiteral("companyid")).toLongLong(), 0);
  EXPECT_EQ(po.statusBox()->currentText(), QStringLiteral("Ikke bestilt"));
  EXPECT_EQ(po.headerBand()->captionLabel()->text(), QStringLiteral("Bestilling [%1]").arg(poId));
  // Cost prices: 4 × 60 + 2 × 60.
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ordercost FROM po WHERE id=%1").arg(poId)).toDouble(), 360);
  const QList<LineColumn> columns = LineColumns(LineGridKind::PurchaseOrder);
  EXPECT_EQ(columns[2].title, QStringLiteral("Pris"));
  EXPECT_EQ(columns[2].field, QStringLiteral("cost"));

  // The supplier; our own delivery address stays.
  const QString address = pos.value(QStringLiteral("deliveryaddress")).toString();
  choose(po.companyBox(), QStringLiteral("Grossist AS"));
  EXPECT_EQ(pos.value(QStringLiteral("deliveryaddress")).toString(), address);
  po.saveAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(value(QStringLiteral("SELECT companyid FROM po WHERE id=%1").arg(poId)).toLongLong(), supplier);

  // "Utskrift innkjøp": the tick for the confirmation address without an address is refused
  // (the dialog stays); with one, the heading chosen and the address are printed, and the
  // choices are kept for the next time.
  onDialog<PurchaseOrderPrintForm>([](PurchaseOrderPrintForm& d) {
    EXPECT_EQ(d.headingBox()->currentText(), QStringLiteral("BESTILLING"));
    d.headingBox()->setCurrentText(QStringLiteral("INNKJØPSORDRE"));
    d.check(QStringLiteral("Ta med på bestilling"))->setChecked(true);
    d.confirmMailBox()->clear();
    EXPECT_FALSE(d.print());
    d.confirmMailBox()->setText(QStringLiteral("innkjop@fjordtre.no"));
    d.findChild<QDialogButtonBox*>()->buttons().first()->click();
  });
  po.printAction()->trigger();
  test::ProcessEvents();
  ASSERT_TRUE(pdfFiles().contains(QStringLiteral("B1.PDF"))) << pdfFiles().join(' ').toStdString();
  const QString poPrinted = pdfText(pdfDir.path() + QStringLiteral("/B1.PDF"));
  EXPECT_TRUE(poPrinted.contains(QStringLiteral("INNKJØPSORDRE"))) << poPrinted.toStdString();
  EXPECT_TRUE(poPrinted.contains(QStringLiteral("Ordrebekreftelse sendes til innkjop@fjordtre.no"))) << poPrinted.toStdString();
  EXPECT_TRUE(poPrinted.contains(QStringLiteral("Vare A1"))) << poPrinted.toStdString();
  EXPECT_EQ(print::Settings().ReadString(QStringLiteral("OrderConfirmMail")), QStringLiteral("innkjop@fjordtre.no"));
  EXPECT_TRUE(print::Settings().ReadBool(QStringLiteral("UseOrderConfirmMail")));
  ASSERT_FALSE(answers->messages().isEmpty());
  EXPECT_TRUE(answers->messages().last().contains(QStringLiteral("Ta med på bestilling")));

  // "Bestilt", yes: the quantities go on order; a second "Bestilt" books nothing.
  answers->yes();
  choose(po.statusBox(), QStringLiteral("Bestilt"));
  EXPECT_EQ(answers->questions().last(), QStringLiteral("Oppdatere varelager?"));
  EXPECT_EQ(poStatus(poId), QStringLiteral("Bestilt"));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A1"), "inorder"), 4);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("B2"), "inorder"), 2);
  answers->yes();
  choose(po.statusBox(), QStringLiteral("Bestilt"));
  ASSERT_FALSE(answers->messages().isEmpty());
  EXPECT_TRUE(answers->messages().last().endsWith(QString::fromUtf8(sales::kAlreadyOrdered)))
      << answers->messages().last().toStdString();
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A1"), "inorder"), 4);

  // More received than ordered, answered no: nothing booked, the status stays.
  typeReceived(po, QStringLiteral("A1"), QStringLiteral("5"));
  answers->yes();
  answers->no();
  choose(po.statusBox(), QStringLiteral("Delvis mottatt"));
  EXPECT_EQ(answers->questions().last(), QString::fromUtf8(sales::kOverReceiptQuestion));
  EXPECT_EQ(poStatus(poId), QStringLiteral("Bestilt"));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A1")), 0);

  // "Delvis mottatt" with 3 of A1: 3 into stock, 3 off order.
  typeReceived(po, QStringLiteral("A1"), QStringLiteral("3"));
  answers->yes();
  choose(po.statusBox(), QStringLiteral("Delvis mottatt"));
  EXPECT_EQ(poStatus(poId), QStringLiteral("Delvis mottatt"));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A1")), 3);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A1"), "inorder"), 1);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("B2")), 1);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("B2"), "inorder"), 2);

  // "Alt mottatt": the rest; the lines show nothing remaining. The status leaves the
  // list's default filter, the screen stays on the purchase order.
  answers->yes();
  choose(po.statusBox(), QStringLiteral("Alt mottatt"));
  EXPECT_EQ(poStatus(poId), QStringLiteral("Alt mottatt"));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A1")), 4);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A1"), "inorder"), 0);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("B2")), 3);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("B2"), "inorder"), 0);
  EXPECT_EQ(lineCount(QStringLiteral("poid=%1 AND itemremain=0 AND itemdelivered=itemcount").arg(poId)), 2);
  ASSERT_EQ(pos.currentId(), poId);

  // "Betalt", "Avbryt" in the payment window: the status goes back, nothing posted.
  onDialog<PoPaymentForm>([](PoPaymentForm& d) { d.reject(); });
  choose(po.statusBox(), QStringLiteral("Betalt"));
  EXPECT_EQ(poStatus(poId), QStringLiteral("Alt mottatt"));
  EXPECT_EQ(po.statusBox()->currentText(), QStringLiteral("Alt mottatt"));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 0);

  // "Betalt", "Godkjenn betaling": the cost from the bank to the purchase account.
  onDialog<PoPaymentForm>([](PoPaymentForm& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Betaling inngående faktura / innkjøp nr.: 1"));
    EXPECT_EQ(d.field(QStringLiteral("UT:"))->text(), QStringLiteral("1920"));
    EXPECT_EQ(d.field(QStringLiteral("INN:"))->text(), QStringLiteral("2400"));
    EXPECT_EQ(d.field(QStringLiteral("Sum:"))->text(), QStringLiteral("360.00"));
    EXPECT_EQ(d.field(QStringLiteral("Tekst:"))->text(), QStringLiteral("Betaling innkjøp 1"));
    d.approveButton()->click();
  });
  choose(po.statusBox(), QStringLiteral("Betalt"));
  EXPECT_EQ(poStatus(poId), QStringLiteral("Betalt"));
  db::Result posted;
  ASSERT_TRUE(sql->query(QStringLiteral("SELECT sum, from_account, to_account, companyid FROM entries"), posted));
  ASSERT_EQ(posted.rowCount(), 1);
  EXPECT_DOUBLE_EQ(posted.value(0, 0).toDouble(), 360);
  EXPECT_EQ(posted.value(0, 1).toInt(), 1920);
  EXPECT_EQ(posted.value(0, 2).toInt(), 2400);
  EXPECT_EQ(posted.value(0, 3).toLongLong(), supplier);
  EXPECT_EQ(po.statusBox()->currentText(), QStringLiteral("Betalt"));
  // Stock stays as received.
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A1")), 4);
  po.closeRecord();
  EXPECT_EQ(App().doc.CurrentPOId, 0);

  // The list: paid purchase orders are out of the default filter; "Alle" shows it.
  ASSERT_TRUE(shell::OpenScreen(QStringLiteral("POList")));
  poList().chooseFilter(QStringLiteral("Ikke mottatt"));
  EXPECT_EQ(pos.rowCount(), 0);
  poList().chooseFilter(QStringLiteral("Alle"));
  EXPECT_EQ(pos.rowCount(), 1);
  EXPECT_TRUE(answers->mismatches().isEmpty()) << answers->mismatches().join(' ').toStdString();
}

TEST_F(PurchasingScreensTest, SetStatusFromTheListAndListFilters) {
  company(QStringLiteral("Grossist AS"));
  product(QStringLiteral("A1"), 0);
  ASSERT_TRUE(shell::OpenScreen(QStringLiteral("POList")));
  poList().newAction()->trigger();
  test::ProcessEvents();
  PurchaseOrderDataForm& po = poForm();
  ASSERT_TRUE(po.isVisible());
  const qint64 poId = dm->POTable().currentId();
  addLines(po, {{QStringLiteral("A1"), QStringLiteral("5")}});
  po.closeRecord();

  // "Sett status" → "Bestilt" and "Ordrebekreftet": the status only, no question, no stock.
  const int asked = answers->questions().size();
  ASSERT_TRUE(poList().orderedAction()->isEnabled());
  poList().orderedAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(poStatus(poId), QStringLiteral("Bestilt"));
  poList().confirmedAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(poStatus(poId), QStringLiteral("Ordrebekreftet"));
  EXPECT_EQ(answers->questions().size(), asked);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A1"), "inorder"), 0);

  // Filters of the list, made when chosen or from the description.
  const struct {
    const char* choice;
    int rows;
  } cases[] = {{"Ikke mottatt", 1}, {"Mine ikke mottatt", 1}, {"Ikke bestilt", 0}, {"Levert", 0},
               {"Alle mine", 1},    {"Prisforespørsler", 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(poList().chooseFilter(QString::fromUtf8(c.choice))) << c.choice;
    EXPECT_EQ(dm->POTable().rowCount(), c.rows) << c.choice;
  }
  // The status window sums the purchase orders' cost.
  poList().chooseFilter(QStringLiteral("Alle"));
  EXPECT_DOUBLE_EQ(poList().sums().total, 300);
  EXPECT_EQ(poList().sums().count, 1);
  // Its window: the count and the two sums, no profit.
  poList().showStatusWindow();
  auto* window = poList().findChild<QWidget*>(QStringLiteral("Innkjøpsstatus"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Count"))->text(), QStringLiteral("Sum 1 bestillinger:"));
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Total"))->text(), QStringLiteral("300.00"));
  EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("Profit"))->isVisibleTo(window));
  window->close();
}

}  // namespace
