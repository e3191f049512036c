#pragma once
#include "db/connection.h"

#include <QString>

namespace bedrivo::db {

// Turns a server text as typed in the login window or stored in the settings into
// connection parameters: "host", "host:port", or an absolute path of a Unix socket
// (private servers listen on a socket only), or several servers of a cluster separated by
// "," ("db1,db2:3307,db3": tried in that order, see ConnectionParams::nodes). User, password
// and database are not touched.
void ApplyServerText(const QString& server, ConnectionParams& params);

}  // namespace bedrivo::db
