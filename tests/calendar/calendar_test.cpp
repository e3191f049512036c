// The start page's lists and warnings, to-do items kept by id, calendar entries made from
// standard jobs, the iCalendar export read back by an independent parser, and
// bedrivo-cli calendar, todo and jobs.
#include "db/open_table.h"
#include "registers/calendar/calendar_register.h"
#include "registers/calendar/ical_export.h"
#include "registers/calendar/jobs.h"
#include "registers/calendar/start_page.h"
#include "registers/time/calendar_filter.h"
#include "support/program_run.h"
#include "calendar_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>

using namespace bedrivo;
using namespace bedrivo::calendar;
using test::At;

namespace {

// U turns a UTF-8 literal into a QString, so the Norwegian letters in subjects and expected texts
// compare correctly; every string these tests build or compare goes through it.
QString U(const char* s) { return QString::fromUtf8(s); }

// Fixture for the start page, to-do, warning, job and command-line tests. It adds two small
// helpers on top of the calendar database fixture it derives from.
class Calendar : public test::CalendarDbTest {
 protected:
  // Keeps only each item's text, in the order given, so one QStringList equality checks both the
  // content and the order of a list.
  static QStringList texts(const QList<StartItem>& items) {
    QStringList out;
    for (const StartItem& i : items) out << i.text;
    return out;
  }
  // The test user with initials "OL". The flag chooses whether items owned by others but naming OL
  // in persons are included.
  Whose whose(bool involved) const { return {userId, U("OL"), involved}; }
};

// ---- The start page's lists.

TEST_F(Calendar, TheToDoListHoldsOwnOpenItemsAndThoseNamingTheInitialsWhole) {
  // A second user, KB, owns three of the items below. Only the one whose persons list holds OL as
  // a whole initial may join the list.
  const qint64 other = insert(U("users"), {{"username", "kari"}, {"initials", "KB"}});
  // Expected outcome: Viktigst (priority 1) comes before Egen (priority 2). Ferdig (status 20),
  // Avlyst (status 25) and the appointment (event_type 1) are never listed.
  entry({{"event_type", 1024}, {"subject", U("Egen")}, {"priority", 2}});
  entry({{"event_type", 1024}, {"subject", U("Viktigst")}, {"priority", 1}});
  entry({{"event_type", 1024}, {"subject", U("Ferdig")}, {"status", 20}});
  entry({{"event_type", 1024}, {"subject", U("Avlyst")}, {"status", 25}});
  entry({{"event_type", 1}, {"subject", U("En avtale")}});
  entry({{"event_type", 1024}, {"subject", U("Involvert")}, {"userid", other}, {"persons", U("KB, OL")}, {"priority", 3}});
  // "OLA, COL" contains OL only inside longer initials, so it must not count as naming the user.
  entry({{"event_type", 1024}, {"subject", U("Ligner")}, {"userid", other}, {"persons", U("OLA, COL")}});
  entry({{"event_type", 1024}, {"subject", U("Andres")}, {"userid", other}});

  QList<StartItem> items;
  QString why;
  // Not involved: only the user's own open to-do items, with the lower priority number first.
  ASSERT_TRUE(ToDoItems(*sql, whose(false), 100, &items, &why)) << why.toStdString();
  EXPECT_EQ(texts(items), (QStringList{U("Viktigst"), U("Egen")}));
  ASSERT_TRUE(ToDoItems(*sql, whose(true), 100, &items, &why)) << why.toStdString();
  // Involved: Involvert (priority 3, owned by KB) is added after the two own items.
  EXPECT_EQ(texts(items), (QStringList{U("Viktigst"), U("Egen"), U("Involvert")}));
  // A user without initials is never "involved" in everyone's items.
  ASSERT_TRUE(ToDoItems(*sql, {userId, QString(), true}, 100, &items, &why));
  // Empty initials with involved set still give only the two own items. The next call checks that
  // an apostrophe in the initials neither breaks the query nor fails it.
  EXPECT_EQ(items.size(), 2);
  // Initials are data, not SQL.
  ASSERT_TRUE(ToDoItems(*sql, {userId, U("O'L"), true}, 100, &items, &why)) << why.toStdString();
}

// At(month, day, hour[, minute]) gives times in December or July 2026, as the expected texts show.
// The period runs from Monday 14 to Sunday 20 December.
TEST_F(Calendar, TheAppointmentListCoversWholeDaysOfThePeriod) {
  entry({{"subject", U("Mandag tidlig")}, {"time_from", At(12, 14, 0)}, {"time_to", At(12, 14, 1)}});
  entry({{"subject", U("Søndag kveld")}, {"time_from", At(12, 20, 22)}, {"time_to", At(12, 20, 23, 59)}});
  // Starts on the last day but ends on the 21st, after the period, and the expected list leaves it
  // out. So does Uka før, which lies wholly on the 13th.
  entry({{"subject", U("Over midnatt")}, {"time_from", At(12, 20, 23)}, {"time_to", At(12, 21, 1)}});
  entry({{"subject", U("Uka før")}, {"time_from", At(12, 13, 23)}, {"time_to", At(12, 13, 23, 30)}});
  // A done entry and a to-do item: neither belongs in the appointment list.
  entry({{"subject", U("Utført")}, {"status", 20}});
  entry({{"subject", U("Oppgave")}, {"event_type", 1024}});
  QList<StartItem> items;
  QString why;
  ASSERT_TRUE(Appointments(*sql, whose(false), QDate(2026, 12, 14), QDate(2026, 12, 20), 100, &items, &why))
      << why.toStdString();
  // Each line reads "dd.MM.yyyy hh:mm-hh:mm", then two spaces, then the subject, ordered by start.
  // Søndag kveld ends at 23:59 on the 20th and is inside.
  EXPECT_EQ(texts(items), (QStringList{U("14.12.2026 00:00-01:00  Mandag tidlig"),
                                       U("20.12.2026 22:00-23:59  Søndag kveld")}));
}

TEST_F(Calendar, ToDoItemsAreAddedAndMarkedDoneByIdNotByText) {
  QString why;
  // Whitespace-only text gives 0 and no row.
  EXPECT_EQ(AddToDo(*dm, U("   "), &why), 0);
  const QString text = U("Ring Per's kunde \"nå\"");
  // The same text with an apostrophe and quotes is added twice. Both rows exist and are stored
  // verbatim, so only the id can tell them apart.
  const qint64 first = AddToDo(*dm, text, &why);
  const qint64 second = AddToDo(*dm, text, &why);
  ASSERT_NE(first, 0) << why.toStdString();
  ASSERT_NE(second, 0);
  EXPECT_EQ(stored(first, "event_type").toInt(), 1024);
  EXPECT_EQ(stored(first, "subject").toString(), text);
  EXPECT_EQ(stored(first, "userid").toLongLong(), userId);

  // MarkDone works through the calendar table. Its filter is compared before and after to prove
  // the call leaves the user's view as it was.
  db::Dataset& cal = dm->CalendarTable();
  const QString filterBefore = cal.filter();
  // Marking the second row sets its status to 20 and leaves the first, which has the same text, at
  // 0.
  ASSERT_TRUE(MarkDone(*dm, second, &why)) << why.toStdString();
  EXPECT_EQ(stored(second, "status").toInt(), 20);
  EXPECT_EQ(stored(first, "status").toInt(), 0);
  EXPECT_EQ(cal.filter(), filterBefore);
  // An id with no row gives false.
  EXPECT_FALSE(MarkDone(*dm, 999999, &why));
  QList<StartItem> items;
  // Only the first item is still open, found by id.
  ASSERT_TRUE(ToDoItems(*sql, whose(false), 100, &items, &why));
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].id, first);
}

