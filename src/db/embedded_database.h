#pragma once
#include "db/connection.h"
#include "db/local_server.h"

#include <QString>
#include <functional>

namespace bedrivo::db {

// Name, first login and password of the business database that the program makes on
// its private server when no database server is configured.
inline constexpr const char* kEmbeddedDatabase = "bedrivo";
inline constexpr const char* kFirstLogin = "admin";
inline constexpr const char* kFirstPassword = "admin";

// Fills a new business database: tables, first staff row, demo data.
using DemoLoader = std::function<bool(Connection&, QString* error)>;

// The schema scripts compiled into the program.
QString BusinessSchemaSql();
QString SettingsSchemaSql();

// Why `name` cannot be a database name (empty when it can): only [A-Za-z0-9_], 1-64.
QString DatabaseNameError(const QString& name);

// Creates database `name` from the business schema on a root connection and leaves the
// connection on it. False (and nothing half made kept) on failure.
bool CreateBusinessDatabase(Connection& root, const QString& name, QString* error);

// The rights text that grants every letter on every table key.
QString FullRightsText();

// Creates the MySQL account and its staff row with every right, granted on `database` only.
bool CreateFirstLogin(Connection& root, const QString& database, const QString& login, const QString& password,
                      QString* error);

// Starts (or reuses) the private server under `folder`; when the business database
// does not exist yet, creates it, the first login admin/admin and runs `demo`. Gives
// the parameters to log in with as that first user.
bool EnsureEmbeddedDatabase(LocalServer& server, const DemoLoader& demo, ConnectionParams* params, QString* error);

}  // namespace bedrivo::db
