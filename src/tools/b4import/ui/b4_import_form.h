#pragma once
// "Importer i fra Bedrivo 4 CSV-format": the import window of the database tools (screen
// "Bedrivo4Import"). Each button names the tables it will empty and fill in one question
// (with a warning when the staff file lacks the operator's initials), then imports with a
// progress bar and a cancel button and shows the summary.
#include "tools/b4import/b4_import.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::b4import::ui {

class B4ImportForm : public QDialog {
  Q_OBJECT
 public:
  explicit B4ImportForm(db::DatabaseModule* module, QWidget* parent = nullptr);

  QPushButton* button(const QString& caption) const;
  QLineEdit* folderEdit() const { return folder_; }
  QPlainTextEdit* summaryView() const { return summary_; }
  QProgressBar* progressBar() const { return progress_; }
  // Runs the kinds after the question; false when not asked for, refused or failed.
  bool run(const QList<B4Kind>& kinds, const B4Options& options, const QString& productFile = QString());
  // The last run's result (tests).
  const B4RunResult& lastRun() const { return last_; }

 private:
  B4Options productOptions() const;
  void setRunning(bool running);

  db::DatabaseModule* module_;
  QLineEdit* folder_;
  QLineEdit* productFile_;
  QCheckBox* emptyProducts_;
  QCheckBox* usePrefix_;
  QLineEdit* prefix_;
  QCheckBox* useSuffix_;
  QLineEdit* suffix_;
  QCheckBox* quick_;
  QProgressBar* progress_;
  QLabel* status_;
  QPushButton* cancel_;
  QPlainTextEdit* summary_;
  bool cancelled_ = false;
  bool running_ = false;
  B4RunResult last_;
};

// Registers the screen "Bedrivo4Import" for the program's run.
class B4ImportScreens {
 public:
  explicit B4ImportScreens(db::DatabaseModule& module);
  ~B4ImportScreens();
  B4ImportScreens(const B4ImportScreens&) = delete;
  B4ImportScreens& operator=(const B4ImportScreens&) = delete;

 private:
  db::DatabaseModule& module_;
  B4ImportForm* form_ = nullptr;
};

}  // namespace bedrivo::b4import::ui
