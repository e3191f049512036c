#pragma once
// "Timeliste": one person's (or everybody's) registrations of a period with the sums by
// kind, the absence details, the day-by-day control, the hours by project and by order
// and the month table of the working year.
#include "registers/reports/report_rows.h"
#include "registers/time/month_overview.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::reports {

struct TimeSheetRow {
  QDateTime from, to;
  QString subject;
  int timetype = 0, timetype2 = 0;
  double hours = 0, hours50 = 0, hours100 = 0;
  int status = 0, outdoor = 0, readOrder = 0;
  qint64 projectId = 0, orderId = 0, assetId = 0, externalCompany = 0;
};

// A row of the hours by project or by order.
struct DistributionRow {
  QString department, number, name;
  double hours = 0, hours50 = 0, hours100 = 0, total = 0;
};

// The print dialog's ticks.
struct TimeSheetSections {
  bool registrations = true;  // "Timeregistreringer"
  bool details = true;        // "Detaljer"
  bool control = false;       // "Timelistekontroll"
  bool byProject = false;     // "Prosjektfordeling"
  bool byOrder = false;       // "Ordrefordeling"
  bool monthTable = false;    // "Sumskjema"
};

// Everything the printout shows, read before it is drawn: drawing touches no dataset.
struct TimeSheet {
  bool onlyMine = false;  // one person's sheet: the title names the initials, "Navn:" the name
  QString initials, realName;
  bool statusFilterOn = false, showDone = false;
  bool readFilterOn = false, showRead = false;
  QString extraCondition;            // shown as "Filter: ..."
  QString periodFrom, periodTo;      // YYYY.MM.DD
  int decimals = 1;                  // 2 with "Arbeid_ToDesimaler"
  TimeSheetSections sections;
  QList<TimeSheetRow> rows;          // in time_from order
  QList<DistributionRow> byProject, byOrder;
  timereg::MonthOverview months;     // the working year
};

// What to read: the calendar rows of `where` (the calendar filter's text), the hours by
// project and order of the period (of `personId` only when not 0), the month table from
// the rows of `yearWhere` (the same filter over the working year).
struct TimeSheetQuery {
  QString where, yearWhere;
  qint64 personId = 0;
  int year = 0;
};

// The query the time registration list's filter gives: its table's filter, the filter
// switches, the report period and the working year; the person is the current user.
TimeSheetQuery TimeSheetQueryOfList(db::DatabaseModule& dm);
// The switches and texts of the sheet as the list's filter has them (rows not read).
TimeSheet TimeSheetOfList(db::DatabaseModule& dm, const TimeSheetSections& sections);

// Reads the rows (in pieces, with progress), the distributions and the month table.
// False with *why, or with *cancelled set when the progress callback stopped it.
bool ReadTimeSheet(db::Connection& c, const TimeSheetQuery& q, TimeSheet* sheet, const ReadProgress& progress,
                   bool* cancelled, QString* why);

// The sums of a sheet's rows, by the kinds the printout prints them under.
struct TimeSheetSums {
  double ordinary = 0, h50 = 0, h100 = 0, timeOff = 0, absence = 0, holiday = 0, total = 0, away = 0;
  double absenceByKind[10] = {};  // kinds 16..25
};
TimeSheetSums SumTimeSheet(const QList<TimeSheetRow>& rows);
// Absence kind of a registration (16..25; any other timetype2 counts as 16).
int AbsenceKind(int timetype2);
QString AbsenceKindText(int kind);

// One line of the control section: a day with its span, hours and remarks.
struct ControlDay {
  QDate day;
  QDateTime first, last;  // earliest start, latest end (full date-times)
  double ordinary = 0, h50 = 0, h100 = 0;
  QString remark;
};
QList<ControlDay> ControlDays(const QList<TimeSheetRow>& rows);

// The paint procedure and its preparation (job title "Timeliste" or "Timeliste (<initials>)").
void PrintTimeSheet(const TimeSheet& sheet);
void PrepareTimeSheetPrintout(const TimeSheet& sheet);
QString TimeSheetTitle(const TimeSheet& sheet);

}  // namespace bedrivo::reports
