#pragma once
// What the record reports share: reading rows of a long printout in pieces with progress,
// keeping rows above the bottom margin, and wrapping a stored text to the printable width.
#include <QList>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <functional>
#include <vector>

namespace bedrivo::db {
class Connection;
class Result;
}  // namespace bedrivo::db

namespace bedrivo::reports {

// Rows read so far of all; false from the callback cancels the reading.
using ReadProgress = std::function<bool(qint64 done, qint64 total)>;

// Reads `SELECT <columns> FROM <from> WHERE <where> ORDER BY <order>` in pieces: the ordered
// ids first (`idColumn`), then the rows 500 at a time by id, in that order, so a long period
// reports its progress and can be cancelled. *cancelled is set when the callback said stop
// (the function then returns false with no error text).
bool ReadRowsInPieces(db::Connection& c, const QString& columns, const QString& from, const QString& idColumn,
                      const QString& where, const QString& order, std::vector<std::vector<QVariant>>* rows,
                      const ReadProgress& progress, bool* cancelled, QString* why);

// A date column as the printouts show it (dd.MM.yyyy); a text that is no date as it is.
QString DateShown(const QVariant& value);

// Runs a query for one record: *found tells whether it has a row. False with *why.
bool QueryRecord(db::Connection& c, const QString& sql, db::Result* r, bool* found, QString* why);

// Starts a new page when the next `lines` lines would not stay above the bottom margin;
// `header` then draws what every page of the printout starts with. True when it broke.
bool BreakPageFor(double lines, const std::function<void()>& header);


// A text centred between the left margin and the right edge of the printable area.
void TextCentred(const QString& text);

// A stored text (CR LF or LF) as lines no wider than `widthMm` in the current font,
// broken at blanks where one is, else inside the word.
QStringList WrapToWidth(const QString& text, int widthMm);

}  // namespace bedrivo::reports
