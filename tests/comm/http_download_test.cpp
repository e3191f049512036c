/*
 * Tests HttpDownload, DownloadFile, HttpHead and HttpGet against a local test HTTP server.
 * RecordingUi is registered through SetDownloadUi in place of the window, and ScriptedAnswers
 * collects the message-box texts. Each test sets replies on the server, runs a download and then
 * checks the target file, the folder listing (to catch leftover temporary files), what the UI was
 * told and which error messages appeared. Together they require that a target is replaced only by
 * a complete, successful and checked download, that failures and cancels leave it untouched, and
 * that passwords never reach messages or the log.
 */
#include "comm/http_download.h"

#include "foundation/log.h"
#include "foundation/scripted_answers.h"
#include "support/http_server.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace bedrivo::comm {
namespace {

using test::HttpReply;
using test::HttpServer;

// Records what a user would have seen, and can press "close" once enough has arrived.
class RecordingUi : public DownloadUi {
 public:
  // Each start is stored as "caption|fileName", so one string comparison checks both.
  void downloadStarted(const QString& caption, const QString& fileName) override {
    starts.append(caption + QLatin1Char('|') + fileName);
    open = true;
  }
  // Returning false asks the download to stop. That happens once received reaches cancelAfter; the
  // default -1 never cancels. onProgress runs before the decision, so it can set cancelAfter and
  // cancel on this same report.
  bool downloadProgress(qint64 received, qint64 expected) override {
    // Progress must only arrive between downloadStarted and downloadFinished.
    EXPECT_TRUE(open);
    lastReceived = received;
    lastExpected = expected;
    ++reports;
    if (onProgress) onProgress();
    return !(cancelAfter >= 0 && received >= cancelAfter);
  }
  void downloadFinished() override {
    open = false;
    ++finishes;
  }

  QStringList starts;
  bool open = false;
  int reports = 0, finishes = 0;
  qint64 lastReceived = -1, lastExpected = -1;
  // -1 disables cancelling; 0 cancels on the next report, whatever has arrived.
  qint64 cancelAfter = -1;
  std::function<void()> onProgress;
};

// Bytes cycle through 'a' to 'z', so a shifted or truncated copy differs from the original; byte
// 27, for example, is 'b'.
QByteArray Body(int size) {
  QByteArray b(size, Qt::Uninitialized);
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>('a' + i % 26);
  return b;
}

// An unreadable or missing file yields "<missing>", which never equals an expected body, not even
// an empty one.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// On failure the ASSERT returns only from this helper, so the calling test goes on.
void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
}

class HttpDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listening());
    ASSERT_TRUE(dir.isValid());
    // Every test in this fixture reports to ui; TearDown unregisters it so no pointer to the
    // destroyed fixture stays registered.
    SetDownloadUi(&ui);
  }
  void TearDown() override { SetDownloadUi(nullptr); }
  QString target(const QString& name = QStringLiteral("file.txt")) const { return dir.filePath(name); }
  // The folder holds exactly these names (no ".part" left behind).
  QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  HttpServer server;
  QTemporaryDir dir;
  RecordingUi ui;
  ScriptedAnswers answers;  // the message boxes
};

