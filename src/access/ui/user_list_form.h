#pragma once
// The staff list "Personal": the common list with the staff register's commands
// "Brukertilgang" and "Bytt til denne brukeren". The administrative entries ("Slett",
// "Brukertilgang", "Bytt til denne brukeren") need db::CanAdmin("users"), and an administrator
// of the staff register may write the table.
#include "shell/ui/list_form.h"

namespace bedrivo::access::ui {

class UserListForm : public bedrivo::ui::ListForm {
  Q_OBJECT
 public:
  explicit UserListForm(db::Dataset& users, QWidget* parent = nullptr);
  QAction* accessAction() const { return access_; }
  QAction* switchAction() const { return switch_; }
  void updateCommands() override;

 Q_SIGNALS:
  // "Brukertilgang" for the current row.
  void accessRequested();

 public Q_SLOTS:
  // "Bytt til denne brukeren".
  bool switchUser();

 private:
  QAction* access_ = nullptr;
  QAction* switch_ = nullptr;
};

}  // namespace bedrivo::access::ui
