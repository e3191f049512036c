#include "foundation/workstation.h"

#include "foundation/startup.h"

#include <QFile>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <resolv.h>
#include <unistd.h>

// Host, domain and addresses come straight from the C library: Qt's network module would
// bring about twenty libraries (Kerberos, proxy, brotli) into every program, the batch
// tools included, for three look-ups.

namespace bedrivo {

namespace {
QString& Cache() {
  static QString user;
  return user;
}
}  // namespace

QString LogonName() {
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

QString WorkstationUser() {
  QString& user = Cache();
  if (user.isEmpty()) user = CurrentStartupOptions().user;
  if (user.isEmpty()) user = LogonName();
  if (user.isEmpty()) user = QStringLiteral("anonymous");
  return user;
}

void SetWorkstationUser(const QString& name) { Cache() = name; }

QString HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return QString();
  return QString::fromLocal8Bit(name);
}

QString HostDomain() {
  // The resolver's default domain (the "domain" line, else the first "search" domain).
  struct __res_state state = {};
  QString domain;
  if (res_ninit(&state) == 0) {
    domain = QString::fromLocal8Bit(state.defdname);
    res_nclose(&state);
  }
  if (!domain.isEmpty()) return domain;
  // A resolver that did not start: the "domain" line of its file.
  QFile conf(QStringLiteral("/etc/resolv.conf"));
  if (conf.open(QIODevice::ReadOnly | QIODevice::Text)) {
    while (!conf.atEnd()) {
      const QByteArray line = conf.readLine().simplified();
      if (line.startsWith("domain ")) return QString::fromLocal8Bit(line.mid(7).trimmed());
    }
  }
  return QString();
}

QString LocalIpAddress() {
  const StartupOptions& o = CurrentStartupOptions();
  if (o.hasIp) return o.ip;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return QStringLiteral("0.0.0.0");
  QString found;
  // The list is in the order of the interfaces' numbers, as the system lists them.
  for (const ifaddrs* i = list; i && found.isEmpty(); i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
    const quint32 host = ntohl(address.s_addr);
    if (host == 0 || (host >> 24) == 127) continue;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address, text, sizeof text)) found = QString::fromLatin1(text);
  }
  freeifaddrs(list);
  return found.isEmpty() ? QStringLiteral("0.0.0.0") : found;
}

QString LoginLine() {
  return QStringLiteral("LOGIN: ") + LogonName() + QStringLiteral("  node: ") + HostName() + QLatin1Char('.') +
         HostDomain() + QStringLiteral(" IP:") + LocalIpAddress();
}

}  // namespace bedrivo
