// The calendar windows as a user works them: the start page lists the user's open to-do
// items and this week's appointments, a tick marks the item ticked done (of two with the same
// text), a new item comes from the one-line input, the warnings show only when there is
// something to warn about; the job record takes clock times only as times of day and
// "Lag oppføring" makes a calendar entry from the job; the calendar list leaves to-do items
// out and exports what it shows.
#include "db/dataset.h"
#include "db/open_table.h"
#include "foundation/scripted_answers.h"
#include "registers/calendar/calendar_register.h"
#include "registers/calendar/ui/calendar_screens.h"
#include "shell/screen_registry.h"
#include "shell/ui/list_form.h"
#include "shell/ui/record_form.h"
#include "calendar_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace bedrivo;
using namespace bedrivo::calendar;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class CalendarScreensTest : public test::CalendarDbTest {
 protected:
  static QStringList texts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  static QAction* command(QWidget* w, const QString& text) {
    for (QAction* a : w->findChildren<QAction*>())
      if (a->text() == text) return a;
    return nullptr;
  }
};

TEST_F(CalendarScreensTest, TheStartPageShowsOpenItemsAndWarningsAndTicksByItem) {
  const qint64 first = entry({{"event_type", 1024}, {"subject", U("Ring kunden")}, {"priority", 1}});
  const qint64 second = entry({{"event_type", 1024}, {"subject", U("Ring kunden")}, {"priority", 2}});
  entry({{"subject", U("Møte")}});
  entry({{"subject", U("Neste uke")}, {"time_from", QDateTime::currentDateTime().addDays(8)},
         {"time_to", QDateTime::currentDateTime().addDays(8)}});
  calendar::ui::CalendarScreens screens(*dm);
  ASSERT_TRUE(shell::OpenScreen(U("TodoList")));
  calendar::ui::StartPageForm* page = screens.startPage();
  EXPECT_EQ(texts(page->toDoList()), (QStringList{U("Ring kunden"), U("Ring kunden")}));
  ASSERT_EQ(page->appointmentList()->count(), 1);
  EXPECT_TRUE(page->appointmentList()->item(0)->text().endsWith(U("  Møte")));
  for (const char* w : {"Sertifikater", "Avvik", "Ordre", "Innkjøp"})
    EXPECT_TRUE(page->warningPanel(U(w))->isHidden()) << w;

  // The second of the two, though they read the same.
  page->toDoList()->item(1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(env.answers->messages().isEmpty()) << env.answers->messages().join(U("|")).toStdString();
  EXPECT_EQ(stored(second, "status").toInt(), 20);
  EXPECT_EQ(stored(first, "status").toInt(), 0);
  EXPECT_EQ(page->toDoList()->count(), 1);

  env.answers->text(U("Bestill stillas"));
  EXPECT_TRUE(page->newToDo());
  // Without a priority it comes first.
  EXPECT_EQ(texts(page->toDoList()), (QStringList{U("Bestill stillas"), U("Ring kunden")}));
  EXPECT_EQ(env.answers->questions().value(0), U("Skriv inn tekst på ny oppgave:"));

  insert(U("deviations"), {{"status", 1}, {"deviationdate", QDate::currentDate().addDays(-2)}});
  insert(U("orders"), {{"ordernumber", 5}, {"status", U("Pågående")}, {"userid", userId},
                       {"orderdate", QDate::currentDate()}});
  page->refill();
  EXPECT_FALSE(page->warningPanel(U("Avvik"))->isHidden());
  EXPECT_TRUE(page->warning(U("Avvik"))->text().startsWith(U("Det er 1 åpne avvik.")));
  EXPECT_FALSE(page->warningPanel(U("Ordre"))->isHidden());
  EXPECT_TRUE(page->warningPanel(U("Innkjøp"))->isHidden());

  // Items where the user is among the persons, as the setting asks.
  const qint64 other = insert(U("users"), {{"username", "kari"}, {"initials", "KB"}});
  entry({{"event_type", 1024}, {"subject", U("Kari sin")}, {"userid", other}, {"persons", U("KB, OL")}});
  page->involvedBox()->setChecked(true);
  EXPECT_TRUE(texts(page->toDoList()).contains(U("Kari sin")));
  EXPECT_TRUE(SettingBool(U("ShowInvolvedInToDo")));
}

TEST_F(CalendarScreensTest, AJobKeepsClockTimesAndBecomesAnEntry) {
  calendar::ui::CalendarScreens screens(*dm);
  ASSERT_TRUE(shell::OpenScreen(U("JobList")));
  bedrivo::ui::RecordForm* record = screens.jobRecord();
  ASSERT_TRUE(record->newRecord());
  record->dataset().setValue(U("job"), 5);
  record->dataset().setValue(U("subject"), U("Service"));
  record->dataset().setValue(U("hours"), 2.0);
  screens.jobFromEdit()->setText(U("25:00"));
  EXPECT_FALSE(record->saveRecord());
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM jobs")).toInt(), 0);
  EXPECT_TRUE(env.answers->messages().join(U("|")).contains(U("Ugyldig klokkeslett: 25:00")));
  screens.jobFromEdit()->setText(U("07:30"));
  ASSERT_TRUE(record->saveRecord());
  EXPECT_EQ(one(U("SELECT time_from FROM jobs WHERE job=5")).toDateTime(), QDateTime(kJobClockDay, QTime(7, 30)));
  EXPECT_TRUE(one(U("SELECT time_to FROM jobs WHERE job=5")).isNull());

  const qint64 id = screens.MakeEntryFromJob();
  ASSERT_NE(id, 0);
  EXPECT_EQ(stored(id, "time_from").toDateTime(), QDateTime(QDate::currentDate(), QTime(7, 30)));
  EXPECT_EQ(stored(id, "time_to").toDateTime(), QDateTime(QDate::currentDate(), QTime(9, 30)));
  EXPECT_EQ(stored(id, "subject").toString(), U("Service"));
}

TEST_F(CalendarScreensTest, TheCalendarListShowsOpenAppointmentsAndExportsThem) {
  entry({{"subject", U("Avtale")}});
  entry({{"subject", U("Oppgave")}, {"event_type", 1024}});
  entry({{"subject", U("Ferdig")}, {"status", 20}});
  calendar::ui::CalendarScreens screens(*dm);
  ASSERT_TRUE(shell::OpenScreen(U("CalendarList")));
  db::Dataset& cal = dm->CalendarTable();
  ASSERT_EQ(cal.rowCount(), 1);
  EXPECT_EQ(cal.valueAt(0, U("subject")).toString(), U("Avtale"));
  QAction* done = command(screens.calendarList(), U("Utført"));
  ASSERT_NE(done, nullptr);
  done->trigger();
  ASSERT_EQ(cal.rowCount(), 1);
  EXPECT_EQ(cal.valueAt(0, U("subject")).toString(), U("Ferdig"));
  const QString file = env.path(U("kalender.ics"));
  ASSERT_TRUE(screens.ExportShown(file));
  const QByteArray ics = test::ReadAll(file);
  EXPECT_TRUE(ics.contains("SUMMARY;LANGUAGE=no:Ferdig\r\n"));
  EXPECT_FALSE(ics.contains("Avtale"));
  EXPECT_TRUE(ics.contains("X-WR-CALNAME:ola@"));
}

}  // namespace
