#pragma once
// "Vis tilhørende": a list screen opens another register's list filtered on its current
// row. Registers that can be opened this way say so here under their name; an entry whose
// register is not registered stays disabled.
#include <QString>
#include <functional>

namespace bedrivo::ui {

// Shows the register's list with the condition as its filter, under the caption.
using RelatedListOpener = std::function<void(const QString& condition, const QString& caption)>;

void RegisterRelatedList(const QString& target, RelatedListOpener opener);
void UnregisterRelatedList(const QString& target);
bool HasRelatedList(const QString& target);
// False when no register of that name is registered.
bool ShowRelatedList(const QString& target, const QString& condition, const QString& caption);

}  // namespace bedrivo::ui
