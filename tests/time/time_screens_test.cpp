// What only the time screens do: the typed date and times on the record screen, the
// filter panel's toggles, the month overview window, the work settings and the clock.
#include "db/dataset_model.h"
#include "registers/time/calendar_filter.h"
#include "registers/time/month_overview.h"
#include "registers/time/time_register.h"
#include "registers/time/ui/time_list_form.h"
#include "registers/time/ui/time_record_form.h"
#include "registers/time/ui/time_screens.h"
#include "registers/time/ui/time_windows.h"
#include "time_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace bedrivo;
using namespace bedrivo::timereg;
using test::At;

namespace {

// Turns a UTF-8 literal into a QString so texts with å and ø compare as written.
QString U(const char* s) { return QString::fromUtf8(s); }

// Builds the time screens on the suite's data module for each test.
class TimeScreensTest : public test::TimeDbTest {
 protected:
  void SetUp() override {
    TimeDbTest::SetUp();
    if (HasFatalFailure()) return;
    screens = std::make_unique<timereg::ui::TimeScreens>(*dm);
  }
  void TearDown() override {
    // The screens are released first, so they are gone before the base fixture tears down the
    // module they were built on.
    screens.reset();
    TimeDbTest::TearDown();
  }
  // Types into a line editor as the user would, leaving it afterwards.
  static void type(QLineEdit* e, const QString& text) {
    // setText alone emits neither textEdited nor editingFinished, so both are emitted by hand to
    // run the form's handlers as real typing would.
    e->setText(text);
    Q_EMIT e->textEdited(text);
    Q_EMIT e->editingFinished();
  }
  std::unique_ptr<timereg::ui::TimeScreens> screens;
};

TEST_F(TimeScreensTest, TypedDateAndTimesAreCheckedBeforeTheSave) {
  App().period.NewEntryDate = QDate(2026, 12, 7);
  timereg::ui::TimeListForm& list = *screens->list();
  list.showFromMainWindow();
  timereg::ui::TimeRecordForm& form = *screens->record();
  form.showRecord();
  // In the time screens a new record is hourly work on NewEntryDate from the normal start.
  ASSERT_TRUE(form.newRecord());
  EXPECT_EQ(dm->CalendarTable().value(U("timetype")).toInt(), kHourlyWork);
  EXPECT_EQ(form.dateEdit()->text(), U("07.12.2026"));
  EXPECT_EQ(form.fromEdit()->text(), U("07:00"));

  // A time that does not parse is refused and nothing is saved.
  const qint64 before = one(U("SELECT count(*) FROM calendar")).toLongLong();
  // 25 is no hour, so saveRecord refuses, shows the message and leaves the row count as it was.
  type(form.fromEdit(), U("25:00"));
  EXPECT_FALSE(form.saveRecord());
  EXPECT_TRUE(env.answers->messages().join(U("|")).contains(U("Ugyldig klokkeslett: 25:00")))
      << env.answers->messages().join(U("|")).toStdString();
  EXPECT_EQ(one(U("SELECT count(*) FROM calendar")).toLongLong(), before);

  // "1400" to "02": two in the afternoon until two the next night, split on save.
  type(form.dateEdit(), U("08.12"));
  // "1400" is shown back as 14:00; "02" is before the start, so the end falls on the next day.
  type(form.fromEdit(), U("1400"));
  type(form.toEdit(), U("02"));
  EXPECT_EQ(form.fromEdit()->text(), U("14:00"));
  ASSERT_TRUE(form.saveRecord());
  const qint64 id = one(U("SELECT max(id) FROM calendar")).toLongLong();
  EXPECT_EQ(stored(id, "time_from").toDateTime(), At(12, 8, 14));
  EXPECT_EQ(stored(id, "time_to").toDateTime(), At(12, 9, 2));
  // All 12 hours are paid, since the pause at 11:30 lies outside: 1 normal, 6 at 50 % and 5 at 100
  // %.
  EXPECT_DOUBLE_EQ(stored(id, "hours").toDouble(), 1);
  EXPECT_DOUBLE_EQ(stored(id, "hours_50").toDouble(), 6);
  EXPECT_DOUBLE_EQ(stored(id, "hours_100").toDouble(), 5);

  // A saved row: typing a new end time edits it, and the split follows the new times.
  ASSERT_TRUE(dm->CalendarTable().locate(id));
  ASSERT_FALSE(dm->CalendarTable().isEditing());
  // Typing on a saved row that is only being browsed puts the dataset into edit; 14:00-23:00 then
  // leaves 2 hours at 100 %.
  type(form.toEdit(), U("2300"));
  EXPECT_TRUE(dm->CalendarTable().isEditing());
  ASSERT_TRUE(form.saveRecord());
  EXPECT_EQ(stored(id, "time_to").toDateTime(), At(12, 8, 23));
  EXPECT_DOUBLE_EQ(stored(id, "hours_100").toDouble(), 2);

  // "Dupliser timeoppføring" with "Øk dato": the next day, shown on the screen.
  ASSERT_TRUE(dm->CalendarTable().locate(id));
  // The copy is moved a day on, and the form shows its date.
  const qint64 copy = form.duplicate();
  ASSERT_NE(copy, 0);
  EXPECT_EQ(stored(copy, "time_from").toDateTime(), At(12, 9, 14));
  EXPECT_EQ(form.dateEdit()->text(), U("09.12.2026"));
  list.closeList();
}

TEST_F(TimeScreensTest, NewFromTheListIsTodaysHourlyWorkForAnOpenOrder) {
  App().period.NewEntryDate = QDate(2026, 12, 7);
  insert(U("orders"), {{"ordernumber", "8001"}, {"status", U("Ikke startet")}});
  insert(U("orders"), {{"ordernumber", "8002"}, {"status", U("Faktura")}});
  insert(U("orders"), {{"ordernumber", "8003"}, {"status", U("Ferdig")}});
  timereg::ui::TimeListForm& list = *screens->list();
  list.showFromMainWindow();
  // From the list a new row takes today's date, not NewEntryDate, and opens the record form.
  list.newRow();
  db::Dataset& cal = dm->CalendarTable();
  ASSERT_EQ(cal.state(), db::Dataset::State::Insert);
  EXPECT_EQ(cal.value(U("timetype")).toInt(), kHourlyWork);
  EXPECT_EQ(cal.value(U("time_from")).toDateTime(), QDateTime(QDate::currentDate(), QTime(7, 0)));
  EXPECT_TRUE(screens->record()->isVisible());
  EXPECT_EQ(screens->record()->dateEdit()->text(), QDate::currentDate().toString(U("dd.MM.yyyy")));
  QComboBox* orders = screens->record()->linkBox(U("orderid"));
  QStringList offered;
  for (int i = 0; i < orders->count(); ++i) offered << orders->itemText(i);
  // Only the order with status "Ikke startet" is offered, after an empty entry; 8002 and 8003 are
  // left out.
  EXPECT_EQ(offered, (QStringList{QString(), U("8001")}));
  screens->record()->cancelRecord();
  // Outside the time screens a new calendar row stays an appointment.
  list.closeList();
  // With TimeMode off, insert leaves timetype 0.
  CalendarFilter(*dm).TimeMode = false;
  ASSERT_TRUE(cal.insert());
  EXPECT_EQ(cal.value(U("timetype")).toInt(), 0);
  cal.cancel();
}

TEST_F(TimeScreensTest, ThePanelsTogglesSetTheSharedSwitches) {
  timereg::ui::TimeListForm& list = *screens->list();
  list.showFromMainWindow();
  // Showing the list turns TimeMode on and sets the period preset to this week.
  EXPECT_TRUE(CalendarFilter(*dm).TimeMode);
  EXPECT_EQ(App().period.Preset, PeriodPreset::ThisWeek);
  // "Ferdig" turns on the status filter for done rows; a second click turns it off.
  list.toggle(U("Ferdig"))->click();
  EXPECT_TRUE(CalendarFilter(*dm).StatusFilterOn);
  EXPECT_TRUE(CalendarFilter(*dm).ShowDone);
  EXPECT_TRUE(dm->CalendarTable().filter().contains(U("status=20")));
  list.toggle(U("Ferdig"))->click();
  EXPECT_FALSE(CalendarFilter(*dm).StatusFilterOn);
  // "Ikke anført" and "Anført" exclude each other.
  list.toggle(U("Ikke anført"))->click();
  EXPECT_TRUE(dm->CalendarTable().filter().contains(U("read_order=0")));
  EXPECT_TRUE(list.toggle(U("Ikke anført"))->isChecked());
  EXPECT_FALSE(list.toggle(U("Anført"))->isChecked());
  // "Mine" narrows to the current user's id.
  list.toggle(U("Mine"))->click();
  EXPECT_TRUE(dm->CalendarTable().filter().contains(U("userid=") + QString::number(userId)));

  // Opened for an order: that order's rows alone, the panel hidden.
  list.showFor(TimeListFilter(TimeListFor::Order, 42), U("Timer for ordre 42"));
  // The order condition is appended last, in parentheses.
  EXPECT_TRUE(dm->CalendarTable().filter().endsWith(U("(orderid=42)")));
  EXPECT_FALSE(list.filterPanel()->isVisible());
  list.closeList();
}

TEST_F(TimeScreensTest, MonthOverviewWindowShowsTheYearWithNegativesInRed) {
  App().period.CurrentYear = U("2026");
  App().period.ReportPeriodFrom = U("2026.01.01");
  App().period.ReportPeriodTo = U("2026.12.31");
  CalendarFilter(*dm) = CalendarFilterState();
  CalendarFilter(*dm).TimeMode = true;
  // The filter is applied before the insert; the window reads the rows itself when shown.
  ApplyCalendarFilter(*dm, QString());
  insert(U("calendar"), {{"time_from", At(2, 3, 7)}, {"time_to", At(2, 3, 15)}, {"timetype", 1}, {"hours", 7.5},
                         {"hours_50", 0}, {"hours_100", 0}, {"user", userId}});
  timereg::ui::MonthOverviewForm& o = *screens->overview();
  o.show();
  QTableWidget* t = o.table();
  // Row 1 is February: 7.5 against a norm of 150 (20 weekdays) gives -142.5, drawn in red; the
  // empty 50 % cell has no text; row 12 holds the year.
  EXPECT_EQ(t->item(1, kColHours)->text(), U("7.5"));
  EXPECT_EQ(t->item(1, kColNorm)->text(), U("150.0"));
  EXPECT_EQ(t->item(1, kColDiff)->text(), U("-142.5"));
  EXPECT_EQ(t->item(1, kColDiff)->foreground().color(), QColor(Qt::red));
  EXPECT_EQ(t->item(1, kCol50)->text(), QString());
  EXPECT_EQ(t->item(12, kColHours)->text(), U("7.5"));
  o.close();
}

TEST_F(TimeScreensTest, WorkSettingsAreStoredOnlyWhenEveryValueHolds) {
  timereg::ui::WorkSetupForm& w = *screens->workSetup();
  w.load();
  EXPECT_EQ(w.field(U("Arbeid_ArbeidstidStart"))->text(), U("07:00"));
  w.field(U("Arbeid_ArbeidstidStart"))->setText(U("06:30"));
  w.field(U("Arbeid_PauseLengd1"))->setText(U("90"));
  // A 90-minute pause is refused and nothing is written, not even the valid start time.
  EXPECT_FALSE(w.store());
  EXPECT_EQ(SettingText(U("Arbeid_ArbeidstidStart")), U("07:00"));
  w.field(U("Arbeid_PauseLengd1"))->setText(U("45"));
  // A price with a letter is refused; a decimal comma is then accepted as 812.5.
  w.field(U("Arbeid_Timepris"))->setText(U("12a"));
  EXPECT_FALSE(w.store());
  w.field(U("Arbeid_Timepris"))->setText(U("812,50"));
  w.box(U("AutoCorrectHours"))->setChecked(true);
  w.box(U("Arbeid_BorteProsent"))->setChecked(true);
  ASSERT_TRUE(w.store());
  EXPECT_EQ(SettingText(U("Arbeid_ArbeidstidStart")), U("06:30"));
  EXPECT_EQ(SettingText(U("Arbeid_PauseLengd1")), U("45"));
  EXPECT_DOUBLE_EQ(SettingNumber(U("Arbeid_Timepris")), 812.5);
  EXPECT_TRUE(SettingBool(U("AutoCorrectHours")));
  // The checked box is stored as the text "JA".
  EXPECT_EQ(SettingText(U("Arbeid_BorteProsent")), U("JA"));
}

TEST_F(TimeScreensTest, TheClockCountsDownThenUp) {
  timereg::ui::ClockForm& c = *screens->clock();
  c.show();
  // A 5-second countdown and a 3-second stopwatch limit; the "Start opptelling" box makes the
  // stopwatch start when the countdown ends.
  c.countdownSetting()->setText(U("00:00:05"));
  c.stopwatchLimit()->setText(U("00:00:03"));
  const QList<QCheckBox*> boxes = c.findChildren<QCheckBox*>();
  for (QCheckBox* b : boxes)
    if (b->text().startsWith(U("Start opptelling"))) b->setChecked(true);
  c.startCountdown();
  // start is read after startCountdown, so up to a second may lie between them, and either 3 or 2
  // is accepted.
  const QDateTime start = QDateTime::currentDateTime();
  c.tick(start.addSecs(2));
  EXPECT_TRUE(c.countdownDisplay()->text() == U("00:00:03") || c.countdownDisplay()->text() == U("00:00:02"))
      << c.countdownDisplay()->text().toStdString() << " " << c.countdownSetting()->text().toStdString();
  // Past 5 seconds the countdown stops and the stopwatch runs.
  c.tick(start.addSecs(6));
  EXPECT_FALSE(c.countdownRunning());
  EXPECT_TRUE(c.stopwatchRunning());
  // 5 seconds past now is beyond the 3-second limit, so the display is styled red.
  c.tick(QDateTime::currentDateTime().addSecs(5));
  EXPECT_TRUE(c.stopwatchDisplay()->styleSheet().contains(U("red")));
  c.stopStopwatch();
  EXPECT_FALSE(c.stopwatchRunning());
  c.close();
}

}  // namespace
