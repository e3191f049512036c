#pragma once
// bedrivo-cli print timesheet|deviation|project|todo: the record reports to the PDF printer.
#include "app/cli_common.h"

namespace bedrivo::cli {

// True for the words of the record reports.
bool IsRecordReport(const QString& word);
// Runs one; the exit code.
int PrintRecordReport(const Args& a);

}  // namespace bedrivo::cli
