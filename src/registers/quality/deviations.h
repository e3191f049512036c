#pragma once
// What deviations do besides being a register: the position codes of their check lists,
// the yearly status statistics with their comma-separated export, and the mail of a
// deviation. All without widgets; the screens and bedrivo-cli call these.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::quality {

// The deviation whose record screen is open, 0 otherwise (documents registered meanwhile
// link to it through document.otherid).
int& CurrentDeviationId();

// A check list as stored: one character per entry, the entry's index digit when ticked, a
// blank when not. A shorter text counts as blanks.
QString EncodePositions(const QList<bool>& ticked);
QList<bool> DecodePositions(const QString& code, int entries);

// ---- Status statistics ("Avvikstatus").
// Columns "Alle avvik" … "Avvist"; rows "Januar" … "Desember" and "SUM".
QStringList StatisticsColumns();
QStringList StatisticsRows();
inline constexpr int kStatisticsRows = 13, kStatisticsColumns = 6;

struct DeviationStatistics {
  int year = 0;
  std::array<std::array<int, kStatisticsColumns>, kStatisticsRows> counts{};
  // A count as the grid shows it: empty for 0.
  QString cell(int row, int column) const;
};

// The years the statistics offer: from the earliest deviation's year (2005 when there is
// none or it is later) up to currentYear.
QList<int> StatisticsYears(db::Connection& c, int currentYear);

// Counts the deviations dated in the year by month and status with a query of its own
// (the deviation table's filter and cursor stay as they are). `filter` is a condition the
// program made (the list's quick filter or its literal search); empty counts every row.
bool CountDeviations(db::Connection& c, int year, const QString& filter, DeviationStatistics* out, QString* why);

// The export: the heading row and the 13 rows, 7 cells each, joined by "," with CR LF
// line ends; a cell holding ",", '"' or a line break is quoted with '"' doubled.
QString StatisticsCsv(const DeviationStatistics& s);
QString CsvCell(const QString& text);
// Writes StatisticsCsv to the file (UTF-8); false with the reason.
bool WriteStatisticsCsv(const DeviationStatistics& s, const QString& path, QString* why);

// ---- Mail of a deviation.
struct DeviationMail {
  QString recipient;   // the e-mail of the deviation's contact (contactid); empty when none
  QString subject;     // "Avvik <id>"
  QString attachment;  // <pdfFolder>/D<id>.PDF, the file printing the report to PDF leaves
};
bool DeviationMailFor(db::Connection& c, int deviationId, const QString& pdfFolder, DeviationMail* out, QString* why);

}  // namespace bedrivo::quality
