// The calendar table's rules for time registrations, the shared filter's time-list
// conditions, the month overview, hours into order lines and bedrivo-cli hours.
#include "db/open_table.h"
#include "registers/time/calendar_filter.h"
#include "registers/time/month_overview.h"
#include "registers/time/registrations.h"
#include "registers/time/time_register.h"
#include "support/program_run.h"
#include "time_fixture.h"

using namespace bedrivo;
using namespace bedrivo::timereg;
using test::At;

namespace {

// Turns a UTF-8 literal into a QString, so texts with å and ø in these tests compare exactly as
// written.
QString U(const char* s) { return QString::fromUtf8(s); }

// Adds helpers for registrations made through AddRegistration and for bare order rows.
class TimeRegistration : public test::TimeDbTest {
 protected:
  // Builds a registration from the span and goes through AddRegistration, which returns 0 on
  // refusal and puts its reason in why; a refusal is recorded as a failure, but the 0 is still
  // returned to the caller.
  qint64 add(const QDateTime& from, const QDateTime& to, int type = kHourlyWork, qint64 order = 0, bool done = false) {
    NewRegistration r;
    r.userId = userId;
    r.from = from;
    r.to = to;
    r.timetype = type;
    r.orderId = order;
    r.done = done;
    QString why;
    const qint64 id = AddRegistration(*dm, r, &why);
    EXPECT_NE(id, 0) << why.toStdString();
    return id;
  }
  // Inserts the order row directly with status "Ikke startet", the status the screens test shows
  // being offered on the record screen.
  qint64 order(const char* number) {
    return insert(U("orders"), {{"ordernumber", number}, {"status", U("Ikke startet")}, {"vatcode", 0}});
  }
};

// Under strict mode a missing or ill-typed value fails the insert instead of being coerced, so
// this checks that the defaults set on insert and the columns filled on post make a row the server
// accepts.
TEST_F(TimeRegistration, ANewRowStartsOnTheEntryDateAndSavesUnderStrictMode) {
  // The rest of the test only means something if the session really runs in strict mode.
  ASSERT_TRUE(one(U("SELECT @@sql_mode")).toString().contains(U("STRICT_TRANS_TABLES")));
  App().period.NewEntryDate = QDate(2026, 12, 7);
  db::Dataset& cal = dm->CalendarTable();
  // insert() fills the row from NewEntryDate and the normal working time 07:00 to 15:00, with the
  // current user and type 0.
  ASSERT_TRUE(cal.insert());
  EXPECT_EQ(cal.value(U("time_from")).toDateTime(), At(12, 7, 7));
  EXPECT_EQ(cal.value(U("time_to")).toDateTime(), At(12, 7, 15));
  // created is filled on insert with a value whose text is ten characters long.
  EXPECT_EQ(cal.value(U("created")).toString().size(), 10);
  EXPECT_EQ(cal.value(U("userid")).toLongLong(), userId);
  EXPECT_EQ(cal.value(U("timetype")).toInt(), 0);
  cal.setValue(U("timetype"), kHourlyWork);
  cal.setValue(U("time_from"), At(12, 8, 7));
  cal.setValue(U("time_to"), At(12, 8, 15));
  // The post computes hours for the day now set: 07:00-15:00 less the 30-minute pause at 11:30
  // gives 7.5 normal hours.
  ASSERT_TRUE(cal.post()) << cal.lastError().toStdString();
  // When the saved row is no longer current, lostId supplies the id it was saved under.
  const qint64 id = cal.hasCurrent() ? cal.currentId() : cal.lostId();
  EXPECT_DOUBLE_EQ(stored(id, "hours").toDouble(), 7.5);
  EXPECT_EQ(stored(id, "user_created").toLongLong(), userId);
  // read_order starts at 0; TransferHoursToOrder sets it to 1 in a test below.
  EXPECT_EQ(stored(id, "read_order").toInt(), 0);
  EXPECT_FALSE(stored(id, "deadline").isNull());
  // The next new registration starts on the day of the last one saved.
  EXPECT_EQ(App().period.NewEntryDate, QDate(2026, 12, 8));
}

// Each case saves one row over the same span and checks which event_type the save leaves and
// whether hours are recomputed or kept.
TEST_F(TimeRegistration, TheSaveRuleSplitsKeepsTypedHoursAndSetsTheKind) {
  struct Case {
    const char* what;
    int timetype;
    int eventType;
    const char* link;  // a link column set to 1
    // When set, hours is given 3 by hand before the post.
    bool typedHours;
    // The AutoCorrectHours setting used for this case.
    bool autoCorrect;
    int wantKind;
    double wantHours;  // normal hours after the save
  };
  // Monday 2026-12-07 08:00-16:00 with the lunch pause: 6.5 normal, 1 at 50 %.
  const Case cases[] = {
      {"hourly work", 1, 0, nullptr, false, false, 0, 6.5},
      {"a to-do kind is never kept", 1, 1024, nullptr, false, false, 0, 6.5},
      {"project and tender", 2, 0, nullptr, false, false, 4, 6.5},
      {"project additional", 3, 0, nullptr, false, false, 4, 6.5},
      {"time off", 7, 0, nullptr, false, false, 16, 6.5},
      {"holiday", 9, 0, nullptr, false, false, 20, 6.5},
      {"absence keeps its kind", 16, 3, nullptr, false, false, 3, 6.5},
      {"typed hours are kept", 1, 0, nullptr, true, false, 0, 3},
      {"unless the settings correct them", 1, 0, nullptr, true, true, 0, 6.5},
      {"appointment on equipment", 0, 0, "assetid", false, false, 5, 0},
      {"appointment on a project", 0, 0, "projectid", false, false, 1028, 0},
      {"appointments get no hours", 0, 0, nullptr, false, true, 0, 0},
  };
  db::Dataset& cal = dm->CalendarTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written for every case so that one case's value does not carry into the next.
    setting("AutoCorrectHours", c.autoCorrect ? "1" : "0");
    ASSERT_TRUE(cal.insert());
    cal.setValue(U("time_from"), At(12, 7, 8));
    cal.setValue(U("time_to"), At(12, 7, 16));
    cal.setValue(U("timetype"), c.timetype);
    cal.setValue(U("event_type"), c.eventType);
    cal.setValue(U("persons"), U("OL, KK"));
    // Only the two appointment cases set a link column, and the kind they expect depends on which
    // one.
    if (c.link) cal.setValue(QString::fromLatin1(c.link), 1);
    // Typed hours of 3 stand unless AutoCorrectHours is on, in which case the save replaces them
    // with the 6.5 worked out from the clock.
    if (c.typedHours) cal.setValue(U("hours"), 3);
    ASSERT_TRUE(cal.post()) << cal.lastError().toStdString();
    const qint64 id = cal.hasCurrent() ? cal.currentId() : cal.lostId();
    EXPECT_EQ(stored(id, "event_type").toInt(), c.wantKind);
    EXPECT_DOUBLE_EQ(stored(id, "hours").toDouble(), c.wantHours);
    // On every time row whose hours were not typed, the hour from 15:00 to 16:00 lands at 50 %;
    // appointments (type 0) get no split.
    if (!c.typedHours && c.timetype > 0) EXPECT_DOUBLE_EQ(stored(id, "hours_50").toDouble(), 1);
    // Invited people belong to appointments only.
    EXPECT_EQ(stored(id, "persons").toString(), c.timetype ? QString() : U("OL, KK"));
  }
}

