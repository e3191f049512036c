#pragma once
#include <QString>
#include <QStringList>

namespace bedrivo::db {

// A private MariaDB instance: its own data folder (mode 0700), Unix socket only
// (skip-networking), started with mariadb-install-db/mariadbd and stopped cleanly.
// The account root@localhost has no password: only the owner of the folder can reach
// the socket, since the socket lives inside the 0700 folder.
class LocalServer {
 public:
  struct Options {
    QString folder;          // holds data/, the socket, the pid file and error.log
    bool fastUnsafe = false; // tests: no fsync per commit, small buffers
    int startTimeoutSeconds = 60;
    QStringList extraArgs;   // further mariadbd options
    QString serverBinary;    // empty: mariadbd from PATH or /usr/sbin
    QString installBinary;   // empty: mariadb-install-db from PATH
    // A new data folder is set up with mariadb-install-db; off for a cluster node that
    // gets its data from another node when it joins.
    bool install = true;
    // The folder's mode: 0711 lets a cluster's state transfer (an rsync daemon that runs as
    // "nobody" when started by root) reach the data folder inside.
    unsigned folderMode = 0700;
  };

  explicit LocalServer(Options options);
  explicit LocalServer(const QString& folder);
  ~LocalServer();  // does not stop the server; stop() is explicit

  // Creates the data folder when needed and starts the server, unless one already
  // answers on the socket (then it is reused and ownsProcess() is false).
  bool start();
  // Stops the server through its pid file and waits for it to end.
  bool stop();
  bool isAnswering() const;

  QString folder() const { return options_.folder; }
  QString socketPath() const;
  QString errorLogPath() const { return options_.folder + QStringLiteral("/error.log"); }
  QString pidFilePath() const { return options_.folder + QStringLiteral("/mariadbd.pid"); }
  bool ownsProcess() const { return owns_; }
  QString lastError() const { return error_; }

  // Paths of mariadbd and mariadb-install-db, or empty when not installed.
  static QString findServerBinary();
  static QString findInstallBinary();

 private:
  bool install();
  bool fail(const QString& message);
  QString errorLogTail(int lines = 15) const;

  Options options_;
  QString error_;
  bool owns_ = false;
};

}  // namespace bedrivo::db
