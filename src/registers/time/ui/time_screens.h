#pragma once
// The time registration windows, created once and hidden when closed: the list and record
// screens, the month overview, the hour distribution, the work settings and the clock. The
// main window's "Timeregistrering" ("TimeList"), "SIST ÅPNET" ("TimeRecord"), "Klokker" ("Clock") and the settings'
// "Arbeid" ("WorkSetup") open them; other registers open the list for one of their records
// as "timeregistrations".
#include <QObject>
#include <memory>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::timereg::ui {

class TimeListForm;
class TimeRecordForm;
class MonthOverviewForm;
class HourDistributionForm;
class WorkSetupForm;
class ClockForm;

class TimeScreens : public QObject {
  Q_OBJECT
 public:
  explicit TimeScreens(db::DatabaseModule& dm, QObject* parent = nullptr);
  ~TimeScreens() override;

  TimeListForm* list() const { return list_.get(); }
  TimeRecordForm* record() const { return record_.get(); }
  MonthOverviewForm* overview() const { return overview_.get(); }
  HourDistributionForm* distribution() const { return distribution_.get(); }
  WorkSetupForm* workSetup() const { return workSetup_.get(); }
  ClockForm* clock() const { return clock_.get(); }

 private:
  std::unique_ptr<TimeRecordForm> record_;
  std::unique_ptr<TimeListForm> list_;
  std::unique_ptr<MonthOverviewForm> overview_;
  std::unique_ptr<HourDistributionForm> distribution_;
  std::unique_ptr<WorkSetupForm> workSetup_;
  std::unique_ptr<ClockForm> clock_;
};

}  // namespace bedrivo::timereg::ui