// Two identical rows, one of them then given typed hours of 6; both then have their end moved to
// 17:00.
TEST_F(TimeRegistration, NewTimesSplitAgainUnlessTheHoursWereTyped) {
  db::Dataset& cal = dm->CalendarTable();
  // An empty filter so both rows can be located in the view.
  ASSERT_TRUE(cal.setView(QString(), U("time_from")));
  const qint64 computed = add(At(12, 7, 7), At(12, 7, 15));
  const qint64 typed = add(At(12, 7, 7), At(12, 7, 15));
  ASSERT_TRUE(cal.locate(typed));
  cal.setValue(U("hours"), 6);
  ASSERT_TRUE(cal.post());
  for (qint64 id : {computed, typed}) {
    ASSERT_TRUE(cal.locate(id));
    cal.setValue(U("time_to"), At(12, 7, 17));
    ASSERT_TRUE(cal.post()) << cal.lastError().toStdString();
  }
  // The computed row is split again: 07:00-15:00 less the pause is 7.5 normal, and 15:00-17:00 is
  // 2 at 50 %.
  EXPECT_DOUBLE_EQ(stored(computed, "hours").toDouble(), 7.5);
  EXPECT_DOUBLE_EQ(stored(computed, "hours_50").toDouble(), 2);
  // The typed row keeps its 6 hours and gets no overtime.
  EXPECT_DOUBLE_EQ(stored(typed, "hours").toDouble(), 6);
  EXPECT_DOUBLE_EQ(stored(typed, "hours_50").toDouble(), 0);
}