TEST_F(HttpDownloadTest, CompleteAnswersAreStored) {
  struct Case {
    const char* name;
    HttpReply::Length length;
    int size;
  } cases[] = {
      {"with Content-Length", HttpReply::Length::Fixed, 100000},
      {"without Content-Length", HttpReply::Length::Omitted, 70000},
      {"chunked", HttpReply::Length::Chunked, 50000},
      {"empty", HttpReply::Length::Fixed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // r.body keeps the exact bytes the server sends, for comparison with the stored file.
    HttpReply r = HttpReply::Ok(Body(c.size));
    r.length = c.length;
    server.setReply("/f.bin", r);
    // Fresh recorder and empty message list per case, so counts such as finishes == 1 belong to
    // this case only.
    ui = RecordingUi();
    answers.clear();
    EXPECT_EQ(HttpDownload(target(), server.url(QStringLiteral("/f.bin"))), 1);
    EXPECT_EQ(ReadFile(target()), r.body);
    EXPECT_EQ(files(), QStringList{QStringLiteral("file.txt")});
    EXPECT_EQ(ui.starts, QStringList{QStringLiteral("kvupdate 5.86 (957)|file.txt")});
    EXPECT_EQ(ui.finishes, 1);
    EXPECT_FALSE(ui.open);
    EXPECT_TRUE(answers.messages().isEmpty());
    EXPECT_EQ(ui.lastReceived, c.size);
    // The expected size is told only when the server tells it.
    EXPECT_EQ(ui.lastExpected, c.length == HttpReply::Length::Fixed ? c.size : 0);
  }
}

TEST_F(HttpDownloadTest, AnExistingTargetIsReplacedWhole) {
  // The old content is longer than the new, so a write in place that kept its tail would show up.
  WriteFile(target(), "old content that is longer than the new one");
  server.setReply("/new.txt", HttpReply::Ok("new"));
  EXPECT_EQ(HttpDownload(target(), server.url(QStringLiteral("/new.txt"))), 1);
  EXPECT_EQ(ReadFile(target()), QByteArray("new"));
}

TEST_F(HttpDownloadTest, FailuresLeaveTheTargetAsItWas) {
  HttpReply truncated = HttpReply::Ok(Body(1000));
  truncated.declaredLength = 5000;  // the connection closes after 1000 of 5000 bytes
  HttpReply brokenChunks = HttpReply::Ok(Body(3000));
  brokenChunks.length = HttpReply::Length::Chunked;
  brokenChunks.cutOff = true;  // closes without the final chunk

  server.setReply("/404", HttpReply::Status(404, "no such file"));
  server.setReply("/500", HttpReply::Status(500, "server broke"));
  // The 204 reply is used after the loop, where it must count as a success.
  server.setReply("/204", HttpReply::Status(204));
  server.setReply("/truncated", truncated);
  server.setReply("/brokenchunks", brokenChunks);
  server.setReply("/to404", HttpReply::Redirect("/404"));
  // Redirects to itself; the download must give up and fail instead of following it forever.
  server.setReply("/loop", HttpReply::Redirect("/loop"));
  server.setReply("/toftp", HttpReply::Redirect("ftp://127.0.0.1/x"));

  struct Case {
    QString address;
  } cases[] = {
      {server.url(QStringLiteral("/404"))},
      {server.url(QStringLiteral("/500"))},
      {server.url(QStringLiteral("/truncated"))},
      {server.url(QStringLiteral("/brokenchunks"))},
      {server.url(QStringLiteral("/to404"))},  // a redirect to a failure fails
      {server.url(QStringLiteral("/loop"))},   // endless redirects
      {server.url(QStringLiteral("/toftp"))},  // only http(s)
      {QStringLiteral("http://127.0.0.1:1/nothing-listens")},
      {QStringLiteral("file:///etc/hostname")},
      {QStringLiteral("not an address")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    // Rewritten for each case so that every failure is checked against the same "keep me" content.
    WriteFile(target(), "keep me");
    ui = RecordingUi();
    answers.clear();
    EXPECT_EQ(HttpDownload(target(), c.address), 0);
    EXPECT_EQ(ReadFile(target()), QByteArray("keep me"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("file.txt")});
    // Exactly one error box per failure, naming the address just as the caller gave it.
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("FEIL: Feil i nedlasting av: ") + c.address});
    EXPECT_FALSE(ui.open);
  }
  // 204 is a 2xx: an empty file is a success.
  EXPECT_EQ(HttpDownload(target(), server.url(QStringLiteral("/204"))), 1);
  // 204 carries no body, so the target becomes an empty file.
  EXPECT_EQ(ReadFile(target()), QByteArray());

  // A missing target stays missing.
  EXPECT_EQ(HttpDownload(target(QStringLiteral("absent.txt")), server.url(QStringLiteral("/404"))), 0);
  // A failed download must not create the target when it did not exist before.
  EXPECT_FALSE(QFile::exists(target(QStringLiteral("absent.txt"))));
}