// ---- Warnings.

TEST_F(Calendar, TheWarningsCountWhatIsOpenAndTellTheOldest) {
  // Each order gives its status text, owner, persons and age in days relative to the 14th. A
  // negative age puts orderdate in the future.
  const QDate today(2026, 12, 14);
  const qint64 other = insert(U("users"), {{"username", "kari"}, {"initials", "KB"}});
  // Worked example: the open orders are Pågående (3), Ikke startet (40), Venter på kontroll (10,
  // owner 0, OL named in persons) and Ikke startet (-5). That makes 4: 1 going, 2 not started and
  // 1 awaiting control. Ferdig and Faktura are closed. KB's order names only OLA. The oldest open
  // order is 40 days.
  const struct {
    const char* status;
    qint64 user;
    const char* persons;
    int daysAgo;
  } orders[] = {{"Pågående", userId, "", 3},       {"Ikke startet", userId, "", 40},
                {"Venter på kontroll", 0, "KB, OL", 10}, {"Ferdig", userId, "", 400},
                {"Faktura", userId, "", 500},     {"Pågående", other, "OLA", 900},
                {"Ikke startet", userId, "", -5}};
  int number = 100;
  for (const auto& o : orders)
    insert(U("orders"), {{"ordernumber", ++number}, {"status", U(o.status)}, {"userid", o.user},
                         {"persons", U(o.persons)}, {"orderdate", today.addDays(-o.daysAgo)}});
  // Even with involved false, the order that is owned by nobody but names OL is counted.
  const OrderWarning ow = OrdersWarning(*sql, whose(false), today);
  EXPECT_EQ(ow.text, U("Du har totalt 4 åpne ordrer.  Det er 1 pågående ordrer. 2 ordrer er ikke startet. 1 ordrer "
                       "venter på kontroll. Eldste ordre er 40 dager gammel."));

  // Purchases: Bestilt (20 days) and Delvis mottatt (8) are not received. Alt mottatt is received,
  // and KB's Bestilt is not the user's. So 2 are not received, 1 is still Bestilt (not
  // order-confirmed), and the oldest is 20 days.
  for (const auto& [status, user, daysAgo] : {std::tuple{"Bestilt", userId, 20}, std::tuple{"Delvis mottatt", userId, 8},
                                              std::tuple{"Alt mottatt", userId, 90}, std::tuple{"Bestilt", other, 99}})
    insert(U("po"), {{"ordernumber", ++number}, {"status", U(status)}, {"userid", user},
                     {"orderdate", today.addDays(-daysAgo)}});
  EXPECT_EQ(PurchasesWarning(*sql, userId, today).text,
            U("Du har 2 innkjøp som ikke er mottatt. Det er 1 innkjøp som ikke er ordrebekreftet. Eldste innkjøp er 20 "
              "dager gammelt."));
  // With no Bestilt rows left, the not-confirmed sentence disappears entirely rather than saying
  // 0.
  ASSERT_TRUE(sql->exec(U("UPDATE po SET status='Ordrebekreftet' WHERE status='Bestilt'")));
  EXPECT_EQ(PurchasesWarning(*sql, userId, today).text,
            U("Du har 2 innkjøp som ikke er mottatt. Eldste innkjøp er 20 dager gammelt."));
  // A user with no purchases gives a count of 0.
  EXPECT_EQ(PurchasesWarning(*sql, 424242, today).count, 0);

  // No deviations yet gives 0. Of statuses 1, 3 and 5, only two count as open: the 700-day one
  // drops out while 5 days is still the newest registered.
  EXPECT_EQ(DeviationsWarning(*sql, today).count, 0);
  for (const auto& [status, daysAgo] : {std::pair{1, 5}, std::pair{3, 61}, std::pair{5, 700}})
    insert(U("deviations"), {{"status", status}, {"deviationdate", today.addDays(-daysAgo)}});
  const DeviationWarning dw = DeviationsWarning(*sql, today);
  EXPECT_EQ(dw.text, U("Det er 2 åpne avvik. Det er 5 dager siden siste registrerte avvik. Eldste åpne avvik er 61 "
                       "dager."));
  // The colour flags as they come out for these numbers: the newest and the oldest are red, the
  // count is not.
  EXPECT_TRUE(dw.newestRed());
  EXPECT_FALSE(dw.countRed());
  EXPECT_TRUE(dw.oldestRed());

  // No certificates give an empty text.
  EXPECT_TRUE(CertificatesWarning(*sql, today).text.isEmpty());
  // A certificate expiring in 12 days is listed with its date, 14 + 12 = 26.12.2026.
  insert(U("certificate"), {{"certtype", U("Truck")}, {"date_expire", today.addDays(12)}});
  EXPECT_EQ(CertificatesWarning(*sql, today).text,
            U("Det er 1 sertifikat som snart går ut, eller må fornyes.\nTruck utgår om 12 dager (26.12.2026)"));
  // With a certificate 3 days past expiry and one 31 days out, the count becomes 2 and the text
  // turns plural. Still only Truck gets a detail line.
  insert(U("certificate"), {{"certtype", U("Kran")}, {"date_expire", today.addDays(-3)}});
  insert(U("certificate"), {{"certtype", U("Lift")}, {"date_expire", today.addDays(31)}});
  EXPECT_EQ(CertificatesWarning(*sql, today).text,
            U("Det er 2 sertifikater som snart går ut, eller må fornyes.\nTruck utgår om 12 dager (26.12.2026)"));
}

