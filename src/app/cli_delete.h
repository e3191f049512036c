#pragma once
// Deleting one record from a script, through the register's own delete rules.
#include <QString>

namespace bedrivo::db {
class Dataset;
}

namespace bedrivo::cli {

// Deletes the current row of `table`: the command itself is the confirmation, so the
// common question is not asked; a further question of the rules (contacts going with a
// company, links taken off documents) is answered yes only with `yes`. What the rules say
// goes to stderr. Exit code: kOk, or kFailed when the row stays.
int DeleteCurrentRow(db::Dataset& table, bool yes, const QString& done);

}  // namespace bedrivo::cli
