#pragma once
// A cluster of private MariaDB servers on this machine (Galera, package galera-4): each
// node a LocalServer in its own folder (<folder>/node1, node2, ...) with its own socket,
// listening on 127.0.0.1 only, with its client, replication, transfer and state-transfer
// ports. The first node starts a new cluster, the others join it and get their data from
// it (rsync state transfer; a node that was down gets only what it missed). For trying and testing the program against a cluster; a company's cluster is set
// up by its administrator (docs/cluster.md).
#include <QString>
#include <QStringList>

namespace bedrivo::db {

class LocalCluster {
 public:
  struct Options {
    QString folder;
    int nodes = 3;
    bool fastUnsafe = false;  // tests: no fsync per commit, small buffers
    int basePort = 0;         // 0: the first free block of ports from 24000 on
  };
  explicit LocalCluster(Options options);

  // Starts every node that is not running (the first one starts a new cluster when no node
  // runs) and waits until each takes work. The ports are chosen at the first start and kept
  // in <folder>/cluster.ini.
  bool start();
  // Stops every node, the last first (the first node stops last and may start the cluster
  // again).
  bool stop();
  // One node (1-based): started again after it stopped or was killed, it joins the others.
  bool startNode(int node);
  bool stopNode(int node);
  bool nodeAnswering(int node) const;
  // The pid of a running node's server, 0 when none.
  qint64 nodePid(int node) const;

  int nodes() const { return options_.nodes; }
  int clientPort(int node) const;
  QString nodeSocket(int node) const;
  QString nodeFolder(int node) const;
  // "127.0.0.1:p1,127.0.0.1:p2,...", the text for "Servername"; starting at `first`.
  QString serverText(int first = 1) const;
  QString lastError() const { return error_; }

  // The Galera library, or empty when the package galera-4 is not installed.
  static QString findProvider();

 private:
  bool loadPorts();
  bool choosePorts();
  bool startOne(int node, bool bootstrap);
  bool anyRunning() const;
  bool fail(const QString& message);

  Options options_;
  int basePort_ = 0;
  QString error_;
};

}  // namespace bedrivo::db
