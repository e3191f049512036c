#pragma once
#include <QString>

namespace bedrivo {

// Adds a time-stamped line to the program's log.
void WriteLog(const QString& message);

}  // namespace bedrivo
