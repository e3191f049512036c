/*
 * Computes report-period dates for the period dialog's presets and "<<"/">>" steps on a
 * PeriodChoice. StoreReportPeriod then writes the chosen dates, working year, preset, week and
 * description into App().period. FromReportPeriod reads the stored period back, so SetPeriodPreset
 * reads, selects and stores. Stored dates are text in the "yyyy.MM.dd" form.
 */
#include "foundation/report_period.h"

#include "foundation/date_text.h"

namespace bedrivo {

namespace {

using P = PeriodPreset;

const QString kSqlDate = QStringLiteral("yyyy.MM.dd");

QDate MonthStart(const QDate& d) { return QDate(d.year(), d.month(), 1); }
QDate MonthEnd(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// First and last month of the fixed month spans of year Y (quarters, halves, month pairs).
bool FixedMonths(P preset, int& first, int& last) {
  // Returns false for presets that are not fixed month spans and leaves first and last untouched.
  switch (preset) {
    case P::Quarter1: first = 1, last = 3; return true;
    case P::Quarter2: first = 4, last = 6; return true;
    case P::Quarter3: first = 7, last = 9; return true;
    case P::Quarter4: first = 10, last = 12; return true;
    case P::FirstHalf: first = 1, last = 6; return true;
    case P::SecondHalf: first = 7, last = 12; return true;
    case P::JanFeb: first = 1, last = 2; return true;
    case P::MarApr: first = 3, last = 4; return true;
    case P::MayJun: first = 5, last = 6; return true;
    case P::JulAug: first = 7, last = 8; return true;
    case P::SepOct: first = 9, last = 10; return true;
    case P::NovDec: first = 11, last = 12; return true;
    default: return false;
  }
}

QDate ReadSqlDate(const QString& text) { return QDate::fromString(text, kSqlDate); }

}  // namespace

// The order must match PeriodPreset, because PeriodPresetText indexes this list by the enum's
// value.
const QStringList& PeriodPresetTexts() {
  // The list's own texts, kept as the users know them.
  static const QStringList texts = {
      QStringLiteral("Valgt dato"),          QStringLiteral("I dag"),
      QStringLiteral("Denne uken"),          QStringLiteral("Forrige uke"),
      QStringLiteral("Denne måned"),         QStringLiteral("Forrige måned"),
      QStringLiteral("Dette år"),            QStringLiteral("Forrige år"),
      QStringLiteral("Siste to år"),         QStringLiteral("1. kvartal"),
      QStringLiteral("2. kvartal"),          QStringLiteral("3. kvartal"),
      QStringLiteral("4. kvartal"),          QStringLiteral("Første halvår"),
      QStringLiteral("Andre halvår"),        QStringLiteral("Januar - Februar"),
      QStringLiteral("Mars -April"),         QStringLiteral("Mai - Juni"),
      QStringLiteral("Jui - August"),        QStringLiteral("September - Oktober"),
      QStringLiteral("November - Desember"),
  };
  return texts;
}

// An out-of-range value gives an empty text through QStringList::value.
QString PeriodPresetText(PeriodPreset preset) { return PeriodPresetTexts().value(static_cast<int>(preset)); }

QString PeriodDescriptionText(PeriodPreset preset, const QDate& from, const QDate& to) {
  return PeriodPresetText(preset) + QStringLiteral(" (") + DateText(from) + QLatin1Char('-') + DateText(to) +
         QLatin1Char(')');
}

PeriodChoice::PeriodChoice(PeriodPreset preset, const QDate& from, const QDate& to, int workingYear,
                           const QDate& today)
    : preset_(preset), from_(from), to_(to), year_(workingYear), today_(today) {}

PeriodChoice PeriodChoice::FromReportPeriod(const QDate& today) {
  const PeriodContext& p = App().period;
  // A working year that is not a positive number falls back to today's year. Missing or unreadable
  // stored dates become that year's 1 January and 31 December.
  bool yearOk = false;
  int year = p.CurrentYear.toInt(&yearOk);
  if (!yearOk || year < 1) year = today.year();
  QDate from = ReadSqlDate(p.ReportPeriodFrom);
  QDate to = ReadSqlDate(p.ReportPeriodTo);
  if (!from.isValid()) from = QDate(year, 1, 1);
  if (!to.isValid()) to = QDate(year, 12, 31);
  return PeriodChoice(p.Preset, from, to, year, today);
}

void PeriodChoice::select(PeriodPreset preset) {
  preset_ = preset;
  // This is Monday of today's week: dayOfWeek runs from 1 for Monday to 7 for Sunday, so a
  // Thursday goes back three days.
  const QDate monday = today_.addDays(1 - today_.dayOfWeek());
  int first = 0, last = 0;
  switch (preset) {
    case P::ChosenDates:
      if (to_ < from_) to_ = from_;
      return;
    case P::Today: from_ = to_ = today_; return;
    case P::ThisWeek: from_ = monday, to_ = monday.addDays(6); return;
    case P::LastWeek: from_ = monday.addDays(-7), to_ = monday.addDays(-1); return;
    case P::ThisMonth:
      // Uses today's month in the working year: on 10 March 2025 with working year 2023 this gives
      // 1 to 31 March 2023.
      from_ = QDate(year_, today_.month(), 1);
      to_ = MonthEnd(from_);
      return;
    case P::LastMonth:
      // From today, not from the working year: January gives December of the year before.
      from_ = MonthStart(today_).addMonths(-1);
      to_ = MonthEnd(from_);
      return;
    // The two year presets break to the shared code below, which spans January to December of
    // year_.
    case P::ThisYear: year_ = today_.year(); break;
    // The year before this one, however often it is chosen; "<<" goes further back.
    case P::LastYear: year_ = today_.year() - 1; break;
    case P::LastTwoYears:
      // Spans the working year and the one before: working year 2024 gives 1 January 2023 to 31
      // December 2024.
      from_ = QDate(year_ - 1, 1, 1), to_ = QDate(year_, 12, 31);
      return;
    default: FixedMonths(preset, first, last); break;
  }
  if (preset == P::ThisYear || preset == P::LastYear) first = 1, last = 12;
  // For fixed spans, first and last are months of year_: Quarter3 in 2024 gives 1 July to 30
  // September 2024.
  from_ = QDate(year_, first, 1);
  to_ = MonthEnd(QDate(year_, last, 1));
}

void PeriodChoice::setTypedDates(const QDate& from, const QDate& to) {
  preset_ = P::ChosenDates;
  if (from.isValid()) from_ = from;
  if (to.isValid()) to_ = to;
  // An inverted range collapses to the single from-date.
  if (to_ < from_) to_ = from_;
}

void PeriodChoice::step(int direction) {
  // Any negative direction steps back one unit, and zero or positive steps forward.
  const int d = direction < 0 ? -1 : 1;
  switch (preset_) {
    case P::Today: from_ = to_ = from_.addDays(d); return;
    case P::ThisWeek:
    case P::LastWeek:
      from_ = from_.addDays(7 * d), to_ = to_.addDays(7 * d);
      return;
    case P::ThisMonth:
    case P::LastMonth:
      // Stepping from the first day keeps addMonths from clipping a date such as 31 January to 28
      // February. The end is then the new month's last day.
      from_ = MonthStart(from_).addMonths(d);
      to_ = MonthEnd(from_);
      return;
    case P::ThisYear:
    case P::LastYear:
      // The working year follows, so the quarter and month presets refer to the year shown.
      year_ = from_.year() + d;
      from_ = QDate(year_, 1, 1), to_ = QDate(year_, 12, 31);
      return;
    default: return;
  }
}

int PeriodChoice::weekNumber() const {
  return preset_ == P::ThisWeek || preset_ == P::LastWeek ? WeekNumber(from_) : 0;
}

void StoreReportPeriod(const PeriodChoice& choice) {
  // When SetReportPeriod refuses the dates, nothing in App().period changes.
  if (!SetReportPeriod(choice.from().toString(kSqlDate), choice.to().toString(kSqlDate))) return;
  PeriodContext& p = App().period;
  // The working year is stored as text padded to four digits, so 987 becomes "0987".
  p.CurrentYear = QString::number(choice.workingYear()).rightJustified(4, QLatin1Char('0'));
  p.Preset = choice.preset();
  p.PeriodWeek = choice.weekNumber();
  p.PeriodDescription = choice.description();
}

void SetPeriodPreset(PeriodPreset preset, const QDate& today) {
  // Works on a copy built from the stored period, so the preset's dates follow the stored working
  // year.
  PeriodChoice choice = PeriodChoice::FromReportPeriod(today);
  choice.select(preset);
  StoreReportPeriod(choice);
}

}  // namespace bedrivo
