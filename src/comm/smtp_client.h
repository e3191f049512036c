#pragma once
// The program's SMTP client (libcurl): one message to one server, STARTTLS when the server
// offers it (or required), a login when one is set. Driven in short steps so that the
// progress window keeps painting and "Avbryt" works. The server's own answer is kept for
// the failure message; passwords never appear in results or log lines.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace bedrivo::comm {

struct SmtpOptions {
  QString host;
  int port = 25;
  QString user;      // empty: no login
  QString password;
  bool requireTls = false;  // refuse to go on without STARTTLS
  QString caFile;           // certificates to trust besides the system's (empty: the system's)
  int connectTimeoutSeconds = 30;
  int stallTimeoutSeconds = 60;
};

struct SmtpResult {
  bool ok = false;
  bool cancelled = false;
  bool connected = false;  // the server answered at all
  long status = 0;         // the last SMTP reply code
  QString error;           // why it failed: the server's answer where it gave one
  QStringList replies;     // every reply line of the server, in order
};

// Called about every 40 ms (bytes of the message sent so far and in all); false cancels.
using SmtpProgress = std::function<bool(qint64 sent, qint64 total)>;

// "host", "host:port" or "[v6]:port" as typed in the server field; port 25 when none.
bool ParseServerAddress(const QString& text, QString* host, int* port);

// Sends the message (BuildMailMessage) from the envelope sender to the recipients.
SmtpResult SmtpSend(const SmtpOptions& options, const QString& from, const QStringList& to, const QByteArray& message,
                    const SmtpProgress& progress = {});

// Connects, greets, starts TLS and logs in as a send would, then says NOOP and leaves:
// the mail setup's connection test.
SmtpResult SmtpCheck(const SmtpOptions& options, const SmtpProgress& progress = {});

}  // namespace bedrivo::comm