// ---- Jobs.

TEST_F(Calendar, AJobBecomesACalendarEntry) {
  // Each case gives the job's clock times, hours, all-day flag and time mode, and the start and
  // end the new calendar entry must get.
  struct Case {
    const char* what;
    const char* from;  // the job's clock times ("" for none)
    const char* to;
    double hours;
    int allday;
    JobTimes times;
    QDateTime wantFrom, wantTo;
  };
  // "now" is 16 December at 13:47. It is the day for Today cases and the start when the job has no
  // clock time.
  const QDateTime now = At(12, 16, 13, 47);
  // Worked cases: 2.5 hours from 08:00 give 10:30 and override the 09:00 end. No start gives 13:47
  // plus 1 hour. An end of 09:00 before a 14:00 start collapses to 14:00. All day gives midnight
  // to midnight. FromCurrent takes 07:15 from the current entry on the 14th and adds day_interval
  // 7 to reach the 21st, then adds 1.5 hours to get 08:45; the job's own 08:00 is not used.
  const Case cases[] = {
      {"clock times, no hours", "08:00", "11:30", 0, 0, JobTimes::Today, At(12, 16, 8), At(12, 16, 11, 30)},
      {"hours give the end", "08:00", "09:00", 2.5, 0, JobTimes::Today, At(12, 16, 8), At(12, 16, 10, 30)},
      {"no start: now", "", "", 1, 0, JobTimes::Today, At(12, 16, 13, 47), At(12, 16, 14, 47)},
      {"an end before the start", "14:00", "09:00", 0, 0, JobTimes::Today, At(12, 16, 14), At(12, 16, 14)},
      {"all day", "08:00", "", 0, 1, JobTimes::Today, At(12, 16, 0), At(12, 16, 0)},
      {"next occurrence", "08:00", "", 1.5, 0, JobTimes::FromCurrent, At(12, 21, 7, 15), At(12, 21, 8, 45)},
  };
  const qint64 project = insert(U("project"), {{"projectnumber", "P-1"}});
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QVariantMap job = {{"job", ++number}, {"subject", U("Service varmepumpe")}, {"location", U("Kjeller")},
                       {"hours", c.hours}, {"allday", c.allday}, {"outdoor", 1}, {"timetype", 1},
                       {"persons", U("KB")}, {"projectid", project}, {"day_interval", 7},
                       {"object_text", U("Sjekk filter")}};
    // Clock times go through JobClockTime, as the jobs table stores them, so each is a time on
    // kJobClockDay. An empty text gives a null value.
    for (const auto& [key, text] : {std::pair{"time_from", c.from}, std::pair{"time_to", c.to}}) {
      QVariant v;
      ASSERT_TRUE(JobClockTime(U(text), &v, nullptr));
      job.insert(U(key), v);
    }
    const qint64 jobId = insert(U("jobs"), job);
    // FindJobId maps the job number the user sees to the row id.
    ASSERT_EQ(FindJobId(*dm, number), jobId);
    // FromCurrent counts from the calendar table's current row. The view is narrowed to the
    // finished entry on the 14th and positioned on it.
    if (c.times == JobTimes::FromCurrent) {
      const qint64 done = entry({{"time_from", At(12, 14, 7, 15)}, {"time_to", At(12, 14, 8)}});
      ASSERT_TRUE(dm->CalendarTable().setView(U("id=") + QString::number(done), U("time_from")));
      ASSERT_TRUE(dm->CalendarTable().locate(done));
    }
    QString why;
    // MakeFromJob returns the new entry's id, or 0 with a reason.
    const qint64 id = MakeFromJob(*dm, jobId, JobTarget::NewRow, c.times, now, &why);
    ASSERT_NE(id, 0) << why.toStdString();
    EXPECT_EQ(stored(id, "time_from").toDateTime(), c.wantFrom);
    EXPECT_EQ(stored(id, "time_to").toDateTime(), c.wantTo);
    // The entry keeps a link to its job row, and the job's texts and codes are copied over
    // unchanged.
    EXPECT_EQ(stored(id, "job").toLongLong(), jobId);
    EXPECT_EQ(stored(id, "subject").toString(), U("Service varmepumpe"));
    EXPECT_EQ(stored(id, "location").toString(), U("Kjeller"));
    EXPECT_EQ(stored(id, "timetype").toInt(), 1);
    EXPECT_EQ(stored(id, "projectid").toLongLong(), project);
    EXPECT_EQ(stored(id, "outdoor").toInt(), 1);
    EXPECT_EQ(stored(id, "object_text").toString(), U("Sjekk filter"));
    // No employee on the job: the entry is the user's own.
    EXPECT_EQ(stored(id, "userid").toLongLong(), userId);
    // Hours typed on the job are kept; without, the save rule splits the times.
    if (c.hours > 0) EXPECT_DOUBLE_EQ(stored(id, "hours").toDouble(), c.hours);
    // The view is widened back to all rows so the narrowed filter of a FromCurrent case does not
    // carry over into the next case.
    ASSERT_TRUE(dm->CalendarTable().setView(U("1=1"), U("time_from")));
  }
  QString why;
  // An unknown job gives 0 and a non-empty reason.
  EXPECT_EQ(MakeFromJob(*dm, 999999, JobTarget::NewRow, JobTimes::Today, now, &why), 0);
  EXPECT_FALSE(why.isEmpty());
}

