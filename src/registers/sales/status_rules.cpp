#include "registers/sales/status_rules.h"

#include <array>

namespace bedrivo::sales {

namespace {

using enum When;

// An order is read-only once invoiced; its totals stay once finished, balanced, invoiced or
// credited; a credit order is still delivered (that books its goods back into stock).
constexpr std::array kOrderRows{
    StatusRow{kOrderNew},
    StatusRow{kOrderInProgress},
    StatusRow{kOrderPostponed},
    StatusRow{kOrderWaitingForOthers},
    StatusRow{kOrderWaitingForInspection},
    StatusRow{kOrderFinished, Always, Always, Always, Always},
    StatusRow{kOrderCash},
    StatusRow{kOrderBalance, Always, Always, Always, Always},
    StatusRow{kOrderInvoiced, Never, Never, Always, Always},
    StatusRow{kOrderCredit, Always, Always, Never, Always},
};
constexpr StatusTable kOrders{kOrderRows, StatusRow{}};

// Only a new invoice is edited or deleted; once approved it keeps what was posted and
// may be paid until settled. A credit note follows its lines until its approval sets payd.
constexpr StatusRow kPostedInvoice{nullptr, Never, Never, Never, Always, Unpaid, Never, Never};
constexpr StatusRow posted(const char* status) {
  StatusRow r = kPostedInvoice;
  r.status = status;
  return r;
}
constexpr std::array kInvoiceRows{
    StatusRow{kInvoiceNew, Always, Always, Never, Never, Never, Always, Always},
    posted(kInvoiceApproved),
    posted(kInvoicePaid),
    posted(kInvoiceOverdue),
    posted(kInvoiceReminded),
    posted(kInvoiceWrong),
    StatusRow{kInvoiceCreditNote, Never, Never, Never, Approved, Unpaid, Never, Unapproved},
    posted(kInvoiceCredited),
};
constexpr StatusTable kInvoices{kInvoiceRows, kPostedInvoice};

// An offer stays editable in every status; nothing stops a change back.
constexpr std::array kOfferRows{
    StatusRow{kOfferNotSent},
    StatusRow{kOfferSent},
    StatusRow{kOfferAccepted},
    StatusRow{kOfferRejected},
};
constexpr StatusTable kOffers{kOfferRows, StatusRow{}};

// A purchase order has its goods on order from "Bestilt" until everything is received; it
// is paid once (the payment posts), and a cancelled one is not paid.
constexpr StatusRow po(const char* status, When payable, When onOrder) {
  StatusRow r{status};
  r.payable = payable;
  r.onOrder = onOrder;
  return r;
}
constexpr std::array kPoRows{
    po(kPoNotOrdered, Always, Never),  po(kPoPriceRequest, Always, Never),   po(kPoOrdered, Always, Always),
    po(kPoConfirmed, Always, Always),  po(kPoPartlyReceived, Always, Always), po(kPoReceived, Always, Never),
    po(kPoInvoiceIn, Always, Never),   po(kPoPaid, Never, Never),             po(kPoCancelled, Never, Never),
};
constexpr StatusTable kPurchaseOrders{kPoRows, po(nullptr, Always, Never)};

bool holds(When w, int payd) {
  switch (w) {
    case Never: return false;
    case Always: return true;
    case Unpaid: return payd <= 0;
    case Unapproved: return payd != 1;
    case Approved: return payd == 1;
  }
  return false;
}

}  // namespace

const StatusTable& StatusTableOf(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Order: return kOrders;
    case DocumentKind::Invoice: return kInvoices;
    case DocumentKind::Offer: return kOffers;
    case DocumentKind::PurchaseOrder: return kPurchaseOrders;
  }
  return kOffers;
}

StatusRules RulesOfStatus(DocumentKind kind, const QString& status, int payd) {
  const StatusTable& table = StatusTableOf(kind);
  const StatusRow* row = &table.other;
  for (const StatusRow& r : table.rows) {
    if (status == QString::fromUtf8(r.status)) {
      row = &r;
      break;
    }
  }
  return {holds(row->headerEditable, payd), holds(row->linesEditable, payd), holds(row->deliveryFrozen, payd),
          holds(row->totalsFrozen, payd),   holds(row->payable, payd),       holds(row->deletable, payd),
          holds(row->needsApproval, payd), holds(row->onOrder, payd)};
}

QStringList StatusTexts(DocumentKind kind) {
  QStringList out;
  for (const StatusRow& r : StatusTableOf(kind).rows) out << QString::fromUtf8(r.status);
  return out;
}

bool HeaderEditable(DocumentKind kind, const QString& status, bool writeRight) {
  return writeRight && RulesOfStatus(kind, status).headerEditable;
}

bool LinesEditable(DocumentKind kind, const QString& status, bool itemsWriteRight) {
  return itemsWriteRight && RulesOfStatus(kind, status).linesEditable;
}

}  // namespace bedrivo::sales
