#pragma once
// The calendar windows, created once and hidden when closed: the calendar list and record
// ("Kalender", "Kalenderdata"), the start page with the to-do list, the appointments and
// the warnings ("Oppgaver"), and the standard jobs' list and record ("Standardjobber").
// The main window's "K&alender", "TODO" and "&Jobber" open them through the screen keys
// "CalendarList", "TodoList" and "JobList".
#include "registers/calendar/start_page.h"

#include <QObject>
#include <QWidget>
#include <memory>

class QCalendarWidget;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace bedrivo::db {
class DatabaseModule;
}
namespace bedrivo::ui {
class ListForm;
class RecordForm;
}  // namespace bedrivo::ui

namespace bedrivo::calendar::ui {

// The start page (CalendarToDoListForm, "Oppgaver").
class StartPageForm : public QWidget {
  Q_OBJECT
 public:
  explicit StartPageForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  QListWidget* toDoList() const { return todo_; }
  QListWidget* appointmentList() const { return appointments_; }
  QCheckBox* involvedBox() const { return involved_; }
  // The warning panels by name: "Sertifikater", "Avvik", "Ordre", "Innkjøp".
  QLabel* warning(const QString& name) const;
  QWidget* warningPanel(const QString& name) const;
  // The id of the to-do item selected; 0 for none.
  qint64 selectedToDo() const;

 public Q_SLOTS:
  // "Denne uken", then every list and panel filled.
  void showPage();
  void refill();
  // "Ny": a new to-do item with the text asked for.
  bool newToDo();
  // The selected item in the calendar record / the time registration screen.
  bool openToDo();
  bool openToDoAsTime();
  bool openAppointment(QListWidgetItem* item);
  // The month calendar: the period dialog, then the appointments again.
  void choosePeriod();

 Q_SIGNALS:
  // A calendar row (by id) to be shown in the calendar record screen.
  void openInCalendar(qint64 id);

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void ticked(QListWidgetItem* item);

  db::DatabaseModule& dm_;
  QListWidget *todo_ = nullptr, *appointments_ = nullptr;
  QCheckBox* involved_ = nullptr;
  QCalendarWidget* month_ = nullptr;
  QLabel* period_ = nullptr;
  QList<QWidget*> panels_;
  QList<QLabel*> warnings_;
  bool filling_ = false;
};

class CalendarScreens : public QObject {
  Q_OBJECT
 public:
  explicit CalendarScreens(db::DatabaseModule& dm, QObject* parent = nullptr);
  ~CalendarScreens() override;

  bedrivo::ui::ListForm* calendarList() const { return calendar_.get(); }
  bedrivo::ui::RecordForm* calendarRecord() const;
  QDateTimeEdit* fromEdit() const { return from_; }
  QDateTimeEdit* toEdit() const { return to_; }
  StartPageForm* startPage() const { return start_.get(); }
  bedrivo::ui::ListForm* jobList() const { return jobs_.get(); }
  bedrivo::ui::RecordForm* jobRecord() const;
  QLineEdit* jobFromEdit() const { return jobFrom_; }
  QLineEdit* jobToEdit() const { return jobTo_; }

 public Q_SLOTS:
  // "Kalender" from the main window: calendar mode, open items, the filter applied.
  void ShowCalendarList();
  void ShowStartPage();
  void ShowJobList();
  // "Eksporter kalender": the rows of the list's filter to the file (asks when empty).
  bool ExportShown(QString path = QString());
  // "Lag oppføring": a new entry from the job under the cursor, shown in the time screen.
  qint64 MakeEntryFromJob();

 private:
  void buildCalendar();
  void buildJobs();
  void showTimes();
  void timeEdited(bool from);
  void showJobTimes();
  bool storeJobTimes();
  void applyCalendar(const QString& condition);

  db::DatabaseModule& dm_;
  std::unique_ptr<bedrivo::ui::ListForm> calendar_, jobs_;
  std::unique_ptr<StartPageForm> start_;
  QDateTimeEdit *from_ = nullptr, *to_ = nullptr;
  QLineEdit *jobFrom_ = nullptr, *jobTo_ = nullptr;
  bool showingTimes_ = false;
};

}  // namespace bedrivo::calendar::ui
