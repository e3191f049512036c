/*
 * Tests that start real database server processes in temporary folders through LocalServer, reach
 * them only through the socket path the server reports, and stop them again. One lifecycle test
 * covers the folder modes, reuse of a server that is already running, which instance owns the
 * process, and data kept across a restart. Further tests check the error text when the binary is
 * missing or the server fails at startup, and how the socket path is derived from the folder. The
 * last test runs EnsureEmbeddedDatabase twice against one server, then again with a failing demo
 * loader.
 */
#include "db/connection.h"
#include "db/embedded_database.h"
#include "db/local_server.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace bedrivo::db;

namespace {

// Keeps only the permission bits, so a directory with mode 0700 compares equal to 0700 whatever
// its type bits are. A failed stat gives -1, which no expected mode can match.
int modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

}  // namespace

// One server lifecycle: install, start, answer on the socket only, reuse, stop, restart on the same data.
TEST(LocalServer, StartsPrivateServerReusesItAndStopsCleanly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  LocalServer::Options o;
  o.folder = dir.path() + QStringLiteral("/srv");
  o.fastUnsafe = true;
  LocalServer server(o);
  ASSERT_TRUE(server.start()) << server.lastError().toStdString();
  EXPECT_TRUE(server.ownsProcess());
  // Both the server folder and its data subfolder must be readable and writable only by their
  // owner.
  EXPECT_EQ(modeOf(o.folder), 0700);
  EXPECT_EQ(modeOf(o.folder + QStringLiteral("/data")), 0700);

  Connection c;
  // The positional fields give no host, port 0, the server's socket path and root with an empty
  // password.
  ASSERT_TRUE(c.open({QString(), 0, server.socketPath(), QStringLiteral("root"), QString(), QString()}))
      << c.lastError().toStdString();
  Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT @@skip_networking, @@character_set_server"), r));
  // skip_networking being 1 means the server listens on no TCP port, so the socket is the only way
  // in.
  EXPECT_EQ(r.value(0, 0).toLongLong(), 1);
  EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("utf8mb4"));
  // Created here so the restart further down can prove the data folder was kept.
  ASSERT_TRUE(c.exec(QStringLiteral("CREATE DATABASE keepme")));
  c.close();

  // A second start finds the running server and does not take it over.
  LocalServer second(o);
  // Same options, so this instance finds the first server answering and starts nothing of its own.
  ASSERT_TRUE(second.start());
  EXPECT_FALSE(second.ownsProcess());
  // The one that started it asks again (a second login attempt): still its own, so that
  // the program stops it at exit.
  ASSERT_TRUE(server.start());
  EXPECT_TRUE(server.ownsProcess());

  // Only the owning instance really stops the process, after which nobody answers on the socket.
  ASSERT_TRUE(server.stop()) << server.lastError().toStdString();
  EXPECT_FALSE(server.ownsProcess());
  EXPECT_FALSE(server.isAnswering());
  // The second instance never owned the process, and stopping it with nothing running still counts
  // as success.
  EXPECT_TRUE(second.stop());  // nothing left to stop

  // Data survives a restart.
  ASSERT_TRUE(server.start()) << server.lastError().toStdString();
  EXPECT_TRUE(server.ownsProcess());
  // Opening the database created before the stop shows the restarted server uses the same data.
  ASSERT_TRUE(c.open({QString(), 0, server.socketPath(), QStringLiteral("root"), QString(), QStringLiteral("keepme")}))
      << c.lastError().toStdString();
  c.close();
  EXPECT_TRUE(server.stop());
}

TEST(LocalServer, MissingBinaryGivesClearError) {
  QTemporaryDir dir;
  LocalServer::Options o;
  o.folder = dir.path();
  o.serverBinary = QStringLiteral("/nonexistent/mariadbd");
  LocalServer server(o);
  EXPECT_FALSE(server.start());
  // The error must name both the missing binary and the mariadb-server package.
  EXPECT_TRUE(server.lastError().contains(QStringLiteral("mariadbd"))) << server.lastError().toStdString();
  EXPECT_TRUE(server.lastError().contains(QStringLiteral("mariadb-server")));
}

