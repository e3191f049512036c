#pragma once
// Who and where this workstation is: user name, logon name, host, addresses.
#include <QString>

namespace bedrivo {

// Cached: the "--user" option, else the logon name, else "anonymous". After login the
// program user replaces it (SetWorkstationUser), so per-user files follow the program user.
QString WorkstationUser();
void SetWorkstationUser(const QString& name);
// The operating system's logon name (getpwuid, else $USER).
QString LogonName();
// Host name and domain (the domain may be empty).
QString HostName();
QString HostDomain();
// The "-ip" option when given, else the first IPv4 address of an interface that is up and
// not loopback, else "0.0.0.0".
QString LocalIpAddress();
// "LOGIN: " + logon + "  node: " + host + "." + domain + " IP:" + LocalIpAddress().
QString LoginLine();

}  // namespace bedrivo
