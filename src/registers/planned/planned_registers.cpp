/*
 * Resolves project, subproject and asset numbers to row ids. Each goes through db::FindIdByNumber
 * on the module's connection, against its own table and number column.
 */
#include "registers/planned/planned_registers.h"

#include "db/database_module.h"
#include "db/record_rules.h"

namespace bedrivo::planned {

using namespace Qt::StringLiterals;

int FindProjectId(db::DatabaseModule& dm, const QString& number) {
  return db::FindIdByNumber(dm.connection(), u"project"_s, u"projectnumber"_s, number);
}

int FindSubProjectId(db::DatabaseModule& dm, const QString& number) {
  // Subprojects are matched on systemnumber, not on a column named after the subproject.
  return db::FindIdByNumber(dm.connection(), u"subproject"_s, u"systemnumber"_s, number);
}

int FindAssetId(db::DatabaseModule& dm, const QString& number) {
  return db::FindIdByNumber(dm.connection(), u"asset"_s, u"assetnumber"_s, number);
}

}  // namespace bedrivo::planned
