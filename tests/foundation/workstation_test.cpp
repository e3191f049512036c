// Host name, domain and the first IPv4 address come from the C library; Qt's network
// module answers the same questions its own way, so the two must agree on this machine.
#include "foundation/startup.h"
#include "foundation/workstation.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <gtest/gtest.h>

using namespace bedrivo;

namespace {

// The first IPv4 address of an interface that is up and not loopback, as Qt lists them.
QString firstAddressByQt() {
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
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

}  // namespace

TEST(Workstation, AgreesWithQtNetwork) {
  SetStartupOptions(ParseStartupOptions({}));
  EXPECT_FALSE(HostName().isEmpty());
  EXPECT_EQ(HostName(), QHostInfo::localHostName());
  EXPECT_EQ(HostDomain(), QHostInfo::localDomainName());
  EXPECT_EQ(LocalIpAddress(), firstAddressByQt());
  EXPECT_EQ(LoginLine(), QStringLiteral("LOGIN: ") + LogonName() + QStringLiteral("  node: ") + QHostInfo::localHostName() +
                             QLatin1Char('.') + QHostInfo::localDomainName() + QStringLiteral(" IP:") + firstAddressByQt());
}
