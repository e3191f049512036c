#pragma once
// A real HTTP/1.1 server on 127.0.0.1 for network tests. It runs in a thread of its own,
// so code under test may block the test's thread in a download loop. Tests script it by
// path: status, headers, body, how the length is told, slow or stalled bodies, basic
// credentials, redirects. Every request it receives is recorded.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <memory>

class QThread;

namespace bedrivo::test {

struct HttpReply {
  int status = 200;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;  // extra response headers

  // How the body's end is told: a Content-Length header, no length (the connection closes
  // after the body), or chunked transfer encoding.
  enum class Length { Fixed, Omitted, Chunked };
  Length length = Length::Fixed;
  // Content-Length to announce instead of the body's size (a short body then breaks off).
  qint64 declaredLength = -1;

  // Slow bodies: the body goes out in pieces of chunkSize bytes, one every chunkDelayMs.
  int chunkSize = 0;
  int chunkDelayMs = 0;
  // After the body (or the part of it sent), keep the connection open without finishing:
  // the client must give up or cancel.
  bool stall = false;
  // Close the connection after the body without ending a chunked body properly.
  bool cutOff = false;

  // Basic credentials the path requires; a request without them (or with others) gets 401.
  QByteArray user;
  QByteArray password;

  static HttpReply Ok(const QByteArray& body) {
    HttpReply r;
    r.body = body;
    return r;
  }
  static HttpReply Status(int status, const QByteArray& body = QByteArray()) {
    HttpReply r;
    r.status = status;
    r.body = body;
    return r;
  }
  static HttpReply Redirect(const QByteArray& location, int status = 302) {
    HttpReply r;
    r.status = status;
    r.headers.append(qMakePair(QByteArray("Location"), location));
    return r;
  }
};

struct HttpRequest {
  QByteArray method;  // "GET", "HEAD", ...
  QByteArray target;  // the request target exactly as sent ("/a%20b.txt?x=1")
  QMap<QByteArray, QByteArray> headers;  // names lower-cased
};

class HttpServer {
 public:
  HttpServer();  // starts listening on 127.0.0.1, any free port
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool listening() const { return port_ != 0; }
  quint16 port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  QString url(const QString& path = QString()) const;

  // The reply for a path (without query); unknown paths answer 404.
  void setReply(const QByteArray& path, const HttpReply& reply);
  void clear();

  QList<HttpRequest> requests() const;
  int requestCount() const;
  // Requests for one path (target without query), in order of arrival.
  QList<HttpRequest> requestsFor(const QByteArray& path) const;
  void clearRequests();
  // Connections the client closed before the server had sent the whole reply.
  int abortedByClient() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
  QThread* thread_ = nullptr;
  quint16 port_ = 0;
};

}  // namespace bedrivo::test