TEST_F(TimeRegistration, ADuplicateMovesADayOnAndIsSplitForItsOwnDay) {
  const qint64 p = insert(U("project"), {{"projectnumber", "P-1"}});
  NewRegistration r;
  r.userId = userId;
  r.from = At(12, 11, 7);  // Friday
  r.to = At(12, 11, 15);
  r.projectId = p;
  r.subject = U("Montering");
  QString why;
  const qint64 friday = AddRegistration(*dm, r, &why);
  ASSERT_NE(friday, 0) << why.toStdString();
  db::Dataset& cal = dm->CalendarTable();
  // The view is narrowed to the Friday row so that it is the current row DuplicateRegistration
  // copies.
  ASSERT_TRUE(cal.setView(U("id=") + QString::number(friday), U("time_from")));
  ASSERT_TRUE(cal.locate(friday));
  // true moves the copy one day on, to the Saturday.
  const qint64 saturday = DuplicateRegistration(*dm, true, &why);
  ASSERT_NE(saturday, 0) << why.toStdString();
  EXPECT_EQ(stored(saturday, "time_from").toDateTime(), At(12, 12, 7));
  EXPECT_EQ(stored(saturday, "subject").toString(), U("Montering"));
  EXPECT_EQ(stored(saturday, "projectid").toLongLong(), p);
  // On the Saturday nothing counts as normal time: the 8-hour span less the 30-minute pause gives
  // 7.5, all at 50 %.
  EXPECT_DOUBLE_EQ(stored(saturday, "hours").toDouble(), 0);
  EXPECT_DOUBLE_EQ(stored(saturday, "hours_50").toDouble(), 7.5);
  ASSERT_TRUE(cal.locate(friday));
  // false keeps the date, and the copy gets the weekday split again with 7.5 normal hours.
  const qint64 same = DuplicateRegistration(*dm, false, &why);
  EXPECT_EQ(stored(same, "time_from").toDateTime(), At(12, 11, 7));
  EXPECT_DOUBLE_EQ(stored(same, "hours").toDouble(), 7.5);
}

