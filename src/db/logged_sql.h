#pragma once
// One statement with bound values, logged the way every business operation logs its SQL.
#include <QString>
#include <QVariantList>

namespace bedrivo::db {

class Connection;

// Runs one statement with bound values. "SQL: " + statement is logged in verbose mode and
// "SQL ERROR: " + statement with the server's text on failure; no message is shown.
bool ExecLogged(Connection& c, const QString& sql, const QVariantList& params);

}  // namespace bedrivo::db
