#pragma once
// Business transactions that run again when the server undid them for a reason that is no
// fault of theirs: a deadlock or lock-wait timeout with another workstation, a cluster's
// certification failure (reported as a deadlock at COMMIT when another node committed a
// change of the same rows first), or the connection lost before COMMIT (on a cluster the
// next node takes over). Each run starts from the rows as they are then.
#include <QString>
#include <functional>

namespace bedrivo::db {

class Connection;

// How often a transaction runs at most before the conflict is reported.
inline constexpr int kTransactionAttempts = 8;

// Runs `body` in a transaction on `c` and commits it when body left *why empty. When the
// transaction failed and may simply run again (Connection::lastTransactionMayRunAgain),
// `reset` puts the caller's view back (datasets re-read; may be empty), a line "ADVARSEL:
// <what>: <reason> - prøver igjen" is logged and it runs again, at most kTransactionAttempts
// times; a conflict left after the last is reported as LockConflictText(). False with *why
// set when it did not commit (the transaction is rolled back).
bool RunTransaction(Connection& c, const QString& what, const std::function<void(QString* why)>& body,
                    const std::function<void()>& reset, QString* why);

// The text for a transaction whose COMMIT was sent when the connection went away: it may or
// may not have been saved.
QString CommitUnknownText();

}  // namespace bedrivo::db
