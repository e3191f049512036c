/*
 * Tests the modal download window by running real downloads against a local test HTTP server and
 * inspecting the window from a repeating timer, because HttpDownload blocks while it turns the
 * event loop. SetUp installs the window and registers a slow reply, so there is time to look at
 * the window mid-transfer. whileRunning queues each inspection before the blocking call starts.
 * The tests check what the window shows during a transfer, that every way of closing it cancels
 * and leaves the target as it was, and that a second download is refused while the window is open.
 */
#include "comm/ui/http_download_form.h"

#include "support/http_server.h"
#include "support/widgets.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace bedrivo::comm::ui {
namespace {

using test::HttpReply;
using test::HttpServer;

// Only the size of this body matters here, so every byte is 'x'.
QByteArray Body(int size) { return QByteArray(size, 'x'); }

class HttpDownloadFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listening());
    window = InstallDownloadWindow();
    // 400000 bytes in 10000-byte chunks gives 40 chunks, and at 10 ms apart that is the 0.4 s
    // below, enough for several 10 ms timer ticks to catch the window open.
    HttpReply slow = HttpReply::Ok(Body(400000));
    slow.chunkSize = 10000;
    slow.chunkDelayMs = 10;  // about 0.4 s in all
    server.setReply("/slow.bin", slow);
  }
  // Unregisters the UI so the next test does not start with this window attached.
  void TearDown() override { SetDownloadUi(nullptr); }

  // Runs fn on the event loop the download keeps turning, once it has something to show.
  void whileRunning(std::function<bool()> fn) {
    // The timer has no parent and deletes itself once fn returns true; until then it keeps firing
    // every 10 ms. It can only fire while some event loop runs, which here means inside
    // HttpDownload.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fn] {
      if (fn()) timer->deleteLater();
    });
    timer->start(10);
  }

  HttpServer server;
  QTemporaryDir dir;
  DownloadWindow* window = nullptr;
};

TEST_F(HttpDownloadFormTest, ShowsProgressModallyAndHidesAfterwards) {
  HttpDownloadForm* form = window->form();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Laster ned ....."));
  bool seen = false;
  QString caption, name, percent;
  bool modal = false, waitCursor = false;
  whileRunning([&] {
    // Waits until the bar has moved past zero, so the values captured come from a transfer in
    // progress rather than the window's initial state.
    if (!form->isVisible() || form->progressBar()->value() <= 0) return false;
    seen = true;
    caption = form->windowTitle();
    name = form->fileNameLabel()->text();
    percent = form->percentLabel()->text();
    // Modality and the wait cursor are captured inside the callback because after HttpDownload
    // returns both are reset, as the checks after it show.
    modal = QApplication::activeModalWidget() == form;
    waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    return true;
  });
  const QString target = dir.filePath(QStringLiteral("postnummer.txt"));
  // HttpDownload returns 1 on success and 0 on failure or cancel, and does not return until the
  // transfer has ended.
  EXPECT_EQ(HttpDownload(target, server.url(QStringLiteral("/slow.bin"))), 1);
  EXPECT_TRUE(seen);
  EXPECT_EQ(caption, QStringLiteral("kvupdate 5.86 (957)"));
  EXPECT_EQ(name, QStringLiteral("postnummer.txt"));
  EXPECT_TRUE(percent.endsWith(QLatin1Char('%')));
  // For a label such as "37%" this drops the sign and parses 37.
  const int shown = percent.chopped(1).toInt();
  EXPECT_GT(shown, 0);
  EXPECT_LE(shown, 100);
  EXPECT_TRUE(modal);
  EXPECT_TRUE(waitCursor);
  // Finished: the window is gone, the cursor normal, the bar at the end.
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(form->progressBar()->value(), form->progressBar()->maximum());
  EXPECT_EQ(form->percentLabel()->text(), QStringLiteral("100%"));
  EXPECT_EQ(QFile(target).size(), 400000);
}

TEST_F(HttpDownloadFormTest, ClosingTheWindowCancels) {
  // A body that never ends: only the close can end this download.
  HttpReply endless = HttpReply::Ok(Body(5000));
  // The reply declares 1000000 bytes but sends only 5000 and then stalls, so it never completes on
  // its own.
  endless.declaredLength = 1000000;
  endless.stall = true;
  server.setReply("/endless.bin", endless);
  HttpDownloadForm* form = window->form();
  const QString target = dir.filePath(QStringLiteral("f.bin"));
  {
    // The target already holds "old"; each cancelled download must leave exactly this content.
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  // Three ways to close: the button, the window's close, Escape.
  const std::function<void()> closers[] = {
      [&] { form->closeButton()->click(); },
      [&] { form->close(); },
      [&] { form->reject(); },
  };
  // Each closer gets its own timer; capturing close by reference works because the blocking
  // download ends within the same iteration.
  for (const auto& close : closers) {
    whileRunning([&] {
      if (!form->isVisible() || form->progressBar()->value() <= 0) return false;
      close();
      return true;
    });
    EXPECT_EQ(HttpDownload(target, server.url(QStringLiteral("/endless.bin"))), 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // No partial file with the ".part" suffix may remain after a cancel.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
  }
  // The next download is not cancelled by the earlier close.
  EXPECT_EQ(HttpDownload(target, server.url(QStringLiteral("/slow.bin"))), 1);
}

TEST_F(HttpDownloadFormTest, NoSecondDownloadWhileTheWindowIsOpen) {
  server.setReply("/other.txt", HttpReply::Ok("other"));
  HttpDownloadForm* form = window->form();
  int second = -1;
  // Fires as soon as the window shows during the slow download and tries a nested download. It
  // must return 0 without the server ever seeing a request for it.
  whileRunning([&] {
    if (!form->isVisible()) return false;
    second = HttpDownload(dir.filePath(QStringLiteral("other.txt")), server.url(QStringLiteral("/other.txt")));
    return true;
  });
  EXPECT_EQ(HttpDownload(dir.filePath(QStringLiteral("f.bin")), server.url(QStringLiteral("/slow.bin"))), 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(server.requestsFor("/other.txt").isEmpty());
}

}  // namespace
}  // namespace bedrivo::comm::ui
