/*
 * Builds the report print dialogs and runs the deviation and to-do printouts. Both dialogs make
 * their check boxes from a table of label and settings key. They load the boxes from the settings
 * each time they are shown and store them back when "Utskrift" runs. run() then reads the report,
 * prepares the print engine and previews or prints it. The dialog accepts only when run() returns
 * true. ReadProgressWindow wraps a QProgressDialog whose callback is passed to ReadTimeSheet while
 * it reads. The three deviation runs share one read-and-prepare step before going to the printer,
 * the preview or a PDF file.
 */
#include "registers/reports/ui/report_windows.h"

#include "db/database_module.h"
#include "foundation/ask.h"
#include "foundation/settings_store.h"
#include "print/engine.h"
#include "print/print_job.h"
#include "print/ui/print_now.h"
#include "registers/reports/deviation_report.h"
#include "registers/reports/todo_printout.h"
#include "shell/screen_registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace bedrivo::reports::ui {

using namespace Qt::StringLiterals;

namespace {

// Pairs a check box's label with the settings key that keeps its state.
struct Tick {
  const char* text;
  const char* setting;
};
// Code elsewhere reads these boxes by index: 0 is "Timeregistreringer", 1 is "Detaljer" (linked to
// 0), 2 to 4 are project, order and month table, and 5 is the control.
constexpr Tick kTimeTicks[] = {{"Timeregistreringer", "PrintCalendarDetails"},
                               {"Detaljer", "PrintCalendarMinorDetails"},
                               {"Prosjektfordeling", "PrintCalendarProject"},
                               {"Ordrefordeling", "PrintCalendarOrder"},
                               {"Sumskjema", "PrintCalendarYearSum"},
                               {"Timelistekontroll", "PrintCalendarSumHours"}};
// choices() maps indices 0 to 3 onto ProjectReportChoices in this order.
constexpr Tick kProjectTicks[] = {{"Prosjektdata", "PrintProjectData"},
                                  {"Kalkulasjon", "PrintProjectStatus"},
                                  {"Kontoplan", "PrintProjectAccount"},
                                  {"Systemdetaljer", "PrintSystemData"}};

// Adds one box per tick in table order, so a box's index in the list equals its tick's index in
// the table.
template <std::size_t N>
QList<QCheckBox*> MakeTicks(QWidget* parent, QVBoxLayout* layout, const Tick (&ticks)[N]) {
  QList<QCheckBox*> out;
  for (const Tick& t : ticks) {
    auto* box = new QCheckBox(QString::fromUtf8(t.text), parent);
    layout->addWidget(box);
    out << box;
  }
  return out;
}

template <std::size_t N>
void LoadTicks(const QList<QCheckBox*>& boxes, const Tick (&ticks)[N]) {
  // A setting never written reads as ticked.
  for (std::size_t i = 0; i < N; ++i) boxes[i]->setChecked(Settings().ReadBool(QString::fromLatin1(ticks[i].setting), true));
}

template <std::size_t N>
void StoreTicks(const QList<QCheckBox*>& boxes, const Tick (&ticks)[N]) {
  for (std::size_t i = 0; i < N; ++i) Settings().WriteBool(QString::fromLatin1(ticks[i].setting), boxes[i]->isChecked());
}

// Looks a box up by its label and returns null when no box has that text.
QCheckBox* FindTick(const QList<QCheckBox*>& boxes, const QString& text) {
  for (QCheckBox* b : boxes)
    if (b->text() == text) return b;
  return nullptr;
}

// Returns false so that callers can return its result directly.
bool Failed(const QString& why) {
  ShowFailure(why);
  return false;
}

}  // namespace

// ---------------------------------------------------------------- progress