TEST_F(HttpDownloadTest, ARedirectIsFollowedToTheFile) {
  server.setReply("/old/place.txt", HttpReply::Redirect("/new/place.txt", 301));
  server.setReply("/new/place.txt", HttpReply::Ok("moved here"));
  EXPECT_EQ(HttpDownload(target(), server.url(QStringLiteral("/old/place.txt"))), 1);
  EXPECT_EQ(ReadFile(target()), QByteArray("moved here"));
  // The redirect is followed with exactly one request to the new place.
  EXPECT_EQ(server.requestsFor("/new/place.txt").size(), 1);
}

TEST_F(HttpDownloadTest, AddressesArePercentEncoded) {
  // The server only knows the fully percent-encoded path. A raw address with a space and a
  // non-ASCII letter, and a partly encoded one, must both produce this same request target, so an
  // existing %20 is not encoded again.
  server.setReply("/mine%20filer/pris%C3%B8liste%202024.txt", HttpReply::Ok("ok"));
  EXPECT_EQ(HttpDownload(target(), server.url(QStringLiteral("/mine filer/prisøliste 2024.txt"))), 1);
  EXPECT_EQ(HttpDownload(target(), server.url(QStringLiteral("/mine%20filer/pris%C3%B8liste 2024.txt"))), 1);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2);
  for (const auto& r : requests) EXPECT_EQ(r.target, QByteArray("/mine%20filer/pris%C3%B8liste%202024.txt"));
}

TEST_F(HttpDownloadTest, BasicCredentials) {
  // Starts from an empty log with file logging on, so LogLines holds only what this test logged.
  ResetLog();
  SetLogToFile(true);
  HttpReply secret = HttpReply::Ok("for members");
  secret.user = "ola";
  secret.password = "p@ss word";
  server.setReply("/secret.txt", secret);
  const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());

  // The '@' and the space of the password are percent-encoded in the address; the server only
  // accepts the decoded password, so the download must decode it before sending.
  EXPECT_EQ(HttpDownload(target(), QStringLiteral("http://ola:p%40ss%20word@") + host + QStringLiteral("/secret.txt")), 1);
  EXPECT_EQ(ReadFile(target()), QByteArray("for members"));

  // Wrong password: 401 is a failure, and the message never shows the password.
  QFile::remove(target());
  EXPECT_EQ(HttpDownload(target(), QStringLiteral("http://ola:wrong@") + host + QStringLiteral("/secret.txt")), 0);
  EXPECT_FALSE(QFile::exists(target()));
  ASSERT_EQ(answers.messages().size(), 1);
  // The password part of the address is replaced by *** in the message.
  EXPECT_EQ(answers.messages()[0], QStringLiteral("FEIL: Feil i nedlasting av: http://ola:***@") + host + QStringLiteral("/secret.txt"));

  // Credentials given as options.
  DownloadCheck check;
  // Credentials may also come through DownloadCheck options; the header must be Basic with the
  // base64 of the plain user:password.
  check.http.user = QStringLiteral("ola");
  check.http.password = QStringLiteral("p@ss word");
  EXPECT_TRUE(DownloadFile(target(), server.url(QStringLiteral("/secret.txt")), check).ok);
  EXPECT_EQ(server.requests().last().headers.value("authorization"), QByteArray("Basic ") + QByteArray("ola:p@ss word").toBase64());

  // Logged, but never with a password.
  const QString log = LogLines().join(QLatin1Char('\n'));
  EXPECT_TRUE(log.contains(QStringLiteral("http://ola:***@")));
  // Neither the encoded nor the decoded password, nor the wrong one, may appear anywhere in the
  // log.
  for (const char* secret : {"p%40ss", "p@ss", "wrong"}) EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
  ResetLog();
}