// AbsenceStatusFollowsClock sets the current absence row's status from a given now and returns
// whether it changed it; now here is noon on a Thursday.
TEST_F(TimeRegistration, AbsenceFollowsTheClockOnlyWhereItMayWrite) {
  const QDateTime now = At(12, 10, 12);
  struct Case {
    const char* what;
    QDateTime from;
    int timetype, timetype2, status, want;
  };
  // A begun absence is set done, one not yet begun loses its done mark, and rows with timetype2 0
  // or a type other than kAbsence stay as they are.
  const Case cases[] = {
      {"begun, not done", At(12, 9, 8), kAbsence, 17, 0, kDone},
      {"ahead, marked done", At(12, 11, 8), kAbsence, 17, kDone, 0},
      {"begun and done", At(12, 9, 8), kAbsence, 17, kDone, kDone},
      {"no kind of absence", At(12, 9, 8), kAbsence, 0, 0, 0},
      {"not absence", At(12, 9, 8), kHourlyWork, 17, 0, 0},
  };
  db::Dataset& cal = dm->CalendarTable();
  ASSERT_TRUE(cal.setView(QString(), U("time_from")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 id = insert(U("calendar"), {{"time_from", c.from}, {"time_to", c.from.addSecs(8 * 3600)},
                                             {"timetype", c.timetype}, {"timetype2", c.timetype2},
                                             {"status", c.status}, {"hours", 7.5}});
    // Refresh so the row inserted with SQL is in the dataset before locate.
    ASSERT_TRUE(cal.refresh());
    ASSERT_TRUE(cal.locate(id));
    // Returns true exactly when the stored status had to change.
    EXPECT_EQ(AbsenceStatusFollowsClock(cal, now), c.want != c.status);
    EXPECT_EQ(stored(id, "status").toInt(), c.want);
    // Whatever the outcome, the dataset is not left in edit state.
    EXPECT_FALSE(cal.isEditing());
  }
  // A reader changes nothing.
  const qint64 id = insert(U("calendar"), {{"time_from", At(12, 9, 8)}, {"time_to", At(12, 9, 16)},
                                           {"timetype", kAbsence}, {"timetype2", 16}, {"status", 0}});
  // The module's user is made a reader of calendar and the table reopened, so the dataset is
  // read-only.
  readOnlyUser(U("calendar"));
  ASSERT_TRUE(db::OpenTable(cal));
  ASSERT_TRUE(cal.isReadOnly());
  ASSERT_TRUE(cal.locate(id));
  // Although this row is begun and not done, nothing is written and false comes back.
  EXPECT_FALSE(AbsenceStatusFollowsClock(cal, now));
  EXPECT_EQ(stored(id, "status").toInt(), 0);
}

// A second module on its own connection edits the same row: a changes subject, b changes status,
// each from the row as first read.
TEST_F(TimeRegistration, TwoWorkstationsSavingOneRowKeepBothChanges) {
  const qint64 id = add(At(12, 7, 7), At(12, 7, 15));
  test::RegisteredModule other;
  ASSERT_TRUE(other.Connect(db_->params()));
  db::Dataset& a = dm->CalendarTable();
  db::Dataset& b = other.CalendarTable();
  for (db::Dataset* d : {&a, &b}) {
    ASSERT_TRUE(d->setView(U("id=") + QString::number(id), U("time_from")));
    // The other module's table may not be open yet; OpenTable runs only when it is not.
    ASSERT_TRUE(d->isOpen() || db::OpenTable(*d));
    ASSERT_TRUE(d->locate(id));
  }
  ASSERT_TRUE(a.setValue(U("subject"), U("Service")));
  ASSERT_TRUE(b.setValue(U("status"), kDone));
  // a posts first, and b's later post must not write back the old subject, so both changes end up
  // in the row and hours stay 7.5.
  ASSERT_TRUE(a.post()) << a.lastError().toStdString();
  ASSERT_TRUE(b.post()) << b.lastError().toStdString();
  EXPECT_EQ(stored(id, "subject").toString(), U("Service"));
  EXPECT_EQ(stored(id, "status").toInt(), kDone);
  EXPECT_DOUBLE_EQ(stored(id, "hours").toDouble(), 7.5);
}

// Checks the SQL condition text for each time-list kind, then how those conditions and the free
// text narrow the calendar table.
TEST_F(TimeRegistration, TimeListConditionsAndTheFreeTextFilter) {
  const struct {
    TimeListFor kind;
    qint64 id, sub;
    const char* want;
  } cases[] = {
      {TimeListFor::Project, 5, 0, "projectid=5"},
      {TimeListFor::ProjectAdditional, 5, 0, "projectid=5 AND timetype=3"},
      {TimeListFor::SubProject, 5, 9, "projectid=5 AND systemid=9"},
      {TimeListFor::SubProjectAdditional, 5, 9, "projectid=5 AND systemid=9 AND timetype=3"},
      {TimeListFor::Asset, 4, 0, "assetid=4"},
      {TimeListFor::Order, 12, 0, "orderid=12"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeListFilter(c.kind, c.id, c.sub), QString::fromLatin1(c.want));
  // The quote is escaped with a backslash, and the text is searched with like in both subject and
  // location.
  EXPECT_EQ(FreeTextCondition(U("O'Neil")), U("(subject like '%O\\'Neil%' OR location like '%O\\'Neil%')"));

  // mine matches order 12 and the free text; the second row is on order 13 and its subject lacks
  // "O'Neil".
  const qint64 mine = insert(U("calendar"), {{"time_from", At(3, 2, 8)}, {"time_to", At(3, 2, 9)}, {"timetype", 1},
                                             {"orderid", 12}, {"user", userId}, {"subject", U("O'Neil rabatt")},
                                             {"status", kDone}});
  insert(U("calendar"), {{"time_from", At(3, 2, 8)}, {"time_to", At(3, 2, 9)}, {"timetype", 1}, {"orderid", 13},
                         {"user", userId}, {"subject", U("Neil rabatt")}});
  // Turned on first to show that FilterTimeListFor switches the status filter off, so the done row
  // mine still shows.
  CalendarFilter(*dm).StatusFilterOn = true;
  ASSERT_TRUE(FilterTimeListFor(*dm, TimeListFilter(TimeListFor::Order, 12)));
  EXPECT_FALSE(CalendarFilter(*dm).StatusFilterOn);
  EXPECT_EQ(values(dm->CalendarTable(), U("id")), QStringList{QString::number(mine)});
  // The free text goes through the time-mode filter of the period.
  CalendarFilter(*dm).TimeMode = true;
  App().period.ReportPeriodFrom = U("2026.01.01");
  App().period.ReportPeriodTo = U("2026.12.31");
  // With TimeMode on, the free text joins the period filter; the 2026 period covers the rows, and
  // only mine contains "O'Neil".
  ApplyCalendarFilter(*dm, FreeTextCondition(U("O'Neil")));
  ASSERT_TRUE(dm->CalendarTable().refresh());
  EXPECT_EQ(values(dm->CalendarTable(), U("id")), QStringList{QString::number(mine)});
}

// Each row spans one hour but carries its own hours, so the overview sums stored hours rather than
// clock spans.
TEST_F(TimeRegistration, MonthOverviewSumsByKindWithTheNorm) {
  auto row = [&](const QDateTime& from, int type, double h, double h50 = 0, double h100 = 0) {
    insert(U("calendar"), {{"time_from", from}, {"time_to", from.addSecs(3600)}, {"timetype", type}, {"hours", h},
                           {"hours_50", h50}, {"hours_100", h100}, {"user", userId}, {"userid", userId}});
  };
  row(At(1, 5, 7), kHourlyWork, 7.5, 2, 1);
  row(At(1, 6, 7), kProjectAdditional, 7.5);
  row(At(1, 7, 7), kAbsence, 7.5);
  row(At(1, 8, 7), kTimeOff, 7.5);
  row(At(1, 9, 7), kHoliday, 7.5);
  row(At(3, 2, 7), kHourlyWork, 4.25);
  // Inside the 2025-2026 period, so ReadOverviewRows returns it among the 7 rows, but
  // ComputeMonthOverview for 2026 leaves it out.
  row(At(1, 5, 7, 0, 2025), kHourlyWork, 100);  // another year's January
  CalendarFilterState& s = CalendarFilter(*dm);
  // Reset so no status or user switch from earlier narrows the rows read.
  s = CalendarFilterState();
  s.TimeMode = true;
  App().period.ReportPeriodFrom = U("2025.01.01");
  App().period.ReportPeriodTo = U("2026.12.31");
  ApplyCalendarFilter(*dm, QString());
  QList<OverviewRow> rows;
  QString why;
  ASSERT_TRUE(ReadOverviewRows(*dm, &rows, &why)) << why.toStdString();
  EXPECT_EQ(rows.size(), 7);
  const MonthOverview o = ComputeMonthOverview(rows, 2026);
  // January: hours 15 is the hourly 7.5 plus the project additional 7.5; sum 18 adds 2 and 1; the
  // three 7.5 columns take the time off, absence and holiday rows; total 33 = 18 + 22.5; norm 165
  // is 22 weekdays times 7.5.
  const std::array<double, kOverviewColumns> january = {15, 2, 1, 18, 7.5, 7.5, 7.5, 33, 165, 33 - 165};
  for (int k = 0; k < kOverviewColumns; ++k) {
    SCOPED_TRACE(OverviewHeadings()[k].toStdString());
    EXPECT_DOUBLE_EQ(o.cells[0][k], january[k]);
  }
  // Months are indexes 0 to 11, so 2 is March; index 12 holds the whole year.
  EXPECT_DOUBLE_EQ(o.cells[2][kColTotal], 4.25);
  EXPECT_DOUBLE_EQ(o.cells[1][kColNorm], 150);  // 20 weekdays in February 2026
  EXPECT_DOUBLE_EQ(o.cells[12][kColTotal], 37.25);
  // 2026 has 261 weekdays: 52 whole weeks plus one extra Thursday.
  EXPECT_DOUBLE_EQ(o.cells[12][kColNorm], 261 * 7.5);
  EXPECT_DOUBLE_EQ(o.cells[12][kColDiff], 37.25 - 261 * 7.5);

  // One decimal and only month 3 give a heading and one month line, with nine-character columns
  // after the month name; 4.25 shows as 4.3, -160.75 as -160.8, and the norm 165 is 22 March
  // weekdays times 7.5.
  const QStringList text = MonthOverviewText(o, 1, {3}).split(U("\n"));
  ASSERT_EQ(text.size(), 2);
  EXPECT_EQ(text[0].simplified(), U("2026 timer 50% 100% sum avsp. fråvær ferie total min. diff."));
  // Zero cells stay empty.
  EXPECT_EQ(text[1], U("Mars") + QString(6, u' ') + U("4.3").rightJustified(9) + QString(9 * 2, u' ') +
                         U("4.3").rightJustified(9) + QString(9 * 3, u' ') + U("4.3").rightJustified(9) +
                         U("165.0").rightJustified(9) + U("-160.8").rightJustified(9));
  // Two decimals keep 4.25 and -160.75 exactly; CSV month lines are labelled year-month.
  EXPECT_EQ(MonthOverviewCsv(o, 2, {3}).split(U("\n"))[1], U("2026-03;4.25;0.00;0.00;4.25;0.00;0.00;0.00;4.25;165.00;-160.75"));
  // An empty month list gives all twelve months plus the heading and a sum line, 14 lines in all.
  const QStringList year = MonthOverviewCsv(o, 1, {}).split(U("\n"));
  ASSERT_EQ(year.size(), 14);
  // The sum line rounds 19.25 to 19.3, 37.25 to 37.3 and -1920.25 to -1920.3; the norm 1957.5 is
  // 261 times 7.5.
  EXPECT_EQ(year[13], U("sum;19.3;2.0;1.0;22.3;7.5;7.5;7.5;37.3;1957.5;-1920.3"));
}

// Only the done hourly row is billed: 06:00-23:00 less the pause is 16.5 hours, 7.5 of them normal
// within 07:00-15:00, and the other 9 split as 7 at 50 % and 2 at 100 %.
TEST_F(TimeRegistration, DoneHoursGoIntoTheOrdersLinesWithTheirOvertimeProducts) {
  const qint64 o = order("5001");
  const qint64 done = add(At(12, 7, 6), At(12, 7, 23), kHourlyWork, o, true);  // 7.5 / 7 / 2
  add(At(12, 8, 7), At(12, 8, 15), kHourlyWork, o, false);                    // not done
  add(At(12, 9, 7), At(12, 9, 15), kWarranty, o, true);                       // not billed
  QString why;
  // Returns the number of lines added, one per product with hours, three here; the undone row and
  // the warranty row add none.
  ASSERT_EQ(TransferHoursToOrder(*dm, o, U("Bad"), &why), 3) << why.toStdString();
  db::Result r;
  ASSERT_TRUE(sql->query(U("SELECT productcode,itemcount,price,cost,mark FROM items WHERE orderid=") + QString::number(o) +
                             U(" ORDER BY id"),
                         r));
  // In id order the lines are ARB, ARB50 and ARB100, with price and cost taken from the Arbeid_
  // settings.
  ASSERT_EQ(r.rowCount(), 3);
  const struct {
    const char* code;
    double count, price, cost;
  } want[] = {{"ARB", 7.5, 700, 400}, {"ARB50", 7, 1050, 600}, {"ARB100", 2, 1400, 800}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].code);
    EXPECT_EQ(r.value(i, 0).toString(), QString::fromLatin1(want[i].code));
    EXPECT_DOUBLE_EQ(r.value(i, 1).toDouble(), want[i].count);
    EXPECT_DOUBLE_EQ(r.value(i, 2).toDouble(), want[i].price);
    EXPECT_DOUBLE_EQ(r.value(i, 3).toDouble(), want[i].cost);
    EXPECT_EQ(r.value(i, 4).toString(), U("Bad"));
  }
  // The billed row gets read_order 1, and the next call adds nothing for it.
  EXPECT_EQ(stored(done, "read_order").toInt(), 1);
  // Nothing twice.
  EXPECT_EQ(TransferHoursToOrder(*dm, o, QString(), &why), 0);
  // An order id that does not exist gives -1 rather than 0.
  EXPECT_EQ(TransferHoursToOrder(*dm, 999999, QString(), &why), -1);
}

