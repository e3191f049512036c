#include "registers/ledger/ledger_register.h"

#include "db/database_module.h"
#include "foundation/app_context.h"

namespace bedrivo::ledger {

using namespace Qt::StringLiterals;

void AddLedgerDatasets(db::DatabaseModule& dm) {
  dm.addTable(u"AccountTable"_s, u"accounts"_s, u"account"_s, {});
  db::Dataset& entries = dm.addTable(u"EntriesTable"_s, u"entries"_s, u"entryno"_s, App().period.YearEntriesFilter);
  dm.setLoginSteps(entries, [](db::Dataset& d) { d.setFilter(App().period.YearEntriesFilter); });
}

}  // namespace bedrivo::ledger
