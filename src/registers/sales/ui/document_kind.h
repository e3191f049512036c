#pragma once
// What a document screen needs to know about its kind of document: orders and invoices
// offers and purchase orders. One small descriptor per kind; the shared header,
// the record screen, the note and status windows read everything kind-specific from it.
// The rules that decide what the screens allow are plain functions, so that they are the
// same in every screen and testable without a window.
#include "registers/sales/line_query.h"
#include "registers/sales/status_rules.h"
#include "registers/sales/ui/line_grid.h"
#include "shell/register_description.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace bedrivo::sales::ui {

struct DocumentDescriptor {
  DocumentKind kind = DocumentKind::Order;
  LineGridKind lineKind = LineGridKind::Order;
  QString rightsKey;          // "orders", "invoice"
  QString numberCaption;      // "Ordrenr.:", "Fakturanr.:"
  QString totalCaption;       // "Ordresum:", "Fakturasum:"
  QString totalField = QStringLiteral("ordertotal");  // a purchase order shows "ordercost"
  QString recordCaption;      // the header band: "Ordredata"
  QString windowListText;     // "Ordre", "Faktura": the window list shows "<text> <number>"
  QString noteCaption;        // "Ordrenotat", "Fakturanotat"
  QString printPrefix;        // the print job title "<prefix><number>": "O", "F"
  QStringList statuses;       // the status drop-down, in order
  QStringList paymentTerms;   // "Betalingsbetingelse:"
  bool persons = false;       // "Personer:" in the extended panel (orders)
  bool startDate = false;     // "Startdato:" (orders)
  bool dueDate = false;       // "Forfallsdato:" (invoices)
  bool navigation = false;    // "Ny post", "Forrige post", "Neste post" (orders)
  bool orderLink = false;     // "OrdreNr:", the customer order (purchase orders)
  // The register's description of the record screen (sales_register.h).
  shell::RegisterDescription record;
};

const DocumentDescriptor& OrderDocument();
const DocumentDescriptor& InvoiceDocument();
const DocumentDescriptor& OfferDocument();
const DocumentDescriptor& PurchaseOrderDocument();

// "Leveringsbetingelse:" (Incoterms) and "Valuta".
QStringList DeliveryConditions();
QStringList Currencies();

// The order screen's caption: "Ordredata", plus " (skrivebeskyttet)" for a read-only
// order table and " (varelinjer skrivebeskyttet)" for read-only lines.
QString OrderCaption(bool tableReadOnly, bool linesReadOnly);

// Profit as percent of the total with one decimal and " %"; 0 when the total is not above 0.
QString ProfitPercentText(double profit, double total);

// The "Avdeling:" entries: "<Arbeid_Timekonto<i>>  <Avdeling<i>>" for i = 1..9 whose
// account setting is not empty.
QStringList DepartmentChoices();


}  // namespace bedrivo::sales::ui
