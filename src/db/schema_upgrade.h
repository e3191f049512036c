#pragma once
// Bringing an existing business database up to what this program's schema makes: a list of
// steps, each able to tell from the database itself whether it is still needed, so a step
// runs once and a database made by a newer schema needs none. `bedrivo-cli database
// upgrade` runs them; the desktop program offers them to an administrator at login.
#include <QString>
#include <QStringList>
#include <functional>

namespace bedrivo::db {

class Connection;

// The collation of every text column: Norwegian order (Æ Ø Å after Z) and "ø" ≠ "o".
inline constexpr const char* kTextCollation = "utf8mb4_danish_ci";

struct UpgradeStep {
  QString name;  // shown in progress and messages
  // Whether the database of the connection still needs the step.
  std::function<bool(Connection& c, bool* needed, QString* error)> needed;
  std::function<bool(Connection& c, const std::function<void(const QString&)>& progress, QString* error)> run;
};

// Every step, in the order they run.
const QList<UpgradeStep>& UpgradeSteps();

// The names of the steps the connection's current database still needs. False when the
// database could not be asked (*error).
bool PendingUpgradeSteps(Connection& c, QStringList* names, QString* error);

// Runs the steps still needed, in order, stopping at the first failure (*error names the
// step and the server's answer). progress gets one line per step and per table changed.
bool UpgradeDatabase(Connection& c, const std::function<void(const QString&)>& progress, QString* error);

// After a login: an administrator (CanAdmin "users") whose database still needs steps is
// asked "Oppgradere databasen nå?" and, on yes, they run with the wait cursor and the outcome
// is shown. Others are not asked (they could not change the tables). True when nothing is
// left to do.
bool OfferDatabaseUpgrade(Connection& c);

}  // namespace bedrivo::db
