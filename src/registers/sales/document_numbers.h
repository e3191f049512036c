#pragma once
// Document numbers: each kind keeps its "last + 1" rule and is drawn from its counter row
// (db/number_counters.h) in the transaction that writes the document, so that two
// workstations never get the same number, also on a cluster.
//
// Orders, invoices and offers count on from the number of the last document by id;
// purchase orders from the highest number. An empty table starts at 1. The number that
// counts must be a whole number; otherwise numbering stops with a message (caption "FEIL")
// and no document is made.
#include "registers/sales/line_query.h"

#include <QString>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::sales {

// "orders", "po", "offer", "invoice" (also the name of the kind's counter).
QString DocumentTableName(DocumentKind kind);

// The number the next document of the kind would get now (shown while a new document is
// typed), nothing locked. False with the reason in *error when the number that counts is
// not a whole number or the table cannot be read.
bool NextDocumentNumber(db::Connection& c, DocumentKind kind, qint64* next, QString* error);

// Draws the number inside the connection's transaction (the counter row stays locked until
// it ends).
bool DrawDocumentNumber(db::Connection& c, DocumentKind kind, qint64* next, QString* error);

// The message when the number cannot be drawn: "Kan ikke lage nytt nummer: <reason>".
QString NumberFailureText(const QString& reason);

}  // namespace bedrivo::sales
