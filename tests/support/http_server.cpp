/*
 * A scripted HTTP/1.1 server for tests, running on a QTcpServer in its own thread. Tests fill a
 * shared State with replies keyed by path. Each accepted socket gets a Connection that parses one
 * request, records it, picks the reply and writes it: in one go, or piece by piece on a timer. The
 * connection then closes or stays open. The HttpServer methods called from the test thread only
 * touch State under its mutex. All objects in the server thread hang under State::context, so
 * deleting it in that thread tears the server down.
 */
#include "support/http_server.h"

#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace bedrivo::test {

// Shared through shared_ptr by the HttpServer and every Connection and lambda in the server
// thread. The mutex guards replies, requests and aborted. context is set once in the constructor
// before any connection exists.
struct HttpServer::State {
  mutable QMutex mutex;
  QMap<QByteArray, HttpReply> replies;
  QList<HttpRequest> requests;
  int aborted = 0;
  QObject* context = nullptr;  // lives in the server thread; parent of everything there
};

namespace {

// Only the text after the status number; an unlisted code such as 418 gets the word "Status".
QByteArray ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// "/a%20b.txt?x=1" gives "/a%20b.txt", and a target without '?' comes back whole. Reply lookup and
// requestsFor both use it, so queries never change which reply or list a request belongs to.
QByteArray PathOf(const QByteArray& target) {
  const int q = target.indexOf('?');
  return q < 0 ? target : target.left(q);
}

// One client connection: reads one request, answers it, closes.
class Connection {
 public:
  Connection(QTcpSocket* socket, std::shared_ptr<HttpServer::State> state) : socket_(socket), state_(std::move(state)) {}

  // Collects bytes until the blank line that ends the header; any request body is ignored. Once
  // answered, later bytes are read and thrown away. "GET /a HTTP/1.1" gives method "GET" and
  // target "/a". Header names are lower-cased, and a repeated name keeps its last value.
  void onReadyRead() {
    if (answered_) {
      socket_->readAll();
      return;
    }
    buffer_ += socket_->readAll();
    const int end = buffer_.indexOf("\r\n\r\n");
    if (end < 0) return;
    HttpRequest req;
    // Splitting on '\n' and trimming each line removes the '\r' of "\r\n".
    const QList<QByteArray> lines = buffer_.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.method = first.value(0);
    req.target = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const int colon = line.indexOf(':');
      if (colon > 0) req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // Set before replying, so a second request on the same connection is never answered.
    answered_ = true;

    HttpReply reply;
    {
      // The lock covers only recording and lookup. The reply is copied out, so a setReply during a
      // slow body does not change it.
      QMutexLocker lock(&state_->mutex);
      state_->requests.append(req);
      const QByteArray path = PathOf(req.target);
      if (state_->replies.contains(path)) {
        reply = state_->replies.value(path);
      } else {
        reply = HttpReply::Status(404, "not found");
      }
    }
    // With user "a" and password "b", the expected header is "Basic " plus the base64 of "a:b".
    // Anything else, including no header, turns the reply into a 401 with a challenge.
    if (!reply.user.isEmpty() || !reply.password.isEmpty()) {
      const QByteArray expected = "Basic " + (reply.user + ':' + reply.password).toBase64();
      if (req.headers.value("authorization") != expected) {
        reply = HttpReply::Status(401, "unauthorized");
        reply.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"test\"")));
      }
    }
    respond(reply, req.method == "HEAD");
  }

  // A close before finish() counts as a client abort, including closes during a stall or slow
  // body. Stopping the timer keeps sendNextPiece from writing after the close.
  void onDisconnected() {
    if (!finished_) {
      QMutexLocker lock(&state_->mutex);
      ++state_->aborted;
    }
    if (timer_) timer_->stop();
  }

 private:
  // Every reply says "Connection: close", so with Length::Omitted the close marks the body's end.
  // For Fixed, declaredLength 100 with a 10-byte body announces 100 and sends 10. HEAD replies get
  // headers only, without the chunked header.
  void respond(const HttpReply& reply, bool head) {
    reply_ = reply;
    QByteArray h = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + ReasonPhrase(reply.status) + "\r\n";
    h += "Connection: close\r\n";
    for (const auto& [name, value] : reply.headers) h += name + ": " + value + "\r\n";
    switch (reply.length) {
      case HttpReply::Length::Fixed:
        h += "Content-Length: " +
             QByteArray::number(reply.declaredLength >= 0 ? reply.declaredLength : reply.body.size()) + "\r\n";
        break;
      case HttpReply::Length::Chunked:
        if (!head) h += "Transfer-Encoding: chunked\r\n";
        break;
      case HttpReply::Length::Omitted:
        break;
    }
    h += "\r\n";
    socket_->write(h);
    if (head) {
      finish();
      return;
    }
    // The timed path needs both chunkSize and chunkDelayMs above zero; otherwise the body goes out
    // in one write. The timer is parented to the socket, and the first piece leaves only after one
    // delay.
    if (reply.chunkSize > 0 && reply.chunkDelayMs > 0) {
      timer_ = new QTimer(socket_);
      QObject::connect(timer_, &QTimer::timeout, socket_, [this] { sendNextPiece(); });
      timer_->start(reply.chunkDelayMs);
      return;
    }
    writePiece(reply.body);
    endBody();
  }

  // A 10-byte body with chunkSize 4 goes out as 4, 4 and 2 bytes. The fourth tick finds sent_ at
  // 10 and ends the body.
  void sendNextPiece() {
    if (sent_ >= reply_.body.size()) {
      timer_->stop();
      endBody();
      return;
    }
    const QByteArray piece = reply_.body.mid(sent_, reply_.chunkSize);
    sent_ += piece.size();
    writePiece(piece);
  }

  // Empty pieces are skipped because a chunk of size zero would end a chunked body early. The size
  // is written in hex: 26 bytes give "1a". The flush pushes each piece out at once.
  void writePiece(const QByteArray& piece) {
    if (piece.isEmpty()) return;
    if (reply_.length == HttpReply::Length::Chunked) {
      socket_->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
    } else {
      socket_->write(piece);
    }
    socket_->flush();
  }

  // A stall returns without finish(), so finished_ stays false and the client's eventual close
  // counts as aborted. cutOff leaves out the final zero chunk but still closes.
  void endBody() {
    if (reply_.stall) return;  // the client has to give up
    if (reply_.length == HttpReply::Length::Chunked && !reply_.cutOff) socket_->write("0\r\n\r\n");
    finish();
  }

  // finished_ is set before disconnecting, so the disconnect that follows is not counted as an
  // abort.
  void finish() {
    finished_ = true;
    socket_->disconnectFromHost();  // after the pending bytes are out
  }

  QTcpSocket* socket_;
  std::shared_ptr<HttpServer::State> state_;
  QByteArray buffer_;
  HttpReply reply_;
  QTimer* timer_ = nullptr;
  qint64 sent_ = 0;
  bool answered_ = false;
  bool finished_ = false;
};

}  // namespace

