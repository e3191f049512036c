#pragma once
// One status table per document kind: for each status what it allows and what it freezes.
// Every question a screen, rule or operation asks about a document's status reads this
// table, so a new document kind is its statuses plus one table, not predicates in several
// files. The rows are in the order of the record screen's status drop-down.
#include "registers/sales/line_query.h"

#include <QString>
#include <QStringList>

#include <span>

namespace bedrivo::sales {

// Order statuses.
inline constexpr const char* kOrderNew = "Ikke startet";
inline constexpr const char* kOrderInProgress = "Pågående";
inline constexpr const char* kOrderPostponed = "Utsatt";
inline constexpr const char* kOrderWaitingForOthers = "Venter på andre";
inline constexpr const char* kOrderWaitingForInspection = "Venter på kontroll";
inline constexpr const char* kOrderFinished = "Ferdig";
inline constexpr const char* kOrderCash = "Kontant";
inline constexpr const char* kOrderBalance = "Balanse";
inline constexpr const char* kOrderInvoiced = "Faktura";
inline constexpr const char* kOrderCredit = "Kreditordre";

// Invoice statuses.
inline constexpr const char* kInvoiceNew = "Ikke fakturert";
inline constexpr const char* kInvoiceApproved = "Fakturert";
inline constexpr const char* kInvoicePaid = "Betalt";
inline constexpr const char* kInvoiceOverdue = "Forfalt";
inline constexpr const char* kInvoiceReminded = "Purring";
inline constexpr const char* kInvoiceWrong = "Feil";
inline constexpr const char* kInvoiceCreditNote = "Kreditnota";
inline constexpr const char* kInvoiceCredited = "Kreditert";

// Offer statuses.
inline constexpr const char* kOfferNotSent = "Ikke utsendt";
inline constexpr const char* kOfferSent = "Utsendt";
inline constexpr const char* kOfferAccepted = "Tilsagn";
inline constexpr const char* kOfferRejected = "Avslått";

// Purchase-order statuses.
inline constexpr const char* kPoNotOrdered = "Ikke bestilt";
inline constexpr const char* kPoPriceRequest = "Prisforespørsel";
inline constexpr const char* kPoOrdered = "Bestilt";
inline constexpr const char* kPoConfirmed = "Ordrebekreftet";
inline constexpr const char* kPoPartlyReceived = "Delvis mottatt";
inline constexpr const char* kPoReceived = "Alt mottatt";
inline constexpr const char* kPoInvoiceIn = "Faktura inn";
inline constexpr const char* kPoPaid = "Betalt";
inline constexpr const char* kPoCancelled = "Kansellert";

// When a rule holds, by the document's `payd` (invoices: 1 = settled; a credit note's
// approval sets it to 1 and keeps the status).
enum class When {
  Never,
  Always,
  Unpaid,      // payd <= 0
  Unapproved,  // payd != 1
  Approved,    // payd == 1
};

struct StatusRow {
  const char* status = nullptr;  // nullptr: the row of every status not listed
  When headerEditable = When::Always;  // the header panels (with the write right)
  When linesEditable = When::Always;   // the line grid (with the write right on items)
  When deliveryFrozen = When::Never;   // delivery books nothing
  When totalsFrozen = When::Never;     // summing the lines leaves the totals alone
  When payable = When::Never;          // the pay button, "Betal faktura"
  When deletable = When::Always;
  When needsApproval = When::Never;    // approval (with its posting) may run
  When onOrder = When::Never;          // purchase orders: the lines' outstanding quantities
                                       // are booked in the products' `inorder`
};

struct StatusTable {
  std::span<const StatusRow> rows;  // the statuses of the drop-down, in order
  StatusRow other;                  // any status not in rows (typed by hand, old data)
};

// What a status allows, for one document.
struct StatusRules {
  bool headerEditable = true;
  bool linesEditable = true;
  bool deliveryFrozen = false;
  bool totalsFrozen = false;
  bool payable = false;
  bool deletable = true;
  bool needsApproval = false;
  bool onOrder = false;
};

const StatusTable& StatusTableOf(DocumentKind kind);
StatusRules RulesOfStatus(DocumentKind kind, const QString& status, int payd = 0);
// The drop-down's statuses, in order.
QStringList StatusTexts(DocumentKind kind);

// The header panels and the line grid of a record screen: the status allows it and the
// user has the write right (on the document's table, on items).
bool HeaderEditable(DocumentKind kind, const QString& status, bool writeRight);
bool LinesEditable(DocumentKind kind, const QString& status, bool itemsWriteRight);

}  // namespace bedrivo::sales