TEST_F(HttpDownloadTest, CancelStopsCleanly) {
  HttpReply slow = HttpReply::Ok(Body(200000));
  // 200000 bytes in 4000-byte chunks at 5 ms gives 50 chunks, about 0.25 s. Cancelling at 8000
  // bytes stops it after roughly two chunks.
  slow.chunkSize = 4000;
  slow.chunkDelayMs = 5;
  server.setReply("/slow.bin", slow);
  WriteFile(target(), "keep me");
  ui.cancelAfter = 8000;
  EXPECT_EQ(HttpDownload(target(), server.url(QStringLiteral("/slow.bin"))), 0);
  EXPECT_EQ(ReadFile(target()), QByteArray("keep me"));
  EXPECT_EQ(files(), QStringList{QStringLiteral("file.txt")});
  EXPECT_TRUE(answers.messages().isEmpty());  // the user asked for it: no error box
  // downloadFinished is reported even for a cancelled download.
  EXPECT_EQ(ui.finishes, 1);
  EXPECT_FALSE(DownloadRunning());
}

TEST_F(HttpDownloadTest, ACancelReachesAStalledServer) {
  HttpReply stalled = HttpReply::Ok(Body(1000));
  // 1000 bytes arrive out of 100000 declared, then the server sends nothing more.
  stalled.declaredLength = 100000;
  stalled.stall = true;
  server.setReply("/stalled", stalled);
  int reportsAfterData = 0;
  // Progress keeps being reported while nothing arrives: the window stays responsive and
  // its close button works.
  ui.onProgress = [&] {
    // After the 1000 bytes have arrived, this counts reports that bring no new data. On the fifth
    // it sets cancelAfter to 0, so that same report returns false.
    if (ui.lastReceived == 1000 && ++reportsAfterData == 5) ui.cancelAfter = 0;
  };
  EXPECT_EQ(HttpDownload(target(), server.url(QStringLiteral("/stalled"))), 0);
  EXPECT_GE(reportsAfterData, 5);
  // No target existed and none may appear, nor any partial file.
  EXPECT_TRUE(files().isEmpty());
  // Waits up to 100 × 20 ms = 2 s for the server to notice that the client dropped the connection.
  for (int i = 0; i < 100 && server.abortedByClient() == 0; ++i) QThread::msleep(20);
  EXPECT_EQ(server.abortedByClient(), 1);
}

TEST_F(HttpDownloadTest, ASecondDownloadCannotStartMeanwhile) {
  // 20000 bytes in 2000-byte chunks gives ten progress steps, room for the nested attempt.
  HttpReply slow = HttpReply::Ok(Body(20000));
  slow.chunkSize = 2000;
  slow.chunkDelayMs = 5;
  server.setReply("/slow.bin", slow);
  server.setReply("/other.txt", HttpReply::Ok("other"));
  int nested = -1;
  ui.onProgress = [&] {
    // Only the first progress report tries the nested download, since nested stops being -1 after
    // it.
    if (nested == -1) {
      EXPECT_TRUE(DownloadRunning());
      nested = HttpDownload(target(QStringLiteral("other.txt")), server.url(QStringLiteral("/other.txt")));
    }
  };
  EXPECT_EQ(HttpDownload(target(), server.url(QStringLiteral("/slow.bin"))), 1);
  EXPECT_EQ(nested, 0);
  EXPECT_FALSE(QFile::exists(target(QStringLiteral("other.txt"))));
  EXPECT_TRUE(server.requestsFor("/other.txt").isEmpty());
  EXPECT_TRUE(answers.messages().isEmpty());  // only logged: a box would stall the running transfer
  EXPECT_EQ(ui.starts.size(), 1);
  // The outer download still completes intact despite the refused nested call.
  EXPECT_EQ(ReadFile(target()), slow.body);
  // Afterwards the next download runs.
  ui.onProgress = nullptr;
  EXPECT_EQ(HttpDownload(target(QStringLiteral("other.txt")), server.url(QStringLiteral("/other.txt"))), 1);
}

