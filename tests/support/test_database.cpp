/*
 * Creates and removes per-suite test databases on one shared database server. TestServerSocket
 * finds that server once per program, using an outside server when named or else a private one.
 * RootParams, TestDatabase and the account helpers all reach it through that socket. A
 * TestDatabase creates its database and loads a schema file via LoadSqlFile, and drops the
 * database when destroyed. Failures are reported through gtest's ADD_FAILURE or EXPECT rather than
 * exceptions.
 */
#include "support/test_database.h"

#include "db/local_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace bedrivo::test {

namespace {

// Held in a function-local static, so the private server is stopped at program exit. The server
// member is destroyed before the temporary folder it used.
struct OwnServer {
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<db::LocalServer> server;
  ~OwnServer() {
    if (server) server->stop();
  }
};

OwnServer& ownServer() {
  static OwnServer s;
  return s;
}

}  // namespace

QString TestServerSocket() {
  // Runs once per program. A socket given in the environment wins. If the private server fails to
  // start, the failure is recorded once and every later call gets an empty socket.
  static QString socket = [] {
    const QString env = qEnvironmentVariable("BEDRIVO_TEST_SOCKET");
    if (!env.isEmpty()) return env;
    OwnServer& own = ownServer();
    own.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/bedrivo-test-XXXXXX"));
    db::LocalServer::Options o;
    o.folder = own.dir->path();
    o.fastUnsafe = true;
    own.server = std::make_unique<db::LocalServer>(o);
    if (!own.server->start()) {
      ADD_FAILURE() << "test database server: " << own.server->lastError().toStdString();
      return QString();
    }
    return own.server->socketPath();
  }();
  return socket;
}

db::ConnectionParams RootParams(const QString& database) {
  db::ConnectionParams p;
  p.socket = TestServerSocket();
  p.user = QStringLiteral("root");
  p.database = database;
  return p;
}

QString SourcePath(const QString& relative) {
  QString root = qEnvironmentVariable("BEDRIVO_SOURCE_DIR");
  if (root.isEmpty()) root = QStringLiteral(BEDRIVO_SOURCE_DIR);
  return root + QLatin1Char('/') + relative;
}

// The whole file goes as one multi-statement text inside a MultiStatementScope. A failing scope
// and a failing script are both reported with the path in front of the connection's error.
bool LoadSqlFile(db::Connection& c, const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot read ") + path;
    return false;
  }
  db::MultiStatementScope script(c);
  if (!script.ok() || !c.execMulti(QString::fromUtf8(f.readAll()))) {
    if (error) *error = path + QStringLiteral(": ") + c.lastError();
    return false;
  }
  return true;
}

// The account name is who, '_' and the database name, cut to 30 characters. For example, "ola" and
// "t_x_42" give "ola_t_x_42", with initials "OLA". The old account is dropped first so reruns do
// not fail. Failed steps are marked but do not stop, and the name is returned regardless.
QString CreateStaffAccount(db::Connection& c, const QString& database, const QString& who, const QString& rights) {
  const QString name = (who + QLatin1Char('_') + database).left(30);
  const auto run = [&c](const QString& sql) {
    EXPECT_TRUE(c.exec(sql)) << c.lastError().toStdString() << " in " << sql.toStdString();
  };
  run(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(name));
  run(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'").arg(name, QLatin1String(kStaffPassword)));
  run(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON `%1`.* TO '%2'@'localhost'").arg(database, name));
  EXPECT_TRUE(c.execParams(QStringLiteral("INSERT INTO `%1`.users (username, initials, realname, parameter, activ) "
                                          "VALUES (?, ?, ?, ?, 1)")
                               .arg(database),
                           {name, who.left(3).toUpper(), name, rights}))
      << c.lastError().toStdString();
  return name;
}

void DropAccount(db::Connection& c, const QString& name) {
  c.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(name));
}

// The suite name is lower-cased, every other character becomes '_', and the result is cut to 40
// characters before the process id is added. "HourSplit" in process 4242 gives "t_hoursplit_4242".
// The id keeps parallel test programs apart, and the DROP first clears a leftover database of the
// same name.
TestDatabase::TestDatabase(const QString& suite, Schema schema) {
  QString clean = suite.toLower();
  clean.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
  name_ = QStringLiteral("t_%1_%2").arg(clean.left(40)).arg(::getpid());
  db::Connection root;
  if (!root.open(RootParams())) {
    error_ = root.lastError();
    ADD_FAILURE() << "connect to test server: " << error_.toStdString();
    return;
  }
  if (!root.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_)) ||
      !root.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_danish_ci").arg(name_)) ||
      !root.exec(QStringLiteral("USE `%1`").arg(name_))) {
    error_ = root.lastError();
    ADD_FAILURE() << "create test database: " << error_.toStdString();
    return;
  }
  // Empty loads no file, and Settings loads only settings.sql.
  const QString file = schema == Business   ? QStringLiteral("schema/bedrivo.sql")
                       : schema == Settings ? QStringLiteral("schema/settings.sql")
                                            : QString();
  if (!file.isEmpty() && !LoadSqlFile(root, SourcePath(file), &error_))
    ADD_FAILURE() << "load schema: " << error_.toStdString();
}

// The cached connection is closed before the database it uses is dropped.
TestDatabase::~TestDatabase() {
  conn_.reset();
  db::Connection root;
  if (root.open(RootParams())) root.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_));
}

// Opened once on first call. If opening fails, the failure is marked, but the same unopened
// connection is returned now and on every later call.
db::Connection& TestDatabase::connection() {
  if (!conn_) {
    conn_ = std::make_unique<db::Connection>();
    if (!conn_->open(params())) ADD_FAILURE() << "connect: " << conn_->lastError().toStdString();
  }
  return *conn_;
}

}  // namespace bedrivo::test
