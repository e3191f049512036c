#pragma once
// The windows of the record reports: the time sheet's print dialog "Utskrift av timer"
// (CalendarRegPrintForm), the project's "Prosjektutskrift" (ProjectPrintForm), and the
// print, preview and PDF runs of the deviation report and the to-do list. Long reads show
// a progress window whose "Avbryt" stops them before anything is printed.
#include "registers/reports/project_report.h"
#include "registers/reports/report_rows.h"
#include "registers/reports/time_sheet.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QCheckBox;
class QProgressDialog;
class QPushButton;

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::reports::ui {

// A progress window for a long read, shown only when the read takes a moment; its
// callback keeps the window painting and says stop after "Avbryt".
class ReadProgressWindow {
 public:
  ReadProgressWindow(QWidget* parent, const QString& label);
  ~ReadProgressWindow();
  ReadProgress callback();

 private:
  std::unique_ptr<QProgressDialog> dialog_;
};

// "Utskrift av timer": the six ticks (kept in the settings "PrintCalendarDetails" ...),
// "Forhåndsvisning", "Utskrift". Prints the time registration list's rows.
class CalendarRegPrintForm : public QDialog {
  Q_OBJECT
 public:
  explicit CalendarRegPrintForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QCheckBox* tick(const QString& text) const;
  QCheckBox* previewBox() const { return preview_; }
  QPushButton* printButton() const { return print_; }
  // The ticks as they stand.
  TimeSheetSections sections() const;
  // Stores the ticks, reads the sheet and prints or previews it; the dialog closes after
  // a print that went through. False when cancelled or failed (the user was told).
  bool run();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  db::DatabaseModule& dm_;
  QList<QCheckBox*> ticks_;
  QCheckBox* preview_ = nullptr;
  QPushButton* print_ = nullptr;
};

// "Prosjektutskrift": "Prosjektdata", "Kalkulasjon", "Kontoplan", "Systemdetaljer" (the
// settings "PrintProjectData", "PrintProjectStatus", "PrintProjectAccount",
// "PrintSystemData"), "Utskrift" and the printer setup.
class ProjectPrintForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProjectPrintForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  // Shows the dialog for this project.
  void showFor(qint64 projectId);
  QCheckBox* tick(const QString& text) const;
  QPushButton* printButton() const { return print_; }
  ProjectReportChoices choices() const;
  bool run();
  // Tests take the printout instead of the printer: the prepared report goes to it.
  std::function<bool()> printNow;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  db::DatabaseModule& dm_;
  qint64 projectId_ = 0;
  QList<QCheckBox*> ticks_;
  QPushButton* print_ = nullptr;
};

// The deviation report of deviation `id` to the printer ("D<id>"), into the preview, or
// into the PDF folder (*path: the file, which "Send på epost" attaches). False (the user
// has been told) when it cannot be read or printed.
bool PrintDeviation(db::Connection& c, int id, QWidget* parent);
bool PreviewDeviation(db::Connection& c, int id, QWidget* parent);
bool PrintDeviationToPdf(db::Connection& c, int id, QString* path, QWidget* parent);

// "Oppgaveliste for <initials>" on the receipt printer; nothing for an empty list.
bool PrintToDoItems(const QString& initials, const QStringList& items, QWidget* parent);

}  // namespace bedrivo::reports::ui
