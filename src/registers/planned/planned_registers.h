#pragma once
// Look-ups by number whose registers have no folder of their own yet; each moves to its
// register's folder when that register needs it there.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::planned {

// Ids by number (not case sensitive, a query of their own); 0 for an empty text or none.
// The project look-ups stay here until the project screens need them in registers/projects.
int FindProjectId(db::DatabaseModule& dm, const QString& number);
int FindSubProjectId(db::DatabaseModule& dm, const QString& number);
int FindAssetId(db::DatabaseModule& dm, const QString& number);

}  // namespace bedrivo::planned
