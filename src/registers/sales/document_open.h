#pragma once
// A document as its record screen has it, for work that runs without the screen (batch
// commands, scripts): the document table on the record, the document context, the lines.
#include "registers/sales/line_query.h"

#include <QString>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::sales {

// What a record screen does on show, without widgets: the kind's table is opened with the
// user's rights (OpenTable), read again and put on the record (its filter becomes "id=<id>" when the
// record is outside the current view), the document context is that document alone
// (the other kinds' ids 0), CurrentVatCode its vatcode, and the line query shows its lines.
// False with *error when the record cannot be read or does not exist.
bool SelectDocument(db::DatabaseModule& dm, DocumentKind kind, qint64 id, QString* error);

// "Ny" of a document list: a row being edited is saved first, then a new row is inserted
// and saved at once (numbering and defaults by the table's rules) and left in edit state as
// the current record. Returns its id (also when the list's filter does not show it: then it
// is not current); 0 when it could not be made (reported, or refused by the numbering).
qint64 NewDocument(db::DatabaseModule& dm, DocumentKind kind);

// Id of the document with that number (exact, not case sensitive; the first by id); 0 when
// there is none or the number is empty, -1 when the query failed (the server's text in
// c.lastError()).
qint64 FindDocumentId(db::Connection& c, DocumentKind kind, const QString& number);

}  // namespace bedrivo::sales
