#pragma once
// The one list of the program's registers. Both programs and the tests install the
// registers from it; a new register adds its line here.
#include <vector>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::registers {

struct RegisterEntry {
  const char* area;                              // "sales"
  void (*addDatasets)(db::DatabaseModule& dm);   // its tables, queries and pick lists
  void (*installRules)(db::DatabaseModule& dm);  // its record rules (none: nullptr)
};

// In the order the login opens their tables.
const std::vector<RegisterEntry>& Registers();

// Adds every register's datasets to the data module, then installs every register's rules
// (a rule may use another register's dataset, a pick list say). Before the login; a data
// module that has them already is left as it is.
void InstallRegisters(db::DatabaseModule& dm);

}  // namespace bedrivo::registers
