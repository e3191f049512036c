// The split of a registration into normal hours, 50 % and 100 % overtime, and the typed
// date and clock texts.
#include "registers/time/hour_split.h"
#include "registers/time/time_input.h"

#include <gtest/gtest.h>

using namespace bedrivo;
using namespace bedrivo::timereg;

namespace {

// Parses "yyyy-MM-dd HH:mm". Bad text gives an invalid QDateTime, which the ASSERT in the loop
// catches.
QDateTime At(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm")); }

// Normal time 07:00-15:00; a 30-minute pause at 11:30 where a case asks for it.
WorkTimes Work(bool lunch, QList<Pause> more = {}, int start = 7 * 60, int end = 15 * 60) {
  // Clock values are minutes after midnight: 7 * 60 = 420 is 07:00, and the lunch pause is 690 for
  // 30.
  WorkTimes w;
  w.normalStart = start;
  w.normalEnd = end;
  if (lunch) w.pauses << Pause{11 * 60 + 30, 30};
  w.pauses << more;
  return w;
}

TEST(HourSplit, ClassesByDayAndClockWithPauses) {
  // 2026-12-07 is a Monday, 12-11 a Friday, 12-12 a Saturday, 12-13 a Sunday.
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    WorkTimes work;
    double normal, h50, h100;
  };
  // The expected parts are in hours. For "weekday 06-23", 06-07 is 50 %, 07-15 is normal (8),
  // 15-21 is 50 % (6, so 7 in all), and 21-23 is 100 % (2). For "pause in the 100 % time",
  // 21:00-23:00 less 20 paused minutes is 100 min, or 1.67 h.
  const Case cases[] = {
      {"weekday within normal time, lunch", "2026-12-07 07:00", "2026-12-07 15:00", Work(true), 7.5, 0, 0},
      {"weekday 06-23", "2026-12-07 06:00", "2026-12-07 23:00", Work(false), 8, 7, 2},
      {"weekday evening 15-23:30", "2026-12-07 15:00", "2026-12-07 23:30", Work(false), 0, 6, 2.5},
      {"Saturday with lunch", "2026-12-12 08:00", "2026-12-12 16:00", Work(true), 0, 7.5, 0},
      {"Sunday with lunch", "2026-12-13 08:00", "2026-12-13 16:00", Work(true), 0, 0, 7.5},
      {"night across midnight", "2026-12-07 22:00", "2026-12-08 02:00", Work(true), 0, 0, 4},
      {"Friday evening into Saturday", "2026-12-11 20:00", "2026-12-12 01:00", Work(false), 0, 1, 4},
      {"wholly before normal time", "2026-12-07 04:00", "2026-12-07 06:00", Work(false), 0, 2, 0},
      {"starting after 21:00", "2026-12-07 21:30", "2026-12-07 23:00", Work(true), 0, 0, 1.5},
      {"pause partly after the end", "2026-12-07 07:00", "2026-12-07 11:45", Work(true), 4.5, 0, 0},
      {"pause outside the registration", "2026-12-07 12:00", "2026-12-07 15:00", Work(true), 3, 0, 0},
      {"pause across the end of normal time", "2026-12-07 14:00", "2026-12-07 16:00",
       Work(false, {Pause{14 * 60 + 45, 30}}), 0.75, 0.75, 0},
      {"pause before normal time", "2026-12-07 05:00", "2026-12-07 08:00", Work(false, {Pause{6 * 60, 15}}), 1, 1.75, 0},
      {"overlapping pauses count once", "2026-12-07 07:00", "2026-12-07 15:00",
       Work(true, {Pause{11 * 60 + 45, 30}}), 7.25, 0, 0},
      {"pause in the 100 % time", "2026-12-07 20:00", "2026-12-07 23:00", Work(false, {Pause{21 * 60 + 30, 20}}),
       0, 1, 1.67},
      {"normal time past 21:00", "2026-12-07 20:00", "2026-12-07 23:00", Work(false, {}, 12 * 60, 22 * 60), 2, 0, 1},
      {"no normal time set: all overtime", "2026-12-07 08:00", "2026-12-07 16:00", Work(false, {}, 0, 0), 0, 8, 0},
      {"ten minutes round to the hundredth", "2026-12-07 07:00", "2026-12-07 07:10", Work(false), 0.17, 0, 0},
      {"whole pause longer than the work", "2026-12-07 11:35", "2026-12-07 11:50", Work(true), 0, 0, 0},
      {"end before start", "2026-12-07 10:00", "2026-12-07 09:00", Work(false), 0, 0, 0},
  };
  // Besides the hours, each case checks that no part is negative and that the minute parts add up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QDateTime from = At(c.from), to = At(c.to);
    ASSERT_TRUE(from.isValid() && to.isValid());
    const HourSplit h = SplitHours(from, to, c.work);
    EXPECT_DOUBLE_EQ(h.hours(), c.normal);
    EXPECT_DOUBLE_EQ(h.hours50(), c.h50);
    EXPECT_DOUBLE_EQ(h.hours100(), c.h100);
    EXPECT_GE(h.normal, 0);
    EXPECT_GE(h.overtime50, 0);
    EXPECT_GE(h.overtime100, 0);
    // The parts add up to the length less the pauses inside it.
    if (to > from) {
      // Counts the registration's minutes that fall inside a pause, on the start date only, since
      // pauses are clock times. The break stops a minute in two overlapping pauses from counting
      // twice. Lunch plus 11:45 for 30 gives 45 paused minutes: 480 - 45 = 435, or 7.25 h.
      qint64 paused = 0;
      for (int m = 0; m < from.secsTo(to) / 60; ++m) {
        const QDateTime t = from.addSecs(m * 60);
        if (t.date() != from.date()) break;
        const int minute = t.time().hour() * 60 + t.time().minute();
        for (const Pause& p : c.work.pauses)
          if (minute >= p.start && minute < p.start + p.length) {
            ++paused;
            break;
          }
      }
      // The parts are compared in minutes: 07:00-15:00 with lunch gives 480 - 30 = 450, matching
      // 7.5 normal hours.
      EXPECT_EQ(h.normal + h.overtime50 + h.overtime100, from.secsTo(to) / 60 - paused);
    }
  }
}

