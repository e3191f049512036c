// bedrivo-cli server|database|demo-data: the private server and new business databases.
#include "app/cli_common.h"
#include "db/embedded_database.h"
#include "db/sql_literals.h"
#include "db/local_server.h"
#include "demo/demo_data.h"
#include "foundation/folders.h"
#include "foundation/platform_paths.h"
#include "foundation/settings_store.h"
#include "registers/ledger/entries.h"

#include <QElapsedTimer>

namespace bedrivo::cli {
namespace {

int cmdServer(const Args& a) {
  const QString action = a.positional.value(1);
  // The server object is built for every action, including an unknown one, with the folder from
  // --folder or LocalServerFolder() by default.
  db::LocalServer::Options o;
  o.folder = a.value(QStringLiteral("--folder"), LocalServerFolder());
  o.fastUnsafe = a.has(QStringLiteral("--fast"));  // test servers: speed over durability
  db::LocalServer server(o);
  if (action == QLatin1String("start")) {
    if (!server.start()) {
      Err(server.lastError());
      return kFailed;
    }
    // The socket path is the only output on success, so a script can capture it.
    Out(server.socketPath());
    return kOk;
  }
  if (action == QLatin1String("stop")) {
    if (!server.stop()) {
      Err(server.lastError());
      return kFailed;
    }
    return kOk;
  }
  if (action == QLatin1String("status")) {
    // Status returns kFailed when the server does not answer, so scripts can test the exit code as
    // well as the text.
    const bool up = server.isAnswering();
    Out(up ? QStringLiteral("kjører: ") + server.socketPath() : QStringLiteral("stoppet"));
    return up ? kOk : kFailed;
  }
  Err(QStringLiteral("Bruk: bedrivo-cli server start|stop|status [--folder MAPPE] [--fast]"));
  return kUsage;
}

bool databaseExists(db::Connection& c, const QString& name) {
  db::Result r;
  // The name is bound as a parameter. A failed query counts as "does not exist", just like an
  // empty result.
  return c.queryParams(QStringLiteral("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME=?"), {name}, r) &&
         r.rowCount() > 0;
}

int cmdDatabase(const Args& a) {
  // upgrade is handed off before --database is checked, so it does its own argument handling.
  if (a.positional.value(1) == QLatin1String("upgrade")) return DatabaseUpgrade(a);
  const QString name = a.value(QStringLiteral("--database"));
  if (a.positional.value(1) != QLatin1String("create") || name.isEmpty()) {
    Err(QStringLiteral("Bruk: bedrivo-cli database create --database NAVN"));
    return kUsage;
  }
  db::Connection c;
  if (!AdminConnection(a, c, false)) return kFailed;
  // An existing database is refused rather than overwritten or reused.
  if (databaseExists(c, name)) {
    Err(QStringLiteral("Databasen ") + name + QStringLiteral(" finnes allerede"));
    return kFailed;
  }
  QString error;
  if (!db::CreateBusinessDatabase(c, name, &error)) {
    Err(error);
    return kFailed;
  }
  Out(QStringLiteral("Databasen ") + name + QStringLiteral(" er opprettet"));
  return kOk;
}

int cmdDemoData(const Args& a) {
  const QString name = a.value(QStringLiteral("--database"));
  demo::DemoSize size;
  if (name.isEmpty() || !demo::ParseDemoSize(a.value(QStringLiteral("--size"), QStringLiteral("small")), &size)) {
    Err(QStringLiteral("Bruk: bedrivo-cli demo-data --size small|large --database NAVN"));
    return kUsage;
  }
  db::Connection c;
  if (!AdminConnection(a, c, false)) return kFailed;
  QString error;
  // A missing database is created here; an existing one is selected with USE, with the name quoted
  // through SqlIdent because identifiers cannot be bound as parameters.
  if (!databaseExists(c, name)) {
    if (!db::CreateBusinessDatabase(c, name, &error)) {
      Err(error);
      return kFailed;
    }
  } else if (!c.exec(QStringLiteral("USE ") + db::SqlIdent(name))) {
    Err(c.lastError());
    return kFailed;
  }
  QElapsedTimer t;
  // Only the loading is timed. elapsed() is in milliseconds and printed in seconds with one
  // decimal, so 12345 ms is shown as 12.3.
  t.start();
  demo::DemoOptions options;
  options.size = size;
  options.tempFolder = ProgramTempFolder();  // never the shared temporary folder
  // Each progress line from the loader is passed straight to standard output.
  if (!demo::LoadDemoData(c, options, [](const QString& line) { Out(line); }, &error)) {
    Err(error);
    return kFailed;
  }
  Out(QStringLiteral("Eksempeldata lastet inn i %1 på %2 s").arg(name).arg(t.elapsed() / 1000.0, 0, 'f', 1));
  // The company posts to the standard chart accounts the demo data has; settings already
  // made are kept.
  OpenCliSettings(a);
  // An empty list means no account was written, so both the flush and the message are skipped.
  const QStringList accounts = ledger::WriteStandardPostingAccounts();
  // A failed flush returns kFailed even though the demo data is already loaded and stays in the
  // database.
  if (!accounts.isEmpty() && !FlushSettings()) {
    Err(QStringLiteral("Kan ikke skrive posteringskontoene til innstillingsfilen ") + Settings().MainFilePath());
    return kFailed;
  }
  if (!accounts.isEmpty()) Out(QStringLiteral("Posteringskontoer satt i innstillingene: ") + accounts.join(QStringLiteral(", ")));
  return kOk;
}

const int registered = [] {
  // Lets --size take the following argument as its value; ParseDemoSize later decides whether that
  // value is valid.
  AddValueOptions({QStringLiteral("--size")});
  return 0;
}();

}  // namespace

// Each BEDRIVO_CLI_COMMAND pairs a command name with the help text users see and the handler that
// runs it.
BEDRIVO_CLI_COMMAND({QStringLiteral("server"),
                     QStringLiteral("  server start|stop|status [--folder MAPPE] [--fast]\n"
                                    "      den private databaseserveren (--fast: for tester, uten diskskriving\n"
                                    "      ved hver commit)\n"),
                     cmdServer});
BEDRIVO_CLI_COMMAND({QStringLiteral("database"),
                     QStringLiteral("  database create --database NAVN\n"
                                    "      ny, tom forretningsdatabase fra skjemaet\n"
                                    "  database upgrade [innlogging som for orders]\n"
                                    "      oppgraderer en eldre database (norsk sortering, ...); administrator\n"),
                     cmdDatabase});
BEDRIVO_CLI_COMMAND({QStringLiteral("demo-data"),
                     QStringLiteral("  demo-data --size small|large --database NAVN\n"
                                    "      fyll en database med eksempeldata (lager den om den mangler)\n"),
                     cmdDemoData});

}  // namespace bedrivo::cli
