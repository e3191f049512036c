// What a database server may make the client do: read files of this machine (LOAD DATA
// LOCAL) or chain statements. A fake server on 127.0.0.1 accepts any login and answers the
// first statement with a request for a file; the real server refuses chained statements.
#include "db/connection.h"
#include "db/sql_literals.h"
#include "support/database_suite.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace bedrivo;

namespace {

// One connection of the MySQL protocol: handshake, OK for any login, then a LOCAL INFILE
// request for `file` as the answer to the first statement. Collects whatever the client
// sends as the file's contents.
class FileStealingServer {
 public:
  explicit FileStealingServer(QByteArray file) : file_(std::move(file)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~FileStealingServer() {
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  unsigned port() const { return port_; }
  // After the client has gone.
  QByteArray received() {
    if (thread_.joinable()) thread_.join();
    return received_;
  }
  bool asked() const { return asked_; }

 private:
  bool readPacket(int fd, QByteArray* body, unsigned char* seq) {
    unsigned char h[4];
    if (!readAll(fd, reinterpret_cast<char*>(h), 4)) return false;
    const int len = h[0] | (h[1] << 8) | (h[2] << 16);
    *seq = h[3];
    body->resize(len);
    return len == 0 || readAll(fd, body->data(), len);
  }
  static bool readAll(int fd, char* p, int n) {
    while (n > 0) {
      pollfd pf{fd, POLLIN, 0};
      if (::poll(&pf, 1, 10000) <= 0) return false;
      const ssize_t got = ::read(fd, p, static_cast<size_t>(n));
      if (got <= 0) return false;
      p += got;
      n -= static_cast<int>(got);
    }
    return true;
  }
  static void send(int fd, const QByteArray& body, unsigned char seq) {
    QByteArray p;
    p.append(static_cast<char>(body.size() & 0xff)).append(static_cast<char>((body.size() >> 8) & 0xff));
    p.append(static_cast<char>((body.size() >> 16) & 0xff)).append(static_cast<char>(seq)).append(body);
    (void)!::write(fd, p.constData(), static_cast<size_t>(p.size()));
  }

  void serve() {
    pollfd pf{listener_, POLLIN, 0};
    if (::poll(&pf, 1, 20000) <= 0) return;
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    // Protocol 10 handshake offering LOCAL_FILES and MULTI_STATEMENTS, no TLS.
    const quint32 caps = 0x1 | 0x2 | 0x4 | 0x8 | 0x80 | 0x200 | 0x2000 | 0x8000 | 0x10000 | 0x20000 | 0x80000;
    QByteArray hs;
    hs.append('\x0a').append("5.5.5-10.11.0-MariaDB").append('\0');
    hs.append(QByteArray("\x01\0\0\0", 4)).append("abcdefgh").append('\0');
    hs.append(static_cast<char>(caps & 0xff)).append(static_cast<char>((caps >> 8) & 0xff));
    hs.append('\x2d').append(QByteArray("\x02\0", 2));
    hs.append(static_cast<char>((caps >> 16) & 0xff)).append(static_cast<char>((caps >> 24) & 0xff));
    hs.append('\x15').append(QByteArray(10, '\0')).append("ijklmnopqrst").append('\0');
    hs.append("mysql_native_password").append('\0');
    send(fd, hs, 0);
    QByteArray body;
    unsigned char seq = 0;
    if (readPacket(fd, &body, &seq)) {
      send(fd, QByteArray("\x00\x00\x00\x02\x00\x00\x00", 7), seq + 1);  // any login is fine
      if (readPacket(fd, &body, &seq) && body.startsWith('\x03')) {
        send(fd, QByteArray("\xfb") + file_, 1);
        asked_ = true;
        // The file's packets up to the empty one that ends it (or refuses it).
        while (readPacket(fd, &body, &seq) && !body.isEmpty()) received_ += body;
        send(fd, QByteArray("\xff\x7c\x04#42000nei", 12), seq + 1);
      }
    }
    ::close(fd);
  }

  QByteArray file_;
  int listener_ = -1;
  unsigned port_ = 0;
  std::thread thread_;
  QByteArray received_;
  std::atomic<bool> asked_{false};
};

TEST(LocalInfile, AServerGetsNoFileOutsideTheLoadersOwnFolder) {
  QTemporaryDir home, loaderFolder;
  const QString canary = home.filePath(QStringLiteral("canary.txt"));
  const QString inside = loaderFolder.filePath(QStringLiteral("rows.tsv"));
  for (const QString& f : {canary, inside}) {
    QFile out(f);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("HEMMELIG");
  }
  const struct {
    const char* what;
    QString file;
    QString allowed;  // the connection's local-infile folder
    bool sent;
  } cases[] = {
      {"ordinary connection", canary, QString(), false},
      {"loader, file elsewhere", canary, loaderFolder.path(), false},
      {"loader, file reached through ..", loaderFolder.path() + QStringLiteral("/../") +
                                              QFileInfo(home.path()).fileName() + QStringLiteral("/canary.txt"),
       loaderFolder.path(), false},
      {"loader, its own file", inside, loaderFolder.path(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileStealingServer server(QFile::encodeName(c.file));
    db::ConnectionParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = server.port();
    p.user = QStringLiteral("kari");
    p.password = QStringLiteral("x");
    p.localInfileFolder = c.allowed;
    db::Connection conn;
    EXPECT_FALSE(conn.open(p));  // the fake server ends the session with an error either way
    EXPECT_FALSE(conn.isOpen());
    const QByteArray got = server.received();
    EXPECT_TRUE(server.asked());
    EXPECT_EQ(got, c.sent ? QByteArray("HEMMELIG") : QByteArray());
  }
}

class MultiStatements : public test::DatabaseSuite<::testing::Test, test::TestDatabase::Empty> {};

TEST_F(MultiStatements, OnlyAScriptRunOnPurposeChainsStatements) {
  db::Connection c;
  ASSERT_TRUE(c.open(db_->params())) << c.lastError().toStdString();
  ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE t (a INT)")));
  const QString chained = QStringLiteral("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)");
  EXPECT_FALSE(c.exec(chained));
  EXPECT_FALSE(c.execMulti(chained));
  {
    db::MultiStatementScope script(c);
    ASSERT_TRUE(script.ok());
    EXPECT_TRUE(c.execMulti(chained)) << c.lastError().toStdString();
  }
  EXPECT_FALSE(c.execMulti(chained));
  db::Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT COUNT(*) FROM t"), r));
  EXPECT_EQ(r.value(0, 0).toInt(), 2);
  // And LOAD DATA LOCAL is refused on an ordinary connection to the real server.
  EXPECT_FALSE(c.exec(QStringLiteral("LOAD DATA LOCAL INFILE '/etc/hostname' INTO TABLE t")));
}

}  // namespace
