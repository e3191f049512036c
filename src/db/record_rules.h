#pragma once
// The common record rules of the data module and the helpers other rules share.
#include <QString>

namespace bedrivo::db {

class Dataset;

// The header values of a new record, in this order: usergroup := CurrentGroupId,
// user := CurrentUserId, rwx_all := 0. rwx_user and rwx_group keep their column default 7.
void ApplyHeaderDefaults(Dataset& d);

// The common delete question "Vil du slette denne posten?" ("Nei" the default) while
// ConfirmDeletes is on; true when the deletion may go ahead.
bool ConfirmDelete(Dataset& d);

// Turns ConfirmDeletes off for a bulk deletion and restores the earlier value on every
// way out of the scope.
class ConfirmDeletesOff {
 public:
  ConfirmDeletesOff();
  ~ConfirmDeletesOff();
  ConfirmDeletesOff(const ConfirmDeletesOff&) = delete;
  ConfirmDeletesOff& operator=(const ConfirmDeletesOff&) = delete;

 private:
  bool previous_;
};

// True for a value in the scrambled form EncodePassword gives ("z" … "2"); such a value
// is decoded for editing and never scrambled again.
bool IsScrambled(const QString& value);

}  // namespace bedrivo::db
