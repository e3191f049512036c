// bedrivo-cli: the program's core without windows, for batch work and scripts.
// Usage: bedrivo-cli <area> <action> [options]. Exit 0 on success, 1 on a reported
// failure, 2 on wrong usage.
#include "db/connection.h"
#include "db/embedded_database.h"
#include "db/local_server.h"
#include "demo/demo_data.h"
#include "foundation/platform_paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <functional>

using namespace bedrivo;

namespace {

void out(const QString& s) { std::fprintf(stdout, "%s\n", s.toUtf8().constData()); std::fflush(stdout); }
void err(const QString& s) { std::fprintf(stderr, "%s\n", s.toUtf8().constData()); std::fflush(stderr); }

struct Args {
  QStringList positional;
  QMap<QString, QString> options;  // "--name" -> value ("" for flags)
  bool has(const QString& o) const { return options.contains(o); }
  QString value(const QString& o, const QString& def = QString()) const { return options.value(o, def); }
};

const QStringList kValueOptions = {"--server", "--port", "--socket", "--database", "--user", "--password-file",
                                   "--folder", "--size"};

bool parse(const QStringList& raw, Args* a, QString* error) {
  for (int i = 0; i < raw.size(); ++i) {
    const QString& s = raw[i];
    if (s.startsWith(QLatin1String("--"))) {
      const int eq = s.indexOf(QLatin1Char('='));
      if (eq > 0) {
        a->options.insert(s.left(eq), s.mid(eq + 1));
      } else if (kValueOptions.contains(s)) {
        if (i + 1 >= raw.size()) {
          *error = s + QStringLiteral(" trenger en verdi");
          return false;
        }
        a->options.insert(s, raw[++i]);
      } else {
        a->options.insert(s, QString());
      }
    } else {
      a->positional << s;
    }
  }
  return true;
}

const char* const kHelp =
    "Bruk: bedrivo-cli <område> <handling> [valg]\n"
    "\n"
    "Områder og handlinger:\n"
    "  server start|stop|status [--folder MAPPE] [--fast]\n"
    "                                              den private databaseserveren (--fast: for tester,\n"
    "                                              uten skriving til disk ved hver commit)\n"
    "  database create --database NAVN             ny forretningsdatabase fra skjemaet\n"
    "  demo-data --size small|large --database NAVN\n"
    "                                              fyll en database med eksempeldata\n"
    "\n"
    "Tilkobling (ellers den private databaseserveren):\n"
    "  --server VERT [--port N] | --socket STI\n"
    "  --user NAVN --password-file FIL --database NAVN\n"
    "\n"
    "  --help      denne teksten\n"
    "  --version   programversjonen\n";

// Connection for administrative commands: the given server, or root on the private one.
bool adminConnection(const Args& a, db::Connection& c, bool withDatabase) {
  db::ConnectionParams p;
  if (a.has(QStringLiteral("--server")) || a.has(QStringLiteral("--socket"))) {
    p.host = a.value(QStringLiteral("--server"));
    p.port = a.value(QStringLiteral("--port")).toUInt();
    p.socket = a.value(QStringLiteral("--socket"));
    p.user = a.value(QStringLiteral("--user"), QStringLiteral("root"));
    if (a.has(QStringLiteral("--password-file"))) {
      QFile f(a.value(QStringLiteral("--password-file")));
      if (!f.open(QIODevice::ReadOnly)) {
        err(QStringLiteral("Kan ikke lese passordfilen ") + f.fileName());
        return false;
      }
      p.password = QString::fromUtf8(f.readAll()).trimmed();
    }
  } else {
    db::LocalServer server(LocalServerFolder());
    if (!server.start()) {
      err(server.lastError());
      return false;
    }
    p.socket = server.socketPath();
    p.user = QStringLiteral("root");
  }
  if (withDatabase) p.database = a.value(QStringLiteral("--database"));
  if (!c.open(p)) {
    err(QStringLiteral("Kan ikke koble til databaseserveren: ") + c.lastError());
    return false;
  }
  return true;
}

int cmdServer(const Args& a) {
  const QString action = a.positional.value(1);
  db::LocalServer::Options o;
  o.folder = a.value(QStringLiteral("--folder"), LocalServerFolder());
  o.fastUnsafe = a.has(QStringLiteral("--fast"));  // test servers: speed over durability
  db::LocalServer server(o);
  if (action == QLatin1String("start")) {
    if (!server.start()) { err(server.lastError()); return 1; }
    out(server.socketPath());
    return 0;
  }
  if (action == QLatin1String("stop")) {
    if (!server.stop()) { err(server.lastError()); return 1; }
    return 0;
  }
  if (action == QLatin1String("status")) {
    const bool up = server.isAnswering();
    out(up ? QStringLiteral("kjører: ") + server.socketPath() : QStringLiteral("stoppet"));
    return up ? 0 : 1;
  }
  err(QStringLiteral("Bruk: bedrivo-cli server start|stop|status [--folder MAPPE]"));
  return 2;
}

bool databaseExists(db::Connection& c, const QString& name) {
  db::Result r;
  return c.queryParams(QStringLiteral("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME=?"), {name}, r) &&
         r.rowCount() > 0;
}

int cmdDatabase(const Args& a) {
  const QString name = a.value(QStringLiteral("--database"));
  if (a.positional.value(1) != QLatin1String("create") || name.isEmpty()) {
    err(QStringLiteral("Bruk: bedrivo-cli database create --database NAVN"));
    return 2;
  }
  db::Connection c;
  if (!adminConnection(a, c, false)) return 1;
  if (databaseExists(c, name)) {
    err(QStringLiteral("Databasen ") + name + QStringLiteral(" finnes allerede"));
    return 1;
  }
  QString error;
  if (!db::CreateBusinessDatabase(c, name, &error)) { err(error); return 1; }
  out(QStringLiteral("Databasen ") + name + QStringLiteral(" er opprettet"));
  return 0;
}

int cmdDemoData(const Args& a) {
  const QString name = a.value(QStringLiteral("--database"));
  demo::DemoSize size;
  if (name.isEmpty() || !demo::ParseDemoSize(a.value(QStringLiteral("--size"), QStringLiteral("small")), &size)) {
    err(QStringLiteral("Bruk: bedrivo-cli demo-data --size small|large --database NAVN"));
    return 2;
  }
  db::Connection c;
  if (!adminConnection(a, c, false)) return 1;
  QString error;
  if (!databaseExists(c, name)) {
    if (!db::CreateBusinessDatabase(c, name, &error)) { err(error); return 1; }
  } else if (!c.exec(QStringLiteral("USE `") + QString(name).remove(QLatin1Char('`')) + QStringLiteral("`"))) {
    err(c.lastError());
    return 1;
  }
  QElapsedTimer t;
  t.start();
  if (!demo::LoadDemoData(c, size, [](const QString& line) { out(line); }, &error)) {
    err(error);
    return 1;
  }
  out(QStringLiteral("Eksempeldata lastet inn i %1 på %2 s").arg(name).arg(t.elapsed() / 1000.0, 0, 'f', 1));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("bedrivo-cli"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BEDRIVO_VERSION));
  Args a;
  QString error;
  if (!parse(app.arguments().mid(1), &a, &error)) {
    err(error);
    return 2;
  }
  if (a.has(QStringLiteral("--version"))) {
    out(QStringLiteral("bedrivo-cli " BEDRIVO_VERSION));
    return 0;
  }
  const QString area = a.positional.value(0);
  if (a.has(QStringLiteral("--help")) || area.isEmpty()) {
    std::fputs(kHelp, area.isEmpty() && !a.has(QStringLiteral("--help")) ? stderr : stdout);
    return a.has(QStringLiteral("--help")) ? 0 : 2;
  }
  if (area == QLatin1String("server")) return cmdServer(a);
  if (area == QLatin1String("database")) return cmdDatabase(a);
  if (area == QLatin1String("demo-data")) return cmdDemoData(a);
  err(QStringLiteral("Ukjent område: ") + area + QStringLiteral(" (se bedrivo-cli --help)"));
  return 2;
}