HttpServer::HttpServer() : state_(std::make_shared<State>()) {
  // Loopback requests must never go to a proxy the machine may have configured.
  for (const char* var : {"no_proxy", "NO_PROXY"}) {
    QByteArray v = qgetenv(var);
    if (!v.split(',').contains("127.0.0.1")) qputenv(var, v.isEmpty() ? QByteArray("127.0.0.1") : v + ",127.0.0.1");
  }
  // The context object is made here and then moved to the started thread. Everything later
  // parented to it, such as the server, the sockets and the timers, gets its events in that
  // thread.
  thread_ = new QThread;
  thread_->setObjectName(QStringLiteral("test-http-server"));
  thread_->start();
  state_->context = new QObject;
  state_->context->moveToThread(thread_);
  // The lambdas hold their own copy of the shared_ptr, so State lives as long as any of them.
  auto state = state_;
  quint16 port = 0;
  // The blocking call waits until listen has run, so port is filled before the constructor
  // returns. That is also why capturing it by reference is sound. If listen fails, port stays 0
  // and listening() is false.
  QMetaObject::invokeMethod(
      state_->context,
      [state, &port] {
        auto* server = new QTcpServer(state->context);
        if (!server->listen(QHostAddress::LocalHost, 0)) return;
        port = server->serverPort();
        // Takes every pending socket in a loop. Both socket lambdas hold the Connection's
        // shared_ptr, which keeps it alive as long as those connections exist.
        QObject::connect(server, &QTcpServer::newConnection, server, [server, state] {
          while (QTcpSocket* socket = server->nextPendingConnection()) {
            socket->setParent(state->context);
            auto conn = std::make_shared<Connection>(socket, state);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [conn] { conn->onReadyRead(); });
            // deleteLater runs after onDisconnected, so the Connection still has a valid socket
            // while it counts the abort.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [conn, socket] {
              conn->onDisconnected();
              socket->deleteLater();
            });
          }
        });
      },
      Qt::BlockingQueuedConnection);
  port_ = port;
}

// Deleting the context takes the server, the sockets and the timers with it. This runs in the
// server thread, and the call blocks, before the thread is stopped and deleted.
HttpServer::~HttpServer() {
  QObject* context = state_->context;
  QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
  delete thread_;
}

QString HttpServer::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1").arg(port_) + path;
}

void HttpServer::setReply(const QByteArray& path, const HttpReply& reply) {
  QMutexLocker lock(&state_->mutex);
  state_->replies.insert(path, reply);
}

// Unlike clearRequests, this also forgets every scripted reply, so all paths answer 404 again.
void HttpServer::clear() {
  QMutexLocker lock(&state_->mutex);
  state_->replies.clear();
  state_->requests.clear();
  state_->aborted = 0;
}

QList<HttpRequest> HttpServer::requests() const {
  QMutexLocker lock(&state_->mutex);
  return state_->requests;
}

int HttpServer::requestCount() const {
  QMutexLocker lock(&state_->mutex);
  return state_->requests.size();
}

QList<HttpRequest> HttpServer::requestsFor(const QByteArray& path) const {
  QMutexLocker lock(&state_->mutex);
  QList<HttpRequest> out;
  for (const HttpRequest& r : state_->requests) {
    if (PathOf(r.target) == path) out.append(r);
  }
  return out;
}

void HttpServer::clearRequests() {
  QMutexLocker lock(&state_->mutex);
  state_->requests.clear();
  state_->aborted = 0;
}

int HttpServer::abortedByClient() const {
  QMutexLocker lock(&state_->mutex);
  return state_->aborted;
}

}  // namespace bedrivo::test
