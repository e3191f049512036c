/*
 * Extends the common list with the access and switch commands and limits deleting to
 * administrators of "users". Writing is open to anyone who may write or administer "users".
 */
#include "access/ui/user_list_form.h"

#include "db/rights.h"
#include "registers/staff/staff_register.h"
#include "access/user_switch.h"
#include "db/dataset.h"
#include "db/rights.h"
#include "shell/ui/list_host.h"

#include <QAction>

namespace bedrivo::access::ui {

UserListForm::UserListForm(db::Dataset& users, QWidget* parent) : ListForm(staff::StaffRegister(), users, parent) {
  mayWrite = [] { return db::CanAdmin(QStringLiteral("users")) || db::CanWrite(QStringLiteral("users")); };
  access_ = new QAction(QStringLiteral("Brukertilgang"), this);
  connect(access_, &QAction::triggered, this, [this] {
    if (dataset().hasCurrent()) Q_EMIT accessRequested();
  });
  addCommand(access_, QStringLiteral("Brukertilgang"));
  switch_ = new QAction(QStringLiteral("Bytt til denne brukeren"), this);
  connect(switch_, &QAction::triggered, this, &UserListForm::switchUser);
  addCommand(switch_);
  updateCommands();
}

void UserListForm::updateCommands() {
  ListForm::updateCommands();
  if (!access_) return;  // still being built
  const bool admin = db::CanAdmin(QStringLiteral("users"));
  const bool current = dataset().isOpen() && dataset().hasCurrent();
  // Keeps what the base list decided and only takes deleting away from non-administrators.
  deleteAction()->setEnabled(deleteAction()->isEnabled() && admin);
  access_->setVisible(admin);
  access_->setEnabled(admin && current);
  switch_->setEnabled(admin && current);
}

bool UserListForm::switchUser() {
  // The row is left first because SwitchToUser refuses a row that is being edited.
  if (!db::CanAdmin(QStringLiteral("users")) || !leaveRow()) return false;
  if (!SwitchToUser(dataset())) return false;
  // Tells the list host that the user changed, then refreshes the commands, because the rights may
  // now differ.
  if (bedrivo::ui::ListHost* host = bedrivo::ui::CurrentListHost()) host->CurrentUserChanged();
  updateCommands();
  return true;
}

}  // namespace bedrivo::access::ui
