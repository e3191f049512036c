#pragma once
// Named server locks (GET_LOCK) for drawing numbers: documents and postings take their
// "last + 1" under one, so that two workstations never draw the same number. The name is
// per database, so several business databases on one server do not wait for each other.
#include <QString>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::ledger {

// Takes the lock `what` of the connection's database, waiting at most `seconds`. Held
// already by this connection: nothing more is taken (locks never nest here, so one release
// frees it). False with *error on a timeout or a server error.
bool TakeNumberLock(db::Connection& c, const QString& what, int seconds, QString* error);
// Releases it when this connection holds it.
void ReleaseNumberLock(db::Connection& c, const QString& what);
// True when this connection holds the lock.
bool HoldsNumberLock(db::Connection& c, const QString& what);

// Holds a numbering lock for an operation that inserts numbered rows inside its own
// transaction. Made before the transaction begins and ended after it (declare it before
// the transaction guard): the transaction then starts after the last holder committed, so
// even a plain read sees every number taken, and no row of the table needs locking (a
// locking read of the last row would make transactions that later update that row
// deadlock). Does nothing when the connection holds the lock already.
class NumberLockScope {
 public:
  NumberLockScope(db::Connection& c, const QString& what, int seconds);
  ~NumberLockScope();
  NumberLockScope(const NumberLockScope&) = delete;
  NumberLockScope& operator=(const NumberLockScope&) = delete;
  bool ok() const { return ok_; }
  const QString& error() const { return error_; }

 private:
  db::Connection& c_;
  QString what_, error_;
  bool ok_ = false, taken_ = false;
};

// The server-side name (at most 64 characters).
QString NumberLockName(const db::Connection& c, const QString& what);

}  // namespace bedrivo::ledger
