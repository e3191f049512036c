/*
 * Keeps one process-wide progress callback and a cancel mark; once the callback answers false,
 * every later report returns false until ListStarted clears the mark.
 */
#include "print/list_progress.h"

namespace bedrivo::print {

namespace {
ListProgressFunction& progress() {
  static ListProgressFunction f;
  return f;
}
bool& cancelled() {
  static bool c = false;
  return c;
}
}  // namespace

void SetListProgress(ListProgressFunction f) { progress() = std::move(f); }

bool ListProgress(int done, int total) {
  // After a stop the callback is not asked again.
  if (cancelled()) return false;
  if (progress() && !progress()(done, total)) cancelled() = true;
  return !cancelled();
}

bool ListCancelled() { return cancelled(); }

void ListStarted() { cancelled() = false; }

}  // namespace bedrivo::print
