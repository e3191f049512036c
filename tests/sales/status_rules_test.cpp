// The status table of each document kind, and the predicates the screens, rules and
// operations ask, read from it.
#include "registers/sales/document_totals.h"
#include "registers/sales/insale.h"
#include "registers/sales/invoices.h"
#include "registers/sales/orders.h"
#include "registers/sales/status_rules.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace bedrivo::sales;

namespace {

// Converts the test's UTF-8 literals, including the status constants, to QString. fromUtf8 keeps
// letters such as "å" in "Pågående" intact, so they compare equal to the program's texts.
QString text(const char* s) { return QString::fromUtf8(s); }

// Each row names one order status and the four answers expected for it. Every status, including a
// hand-typed one and the empty string, is also expected to be deletable, not payable and never to
// need approval, so those three are checked in each row instead of being tabled.
TEST(StatusRules, Orders) {
  const struct {
    const char* status;
    // One editable column serves both the header and the lines check, so for orders the two
    // predicates must agree on every status. kOrderCredit is the only row where deliveryFrozen and
    // totalsFrozen differ (false, true).
    bool editable, deliveryFrozen, totalsFrozen, holdsForSale;
  } cases[] = {
      {kOrderNew, true, false, false, true},
      {kOrderInProgress, true, false, false, true},
      {kOrderPostponed, true, false, false, true},
      {kOrderWaitingForOthers, true, false, false, true},
      {kOrderWaitingForInspection, true, false, false, true},
      {kOrderFinished, true, true, true, false},
      {kOrderCash, true, false, false, true},
      {kOrderBalance, true, true, true, false},
      {kOrderInvoiced, false, true, true, false},
      {kOrderCredit, true, false, true, false},  // delivered: books its goods back
      {"Noe annet", true, false, false, true},   // a status typed by hand restricts nothing
      {"", true, false, false, true},
  };
  for (const auto& c : cases) {
    const QString s = text(c.status);
    EXPECT_EQ(HeaderEditable(DocumentKind::Order, s, true), c.editable) << c.status;
    EXPECT_EQ(LinesEditable(DocumentKind::Order, s, true), c.editable) << c.status;
    // With the last argument false, header and lines are read-only whatever the status, even for
    // the hand-typed and empty statuses that otherwise restrict nothing.
    EXPECT_FALSE(HeaderEditable(DocumentKind::Order, s, false)) << c.status;
    EXPECT_FALSE(LinesEditable(DocumentKind::Order, s, false)) << c.status;
    EXPECT_EQ(OrderDeliveryFrozen(s), c.deliveryFrozen) << c.status;
    EXPECT_EQ(OrderTotalsFrozen(s), c.totalsFrozen) << c.status;
    EXPECT_EQ(OrderHoldsForSale(s), c.holdsForSale) << c.status;
    const StatusRules r = RulesOfStatus(DocumentKind::Order, s);
    EXPECT_TRUE(r.deletable) << c.status;
    EXPECT_FALSE(r.payable) << c.status;
    EXPECT_FALSE(r.needsApproval) << c.status;
  }
  // Exactly ten statuses, in this order. "Noe annet" and "" are not in the list, yet they still
  // get the permissive answers tabled above.
  EXPECT_EQ(OrderStatuses(), (QStringList{text("Ikke startet"), text("Pågående"), text("Utsatt"), text("Venter på andre"),
                                          text("Venter på kontroll"), text("Ferdig"), text("Kontant"), text("Balanse"),
                                          text("Faktura"), text("Kreditordre")}));
}

TEST(StatusRules, Invoices) {
  const struct {
    const char* status;
    // payd goes to the three predicates that take it. In these rows it changes the answer only for
    // kInvoiceCreditNote: with 0 it needs approval and is payable, not frozen; with 1 none of
    // these hold. kInvoiceNew and kInvoiceApproved answer alike for 1, 0 and -1.
    int payd;
    bool approve, pay, frozen, edit;
  } cases[] = {
      {kInvoiceNew, 0, true, false, false, true},
      {kInvoiceNew, 1, true, false, false, true},
      {kInvoiceApproved, 0, false, true, true, false},
      {kInvoiceApproved, -1, false, true, true, false},
      {kInvoiceReminded, 0, false, true, true, false},
      {kInvoiceOverdue, 0, false, true, true, false},
      {kInvoiceWrong, 0, false, true, true, false},
      {kInvoicePaid, 1, false, false, true, false},
      {kInvoiceCreditNote, 0, true, true, false, false},  // not yet approved: follows its lines
      {kInvoiceCreditNote, 1, false, false, true, false},
      {kInvoiceCredited, 1, false, false, true, false},
      {"Noe annet", 0, false, true, true, false},  // a status typed by hand counts as posted
  };
  for (const auto& c : cases) {
    const QString s = text(c.status);
    EXPECT_EQ(InvoiceNeedsApproval(s, c.payd), c.approve) << c.status << c.payd;
    EXPECT_EQ(InvoicePayable(s, c.payd), c.pay) << c.status << c.payd;
    EXPECT_EQ(InvoiceTotalsFrozen(s, c.payd), c.frozen) << c.status << c.payd;
    EXPECT_EQ(InvoiceEditable(s), c.edit) << c.status;
    // Editable and deletable share the edit column, and the invoice HeaderEditable and
    // LinesEditable must match it too, so only kInvoiceNew rows allow any of them.
    EXPECT_EQ(InvoiceDeletable(s), c.edit) << c.status;
    EXPECT_EQ(HeaderEditable(DocumentKind::Invoice, s, true), c.edit) << c.status;
    EXPECT_EQ(LinesEditable(DocumentKind::Invoice, s, true), c.edit) << c.status;
    // Invoices never freeze delivery, in any tabled status or payd value.
    EXPECT_FALSE(RulesOfStatus(DocumentKind::Invoice, s, c.payd).deliveryFrozen) << c.status;
  }
  EXPECT_EQ(InvoiceStatuses(), (QStringList{text("Ikke fakturert"), text("Fakturert"), text("Betalt"), text("Forfalt"),
                                            text("Purring"), text("Feil"), text("Kreditnota"), text("Kreditert")}));

  // A fixed day keeps the result independent of the clock. A reminder is expected only for an
  // approved invoice with payd 0 whose due day is strictly before today: yesterday yes, today no.
  // A new invoice due yesterday is not remindable.
  const QDate today(2026, 6, 10);
  EXPECT_TRUE(InvoiceRemindable(text(kInvoiceApproved), today.addDays(-1), 0, today));
  EXPECT_FALSE(InvoiceRemindable(text(kInvoiceApproved), today, 0, today));
  EXPECT_FALSE(InvoiceRemindable(text(kInvoiceApproved), today.addDays(-1), 1, today));
  EXPECT_FALSE(InvoiceRemindable(text(kInvoiceNew), today.addDays(-1), 0, today));
}

// Offers restrict nothing in any status; purchase orders have their goods on order from
// "Bestilt" until received, and are paid once.
TEST(StatusRules, OffersAndPurchaseOrders) {
  EXPECT_EQ(StatusTexts(DocumentKind::Offer),
            (QStringList{text("Ikke utsendt"), text("Utsendt"), text("Tilsagn"), text("Avslått")}));
  const QStringList offerStatuses = StatusTexts(DocumentKind::Offer) << QStringLiteral("Noe annet");
  for (const QString& s : offerStatuses) {
    const StatusRules r = RulesOfStatus(DocumentKind::Offer, s);
    EXPECT_TRUE(r.headerEditable && r.linesEditable && r.deletable) << s.toStdString();
    EXPECT_FALSE(r.totalsFrozen || r.onOrder) << s.toStdString();
  }
  // Goods count as on order only for kPoOrdered, kPoConfirmed and kPoPartlyReceived. Payment is
  // refused only once the order is paid or cancelled, and a hand-typed status is neither on order
  // nor closed to payment.
  const struct {
    const char* status;
    bool onOrder, payable;
  } cases[] = {
      {kPoNotOrdered, false, true},  {kPoPriceRequest, false, true},   {kPoOrdered, true, true},
      {kPoConfirmed, true, true},    {kPoPartlyReceived, true, true},  {kPoReceived, false, true},
      {kPoInvoiceIn, false, true},   {kPoPaid, false, false},          {kPoCancelled, false, false},
      {"Noe annet", false, true},
  };
  // listed collects the table's statuses in row order and leaves out the hand-typed one, so the
  // final check compares both the members and the order of StatusTexts with the table.
  QStringList listed;
  for (const auto& c : cases) {
    const StatusRules r = RulesOfStatus(DocumentKind::PurchaseOrder, text(c.status));
    EXPECT_EQ(r.onOrder, c.onOrder) << c.status;
    EXPECT_EQ(r.payable, c.payable) << c.status;
    EXPECT_TRUE(r.headerEditable && r.linesEditable && r.deletable) << c.status;
    if (std::string_view(c.status) != "Noe annet") listed << text(c.status);
  }
  EXPECT_EQ(StatusTexts(DocumentKind::PurchaseOrder), listed);
}

}  // namespace
