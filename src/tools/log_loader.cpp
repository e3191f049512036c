/*
 * Reads a log file on a worker QThread with a LogFileReader and a LogViewBuilder, and hands the
 * results back to the loader's own thread as queued calls. Each run gets a generation number, and
 * every posted functor checks it, so results still queued from a run that cancel() or a later
 * start() replaced are dropped. The worker posts blocks of shown lines, each followed by a
 * progress update, and then one finished result. A shared atomic flag stops the worker's loop;
 * cancel() then waits for the thread and deletes it.
 */
#include "tools/log_loader.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

namespace bedrivo::tools {

namespace {
// Small first blocks show the top of a file at once; later ones keep the hand-overs few.
constexpr int kFirstBlockLines = 2000;
// Later blocks hold up to 50000 lines, but a block that has waited longer than kBlockMs is handed
// over sooner.
constexpr int kBlockLines = 50000;
constexpr int kBlockMs = 150;
}  // namespace

LogLoader::LogLoader(QObject* parent) : QObject(parent) {}

LogLoader::~LogLoader() { cancel(); }

void LogLoader::cancel() {
  // The generation goes up even when no thread exists, so a finished run's still-queued signals
  // are dropped too.
  ++generation_;
  running_ = false;
  if (!thread_) return;
  if (stop_) stop_->store(true);
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
}

bool LogLoader::start(const QString& path, const LogViewOptions& options, QString* error) {
  auto reader = std::make_shared<LogFileReader>(path);
  if (!reader->isOpen()) {
    if (error) *error = reader->error();
    return false;
  }
  // The file is opened before the earlier run is cancelled, so a failed open leaves that run
  // going.
  cancel();
  const quint64 gen = ++generation_;
  auto stop = std::make_shared<std::atomic<bool>>(false);
  stop_ = stop;
  running_ = true;
  // QPointer makes queued functors do nothing once the loader is destroyed.
  QPointer<LogLoader> self(this);
  // Runs a functor on the loader's thread unless the run has been replaced meanwhile.
  auto post = [self, gen](auto fn) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, gen, fn = std::move(fn)]() mutable {
          if (self && self->generation_ == gen) fn(*self);
        },
        Qt::QueuedConnection);
  };
  thread_ = QThread::create([reader, options, stop, post] {
    LogViewBuilder builder(options);
    LogLineBlock block;
    QString line, shown;
    QElapsedTimer clock;
    clock.start();
    int limit = kFirstBlockLines;
    const qint64 size = reader->size();
    auto handOver = [&] {
      // The block is moved into the functor, so it must be reset right after this.
      post([b = std::move(block)](LogLoader& l) { Q_EMIT l.linesRead(b); });
      post([done = reader->position(), size](LogLoader& l) { Q_EMIT l.progress(done, size); });
      block = LogLineBlock();
      clock.restart();
      limit = kBlockLines;
    };
    while (!stop->load() && reader->next(&line)) {
      if (builder.add(line, &shown)) block.append(shown, builder.total());
      // Example: the first 2000 shown lines go out at once; after that, 50000 lines or 150 ms with
      // lines pending.
      if (block.size() >= limit || (!block.empty() && clock.elapsed() > kBlockMs)) handOver();
    }
    // A stopped run posts nothing more, including no finished signal.
    if (stop->load()) return;
    if (!block.empty()) handOver();
    LogLoadResult r;
    r.total = builder.total();
    r.shown = builder.shownCount();
    r.longest = builder.longest();
    r.selection = builder.selection();
    r.countText = builder.countText();
    post([r](LogLoader& l) {
      l.running_ = false;
      Q_EMIT l.finished(r);
    });
  });
  thread_->start();
  return true;
}

}  // namespace bedrivo::tools
