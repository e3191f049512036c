/*
 * Parses the command line into positional words and options, prints lines to stdout or stderr, and
 * opens either a root connection or a staff login on the database server. The value-taking options
 * and the Command list live in function-local statics, so areas can add to them from their own
 * static initialisers in other files without depending on initialisation order. StaffLogin stores
 * the account name that Allowed later uses in its refusals. Allowed reads the current user from
 * App(), so, as the header says, it only makes sense after StaffLogin.
 */
#include "app/cli_common.h"

#include "db/database_module.h"
#include "db/embedded_database.h"
#include "db/local_server.h"
#include "db/login.h"
#include "db/rights.h"
#include "db/server_address.h"
#include "foundation/app_context.h"
#include "foundation/input_checks.h"
#include "foundation/platform_paths.h"
#include "foundation/settings_store.h"
#include "foundation/startup.h"
#include "foundation/platform_paths.h"
#include "registers/register_list.h"
#include "registers/sales/orders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace bedrivo::cli {

namespace {
// Function-local static, so an AddValueOptions call made during another file's static
// initialisation never meets an unconstructed list.
QStringList& valueOptions() {
  static QStringList list = {"--server", "--port", "--socket", "--database", "--user", "--password-file", "--password", "--folder", "--settings"};
  return list;
}
// Set by StaffLogin before the login runs, so the name is there even for an account that then has
// no staff row.
QString& loginName() {  // the account StaffLogin used
  static QString name;
  return name;
}
QList<Command>& registry() {
  static QList<Command> list;
  return list;
}
}  // namespace

void AddValueOptions(const QStringList& options) {
  for (const QString& o : options)
    if (!valueOptions().contains(o)) valueOptions() << o;
}

// Reads the words left to right. "--name=value" splits at the first '='. A name in the
// value-option list takes the next word. Any other "--" word is a flag with an empty value. A
// repeated option overwrites `options`, but every value is kept in `multi`. Example:
// ["contacts","--vcf","a.vcf","--create-companies"] gives positional ["contacts"], --vcf "a.vcf"
// and --create-companies "".
bool ParseArgs(const QStringList& raw, Args* a, QString* error) {
  for (int i = 0; i < raw.size(); ++i) {
    const QString& s = raw[i];
    if (s.startsWith(QLatin1String("--"))) {
      QString name = s, value;
      const int eq = s.indexOf(QLatin1Char('='));
      if (eq > 0) {
        name = s.left(eq);
        value = s.mid(eq + 1);
      } else if (valueOptions().contains(s)) {
        // A value option given as the last word fails the whole parse instead of being taken as a
        // flag.
        if (i + 1 >= raw.size()) {
          *error = s + QStringLiteral(" trenger en verdi");
          return false;
        }
        // The next word is taken even when it starts with "--", so "--text --done" makes "--done"
        // the text.
        value = raw[++i];
      }
      // Every command refuses a database name it would otherwise have to alter.
      if (name == QLatin1String("--database")) {
        // The check runs at parse time for every command, for both the "--database=x" and
        // "--database x" forms.
        if (const QString bad = db::DatabaseNameError(value); !bad.isEmpty()) {
          *error = bad;
          return false;
        }
      }
      a->options.insert(name, value);
      a->multi[name] << value;
    } else {
      a->positional << s;
    }
  }
  return true;
}

void Out(const QString& s) {
  // Flushing after each line keeps stdout and stderr in order when both go to the same terminal or
  // log.
  std::fprintf(stdout, "%s\n", s.toUtf8().constData());
  std::fflush(stdout);
}
void Err(const QString& s) {
  std::fprintf(stderr, "%s\n", s.toUtf8().constData());
  std::fflush(stderr);
}

// Returns true and leaves *password untouched when the option is absent. The file is read only up
// to kMaxPasswordFile, and the text is trimmed, so a trailing newline is not part of the password.
bool ReadPasswordFile(const Args& a, QString* password) {
  if (!a.has(QStringLiteral("--password-file"))) return true;
  QByteArray data;
  QString why;
  if (!ReadFileLimited(a.value(QStringLiteral("--password-file")), kMaxPasswordFile, &data, &why)) {
    Err(QStringLiteral("Passordfilen: ") + why);
    return false;
  }
  *password = QString::fromUtf8(data).trimmed();
  return true;
}

// With --server or --socket it connects to that server as --user (root when not given), with the
// password from --password-file. Otherwise it starts the private LocalServer and connects as root
// over its socket without reading any password. --port is appended only to a non-empty --server,
// so with only --socket the port is ignored.
bool AdminConnection(const Args& a, db::Connection& c, bool withDatabase) {
  db::ConnectionParams p;
  if (a.has(QStringLiteral("--server")) || a.has(QStringLiteral("--socket"))) {
    QString server = a.value(QStringLiteral("--server"));
    if (!server.isEmpty() && !a.value(QStringLiteral("--port")).isEmpty())
      server += QLatin1Char(':') + a.value(QStringLiteral("--port"));
    db::ApplyServerText(server, p);
    if (a.has(QStringLiteral("--socket"))) p.socket = a.value(QStringLiteral("--socket"));
    p.user = a.value(QStringLiteral("--user"), QStringLiteral("root"));
    if (!ReadPasswordFile(a, &p.password)) return false;
  } else {
    db::LocalServer server(LocalServerFolder());
    if (!server.start()) {
      Err(server.lastError());
      return false;
    }
    p.socket = server.socketPath();
    p.user = QStringLiteral("root");
  }
  // Callers that pass false get a connection with no database chosen; without --database it stays
  // empty either way.
  if (withDatabase) p.database = a.value(QStringLiteral("--database"));
  if (!c.open(p)) {
    Err(QStringLiteral("Kan ikke koble til databaseserveren: ") + c.lastError());
    return false;
  }
  return true;
}