TEST_F(Calendar, JobClockTimesMustBeTimesOfDay) {
  // Accepted: H:mm or HH:mm from 00:00 to 23:59, and empty text, which gives an invalid QDateTime.
  // Rejected: 24:00, minute 60 and any non-digit. Each rejection names the typed text after
  // "Ugyldig klokkeslett: ".
  const struct {
    const char* typed;
    bool ok;
    const char* want;  // hh:mm on the job day, "" for none
  } cases[] = {{"07:30", true, "07:30"}, {"7:05", true, "07:05"}, {"", true, ""},   {"23:59", true, "23:59"},
               {"24:00", false, ""},     {"12:60", false, ""},   {"abc", false, ""}, {"12:3x", false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QVariant v;
    QString why;
    EXPECT_EQ(JobClockTime(U(c.typed), &v, &why), c.ok);
    if (!c.ok) {
      EXPECT_EQ(why, U("Ugyldig klokkeslett: ") + U(c.typed));
      continue;
    }
    if (QString::fromUtf8(c.want).isEmpty()) EXPECT_FALSE(v.toDateTime().isValid());
    else EXPECT_EQ(v.toDateTime(), QDateTime(kJobClockDay, QTime::fromString(U(c.want), U("HH:mm"))));
  }
  // A job saved through its table keeps its clock times on the one day.
  db::Dataset& jobs = dm->JobQuery();
  // A new job row gets the current user as userid. Posting a time on 24 December stores 08:15 on
  // kJobClockDay: only the clock time survives.
  ASSERT_TRUE(db::OpenTable(jobs));
  ASSERT_TRUE(jobs.insert());
  EXPECT_EQ(jobs.value(U("userid")).toLongLong(), userId);
  jobs.setValue(U("job"), 77);
  jobs.setValue(U("time_from"), At(12, 24, 8, 15));
  ASSERT_TRUE(jobs.post()) << jobs.lastError().toStdString();
  EXPECT_EQ(one(U("SELECT time_from FROM jobs WHERE job=77")).toDateTime(), QDateTime(kJobClockDay, QTime(8, 15)));
}

// ---- The iCalendar export.

class CalendarExport : public Calendar {
 protected:
  // The export read by ical.js; skipped when node is missing.
  QJsonObject parse(const QString& file) {
    // Returns an empty object when node is not on PATH. The test then skips the parser checks
    // instead of failing.
    const QString node = QStandardPaths::findExecutable(U("node"));
    if (node.isEmpty()) return {};
    const QString npmDir = QStringLiteral(BEDRIVO_TEST_JS_DIR);
    QProcess install;
    // Installs the JavaScript test dependencies into the build's npm directory, allowing up to
    // five minutes.
    install.start(U("bash"), {test::SourcePath(U("scripts/install-test-js")), npmDir});
    EXPECT_TRUE(install.waitForFinished(300000));
    EXPECT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    QProcess check;
    // The check script parses the file and prints JSON with "calendar" (header properties),
    // "zones" (time zone count) and "entries" (each with kind and props). It has up to one minute.
    check.start(node, {test::SourcePath(U("tests/calendar/ical_check.cjs")), npmDir, file});
    EXPECT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(check.readAllStandardOutput()).object();
  }
};

// Finds the entry whose first UID value is the row id followed by "@BDV6-2". It returns an empty
// object when there is none, so the later expectations fail rather than crash.
QJsonObject ByUid(const QJsonObject& parsed, qint64 id) {
  for (const QJsonValue& e : parsed.value(U("entries")).toArray()) {
    const QJsonObject props = e.toObject().value(U("props")).toObject();
    if (props.value(U("UID")).toObject().value(U("values")).toArray().at(0).toString() ==
        QString::number(id) + U("@BDV6-2"))
      return e.toObject();
  }
  return {};
}

// Text and Time read the first value of a property, as a string or as the parser's time object
// with its utc, isDate and time fields.
QString Text(const QJsonObject& entry, const char* name) {
  return entry.value(U("props")).toObject().value(U(name)).toObject().value(U("values")).toArray().at(0).toString();
}
QJsonObject Time(const QJsonObject& entry, const char* name) {
  return entry.value(U("props")).toObject().value(U(name)).toObject().value(U("values")).toArray().at(0).toObject();
}
bool Has(const QJsonObject& entry, const char* name) { return entry.value(U("props")).toObject().contains(U(name)); }
// Seconds since the epoch in UTC, so times built in Oslo or in the local zone compare as instants.
qint64 Utc(const QDateTime& t) { return t.toUTC().toSecsSinceEpoch(); }

TEST_F(CalendarExport, AnIndependentParserReadsEveryEntryBack) {
  const QString longText =
      U("Befaring hos Ærlige Øystein på Åsen, med rør; ventiler, og \\ skråstrek – en lang tekst som må brytes over "
        "flere linjer æøå ÆØÅ");
  const QTimeZone oslo("Europe/Oslo");
  // The winter entry exercises escaping (backslash, semicolon, comma, CR LF) and line folding with
  // æøå.
  const qint64 winter = entry({{"subject", longText}, {"event_type", 2}, {"priority", 3}, {"privacy", 1},
                               {"category", U("Kunde")}, {"location", U("Åsen 4, 2000 Lillestrøm")},
                               {"object_text", U("Linje 1\r\nLinje 2; med komma, og kolon:")},
                               {"object_url", U("https://eksempel.no/a?b=1")}, {"created", U("05.12.2026")},
                               {"time_from", At(12, 14, 9)}, {"time_to", At(12, 14, 10, 30)}});
  // The summer entry has an end one hour before its start and an empty created value. Both must be
  // left out of the file.
  const qint64 summer = entry({{"subject", U("Sommermøte")}, {"status", 5}, {"privacy", 2}, {"created", U("")},
                               {"time_from", At(7, 1, 9)}, {"time_to", At(7, 1, 8)}});
  const qint64 allDay = entry({{"subject", U("Ferie")}, {"event_type", 20}, {"allday", 1}, {"status", 25},
                               {"time_from", At(12, 28, 0)}, {"time_to", At(12, 30, 0)}});
  // Four to-do items cover open, cancelled, done and in-progress. KB's entry below is filtered out
  // by userid, which gives the count of 7.
  const qint64 open = entry({{"subject", U("Åpen oppgave")}, {"event_type", 1024}, {"status", 0}});
  const qint64 cancelled = entry({{"subject", U("Avlyst")}, {"event_type", 1024}, {"status", 25}});
  const qint64 done = entry({{"subject", U("Gjort")}, {"event_type", 1024}, {"status", 20}, {"time_to", At(7, 1, 12)}});
  const qint64 going = entry({{"subject", U("Pågår")}, {"event_type", 1500}, {"status", 15}, {"percent_complete", 40}});
  const qint64 other = insert(U("users"), {{"username", "kari"}, {"initials", "KB"}});
  entry({{"subject", U("Ikke min")}, {"userid", other}});
  // A fixed change time is set so DTSTAMP and LAST-MODIFIED can be checked exactly.
  ASSERT_TRUE(sql->execParams(U("UPDATE calendar SET updated=? WHERE id=?"),
                              {QDateTime(QDate(2026, 12, 6), QTime(15, 30, 20)), winter}));

  const QString file = env.path(U("ola.ics"));
  int count = 0;
  QString why;
  ASSERT_TRUE(ExportCalendar(*sql, U("userid=") + QString::number(userId), U("Ola@localhost"), file, &count, &why))
      << why.toStdString();
  EXPECT_EQ(count, 7);

  // The file as octets: CR LF after every line, none longer than 75 octets, UTF-8.
  const QByteArray bytes = test::ReadAll(file);
  // The file ends with a CRLF after END:VCALENDAR and has no blank line.
  EXPECT_TRUE(bytes.endsWith("END:VCALENDAR\r\n"));
  EXPECT_FALSE(bytes.contains("\r\n\r\n"));
  // Splitting on LF leaves each line with its CR. The size minus 1 is the content length, which
  // must be at most 75 octets.
  for (const QByteArray& line : bytes.split('\n')) {
    if (line.isEmpty()) continue;
    EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
    EXPECT_LE(line.size() - 1, 75) << line.toStdString();
    // A fold never splits a character: each line is whole UTF-8 by itself.
    EXPECT_EQ(QString::fromUtf8(line).toUtf8(), line) << line.toStdString();
  }

  const QJsonObject parsed = parse(file);
  // Below this point every check needs the independent parser.
  if (parsed.isEmpty()) GTEST_SKIP() << "node is not installed: the check with an independent parser is skipped";
  // Wraps the entries and the header properties so ByUid and Text can read them like entries.
  const QJsonObject cal = QJsonObject{{U("entries"), parsed.value(U("entries"))}};
  const QJsonObject head{{U("props"), parsed.value(U("calendar"))}};
  EXPECT_EQ(Text(head, "PRODID"), U("-//Kvistel/Bedrivo"));
  EXPECT_EQ(Text(head, "VERSION"), U("2.0"));
  EXPECT_EQ(Text(head, "METHOD"), U("PUBLISH"));
  EXPECT_EQ(Text(head, "X-WR-CALNAME"), U("Ola@localhost"));
  EXPECT_EQ(Text(head, "X-WR-TIMEZONE"), U("Europe/Oslo"));
  // The file carries exactly one time zone definition, the one DTSTART and DTEND refer to.
  EXPECT_EQ(parsed.value(U("zones")).toInt(), 1);
  EXPECT_EQ(parsed.value(U("entries")).toArray().size(), 7);

  const QJsonObject w = ByUid(cal, winter);
  EXPECT_EQ(w.value(U("kind")).toString(), U("VEVENT"));
  EXPECT_EQ(Text(w, "SUMMARY"), longText);
  // SUMMARY carries LANGUAGE=no.
  EXPECT_EQ(w.value(U("props")).toObject().value(U("SUMMARY")).toObject().value(U("params")).toObject().value(U("language")).toString(), U("no"));
  // The stored CR LF comes back as a single LF. The semicolon, comma and colon are unescaped
  // again.
  EXPECT_EQ(Text(w, "DESCRIPTION"), U("Linje 1\nLinje 2; med komma, og kolon:"));
  EXPECT_EQ(Text(w, "LOCATION"), U("Åsen 4, 2000 Lillestrøm"));
  EXPECT_EQ(Text(w, "CATEGORIES"), U("Kunde"));
  EXPECT_EQ(Text(w, "URL"), U("https://eksempel.no/a?b=1"));
  EXPECT_EQ(Text(w, "PRIORITY"), U("3"));
  // Privacy maps to CLASS as shown: 1 gives PRIVATE, 2 gives CONFIDENTIAL, and none (the all-day
  // entry) gives PUBLIC.
  EXPECT_EQ(Text(w, "CLASS"), U("PRIVATE"));
  EXPECT_EQ(Text(w, "STATUS"), U("TENTATIVE"));
  EXPECT_EQ(Time(w, "DTSTART").value(U("utc")).toInteger(), Utc(QDateTime(QDate(2026, 12, 14), QTime(9, 0), oslo)));
  EXPECT_EQ(Time(w, "DTEND").value(U("utc")).toInteger(), Utc(QDateTime(QDate(2026, 12, 14), QTime(10, 30), oslo)));
  // The created text "05.12.2026" becomes midnight in Oslo.
  EXPECT_EQ(Time(w, "CREATED").value(U("utc")).toInteger(), Utc(QDateTime(QDate(2026, 12, 5), QTime(0, 0), oslo)));
  // The change time is the server's, read in the workstation's zone.
  EXPECT_EQ(Time(w, "DTSTAMP").value(U("utc")).toInteger(), Utc(QDateTime(QDate(2026, 12, 6), QTime(15, 30, 20))));
  // LAST-MODIFIED is the same instant as DTSTAMP.
  EXPECT_EQ(Time(w, "LAST-MODIFIED").value(U("utc")).toInteger(), Time(w, "DTSTAMP").value(U("utc")).toInteger());

  // Summer time through the file's own time zone; an end before the start is left out,
  // as is the creation day nobody kept.
  const QJsonObject s = ByUid(cal, summer);
  // 1 July falls in summer time, so this start only matches if the parser applies the file's own
  // zone rules.
  EXPECT_EQ(Time(s, "DTSTART").value(U("utc")).toInteger(), Utc(QDateTime(QDate(2026, 7, 1), QTime(9, 0), oslo)));
  EXPECT_FALSE(Has(s, "DTEND"));
  EXPECT_FALSE(Has(s, "CREATED"));
  EXPECT_TRUE(Has(s, "DTSTAMP"));
  EXPECT_EQ(Text(s, "CLASS"), U("CONFIDENTIAL"));
  EXPECT_EQ(Text(s, "STATUS"), U("CONFIRMED"));
  EXPECT_FALSE(Has(s, "PRIORITY"));
  EXPECT_FALSE(Has(s, "LOCATION"));

  const QJsonObject a = ByUid(cal, allDay);
  // The all-day entry uses DATE values. Its DTEND is the 31st, the day after the stored 30th,
  // since the end date is exclusive.
  EXPECT_TRUE(Time(a, "DTSTART").value(U("isDate")).toBool());
  EXPECT_EQ(Time(a, "DTSTART").value(U("time")).toString(), U("2026-12-28"));
  EXPECT_EQ(Time(a, "DTEND").value(U("time")).toString(), U("2026-12-31"));
  EXPECT_EQ(Text(a, "STATUS"), U("CANCELLED"));
  EXPECT_EQ(Text(a, "CLASS"), U("PUBLIC"));

  // Worked mapping for to-do items: status 0 gives NEEDS-ACTION, 25 CANCELLED, 20 COMPLETED and 15
  // IN-PROCESS.
  const struct {
    qint64 id;
    const char* status;
  } todos[] = {{open, "NEEDS-ACTION"}, {cancelled, "CANCELLED"}, {done, "COMPLETED"}, {going, "IN-PROCESS"}};
  for (const auto& t : todos) {
    SCOPED_TRACE(t.status);
    const QJsonObject e = ByUid(cal, t.id);
    EXPECT_EQ(e.value(U("kind")).toString(), U("VTODO"));
    EXPECT_EQ(Text(e, "STATUS"), U(t.status));
    // To-do items carry no start or end. COMPLETED comes only from the done item's time_to, and
    // PERCENT-COMPLETE only from the in-progress item.
    EXPECT_FALSE(Has(e, "DTSTART"));
    EXPECT_FALSE(Has(e, "DTEND"));
    EXPECT_EQ(Has(e, "COMPLETED"), t.id == done);
    EXPECT_EQ(Has(e, "PERCENT-COMPLETE"), t.id == going);
  }
  EXPECT_EQ(Time(ByUid(cal, done), "COMPLETED").value(U("utc")).toInteger(),
            Utc(QDateTime(QDate(2026, 7, 1), QTime(12, 0), oslo)));
  EXPECT_EQ(Text(ByUid(cal, going), "PERCENT-COMPLETE"), U("40"));
}

// The target directory does not exist: the export fails with a reason and count is reset from -1
// to 0.
TEST_F(CalendarExport, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
  entry({{"subject", U("En")}});
  int count = -1;
  QString why;
  const QString file = env.path(U("finnes/ikke/kalender.ics"));
  EXPECT_FALSE(ExportCalendar(*sql, QString(), U("x@y"), file, &count, &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(count, 0);
  // No file is left behind on failure.
  EXPECT_FALSE(QFile::exists(file));
  // ProposedExportName appends ".ics" to the given name.
  EXPECT_EQ(ProposedExportName(U("ola")), U("ola.ics"));
}

// ---- bedrivo-cli.

TEST_F(Calendar, TheCommandLineListsToDoItemsMakesJobEntriesAndExports) {
  // The clerk may read and write the calendar and read jobs. The reader may only read the
  // calendar.
  const QString clerk =
      test::CreateStaffAccount(*sql, db_->name(), U("kal"), U("calendar=RW;\r\njobs=R;\r\n"));
  const QString reader = test::CreateStaffAccount(*sql, db_->name(), U("les"), U("calendar=R;\r\n"));
  const qint64 clerkId = one(U("SELECT id FROM users WHERE username=?"), {clerk}).toLongLong();
  const QString ini = settingsFile();
  // Appends the server socket, database, user, shared staff password and settings file. It then
  // runs the CLI with its own working directory.
  auto cli = [&](QStringList args, const QString& user) {
    args << U("--socket") << test::TestServerSocket() << U("--database") << db_->name() << U("--user") << user
         << U("--password") << U(test::kStaffPassword) << U("--settings") << ini;
    return test::RunProgram(QStringLiteral(BEDRIVO_CLI), args, env.path(U("cli")));
  };
  // Job 12 starts at 07:00 with 2 hours, so the entry runs today from 07:00 to 09:00.
  insert(U("jobs"), {{"job", 12}, {"subject", U("Vedlikehold")}, {"hours", 2.0}, {"timetype", 0},
                     {"time_from", QDateTime(kJobClockDay, QTime(7, 0))}});
  test::ProgramRun r = cli({U("jobs"), U("to-calendar"), U("12")}, clerk);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // The output is tab-separated: new id, start, end, subject.
  const QStringList made = r.out.split(U("\t"));
  ASSERT_EQ(made.size(), 4) << r.out.toStdString();
  const QString today = QDate::currentDate().toString(U("dd.MM.yyyy"));
  EXPECT_EQ(made.mid(1), (QStringList{today + U(" 07:00"), today + U(" 09:00"), U("Vedlikehold")}));
  // The entry belongs to the clerk who ran the command.
  EXPECT_EQ(stored(made[0].toLongLong(), "userid").toLongLong(), clerkId);
  // An unknown job number makes the command fail.
  EXPECT_NE(cli({U("jobs"), U("to-calendar"), U("13")}, clerk).exit, 0);
  // Reading the calendar is not enough to write to it.
  r = cli({U("jobs"), U("to-calendar"), U("12")}, reader);
  // The reader lacks write access to the calendar. The command fails with a message containing
  // "tilgang".
  EXPECT_NE(r.exit, 0);
  EXPECT_TRUE(r.err.contains(U("tilgang"))) << r.err.toStdString();

  r = cli({U("todo"), U("add"), U("Bestill deler")}, clerk);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  const QString todo = r.out;
  r = cli({U("todo"), U("list")}, clerk);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, todo + U("\t") + one(U("SELECT time_from FROM calendar WHERE id=?"), {todo}).toDateTime().toString(U("dd.MM.yyyy")) + U("\tBestill deler"));
  EXPECT_EQ(cli({U("todo"), U("done"), todo}, clerk).exit, 0);
  EXPECT_EQ(stored(todo.toLongLong(), "status").toInt(), 20);
  EXPECT_TRUE(cli({U("todo"), U("list")}, clerk).out.isEmpty());

  const QString file = env.path(U("kal.ics"));
  // Exports today's entries for initials KAL. The output starts with the number of entries
  // written.
  r = cli({U("calendar"), U("export"), U("--initials"), U("KAL"), U("--from"), QDate::currentDate().toString(Qt::ISODate),
           U("--to"), QDate::currentDate().toString(Qt::ISODate), U("--ics"), file},
          clerk);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith(U("2 oppføringer"))) << r.out.toStdString();
  EXPECT_TRUE(test::ReadAll(file).contains("SUMMARY;LANGUAGE=no:Vedlikehold\r\n"));
  // An impossible date such as 30 February gives exit code 2, unlike the other failures, which are
  // only checked to be non-zero.
  EXPECT_EQ(cli({U("calendar"), U("export"), U("--from"), U("2026-02-30"), U("--ics"), file}, clerk).exit, 2);
}

}  // namespace
