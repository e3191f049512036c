/*
 * Builds and prints the time sheet of the calendar list's current filter. TimeSheetOfList takes
 * the filter's state, the period and the decimals setting. TimeSheetQueryOfList builds the filter
 * texts for the period and for the working year. ReadTimeSheet then fills the rows in pieces and,
 * by the chosen sections, the project and order distributions and the month overview.
 * PrintTimeSheet sums the rows once, prints the header with name, period and filters, then each
 * chosen section in turn. PrepareTimeSheetPrintout gives the print engine its own copy of the
 * sheet.
 */
#include "registers/reports/time_sheet.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/date_text.h"
#include "foundation/number_text.h"
#include "foundation/settings_store.h"
#include "foundation/text_functions.h"
#include "print/engine.h"
#include "print/print_settings.h"
#include "registers/time/calendar_filter.h"
#include "registers/time/time_register.h"

#include <cmath>

namespace bedrivo::reports {

using namespace Qt::StringLiterals;
using namespace print;

namespace {

// Date and times of Sunday rows print in dark red, Saturday rows in dark blue.
const QColor kSunday(0x80, 0x00, 0x00), kSaturday(0x00, 0x00, 0x80);

// Any type but time off, absence and holiday counts as ordinary hours.
bool IsOrdinary(int timetype) {
  return timetype != timereg::kTimeOff && timetype != timereg::kAbsence && timetype != timereg::kHoliday;
}

QString DayText(const QDateTime& t) { return t.toString(u"dd.MM.yyyy"_s); }
QString ClockText(const QDateTime& t) { return t.toString(u"HH:mm"_s); }

// A figure as the sheet prints hours.
QString Hours(const TimeSheet& s, double v) { return FormatNumber(100, s.decimals, v); }

QString TimeSheetPageTitle() { return u"Timeliste"_s; }

// The header every page of the sheet starts with, including pages after a break.
void PageStart() { PageHeader(TimeSheetPageTitle(), true); }

// Runs again after each page break, so it sets font, colour and style itself. The frame, the
// shading and the Tid and Tekst heads come only with details; without them, no space follows the
// figure heads.
void RegistrationHeads(const TimeSheet& s) {
  SetFont(print::Settings().ReadString(u"Skriver_Font"_s), 8);
  SetTextColour(Qt::black);
  SetBold(true);
  NewLine(1.1);
  if (s.sections.details) {
    FrameToPageBottom();
    ShadeLine();
    Text(2, u"Tid"_s);
    Text(140, u"Tekst"_s);
  }
  print::TextRight(52, u"Ord."_s);
  print::TextRight(64, u"50%"_s);
  print::TextRight(76, u"100%"_s);
  print::TextRight(88, u"Avsp."_s);
  print::TextRight(100, u"Fråvær"_s);
  print::TextRight(112, u"Ferie"_s);
  print::TextRight(124, u"Sum"_s);
  SetFillColour(Qt::white);
  SetFontStyle(false, false, false);
  if (s.sections.details) NewLine(1.4);
}

void Registrations(const TimeSheet& s, const TimeSheetSums& sums) {
  RegistrationHeads(s);
  if (s.sections.details) {
    QString previousDay;
    bool first = true;
    for (const TimeSheetRow& r : s.rows) {
      const QString day = DayText(r.from);
      const bool newDay = first || day != previousDay;
      // A blank line before a Monday's first row sets weeks apart, but not before the list's first
      // row.
      if (newDay && !first && r.from.date().dayOfWeek() == 1) NewLine(1);
      // Room for this row: the page breaks before a row, never after the last one.
      BreakPageFor(2, [&s] {
        PageStart();
        RegistrationHeads(s);
      });
      const int dow = r.from.date().dayOfWeek();
      SetTextColour(dow == 7 ? kSunday : dow == 6 ? kSaturday : QColor(Qt::black));
      // The date prints only on a day's first row.
      Text(2, newDay ? day : QString());
      Text(20, ClockText(r.from) + u" - "_s + ClockText(r.to));
      Text(140, (r.outdoor == 1 ? u"(U) "_s : QString()) + r.subject);
      // Ordinary hours print even when zero. The 50% and 100% columns print only when positive,
      // and time off, absence and holiday each go in their own column.
      if (IsOrdinary(r.timetype)) print::TextRight(52, Hours(s, r.hours));
      if (r.hours50 > 0) print::TextRight(64, Hours(s, r.hours50));
      if (r.hours100 > 0) print::TextRight(76, Hours(s, r.hours100));
      if (r.timetype == timereg::kTimeOff) print::TextRight(88, Hours(s, r.hours));
      if (r.timetype == timereg::kAbsence) print::TextRight(100, Hours(s, r.hours));
      if (r.timetype == timereg::kHoliday) print::TextRight(112, Hours(s, r.hours));
      // The row's sum adds hours, 50% and 100%, whatever the type.
      print::TextRight(124, Hours(s, r.hours + r.hours50 + r.hours100));
      SetTextColour(Qt::black);
      NewLine(1);
      previousDay = day;
      first = false;
    }
  }
  BreakPageFor(4, PageStart);
  NewLine(1);
  SetBold(true);
  Text(2, u"Sum timer:"_s);
  print::TextRight(52, Hours(s, sums.ordinary));
  print::TextRight(64, Hours(s, sums.h50));
  print::TextRight(76, Hours(s, sums.h100));
  print::TextRight(88, Hours(s, sums.timeOff));
  print::TextRight(100, Hours(s, sums.absence));
  print::TextRight(112, Hours(s, sums.holiday));
  print::TextRight(124, Hours(s, sums.total));
  NewLine(2);
  // Hours of rows marked outdoor, added only when there are any.
  const QString away =
      sums.away > 0 ? u", herav "_s + Hours(s, sums.away) + u" ute (bortetillegg)"_s : QString();
  Text(2, u"Sum ordinær + 50% + 100% = "_s + Hours(s, sums.ordinary + sums.h50 + sums.h100) +
              u" timer totalt i arbeid"_s + away);
  SetBold(false);
  NewLine(2);
}

// The absence details come from the sheet's own rows, so they agree with their sums and
// stay under every condition of the list's filter.
void Absence(const TimeSheet& s, const TimeSheetSums& sums) {
  // Twelve lines keep the heading with the first kinds.
  BreakPageFor(12, PageStart);
  SetBold(true);
  Text(2, u"FRÅVÆR:"_s);
  SetBold(false);
  NewLine(1);
  // Kinds 16 to 25 sit at index kind-16, and kinds with no hours are skipped. Through AbsenceKind,
  // a row whose timetype2 is outside that range counts as 16, both here and in the sums.
  for (int kind = 16; kind <= 25; ++kind) {
    if (!(sums.absenceByKind[kind - 16] > 0)) continue;
    BreakPageFor(2, PageStart);
    Text(2, AbsenceKindText(kind));
    print::TextRight(50, Hours(s, sums.absenceByKind[kind - 16]));
    NewLine(1);
    for (const TimeSheetRow& r : s.rows) {
      if (r.timetype != timereg::kAbsence || AbsenceKind(r.timetype2) != kind) continue;
      BreakPageFor(1, PageStart);
      Text(5, r.from.toString(u"dd.MM.yyyy HH:mm"_s) + u" "_s + ClockText(r.to));
      Text(60, r.subject);
      print::TextRight(50, Hours(s, r.hours));
      NewLine(1);
    }
  }
  NewLine(1.5);
}

void ControlHeads() {
  SetBold(true);
  Text(2, u"TIMELISTEKONTROLL:"_s);
  SetBold(false);
  NewLine(1.5);
  Text(2, u"Tid"_s);
  print::TextRight(52, u"Ord."_s);
  print::TextRight(64, u"50%"_s);
  print::TextRight(76, u"100%"_s);
  Text(88, u"Merknad"_s);
  NewLine(1);
}

// Totals are summed from the control days printed, not from the sheet's sums.
void Control(const TimeSheet& s) {
  BreakPageFor(4, PageStart);
  ControlHeads();
  double ordinary = 0, h50 = 0, h100 = 0;
  for (const ControlDay& d : ControlDays(s.rows)) {
    // A Monday gets a blank line before it, the first day too.
    if (d.day.dayOfWeek() == 1) NewLine(1);
    BreakPageFor(2, [] {
      PageStart();
      ControlHeads();
    });
    Text(2, d.day.toString(u"dd.MM.yyyy"_s));
    Text(20, ClockText(d.first) + u" - "_s + ClockText(d.last));
    print::TextRight(52, Hours(s, d.ordinary));
    print::TextRight(64, Hours(s, d.h50));
    print::TextRight(76, Hours(s, d.h100));
    Text(88, d.remark);
    NewLine(1);
    ordinary += d.ordinary;
    h50 += d.h50;
    h100 += d.h100;
  }
  // With no rows the heads print but no totals.
  if (s.rows.isEmpty()) return;
  BreakPageFor(1, PageStart);
  SetBold(true);
  print::TextRight(52, Hours(s, ordinary));
  print::TextRight(64, Hours(s, h50));
  print::TextRight(76, Hours(s, h100));
  SetBold(false);
}

// `word` builds the heads: "Prosjekt" gives "Prosjektfordeling alle timer i perioden:" and
// "Prosjektnr.".
void DistributionHeads(const QString& word) {
  SetBold(true);
  Text(2, word + u"fordeling alle timer i perioden:"_s);
  NewLine(1.5);
  SetFontStyle(false, false, true);
  Text(2, u"Avdeling"_s);
  Text(25, word + u"nr."_s);
  Text(45, word);
  print::TextRight(123, u"Timer"_s);
  print::TextRight(138, u"50%"_s);
  print::TextRight(153, u"100%"_s);
  print::TextRight(168, u"Total"_s);
  SetFontStyle(false, false, false);
  NewLine(1);
}

// 10 rows need 14 lines and move as a block. 40 rows need 44, which is over 40, so only 6 are
// asked for and the rest breaks row by row.
void Distribution(const TimeSheet& s, const QString& word, const QList<DistributionRow>& rows) {
  // The whole list on a new page when it does not fit here; longer lists go on page by page.
  BreakPageFor(rows.size() + 4 > 40 ? 6 : rows.size() + 4, PageStart);
  NewLine(2);
  DistributionHeads(word);
  double sums[4] = {};
  for (const DistributionRow& r : rows) {
    BreakPageFor(2, [&word] {
      PageStart();
      DistributionHeads(word);
    });
    // Department, number and name are cut to 22, 19 and 60 to stay in their columns.
    Text(2, FitText(ProperCase(r.department), 22));
    Text(25, FitText(r.number, 19));
    Text(45, FitText(r.name, 60));
    const double v[4] = {r.hours, r.hours50, r.hours100, r.total};
    const int cols[4] = {123, 138, 153, 168};
    for (int i = 0; i < 4; ++i) {
      // Row figures print through QString::number, while the totals below use the sheet's
      // decimals.
      print::TextRight(cols[i], QString::number(v[i]));
      sums[i] += v[i];
    }
    NewLine(1);
  }
  BreakPageFor(1, PageStart);
  SetBold(true);
  const int cols[4] = {123, 138, 153, 168};
  for (int i = 0; i < 4; ++i) print::TextRight(cols[i], Hours(s, sums[i]));
  SetBold(false);
}

// Ten figure columns stand 15 apart, with right edges at 35 to 170, and column 4 prints the sum of
// the row's first three cells. Only the first 12 rows get a title. Dashed rules after rows 3, 7
// and 11 split them into groups of four.
void MonthTable(const TimeSheet& s) {
  BreakPageFor(22, PageStart);
  NewLine(2);
  Text(2, u"SUMSKJEMA PR. MÅNED:"_s);
  NewLine(1.5);
  SetBold(true);
  const QStringList& heads = timereg::OverviewHeadings();
  for (int i = 1; i <= 10; ++i) print::TextRight(i * 15 + 20, heads.at(i - 1));
  SetBold(false);
  NewLine(1);
  DashedRule(0, 0);
  for (int row = 0; row < timereg::kOverviewRows; ++row) {
    BreakPageFor(1, PageStart);
    if (row < 12) Text(2, timereg::OverviewRowTitle(row));
    const auto& c = s.months.cells[row];
    for (int i = 1; i <= 10; ++i) {
      const double v = i == 4 ? c[0] + c[1] + c[2] : c[i - 1];
      print::TextRight(i * 15 + 20, Hours(s, v));
    }
    NewLine(1);
    if (row == 3 || row == 7 || row == 11) DashedRule(0, 0);
  }
}

// Reads a calendar row of the sheet's columns.
TimeSheetRow SheetRow(const std::vector<QVariant>& v) {
  // The indexes follow the column list ReadTimeSheet passes to ReadRowsInPieces.
  TimeSheetRow r;
  r.from = v[0].toDateTime();
  r.to = v[1].toDateTime();
  r.subject = v[2].toString();
  r.timetype = v[3].toInt();
  r.timetype2 = v[4].toInt();
  r.hours = v[5].toDouble();
  r.hours50 = v[6].toDouble();
  r.hours100 = v[7].toDouble();
  r.status = v[8].toInt();
  r.outdoor = v[9].toInt();
  r.readOrder = v[10].toInt();
  r.projectId = v[11].toLongLong();
  r.orderId = v[12].toLongLong();
  r.assetId = v[13].toLongLong();
  r.externalCompany = v[14].toLongLong();
  return r;
}

// Figures are read by column name ("Avdeling", "Timer", "50%", "100%", "Total") plus the given
// number and name columns. *out is cleared only after the query succeeds.
bool ReadDistribution(db::Connection& c, const QString& sql, const QString& numberColumn, const QString& nameColumn,
                      QList<DistributionRow>* out, QString* why) {
  db::Result r;
  if (!c.query(sql, r)) {
    if (why) *why = c.lastError();
    return false;
  }
  out->clear();
  for (int i = 0; i < r.rowCount(); ++i)
    *out << DistributionRow{r.value(i, u"Avdeling"_s).toString(), r.value(i, numberColumn).toString(),
                            r.value(i, nameColumn).toString(),   r.value(i, u"Timer"_s).toDouble(),
                            r.value(i, u"50%"_s).toDouble(),      r.value(i, u"100%"_s).toDouble(),
                            r.value(i, u"Total"_s).toDouble()};
  return true;
}

}  // namespace

// Anything outside 16-25 counts as kind 16.
int AbsenceKind(int timetype2) { return timetype2 >= 16 && timetype2 <= 25 ? timetype2 : 16; }

// Texts for kinds 16-25; any other kind gives an empty text.
QString AbsenceKindText(int kind) {
  static const char* const kTexts[] = {"Egenmelding",          "Sykmeldt 1-3 dager", "Sykmeldt 4-16 dager",
                                       "Sykmeldt over 16 dager", "Barns sykdom",      "Omsorgspermisjon",
                                       "Lønnet permisjon",     "Lønnet ferie",       "Ulønnet permisjon",
                                       "Skoft"};
  return kind >= 16 && kind <= 25 ? QString::fromUtf8(kTexts[kind - 16]) : QString();
}

// 50% and 100% add only positive values. The total and the outdoor away figure take each row's
// full hours plus 50% plus 100%.
TimeSheetSums SumTimeSheet(const QList<TimeSheetRow>& rows) {
  TimeSheetSums s;
  for (const TimeSheetRow& r : rows) {
    if (IsOrdinary(r.timetype)) s.ordinary += r.hours;
    if (r.hours50 > 0) s.h50 += r.hours50;
    if (r.hours100 > 0) s.h100 += r.hours100;
    if (r.timetype == timereg::kTimeOff) s.timeOff += r.hours;
    if (r.timetype == timereg::kAbsence) {
      s.absence += r.hours;
      s.absenceByKind[AbsenceKind(r.timetype2) - 16] += r.hours;
    }
    if (r.timetype == timereg::kHoliday) s.holiday += r.hours;
    const double all = r.hours + r.hours50 + r.hours100;
    s.total += all;
    if (r.outdoor == 1) s.away += all;
  }
  return s;
}

// Rows come ordered by start, so one day's rows follow each other, and a new day opens when the
// start date changes. first is the first row's start and last the latest end. Remarks are appended
// per row, so a day repeats a text once for each row that earns it.
QList<ControlDay> ControlDays(const QList<TimeSheetRow>& rows) {
  QList<ControlDay> days;
  for (const TimeSheetRow& r : rows) {
    if (days.isEmpty() || days.last().day != r.from.date()) {
      ControlDay d;
      d.day = r.from.date();
      d.first = r.from;
      d.last = r.to;
      days << d;
    } else if (r.to.isValid() && (!days.last().last.isValid() || r.to > days.last().last)) {
      // The latest end of the day, whichever row it belongs to (a short row after a long
      // one, or one past midnight, ends earlier or later than the last row read).
      days.last().last = r.to;
    }
    ControlDay& d = days.last();
    if (r.status != timereg::kDone) d.remark += u"IKKE UTFØRT"_s;
    if (r.projectId == 0 && (r.timetype == 2 || r.timetype == 3)) d.remark += u" Prosjektnummer mangler. "_s;
    if (r.timetype < 6 && r.projectId == 0 && r.orderId == 0 && r.assetId == 0 && r.externalCompany == 0)
      d.remark += u"+Ikke merket med prosjekt, utstyr, ordre eller firma"_s;
    if (((r.orderId > 0 && r.timetype == 1) || (r.projectId > 0 && (r.timetype == 1 || r.timetype == 3))) &&
        r.readOrder == 0)
      d.remark += u" - Ikke anført"_s;
    if (r.outdoor == 1) d.remark += u" (ute)"_s;
    d.ordinary += r.hours;
    d.h50 += r.hours50;
    d.h100 += r.hours100;
  }
  for (ControlDay& d : days) {
    // The day's span in hours, to one decimal: 08:00 to 15:45 is 7.75, stored as 7.8. Rows adding
    // up to 8.0 are over 7.8, so the day gets FOR MANGE TIMER. A day missing either time has span
    // 0, so any positive hours flag it.
    const double span = d.first.isValid() && d.last.isValid()
                            ? std::round(d.first.secsTo(d.last) / 3600.0 * 10.0) / 10.0
                            : 0.0;
    const double h = d.ordinary + d.h50 + d.h100;
    // The small margin keeps a sum such as 0.1+0.2 from tripping against a span of 0.3.
    if (span < h - 1e-9)
      d.remark += u" FOR MANGE TIMER, oppført "_s + QString::number(h) + u", kan ikke være over "_s +
                  FormatNumber(100, 1, span);
  }
  return days;
}

QString TimeSheetTitle(const TimeSheet& sheet) {
  return sheet.onlyMine ? u"Timeliste ("_s + sheet.initials + u")"_s : u"Timeliste"_s;
}

void PrintTimeSheet(const TimeSheet& s) {
  const TimeSheetSums sums = SumTimeSheet(s.rows);
  PageHeader(TimeSheetTitle(s), true);
  PrintEngine& e = Engine();
  // The value column lies at three quarters of the printable width, and the label column sits the
  // width of "Periode:  " to its left. With 1600 px at 10 px per mm, values go at 120 and a 150 px
  // label at 105.
  const int w = e.PageRightPx - e.MarginLeftPx;
  const int v = static_cast<int>((w - w / 4) / e.PixelsPerMm);
  const int l = v - static_cast<int>(TextWidthPx(u"Periode:  "_s) / e.PixelsPerMm);
  if (s.onlyMine) {
    Text(l, u"Navn:"_s);
    Text(v, s.realName);
    NewLine(1);
  }
  Text(l, u"Periode:"_s);
  Text(v, SwapDateOrder(s.periodFrom) + u" - "_s + SwapDateOrder(s.periodTo));
  NewLine(1);
  if (s.statusFilterOn) {
    Text(v, s.showDone ? u"Utførte timer"_s : u"IKKE utførte timer"_s);
    NewLine(1);
  }
  if (s.readFilterOn) {
    Text(v, s.showRead ? u"Anførte timer"_s : u"IKKE anførte timer"_s);
    NewLine(1);
  }
  // The filter text is cut to the printable width.
  if (!s.extraCondition.isEmpty()) Text(2, FitText(u"Filter: "_s + s.extraCondition, e.PageRightMm - e.OriginX - 3));
  NewLine(1);
  if (s.sections.registrations) {
    Registrations(s, sums);
    // Absence details print only under registrations, and only when there are absence hours.
    if (sums.absence > 0) Absence(s, sums);
  }
  if (s.sections.control) Control(s);
  if (s.sections.byProject) Distribution(s, u"Prosjekt"_s, s.byProject);
  if (s.sections.byOrder) Distribution(s, u"Ordre"_s, s.byOrder);
  if (s.sections.monthTable) MonthTable(s);
}

void PrepareTimeSheetPrintout(const TimeSheet& sheet) {
  Engine().PrintTitle = TimeSheetTitle(sheet);
  Engine().ReportProc = [sheet] { PrintTimeSheet(sheet); };
}

// personId is 0 unless the filter shows only the current user's rows. The year's text reuses
// CalendarFilterText, so the report period is set before that call and restored after it; without
// the restore, later sheets would take the whole year as their period.
TimeSheetQuery TimeSheetQueryOfList(db::DatabaseModule& dm) {
  TimeSheetQuery q;
  const timereg::CalendarFilterState& f = timereg::CalendarFilter(dm);
  q.where = dm.CalendarTable().filter();
  q.personId = f.OnlyMine ? App().user.CurrentUserId : 0;
  PeriodContext& p = App().period;
  q.year = p.CurrentYear.toInt();
  // The same filter over the working year, the period given back at once.
  const QString from = p.ReportPeriodFrom, to = p.ReportPeriodTo;
  p.ReportPeriodFrom = p.CurrentYear + u".01.01"_s;
  p.ReportPeriodTo = p.CurrentYear + u".12.31"_s;
  q.yearWhere = timereg::CalendarFilterText(dm, f.ExtraCondition);
  p.ReportPeriodFrom = from;
  p.ReportPeriodTo = to;
  return q;
}

// The sheet records the filter and period as they are at the call; decimals is 2 with the setting
// on, else 1. Rows and section data come later from ReadTimeSheet.
TimeSheet TimeSheetOfList(db::DatabaseModule& dm, const TimeSheetSections& sections) {
  const timereg::CalendarFilterState& f = timereg::CalendarFilter(dm);
  TimeSheet s;
  s.onlyMine = f.OnlyMine;
  s.initials = App().user.CurrentUserInitials;
  s.realName = App().user.CurrentUserRealName;
  s.statusFilterOn = f.StatusFilterOn;
  s.showDone = f.ShowDone;
  s.readFilterOn = f.ReadFilterOn;
  s.showRead = f.ShowRead;
  s.extraCondition = f.ExtraCondition;
  s.periodFrom = App().period.ReportPeriodFrom;
  s.periodTo = App().period.ReportPeriodTo;
  s.decimals = SettingBool(u"Arbeid_ToDesimaler"_s) ? 2 : 1;
  s.sections = sections;
  return s;
}

// sheet->sections and the period must be set before the call, as TimeSheetOfList does. Rows are
// ordered by start and id, which the printout's day grouping needs. The distributions use only
// person and period, not the list's filter, and the month overview uses yearWhere. A failure
// returns false with the parts read so far in place.
bool ReadTimeSheet(db::Connection& c, const TimeSheetQuery& q, TimeSheet* sheet, const ReadProgress& progress,
                   bool* cancelled, QString* why) {
  std::vector<std::vector<QVariant>> rows;
  if (!ReadRowsInPieces(c,
                        u"time_from,time_to,subject,timetype,timetype2,hours,hours_50,hours_100,status,outdoor,"
                        "read_order,projectid,orderid,assetid,external_company"_s,
                        u"calendar"_s, u"id"_s, q.where, u"time_from,id"_s, &rows, progress, cancelled, why))
    return false;
  sheet->rows.clear();
  sheet->rows.reserve(static_cast<qsizetype>(rows.size()));
  for (const auto& r : rows) sheet->rows << SheetRow(r);
  const TimeSheetSections& want = sheet->sections;
  if (want.byProject &&
      !ReadDistribution(c, timereg::HoursByProjectSql(q.personId, sheet->periodFrom, sheet->periodTo),
                        u"Prosjektnummer"_s, u"Prosjekt"_s, &sheet->byProject, why))
    return false;
  if (want.byOrder && !ReadDistribution(c, timereg::HoursByOrderSql(q.personId, sheet->periodFrom, sheet->periodTo),
                                        u"Ordrenummer"_s, u"Ordre"_s, &sheet->byOrder, why))
    return false;
  if (want.monthTable) {
    QList<timereg::OverviewRow> year;
    if (!timereg::ReadOverviewRowsWhere(c, q.yearWhere, &year, why)) return false;
    sheet->months = timereg::ComputeMonthOverview(year, q.year);
  }
  return true;
}

}  // namespace bedrivo::reports
