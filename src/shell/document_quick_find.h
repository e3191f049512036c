#pragma once
// The main window's "Dokument ID:" box: finds one document by its id through the document
// query, so that its record screen can open on it.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::shell {

enum class QuickFindResult {
  NotANumber,  // "'<text>' er ikke et gyldig heltall." was shown
  NotFound,    // "Finner ingen dokument med dette ID-nummeret" (title "FEIL") was shown
  Found,       // the document is the current row of the document query
};

// A non-zero id becomes the query's extra condition "document.id=" + id; 0 re-runs the query
// with the condition it had. An empty result is "not found".
QuickFindResult DocumentQuickFind(db::DatabaseModule& module, const QString& text);

}  // namespace bedrivo::shell
