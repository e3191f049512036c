/*
 * Helpers the record reports share: a two-step read of many rows with progress, a one-record
 * query, date text, page breaks that keep rows above the bottom margin, centred text, and word
 * wrapping to a width in millimetres. None keeps state of its own. The page and text helpers act
 * on the print engine's current page and font.
 */
#include "registers/reports/report_rows.h"

#include "db/connection.h"
#include "print/engine.h"

#include <QHash>

namespace bedrivo::reports {

using namespace Qt::StringLiterals;

// *rows is cleared first, so a failure or cancel leaves the pieces read so far. Progress is called
// with 0 before the first piece and then with the count of ids asked for: 1203 ids report 0, 500,
// 1000 and 1203 of 1203. `order` is used as given, so it must not be empty.
bool ReadRowsInPieces(db::Connection& c, const QString& columns, const QString& from, const QString& idColumn,
                      const QString& where, const QString& order, std::vector<std::vector<QVariant>>* rows,
                      const ReadProgress& progress, bool* cancelled, QString* why) {
  if (cancelled) *cancelled = false;
  rows->clear();
  const QString condition = where.trimmed().isEmpty() ? QString() : u" WHERE "_s + where;
  std::vector<qint64> ids;
  if (!c.queryIds(u"SELECT "_s + idColumn + u" FROM "_s + from + condition + u" ORDER BY "_s + order, ids)) {
    if (why) *why = c.lastError();
    return false;
  }
  const qint64 total = static_cast<qint64>(ids.size());
  rows->reserve(ids.size());
  constexpr std::size_t kPiece = 500;
  if (progress && !progress(0, total)) {
    if (cancelled) *cancelled = true;
    return false;
  }
  for (std::size_t start = 0; start < ids.size(); start += kPiece) {
    const std::size_t end = std::min(ids.size(), start + kPiece);
    QString list;
    // `place` maps each id to its slot in the piece, because the IN query returns rows in no set
    // order.
    QHash<qint64, std::size_t> place;
    for (std::size_t i = start; i < end; ++i) {
      if (i > start) list += QLatin1Char(',');
      list += QString::number(ids[i]);
      place.insert(ids[i], i - start);
    }
    db::Result r;
    // The id comes first, so each row finds its place in the order read.
    if (!c.query(u"SELECT "_s + idColumn + u","_s + columns + u" FROM "_s + from + u" WHERE "_s + idColumn +
                     u" IN ("_s + list + u")"_s,
                 r)) {
      if (why) *why = c.lastError();
      return false;
    }
    std::vector<std::vector<QVariant>> piece(end - start);
    for (int i = 0; i < r.rowCount(); ++i) {
      std::vector<QVariant> row = r.takeRow(i);
      const auto at = place.constFind(row.front().toLongLong());
      if (at == place.constEnd()) continue;
      // Drops the id column so the row holds only the requested columns.
      row.erase(row.begin());
      piece[at.value()] = std::move(row);
    }
    // A row deleted between the two reads is left out.
    for (auto& row : piece)
      if (!row.empty()) rows->push_back(std::move(row));
    if (progress && !progress(static_cast<qint64>(end), total)) {
      if (cancelled) *cancelled = true;
      return false;
    }
  }
  return true;
}

// A value that is no valid date, such as NULL or free text, shows as its own text; NULL then gives
// an empty string.
QString DateShown(const QVariant& value) {
  const QDate d = value.toDate();
  return d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : value.toString();
}

// Tells only whether there is a row; callers read row 0.
bool QueryRecord(db::Connection& c, const QString& sql, db::Result* r, bool* found, QString* why) {
  if (!c.query(sql, *r)) {
    if (why) *why = c.lastError();
    return false;
  }
  *found = r->rowCount() > 0;
  return true;
}

bool BreakPageFor(double lines, const std::function<void()>& header) {
  if (!print::PageFull(lines)) return false;
  print::NewPage();
  if (header) header();
  return true;
}

// The offset is half the printable width less half the width of Translate(text), in pixels, turned
// into whole millimetres by truncation.
void TextCentred(const QString& text) {
  print::PrintEngine& e = print::Engine();
  const double half = (e.PageRightPx - e.MarginLeftPx) / 2.0 - print::TextWidthPx(print::Translate(text)) / 2.0;
  print::TextAt(static_cast<int>(half / e.PixelsPerMm), 0, text);
}

// CR LF and lone CR become LF first. An empty paragraph gives one empty line, so blank lines stay.
// For a width that fits "abc de" of "abc defg", the cut falls inside "defg", so the line is "abc";
// the next line starts "defg" once its leading blank is dropped.
QStringList WrapToWidth(const QString& text, int widthMm) {
  QStringList out;
  const double ppm = print::Engine().PixelsPerMm;
  const auto fits = [&](const QString& s) { return print::TextWidthPx(s) / ppm <= widthMm; };
  QString t = text;
  t.replace(u"\r\n"_s, u"\n"_s).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (const QString& paragraph : t.split(QLatin1Char('\n'))) {
    QString rest = paragraph;
    while (!rest.isEmpty() && !fits(rest)) {
      // The longest beginning that fits, then back to its last blank when it has one.
      QString head = print::FitText(rest, widthMm);
      // When nothing fits, one character is taken so the loop still moves on.
      if (head.isEmpty()) head = rest.left(1);
      const int blank = head.lastIndexOf(QLatin1Char(' '));
      if (blank > 0 && head.size() < rest.size() && rest.at(head.size()) != QLatin1Char(' ')) head = head.left(blank);
      out << head;
      rest = rest.mid(head.size());
      while (rest.startsWith(QLatin1Char(' '))) rest.remove(0, 1);
    }
    out << rest;
  }
  return out;
}

}  // namespace bedrivo::reports
