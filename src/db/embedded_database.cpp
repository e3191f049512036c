/*
 * Sets up the program's own business database on its private server. The schema scripts are read
 * from Qt resources, and database names are checked before any of them is pasted into SQL. The
 * database is created and its schema loaded as one script, and it is dropped again if loading
 * fails. The first MySQL account and its staff row are created with full rights.
 * EnsureEmbeddedDatabase starts the server, connects as root over its socket, builds all of this
 * only when the schema is absent, and hands back socket login parameters for the first user.
 */
#include "db/embedded_database.h"

#include "db/sql_literals.h"
#include "foundation/log.h"

#include <QFile>

namespace bedrivo::db {

namespace {

QString readResource(const QString& path) {
  QFile f(path);
  // An unreadable resource yields an empty string, which callers treat as a missing schema.
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

// Returns false so callers can write `return setError(...)`. The message is always logged and is
// stored only when a pointer is given.
bool setError(QString* error, const QString& text) {
  if (error) *error = text;
  WriteLog(QStringLiteral("FEIL: ") + text);
  return false;
}

// Table keys of the rights text, in the order the access screen writes them.
const char* const kRightKeys[] = {"offer",    "orders",   "po",          "invoice", "items",   "calendar", "project",
                                  "subproject", "document", "news",      "asset",   "jobs",    "package",  "product",
                                  "productview", "accounts", "entries",  "groups",  "users",   "banner",   "company",
                                  "contact",  "task",     "participant", "deviations", "certificate"};

}  // namespace

QString BusinessSchemaSql() { return readResource(QStringLiteral(":/schema/bedrivo.sql")); }
QString SettingsSchemaSql() { return readResource(QStringLiteral(":/schema/settings.sql")); }

QString FullRightsText() {
  QString text;
  // Every key gets the same letter set on its own CRLF-terminated line, for example
  // "offer=RWDIAF;\r\n", and a "file" line follows last.
  for (const char* key : kRightKeys) text += QString::fromLatin1(key) + QStringLiteral("=RWDIAF;\r\n");
  text += QStringLiteral("file=O;\r\n");
  return text;
}

QString DatabaseNameError(const QString& name) {
  // Empty means valid; the message quotes the refused name.
  if (IsSqlIdent(name)) return QString();
  return QStringLiteral("Ugyldig databasenavn \"%1\": bare A-Z, a-z, 0-9 og _ (høyst 64 tegn)").arg(name);
}

bool CreateBusinessDatabase(Connection& root, const QString& name, QString* error) {
  // A name is used as given or refused, never quietly altered into another one.
  if (const QString bad = DatabaseNameError(name); !bad.isEmpty()) return setError(error, bad);
  // Read before CREATE, so a missing script leaves nothing made on the server.
  const QString schema = BusinessSchemaSql();
  if (schema.isEmpty()) return setError(error, QStringLiteral("Databaseskjemaet mangler i programmet"));
  const QString ident = SqlIdent(name);
  // The database gets utf8mb4 with a Danish collation.
  if (!root.exec(QStringLiteral("CREATE DATABASE ") + ident +
                 QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_danish_ci")))
    return setError(error, QStringLiteral("Kan ikke opprette databasen ") + name + QStringLiteral(": ") + root.lastError());
  // USE leaves the root connection on the new database, so the schema's unqualified table names
  // land there.
  bool loaded = root.exec(QStringLiteral("USE ") + ident);
  if (loaded) {
    MultiStatementScope multi(root);  // the schema is one script
    loaded = multi.ok() && root.execMulti(schema);
  }
  if (!loaded) {
    // Taken before the DROP, because the drop is a further statement on the same connection.
    const QString why = root.lastError();
    root.exec(QStringLiteral("DROP DATABASE ") + ident);
    return setError(error, QStringLiteral("Kan ikke lage tabellene i ") + name + QStringLiteral(": ") + why);
  }
  return true;
}

bool CreateFirstLogin(Connection& root, const QString& database, const QString& login, const QString& password,
                      QString* error) {
  // The login is escaped and the account is tied to localhost.
  const QString account = QStringLiteral("'") + root.escape(login) + QStringLiteral("'@'localhost'");
  // Checked because the identifier is pasted into both the GRANT and the INSERT below.
  if (const QString bad = DatabaseNameError(database); !bad.isEmpty()) return setError(error, bad);
  const QString db = SqlIdent(database);
  // IF NOT EXISTS makes an existing account of that name no error; the grant covers only this
  // database.
  if (!root.exec(QStringLiteral("CREATE USER IF NOT EXISTS ") + account + QStringLiteral(" IDENTIFIED BY '") +
                 root.escape(password) + QStringLiteral("'")) ||
      !root.exec(QStringLiteral("GRANT ALL PRIVILEGES ON ") + db + QStringLiteral(".* TO ") + account))
    return setError(error, QStringLiteral("Kan ikke opprette brukeren ") + login + QStringLiteral(": ") + root.lastError());
  // Parameters carry the login and the rights text, which is stored as UTF-8 bytes; the remaining
  // column values are fixed literals.
  if (!root.execParams(QStringLiteral("INSERT INTO ") + db +
                           QStringLiteral(".users (username, realname, initials, activ, defaultgroup, parameter, "
                                          "rwx_all, passwdvariant) VALUES (?, ?, ?, 1, 100, ?, 0, 1)"),
                       {login, QStringLiteral("Administrator"), QStringLiteral("ADM"), FullRightsText().toUtf8()}))
    return setError(error, QStringLiteral("Kan ikke lagre brukeren ") + login + QStringLiteral(": ") + root.lastError());
  return true;
}

bool EnsureEmbeddedDatabase(LocalServer& server, const DemoLoader& demo, ConnectionParams* params, QString* error) {
  if (!server.start()) {
    // The server's own message is passed on unchanged.
    if (error) *error = server.lastError();
    return false;
  }
  ConnectionParams rootParams;
  rootParams.socket = server.socketPath();
  rootParams.user = QStringLiteral("root");
  Connection root;
  if (!root.open(rootParams))
    return setError(error, QStringLiteral("Kan ikke koble til den lokale databaseserveren: ") + root.lastError());

  const QString name = QString::fromLatin1(kEmbeddedDatabase);
  Result r;
  // Existence is checked in information_schema, so no statement fails just because the database is
  // missing.
  if (!root.queryParams(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME=?"),
                        {name}, r))
    return setError(error, root.lastError());
  // An existing database is used as it is; creation, first login and demo data happen only on this
  // first run.
  if (r.rowCount() == 0) {
    WriteLog(QStringLiteral("Oppretter databasen ") + name + QStringLiteral(" på den lokale databaseserveren"));
    if (!CreateBusinessDatabase(root, name, error)) return false;
    bool ok = CreateFirstLogin(root, name, QString::fromLatin1(kFirstLogin), QString::fromLatin1(kFirstPassword), error);
    if (ok && demo) ok = demo(root, error);
    if (!ok) {
      // Half a database would be taken as a finished one at the next start.
      root.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + QStringLiteral("`"));
      return false;
    }
  }
  if (params) {
    *params = ConnectionParams{};
    params->socket = server.socketPath();
    params->user = QString::fromLatin1(kFirstLogin);
    params->password = QString::fromLatin1(kFirstPassword);
    params->database = name;
  }
  return true;
}

}  // namespace bedrivo::db
