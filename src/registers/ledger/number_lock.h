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
// The server-side name (at most 64 characters).
QString NumberLockName(const db::Connection& c, const QString& what);

}  // namespace bedrivo::ledger
