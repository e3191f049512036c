/*
 * Turns a server text into the host, port, socket and node fields of ConnectionParams, clearing
 * all four first so nothing from an earlier text remains.
 */
#include "db/server_address.h"

namespace bedrivo::db {

namespace {

// "host" or "host:port", but not an IPv6 address written without brackets.
ConnectionParams::Node ParseNode(const QString& s) {
  ConnectionParams::Node node;
  // A port is split off only when the text holds exactly one colon and it is not the first
  // character. "db:3307" gives "db" and 3307, while "::1" stays a whole host with port 0.
  const int colon = s.lastIndexOf(QLatin1Char(':'));
  if (colon > 0 && s.indexOf(QLatin1Char(':')) == colon) {
    bool ok = false;
    const unsigned port = s.mid(colon + 1).toUInt(&ok);
    // A port part that is not a number from 1 to 65535 keeps the whole text as host: "db:0" gives
    // host "db:0".
    if (ok && port > 0 && port < 65536) {
      node.host = s.left(colon);
      node.port = port;
      return node;
    }
  }
  node.host = s;
  return node;
}

}  // namespace

void ApplyServerText(const QString& server, ConnectionParams& params) {
  const QString s = server.trimmed();
  params.host.clear();
  params.socket.clear();
  params.port = 0;
  params.nodes.clear();
  if (s.startsWith(QLatin1Char('/'))) {
    params.socket = s;
    return;
  }
  QStringList parts;
  for (const QString& part : s.split(QLatin1Char(','))) {
    if (!part.trimmed().isEmpty()) parts << part.trimmed();
  }
  // nodes is filled only for two or more servers. The first part also sets host and port; empty
  // text gives an empty host.
  if (parts.size() > 1) {
    for (const QString& part : parts) params.nodes.push_back(ParseNode(part));
  }
  const ConnectionParams::Node first = ParseNode(parts.value(0));
  params.host = first.host;
  params.port = first.port;
}

}  // namespace bedrivo::db
