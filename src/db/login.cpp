/*
 * Carries out a login against the data module. Run and RunAutologon reset the current-user values,
 * close any open tables, settle the fields and hand over to connectAndLoad. connectAndLoad
 * connects, reads the staff row and rights in loadUser, then opens the lookup queries and the
 * catalogue's tables. Progress text and steps go to an optional LoginProgress, with events
 * processed between steps so it can paint. Failures up to the user load go through fail(), which
 * sets the connection state to -1 and ends LoggingIn; tables and queries that fail to open later
 * are only logged and do not stop the login.
 */
#include "db/login.h"

#include "db/build_select.h"
#include "db/database_module.h"
#include "db/dataset.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "db/server_address.h"
#include "db/settings_server.h"
#include "db/sql_literals.h"
#include "db/table_keys.h"
#include "db/wait_cursor.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/password_scramble.h"
#include "foundation/settings_store.h"
#include "foundation/workstation.h"

#include <QCoreApplication>
#include <optional>

namespace bedrivo::db {

namespace {

// The section names as QString, built once from the header constants.
const QString kSql = QString::fromLatin1(kConnectionSection);
const QString kStd = QString::fromLatin1(kStandardSection);

void Repaint() {
  // The login runs on the window's own thread: let the progress panel paint between steps.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace

// Missing keys read as empty text, so the flag and window mode come out as false and 0.
LoginFields RememberedLoginFields() {
  LoginFields f;
  f.user = ReadSectionString(kSql, QStringLiteral("Username"));
  f.password = DecodePassword(ReadSectionString(kSql, QStringLiteral("Password")));
  f.database = ReadSectionString(kSql, QStringLiteral("Database"));
  f.server = ReadSectionString(kSql, QStringLiteral("Servername"));
  f.loadIniFromServer = ReadSectionString(kSql, QStringLiteral("LoadIniFileFromServer")).toInt() != 0;
  f.windowMode = ReadSectionString(kStd, QStringLiteral("ProgramWindowMode")).toInt();
  return f;
}

LoginFields ApplyAtShorthand(const LoginFields& fields) {
  LoginFields f = fields;
  const qsizetype at = f.user.indexOf(QLatin1Char('@'));
  if (at < 0) return f;
  const QString server = f.user.mid(at + 1);
  f.user = f.user.left(at);
  f.server = server;
  const qsizetype dot = server.indexOf(QLatin1Char('.'));
  f.database = dot < 0 ? server : server.left(dot);
  return f;
}

QString WindowModeName(int choice) {
  // Any other choice, negatives included, gives "WinFrame".
  switch (choice) {
    case 1: return QStringLiteral("Win8");
    case 2: return QStringLiteral("Win7");
    default: return QStringLiteral("WinFrame");
  }
}

void CloseDatabase(DatabaseModule& module) {
  // Every dataset is cancelled and closed before the connection itself closes, so none is left
  // using it.
  for (const QList<Dataset*>* list : {&module.tables(), &module.queries(), &module.lookupQueries()})
    for (Dataset* d : *list) {
      d->cancel();
      d->close();
    }
  module.connection().close();
}

Login::Login(DatabaseModule& module) : m_(module) {}

void Login::text(const QString& t) {
  if (progress_) progress_->setText(t);
  Repaint();
}

void Login::step() {
  if (progress_) progress_->step();
}

// Used only when the server was reached, to tell a mistyped account from other connection
// failures.
bool IsAccessDenied(unsigned mysqlErrno) {
  // ER_DBACCESS_DENIED_ERROR, ER_ACCESS_DENIED_ERROR, ER_ACCESS_DENIED_NO_PASSWORD_ERROR
  return mysqlErrno == 1044 || mysqlErrno == 1045 || mysqlErrno == 1698;
}

QString Login::serverLabel() const {
  // An empty or blank server text is named "localhost" here, while Run's progress line says "lokal
  // server".
  return fields_.server.trimmed().isEmpty() ? QStringLiteral("localhost") : fields_.server;
}

// Logs the line and ends the attempt; always returns false.
bool Login::fail(const QString& logLine) {
  CurrentUserValues& u = App().user;
  WriteLog(logLine);
  u.ConnectionState = -1;
  u.LoggingIn = false;
  return false;
}

// Old user values and tables go first, so nothing of an earlier user survives a failed attempt.
// The "@" shorthand is applied before the fields are remembered, so the split user, server and
// database are what gets stored.
bool Login::Run(const LoginFields& typed) {
  CurrentUserValues& u = App().user;
  // A new login starts from nothing: no rights, no tables of an earlier user.
  u = CurrentUserValues();
  u.LoggingIn = true;
  CloseDatabase(m_);
  if (progress_) progress_->begin(40);

  fields_ = ApplyAtShorthand(typed);
  App().window.WindowMode = WindowModeName(fields_.windowMode);
  // A download set with setParameterDownload takes the place of the default one with its own
  // settings-server connection.
  if (fields_.loadIniFromServer) {
    if (parameterDownload_) {
      parameterDownload_();
    } else {
      SettingsServer server;
      server.ParameterDownload();
    }
  }
  if (fields_.remember) {
    WriteSectionString(kSql, QStringLiteral("Username"), fields_.user);
    // Stored encoded; RememberedLoginFields decodes it when read back.
    WriteSectionString(kSql, QStringLiteral("Password"), EncodePassword(fields_.password));
    WriteSectionString(kSql, QStringLiteral("Database"), fields_.database);
    WriteSectionString(kSql, QStringLiteral("Servername"), fields_.server);
    WriteSectionString(kSql, QStringLiteral("LoadIniFileFromServer"),
                       fields_.loadIniFromServer ? QStringLiteral("1") : QStringLiteral("0"));
    WriteSectionString(kStd, QStringLiteral("ProgramWindowMode"), QString::number(fields_.windowMode));
  }
  // An empty server text is the private server: the line names it rather than nothing.
  const QString host = fields_.server.trimmed().isEmpty() ? QStringLiteral("lokal server") : fields_.server;
  text(QStringLiteral("kobler til ") + fields_.user + QLatin1Char('@') + host + QLatin1Char(':') +
       (fields_.database.trimmed().isEmpty() ? QString::fromLatin1(kDefaultDatabase) : fields_.database));
  return connectAndLoad();
}

// Unlike Run there is no "@" shorthand, no progress begin and nothing is remembered. Database,
// server, the ini flag and window mode always come from the remembered values; only a non-empty
// typed user or password wins.
bool Login::RunAutologon(const LoginFields& typed) {
  CurrentUserValues& u = App().user;
  u = CurrentUserValues();
  u.LoggingIn = true;
  const LoginFields remembered = RememberedLoginFields();
  fields_ = typed;
  if (fields_.user.isEmpty()) fields_.user = remembered.user;
  if (fields_.password.isEmpty()) fields_.password = remembered.password;
  fields_.database = remembered.database;
  fields_.server = remembered.server;
  fields_.loadIniFromServer = remembered.loadIniFromServer;
  fields_.windowMode = remembered.windowMode;
  App().window.WindowMode = WindowModeName(fields_.windowMode);
  CloseDatabase(m_);
  return connectAndLoad();
}

bool Login::connectAndLoad() {
  CurrentUserValues& u = App().user;
  // std::optional so the wait cursor can be dropped before any message box and before the login
  // ends.
  std::optional<WaitCursor> wait(std::in_place);
  WriteLog(QStringLiteral("Kobler til databaseserver"));

  ConnectionParams params;
  params.user = fields_.user;
  params.password = fields_.password;
  params.database = fields_.database.trimmed().isEmpty() ? QString::fromLatin1(kDefaultDatabase) : fields_.database;
  QString why;
  bool reachable = true;
  // An empty server with an embedded server set asks that callback to fill the parameters and
  // perhaps give a reason; every other case, an empty server without the callback included, goes
  // through ApplyServerText.
  if (fields_.server.trimmed().isEmpty() && embedded_) reachable = embedded_(params, &why);
  else ApplyServerText(fields_.server, params);
  if (!reachable || !m_.Connect(params)) {
    // Only a reached server that returned an access-denied code counts as refused; a failure of
    // the embedded server never does. The embedded server's reason takes precedence over the
    // connection's error text.
    const bool refused = reachable && IsAccessDenied(m_.connection().lastErrno());
    if (why.isEmpty()) why = m_.connection().lastError();
    wait.reset();
    // A refused account is the user's typing, not a server fault; other failures keep
    // the server's own words.
    if (!why.isEmpty()) WriteLog(QStringLiteral("DB: ") + why);
    if (refused) ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Feil brukernavn eller passord"));
    else ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Kan ikke koble til ") + serverLabel() +
                                                 (why.isEmpty() ? QString() : QStringLiteral("\n") + why));
    return fail(QStringLiteral("DB: Kan ikke koble til ") + serverLabel());
  }
  // The state becomes 1 before the user load; a failed load sets it back to -1 through fail().
  u.ConnectionState = 1;
  u.ServerName = fields_.server;
  u.TypedPassword = fields_.password;

  if (!loadUser()) {
    wait.reset();
    // The module is closed again so no half-opened connection stays after a failed user load.
    CloseDatabase(m_);
    return fail(QStringLiteral("FEIL: innloggingen ble avbrutt, brukerdata kunne ikke hentes"));
  }
  openLookups();
  openTables();
  wait.reset();
  u.LoggingIn = false;
  WriteLog(QStringLiteral("Innlogging ferdig"));
  return true;
}

// Reuses the module's user table, filtered by the quoted username. No row means the MySQL account
// has no staff row: administrator mode with user id 0.
bool Login::loadUser() {
  CurrentUserValues& u = App().user;
  WriteLog(QStringLiteral("Henter brukerdata"));
  text(QStringLiteral("Henter brukerdata for ") + fields_.user);
  Dataset& users = m_.UserTable();
  users.cancel();
  users.close();
  users.setFilter(QStringLiteral("username=") + SqlText(fields_.user));
  if (!users.open()) {
    // Without the staff row's answer nobody is known: nothing is granted.
    WriteLog(QStringLiteral("SQL ERROR: ") + users.selectText());
    WriteLog(QStringLiteral("DB: ") + users.lastError());
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Feil i henting av brukerdata"));
    return false;
  }
  if (users.isEmpty()) {
    u.AdministratorMode = true;
    u.CurrentUserId = 0;
    text(QStringLiteral("Administratormodus ..."));
  } else {
    users.first();
    u.CurrentUserId = users.value(QStringLiteral("id")).toInt();
    u.CurrentGroupId = users.value(QStringLiteral("defaultgroup")).toInt();
    u.CurrentUserInitials = users.value(QStringLiteral("initials")).toString();
    u.CurrentUserRealName = users.value(QStringLiteral("realname")).toString();
    u.CurrentUserName = users.value(QStringLiteral("username")).toString();
    u.CurrentUserPasswd = users.value(QStringLiteral("passwd")).toString();
    u.CurrentUserDepartment = users.value(QStringLiteral("department")).toString();
    const int company = users.value(QStringLiteral("companyid")).toInt();
    if (company != 0) u.OwnCompanyId = company;
    const QVariant rights = users.value(QStringLiteral("parameter"));
    // The rights column may arrive as bytes (a blob column) and is then decoded as UTF-8.
    u.CurrentUserRights =
        rights.typeId() == QMetaType::QByteArray ? QString::fromUtf8(rights.toByteArray()) : rights.toString();
    // Per-user files follow the program user from now on.
    SetWorkstationUser(u.CurrentUserName);
    // Relative, so that two workstations logging in at once both count.
    if (!m_.connection().execParams(QStringLiteral("UPDATE users SET logoncount=IFNULL(logoncount,0)+1 WHERE id=?"),
                                    {u.CurrentUserId}))
      WriteLog(QStringLiteral("SQL ERROR: UPDATE users SET logoncount=logoncount+1 WHERE id=") +
               QString::number(u.CurrentUserId));
  }
  // Left closed, filtered to the default group's rows; in administrator mode that is the group id
  // left by the reset.
  users.close();
  users.setFilter(QStringLiteral("defaultgroup=") + SqlInt(u.CurrentGroupId));
  return true;
}

// A lookup that fails to open is logged and skipped; the progress steps once for each lookup
// either way.
void Login::openLookups() {
  WriteLog(QStringLiteral("Henter oppslag"));
  for (Dataset* q : m_.lookupQueries()) {
    text(m_.loginText(*q));
    if (!q->open()) {
      WriteLog(QStringLiteral("SQLERROR: ") + q->sql());
      WriteLog(QStringLiteral("DB: ") + q->lastError());
    }
    step();
  }
}

// Read-only unless the rights grant writing for the table's key. A non-zero NO_<key> in section
// FIRMA_SQL skips opening, but read-only and the progress step still apply.
void Login::prepareTable(Dataset& table) {
  const QString key = table.rightsKey();
  const bool write = db::CanWrite(key);
  table.setReadOnly(!write);
  const QString progress = QStringLiteral("Klargjør tabellen ") + key +
                           (write ? QStringLiteral(" (LES/SKRIV)") : QStringLiteral(" (LES)"));
  text(progress);
  step();
  if (ReadSectionString(kSql, QStringLiteral("NO_") + key).toInt() != 0) {
    WriteLog(progress + QStringLiteral(", valgt ikke åpnes."));
    return;
  }
  const QString name = db::TableDisplayName(key);
  text(name);
  WriteLog(name);
  OpenTable(table);
}

// Same pattern as prepareTable for a query, with the skip setting keyed by the given name.
void Login::prepareQuery(Dataset& query, const QString& name) {
  const bool write = db::CanWrite(query.rightsKey());
  query.setReadOnly(!write);
  text(QStringLiteral("Klargjør tabellen (query) ") + name);
  step();
  if (ReadSectionString(kSql, QStringLiteral("NO_") + name).toInt() != 0) {
    WriteLog(name);
    return;
  }
  WriteLog(QStringLiteral("Åpner Query ") + name);
  if (OpenTable(query)) WriteLog(QStringLiteral("Query på ") + name + QStringLiteral(" er utført"));
  else WriteLog(QStringLiteral("SQLERROR: ") + query.sql());
}

void Login::openTables() {
  WriteLog(QStringLiteral("Henter tabeller"));
  text(QStringLiteral("Henter tabeller ..."));
  // In the order the registers added them; a register's own steps choose the SQL or the
  // table first (and may fall back afterwards).
  for (Dataset* d : m_.catalogue()) {
    if (!m_.opensAtLogin(*d)) continue;
    // The register's step runs with true before the dataset is prepared and with false after it.
    m_.runLoginStep(*d, true);
    if (d->isQuery()) prepareQuery(*d, d->rightsKey());
    else prepareTable(*d);
    m_.runLoginStep(*d, false);
  }
}

}  // namespace bedrivo::db
