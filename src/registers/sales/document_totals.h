#pragma once
// Document totals: the lines of a document summed into its header.
#include "registers/sales/line_query.h"
#include "registers/sales/status_rules.h"

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::sales {

// The totals of one set of lines. VAT is taken from the sales sums for orders, offers and
// invoices and from the cost sums for purchase orders.
struct LineTotals {
  double sum = 0;      // ordertotal
  double sumcost = 0;  // ordercost
  double weight = 0;   // itemcount * weight
  double vat = 0;      // orderVAT from the lines
  int lines = 0;
};

// The order statuses whose totals are frozen: "Faktura", "Balanse", "Ferdig", "Kreditordre".
bool OrderTotalsFrozen(const QString& status);

// Points the line query at the lines of the current record of the kind's document table
// and, unless its totals are frozen or the table is read-only, writes the lines' totals
// into it: ordertotal, ordercost, weight, profit and orderVAT (from lockedprice when the
// price is locked), rounded to cents. Every line is saved on the way with the document's
// project, subproject, equipment, job and company. A document without a current record
// gets no lines and nothing is written; a document whose lines are all gone gets zero
// totals. The lines are written in one transaction, the header after them. True when
// nothing failed.
bool SumDocumentLines(db::DatabaseModule& dm, DocumentKind kind);
// The totals of one document written from its stored lines, by id, without moving the line
// query or the document table (operations that change lines by statements, inside their
// own transaction). The same figures and rounding as SumDocumentLines; frozen statuses are
// not looked at: the caller decides. False with the server's text in *error.
bool SumDocumentTotals(db::Connection& c, DocumentKind kind, qint64 id, QString* error);

// SumDocumentTotals for every document of the kind at once: one statement on the server
// with the same figures (VAT by the lines' codes from VatRates, the locked price's VAT by
// the document's code) rounded to cents there. For imports that write thousands of
// documents; frozen statuses are not looked at. False with the server's text in *error.
bool SumAllDocumentTotals(db::Connection& c, DocumentKind kind, QString* error);

// The kind from the current-document context; with no context the line query is only
// re-read.
bool SumDocumentLines(db::DatabaseModule& dm);

}  // namespace bedrivo::sales