TEST(LocalServer, FailedStartShowsTailOfErrorLog) {
  QTemporaryDir dir;
  LocalServer::Options o;
  o.folder = dir.path();
  // An unknown option makes the server exit during startup, so the error must say it did not start
  // and quote the part of the error log that names the option.
  o.extraArgs = {QStringLiteral("--no-such-option-here")};
  LocalServer server(o);
  EXPECT_FALSE(server.start());
  EXPECT_TRUE(server.lastError().contains(QStringLiteral("startet ikke"))) << server.lastError().toStdString();
  EXPECT_TRUE(server.lastError().contains(QStringLiteral("no-such-option-here"))) << server.lastError().toStdString();
}

TEST(LocalServer, LongFolderGetsShortSocketPath) {
  // The folder is "/tmp/" plus 120 characters, longer than a Unix socket address can hold.
  const QString deep = QStringLiteral("/tmp/") + QString(120, QLatin1Char('x'));
  LocalServer server(deep);
  // The socket path stays below 100 bytes however long the folder is. It must also be stable,
  // giving the same path for the same folder, and differ for a folder that differs by one
  // character.
  EXPECT_LT(server.socketPath().toUtf8().size(), 100);
  EXPECT_EQ(LocalServer(deep).socketPath(), server.socketPath());
  EXPECT_NE(LocalServer(deep + QStringLiteral("y")).socketPath(), server.socketPath());
}

// The embedded default: database from the schema, first login admin/admin with every right.
TEST(LocalServer, EmbeddedDefaultCreatesDatabaseAndFirstLoginOnce) {
  QTemporaryDir dir;
  LocalServer::Options o;
  o.folder = dir.path() + QStringLiteral("/mariadb");
  o.fastUnsafe = true;
  LocalServer server(o);
  int demoRuns = 0;
  // Counts its runs, so the second EnsureEmbeddedDatabase call further down can show the demo data
  // is loaded only once.
  const DemoLoader demo = [&](Connection&, QString*) { ++demoRuns; return true; };
  ConnectionParams p;
  QString error;
  ASSERT_TRUE(EnsureEmbeddedDatabase(server, demo, &p, &error)) << error.toStdString();
  EXPECT_EQ(p.user, QStringLiteral("admin"));
  EXPECT_EQ(p.database, QStringLiteral("bedrivo"));

  Connection c;
  ASSERT_TRUE(c.open(p)) << c.lastError().toStdString();
  Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT username, parameter FROM users"), r));
  ASSERT_EQ(r.rowCount(), 1);
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("admin"));
  const QString rights = QString::fromUtf8(r.value(0, 1).toByteArray());
  // The rights column is a run of "key=letters;" entries separated by CR LF, and the first login
  // gets all six letters for each key.
  EXPECT_TRUE(rights.startsWith(QStringLiteral("offer=RWDIAF;\r\norders=RWDIAF;\r\n")));
  EXPECT_TRUE(rights.contains(QStringLiteral("\r\ncertificate=RWDIAF;\r\n")));
  // The first login reaches only its own database.
  EXPECT_FALSE(c.exec(QStringLiteral("CREATE DATABASE other")));
  c.close();

  ASSERT_TRUE(EnsureEmbeddedDatabase(server, demo, &p, &error)) << error.toStdString();
  // The database already exists, so the second call leaves the demo loader alone and the count
  // stays at 1.
  EXPECT_EQ(demoRuns, 1);

  // A failing demo load leaves no half-made database behind.
  ASSERT_TRUE(c.open({QString(), 0, server.socketPath(), QStringLiteral("root"), QString(), QString()}));
  // Dropped as root so the next call has to create the database again, this time with a loader
  // that fails.
  ASSERT_TRUE(c.exec(QStringLiteral("DROP DATABASE bedrivo")));
  const DemoLoader failing = [](Connection&, QString* e) { *e = QStringLiteral("broken"); return false; };
  EXPECT_FALSE(EnsureEmbeddedDatabase(server, failing, &p, &error));
  // After the failed load, no database of that name is left on the server.
  ASSERT_TRUE(c.query(QStringLiteral("SHOW DATABASES LIKE 'bedrivo'"), r));
  EXPECT_EQ(r.rowCount(), 0);
  c.close();
  EXPECT_TRUE(server.stop());
}
