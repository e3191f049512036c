/*
 * Builds the time registration windows once and wires them together. The record form is handed to
 * the list, and the calendar table's new-row rules get a hook that prefills time rows. The list's
 * overview, distribution and settings signals open their windows, and the screen and related-list
 * names are registered with the shell so the main window and other registers can open them. The
 * destructor drops those screen and related-list registrations again.
 */
#include "registers/time/ui/time_screens.h"

#include "db/database_module.h"
#include "registers/time/calendar_filter.h"
#include "registers/time/ui/time_list_form.h"
#include "registers/time/ui/time_record_form.h"
#include "registers/time/ui/time_windows.h"
#include "shell/screen_registry.h"
#include "shell/ui/related_lists.h"

#include <QPointer>

namespace bedrivo::timereg::ui {

using namespace Qt::StringLiterals;

TimeScreens::TimeScreens(db::DatabaseModule& dm, QObject* parent)
    : QObject(parent),
      record_(std::make_unique<TimeRecordForm>(dm)),
      list_(std::make_unique<TimeListForm>(dm)),
      overview_(std::make_unique<MonthOverviewForm>(dm)),
      distribution_(std::make_unique<HourDistributionForm>(dm)),
      workSetup_(std::make_unique<WorkSetupForm>()),
      clock_(std::make_unique<ClockForm>()) {
  list_->setRecordForm(record_.get());
  // New rows made from these screens while the table holds time registrations; the
  // table's own new-row values come first.
  QPointer<TimeListForm> list(list_.get());
  QPointer<TimeRecordForm> record(record_.get());
  db::DatabaseModule* module = &dm;
  // The QPointer guards make the hook do nothing once either form is destroyed. When both forms
  // are visible the record form wins, and a row started from the list alone takes today's date.
  dm.CalendarTable().rules().newRecord.push_back([list, record, module](db::Dataset&) {
    if (!list || !record || !CalendarFilter(*module).TimeMode) return;
    if (record->isVisible()) record->startNew(false);
    else if (list->isVisible()) record->startNew(true);
  });
  connect(list_.get(), &TimeListForm::overviewRequested, overview_.get(), [this] {
    overview_->show();
    overview_->raise();
  });
  connect(list_.get(), &TimeListForm::distributionRequested, distribution_.get(),
          &HourDistributionForm::showDistribution);
  connect(list_.get(), &TimeListForm::settingsRequested, workSetup_.get(), [this] { workSetup_->exec(); });
  shell::RegisterScreen(u"TimeList"_s, [this] { list_->showFromMainWindow(); });
  // "SIST ÅPNET" has put the table on the record.
  shell::RegisterScreen(u"TimeRecord"_s, [this] { record_->showRecord(); });
  shell::RegisterScreen(u"Clock"_s, [this] {
    clock_->show();
    clock_->raise();
  });
  shell::RegisterScreen(u"WorkSetup"_s, [this] { workSetup_->exec(); });
  bedrivo::ui::RegisterRelatedList(u"timeregistrations"_s, [this](const QString& condition, const QString& caption) {
    list_->showFor(condition, caption);
  });
}

TimeScreens::~TimeScreens() {
  // This must name every screen registered in the constructor, because each registered lambda
  // captures this.
  for (const char* key : {"TimeList", "TimeRecord", "Clock", "WorkSetup"}) shell::UnregisterScreen(QString::fromLatin1(key));
  bedrivo::ui::UnregisterRelatedList(u"timeregistrations"_s);
}

}  // namespace bedrivo::timereg::ui
