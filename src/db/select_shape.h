#pragma once
#include <QString>

namespace bedrivo::db {

// The parts of a plain "SELECT columns FROM table [joins] [WHERE ...] [ORDER BY ...]
// [LIMIT ...]" text, found at the top level (quotes, comments and brackets respected).
// A query of this shape can be read by id: its ordered ids first, its rows in pages.
// Anything else (grouping, DISTINCT, expressions in the column list, UNION, ...) is
// not simple and is read whole.
struct SelectShape {
  bool simple = false;
  QString columns;   // the select list as written
  QString table;     // the table after FROM, unquoted
  QString alias;     // its alias, empty when none
  QString fromTail;  // joins and index hints after the table, as written
  QString where;     // the WHERE condition without the keyword
  QString tail;      // "ORDER BY ..." and/or "LIMIT ..." as written
  bool hasJoin() const { return !fromTail.trimmed().isEmpty(); }
  // The id of the main table as the query names it: "alias.id" or "table.id".
  QString idExpression() const;
};

SelectShape AnalyseSelect(const QString& sql);

}  // namespace bedrivo::db
