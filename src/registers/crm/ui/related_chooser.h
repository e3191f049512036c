#pragma once
// The related-records chooser of the company and contact screens: the entries that lead to
// a register this program does not have (yet), or to nothing, are shown disabled; choosing
// an entry opens that register's list filtered on the record.
#include "registers/crm/related_records.h"

#include <QString>
#include <functional>

class QWidget;

namespace bedrivo::ui {
class LinkForm;
}

namespace bedrivo::crm::ui {

using RelatedTargetOf = std::function<RelatedTarget(int entry)>;

// Whether an entry leads anywhere in this program.
bool RelatedTargetAvailable(const RelatedTarget& t);
// Disables the chooser's entries (text and picture) that lead nowhere.
void DisableMissingEntries(bedrivo::ui::LinkForm& form, const QString& codes, const RelatedTargetOf& targetOf);
// Opens the entry's list; false when it leads nowhere.
bool OpenRelatedTarget(const RelatedTarget& t);
// Shows the chooser modally and opens the chosen entry's list. The entry chosen, 0 for none.
int ShowRelatedChooser(const QString& codes, const QString& heading, const RelatedTargetOf& targetOf,
                       QWidget* parent);

}  // namespace bedrivo::crm::ui