// One or two digits are hours, and three or four are hours and minutes: "930" gives 09:30. ':',
// '.' and ',' all separate. "960" fails on 60 minutes and "2400" on the hour. A refusal quotes the
// typed text.
TEST(TimeInput, ClockTextsAreCompletedOrRefused) {
  const struct {
    const char* typed;
    const char* clock;  // nullptr: refused
  } cases[] = {
      {"", "00:00"},     {"7", "07:00"},     {"07", "07:00"},  {"930", "09:30"},  {"1545", "15:45"},
      {"9:5", "09:05"},  {"9.30", "09:30"},  {"9,30", "09:30"}, {" 23:59 ", "23:59"}, {"0000", "00:00"},
      {"25:00", nullptr}, {"12:75", nullptr}, {"2400", nullptr}, {"960", nullptr},   {"12345", nullptr},
      {"ab", nullptr},   {"12:", nullptr},   {"-1", nullptr},  {"1:2:3", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QString clock, why;
    const bool ok = NormaliseClockText(QString::fromLatin1(c.typed), &clock, &why);
    EXPECT_EQ(ok, c.clock != nullptr);
    if (c.clock) EXPECT_EQ(clock, QString::fromLatin1(c.clock));
    else EXPECT_EQ(why, QStringLiteral("Ugyldig klokkeslett: ") + QString::fromLatin1(c.typed));
  }
}

TEST(TimeInput, DatesAndTheEndPastMidnight) {
  // With today fixed, "07.12" takes the year 2026, and "5" becomes the 5th of December 2026.
  const QDate today(2026, 12, 13);
  const struct {
    const char *date, *from, *to;
    const char *start, *end;  // nullptr: refused
  } cases[] = {
      {"07.12.2026", "7", "1530", "2026-12-07 07:00", "2026-12-07 15:30"},
      {"07.12", "930", "12", "2026-12-07 09:30", "2026-12-07 12:00"},
      {"5", "8", "16", "2026-12-05 08:00", "2026-12-05 16:00"},
      {"07.12.2026", "22", "02", "2026-12-07 22:00", "2026-12-08 02:00"},
      {"31.12.2026", "2300", "0100", "2026-12-31 23:00", "2027-01-01 01:00"},
      {"07.12.2026", "10", "10", "2026-12-07 10:00", "2026-12-07 10:00"},
      {"31.02.2026", "8", "16", nullptr, nullptr},
      {"07.12.2026", "8", "25:00", nullptr, nullptr},
      {"07.12.2026", "12:75", "16", nullptr, nullptr},
      {"i morgen", "8", "16", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date << " " << c.from << "-" << c.to);
    QDateTime start, end;
    QString why;
    const bool ok = EntryTimes(QString::fromLatin1(c.date), QString::fromLatin1(c.from), QString::fromLatin1(c.to),
                               today, &start, &end, &why);
    // ASSERT stops the loop, with the refusal text shown, when acceptance differs from the table,
    // so no comparison is made against a null expected time.
    ASSERT_EQ(ok, c.start != nullptr) << why.toStdString();
    if (!ok) {
      EXPECT_FALSE(why.isEmpty());
      continue;
    }
    EXPECT_EQ(start, At(c.start));
    EXPECT_EQ(end, At(c.end));
  }
}

}  // namespace
