/*
 * Sends a built message the way the mail settings say, and tests the configured server. SendMail
 * fills in the sender and builds the MIME data once. It then either sends the data to the
 * configured server through ServerOptions, or groups recipients by domain and tries each domain's
 * exchangers in the order the lookup returns them. SmtpLog gates every log line on the LogSMTP
 * setting.
 */
#include "comm/mail_sending.h"

#include "comm/mail_exchanger.h"
#include "foundation/log.h"
#include "foundation/workstation.h"

#include <QMap>

namespace bedrivo::comm {

namespace {

// Each call writes one line prefixed "SMTP: ", or nothing when logging was off at construction.
class SmtpLog {
 public:
  explicit SmtpLog(bool on) : on_(on) {}
  void operator()(const QString& text) const {
    if (on_) WriteLog(QStringLiteral("SMTP: ") + text);
  }

 private:
  bool on_;
};

}  // namespace

// Blanks alone count as no server, and error may be null. A login is copied only for a type above
// 0, so a stored user and password stay unused with "no login".
bool ServerOptions(const MailSettings& s, SmtpOptions* options, QString* error) {
  if (s.serverName.trimmed().isEmpty()) {
    if (error) *error = QStringLiteral("Ingen utgående epost server (SMTP) er satt opp (Epost oppsett)");
    return false;
  }
  if (!ParseServerAddress(s.serverName, &options->host, &options->port)) {
    if (error) *error = QStringLiteral("Ugyldig SMTP-server: ") + s.serverName;
    return false;
  }
  if (s.authenticationType > 0) {
    options->user = s.serverUser;
    options->password = s.serverPassword;
  }
  options->requireTls = s.requireTls;
  return true;
}

MailSendOutcome SendMail(const MailSettings& settings, MailMessage message, const SmtpProgress& progress,
                         const MailRoute& route) {
  MailSendOutcome out;
  const SmtpLog log(settings.logSmtp);
  if (message.fromAddress.isEmpty()) message.fromAddress = settings.personalEmail.trimmed();
  if (message.fromName.isEmpty()) message.fromName = settings.emailName;
  if (!IsMailAddress(message.fromAddress)) {
    out.error = message.fromAddress.isEmpty()
                    ? QStringLiteral("Avsenderadressen mangler (Epost oppsett, \u00ABEpost adresse\u00BB)")
                    : QStringLiteral("Ugyldig avsenderadresse: ") + message.fromAddress;
    return out;
  }
  if (message.to.isEmpty()) {
    out.error = QStringLiteral("Ingen mottaker");
    return out;
  }
  QByteArray data;
  // Built once and reused for every server tried. A failure here, such as an unreadable
  // attachment, returns before any connection is made.
  if (!BuildMailMessage(message, QDateTime::currentDateTime(), &data, &out.error)) return out;
  log(WorkstationUser() + QStringLiteral(" tillates tilgang"));

  const auto finish = [&](const SmtpResult& r) {
    out.ok = r.ok;
    out.cancelled = r.cancelled;
    if (!r.ok) out.error = r.error;
  };
  // One server for every recipient.
  const auto direct = [&](SmtpOptions options) {
    options.caFile = route.caFile;
    out.via = options.host;
    log(QStringLiteral("fra ") + message.fromAddress + QStringLiteral(" til ") + message.to.join(QStringLiteral(", ")) +
        QStringLiteral(" via ") + options.host);
    const SmtpResult r = SmtpSend(options, message.fromAddress, message.to, data, progress);
    if (r.connected) log(QStringLiteral("tilkoblet ") + options.host);
    if (r.ok) log(QStringLiteral("melding sendt"));
    else log(QStringLiteral("Kan ikke sende melding til ") + options.host + QStringLiteral(": ") + r.error);
    if (r.connected) log(QStringLiteral("koblet fra ") + options.host);
    finish(r);
    return out;
  };

  if (!settings.smartSmtp) {
    SmtpOptions options;
    if (!ServerOptions(settings, &options, &out.error)) return out;
    return direct(options);
  }
  // Given DNS servers win when the route asks for them or lists any; otherwise the machine's own
  // are used.
  const QStringList dns = route.useGivenDns || !route.dnsServers.isEmpty() ? route.dnsServers : LocalDnsServers();
  if (dns.isEmpty()) {
    SmtpOptions options;
    options.host = QStringLiteral("mail.") + MailDomain(message.to.first());
    options.port = route.exchangerPort;
    log(QStringLiteral("Fant ikke DNS server, prøver med SMTP=") + options.host);
    return direct(options);
  }
  log(QStringLiteral("Relay"));
  log(QStringLiteral("DNS server=") + dns.join(QLatin1Char('\n')));
  // Each domain's recipients go to that domain's exchangers, the most preferred first.
  QMap<QString, QStringList> byDomain;
  QStringList domains;
  for (const QString& to : message.to) {
    const QString d = MailDomain(to);
    if (!byDomain.contains(d)) domains << d;
    byDomain[d] << to;
  }
  QStringList via;
  for (const QString& domain : domains) {
    QList<MailExchanger> exchangers;
    QString why;
    // Only the first DNS server is asked. A failed lookup ends the whole send, even after earlier
    // domains were delivered.
    if (!LookupMailExchangers(domain, dns.first(), &exchangers, &why)) {
      out.error = why;
      return out;
    }
    // A domain with no exchanger record is tried as its own host, so the loop below always runs at
    // least once.
    if (exchangers.isEmpty()) exchangers << MailExchanger{0, domain};
    SmtpResult r;
    for (const MailExchanger& mx : exchangers) {
      SmtpOptions options;
      options.host = mx.host;
      options.port = route.exchangerPort;
      options.caFile = route.caFile;
      r = SmtpSend(options, message.fromAddress, byDomain.value(domain), data, progress);
      // A server that answered has decided; only one that could not be reached leaves the
      // message to the next exchanger.
      if (r.ok || r.cancelled || r.connected) {
        if (r.ok) via << mx.host;
        break;
      }
    }
    // r is the last exchanger's result. The error then also names the hosts already reached for
    // earlier domains.
    if (!r.ok) {
      finish(r);
      out.via = via.join(QStringLiteral(", "));
      if (!via.isEmpty()) out.error += QStringLiteral(" (sendt til ") + out.via + QStringLiteral(" før feilen)");
      return out;
    }
  }
  out.ok = true;
  out.via = via.join(QStringLiteral(", "));
  return out;
}

SmtpResult TestMailServer(const MailSettings& settings, const SmtpProgress& progress, const MailRoute& route) {
  SmtpOptions options;
  SmtpResult r;
  if (!ServerOptions(settings, &options, &r.error)) return r;
  options.caFile = route.caFile;
  // A check waits 15 seconds for the connection rather than the client's default 30, and sends no
  // message.
  options.connectTimeoutSeconds = 15;
  return SmtpCheck(options, progress);
}

}  // namespace bedrivo::comm
