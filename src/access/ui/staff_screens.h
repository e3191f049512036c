#pragma once
// The staff register's windows, created once at start and hidden when closed: the staff
// list and record, the user-access screen and the groups grid; and the password change of
// the settings window. Made, they offer themselves to the main window and the settings
// window as the screens "StaffList" ("Personal"), "GroupList" ("Grupper") and
// "PasswordChange" ("Passord"), until they go.
#include <QObject>
#include <memory>

namespace bedrivo::db {
class DatabaseModule;
}
namespace bedrivo::ui {
class ListForm;
}

namespace bedrivo::access::ui {

class UserAccessForm;
class UserDataForm;
class UserListForm;

class StaffScreens : public QObject {
  Q_OBJECT
 public:
  explicit StaffScreens(db::DatabaseModule& module, QObject* parent = nullptr);
  ~StaffScreens() override;

  UserListForm* userList() const { return list_.get(); }
  UserDataForm* userData() const { return data_.get(); }
  UserAccessForm* userAccess() const { return access_.get(); }
  bedrivo::ui::ListForm* groups() const { return groups_.get(); }

 public Q_SLOTS:
  void ShowStaffList();
  void ShowUserAccess();
  void ShowGroups();
  bool ChangePassword();

 private:
  db::DatabaseModule& module_;
  std::unique_ptr<UserListForm> list_;
  std::unique_ptr<UserDataForm> data_;
  std::unique_ptr<UserAccessForm> access_;
  std::unique_ptr<bedrivo::ui::ListForm> groups_;
};

}  // namespace bedrivo::access::ui
