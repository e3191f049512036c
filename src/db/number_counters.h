#pragma once
// Document and posting numbers drawn from a counter row per kind (table `counters`), read
// FOR UPDATE in the transaction that writes the numbered row. The row lock makes a second
// workstation wait on one server; on a cluster (Galera), where every node takes writes and
// row locks stay on their node, two nodes drawing at once collide on the counter row and
// the second commit fails with a deadlock, which the business transaction retries
// (db/transaction_retry.h). Named server locks are not replicated there and are not used.
//
// The number is max(counter, the last number in the table) + 1: the table keeps its "last +
// 1" rule for rows written without the counter (an import's own numbers, a database made
// before the counters), and the counter makes sure no number is drawn twice, also one whose
// row was deleted since.
#include <QString>
#include <QStringList>

namespace bedrivo::db {

class Connection;
struct UpgradeStep;

inline constexpr const char* kCountersTable = "counters";

// The kinds: "orders", "invoice", "offer", "po" (documents), "entries" (postings) and
// "sale" (counter sales, the highest `usertag` of the lines).
QStringList NumberKinds();

// The last number of the kind as its table holds it: orders, invoices and offers the number
// of the last row by id, purchase orders the highest numeric number, postings the highest
// entryno; 0 for an empty table. False with *error when that number is not a whole number
// (naming it) or the table cannot be read.
bool LastNumberInTable(Connection& c, const QString& kind, qint64* last, QString* error);

// Draws the next number of the kind inside the connection's transaction (which must be
// open): the counter row is locked until that transaction ends and holds the number drawn.
// A missing row is made. False with *error on a failure (the transaction must roll back).
bool DrawNumber(Connection& c, const QString& kind, qint64* next, QString* error);

// The number the next row would get now, without locking or changing anything (shown while
// a new record is typed; drawn again when it is saved).
bool PeekNumber(Connection& c, const QString& kind, qint64* next, QString* error);

// The upgrade step that makes `counters` in a database made before it and seeds each kind
// from the highest number its table holds.
UpgradeStep NumberCountersStep();

}  // namespace bedrivo::db
