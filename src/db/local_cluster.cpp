/*
 * Runs a Galera cluster of local database nodes on loopback. Each node is a LocalServer in
 * folder/nodeN with a block of four consecutive ports. The base port and node count persist in
 * cluster.ini, so later starts reuse them. start brings up every node in turn: the first one with
 * no running peer bootstraps a new cluster and the rest join it. startNode and stopNode act on
 * single nodes, and stop shuts down all of them. Node state is read from files: pid files,
 * grastate.dat and cluster.ini.
 */
#include "db/local_cluster.h"

#include "db/local_server.h"
#include "foundation/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <algorithm>

#include <arpa/inet.h>
#include <pwd.h>
#include <sys/stat.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bedrivo::db {

namespace {

// Per node: client port, replication (group communication), incremental transfer, full
// state transfer.
constexpr int kPortsPerNode = 4;

// A port counts as free if a loopback bind succeeds right now; a socket failure counts as not
// free.
bool portFree(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

LocalCluster::LocalCluster(Options options) : options_(std::move(options)) {
  // The folder is made absolute and cleaned, so node paths do not depend on the working directory;
  // the node count is at least 1.
  options_.folder = QDir::cleanPath(QDir(options_.folder).absolutePath());
  if (options_.nodes < 1) options_.nodes = 1;
}

// Tries fixed library paths in order and returns the first that exists, or empty.
QString LocalCluster::findProvider() {
  for (const char* p : {"/usr/lib/galera/libgalera_smm.so", "/usr/lib/libgalera_smm.so",
                        "/usr/lib/x86_64-linux-gnu/galera/libgalera_smm.so"})
    if (QFileInfo::exists(QString::fromLatin1(p))) return QString::fromLatin1(p);
  return QString();
}

bool LocalCluster::fail(const QString& message) {
  error_ = message;
  WriteLog(QStringLiteral("FEIL: ") + message);
  return false;
}

QString LocalCluster::nodeFolder(int node) const { return options_.folder + QStringLiteral("/node%1").arg(node); }

// With base 24000, node 1 gets 24000 and node 2 gets 24004. Group, incremental and full transfer
// use +1, +2 and +3.
int LocalCluster::clientPort(int node) const { return basePort_ + (node - 1) * kPortsPerNode; }

QString LocalCluster::nodeSocket(int node) const { return LocalServer(nodeFolder(node)).socketPath(); }

QString LocalCluster::serverText(int first) const {
  QStringList parts;
  for (int i = 0; i < options_.nodes; ++i) {
    // Starts at node `first` and wraps. For example, with 3 nodes and first 2, the order is 2, 3,
    // 1.
    const int node = (first - 1 + i) % options_.nodes + 1;
    parts << QStringLiteral("127.0.0.1:%1").arg(clientPort(node));
  }
  return parts.join(QLatin1Char(','));
}

// A saved node count overrides the option. This returns false when the file is missing or has no
// positive base port.
bool LocalCluster::loadPorts() {
  QFile f(options_.folder + QStringLiteral("/cluster.ini"));
  if (!f.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith("baseport=")) basePort_ = line.mid(9).trimmed().toInt();
    if (line.startsWith("nodes=")) options_.nodes = std::max(1, line.mid(6).trimmed().toInt());
  }
  return basePort_ > 0;
}

bool LocalCluster::choosePorts() {
  const int need = options_.nodes * kPortsPerNode;
  // Checks every port of the whole block. For example, 3 nodes need 12 ports, base..base+11.
  const auto blockFree = [&](int base) {
    for (int p = base; p < base + need; ++p)
      if (!portFree(p)) return false;
    return true;
  };
  if (options_.basePort > 0) {
    if (!blockFree(options_.basePort))
      return fail(QStringLiteral("Portene %1-%2 er i bruk").arg(options_.basePort).arg(options_.basePort + need - 1));
    basePort_ = options_.basePort;
  } else {
    // Scans blocks from 24000 upward in block-sized steps and stops at the first wholly free
    // block.
    for (int base = 24000; base < 60000 && basePort_ == 0; base += need)
      if (blockFree(base)) basePort_ = base;
    if (basePort_ == 0) return fail(QStringLiteral("Finner ingen ledige porter for klyngen"));
  }
  // QSaveFile leaves either the complete new file or the old one.
  QSaveFile f(options_.folder + QStringLiteral("/cluster.ini"));
  if (!f.open(QIODevice::WriteOnly)) return fail(QStringLiteral("Kan ikke skrive ") + f.fileName());
  f.write(QStringLiteral("baseport=%1\nnodes=%2\n").arg(basePort_).arg(options_.nodes).toUtf8());
  if (!f.commit()) return fail(QStringLiteral("Kan ikke skrive ") + f.fileName());
  return true;
}

bool LocalCluster::nodeAnswering(int node) const { return LocalServer(nodeFolder(node)).isAnswering(); }

bool LocalCluster::anyRunning() const {
  for (int i = 1; i <= options_.nodes; ++i)
    if (nodePid(i) > 0) return true;
  return false;
}

qint64 LocalCluster::nodePid(int node) const {
  QFile f(LocalServer(nodeFolder(node)).pidFilePath());
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const qint64 pid = QString::fromLatin1(f.readAll()).trimmed().toLongLong();
  // kill with signal 0 only tests that the process exists, so a stale pid file gives 0.
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0 ? pid : 0;
}

bool LocalCluster::startOne(int node, bool bootstrap) {
  const QString provider = findProvider();
  if (provider.isEmpty()) return fail(QStringLiteral("Finner ikke Galera (libgalera_smm.so). Installer pakken galera-4."));
  const int port = clientPort(node), group = port + 1, ist = port + 2, sst = port + 3;
  QStringList members;
  // Cluster members are listed by their group ports (client port + 1), this node included.
  for (int i = 1; i <= options_.nodes; ++i) members << QStringLiteral("127.0.0.1:%1").arg(clientPort(i) + 1);
  LocalServer::Options o;
  o.folder = nodeFolder(node);
  o.fastUnsafe = options_.fastUnsafe;
  o.startTimeoutSeconds = 180;
  // A joining node gets the whole data folder from the cluster.
  o.install = bootstrap;
  if (bootstrap) {
    // The last node of a cluster stopped may start it again (its state says so).
    QFile state(o.folder + QStringLiteral("/data/grastate.dat"));
    // The flag is set to 1 so that starting with --wsrep-new-cluster is not refused on a node that
    // was not marked safe.
    if (state.exists() && state.open(QIODevice::ReadWrite)) {
      QByteArray text = state.readAll();
      text.replace("safe_to_bootstrap: 0", "safe_to_bootstrap: 1");
      state.resize(0);
      state.write(text);
    }
  }
  o.extraArgs = {QStringLiteral("--bind-address=127.0.0.1"),
                 QStringLiteral("--port=%1").arg(port),
                 QStringLiteral("--wsrep-on=ON"),
                 QStringLiteral("--wsrep-provider=") + provider,
                 QStringLiteral("--wsrep-cluster-name=bedrivo"),
                 QStringLiteral("--wsrep-node-name=node%1").arg(node),
                 QStringLiteral("--wsrep-cluster-address=gcomm://") + members.join(QLatin1Char(',')),
                 QStringLiteral("--wsrep-node-address=127.0.0.1:%1").arg(group),
                 QStringLiteral("--wsrep-node-incoming-address=127.0.0.1:%1").arg(port),
                 QStringLiteral("--wsrep-provider-options=gmcast.listen_addr=tcp://127.0.0.1:%1;ist.recv_addr=127.0.0.1:%2;"
                                "gcache.size=32M;evs.suspect_timeout=PT3S;evs.inactive_timeout=PT6S;"
                                "evs.install_timeout=PT6S")
                     .arg(group)
                     .arg(ist),
                 QStringLiteral("--wsrep-sst-method=rsync"),
                 QStringLiteral("--wsrep-sst-receive-address=127.0.0.1:%1").arg(sst),
                 QStringLiteral("--binlog-format=ROW"),
                 QStringLiteral("--innodb-autoinc-lock-mode=2"),
                 QStringLiteral("--default-storage-engine=InnoDB")};
  // Only a bootstrapping node founds a new cluster; the others join through the member list.
  if (bootstrap) o.extraArgs << QStringLiteral("--wsrep-new-cluster");
  if (options_.fastUnsafe)
    o.extraArgs << QStringLiteral("--innodb-buffer-pool-size=64M") << QStringLiteral("--innodb-log-file-size=48M");
  // Applies only when running as root and joining a cluster.
  if (geteuid() == 0 && !bootstrap) {
    // Started by root, the state transfer's rsync daemon runs as "nobody": a joining node's
    // data folder is that user's, inside a node folder it may pass through.
    o.folderMode = 0711;
    const QString data = o.folder + QStringLiteral("/data");
    if (!QDir().mkpath(data)) return fail(QStringLiteral("Kan ikke opprette mappen ") + data);
    // Everything in it: a node that was down may get the whole state again.
    const passwd* nobody = getpwnam("nobody");
    QProcess chown;
    if (nobody)
      chown.start(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(nobody->pw_uid).arg(nobody->pw_gid), data});
    // chown gets up to 60 s; the data folder ends up owned by nobody with mode 0700, and its
    // parent has 0711 so nobody can pass through.
    if (!nobody || !chown.waitForFinished(60000) || chown.exitCode() != 0 ||
        ::chmod(QFile::encodeName(data).constData(), 0700) != 0)
      return fail(QStringLiteral("Kan ikke gi mappen %1 til brukeren nobody").arg(data));
  }
  LocalServer server(o);
  if (!server.start()) return fail(QStringLiteral("Node %1: ").arg(node) + server.lastError());
  WriteLog(QStringLiteral("Klyngenode %1 kjører på 127.0.0.1:%2").arg(node).arg(port));
  return true;
}

