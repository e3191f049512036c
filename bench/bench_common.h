#pragma once
// What the timing programs share: the server options, the connection they give, output, and
// the `mariadb` client run that every benchmark measures itself against.
#include "db/connection.h"
#include "db/embedded_database.h"
#include "db/local_server.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <cstdio>
#include <memory>

namespace bedrivo::bench {

struct ServerOptions {
  QString socket = qEnvironmentVariable("BEDRIVO_BENCH_SOCKET");
  QString database = QStringLiteral("bench_large");
  QString user = QStringLiteral("root");
  QString password;
  QString client = QStringLiteral("mariadb");

  // Takes "--socket", "--database", "--user", "--password" or "--client" with its value
  // (a[i + 1]); true when the option was one of them, with i moved past the value.
  bool TakeOption(const QString& key, const QString& value, int& i) {
    QString* target = key == QLatin1String("--socket")     ? &socket
                      : key == QLatin1String("--database") ? &database
                      : key == QLatin1String("--user")     ? &user
                      : key == QLatin1String("--password") ? &password
                      : key == QLatin1String("--client")   ? &client
                                                           : nullptr;
    if (!target) return false;
    *target = value;
    ++i;
    return true;
  }

  db::ConnectionParams Params() const {
    db::ConnectionParams p;
    p.socket = socket;
    p.user = user;
    p.password = password;
    p.database = database;
    return p;
  }
};

// Without a socket given, starts a private server of the benchmark's own in `folder` (fast,
// not crash-safe) and points the options at it. False with the reason on stderr.
inline bool EnsureServer(ServerOptions& o, const QString& folder, std::unique_ptr<db::LocalServer>& server) {
  if (!o.socket.isEmpty()) return true;
  db::LocalServer::Options so;
  so.folder = folder;
  so.fastUnsafe = true;
  server = std::make_unique<db::LocalServer>(so);
  if (!server->start()) {
    std::fprintf(stderr, "%s\n", server->lastError().toUtf8().constData());
    return false;
  }
  o.socket = server->socketPath();
  return true;
}

// A new, empty business database of the name (an old one of the name is dropped first).
// False with the reason on stderr.
inline bool FreshBusinessDatabase(const ServerOptions& o, const QString& name) {
  db::Connection root;
  db::ConnectionParams p = o.Params();
  p.database.clear();
  QString error;
  if (!root.open(p) || !root.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name) ||
      !db::CreateBusinessDatabase(root, name, &error)) {
    std::fprintf(stderr, "%s %s\n", error.toUtf8().constData(), root.lastError().toUtf8().constData());
    return false;
  }
  return true;
}

// Drops the database (the end of a run).
inline void DropDatabase(const ServerOptions& o, const QString& name) {
  db::Connection root;
  db::ConnectionParams p = o.Params();
  p.database.clear();
  if (root.open(p)) root.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
}

inline void Say(const QString& s) {
  std::printf("%s\n", s.toUtf8().constData());
  std::fflush(stdout);
}

// The client runs a script file in one process, output to /dev/null. Wall time in ms, or -1
// with the client's complaint on stderr.
inline double ClientRunFile(const ServerOptions& o, const QString& scriptPath) {
  QProcess p;
  QStringList args = {QStringLiteral("--batch"), QStringLiteral("--user=") + o.user, o.database};
  if (!o.socket.isEmpty()) args.prepend(QStringLiteral("--socket=") + o.socket);
  if (!o.password.isEmpty()) args.prepend(QStringLiteral("--password=") + o.password);
  p.setStandardInputFile(scriptPath);
  p.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer t;
  t.start();
  p.start(o.client, args);
  if (!p.waitForFinished(-1) || p.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", o.client.toUtf8().constData(), p.readAllStandardError().constData());
    return -1;
  }
  return t.nsecsElapsed() / 1e6;
}

}  // namespace bedrivo::bench
