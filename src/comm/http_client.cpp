/*
 * Runs every GET and HEAD through one libcurl easy handle held by CurlHandles: Run sets all
 * options, while HttpGet and HttpHead only choose the sink and whether a body is wanted. The write
 * callback works on a Transfer that counts stored bytes and records why a write stopped, so Run
 * can turn libcurl's generic write error into a specific message. Progress is polled during
 * perform through a throttled lambda. Status, announced length and stored bytes are read back from
 * the handle after the transfer ends, whether it succeeded or not.
 */
#include "comm/http_client.h"

#include "comm/curl_handles.h"
#include "comm/url_encoding.h"

#include <QElapsedTimer>
#include <QIODevice>

namespace bedrivo::comm {

namespace {

// Per-transfer state shared with WriteBody through CURLOPT_WRITEDATA; Run reads sinkFailed and
// tooLarge afterwards to choose the error text.
struct Transfer {
  CURL* easy = nullptr;
  QIODevice* sink = nullptr;
  qint64 maxBytes = 0;
  qint64 written = 0;
  bool sinkFailed = false;
  bool tooLarge = false;
};

bool Is2xx(long status) { return status >= 200 && status < 300; }

// Reads the response code for every chunk, so bodies of redirects and error answers are reported
// as consumed but never written. Returning less than n makes libcurl abort with a write error,
// which Run then explains through the flags.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  // Only the body of the final, successful answer belongs in the file.
  if (!Is2xx(status) || !t->sink) return n;
  // Only stored bytes count toward the limit; e.g. maxBytes 100, 80 written and a 30-byte chunk
  // give 110 > 100, so the whole chunk is refused and nothing of it is written.
  if (t->maxBytes > 0 && t->written + static_cast<qint64>(n) > t->maxBytes) {
    t->tooLarge = true;
    return 0;
  }
  if (t->sink->write(data, static_cast<qint64>(n)) != static_cast<qint64>(n)) {
    t->sinkFailed = true;
    return 0;
  }
  t->written += static_cast<qint64>(n);
  return n;
}

HttpResult Run(const QString& address, QIODevice* sink, bool head, const HttpOptions& options,
               const HttpProgress& progress) {
  CurlGlobalInit();
  HttpResult result;
  CurlHandles h;
  if (!h.valid()) {
    result.error = QStringLiteral("HTTP-klienten kunne ikke startes");
    return result;
  }
  CURL* easy = h.easy();
  const QByteArray url = PercentEncodeUrl(address).toLatin1();
  // libcurl writes a detailed message here on failure; when it stays empty, the curl_easy_strerror
  // text is used instead.
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  Transfer t;
  t.easy = easy;
  t.sink = sink;
  t.maxBytes = options.maxBytes;

  curl_easy_setopt(easy, CURLOPT_URL, url.constData());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  // Both the first request and every redirect target are limited to http and https.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connectTimeoutSeconds));
  // Together with LOW_SPEED_TIME: less than 1 byte per second for stallTimeoutSeconds aborts the
  // transfer.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stallTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Bedrivo/6");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  if (head) curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  QByteArray user, password;
  // Basic auth is set only when a user or password is given; otherwise no auth option is set here.
  if (!options.user.isEmpty() || !options.password.isEmpty()) {
    user = options.user.toUtf8();
    password = options.password.toUtf8();
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
  }

  if (!h.add()) {
    result.error = QStringLiteral("HTTP-klienten kunne ikke startes");
    return result;
  }

  QElapsedTimer throttle;
  // Calls the progress callback at most once per 25 ms unless force is set. The expected size is
  // passed only for a 2xx answer with a positive length, so a redirect's length is never shown as
  // the file's size. The callback's false is handed to perform as a cancel.
  auto report = [&](bool force) -> bool {
    if (!progress) return true;
    if (!force && throttle.isValid() && throttle.elapsed() < 25) return true;
    throttle.start();
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t expected = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    const qint64 exp = Is2xx(status) && expected > 0 ? static_cast<qint64>(expected) : 0;
    return progress(t.written, exp);
  };

  const CurlOutcome run = h.perform([&] { return report(false); });
  result.cancelled = run.cancelled;

  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
  curl_off_t length = -1;
  curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // libcurl gives -1 when the length is unknown; any negative value becomes -1.
  result.contentLength = length >= 0 ? static_cast<qint64>(length) : -1;
  result.bytes = t.written;

  if (run.stopped(QStringLiteral("overføringen ble ikke fullført"), &result.error)) return result;
  const CURLcode code = run.code;
  if (code != CURLE_OK) {
    // A write abort looks like any other curl error; the flags set by WriteBody tell which cause
    // it was, before falling back to libcurl's own text.
    if (t.sinkFailed) {
      result.error = QStringLiteral("kan ikke skrive til filen: ") + sink->errorString();
    } else if (t.tooLarge) {
      result.error = QStringLiteral("svaret er større enn %1 byte").arg(options.maxBytes);
    } else {
      result.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    }
    report(true);
    return result;
  }
  // A transfer can end without a curl error on a 4xx or 5xx answer; its body was discarded by
  // WriteBody, so only the status is reported.
  if (!Is2xx(result.status)) {
    result.error = QStringLiteral("HTTP %1").arg(result.status);
    return result;
  }
  result.ok = true;
  report(true);  // the whole file is here: a cancel now comes too late to matter
  return result;
}

}  // namespace

HttpResult HttpGet(const QString& address, QIODevice* sink, const HttpOptions& options,
                   const HttpProgress& progress) {
  return Run(address, sink, false, options, progress);
}

HttpResult HttpHead(const QString& address, const HttpOptions& options, const HttpProgress& progress) {
  // No sink is passed, so WriteBody stores nothing.
  return Run(address, nullptr, true, options, progress);
}

}  // namespace bedrivo::comm
