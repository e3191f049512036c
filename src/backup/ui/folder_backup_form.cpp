/*
 * Builds the two backup dialogs. BackupSetupForm loads the two target folders and the command-file
 * flag when it is constructed, and writes them back in done, whichever way the dialog closes.
 * SystemBackupForm makes one check box per entry of BackupSources, indexed by its source, and
 * restores their ticks from the stored choices. It re-runs applyRules on each toggle, so the
 * enabled state of every box and of Start follows the current ticks. start saves the ticks, plans
 * folder jobs from ticks, targets and source folders, and runs them under a progress dialog whose
 * cancel button stops the run through the progress callback.
 */
#include "backup/ui/folder_backup_form.h"

#include "foundation/ask.h"
#include "foundation/folders.h"
#include "foundation/settings_store.h"
#include "shell/ui/header_band.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::backup::ui {

namespace {
// Key in the standard section, read by the setup constructor and by SystemBackupForm::start, and
// written as "1" or "0" by store.
const QString kCommandFileKey = QStringLiteral("GenerateBackupBatFile");
}

BackupSetupForm::BackupSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BackupOppsettForm"));
  setWindowTitle(QStringLiteral("Oppsett sikkerhetskopi"));
  auto* layout = new QVBoxLayout(this);
  auto* header = new bedrivo::ui::HeaderBand(QStringLiteral("Sikkerhetskopi"), this);
  connect(header->addImage(QStringLiteral("CloseImage"), QStringLiteral("Lukk"), style()->standardIcon(QStyle::SP_TitleBarCloseButton)),
          &QToolButton::clicked, this, &QDialog::accept);
  layout->addWidget(header);
  auto* grid = new QGridLayout;
  const BackupTargets targets = ReadBackupTargets();
  // Adds one row to the grid (label, line edit, chooser button) and returns the edit. The button
  // replaces the edit's text with what ChooseFolder returns, starting from the current text.
  auto folderRow = [this, grid](int row, const QString& caption, const QString& value) {
    auto* edit = new QLineEdit(value, this);
    // Sized to about 50 average characters so typical folder paths fit.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 50);
    auto* choose = new QToolButton(this);
    choose->setText(QStringLiteral("..."));
    choose->setToolTip(QStringLiteral("Velg mappe"));
    connect(choose, &QToolButton::clicked, this, [edit] { edit->setText(ChooseFolder(edit->text())); });
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(choose, row, 2);
    return edit;
  };
  program_ = folderRow(0, QStringLiteral("Kvistel sikkerhetskopi målmappe:"), targets.program);
  program_->setObjectName(QStringLiteral("backup_folder"));
  windows_ = folderRow(1, QStringLiteral("Windows sikkerhetskopi målmappe:"), targets.windows);
  windows_->setObjectName(QStringLiteral("windows_backup_folder"));
  layout->addLayout(grid);
  commandFile_ = new QCheckBox(QStringLiteral("Generer kommandofil"), this);
  commandFile_->setToolTip(QStringLiteral("Skriv kopieringen i kommandofilen backup.sh og kjør den, i stedet for å starte kopiene direkte"));
  commandFile_->setChecked(SettingBool(kCommandFileKey));
  layout->addWidget(commandFile_);
}