bool LocalCluster::start() {
  error_.clear();
  if (!QDir().mkpath(options_.folder)) return fail(QStringLiteral("Kan ikke opprette mappen ") + options_.folder);
  // Saved ports are reused first; new ones are chosen and saved only when none exist.
  if (!loadPorts() && !choosePorts()) return false;
  bool running = anyRunning();
  for (int i = 1; i <= options_.nodes; ++i) {
    if (nodePid(i) > 0) {
      // A node with a live pid that does not answer is restarted through startNode, which decides
      // bootstrap from its peers.
      if (!nodeAnswering(i) && !startNode(i)) return false;
      continue;
    }
    // Only the first node started while nothing runs bootstraps; setting running makes the later
    // nodes join.
    if (!startOne(i, !running)) return false;
    running = true;
  }
  return true;
}

bool LocalCluster::startNode(int node) {
  error_.clear();
  // Ports are loaded when needed, so this also works on a fresh object for an existing cluster.
  if (basePort_ == 0 && !loadPorts()) return fail(QStringLiteral("Klyngen i %1 er ikke satt opp").arg(options_.folder));
  const bool others = [&] {
    for (int i = 1; i <= options_.nodes; ++i)
      if (i != node && nodePid(i) > 0) return true;
    return false;
  }();
  // Bootstraps only when no other node has a live process.
  return startOne(node, !others);
}

bool LocalCluster::stopNode(int node) {
  LocalServer server(nodeFolder(node));
  if (!server.stop()) return fail(QStringLiteral("Node %1: ").arg(node) + server.lastError());
  return true;
}

bool LocalCluster::stop() {
  error_.clear();
  loadPorts();
  bool ok = true;
  // Stops nodes from highest to lowest. stopNode is called first on each node, so every node is
  // tried even after a failure, and error_ keeps the last failure.
  for (int i = options_.nodes; i >= 1; --i) ok = stopNode(i) && ok;
  return ok;
}

}  // namespace bedrivo::db
