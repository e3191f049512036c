#pragma once
// Progress of long list printouts. A printout reports every so many rows; the window that
// started it shows a progress window and may answer "stop". A stopped printout draws no
// more rows and ListCancelled() says so until the next printout starts.
#include <functional>

namespace bedrivo::print {

// (rows done, rows in all) -> false to stop. Empty: no progress shown.
using ListProgressFunction = std::function<bool(int, int)>;
void SetListProgress(ListProgressFunction f);

// Called by the printouts: at the start (0, total), every few rows and at the end.
// False when the user stopped the printout.
bool ListProgress(int done, int total);
// The last printout run was stopped by the user.
bool ListCancelled();
// A printout starts: the cancel mark is cleared.
void ListStarted();

}  // namespace bedrivo::print
