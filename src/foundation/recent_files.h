#pragma once
// Recent-file lists: keys "SISTEFIL1" (newest) to "SISTEFIL9" in a caller-chosen section.
#include <QString>

namespace bedrivo {

void AddRecentFile(const QString& section, const QString& fileName);
// n below 1 counts as 1, above 9 as 9.
QString RecentFile(const QString& section, int n);

}  // namespace bedrivo
