#include "comm/mail_exchanger.h"

#include <algorithm>
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>

namespace bedrivo::comm {

namespace {

// One resolver state per call, freed on every way out.
struct ResolverState {
  struct __res_state state;
  bool ready = false;
  struct sockaddr_in6* firstV6 = nullptr;  // set aside while the state asks another server
  ResolverState() {
    std::memset(&state, 0, sizeof state);
    ready = res_ninit(&state) == 0;
  }
  ~ResolverState() {
    if (!ready) return;
    if (firstV6) state._u._ext.nsaddrs[0] = firstV6;
    res_nclose(&state);
  }
  // Every question goes to this one server (the resolver asks the extension list first).
  void useServer(const sockaddr_in& server) {
    state.nsaddr_list[0] = server;
    state.nscount = 1;
    firstV6 = state._u._ext.nsaddrs[0];
    state._u._ext.nsaddrs[0] = nullptr;
  }
};

}  // namespace

QStringList LocalDnsServers() {
  QStringList servers;
  ResolverState r;
  if (!r.ready) return servers;
  // IPv6 servers sit in the extension list, IPv4 ones in nsaddr_list.
  for (int i = 0; i < r.state.nscount && i < MAXNS; ++i) {
    char text[INET6_ADDRSTRLEN] = {0};
    if (const sockaddr_in6* v6 = r.state._u._ext.nsaddrs[i]) {
      if (v6->sin6_family == AF_INET6) inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    } else if (r.state.nsaddr_list[i].sin_family == AF_INET) {
      inet_ntop(AF_INET, &r.state.nsaddr_list[i].sin_addr, text, sizeof text);
    }
    if (text[0]) servers << QString::fromLatin1(text);
  }
  return servers;
}

bool LookupMailExchangers(const QString& domain, const QString& dnsServer, QList<MailExchanger>* out, QString* error) {
  out->clear();
  ResolverState r;
  if (!r.ready) {
    if (error) *error = QStringLiteral("DNS-oppslag kan ikke startes");
    return false;
  }
  QString host = dnsServer;
  int port = 53;
  if (host.count(QLatin1Char(':')) == 1) {
    port = host.section(QLatin1Char(':'), 1).toInt();
    host = host.section(QLatin1Char(':'), 0, 0);
  }
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(port));
  if (!host.isEmpty() && inet_pton(AF_INET, host.toLatin1().constData(), &server.sin_addr) == 1) {
    r.useServer(server);
  }
  r.state.retrans = 3;
  r.state.retry = 2;
  unsigned char answer[NS_PACKETSZ * 4];
  const QByteArray name = domain.toUtf8();
  const int len = res_nquery(&r.state, name.constData(), ns_c_in, ns_t_mx, answer, sizeof answer);
  if (len < 0) {
    // NODATA (the name exists, no MX) counts as "none": the domain takes its own mail.
    if (r.state.res_h_errno == NO_DATA) return true;
    if (error) {
      *error = r.state.res_h_errno == HOST_NOT_FOUND ? QStringLiteral("Domenet finnes ikke: ") + domain
                                                     : QStringLiteral("Fikk ikke svar fra DNS-serveren ") + dnsServer +
                                                           QStringLiteral(" om ") + domain;
    }
    return false;
  }
  ns_msg msg;
  if (ns_initparse(answer, len, &msg) < 0) {
    if (error) *error = QStringLiteral("Uleselig DNS-svar om ") + domain;
    return false;
  }
  for (int i = 0; i < ns_msg_count(msg, ns_s_an); ++i) {
    ns_rr rr;
    if (ns_parserr(&msg, ns_s_an, i, &rr) < 0 || ns_rr_type(rr) != ns_t_mx || ns_rr_rdlen(rr) < 3) continue;
    const unsigned char* data = ns_rr_rdata(rr);
    char exchange[NS_MAXDNAME];
    if (ns_name_uncompress(ns_msg_base(msg), ns_msg_end(msg), data + 2, exchange, sizeof exchange) < 0) continue;
    MailExchanger mx;
    mx.preference = (data[0] << 8) | data[1];
    mx.host = QString::fromUtf8(exchange);
    // "." alone: the domain says it takes no mail at all (RFC 7505).
    if (mx.host.isEmpty() || mx.host == QLatin1String(".")) continue;
    out->append(mx);
  }
  std::stable_sort(out->begin(), out->end(),
                   [](const MailExchanger& a, const MailExchanger& b) { return a.preference < b.preference; });
  return true;
}

}  // namespace bedrivo::comm
