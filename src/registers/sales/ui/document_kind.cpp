/*
 * Defines the descriptors of the four sales document kinds (order, invoice, offer and purchase
 * order) and the small lists and texts the screens use. Each Make function fills a descriptor's
 * captions, rights key, print prefix, statuses, payment terms and flags. WithHeader then builds
 * the header fields from that same descriptor, so the flags must already be set. Each descriptor
 * is built once, on the first call, as a function-local static; the reference returned stays valid
 * for the rest of the program.
 */
#include "registers/sales/ui/document_kind.h"

#include "foundation/settings_store.h"
#include "registers/sales/due_date.h"
#include "registers/sales/invoices.h"
#include "registers/sales/offers.h"
#include "registers/sales/orders.h"
#include "registers/sales/purchase_orders.h"
#include "registers/sales/sales_register.h"
#include "registers/sales/ui/document_header.h"

namespace bedrivo::sales::ui {

// These are the Incoterms codes in drop-down order; the header puts an empty entry before them.
QStringList DeliveryConditions() {
  return {QStringLiteral("EXW"), QStringLiteral("FCA"), QStringLiteral("FAS"), QStringLiteral("FOB"),
          QStringLiteral("CIF"), QStringLiteral("CPT"), QStringLiteral("CIP"), QStringLiteral("DES"),
          QStringLiteral("DEQ"), QStringLiteral("DAP"), QStringLiteral("DDP")};
}

QStringList Currencies() {
  return {QStringLiteral("NOK"), QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("SEK")};
}

namespace {

// totalField keeps the descriptor's default here; of the four kinds, only purchase orders set it.
DocumentDescriptor MakeOrder() {
  DocumentDescriptor d;
  d.kind = DocumentKind::Order;
  d.lineKind = LineGridKind::Order;
  d.rightsKey = QStringLiteral("orders");
  d.numberCaption = QStringLiteral("Ordrenr.:");
  d.totalCaption = QStringLiteral("Ordresum:");
  d.recordCaption = QStringLiteral("Ordredata");
  d.windowListText = QStringLiteral("Ordre");
  d.noteCaption = QStringLiteral("Ordrenotat");
  d.printPrefix = QStringLiteral("O");
  d.statuses = OrderStatuses();
  d.paymentTerms = OrderPaymentTerms();
  // These two flags each add a header field ("Personer:" and "Startdato:"), and only orders set
  // them.
  d.persons = true;
  d.startDate = true;
  d.navigation = true;
  // WithHeader replaces the fields and panels of this register description; its other settings
  // stay.
  d.record = OrderRegister();
  return d;
}

DocumentDescriptor MakeInvoice() {
  DocumentDescriptor d;
  d.kind = DocumentKind::Invoice;
  d.lineKind = LineGridKind::Invoice;
  d.rightsKey = QStringLiteral("invoice");
  d.numberCaption = QStringLiteral("Fakturanr.:");
  d.totalCaption = QStringLiteral("Fakturasum:");
  d.recordCaption = QStringLiteral("Faktura");
  d.windowListText = QStringLiteral("Faktura");
  d.noteCaption = QStringLiteral("Fakturanotat");
  d.printPrefix = QStringLiteral("F");
  d.statuses = InvoiceStatuses();
  d.paymentTerms = InvoicePaymentTerms();
  // dueDate adds "Forfallsdato:". Invoices leave navigation unset.
  d.dueDate = true;
  d.record = InvoiceRegister();
  return d;
}

DocumentDescriptor MakeOffer() {
  DocumentDescriptor d;
  d.kind = DocumentKind::Offer;
  d.lineKind = LineGridKind::Offer;
  d.rightsKey = QStringLiteral("offer");
  d.numberCaption = QStringLiteral("Tilbudnr.:");
  d.totalCaption = QStringLiteral("Tilbudssum:");
  d.recordCaption = QStringLiteral("Tilbudsdata");
  d.windowListText = QStringLiteral("Tilbud");
  d.noteCaption = QStringLiteral("Tilbudsnotat");
  d.printPrefix = QStringLiteral("T");
  d.statuses = OfferStatuses();
  // Offers and purchase orders share the order payment terms.
  d.paymentTerms = OrderPaymentTerms();
  d.navigation = true;
  d.record = OfferRegister();
  return d;
}

DocumentDescriptor MakePurchaseOrder() {
  DocumentDescriptor d;
  d.kind = DocumentKind::PurchaseOrder;
  d.lineKind = LineGridKind::PurchaseOrder;
  d.rightsKey = QStringLiteral("po");
  d.numberCaption = QStringLiteral("Bestillingnr.:");
  d.totalCaption = QStringLiteral("Bestillingsum:");
  // The header's total display reads this column instead of the default.
  d.totalField = QStringLiteral("ordercost");
  d.recordCaption = QStringLiteral("Bestilling/Innkjøp");
  d.windowListText = QStringLiteral("Innkjøp");
  d.noteCaption = QStringLiteral("Innkjøpsnotat");
  d.printPrefix = QStringLiteral("B");
  d.statuses = PurchaseOrderStatuses();
  d.paymentTerms = OrderPaymentTerms();
  d.navigation = true;
  // This adds the "OrdreNr:" lookup to the header.
  d.orderLink = true;
  d.record = PurchaseOrderRegister();
  return d;
}

// The record screen shows the document header, built from the kind's fields.
DocumentDescriptor WithHeader(DocumentDescriptor d) {
  // The header reads d's captions, statuses, payment terms and flags, so this must run after the
  // Make function has filled them.
  d.record.fields = DocumentHeaderFields(d);
  d.record.panels = DocumentHeaderPanels();
  d.record.focusFirstField = false;
  return d;
}

}  // namespace

const DocumentDescriptor& OrderDocument() {
  // This is initialised once, on first use; the C++ standard makes that initialisation
  // thread-safe.
  static const DocumentDescriptor d = WithHeader(MakeOrder());
  return d;
}

const DocumentDescriptor& InvoiceDocument() {
  static const DocumentDescriptor d = WithHeader(MakeInvoice());
  return d;
}

const DocumentDescriptor& OfferDocument() {
  static const DocumentDescriptor d = WithHeader(MakeOffer());
  return d;
}

const DocumentDescriptor& PurchaseOrderDocument() {
  static const DocumentDescriptor d = WithHeader(MakePurchaseOrder());
  return d;
}

// With both flags set, this gives "Ordredata (skrivebeskyttet) (varelinjer skrivebeskyttet)".
QString OrderCaption(bool tableReadOnly, bool linesReadOnly) {
  QString caption = QStringLiteral("Ordredata");
  if (tableReadOnly) caption += QStringLiteral(" (skrivebeskyttet)");
  if (linesReadOnly) caption += QStringLiteral(" (varelinjer skrivebeskyttet)");
  return caption;
}

// A profit of 250 on a total of 1000 gives "25.0 %". A total of zero or below gives "0.0 %"
// instead of dividing by it, and a negative profit gives a negative percentage.
QString ProfitPercentText(double profit, double total) {
  const double percent = total > 0 ? profit / total * 100.0 : 0.0;
  return QString::number(percent, 'f', 1) + QStringLiteral(" %");
}

// This reads slots 1 to 9 of the standard settings section on every call. A slot with no hour
// account is skipped, so gaps in the numbering leave no holes. An account "3000" with department
// "Service" becomes "3000  Service", with two spaces between them.
QStringList DepartmentChoices() {
  const QString section = QString::fromLatin1(kStandardSection);
  QStringList out;
  for (int i = 1; i <= 9; ++i) {
    const QString account = ReadSectionString(section, QStringLiteral("Arbeid_Timekonto%1").arg(i));
    if (account.isEmpty()) continue;
    out << account + QStringLiteral("  ") + ReadSectionString(section, QStringLiteral("Avdeling%1").arg(i));
  }
  return out;
}

}  // namespace bedrivo::sales::ui
