/*
 * Downloads a file into a ".part" sibling and renames it over the target only after the HTTP
 * result, flush and fsync, the optional size check and the optional SHA-256 check all pass; on any
 * failure the part file is removed and the target stays untouched. A process-wide flag, held by
 * RunningGuard, keeps downloads from overlapping. The installed DownloadUi gets start, progress
 * and finish calls, with WindowGuard pairing start and finish. HttpDownload wraps DownloadFile and
 * adds the failure message box, and every outcome, refusals included, is written to the log.
 */
#include "comm/http_download.h"

#include "comm/url_encoding.h"
#include "foundation/ask.h"
#include "foundation/log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace bedrivo::comm {

namespace {

// Not owned. DownloadFile reads it once at the start, so a change made during a download applies
// only to the next one.
DownloadUi* gUi = nullptr;
bool gRunning = false;

// Keeps gRunning true for exactly the scope of one download, so every return path of DownloadFile
// clears it.
class RunningGuard {
 public:
  RunningGuard() { gRunning = true; }
  ~RunningGuard() { gRunning = false; }
  RunningGuard(const RunningGuard&) = delete;
  RunningGuard& operator=(const RunningGuard&) = delete;
};

// Pairs downloadStarted with downloadFinished, so the window is hidden on every path once HttpGet
// has run.
class WindowGuard {
 public:
  WindowGuard(DownloadUi* ui, const QString& fileName) : ui_(ui) {
    if (ui_) ui_->downloadStarted(QString::fromLatin1(kDownloadCaption), fileName);
  }
  ~WindowGuard() {
    if (ui_) ui_->downloadFinished();
  }
  WindowGuard(const WindowGuard&) = delete;
  WindowGuard& operator=(const WindowGuard&) = delete;

 private:
  DownloadUi* ui_;
};

// Rewinds the part file that HttpGet wrote through and hashes it from the start. A failed seek or
// read gives an empty digest, which never equals the non-empty expected one.
QByteArray FileSha256(QFile& f) {
  if (!f.seek(0)) return QByteArray();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&f)) return QByteArray();
  return hash.result().toHex();
}

// Serves the checks made before anything is opened: nothing on disk is touched, and refused marks
// that the download never began.
DownloadOutcome Refuse(const QString& address, const QString& why) {
  DownloadOutcome out;
  out.refused = true;
  out.error = why;
  WriteLog(QStringLiteral("FEIL: Feil i nedlasting av: ") + UrlForLog(address) + QStringLiteral(" (") + why +
           QStringLiteral(")"));
  return out;
}

}  // namespace

void SetDownloadUi(DownloadUi* ui) { gUi = ui; }
DownloadUi* InstalledDownloadUi() { return gUi; }
bool DownloadRunning() { return gRunning; }

DownloadOutcome DownloadFile(const QString& target, const QString& address, const DownloadCheck& check) {
  // Checked before any file is opened, so a nested call cannot truncate the part file of the
  // download that is running.
  if (gRunning) return Refuse(address, QStringLiteral("en annen nedlasting pågår"));
  const QFileInfo info(target);
  if (target.isEmpty() || !QDir::isAbsolutePath(target)) {
    return Refuse(address, QStringLiteral("målfilen må være en full sti: ") + target);
  }
  if (!info.absoluteDir().exists()) {
    return Refuse(address, QStringLiteral("mappen finnes ikke: ") + info.absolutePath());
  }
  if (info.isDir()) return Refuse(address, QStringLiteral("målet er en mappe: ") + target);

  RunningGuard running;
  DownloadOutcome out;
  // e.g. target /data/postnummer.txt is written to /data/postnummer.txt.part; a part file left
  // from earlier is truncated by the open below.
  const QString partPath = target + QStringLiteral(".part");
  WriteLog(QStringLiteral("NEDLASTING: ") + UrlForLog(address) + QStringLiteral(" -> ") + target);

  QFile part(partPath);
  // Opened for reading as well, because FileSha256 reads the same handle back after the transfer.
  if (!part.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
    out.refused = true;
    out.error = QStringLiteral("kan ikke opprette ") + partPath + QStringLiteral(": ") + part.errorString();
  } else {
    DownloadUi* ui = gUi;
    WindowGuard window(ui, info.fileName());
    HttpProgress progress;
    if (ui) progress = [ui](qint64 received, qint64 expected) { return ui->downloadProgress(received, expected); };
    out.http = HttpGet(address, &part, check.http, progress);
    out.cancelled = out.http.cancelled;
    if (!out.http.ok) {
      out.error = out.http.error;
    } else if (!part.flush() || ::fsync(part.handle()) != 0) {
      out.error = QStringLiteral("kan ikke skrive til ") + partPath + QStringLiteral(": ") + part.errorString();
    } else if (check.size >= 0 && part.size() != check.size) {
      out.error = QStringLiteral("filen har %1 byte, ventet %2").arg(part.size()).arg(check.size);
    } else if (!check.sha256.isEmpty() && FileSha256(part) != check.sha256.toLower()) {
      out.error = QStringLiteral("sjekksummen (SHA-256) stemmer ikke");
    } else {
      out.ok = true;
    }
  }
  // Closed before the rename and the removal below, which work by path.
  part.close();

  if (out.ok) {
    if (check.executable) {
      QFile::setPermissions(partPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    // rename() replaces the old file in one step: the target is never missing or half.
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(target).constData()) != 0) {
      out.ok = false;
      out.error = QStringLiteral("kan ikke gi filen navnet ") + target + QStringLiteral(": ") +
                  QString::fromLocal8Bit(std::strerror(errno));
    }
  }
  // Any failure, a failed rename included, removes the part file; a cancel is logged as a cancel,
  // not as an error.
  if (!out.ok) {
    QFile::remove(partPath);
    if (out.cancelled) {
      WriteLog(QStringLiteral("NEDLASTING: avbrutt av brukeren: ") + UrlForLog(address));
    } else {
      WriteLog(QStringLiteral("FEIL: Feil i nedlasting av: ") + UrlForLog(address) + QStringLiteral(" (") +
               out.error + QStringLiteral(")"));
    }
    return out;
  }
  WriteLog(QStringLiteral("NEDLASTING: ferdig, %1 byte til ").arg(out.http.bytes) + target);
  return out;
}

int HttpDownload(const QString& target, const QString& address) {
  const DownloadOutcome out = DownloadFile(target, address);
  if (out.ok) return 1;
  // A second download started from inside the running one (a timer, a nested event) is
  // only logged: a message box there would stall the transfer that is running.
  if (!out.cancelled && !(out.refused && gRunning)) {
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Feil i nedlasting av: ") + UrlForLog(address));
  }
  return 0;
}

}  // namespace bedrivo::comm
