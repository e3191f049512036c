#pragma once
// What the line operations share: the product table's name, the write right on lines and
// the walk over the lines of the query inside one transaction.
#include "db/logged_sql.h"
#include "foundation/settings_store.h"

#include <QString>
#include <functional>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::sales {

// The table the product register works on (normally "product"), as a backticked name.
QString ProductTableIdent(db::DatabaseModule& dm);

// True when the user may write lines ("W" on items); the operations that change lines
// check it first.
bool CanWriteLines();

// Walks the lines of the query by the ids captured first, in one transaction: for each
// line the cursor is put on it and `step` runs (it edits and saves, or deletes). A step
// that returns false ends the walk: everything is rolled back, the query re-read and the
// failure reported with `what` and the line's error. True when every step went through.
// A walk over an empty query does nothing and returns true.
// A step may name its failure in *error (a statement of its own that failed); otherwise the
// line's error is reported. `begin` runs first inside the transaction (row locks taken in a
// fixed order). A deadlock or lock-wait timeout runs the whole walk once more.
bool WalkLines(db::DatabaseModule& dm, const QString& what,
               const std::function<bool(db::Dataset&, QString* error)>& step,
               const std::function<bool(QString* error)>& begin = {});
bool WalkLines(db::DatabaseModule& dm, const QString& what, const std::function<bool(db::Dataset&)>& step);

// Edits the current line, lets `change` set its fields and saves it; false with the
// dataset's error when it could not be saved.
bool EditAndSave(db::Dataset& items, const std::function<void(db::Dataset&)>& change);

// Number of a field as stored: NULL and empty are 0.
double Num(const db::Dataset& d, const QString& field);

}  // namespace bedrivo::sales
