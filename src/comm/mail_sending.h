#pragma once
// Sending a message the way the mail settings say: to the configured server, or with
// "Smart sending" straight to each recipient domain's mail exchanger (found through the
// machine's first DNS server), or, when the machine has no DNS server, to "mail." + the
// first recipient's domain.
#include "comm/mail_message.h"
#include "comm/mail_settings.h"
#include "comm/smtp_client.h"

namespace bedrivo::comm {

// What the tests (and nothing else) change about the way out.
struct MailRoute {
  QStringList dnsServers;   // empty: LocalDnsServers()
  bool useGivenDns = false; // take dnsServers as they are, even empty
  int exchangerPort = 25;   // port of the mail exchangers
  QString caFile;           // certificates to trust besides the system's
};

struct MailSendOutcome {
  bool ok = false;
  bool cancelled = false;
  QString error;    // the server's answer where it gave one
  QString via;      // the host(s) the message went to
};

// The outgoing server of the settings as client options (login when "Enkel pålogging").
// False with a message when the server field is empty or not a host name.
bool ServerOptions(const MailSettings& s, SmtpOptions* options, QString* error);

// Sends message (sender from the settings when the message has none). Log lines only when
// "LogSMTP" is on; they never carry the password.
MailSendOutcome SendMail(const MailSettings& settings, MailMessage message, const SmtpProgress& progress = {},
                         const MailRoute& route = {});

// The setup's connection test of the outgoing server, as a send would connect and log in.
SmtpResult TestMailServer(const MailSettings& settings, const SmtpProgress& progress = {}, const MailRoute& route = {});

}  // namespace bedrivo::comm
