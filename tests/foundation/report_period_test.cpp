// The period dialog's presets, "<<"/">>" and the storing of the run-wide report period.
#include "foundation/app_context.h"
#include "foundation/report_period.h"

#include <gtest/gtest.h>

using namespace bedrivo;
using P = PeriodPreset;

namespace {

// Shorthand that keeps each row of the case tables below on one line.
QDate D(int y, int m, int d) { return QDate(y, m, d); }

// Dates are compared as dd.MM.yyyy text so that a failing EXPECT_EQ prints readable dates; an
// invalid QDate turns into an empty string here.
std::string Text(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")).toStdString(); }

TEST(ReportPeriodTest, PresetsGiveTheirDatesWeekAndWorkingYear) {
  // The week field is the expected weekNumber(), which is 0 for every preset that is not a whole
  // week; yearAfter is the working year after select.
  struct Case {
    QDate today;
    int year;  // working year before the choice
    P preset;
    QDate from, to;
    int week;
    int yearAfter;
  };
  // Worked example from this date: ThisWeek runs from Monday 11 March to Sunday 17 March, which is
  // ISO week 11. LastWeek moves both ends back seven days to 4–10 March, week 10. LastMonth ends
  // on 29 February because the month's real last day is used.
  const QDate wed = D(2024, 3, 13);  // a Wednesday in a leap year
  // In this table, ThisYear and LastYear are the only presets whose yearAfter differs from the
  // starting year. On 2 January 2025, ISO week 1 starts on Monday 30 December 2024, so ThisWeek
  // spans two calendar years and LastWeek is week 52 of 2024.
  const Case cases[] = {
      {wed, 2024, P::Today, wed, wed, 0, 2024},
      {wed, 2024, P::ThisWeek, D(2024, 3, 11), D(2024, 3, 17), 11, 2024},
      {wed, 2024, P::LastWeek, D(2024, 3, 4), D(2024, 3, 10), 10, 2024},
      {wed, 2024, P::ThisMonth, D(2024, 3, 1), D(2024, 3, 31), 0, 2024},
      {wed, 2024, P::LastMonth, D(2024, 2, 1), D(2024, 2, 29), 0, 2024},
      {wed, 2024, P::ThisYear, D(2024, 1, 1), D(2024, 12, 31), 0, 2024},
      {wed, 2024, P::LastYear, D(2023, 1, 1), D(2023, 12, 31), 0, 2023},
      {wed, 2024, P::LastTwoYears, D(2023, 1, 1), D(2024, 12, 31), 0, 2024},
      {wed, 2024, P::Quarter1, D(2024, 1, 1), D(2024, 3, 31), 0, 2024},
      {wed, 2024, P::Quarter2, D(2024, 4, 1), D(2024, 6, 30), 0, 2024},
      {wed, 2024, P::Quarter3, D(2024, 7, 1), D(2024, 9, 30), 0, 2024},
      {wed, 2024, P::Quarter4, D(2024, 10, 1), D(2024, 12, 31), 0, 2024},
      {wed, 2024, P::FirstHalf, D(2024, 1, 1), D(2024, 6, 30), 0, 2024},
      {wed, 2024, P::SecondHalf, D(2024, 7, 1), D(2024, 12, 31), 0, 2024},
      {wed, 2024, P::JanFeb, D(2024, 1, 1), D(2024, 2, 29), 0, 2024},
      {wed, 2024, P::MarApr, D(2024, 3, 1), D(2024, 4, 30), 0, 2024},
      {wed, 2024, P::MayJun, D(2024, 5, 1), D(2024, 6, 30), 0, 2024},
      {wed, 2024, P::JulAug, D(2024, 7, 1), D(2024, 8, 31), 0, 2024},
      {wed, 2024, P::SepOct, D(2024, 9, 1), D(2024, 10, 31), 0, 2024},
      {wed, 2024, P::NovDec, D(2024, 11, 1), D(2024, 12, 31), 0, 2024},
      // A Sunday: the week ends today.
      {D(2024, 3, 17), 2024, P::ThisWeek, D(2024, 3, 11), D(2024, 3, 17), 11, 2024},
      // A Monday: the week starts today.
      {D(2024, 3, 11), 2024, P::ThisWeek, D(2024, 3, 11), D(2024, 3, 17), 11, 2024},
      // January: the previous month and week lie in the year before.
      {D(2025, 1, 15), 2025, P::LastMonth, D(2024, 12, 1), D(2024, 12, 31), 0, 2025},
      {D(2025, 1, 2), 2025, P::LastWeek, D(2024, 12, 23), D(2024, 12, 29), 52, 2025},
      {D(2025, 1, 2), 2025, P::ThisWeek, D(2024, 12, 30), D(2025, 1, 5), 1, 2025},
      // After "Forrige år" the month and quarter presets refer to the working year ...
      {wed, 2023, P::ThisMonth, D(2023, 3, 1), D(2023, 3, 31), 0, 2023},
      {wed, 2023, P::Quarter2, D(2023, 4, 1), D(2023, 6, 30), 0, 2023},
      {wed, 2023, P::JanFeb, D(2023, 1, 1), D(2023, 2, 28), 0, 2023},
      {wed, 2023, P::LastTwoYears, D(2022, 1, 1), D(2023, 12, 31), 0, 2023},
      // ... "Forrige måned" and the weeks to today ...
      {wed, 2023, P::LastMonth, D(2024, 2, 1), D(2024, 2, 29), 0, 2023},
      {wed, 2023, P::ThisWeek, D(2024, 3, 11), D(2024, 3, 17), 11, 2023},
      // ... until "Dette år" brings it back.
      {wed, 2023, P::ThisYear, D(2024, 1, 1), D(2024, 12, 31), 0, 2024},
      // "Forrige år" is the year before this one also when the working year is already back.
      {wed, 2023, P::LastYear, D(2023, 1, 1), D(2023, 12, 31), 0, 2023},
      {wed, 2020, P::LastYear, D(2023, 1, 1), D(2023, 12, 31), 0, 2023},
  };
  // All cases run inside one test, so the trace tags any failure with the preset text, today and
  // the starting working year.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << PeriodPresetText(c.preset).toStdString() << " today " << Text(c.today)
                                    << " year " << c.year);
    // Each case starts from ChosenDates over May–June 2000, a year that no expected result uses,
    // so a date the preset failed to set would show up as a 2000 date. The last argument fixes
    // "today", so the results do not depend on the clock.
    PeriodChoice choice(P::ChosenDates, D(2000, 5, 5), D(2000, 6, 6), c.year, c.today);
    choice.select(c.preset);
    EXPECT_EQ(Text(choice.from()), Text(c.from));
    EXPECT_EQ(Text(choice.to()), Text(c.to));
    EXPECT_EQ(choice.weekNumber(), c.week);
    EXPECT_EQ(choice.workingYear(), c.yearAfter);
    // select records the preset itself, not only the dates it produced.
    EXPECT_EQ(choice.preset(), c.preset);
  }
}