// Runs the command-line program as two staff accounts: a clerk that may write calendar and items
// and read orders and project, and a reader of calendar only.
TEST_F(TimeRegistration, TheCommandLineRegistersSumsAndBillsAsTheStaffUser) {
  const QString clerk = test::CreateStaffAccount(*sql, db_->name(), U("timer"),
                                                 U("calendar=RW;\r\nitems=RW;\r\norders=R;\r\nproject=R;\r\n"));
  const QString reader = test::CreateStaffAccount(*sql, db_->name(), U("leser"), U("calendar=R;\r\n"));
  // The program reads the same work settings as the suite, written out as an INI file.
  const QString ini = settingsFile();
  // Each call appends the connection, account and settings options and runs in the cli folder.
  auto cli = [&](QStringList args, const QString& user) {
    args << U("--socket") << test::TestServerSocket() << U("--database") << db_->name() << U("--user") << user
         << U("--password") << U(test::kStaffPassword) << U("--settings") << ini;
    return test::RunProgram(QStringLiteral(BEDRIVO_CLI), args, env.path(U("cli")));
  };
  const qint64 o = order("7001");
  insert(U("project"), {{"projectnumber", "P-9"}});
  // The clerk's users row is looked up by the name CreateStaffAccount returned, because the added
  // registration must belong to it.
  const qint64 clerkId = one(U("SELECT id FROM users WHERE username=?"), {clerk}).toLongLong();
  ASSERT_NE(clerkId, 0);

  // Evening work past midnight on a Monday, typed the short way.
  test::ProgramRun r = cli({U("hours"), U("add"), U("--date"), U("2026-12-07"), U("--from"), U("1500"), U("--to"),
                            U("130"), U("--order"), U("7001"), U("--project"), U("P-9"), U("--text"), U("Vakt"),
                            U("--done")},
                           clerk);
  // "1500" is read as 15:00 and "130" as 01:30, and an end before the start falls on the next day;
  // the output is the id and then normal, 50 % and 100 % hours, separated by tabs.
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  const QStringList out = r.out.split(U("\t"));
  ASSERT_EQ(out.size(), 4) << r.out.toStdString();
  // 15:00-01:30 lies wholly outside normal time: 6 hours at 50 % and 4.5 at 100 %.
  EXPECT_EQ(out.mid(1), (QStringList{U("0.00"), U("6.00"), U("4.50")}));
  const qint64 id = out[0].toLongLong();
  EXPECT_EQ(stored(id, "time_to").toDateTime(), At(12, 8, 1, 30));
  EXPECT_EQ(stored(id, "userid").toLongLong(), clerkId);
  EXPECT_EQ(stored(id, "orderid").toLongLong(), o);

  // Refused input saves nothing.
  const qint64 before = one(U("SELECT count(*) FROM calendar")).toLongLong();
  // An hour of 25, a minute of 75 and a 31st of February are each refused with exit code 2 and a
  // message starting "Ugyldig".
  for (const QStringList& bad : {QStringList{U("--date"), U("2026-12-07"), U("--from"), U("25:00"), U("--to"), U("16")},
                                 QStringList{U("--date"), U("2026-12-07"), U("--from"), U("8"), U("--to"), U("12:75")},
                                 QStringList{U("--date"), U("31.02.2026"), U("--from"), U("8"), U("--to"), U("16")}}) {
    r = cli(QStringList{U("hours"), U("add")} + bad, clerk);
    EXPECT_EQ(r.exit, 2) << bad.join(U(" ")).toStdString();
    EXPECT_TRUE(r.err.startsWith(U("Ugyldig"))) << r.err.toStdString();
  }
  // Registering under other initials needs a right the clerk lacks: exit 1 and an error naming
  // D-tilgang.
  r = cli({U("hours"), U("add"), U("--date"), U("2026-12-07"), U("--from"), U("8"), U("--to"), U("16"), U("--initials"),
           U("OL")},
          clerk);
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(U("D-tilgang"))) << r.err.toStdString();
  // The reader may not write calendar, so exit 1, and the count shows no row was added by any
  // refused call.
  r = cli({U("hours"), U("add"), U("--date"), U("2026-12-07"), U("--from"), U("8"), U("--to"), U("16")}, reader);
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(one(U("SELECT count(*) FROM calendar")).toLongLong(), before);

  // The norm for December 2026 is 23 weekdays times 7.5, so 172.5.
  r = cli({U("hours"), U("month"), U("--month"), U("2026-12"), U("--csv")}, reader);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // The reader has no registrations of its own.
  EXPECT_EQ(r.out.split(U("\n"))[1], U("2026-12;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;172.5;-172.5"));
  // With --initials TIM the month holds the evening registration's 6 and 4.5, so 10.5 against
  // 172.5.
  r = cli({U("hours"), U("month"), U("--month"), U("2026-12"), U("--csv"), U("--initials"), U("TIM")}, clerk);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.toStdString(), U("måned;timer;50%;100%;sum;avsp.;fråvær;ferie;total;min.;diff.\n"
                     "2026-12;0.0;6.0;4.5;10.5;0.0;0.0;0.0;10.5;172.5;-162.0").toStdString());
  // Month 13 is refused as input with exit 2.
  r = cli({U("hours"), U("month"), U("--month"), U("2026-13")}, clerk);
  EXPECT_EQ(r.exit, 2);

  // The reader may not write items, so exit 1.
  r = cli({U("hours"), U("to-order"), U("7001")}, reader);
  EXPECT_EQ(r.exit, 1);
  // Only two lines, since the evening registration has no normal hours: ARB50 with 6 and ARB100
  // with 4.5.
  r = cli({U("hours"), U("to-order"), U("7001"), U("--mark"), U("Vakt")}, clerk);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, U("2 linjer"));
  EXPECT_EQ(column(U("SELECT CONCAT(productcode,' ',itemcount) FROM items WHERE orderid=") + QString::number(o) +
                   U(" ORDER BY id")),
            (QStringList{U("ARB50 6"), U("ARB100 4.5")}));
  EXPECT_EQ(stored(id, "read_order").toInt(), 1);
  // Already transferred, so 0 lines; an unknown order number gives exit 1.
  r = cli({U("hours"), U("to-order"), U("7001")}, clerk);
  EXPECT_EQ(r.out, U("0 linjer"));
  r = cli({U("hours"), U("to-order"), U("9999")}, clerk);
  EXPECT_EQ(r.exit, 1);
}

