// bedrivo-cli cluster: a cluster of private database servers on this machine, for trying and
// testing the program against several nodes.
#include "app/cli_common.h"
#include "db/local_cluster.h"
#include "foundation/platform_paths.h"

namespace bedrivo::cli {
namespace {

// Prints both usage lines to stderr and returns kUsage, so an unknown action or a bad node number
// exits with code 2.
int usage() {
  Err(QStringLiteral("Bruk: bedrivo-cli cluster start|stop|status [--folder MAPPE] [--nodes N] [--base-port PORT] "
                     "[--fast]\n       bedrivo-cli cluster start-node|stop-node N [--folder MAPPE]"));
  return kUsage;
}

// When the option is absent, *out keeps `fallback` and the result is true. Otherwise the value
// must parse as an integer within [low, high], both ends included. Example: "--nodes 12" against
// 1..9 prints the message and returns false, and the caller exits with kUsage.
bool readCount(const Args& a, const QString& option, int low, int high, int fallback, int* out) {
  *out = fallback;
  if (!a.has(option)) return true;
  bool ok = false;
  const int n = a.value(option).toInt(&ok);
  if (!ok || n < low || n > high) {
    Err(QStringLiteral("%1 må være et heltall fra %2 til %3: «%4»").arg(option).arg(low).arg(high).arg(a.value(option)));
    return false;
  }
  *out = n;
  return true;
}

// The options are read before the action is looked at, so a bad --nodes or --base-port fails even
// for status or stop-node.
int cmdCluster(const Args& a) {
  const QString action = a.positional.value(1);
  db::LocalCluster::Options o;
  o.folder = a.value(QStringLiteral("--folder"), LocalServerFolder() + QStringLiteral("-klynge"));
  o.fastUnsafe = a.has(QStringLiteral("--fast"));
  if (!readCount(a, QStringLiteral("--nodes"), 1, 9, 3, &o.nodes) ||
      !readCount(a, QStringLiteral("--base-port"), 1024, 65000, 0, &o.basePort))
    return kUsage;
  db::LocalCluster cluster(o);
  if (action == QLatin1String("start")) {
    if (!cluster.start()) {
      Err(cluster.lastError());
      return kFailed;
    }
    Out(cluster.serverText());
    return kOk;
  }
  if (action == QLatin1String("stop")) {
    if (!cluster.stop()) {
      Err(cluster.lastError());
      return kFailed;
    }
    return kOk;
  }
  if (action == QLatin1String("status")) {
    // Every node's line is printed, but a single node that does not answer makes the exit code
    // kFailed.
    bool all = true;
    for (int i = 1; i <= cluster.nodes(); ++i) {
      const bool up = cluster.nodeAnswering(i);
      all = all && up;
      Out(QStringLiteral("node%1: %2").arg(i).arg(up ? QStringLiteral("kjører") : QStringLiteral("stoppet")));
    }
    return all ? kOk : kFailed;
  }
  if (action == QLatin1String("start-node") || action == QLatin1String("stop-node")) {
    bool ok = false;
    const int node = a.positional.value(2).toInt(&ok);
    // The node number is checked against the fixed range 1..9, the same range --nodes allows, not
    // against cluster.nodes().
    if (!ok || node < 1 || node > 9) return usage();
    const bool done = action == QLatin1String("start-node") ? cluster.startNode(node) : cluster.stopNode(node);
    if (!done) {
      Err(cluster.lastError());
      return kFailed;
    }
    return kOk;
  }
  return usage();
}

// Runs during static initialisation, so ParseArgs takes the next word as the value of --nodes and
// --base-port. --folder is already in the shared list, and --fast stays a flag.
const int registered = [] {
  AddValueOptions({QStringLiteral("--nodes"), QStringLiteral("--base-port")});
  return 0;
}();

}  // namespace

// Registers the "cluster" area when the program starts; its help text leaves out --base-port.
BEDRIVO_CLI_COMMAND({QStringLiteral("cluster"),
                     QStringLiteral("  cluster start|stop|status [--folder MAPPE] [--nodes N] [--fast]\n"
                                    "      en klynge av private databaseservere (Galera) på 127.0.0.1; start\n"
                                    "      skriver servernavnet for innloggingen\n"
                                    "  cluster start-node|stop-node N [--folder MAPPE]\n"
                                    "      én node av klyngen\n"),
                     cmdCluster});

}  // namespace bedrivo::cli