void OpenCliSettings(const Args& a) {
  // --settings is made absolute, so the settings folder set below is the file's own directory
  // whatever the working directory is.
  const QString file = a.has(QStringLiteral("--settings"))
                           ? QFileInfo(a.value(QStringLiteral("--settings"))).absoluteFilePath()
                           : DecideMainSettingsFile(QDir::currentPath());
  Settings().OpenSettingsFile(file);
  Settings().SetSettingsFolder(QFileInfo(file).absolutePath());
  Settings().ResetSection();
}

// Reads the status from the current row of the order table, so the caller must have selected the
// order first. A frozen status is refused without calling DeliverOrder.
bool DeliverCurrentOrder(db::DatabaseModule& dm, const QString& number, bool all, int* booked) {
  const QString status = dm.OrderTable().value(QStringLiteral("status")).toString();
  if (sales::OrderDeliveryFrozen(status)) {
    Err(QStringLiteral("Ordre %1 har status %2 og leveres ikke").arg(number, status));
    return false;
  }
  return sales::DeliverOrder(dm, all, booked);
}

// Starts from the remembered login. --user replaces the user and clears the remembered password,
// so another account needs --password or --password-file. The file is read after --password and so
// wins over it, and --socket wins over --server. The login is not remembered and no ini is loaded
// from the server.
bool StaffLogin(const Args& a, db::DatabaseModule& dm, bool openSettings) {
  // Every command's data module has the registers' tables and rules, as the desktop's has.
  registers::InstallRegisters(dm);
  if (openSettings) OpenCliSettings(a);
  db::LoginFields f = db::RememberedLoginFields();
  if (a.has(QStringLiteral("--user"))) {
    f.user = a.value(QStringLiteral("--user"));
    f.password.clear();
  }
  if (a.has(QStringLiteral("--password"))) f.password = a.value(QStringLiteral("--password"));
  if (a.has(QStringLiteral("--password-file")) && !ReadPasswordFile(a, &f.password)) return false;
  if (a.has(QStringLiteral("--socket"))) {
    f.server = a.value(QStringLiteral("--socket"));
  } else if (a.has(QStringLiteral("--server"))) {
    f.server = a.value(QStringLiteral("--server"));
    if (!a.value(QStringLiteral("--port")).isEmpty()) f.server += QLatin1Char(':') + a.value(QStringLiteral("--port"));
  }
  if (a.has(QStringLiteral("--database"))) f.database = a.value(QStringLiteral("--database"));
  f.remember = false;
  f.loadIniFromServer = false;
  if (f.user.isEmpty()) {
    Err(QStringLiteral("--user NAVN mangler"));
    return false;
  }
  loginName() = f.user;
  db::Login login(dm);
  // The private server is started only when Login calls this callback; the callback then puts its
  // socket into the connection parameters.
  login.setEmbeddedServer([](db::ConnectionParams& p, QString* error) {
    db::LocalServer server(LocalServerFolder());
    if (!server.start()) {
      *error = server.lastError();
      return false;
    }
    p.socket = server.socketPath();
    return true;
  });
  if (!login.Run(f)) {
    Err(QStringLiteral("Innloggingen mislyktes for ") + f.user + QStringLiteral(" på ") + login.serverLabel());
    return false;
  }
  return true;
}

bool Allowed(const QStringList& tables, QChar right, const QString& what) {
  const CurrentUserValues& u = App().user;
  // A user id of zero stands for an account with no staff row; it is refused before any table is
  // checked.
  if (u.CurrentUserId == 0) {
    Err(QStringLiteral("Ingen tilgang: %1 har ingen rad i personalregisteret og får bare personal- og "
                       "databaseverktøyene, ikke registrene (%2)")
            .arg(loginName(), what));
    return false;
  }
  // Stops at the first table that lacks the right, so the message names only that table. Example:
  // {calendar, items} with W, where only items lacks it, prints one line naming items.
  for (const QString& t : tables) {
    if (db::HasRight(t, right)) continue;
    Err(QStringLiteral("Ingen tilgang: brukeren %1 har ikke %2 til %3 (%4)")
            .arg(u.CurrentUserName.isEmpty() ? u.CurrentUserInitials : u.CurrentUserName,
                 right == QLatin1Char('W') ? QStringLiteral("skrivetilgang") : QStringLiteral("lesetilgang"), t, what));
    return false;
  }
  return true;
}

// Returns the new count, which gives the static int declared by BEDRIVO_CLI_COMMAND its initial
// value.
int RegisterCommand(const Command& c) {
  registry().append(c);
  return registry().size();
}

const QList<Command>& Commands() { return registry(); }

}  // namespace bedrivo::cli