// MarkerColour picks a cell colour from a column name and a row: for read_order, green when
// billed, red when billable but not billed, and an invalid colour when there is no marker.
TEST(TimeMarkers, BillableRowsShowWhetherTheyAreBilled) {
  const QColor green(0x00, 0x80, 0x00), red(0xFF, 0x00, 0x00);
  const struct {
    const char* what;
    MarkerRow row;
    QColor want;  // of the "." read_order cell
  } cases[] = {
      {"hourly work on an order, billed", {kHourlyWork, kDone, 0, 1, 5, 0, 0}, green},
      {"hourly work on an order, not billed", {kHourlyWork, kDone, 0, 0, 5, 0, 0}, red},
      {"additional project hours", {kProjectAdditional, 0, 0, 0, 0, 7, 0}, red},
      {"hourly work for the billable mark", {kHourlyWork, 0, 0, 0, 0, 0, 1}, red},
      {"project and tender is never billed", {kProjectAndTender, kDone, 0, 0, 5, 7, 1}, QColor()},
      {"hourly work without order or mark", {kHourlyWork, kDone, 0, 0, 0, 7, 0}, QColor()},
  };
  // The billed and unbilled order cases differ only in their fourth value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MarkerColour(U("read_order"), c.row), c.want);
  }
  // The timetype cell is purple for a done row and magenta otherwise; the status cell is green
  // when done; other columns, such as outdoor, get no colour.
  EXPECT_EQ(MarkerColour(U("timetype"), {kHourlyWork, kDone}), QColor(0x80, 0x00, 0x80));
  EXPECT_EQ(MarkerColour(U("timetype"), {kHourlyWork, 0}), QColor(0xFF, 0x00, 0xFF));
  EXPECT_EQ(MarkerColour(U("status"), {kHourlyWork, kDone}), green);
  EXPECT_FALSE(MarkerColour(U("outdoor"), {kHourlyWork, kDone, 0}).isValid());
}

}  // namespace