ReadProgressWindow::ReadProgressWindow(QWidget* parent, const QString& label)
    : dialog_(std::make_unique<QProgressDialog>(label, u"Avbryt"_s, 0, 100, parent)) {
  dialog_->setWindowTitle(u"Utskrift"_s);
  dialog_->setWindowModality(Qt::WindowModal);
  // Only reads that take a moment show it.
  dialog_->setMinimumDuration(400);
  // Stops the dialog from resetting itself each time a piece brings the value up to the maximum.
  dialog_->setAutoReset(false);
  dialog_->setValue(0);
}

ReadProgressWindow::~ReadProgressWindow() = default;

ReadProgress ReadProgressWindow::callback() {
  return [this](qint64 done, qint64 total) {
    // The maximum is at least 1 and the value is clipped to total, so the bar stays valid. For
    // example, done 120 of total 100 shows 100 of 100, and a total of 0 shows 0 of 1.
    dialog_->setMaximum(static_cast<int>(std::max<qint64>(total, 1)));
    dialog_->setValue(static_cast<int>(std::min(done, total)));
    // The read runs in this thread, so this call lets the dialog paint and take the "Avbryt"
    // click.
    QApplication::processEvents();
    // Returning false tells the reader to stop.
    return !dialog_->wasCanceled();
  };
}

// ---------------------------------------------------------------- the time sheet

