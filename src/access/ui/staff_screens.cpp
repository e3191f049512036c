/*
 * Owns the staff windows for the object's life and connects both forms' "Brukertilgang" requests
 * to one entry point that checks admin rights. It registers three screen keys with the shell and
 * removes them in the destructor. The list, the record and the access screen all share the
 * module's user dataset.
 */
#include "access/ui/staff_screens.h"

#include "access/password_change.h"
#include "db/rights.h"
#include "registers/staff/staff_register.h"
#include "access/ui/user_access_form.h"
#include "access/ui/user_data_form.h"
#include "access/ui/user_list_form.h"
#include "db/database_module.h"
#include "db/rights.h"
#include "shell/screen_registry.h"

namespace bedrivo::access::ui {

StaffScreens::StaffScreens(db::DatabaseModule& module, QObject* parent) : QObject(parent), module_(module) {
  db::Dataset& users = module.UserTable();
  list_ = std::make_unique<UserListForm>(users);
  data_ = std::make_unique<UserDataForm>(users);
  access_ = std::make_unique<UserAccessForm>(module, users);
  // The list opens this record form for its rows.
  list_->setRecordForm(data_.get());
  connect(list_.get(), &UserListForm::accessRequested, this, &StaffScreens::ShowUserAccess);
  connect(data_.get(), &UserDataForm::accessRequested, this, &StaffScreens::ShowUserAccess);

  groups_ = std::make_unique<bedrivo::ui::ListForm>(staff::GroupRegister(), module.GroupTable());
  // The groups are kept by whoever keeps the staff register.
  groups_->mayWrite = [] { return db::CanAdmin(QStringLiteral("users")) || db::CanWrite(QStringLiteral("groups")); };

  shell::RegisterScreen(QStringLiteral("StaffList"), [this] { ShowStaffList(); });
  shell::RegisterScreen(QStringLiteral("GroupList"), [this] { ShowGroups(); });
  shell::RegisterScreen(QStringLiteral("PasswordChange"), [this] { ChangePassword(); });
}

StaffScreens::~StaffScreens() {
  // The keys must match those registered in the constructor, so no callback capturing this
  // outlives the object.
  for (const char* key : {"StaffList", "GroupList", "PasswordChange"}) shell::UnregisterScreen(QString::fromLatin1(key));
}

void StaffScreens::ShowStaffList() { list_->showList(); }

void StaffScreens::ShowUserAccess() {
  // Non-administrators and a table with no current row get nothing, even when the signal fires.
  if (!db::CanAdmin(QStringLiteral("users")) || !module_.UserTable().hasCurrent()) return;
  access_->showAccess();
}

void StaffScreens::ShowGroups() { groups_->showList(); }

bool StaffScreens::ChangePassword() { return ChangeOwnPassword(module_); }

}  // namespace bedrivo::access::ui
