#pragma once
// The hourglass while the data layer works, when there is a window system at all.
namespace bedrivo::db {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool set_ = false;
};

}  // namespace bedrivo::db
