#include "foundation/workstation.h"

#include "foundation/startup.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <pwd.h>
#include <unistd.h>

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

QString HostName() { return QHostInfo::localHostName(); }

QString HostDomain() { return QHostInfo::localDomainName(); }

QString LocalIpAddress() {
  const StartupOptions& o = CurrentStartupOptions();
  if (o.hasIp) return o.ip;
  const auto interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& nic : interfaces) {
    const auto flags = nic.flags();
    if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack)) continue;
    for (const QNetworkAddressEntry& e : nic.addressEntries()) {
      const QHostAddress a = e.ip();
      if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && a.toIPv4Address() != 0)
        return a.toString();
    }
  }
  return QStringLiteral("0.0.0.0");
}

QString LoginLine() {
  return QStringLiteral("LOGIN: ") + LogonName() + QStringLiteral("  node: ") + HostName() + QLatin1Char('.') +
         HostDomain() + QStringLiteral(" IP:") + LocalIpAddress();
}

}  // namespace bedrivo