CalendarRegPrintForm::CalendarRegPrintForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(u"CalendarRegPrintForm"_s);
  setWindowTitle(u"Utskrift av timer"_s);
  auto* layout = new QVBoxLayout(this);
  ticks_ = MakeTicks(this, layout, kTimeTicks);
  preview_ = new QCheckBox(u"Forhåndsvisning"_s, this);
  layout->addWidget(preview_);
  auto* buttons = new QHBoxLayout;
  print_ = new QPushButton(u"Utskrift"_s, this);
  print_->setDefault(true);
  auto* cancel = new QPushButton(u"Avbryt"_s, this);
  buttons->addWidget(print_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(print_, &QPushButton::clicked, this, [this] {
    if (run()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // "Detaljer" belongs to "Timeregistreringer".
  connect(ticks_[0], &QCheckBox::toggled, ticks_[1], &QWidget::setEnabled);
}

QCheckBox* CalendarRegPrintForm::tick(const QString& text) const { return FindTick(ticks_, text); }

void CalendarRegPrintForm::showEvent(QShowEvent* e) {
  LoadTicks(ticks_, kTimeTicks);
  // toggled fires only on a change, so the enabled state must also be set here after loading.
  ticks_[1]->setEnabled(ticks_[0]->isChecked());
  QDialog::showEvent(e);
}

TimeSheetSections CalendarRegPrintForm::sections() const {
  // TimeSheetSections takes the control section fourth, but its box is the sixth tick (index 5).
  // Project, order and month table come from indices 2 to 4.
  return {ticks_[0]->isChecked(), ticks_[1]->isChecked(), ticks_[5]->isChecked(),
          ticks_[2]->isChecked(), ticks_[3]->isChecked(), ticks_[4]->isChecked()};
}

bool CalendarRegPrintForm::run() {
  StoreTicks(ticks_, kTimeTicks);
  TimeSheet sheet = TimeSheetOfList(dm_, sections());
  bool cancelled = false;
  QString why;
  {
    ReadProgressWindow progress(this, u"Leser timene ..."_s);
    if (!ReadTimeSheet(dm_.connection(), TimeSheetQueryOfList(dm_), &sheet, progress.callback(), &cancelled, &why))
      return cancelled ? false : Failed(u"Kan ikke lese timene: "_s + why);
  }
  PrepareTimeSheetPrintout(sheet);
  if (preview_->isChecked()) {
    print::ShowPreview();
    // The dialog closes once the preview has been shown.
    return true;
  }
  return print::PrintNow(this);
}

// ---------------------------------------------------------------- the project report

ProjectPrintForm::ProjectPrintForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(u"ProjectPrintForm"_s);
  setWindowTitle(u"Prosjektutskrift"_s);
  auto* layout = new QVBoxLayout(this);
  ticks_ = MakeTicks(this, layout, kProjectTicks);
  auto* buttons = new QHBoxLayout;
  print_ = new QPushButton(u"Utskrift"_s, this);
  print_->setDefault(true);
  auto* setup = new QPushButton(u"Skriveroppsett"_s, this);
  setup->setEnabled(shell::HasScreen(u"PrintSetup"_s));
  buttons->addWidget(print_);
  buttons->addWidget(setup);
  layout->addLayout(buttons);
  connect(print_, &QPushButton::clicked, this, [this] {
    if (run()) accept();
  });
  connect(setup, &QPushButton::clicked, this, [] { shell::OpenScreen(u"PrintSetup"_s); });
}

QCheckBox* ProjectPrintForm::tick(const QString& text) const { return FindTick(ticks_, text); }

void ProjectPrintForm::showEvent(QShowEvent* e) {
  LoadTicks(ticks_, kProjectTicks);
  QDialog::showEvent(e);
}

// Keeps the id for run(). It also brings the dialog to the front when it is already open.
void ProjectPrintForm::showFor(qint64 projectId) {
  projectId_ = projectId;
  show();
  raise();
  activateWindow();
}

ProjectReportChoices ProjectPrintForm::choices() const {
  return {ticks_[0]->isChecked(), ticks_[1]->isChecked(), ticks_[2]->isChecked(), ticks_[3]->isChecked()};
}

bool ProjectPrintForm::run() {
  StoreTicks(ticks_, kProjectTicks);
  ProjectReport report;
  report.choices = choices();
  bool found = false;
  QString why;
  if (!ReadProjectReport(dm_.connection(), static_cast<int>(projectId_), &report, &found, &why))
    return Failed(u"Kan ikke lese prosjektet: "_s + why);
  if (!found) return Failed(u"Finner ingen post med dette ID-nummeret."_s);
  PrepareProjectPrintout(report);
  // When a test sets printNow, the prepared report goes to it instead of the printer.
  return printNow ? printNow() : print::PrintNow(this);
}

// ---------------------------------------------------------------- deviation and to-do list

namespace {
// Reads the deviation report and prepares the engine. It tells the user and returns false when the
// read fails or no row has that id.
bool PrepareDeviation(db::Connection& c, int id) {
  DeviationReport r;
  bool found = false;
  QString why;
  if (!ReadDeviationReport(c, id, &r, &found, &why)) return Failed(u"Kan ikke lese avviket: "_s + why);
  if (!found) return Failed(u"Finner ingen post med dette ID-nummeret."_s);
  PrepareDeviationPrintout(r);
  return true;
}
}  // namespace

// The printer is called only when preparation succeeded.
bool PrintDeviation(db::Connection& c, int id, QWidget* parent) { return PrepareDeviation(c, id) && print::PrintNow(parent); }

bool PreviewDeviation(db::Connection& c, int id, QWidget*) {
  if (!PrepareDeviation(c, id)) return false;
  print::ShowPreview();
  return true;
}

bool PrintDeviationToPdf(db::Connection& c, int id, QString* path, QWidget*) {
  if (!PrepareDeviation(c, id)) return false;
  print::TakePrintOrientation();
  QString error;
  // The PDF is written only when the folder exists or could be made. Either failure leaves its
  // message in error.
  const bool ok = print::EnsurePdfFolder(print::PdfFolder(), &error) && print::PrintToPdf(path, &error);
  // The title belonged to this job: a later printout that names none must not write over it.
  print::Engine().PrintTitle = QString::fromLatin1(print::kDefaultPrintTitle);
  // The failure message is shown only when ok is false.
  return ok || Failed(error);
}

bool PrintToDoItems(const QString& initials, const QStringList& items, QWidget* parent) {
  if (!PrepareToDoPrintout(initials, items)) return false;
  const bool ok = print::PrintNow(parent);
  // Puts the engine back whether or not printing succeeded.
  EndToDoPrintout();
  return ok;
}

}  // namespace bedrivo::reports::ui
