/*
 * Runs one libcurl SMTP session per call. Run sets the connection options and either a message
 * upload with its envelope or a bare NOOP. It then drives the transfer through CurlHandles, asking
 * the progress callback whether to go on. Server reply lines, collected by a debug callback, tell
 * whether the server answered and supply the refusal text for the error.
 */
#include "comm/smtp_client.h"

#include "comm/curl_handles.h"

#include <QRegularExpression>
#include <cstring>

namespace bedrivo::comm {

namespace {

struct Upload {
  QByteArray data;
  qint64 offset = 0;
};

// Hands libcurl the next slice of the message, at most size*count bytes, and returns 0 at the end
// to finish the upload. A 10000-byte message with 16384 bytes of room goes in one call, and the
// next call returns 0.
size_t ReadMessage(char* buffer, size_t size, size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  const qint64 room = static_cast<qint64>(size * count);
  const qint64 n = qMin(room, u->data.size() - u->offset);
  if (n <= 0) return 0;
  std::memcpy(buffer, u->data.constData() + u->offset, static_cast<size_t>(n));
  u->offset += n;
  return static_cast<size_t>(n);
}

// Swallows the NOOP answer so it is not written to libcurl's default output.
size_t DropAnswer(char*, size_t size, size_t count, void*) { return size * count; }

// Only what the server says is kept: the client's own lines carry the login.
int KeepReplies(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  // Incoming header lines are the server's replies; outgoing ones would include the AUTH exchange.
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* replies = static_cast<QStringList*>(user);
  for (const QString& line : QString::fromUtf8(data, static_cast<qsizetype>(size)).split(QLatin1Char('\n'))) {
    const QString l = line.trimmed();
    if (!l.isEmpty()) replies->append(l);
  }
  return 0;
}

QByteArray SmtpUrl(const SmtpOptions& o) {
  QString host = o.host;
  if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
  return (QStringLiteral("smtp://") + host + QLatin1Char(':') + QString::number(o.port)).toUtf8();
}

SmtpResult Run(const SmtpOptions& o, const QString* from, const QStringList* to, const QByteArray* message,
               const SmtpProgress& progress) {
  CurlGlobalInit();
  SmtpResult result;
  if (o.host.trimmed().isEmpty()) {
    result.error = QStringLiteral("Ingen SMTP-server er satt opp");
    return result;
  }
  CurlHandles h;
  if (!h.valid()) {
    result.error = QStringLiteral("SMTP-klienten kunne ikke startes");
    return result;
  }
  CURL* easy = h.easy();
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  const QByteArray url = SmtpUrl(o);
  curl_easy_setopt(easy, CURLOPT_URL, url.constData());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(o.connectTimeoutSeconds));
  // A rate under 1 byte per second for stallTimeoutSeconds aborts the transfer.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(o.stallTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // TRY uses STARTTLS when the server offers it and otherwise goes on in plain text; ALL fails
  // instead.
  curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(o.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  const QByteArray caFile = o.caFile.toLocal8Bit();
  if (!caFile.isEmpty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &KeepReplies);
  curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &result.replies);
  const QByteArray user = o.user.toUtf8(), password = o.password.toUtf8();
  if (!o.user.isEmpty()) {
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
  }
  Upload upload;
  curl_slist* recipients = nullptr;
  const QByteArray sender = from ? ('<' + from->toUtf8() + '>') : QByteArray();
  if (message) {
    upload.data = *message;
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, sender.constData());
    for (const QString& r : *to) recipients = curl_slist_append(recipients, ('<' + r.toUtf8() + '>').constData());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &ReadMessage);
    curl_easy_setopt(easy, CURLOPT_READDATA, &upload);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DropAnswer);
  }
  // Holds a reference to recipients, so the list is freed on every return below, including the
  // early one after a failed add().
  struct SlistFree {
    curl_slist*& l;
    ~SlistFree() { curl_slist_free_all(l); }
  } freeRecipients{recipients};

  if (!h.add()) {
    result.error = QStringLiteral("SMTP-klienten kunne ikke startes");
    return result;
  }
  // The callback sees bytes uploaded and the message size, which are 0 and 0 for a check;
  // returning false stops the transfer.
  const CurlOutcome run = h.perform([&] { return !progress || progress(upload.offset, upload.data.size()); });
  result.cancelled = run.cancelled;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
  // Any server line at all counts as connected, and SendMail then stops trying further exchangers.
  result.connected = !result.replies.isEmpty();
  if (run.stopped(QStringLiteral("sendingen ble ikke fullført"), &result.error)) return result;
  if (run.code != CURLE_OK) {
    // Replies ending "550 5.1.1 Unknown user", "221 Bye" give "550 5.1.1 Unknown user (libcurl's
    // text)", because the search from the end skips the 2xx goodbye.
    QString why = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(run.code));
    // The server's refusal says most ("550 5.1.1 Unknown user" and the like): the last
    // 4xx or 5xx answer, not the goodbye that followed it.
    for (qsizetype i = result.replies.size() - 1; i >= 0; --i) {
      const QString& line = result.replies.at(i);
      if (line.startsWith(QLatin1Char('4')) || line.startsWith(QLatin1Char('5'))) {
        why = line + QStringLiteral(" (") + why + QLatin1Char(')');
        break;
      }
    }
    result.error = why;
    return result;
  }
  result.ok = true;
  // One last call so the display can show the whole size sent.
  if (progress) progress(upload.offset, upload.data.size());
  return result;
}

}  // namespace

// Bracketed IPv6 is tried first, then a plain name. "smtp.firma.no:587" gives port 587, and
// "[::1]" gives "::1" with 25. "host:0" and "host:99999" fail the range check and leave host and
// port untouched.
bool ParseServerAddress(const QString& text, QString* host, int* port) {
  const QString t = text.trimmed();
  static const QRegularExpression v6(QStringLiteral("^\\[([0-9A-Fa-f:.]+)\\](?::(\\d{1,5}))?$"));
  static const QRegularExpression plain(QStringLiteral("^([A-Za-z0-9._-]+)(?::(\\d{1,5}))?$"));
  auto m = v6.match(t);
  if (!m.hasMatch()) m = plain.match(t);
  if (!m.hasMatch()) return false;
  const int p = m.captured(2).isEmpty() ? 25 : m.captured(2).toInt();
  if (p < 1 || p > 65535) return false;
  *host = m.captured(1);
  *port = p;
  return true;
}

SmtpResult SmtpSend(const SmtpOptions& options, const QString& from, const QStringList& to, const QByteArray& message,
                    const SmtpProgress& progress) {
  return Run(options, &from, &to, &message, progress);
}

SmtpResult SmtpCheck(const SmtpOptions& options, const SmtpProgress& progress) {
  return Run(options, nullptr, nullptr, nullptr, progress);
}

}  // namespace bedrivo::comm
