/*
 * Shows download progress in a modal dialog and treats closing the dialog during a download as
 * cancelling it. DownloadWindow is the DownloadUi installed program-wide. It creates one
 * HttpDownloadForm lazily and forwards start, progress and finish to it. It sets the wait cursor
 * once per download and restores it at the end or on destruction.
 */
#include "comm/ui/http_download_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace bedrivo::comm::ui {

namespace {

// QProgressBar counts in int: large files are shown in coarser steps.
int ScaleShift(qint64 expected) {
  // The shift grows until the value fits in int: 5,000,000,000 bytes needs shift 2, giving a bar
  // range of 1,250,000,000.
  int shift = 0;
  while ((expected >> shift) > std::numeric_limits<int>::max()) ++shift;
  return shift;
}

}  // namespace

HttpDownloadForm::HttpDownloadForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HttpDownloadForm"));
  setWindowTitle(QStringLiteral("Laster ned ....."));
  setWindowModality(Qt::ApplicationModal);
  fileName_ = new QLabel(this);
  fileName_->setObjectName(QStringLiteral("FileNameLabel"));
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setTextVisible(false);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  percent_ = new QLabel(QStringLiteral("0%"), this);
  percent_->setObjectName(QStringLiteral("PercentLabel"));
  close_ = new QPushButton(QStringLiteral("Lukk"), this);
  close_->setObjectName(QStringLiteral("CloseButton"));
  connect(close_, &QPushButton::clicked, this, &HttpDownloadForm::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fileName_);
  auto* row = new QHBoxLayout;
  row->addWidget(bar_, 1);
  row->addWidget(percent_);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  setMinimumWidth(360);
}

void HttpDownloadForm::start(const QString& caption, const QString& fileName) {
  cancelled_ = false;
  running_ = true;
  setWindowTitle(caption);
  fileName_->setText(fileName);
  percent_->setText(QStringLiteral("0%"));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  show();
  raise();
  // Lets the window paint before the first progress call arrives.
  QCoreApplication::processEvents();
}

bool HttpDownloadForm::progress(qint64 received, qint64 expected) {
  // The value is clamped to expected, and both numbers share one shift so the proportion holds;
  // 512 of 2048 bytes shows "25%".
  if (expected > 0) {
    const int shift = ScaleShift(expected);
    bar_->setRange(0, static_cast<int>(expected >> shift));
    bar_->setValue(static_cast<int>(std::min(received, expected) >> shift));
    percent_->setText(QString::number(received * 100 / expected) + QLatin1Char('%'));
  } else {
    bar_->setRange(0, 0);  // size not told: a busy bar
  }
  // Processing events here lets the close button and window close set cancelled_ mid-download; the
  // return value reports it.
  QCoreApplication::processEvents();
  return !cancelled_;
}

void HttpDownloadForm::finish() {
  running_ = false;
  hide();
}

// Closing counts as cancelling only while a download runs, and start() clears the flag for the
// next one.
void HttpDownloadForm::reject() {
  if (running_) cancelled_ = true;
  QDialog::reject();
}

void HttpDownloadForm::closeEvent(QCloseEvent* event) {
  if (running_) cancelled_ = true;
  QDialog::closeEvent(event);
}

DownloadWindow::DownloadWindow() = default;

DownloadWindow::~DownloadWindow() {
  if (cursorSet_) QApplication::restoreOverrideCursor();
  delete form_;
}

HttpDownloadForm* DownloadWindow::form() {
  if (!form_) form_ = new HttpDownloadForm;  // top level: outlives whichever window was active
  return form_;
}

void DownloadWindow::downloadStarted(const QString& caption, const QString& fileName) {
  // The flag keeps override cursors from stacking: each set is paired with one restore, in
  // downloadFinished or the destructor.
  if (!cursorSet_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorSet_ = true;
  }
  form()->start(caption, fileName);
}

bool DownloadWindow::downloadProgress(qint64 received, qint64 expected) {
  return form()->progress(received, expected);
}

void DownloadWindow::downloadFinished() {
  form()->finish();
  if (cursorSet_) {
    QApplication::restoreOverrideCursor();
    cursorSet_ = false;
  }
}

DownloadWindow* InstallDownloadWindow() {
  static DownloadWindow* window = nullptr;
  // The window is never deleted, and each call registers it again with SetDownloadUi.
  if (!window) window = new DownloadWindow;  // lives for the whole run
  SetDownloadUi(window);
  return window;
}

}  // namespace bedrivo::comm::ui
