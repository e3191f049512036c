/*
 * Wraps the modal LinkForm chooser. targetOf maps each entry number to a RelatedTarget, where an
 * empty target means the entry leads nowhere, and an entry counts only when its target has a
 * related list.
 */
#include "registers/crm/ui/related_chooser.h"

#include "shell/link_entries.h"
#include "shell/screen_registry.h"
#include "shell/ui/link_form.h"
#include "shell/ui/related_lists.h"

#include <QToolButton>

namespace bedrivo::crm::ui {

bool RelatedTargetAvailable(const RelatedTarget& t) {
  return !t.target.isEmpty() && bedrivo::ui::HasRelatedList(t.target);
}

void DisableMissingEntries(bedrivo::ui::LinkForm& form, const QString& codes, const RelatedTargetOf& targetOf) {
  const QList<shell::LinkEntry> entries = shell::LinkEntries(codes);
  // Bounded by both the parsed codes and the form's entries, so a mismatch between them never
  // indexes past either list.
  for (int i = 0; i < entries.size() && i < form.entryTexts().size(); ++i) {
    const RelatedTarget t = targetOf(entries[i].number);
    if (RelatedTargetAvailable(t)) continue;
    // An entry with a register still to come says so; one that means nothing here just rests.
    const QString tip = t.target.isEmpty() ? QString() : shell::ComesLaterText();
    for (QToolButton* b : {form.entryTexts()[i], form.entryPictures()[i]}) {
      b->setEnabled(false);
      b->setToolTip(tip);
    }
  }
}

bool OpenRelatedTarget(const RelatedTarget& t) {
  if (t.target.isEmpty()) return false;
  return bedrivo::ui::ShowRelatedList(t.target, t.condition, t.caption);
}

int ShowRelatedChooser(const QString& codes, const QString& heading, const RelatedTargetOf& targetOf,
                       QWidget* parent) {
  bedrivo::ui::LinkForm form(codes, heading, parent);
  DisableMissingEntries(form, codes, targetOf);
  form.exec();
  const int entry = form.choice();
  // 0 means the chooser closed without a choice; the entry is returned whether or not its list
  // opened.
  if (entry != 0) OpenRelatedTarget(targetOf(entry));
  return entry;
}

}  // namespace bedrivo::crm::ui
