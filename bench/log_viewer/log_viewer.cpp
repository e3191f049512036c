// How a large log reaches the log viewer: the time to the first shown lines and to the whole
// file through the background reader, the memory the shown lines take, and a filtered view.
//   bench_log_viewer [--file LOG] [--megabytes N]   (without --file a log of N MB, default 100)
#include "tools/log_loader.h"
#include "tools/log_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

using namespace bedrivo::tools;

namespace {

// Reads the process's peak resident memory in kB from the VmHWM line of /proc/self/status, e.g.
// "VmHWM:   51234 kB" gives 51234; it returns 0 when the file cannot be opened or has no such
// line.
long PeakKilobytes() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

// Writes CRLF lines cycling through the seven kinds until the file reaches the target size, and
// returns an empty path if the file cannot be opened.
QString MakeLog(const QString& folder, int megabytes) {
  const QString path = folder + QStringLiteral("/stor.log");
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return QString();
  const char* kinds[] = {"START: bedrivo", "DB: SELECT id FROM orders WHERE status<>'Faktura'", "INIFIL: lest kvistel.ini",
                         "FEIL: Kunne ikke lagre ordre", "LOGIN: admin", "SQLUNIT: ok", "ADVARSEL: treg spørring\t(2,3 s)"};
  // For the default 100 this is 104857600 bytes.
  const qint64 target = static_cast<qint64>(megabytes) * 1024 * 1024;
  QByteArray block;
  for (qint64 n = 1; f.size() + block.size() < target; ++n) {
    block += "13.12.2026 08:" + QByteArray::number(n % 60).rightJustified(2, '0') + ":" +
             QByteArray::number((n * 7) % 60).rightJustified(2, '0') + " " + kinds[n % 7] + " nr. " +
             QByteArray::number(n) + "\r\n";
    // Lines gather in memory and are written once the block passes 1 MiB, so memory stays bounded
    // and the file ends at most about one line past the target.
    if (block.size() > (1 << 20)) {
      f.write(block);
      block.clear();
    }
  }
  f.write(block);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  // When --file is the last argument, value() yields an empty string and a generated log is used
  // instead.
  QString path = args.contains(QStringLiteral("--file")) ? args.value(args.indexOf(QStringLiteral("--file")) + 1) : QString();
  const int megabytes =
      args.contains(QStringLiteral("--megabytes")) ? args.value(args.indexOf(QStringLiteral("--megabytes")) + 1).toInt() : 100;
  // Declared in main so the generated log lives until the run ends.
  QTemporaryDir dir;
  if (path.isEmpty()) path = MakeLog(dir.path(), megabytes);
  // VmHWM only grows, so the later difference is how far the peak rose during loading.
  const long before = PeakKilobytes();
  std::printf("fil: %s, %.1f MB\n", qPrintable(path), QFile(path).size() / 1048576.0);

  LogLoader loader;
  LogLineStore lines;
  std::optional<LogLoadResult> result;
  // firstMs stays -1 until the first block of lines arrives.
  qint64 firstMs = -1, longestGapMs = 0, lastEvent = 0;
  QElapsedTimer clock;
  QObject::connect(&loader, &LogLoader::linesRead, [&](const LogLineBlock& b) {
    if (firstMs < 0) firstMs = clock.elapsed();
    lines.append(b);
  });
  QObject::connect(&loader, &LogLoader::finished, [&](const LogLoadResult& r) { result = r; });
  LogViewOptions o;
  o.numbers = true;
  QString error;
  clock.start();
  if (!loader.start(path, o, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  // The window's event loop: how long it would wait between two turns.
  while (!result) {
    const qint64 t = clock.elapsed();
    // Each turn waits at most 20 ms, so a longer gap means a turn was blocked by work on this
    // thread.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    longestGapMs = std::max(longestGapMs, clock.elapsed() - t);
    // Once finished has been handled, this holds the time to load the whole file.
    lastEvent = clock.elapsed();
  }
  std::printf("bakgrunnslesing: første linjer etter %lld ms, hele filen (%d linjer) etter %lld ms, "
              "lengste stopp i hendelsesløkka %lld ms\n",
              firstMs, result->total, lastEvent, longestGapMs);
  std::printf("minne: %ld MB mer på det meste (viste linjer og lesing)\n", (PeakKilobytes() - before) / 1024);

  LogViewOptions filtered;
  filtered.filter = true;
  filtered.upperCase = true;
  filtered.filterText = QStringLiteral("feil:");
  LogView view;
  // Restarting the clock keeps the background load out of the filter's time.
  clock.restart();
  if (!BuildLogView(path, filtered, &view, &error)) return 1;
  std::printf("filter «feil:» med a=A: %s på %lld ms\n", qPrintable(view.countText), clock.elapsed());
  return 0;
}