TEST_F(HttpDownloadTest, TheTargetMustBeAFullPathInAnExistingFolder) {
  server.setReply("/f.txt", HttpReply::Ok("x"));
  const QString url = server.url(QStringLiteral("/f.txt"));
  // A relative path, an empty path, a path in a missing folder, and a path that is a folder
  // itself.
  for (const QString& bad : {QStringLiteral("relative.txt"), QStringLiteral(""),
                             dir.filePath(QStringLiteral("no/such/folder/f.txt")), dir.path()}) {
    SCOPED_TRACE(bad.toStdString());
    ui = RecordingUi();
    answers.clear();
    EXPECT_EQ(HttpDownload(bad, url), 0);
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("FEIL: Feil i nedlasting av: ") + url});
    EXPECT_TRUE(ui.starts.isEmpty());
  }
  // Every bad target is rejected before any request is sent.
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HttpDownloadTest, SizeAndChecksumChecks) {
  const QByteArray body = "the real update tool";
  server.setReply("/tool", HttpReply::Ok(body));
  const QByteArray sha = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();

  DownloadCheck wrongSize;
  // One byte more than the body, so the size check alone must fail.
  wrongSize.size = body.size() + 1;
  EXPECT_FALSE(DownloadFile(target(), server.url(QStringLiteral("/tool")), wrongSize).ok);
  DownloadCheck wrongSum;
  // Well-formed 64-digit hex that does not match the body.
  wrongSum.sha256 = QByteArray(64, 'a');
  EXPECT_FALSE(DownloadFile(target(), server.url(QStringLiteral("/tool")), wrongSum).ok);
  // Neither failed check may leave a file behind.
  EXPECT_TRUE(files().isEmpty());

  DownloadCheck good;
  good.size = body.size();
  // Upper-case hex is accepted, so the checksum comparison ignores case.
  good.sha256 = sha.toUpper();
  good.executable = true;
  EXPECT_TRUE(DownloadFile(target(), server.url(QStringLiteral("/tool")), good).ok);
  EXPECT_EQ(ReadFile(target()), body);
  EXPECT_TRUE(QFileInfo(target()).isExecutable());
}

TEST(HttpClient, HeadAndGetIntoMemory) {
  HttpServer server;
  server.setReply("/f", HttpReply::Ok(Body(1234)));
  // HEAD reports the status and the Content-Length the server declares.
  const HttpResult head = HttpHead(server.url(QStringLiteral("/f")));
  EXPECT_TRUE(head.ok);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.contentLength, 1234);
  EXPECT_EQ(server.requests().last().method, QByteArray("HEAD"));

  HttpReply noLength = HttpReply::Ok("abc");
  noLength.length = HttpReply::Length::Omitted;
  server.setReply("/n", noLength);
  // contentLength is -1 when the server sends no Content-Length.
  EXPECT_EQ(HttpHead(server.url(QStringLiteral("/n"))).contentLength, -1);
  EXPECT_FALSE(HttpHead(server.url(QStringLiteral("/missing"))).ok);
  // The status is still reported when ok is false.
  EXPECT_EQ(HttpHead(server.url(QStringLiteral("/missing"))).status, 404);

  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  HttpOptions small;
  // The 1234-byte body exceeds a 1000-byte limit and must fail; at 2000 it fits.
  small.maxBytes = 1000;
  const HttpResult tooBig = HttpGet(server.url(QStringLiteral("/f")), &buffer, small);
  EXPECT_FALSE(tooBig.ok);
  small.maxBytes = 2000;
  // The buffer is emptied and rewound so the second GET writes from the start.
  buffer.buffer().clear();
  buffer.seek(0);
  EXPECT_TRUE(HttpGet(server.url(QStringLiteral("/f")), &buffer, small).ok);
  EXPECT_EQ(buffer.data(), Body(1234));
}

}  // namespace
}  // namespace bedrivo::comm
