#pragma once
// A data module with every register's tables and rules installed from the one list, as the
// programs make it (link bedrivo_registers).
#include "db/database_module.h"
#include "registers/register_list.h"

namespace bedrivo::test {

class RegisteredModule : public db::DatabaseModule {
 public:
  RegisteredModule() { registers::InstallRegisters(*this); }
};

}  // namespace bedrivo::test
