/*
 * Keeps one opener per register name in a table shared by the whole program and built on first
 * use; registering a name again replaces its opener.
 */
#include "shell/ui/related_lists.h"

#include <QHash>

namespace bedrivo::ui {

namespace {
QHash<QString, RelatedListOpener>& openers() {
  static QHash<QString, RelatedListOpener> o;
  return o;
}
}  // namespace

void RegisterRelatedList(const QString& target, RelatedListOpener opener) { openers().insert(target, std::move(opener)); }
void UnregisterRelatedList(const QString& target) { openers().remove(target); }
bool HasRelatedList(const QString& target) { return openers().contains(target); }

bool ShowRelatedList(const QString& target, const QString& condition, const QString& caption) {
  const auto it = openers().constFind(target);
  // An empty opener counts as not registered: the result is false and nothing runs.
  if (it == openers().constEnd() || !*it) return false;
  (*it)(condition, caption);
  return true;
}

}  // namespace bedrivo::ui
