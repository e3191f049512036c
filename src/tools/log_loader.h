#pragma once
// Reads a log file into its view in a background thread, so a log of a hundred megabytes
// shows as it comes while the window keeps answering. Blocks of shown lines arrive on the
// loader's own thread in file order; a new start or cancel() drops what an earlier run
// still had on its way.
#include "tools/log_view.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QThread;

namespace bedrivo::tools {

struct LogLoadResult {
  int total = 0, shown = 0, longest = 0;
  int selection = -1;  // shown position to select, -1 when nothing shows
  QString countText;
};

class LogLoader : public QObject {
  Q_OBJECT
 public:
  explicit LogLoader(QObject* parent = nullptr);
  ~LogLoader() override;

  // Opens the file and starts reading it; an earlier run is stopped first. False with the
  // text-file message in *error when the file cannot be opened (nothing starts then).
  bool start(const QString& path, const LogViewOptions& options, QString* error);
  // Stops a running read and waits for its thread; nothing more of it arrives.
  void cancel();
  bool running() const { return running_; }

 Q_SIGNALS:
  void linesRead(const bedrivo::tools::LogLineBlock& block);
  void progress(qint64 done, qint64 size);
  void finished(const bedrivo::tools::LogLoadResult& result);

 private:
  QThread* thread_ = nullptr;
  std::shared_ptr<std::atomic<bool>> stop_;
  quint64 generation_ = 0;
  bool running_ = false;
};

}  // namespace bedrivo::tools
