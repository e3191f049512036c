#include "db/server_address.h"

namespace bedrivo::db {

void ApplyServerText(const QString& server, ConnectionParams& params) {
  const QString s = server.trimmed();
  params.host.clear();
  params.socket.clear();
  params.port = 0;
  if (s.startsWith(QLatin1Char('/'))) {
    params.socket = s;
    return;
  }
  // "host:port", but not an IPv6 address written without brackets.
  const int colon = s.lastIndexOf(QLatin1Char(':'));
  if (colon > 0 && s.indexOf(QLatin1Char(':')) == colon) {
    bool ok = false;
    const unsigned port = s.mid(colon + 1).toUInt(&ok);
    if (ok && port > 0 && port < 65536) {
      params.host = s.left(colon);
      params.port = port;
      return;
    }
  }
  params.host = s;
}

}  // namespace bedrivo::db
