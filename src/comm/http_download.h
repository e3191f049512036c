#pragma once
// File download with a progress window: `HttpDownload`(target, address) -> 1/0.
// The file arrives as target + ".part" and replaces the target only when it is complete,
// so a failed or cancelled download leaves the target as it was.
#include "comm/http_client.h"

#include <QByteArray>
#include <QString>

namespace bedrivo::comm {

// Caption the download window carries while it runs.
inline constexpr char kDownloadCaption[] = "kvupdate 5.86 (957)";

// The progress window of a download. The desktop program installs its window (comm/ui);
// without one, downloads run without a window. Messages go through ShowMessage.
class DownloadUi {
 public:
  virtual ~DownloadUi() = default;
  // Shows the window with the caption, the target's file name and "0%"; hourglass cursor.
  virtual void downloadStarted(const QString& caption, const QString& fileName) = 0;
  // Moves the bar (expected 0: size unknown) and handles pending screen events.
  // False when the user closed the window: the download stops.
  virtual bool downloadProgress(qint64 received, qint64 expected) = 0;
  // Hides the window and restores the cursor.
  virtual void downloadFinished() = 0;
};

// Installs the program-wide download UI (nullptr: none). The caller keeps ownership.
void SetDownloadUi(DownloadUi* ui);
DownloadUi* InstalledDownloadUi();

// True while a download runs; a second one is refused meanwhile.
bool DownloadRunning();

// What a caller can demand of the file beyond a complete 2xx answer.
struct DownloadCheck {
  qint64 size = -1;      // exact size in bytes (-1: any)
  QByteArray sha256;     // hex digest the file must have (empty: not checked)
  bool executable = false;  // mark the file as a program (mode 0755)
  HttpOptions http;
};

struct DownloadOutcome {
  bool ok = false;
  bool cancelled = false;  // the user closed the window
  bool refused = false;    // never started (bad target, another download running)
  QString error;           // reason, for the log (no credentials)
  HttpResult http;
};

// The download itself, without the failure message: progress through the installed UI,
// ".part" file, checks, replacement of the target. Logs what happened.
DownloadOutcome DownloadFile(const QString& target, const QString& address, const DownloadCheck& check = {});

// Fetches address into target (an absolute path in an existing folder). 1 when the file
// was fetched; 0 otherwise, after the message "Feil i nedlasting av: " + address titled
// "FEIL" (not when the user cancelled).
int HttpDownload(const QString& target, const QString& address);

}  // namespace bedrivo::comm
