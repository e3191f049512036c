#pragma once
// Shared pieces of bedrivo-cli: argument parsing, output, connections, and the command
// registry. Each area lives in its own cli_<area>.cpp and registers itself with
// BEDRIVO_CLI_COMMAND, so adding an area touches no other file.
#include "db/connection.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::cli {

struct Args {
  QStringList positional;          // area, action, further words
  QMap<QString, QString> options;  // "--name" -> value ("" for flags)
  bool has(const QString& o) const { return options.contains(o); }
  QString value(const QString& o, const QString& def = QString()) const { return options.value(o, def); }
  QStringList values(const QString& o) const { return multi.value(o); }
  QMap<QString, QStringList> multi;  // every value of an option given several times
};

// Options that take a value; the rest are flags. Areas add theirs at registration.
void AddValueOptions(const QStringList& options);
bool ParseArgs(const QStringList& raw, Args* a, QString* error);

void Out(const QString& s);
void Err(const QString& s);

// Exit codes.
inline constexpr int kOk = 0, kFailed = 1, kUsage = 2;

// Root (administrative) connection: the server given by --server/--socket, or the private one.
bool AdminConnection(const Args& a, db::Connection& c, bool withDatabase);
// Reads the password of --password-file (trimmed). False with a message on failure.
bool ReadPasswordFile(const Args& a, QString* password);

// The settings file of --settings, or the one the desktop program would use.
void OpenCliSettings(const Args& a);

// Logs in as a staff user, as the desktop program does (db::Login): the account of --user
// with --password or --password-file on the server of --server [--port] or --socket and
// the --database given; what is not given comes from the remembered login of the
// settings; no server at all means the private server. The rights of the staff row of that
// account apply afterwards (an account without a staff row gets no register, see Allowed). The
// register rules must be installed on the module first. False with a message on stderr.
// `openSettings` false: the caller has opened the settings file itself.
bool StaffLogin(const Args& a, db::DatabaseModule& dm, bool openSettings = true);

// After StaffLogin: the rights the command's screen needs on its tables ("R" to read, "W"
// to write). A login without a staff row gets what the desktop gives it, the staff and
// database tools but no register. Otherwise "Ingen tilgang: ..." on stderr and false.
bool Allowed(const QStringList& tables, QChar right, const QString& what);

// The delivery of the current order (number for the messages), as the order screen runs
// it; an order whose status does not deliver is refused with a message. *booked: the lines
// that changed stock.
bool DeliverCurrentOrder(db::DatabaseModule& dm, const QString& number, bool all, int* booked);

// "database upgrade": the upgrade steps the staff user's database still needs.
int DatabaseUpgrade(const Args& a);

using Handler = std::function<int(const Args&)>;
struct Command {
  QString area;
  QString help;  // lines for --help
  Handler run;
  bool gui = false;  // needs fonts and painting (a QGuiApplication, offscreen)
};
int RegisterCommand(const Command& c);
const QList<Command>& Commands();

}  // namespace bedrivo::cli

#define BEDRIVO_CLI_CONCAT2(a, b) a##b
#define BEDRIVO_CLI_CONCAT(a, b) BEDRIVO_CLI_CONCAT2(a, b)
#define BEDRIVO_CLI_COMMAND(...) \
  static const int BEDRIVO_CLI_CONCAT(cliCommand_, __LINE__) = ::bedrivo::cli::RegisterCommand(__VA_ARGS__)
