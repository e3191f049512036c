#pragma once
// bedrivo-cli print list|labels (cli_print_lists.cpp), reached from the print command.
#include "app/cli_common.h"

namespace bedrivo::cli {

int PrintListCommand(const Args& a);
QString PrintListUsage();

}  // namespace bedrivo::cli
