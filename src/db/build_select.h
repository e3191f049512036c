#pragma once
#include <QString>

namespace bedrivo::db {

// The parts of a query whose SQL is rebuilt at run time.
struct QueryParts {
  QString columns;        // the SELECT list
  QString table;
  QString joinTable;      // LEFT JOIN, empty for none
  QString joinCondition;
  QString filter;         // the register's main condition
  QString extra;          // a further condition ANDed to the filter
  QString order;          // ORDER BY text
};

// "SELECT columns FROM table[ hint ][ LEFT JOIN j ON c][ WHERE ...][ ORDER BY order]".
// A filter ending in "=" (a condition left without its value) is dropped. With both a
// filter and an extra condition the WHERE is "(filter) AND (extra)", so that an OR in
// either keeps its meaning; with one of them it is that condition as given. The hint
// (an index hint) is written after the table name. Logged in verbose mode.
QString BuildSelect(const QString& columns, const QString& table, const QString& joinTable,
                    const QString& joinCondition, const QString& filter, const QString& extra, const QString& order,
                    const QString& hint = QString());
QString BuildSelect(const QueryParts& parts, const QString& hint = QString());

}  // namespace bedrivo::db
