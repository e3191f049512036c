#pragma once
// The download window: file name, progress bar, percentage and a close button. It is modal
// while a download runs; closing it (button, window close, Escape) cancels the download.
#include "comm/http_download.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace bedrivo::comm::ui {

class HttpDownloadForm : public QDialog {
  Q_OBJECT
 public:
  explicit HttpDownloadForm(QWidget* parent = nullptr);

  void start(const QString& caption, const QString& fileName);
  // Moves the bar; true unless the user has closed the window.
  bool progress(qint64 received, qint64 expected);
  void finish();
  bool cancelled() const { return cancelled_; }

  QLabel* fileNameLabel() const { return fileName_; }
  QLabel* percentLabel() const { return percent_; }
  QProgressBar* progressBar() const { return bar_; }
  QPushButton* closeButton() const { return close_; }

 public Q_SLOTS:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* fileName_;
  QProgressBar* bar_;
  QLabel* percent_;
  QPushButton* close_;
  bool cancelled_ = false;
  bool running_ = false;
};

// The desktop program's download UI: this window and the hourglass.
class DownloadWindow : public DownloadUi {
 public:
  DownloadWindow();
  ~DownloadWindow() override;

  void downloadStarted(const QString& caption, const QString& fileName) override;
  bool downloadProgress(qint64 received, qint64 expected) override;
  void downloadFinished() override;

  HttpDownloadForm* form();

 private:
  HttpDownloadForm* form_ = nullptr;
  bool cursorSet_ = false;
};

// Makes the window the program-wide download UI (once; later calls return the same one).
DownloadWindow* InstallDownloadWindow();

}  // namespace bedrivo::comm::ui