// step(+1) is ">>" and step(-1) is "<<". Today moves by one day, the week presets by seven days,
// the month presets by a calendar month and the year presets by a year. Quarters, LastTwoYears and
// ChosenDates stay as they are.
TEST(ReportPeriodTest, StepsMoveByDayWeekMonthOrYear) {
  struct Case {
    P preset;
    QDate from, to;
    int direction;
    QDate fromAfter, toAfter;
    int yearAfter;
  };
  // Worked example: ThisMonth for January 2024 stepped +1 becomes 1–29 February, so the new end is
  // the last day of the new month, not the old day count. LastMonth for December 2024 stepped +1
  // becomes January 2025.
  const Case cases[] = {
      {P::Today, D(2024, 12, 31), D(2024, 12, 31), 1, D(2025, 1, 1), D(2025, 1, 1), 2024},
      {P::Today, D(2025, 1, 1), D(2025, 1, 1), -1, D(2024, 12, 31), D(2024, 12, 31), 2024},
      {P::ThisWeek, D(2024, 12, 30), D(2025, 1, 5), -1, D(2024, 12, 23), D(2024, 12, 29), 2024},
      {P::LastWeek, D(2024, 12, 23), D(2024, 12, 29), 1, D(2024, 12, 30), D(2025, 1, 5), 2024},
      // January "<<" is December of the year before; December ">>" January of the next.
      {P::ThisMonth, D(2025, 1, 1), D(2025, 1, 31), -1, D(2024, 12, 1), D(2024, 12, 31), 2024},
      {P::LastMonth, D(2024, 12, 1), D(2024, 12, 31), 1, D(2025, 1, 1), D(2025, 1, 31), 2024},
      {P::ThisMonth, D(2024, 1, 1), D(2024, 1, 31), 1, D(2024, 2, 1), D(2024, 2, 29), 2024},
      {P::ThisMonth, D(2024, 3, 1), D(2024, 3, 31), -1, D(2024, 2, 1), D(2024, 2, 29), 2024},
      // Whole years from the from-date's year; the working year follows.
      {P::ThisYear, D(2024, 1, 1), D(2024, 12, 31), -1, D(2023, 1, 1), D(2023, 12, 31), 2023},
      {P::LastYear, D(2023, 1, 1), D(2023, 12, 31), 1, D(2024, 1, 1), D(2024, 12, 31), 2024},
      // Others stay.
      {P::Quarter1, D(2024, 1, 1), D(2024, 3, 31), 1, D(2024, 1, 1), D(2024, 3, 31), 2024},
      {P::LastTwoYears, D(2023, 1, 1), D(2024, 12, 31), -1, D(2023, 1, 1), D(2024, 12, 31), 2024},
      {P::ChosenDates, D(2024, 5, 5), D(2024, 5, 9), 1, D(2024, 5, 5), D(2024, 5, 9), 2024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << PeriodPresetText(c.preset).toStdString() << " from " << Text(c.from)
                                    << " direction " << c.direction);
    // Every case starts with working year 2024 and today set to 1 June 2024, which lies outside
    // most of the ranges, so the steps must work from the stored dates and not from today.
    PeriodChoice choice(c.preset, c.from, c.to, 2024, D(2024, 6, 1));
    choice.step(c.direction);
    EXPECT_EQ(Text(choice.from()), Text(c.fromAfter));
    EXPECT_EQ(Text(choice.to()), Text(c.toAfter));
    // Only the year presets move the working year on a step; the day, week and month rows that
    // cross into 2025 still expect 2024.
    EXPECT_EQ(choice.workingYear(), c.yearAfter);
  }
}

