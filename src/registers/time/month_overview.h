#pragma once
// "Timeoversikt": the hours of the rows under the calendar filter per month of the working
// year, by kind, with the norm of 7.5 hours a weekday and the difference.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::timereg {

struct OverviewRow {
  QDateTime from;
  int timetype = 0;
  double hours = 0, hours50 = 0, hours100 = 0;
};

enum OverviewColumn { kColHours, kCol50, kCol100, kColSum, kColTimeOff, kColAbsent, kColHoliday, kColTotal, kColNorm, kColDiff };
inline constexpr int kOverviewColumns = 10;
inline constexpr int kOverviewRows = 13;  // January to December and the year

struct MonthOverview {
  int year = 0;
  std::array<std::array<double, kOverviewColumns>, kOverviewRows> cells{};
};

// "timer", "50%", "100%", "sum", "avsp.", "fråvær", "ferie", "total", "min.", "diff.".
const QStringList& OverviewHeadings();
// "Januar" ... "Desember", then "Sum".
QString OverviewRowTitle(int row);

// Rows of other years are left out (they belong to that year's overview). Absence
// (type 16) and holiday (9) count in the total, time off (7) does not; every other type
// counts its normal and overtime hours. The norm is 7.5 hours a weekday of the month.
MonthOverview ComputeMonthOverview(const QList<OverviewRow>& rows, int year);

// The rows of the calendar table's current filter, read by a query of their own.
bool ReadOverviewRows(db::DatabaseModule& dm, QList<OverviewRow>* rows, QString* why);
// The same for a calendar condition of the caller's (the time sheet's working year).
bool ReadOverviewRowsWhere(db::Connection& c, const QString& filter, QList<OverviewRow>* rows, QString* why);

// A cell as the overview shows it: empty for zero, else one decimal (two with decimals 2).
QString OverviewCellText(double value, int decimals);
// The overview as aligned text or as CSV (";"): the months given (1..12), or with none
// the whole year and its sum row.
QString MonthOverviewText(const MonthOverview& o, int decimals, const QList<int>& months);
QString MonthOverviewCsv(const MonthOverview& o, int decimals, const QList<int>& months);

}  // namespace bedrivo::timereg
