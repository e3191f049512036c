#pragma once
// Document numbers: each kind keeps its "last + 1" rule, drawn under a database lock so
// that two workstations never get the same number.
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

// "orders", "po", "offer", "invoice".
QString DocumentTableName(DocumentKind kind);

// The number the next document of the kind gets, read with a locking read (so a number
// another transaction has just taken is seen once it commits). False with the reason in
// *error when the number that counts is not a whole number or the table cannot be read.
bool NextDocumentNumber(db::Connection& c, DocumentKind kind, qint64* next, QString* error);

// The numbering lock of one kind on one database (GET_LOCK), held from drawing the number
// until the new row is written. Taking it again on the same connection while held does not
// nest. False with *error when another workstation holds it longer than the timeout.
bool TakeNumberLock(db::Connection& c, DocumentKind kind, QString* error);
void ReleaseNumberLock(db::Connection& c, DocumentKind kind);

// Seconds a workstation waits for the numbering lock.
inline constexpr int kNumberLockSeconds = 20;

// The message when the number cannot be drawn: "Kan ikke lage nytt nummer: <reason>".
QString NumberFailureText(const QString& reason);

}  // namespace bedrivo::sales
