/*
 * Turns the typed text into a document id, narrows the module's document query to that id and
 * rebuilds it, then reports the outcome, showing a message for each failure.
 */
#include "shell/document_quick_find.h"

#include "db/database_module.h"
#include "db/sql_literals.h"
#include "foundation/ask.h"

namespace bedrivo::shell {

QuickFindResult DocumentQuickFind(db::DatabaseModule& module, const QString& text) {
  bool ok = false;
  // Surrounding spaces are ignored; an empty text or "12a" fails the conversion, and the message
  // quotes the text as it was typed.
  const qint64 id = text.trimmed().toLongLong(&ok);
  if (!ok) {
    ShowMessage(QStringLiteral("Feil"), QStringLiteral("'") + text + QStringLiteral("' er ikke et gyldig heltall."));
    return QuickFindResult::NotANumber;
  }
  if (id != 0) module.DocumentQueryParts().extra = QStringLiteral("document.id=") + db::SqlInt(id);
  module.RebuildDocumentQuery();
  db::Dataset& q = module.DocumentQuery();
  if (!q.isOpen() || q.isEmpty()) {
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Finner ingen dokument med dette ID-nummeret"));
    return QuickFindResult::NotFound;
  }
  // With an id condition the first row is the matching document; with id 0 it is just the first
  // row of the re-run query.
  q.first();
  return QuickFindResult::Found;
}

}  // namespace bedrivo::shell
