#pragma once
// The ledger's tables: the chart of accounts and the postings. Its rules and operations
// are in entries.h (InstallLedgerRules is the entry the register list runs).
namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::ledger {

// AccountTable (accounts, by account number) and EntriesTable (entries, by posting number,
// the report year's postings: the login sets the filter of the year anew).
void AddLedgerDatasets(db::DatabaseModule& dm);

}  // namespace bedrivo::ledger
