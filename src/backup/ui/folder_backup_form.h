#pragma once
// The folder backup's two windows: the setup ("Oppsett sikkerhetskopi": the two target
// folders and "Generer kommandofil", shown on open and written on close) and the backup
// window ("Kvistel Sikkerhetskopi": nine sources, their enabling rules, "Start" with a
// progress window that can stop the copies).
#include "backup/folder_backup.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace bedrivo::backup::ui {

class BackupSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit BackupSetupForm(QWidget* parent = nullptr);
  QLineEdit* programTarget() const { return program_; }
  QLineEdit* windowsTarget() const { return windows_; }
  QCheckBox* commandFile() const { return commandFile_; }
  // Writes the values (the window does it when it closes).
  void store();

 protected:
  void done(int result) override;

 private:
  QLineEdit* program_ = nullptr;
  QLineEdit* windows_ = nullptr;
  QCheckBox* commandFile_ = nullptr;
};

class SystemBackupForm : public QDialog {
  Q_OBJECT
 public:
  explicit SystemBackupForm(QWidget* parent = nullptr);
  QCheckBox* box(BackupSource source) const { return boxes_[static_cast<int>(source)]; }
  QPushButton* startButton() const { return start_; }
  BackupChoices choices() const;
  // "Start": the copies of the ticked boxes; false when one was refused or failed (the
  // user has been told which).
  bool start();
  const QList<FolderJobResult>& lastResults() const { return results_; }

 protected:
  void done(int result) override;

 private:
  void applyRules();
  void refreshHints();

  std::array<QCheckBox*, kBackupSourceCount> boxes_{};
  QPushButton* start_ = nullptr;
  QList<FolderJobResult> results_;
};

}  // namespace bedrivo::backup::ui
