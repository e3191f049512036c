#pragma once
#include <QString>

namespace bedrivo::db {

// The record-visibility condition for a table T: rows the current user owns, rows of the
// user's group whose group digit is above 3, rows everybody may read (digit above 3) and,
// with persons, rows whose `persons` list names the user's initials:
//   (T.user=U OR (T.usergroup=G AND (T.rwx_group>3)) OR (T.rwx_all>3))
// The persons term matches whole initials in the ", "-joined list (so "AB" is not found
// in "ABC"), and is left out when the user has no initials.
QString RecordFilter(const QString& table, bool withPersons);

}  // namespace bedrivo::db
