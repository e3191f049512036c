#pragma once
// The program's one HTTP client (libcurl): GET into a device with progress and cancel, and
// HEAD for the size of a file. Addresses are percent-encoded before they are sent. Only
// http and https are spoken, redirects are followed, and only a final 2xx answer with its
// whole body counts as success. Credentials never appear in result texts.
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace bedrivo::comm {

struct HttpOptions {
  // Basic credentials. Empty: none, or those written in the address (user:password@host).
  QString user;
  QString password;
  int connectTimeoutSeconds = 30;
  // A transfer that receives nothing for this long is abandoned.
  int stallTimeoutSeconds = 60;
  int maxRedirects = 5;
  // GET only: a body larger than this fails (0: no limit).
  qint64 maxBytes = 0;
};

struct HttpResult {
  bool ok = false;         // final answer 2xx and the whole body stored
  bool cancelled = false;  // the progress callback asked to stop
  long status = 0;         // final HTTP status, 0 when no answer came
  qint64 contentLength = -1;  // announced size of the final answer, -1 when not told
  qint64 bytes = 0;           // body bytes stored
  QString error;              // why it failed (empty on success)
};

// Called about every 25-50 ms while a transfer runs (also when nothing arrives), and once
// at the end. expected is 0 while the size is unknown. Returning false cancels.
using HttpProgress = std::function<bool(qint64 received, qint64 expected)>;

// Fetches address into sink (opened for writing). Bodies of error answers are never
// written to the sink.
HttpResult HttpGet(const QString& address, QIODevice* sink, const HttpOptions& options = {},
                   const HttpProgress& progress = {});

// Asks for the headers only; contentLength holds the size the server reports.
HttpResult HttpHead(const QString& address, const HttpOptions& options = {}, const HttpProgress& progress = {});

}  // namespace bedrivo::comm
