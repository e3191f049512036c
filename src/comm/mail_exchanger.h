#pragma once
// The look-ups of direct delivery: the DNS servers the machine is set up with, and the mail
// exchangers of a domain asked of one of them (the C library's resolver).
#include <QList>
#include <QString>
#include <QStringList>

namespace bedrivo::comm {

// The machine's DNS servers ("nameserver" of the resolver's set-up), the first first; empty
// when there are none or the set-up cannot be read.
QStringList LocalDnsServers();

struct MailExchanger {
  int preference = 0;
  QString host;
};

// The MX records of domain from the DNS server (an IPv4 address, optionally ":port"),
// ordered by preference. True with an empty list when the domain has none (then the domain
// itself takes mail); false with the reason when the server did not answer or the domain
// does not exist.
bool LookupMailExchangers(const QString& domain, const QString& dnsServer, QList<MailExchanger>* out, QString* error);

}  // namespace bedrivo::comm
