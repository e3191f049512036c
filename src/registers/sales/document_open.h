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
// user's rights (OpenTable) and put on the record (its filter becomes "id=<id>" when the
// record is outside the current view), the document context is that document alone
// (the other kinds' ids 0), CurrentVatCode its vatcode, and the line query shows its lines.
// False with *error when the record cannot be read or does not exist.
bool SelectDocument(db::DatabaseModule& dm, DocumentKind kind, qint64 id, QString* error);

// Id of the document with that number (exact, not case sensitive; the first by id); 0 when
// there is none or the number is empty.
qint64 FindDocumentId(db::Connection& c, DocumentKind kind, const QString& number);

}  // namespace bedrivo::sales
