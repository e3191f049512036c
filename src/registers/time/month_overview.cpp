/*
 * Sums calendar rows into a 13 × 10 table for one year: one row per month plus a year row, with
 * columns by hour kind. It then fills in the sum, norm and difference columns and renders the
 * table as aligned text or as semicolon CSV. Rows come from ReadOverviewRows or
 * ReadOverviewRowsWhere, which query the calendar with either the table's filter or a caller's
 * condition. ComputeMonthOverview builds the table, and MonthOverviewText or MonthOverviewCsv
 * formats it through OverviewCellText.
 */
#include "registers/time/month_overview.h"

#include "db/database_module.h"
#include "registers/time/time_register.h"

#include <cmath>

namespace bedrivo::timereg {

using namespace Qt::StringLiterals;

const QStringList& OverviewHeadings() {
  static const QStringList h = {u"timer"_s, u"50%"_s,   u"100%"_s,  u"sum"_s,  u"avsp."_s,
                                u"fråvær"_s, u"ferie"_s, u"total"_s, u"min."_s, u"diff."_s};
  return h;
}

QString OverviewRowTitle(int row) {
  static const char* const kMonths[] = {"Januar", "Februar", "Mars",      "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Desember"};
  // Any index outside 0..11, including 12 for the year row, gives "Sum".
  return row >= 0 && row < 12 ? QString::fromLatin1(kMonths[row]) : u"Sum"_s;
}

MonthOverview ComputeMonthOverview(const QList<OverviewRow>& rows, int year) {
  MonthOverview o;
  o.year = year;
  for (const OverviewRow& r : rows) {
    // Invalid times and rows of other years are skipped.
    if (!r.from.isValid() || r.from.date().year() != year) continue;
    const int m = r.from.date().month();
    if (m < 1 || m > 12) continue;
    auto& c = o.cells[m - 1];
    // For absence, time off and holiday, only the hours field counts; their 50 % and 100 % values
    // are ignored.
    switch (r.timetype) {
      case kAbsence:
        c[kColAbsent] += r.hours;
        c[kColTotal] += r.hours;
        break;
      case kTimeOff:
        c[kColTimeOff] += r.hours;
        break;
      case kHoliday:
        c[kColHoliday] += r.hours;
        c[kColTotal] += r.hours;
        break;
      default:
        c[kColHours] += r.hours;
        c[kCol50] += r.hours50;
        c[kCol100] += r.hours100;
        c[kColTotal] += r.hours + r.hours50 + r.hours100;
    }
  }
  for (int m = 0; m < 12; ++m) {
    auto& c = o.cells[m];
    // The sum covers only the worked hours and overtime; absence, time off and holiday stay
    // outside it.
    c[kColSum] = c[kColHours] + c[kCol50] + c[kCol100];
    int weekdays = 0;
    const QDate first(year, m + 1, 1);
    // Counts Monday to Friday (dayOfWeek 1..5). Public holidays are not subtracted, so a month
    // with 22 weekdays has a norm of 165 hours, and a total of 170 gives a difference of 5.
    for (QDate d = first; d.isValid() && d.month() == m + 1; d = d.addDays(1))
      if (d.dayOfWeek() <= 5) ++weekdays;
    c[kColNorm] = weekdays * 7.5;
    c[kColDiff] = c[kColTotal] - c[kColNorm];
    // Runs after the month's derived columns are set, so the year row also adds up the norm and
    // difference columns.
    for (int k = 0; k < kOverviewColumns; ++k) o.cells[12][k] += c[k];
  }
  return o;
}

bool ReadOverviewRows(db::DatabaseModule& dm, QList<OverviewRow>* rows, QString* why) {
  return ReadOverviewRowsWhere(dm.connection(), dm.CalendarTable().filter(), rows, why);
}

bool ReadOverviewRowsWhere(db::Connection& c, const QString& filter, QList<OverviewRow>* rows, QString* why) {
  QString sql = u"SELECT time_from,timetype,hours,hours_50,hours_100 FROM calendar"_s;
  // An empty or blank filter reads the whole calendar table.
  if (!filter.trimmed().isEmpty()) sql += u" WHERE "_s + filter;
  db::Result r;
  if (!c.query(sql, r)) {
    // On a failed query, rows is left untouched, and why is filled only when it is given.
    if (why) *why = c.lastError();
    return false;
  }
  rows->clear();
  rows->reserve(r.rowCount());
  for (int i = 0; i < r.rowCount(); ++i)
    *rows << OverviewRow{r.value(i, 0).toDateTime(), r.value(i, 1).toInt(), r.value(i, 2).toDouble(),
                         r.value(i, 3).toDouble(), r.value(i, 4).toDouble()};
  return true;
}

QString OverviewCellText(double value, int decimals) {
  // A decimals value of 2 gives two places; any other value gives one.
  const double scale = decimals == 2 ? 100.0 : 10.0;
  const double rounded = std::round(value * scale) / scale;
  // Values that round to zero, negative ones included, are shown as blanks. For example, 0.04 with
  // one decimal rounds to 0.0 and shows empty.
  if (rounded == 0) return QString();
  return QString::number(rounded, 'f', decimals == 2 ? 2 : 1);
}

namespace {

// No months given: the whole year with its sum row.
QList<int> RowsShown(const QList<int>& months) {
  QList<int> rows;
  // Month numbers outside 1..12 are ignored. If months is non-empty but holds none in range, no
  // rows are shown, because the fallback tests months, not rows.
  for (int m : months)
    if (m >= 1 && m <= 12) rows << m - 1;
  if (months.isEmpty())
    for (int r = 0; r < kOverviewRows; ++r) rows << r;
  return rows;
}

}  // namespace

QString MonthOverviewText(const MonthOverview& o, int decimals, const QList<int>& months) {
  // Qt's leftJustified and rightJustified pad but do not truncate, so a longer title or value
  // widens its column.
  QString out = QString::number(o.year).leftJustified(10);
  for (const QString& h : OverviewHeadings()) out += h.rightJustified(9);
  for (int row : RowsShown(months)) {
    QString line = OverviewRowTitle(row).leftJustified(10);
    for (int k = 0; k < kOverviewColumns; ++k) line += OverviewCellText(o.cells[row][k], decimals).rightJustified(9);
    out += QLatin1Char('\n') + line;
  }
  return out;
}

QString MonthOverviewCsv(const MonthOverview& o, int decimals, const QList<int>& months) {
  QString out = u"måned;"_s + OverviewHeadings().join(QLatin1Char(';'));
  for (int row : RowsShown(months)) {
    // Month rows are labelled year-MM with zero padding, so row 2 of year Y gives "Y-03"; the year
    // row is labelled "sum".
    QStringList cells{row < 12 ? QStringLiteral("%1-%2").arg(o.year).arg(row + 1, 2, 10, QLatin1Char('0')) : u"sum"_s};
    for (int k = 0; k < kOverviewColumns; ++k) {
      const QString t = OverviewCellText(o.cells[row][k], decimals);
      // Cells that OverviewCellText leaves blank are written as 0.0 or 0.00, so the CSV has no
      // empty fields.
      cells << (t.isEmpty() ? QString::number(0.0, 'f', decimals == 2 ? 2 : 1) : t);
    }
    out += QLatin1Char('\n') + cells.join(QLatin1Char(';'));
  }
  return out;
}

}  // namespace bedrivo::timereg
