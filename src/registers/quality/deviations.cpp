/*
 * Holds the deviation logic that does not belong to the register screens. It keeps a process-wide
 * current deviation id, the check-list position codes, yearly month-by-status counts with their
 * CSV rendering and file writer, and the mail details of one deviation. CountDeviations fills a 13
 * by 6 grid whose last row holds the column totals, and cell, StatisticsCsv and WriteStatisticsCsv
 * read that grid. Database work runs on a connection the caller passes in, and each failure
 * returns false with an optional reason string.
 */
#include "registers/quality/deviations.h"

#include "db/connection.h"
#include "foundation/log.h"
#include "registers/quality/quality_register.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>

namespace bedrivo::quality {

using namespace Qt::StringLiterals;

// All callers share one static. The function returns a reference, so screens set and clear the id
// through it directly.
int& CurrentDeviationId() {
  static int id = 0;
  return id;
}

QString EncodePositions(const QList<bool>& ticked) {
  QString code;
  for (int i = 0; i < ticked.size(); ++i)
    code += ticked[i] ? QString::number(i % 10) : u" "_s;
  return code;
}

QList<bool> DecodePositions(const QString& code, int entries) {
  QList<bool> ticked;
  // Positions past the end of the code count as unticked, and characters beyond the given number
  // of entries are ignored.
  for (int i = 0; i < entries; ++i) ticked << (i < code.size() && code[i] != QLatin1Char(' '));
  return ticked;
}

QStringList StatisticsColumns() {
  return {u"Alle avvik"_s, u"Registrert, ikke behandlet"_s, u"Under behandling"_s,
          u"Registrert og under behandling"_s, u"Ferdigstilt avvik"_s, u"Avvist"_s};
}

QStringList StatisticsRows() {
  return {u"Januar"_s, u"Februar"_s, u"Mars"_s, u"April"_s, u"Mai"_s, u"Juni"_s, u"Juli"_s,
          u"August"_s, u"September"_s, u"Oktober"_s, u"November"_s, u"Desember"_s, u"SUM"_s};
}

QString DeviationStatistics::cell(int row, int column) const {
  const int n = counts[row][column];
  // A count of zero shows as an empty cell in both the grid and the CSV.
  return n > 0 ? QString::number(n) : QString();
}

QList<int> StatisticsYears(db::Connection& c, int currentYear) {
  // 2005 is the default start year. An earlier minimum year extends the list back; a later one or
  // none leaves it at 2005.
  int first = 2005;
  db::Result r;
  if (c.query(u"SELECT MIN(YEAR(deviationdate)) FROM deviations WHERE deviationdate IS NOT NULL"_s, r) &&
      r.rowCount() && !r.value(0, 0).isNull())
    first = qMin(first, r.value(0, 0).toInt());
  QList<int> years;
  // qMax keeps at least the first year in the list when currentYear lies before it.
  for (int y = first; y <= qMax(first, currentYear); ++y) years << y;
  return years;
}

bool CountDeviations(db::Connection& c, int year, const QString& filter, DeviationStatistics* out, QString* why) {
  *out = DeviationStatistics();
  out->year = year;
  // The day range keeps the date index usable.
  QString sql = u"SELECT MONTH(deviationdate), status, COUNT(*) FROM deviations WHERE deviationdate>=? AND "
                "deviationdate<?"_s;
  // The filter is wrapped in parentheses so that an OR inside it cannot widen the query past the
  // date range.
  if (!filter.trimmed().isEmpty()) sql += u" AND ("_s + filter + u")"_s;
  sql += u" GROUP BY MONTH(deviationdate), status"_s;
  db::Result r;
  // The upper bound is the first day of the next year and is exclusive, so every time of day on 31
  // December is still counted.
  if (!c.queryParams(sql, {QDate(year, 1, 1), QDate(year + 1, 1, 1)}, r)) {
    if (why) *why = c.lastError();
    return false;
  }
  for (int i = 0; i < r.rowCount(); ++i) {
    const int month = r.value(i, 0).toInt();
    // Month values outside 1 to 12 are logged and skipped, so the grid is never indexed outside
    // its twelve month rows.
    if (month < 1 || month > 12) {
      WriteLog(u"Feil i reklamsjonstatus 2, måned %1"_s.arg(r.value(i, 0).toString()));
      continue;
    }
    const int status = r.value(i, 1).toInt();
    const int n = r.value(i, 2).toInt();
    // Every status counts in column 0. Registered and in-treatment counts also go to their own
    // column and to the shared column 3, so 2 registered and 1 in treatment in March give row 2
    // the values 3, 2, 1, 3 in columns 0 to 3. Any other status code reaches only column 0.
    QList<int> columns{0};
    if (status == kRegistered) columns << 1 << 3;
    if (status == kInTreatment) columns << 2 << 3;
    if (status == kFinished) columns << 4;
    if (status == kRejected) columns << 5;
    for (int col : columns) {
      out->counts[month - 1][col] += n;
      // Row 12 is the SUM row and is added up alongside each month.
      out->counts[12][col] += n;
    }
  }
  return true;
}

QString CsvCell(const QString& text) {
  // Text with no comma, double quote, CR or LF is returned unchanged.
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
      !text.contains(QLatin1Char('\r')))
    return text;
  QString quoted = text;
  // Embedded quotes are doubled before the whole text is wrapped, so a"b becomes "a""b".
  quoted.replace(u"\""_s, u"\"\""_s);
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString StatisticsCsv(const DeviationStatistics& s) {
  const auto line = [](const QStringList& cells) {
    QStringList quoted;
    for (const QString& c : cells) quoted << CsvCell(c);
    return quoted.join(QLatin1Char(',')) + u"\r\n"_s;
  };
  // The heading row starts with an empty corner cell above the month names.
  QString out = line(QStringList{QString()} + StatisticsColumns());
  const QStringList rows = StatisticsRows();
  for (int row = 0; row < kStatisticsRows; ++row) {
    QStringList cells{rows[row]};
    for (int col = 0; col < kStatisticsColumns; ++col) cells << s.cell(row, col);
    out += line(cells);
  }
  return out;
}

bool WriteStatisticsCsv(const DeviationStatistics& s, const QString& path, QString* why) {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any existing file as it was.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (why) *why = f.errorString();
    return false;
  }
  f.write(StatisticsCsv(s).toUtf8());
  if (!f.commit()) {
    if (why) *why = f.errorString();
    return false;
  }
  return true;
}

bool DeviationMailFor(db::Connection& c, int deviationId, const QString& pdfFolder, DeviationMail* out, QString* why) {
  db::Result r;
  // The deviation's own contact, whatever the contact list points at.
  if (!c.queryParams(u"SELECT d.id, ct.email FROM deviations d LEFT JOIN contact ct ON ct.id=d.contactid AND "
                     "d.contactid<>0 WHERE d.id=?"_s,
                     {deviationId}, r)) {
    if (why) *why = c.lastError();
    return false;
  }
  // No row here means the deviation id does not exist; a deviation without a contact still returns
  // a row.
  if (r.rowCount() == 0) {
    if (why) *why = u"Finner ikke avvik %1"_s.arg(deviationId);
    return false;
  }
  out->recipient = r.value(0, 1).toString().trimmed();
  out->subject = u"Avvik "_s + QString::number(deviationId);
  // For id 42 this gives D42.PDF inside pdfFolder. The function only builds the path and does not
  // check that the file is there.
  out->attachment = QDir(pdfFolder).filePath(u"D"_s + QString::number(deviationId) + u".PDF"_s);
  return true;
}

}  // namespace bedrivo::quality
