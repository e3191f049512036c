/*
 * Builds an information dialog with fixed number lines, the running program's version, the company
 * name from the settings and three clickable labels. It adds buttons for the settings server and
 * the program update. The clickable labels send their mouse releases through this dialog's
 * eventFilter: the settings path opens the settings file, and the program label and path open the
 * log. The settings-server buttons each run a modal SettingsServerForm on the stack, so its
 * connection ends when the call returns.
 */
#include "shell/ui/system_info_form.h"

#include "foundation/build_info.h"
#include "foundation/log.h"
#include "foundation/recent_files.h"
#include "foundation/settings_store.h"
#include "foundation/start_program.h"
#include "shell/program_update.h"
#include "shell/screen_registry.h"
#include "shell/ui/settings_server_form.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace bedrivo::ui {

namespace {

// The label sends its events to filter, which decides what a click does; the pointing cursor marks
// it as clickable.
QLabel* Clickable(const QString& text, QWidget* parent, QObject* filter, const QString& name) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setCursor(Qt::PointingHandCursor);
  l->installEventFilter(filter);
  return l;
}

}  // namespace

SystemInfoForm::SystemInfoForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SystemInfoForm"));
  setWindowTitle(QStringLiteral("Systeminformasjon"));
  auto* layout = new QVBoxLayout(this);
  heading_ = new QLabel(QStringLiteral("Bedrivo"), this);
  heading_->setObjectName(QStringLiteral("Heading"));
  QFont f = heading_->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 6);
  heading_->setFont(f);
  layout->addWidget(heading_);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Systemversjon:"), new QLabel(QStringLiteral("5.86"), this));
  form->addRow(QStringLiteral("Systemdato:"), new QLabel(QStringLiteral("18.09.2013"), this));
  form->addRow(QStringLiteral("Systemnr. (build):"), new QLabel(QStringLiteral("957"), this));
  // The lines above are the numbers settings files and support know; this one says which
  // program is running.
  auto* version = new QLabel(VersionText(), this);
  version->setObjectName(QStringLiteral("ProgramVersion"));
  version->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow(QStringLiteral("Programversjon:"), version);
  company_ = new QLabel(ReadSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("Firma_Navn")), this);
  company_->setObjectName(QStringLiteral("Company"));
  form->addRow(QString(), company_);
  programLabel_ = Clickable(QStringLiteral("Programfil:"), this, this, QStringLiteral("ProgramLabel"));
  programPath_ = Clickable(QCoreApplication::applicationFilePath(), this, this, QStringLiteral("ProgramPath"));
  form->addRow(programLabel_, programPath_);
  settingsPath_ = Clickable(Settings().MainFilePath(), this, this, QStringLiteral("SettingsPath"));
  form->addRow(QString(), settingsPath_);
  layout->addLayout(form);

  auto* row = new QHBoxLayout;
  download_ = new QPushButton(QStringLiteral("Hent innstillinger fra server"), this);
  download_->setObjectName(QStringLiteral("DownloadSettings"));
  upload_ = new QPushButton(QStringLiteral("Send innstillinger til server"), this);
  upload_->setObjectName(QStringLiteral("UploadSettings"));
  row->addWidget(download_);
  row->addWidget(upload_);
  layout->addLayout(row);
  update_ = new QPushButton(QStringLiteral("Last ned siste versjon av programmet"), this);
  update_->setObjectName(QStringLiteral("UpdateProgram"));
  layout->addWidget(update_);
  auto* close = new QPushButton(QStringLiteral("Lukk"), this);
  layout->addWidget(close, 0, Qt::AlignRight);
  for (QPushButton* b : {download_, upload_, update_, close}) b->setAutoDefault(false);

  connect(download_, &QPushButton::clicked, this, &SystemInfoForm::downloadSettingsFile);
  connect(upload_, &QPushButton::clicked, this, &SystemInfoForm::uploadSettingsFile);
  connect(update_, &QPushButton::clicked, this, &SystemInfoForm::updateProgram);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void SystemInfoForm::setHeading(const QString& heading) { heading_->setText(heading); }

bool SystemInfoForm::eventFilter(QObject* watched, QEvent* event) {
  // Only a mouse release counts as a click; every other event, and releases on other widgets, go
  // on to QDialog.
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == settingsPath_) {
      // Settings are flushed before the file is handed to the system to open.
      FlushSettings();
      StartProgram(Settings().MainFilePath());
      return true;
    }
    if (watched == programLabel_) {
      openLogViewer(false);
      return true;
    }
    if (watched == programPath_) {
      openLogViewer(true);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The program label always opens the log in the external viewer. The program path also records the
// log as recent and prefers the in-program viewer when that screen is registered.
void SystemInfoForm::openLogViewer(bool addToRecent) {
  // The log on disk first, with the start-up timing line.
  SaveLogAtExit();
  const QString log = LogFilePath();
  if (addToRecent) {
    AddRecentFile(QStringLiteral("log"), log);
    // The viewer inside the program where this build has it; this window gives way to it.
    if (shell::HasScreen(QStringLiteral("LogViewer"))) {
      accept();
      // The call is deferred to the event loop with qApp as context. The screen opens after this
      // click is handled, and the call is not dropped when this dialog goes away.
      QTimer::singleShot(0, qApp, [] { shell::OpenScreen(QStringLiteral("LogViewer")); });
      return;
    }
  }
  // Fallback: a viewer program beside the executable, given the log path; a start failure is only
  // logged.
  const QString viewer = QCoreApplication::applicationDirPath() + QStringLiteral("/bedrivo-logviewer");
  if (!QProcess::startDetached(viewer, {log})) WriteLog(QStringLiteral("FEIL: kan ikke starte ") + viewer);
}

void SystemInfoForm::downloadSettingsFile() {
  SettingsServerForm window(this);
  // The window is shown before the synchronous download so its lamp and status follow the work;
  // exec() then waits until the user closes it.
  window.show();
  window.server().DownloadSettingsFile();
  window.exec();
}

void SystemInfoForm::uploadSettingsFile() {
  SettingsServerForm window(this);
  window.show();
  // The upload runs only after Connect() succeeds; the window stays open with the status either
  // way.
  if (window.server().Connect()) window.server().UploadSettingsFile();
  window.exec();
}

void SystemInfoForm::updateProgram() {
  // The starter runs the tool detached, so it outlives this process.
  const shell::UpdateResult r = shell::UpdateProgram(
      QCoreApplication::applicationFilePath(), QCoreApplication::applicationDirPath(),
      [](const QString& program, const QStringList& args) { return QProcess::startDetached(program, args); });
  if (r == shell::UpdateResult::Started) {
    // The tool replaces the program: this run ends now.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
  }
}

}  // namespace bedrivo::ui
