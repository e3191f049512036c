/*
 * Builds the "SIST ÅPNET" dialog with one button per recent entry from VisibleRecentEntries, in
 * the order given. A button whose screen is not registered is disabled and shows the "comes later"
 * tooltip. Clicking a button closes the dialog first. It then finds the remembered record when the
 * entry has a key, and opens the entry's screen.
 */
#include "shell/ui/window_form.h"

#include "shell/last_record_ids.h"
#include "shell/screen_registry.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bedrivo::ui {

WindowForm::WindowForm(db::DatabaseModule* module, QWidget* parent) : QDialog(parent), module_(module) {
  setObjectName(QStringLiteral("WindowForm"));
  setWindowTitle(QStringLiteral("SIST ÅPNET"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("SIST ÅPNET"), this);
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  heading->setFont(f);
  layout->addWidget(heading);
  // Rebuilt from the remembered ids each time it is made.
  const QList<shell::RecentEntry> visible = shell::VisibleRecentEntries();
  for (int i = 0; i < visible.size(); ++i) {
    const shell::RecentEntry& e = visible[i];
    auto* b = new QPushButton(e.caption, this);
    // An entry with a key is named by that key, and one without by its screen name, so two entries
    // for the same screen with different keys get different names.
    b->setObjectName(e.key.isEmpty() ? e.screen : e.key);
    b->setMinimumHeight(36);
    // HasScreen decides whether the button can be used at all; a screen that does not exist yet
    // stays visible but cannot be clicked.
    const bool built = shell::HasScreen(e.screen);
    b->setEnabled(built);
    if (!built) b->setToolTip(shell::ComesLaterText());
    // The entry is captured by value, so the lambda stays valid after the temporary list goes out
    // of scope.
    connect(b, &QPushButton::clicked, this, [this, e] {
      accept();
      // For a keyed entry the screen opens only when a module is present and LocateRecentRecord
      // finds the record; otherwise the click just closes the dialog.
      if (!e.key.isEmpty() && (!module_ || !shell::LocateRecentRecord(*module_, e))) return;
      shell::OpenScreen(e.screen);
    });
    layout->addWidget(b);
    entries_ << b;
  }
}

}  // namespace bedrivo::ui