void BackupSetupForm::store() {
  // The order program, windows matches the BackupTargets fields read in the constructor.
  WriteBackupTargets({program_->text(), windows_->text()});
  WriteSectionString(QString::fromLatin1(kStandardSection), kCommandFileKey,
                     commandFile_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Every close path, including the header close button, Escape, accept and reject, goes through
// done, so the values are saved even when the dialog is cancelled.
void BackupSetupForm::done(int result) {
  store();
  QDialog::done(result);
}

SystemBackupForm::SystemBackupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SystemBackupForm"));
  setWindowTitle(QStringLiteral("Kvistel Sikkerhetskopi"));
  setMinimumWidth(340);
  auto* layout = new QVBoxLayout(this);
  auto* header = new bedrivo::ui::HeaderBand(QStringLiteral("Sikkerhetskopi"), this);
  QToolButton* setup =
      header->addImage(QStringLiteral("SetupImage"), QStringLiteral("Oppsett"), style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  connect(setup, &QToolButton::clicked, this, [this] {
    // Runs modally on the stack. Its done writes the targets before exec returns, so refreshHints
    // below reads the new ones.
    BackupSetupForm form(this);
    form.exec();
    refreshHints();
  });
  connect(header->addImage(QStringLiteral("CloseImage"), QStringLiteral("Lukk"), style()->standardIcon(QStyle::SP_TitleBarCloseButton)),
          &QToolButton::clicked, this, &QDialog::accept);
  layout->addWidget(header);
  const BackupChoices stored = ReadBackupChoices();
  // choices() dereferences every slot below kBackupSourceCount, so this loop must fill every index
  // of boxes_.
  for (const BackupSourceInfo& s : BackupSources()) {
    auto* box = new QCheckBox(QString::fromUtf8(s.caption), this);
    box->setObjectName(QString::fromLatin1(s.key));
    box->setChecked(Ticked(stored, s.source));
    // Each toggle re-evaluates the rules, because one tick can enable or disable other sources.
    connect(box, &QCheckBox::toggled, this, &SystemBackupForm::applyRules);
    boxes_[static_cast<int>(s.source)] = box;
    layout->addWidget(box);
  }
  start_ = new QPushButton(QStringLiteral("Start"), this);
  start_->setObjectName(QStringLiteral("Start"));
  connect(start_, &QPushButton::clicked, this, &SystemBackupForm::start);
  layout->addWidget(start_, 0, Qt::AlignRight);
  // Both run only after all boxes and start_ exist, since each of them touches those widgets.
  refreshHints();
  applyRules();
}

BackupChoices SystemBackupForm::choices() const {
  BackupChoices c{};
  // Reads the live check states, so the result includes ticks that have not been saved yet.
  for (int i = 0; i < kBackupSourceCount; ++i) c[i] = boxes_[i]->isChecked();
  return c;
}

void SystemBackupForm::applyRules() {
  const BackupChoices c = choices();
  bool any = false;
  for (const BackupSourceInfo& s : BackupSources()) {
    // BackupSourceEnabled decides from all current ticks whether this box may be changed. A
    // disabled box keeps its tick and still counts toward any.
    box(s.source)->setEnabled(BackupSourceEnabled(c, s.source));
    any = any || Ticked(c, s.source);
  }
  // Start is available only while at least one box is ticked.
  start_->setEnabled(any);
}

void SystemBackupForm::refreshHints() {
  const SourceFolders sources = CurrentSourceFolders();
  // Each box's tooltip is the current source path at the same index.
  for (int i = 0; i < kBackupSourceCount; ++i) boxes_[i]->setToolTip(sources.path[i]);
  const QString target = ReadBackupTargets().program;
  // Only the program target is shown as the hint on Start. An empty target gets a warning text
  // instead.
  start_->setToolTip(target.isEmpty() ? QStringLiteral("Målmappen er ikke valgt i oppsettet.") : target);
}

bool SystemBackupForm::start() {
  // The ticks are saved before the run, so they persist even if the run fails or is cancelled.
  WriteBackupChoices(choices());
  const QList<FolderJob> jobs = PlanFolderJobs(choices(), ReadBackupTargets(), CurrentSourceFolders());
  // The range 0..0 shows a busy indicator until the first callback sets the maximum. With
  // setMinimumDuration(300), the dialog appears only if the work lasts longer than 300 ms.
  QProgressDialog progress(QStringLiteral("Kopierer ..."), QStringLiteral("Avbryt"), 0, 0, this);
  progress.setWindowTitle(QStringLiteral("Sikkerhetskopi"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  FolderRunOptions o;
  // Taken from the settings, which the setup dialog has already written when it closed.
  o.commandFile = SettingBool(kCommandFileKey);
  // RunFolderBackup calls this with the finished and total counts; for example, 2 and 5 show "2 av
  // 5". processEvents keeps the dialog painting and lets a cancel click register, and returning
  // false asks the run to stop.
  o.progress = [&progress](int ended, int total) {
    progress.setMaximum(total);
    progress.setValue(ended);
    progress.setLabelText(QStringLiteral("Sikkerhetskopierer: %1 av %2 kopier ferdige").arg(ended).arg(total));
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  };
  QString why;
  // results_ receives the per-job outcomes behind lastResults, and why receives the text shown on
  // failure.
  const bool ok = RunFolderBackup(jobs, o, &results_, &why);
  // Closes the progress dialog before any message box appears.
  progress.reset();
  if (!ok) {
    ShowFailure(QStringLiteral("Sikkerhetskopieringen er ikke fullført:\n") + why);
    return false;
  }
  ShowMessage(QStringLiteral("Sikkerhetskopi"), QStringLiteral("Sikkerhetskopieringen er ferdig."));
  return true;
}

// Saves the ticks whichever way the window closes.
void SystemBackupForm::done(int result) {
  WriteBackupChoices(choices());
  QDialog::done(result);
}

}  // namespace bedrivo::backup::ui