// LastYear is computed from today (13 March 2024), not from the current dates, so choosing it
// twice still gives 2023 instead of going back two years.
TEST(ReportPeriodTest, LastYearChosenTwiceStaysTheYearBefore) {
  PeriodChoice choice(P::ThisYear, D(2024, 1, 1), D(2024, 12, 31), 2024, D(2024, 3, 13));
  choice.select(P::LastYear);
  choice.select(P::LastYear);
  EXPECT_EQ(Text(choice.from()), "01.01.2023");
  EXPECT_EQ(choice.workingYear(), 2023);
  // Further back is "<<".
  choice.step(-1);
  // After step(-1) the working year is 2022, and the quarter presets then use it, so Quarter3
  // gives July 2022.
  EXPECT_EQ(Text(choice.from()), "01.01.2022");
  choice.select(P::Quarter3);
  EXPECT_EQ(Text(choice.from()), "01.07.2022");
}

// setTypedDates switches the preset to ChosenDates and checks each typed date on its own.
TEST(ReportPeriodTest, TypedDatesBecomeChosenDates) {
  PeriodChoice choice(P::ThisYear, D(2024, 1, 1), D(2024, 12, 31), 2024, D(2024, 3, 13));
  choice.setTypedDates(D(2024, 5, 10), D(2024, 5, 1));
  EXPECT_EQ(choice.preset(), P::ChosenDates);
  EXPECT_EQ(Text(choice.from()), "10.05.2024");
  EXPECT_EQ(Text(choice.to()), "10.05.2024") << "a to-date before the from-date becomes the from-date";
  choice.setTypedDates(QDate(), D(2024, 6, 1));
  EXPECT_EQ(Text(choice.from()), "10.05.2024") << "a date that does not parse leaves the shown one";
  EXPECT_EQ(Text(choice.to()), "01.06.2024");
  // description() joins the preset's display text with both dates as dd.MM.yyyy in parentheses,
  // separated by a hyphen.
  EXPECT_EQ(choice.description(), QStringLiteral("Valgt dato (10.05.2024-01.06.2024)"));
}

// The run-wide period lives in App().period; resetting at both ends keeps this test from seeing
// state left by other tests and from leaving its own behind.
TEST(ReportPeriodTest, StoringSetsPeriodLedgerConditionWeekAndDescription) {
  ResetAppContext();
  // InitDateContext starts the run on ThisYear for the given today, and its description already
  // carries both dates.
  InitDateContext(D(2024, 3, 13));
  const PeriodContext& p = App().period;
  EXPECT_EQ(p.Preset, P::ThisYear);
  EXPECT_EQ(p.PeriodDescription, QStringLiteral("Dette år (01.01.2024-31.12.2024)"));

  // Stored dates use the form yyyy.MM.dd, and YearEntriesFilter quotes the same strings, to-date
  // bound first. PeriodWeek is the ISO week for week presets and 0 for the others.
  SetPeriodPreset(P::ThisWeek, D(2024, 3, 13));
  EXPECT_EQ(p.ReportPeriodFrom, QStringLiteral("2024.03.11"));
  EXPECT_EQ(p.ReportPeriodTo, QStringLiteral("2024.03.17"));
  EXPECT_EQ(p.YearEntriesFilter, QStringLiteral("entrydate<='2024.03.17' AND entrydate>='2024.03.11'"));
  EXPECT_EQ(p.PeriodWeek, 11);
  EXPECT_EQ(p.PeriodDescription, QStringLiteral("Denne uken (11.03.2024-17.03.2024)"));
  // CurrentYear holds the working year as text.
  EXPECT_EQ(p.CurrentYear, QStringLiteral("2024"));

  SetPeriodPreset(P::LastYear, D(2024, 3, 13));
  EXPECT_EQ(p.CurrentYear, QStringLiteral("2023"));
  EXPECT_EQ(p.PeriodWeek, 0);
  // The dialog opens on what was stored, so the quarters now refer to 2023.
  PeriodChoice reopened = PeriodChoice::FromReportPeriod(D(2024, 3, 13));
  EXPECT_EQ(reopened.preset(), P::LastYear);
  EXPECT_EQ(Text(reopened.from()), "01.01.2023");
  // SetPeriodPreset uses the stored working year, so Quarter4 becomes October–December 2023 and
  // not 2024.
  SetPeriodPreset(P::Quarter4, D(2024, 3, 13));
  EXPECT_EQ(p.ReportPeriodFrom, QStringLiteral("2023.10.01"));
  EXPECT_EQ(p.ReportPeriodTo, QStringLiteral("2023.12.31"));
  EXPECT_EQ(p.PeriodDescription, QStringLiteral("4. kvartal (01.10.2023-31.12.2023)"));

  // A choice changed but never stored leaves the run-wide period alone.
  PeriodChoice unused = PeriodChoice::FromReportPeriod(D(2024, 3, 13));
  // select changes only this PeriodChoice value; in these tests App().period changes only through
  // SetPeriodPreset.
  unused.select(P::Today);
  EXPECT_EQ(p.ReportPeriodFrom, QStringLiteral("2023.10.01"));
  // Reset again so that later tests start from a fresh context.
  ResetAppContext();
}

}  // namespace
