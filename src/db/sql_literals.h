#pragma once
// The only way values reach SQL text. Each helper gives a complete SQL token (a quoted
// literal, a number or a backticked name) that stays one token whatever the input holds.
// Escaping follows the session every Connection sets up (utf8mb4, backslash escapes on),
// so it needs no connection at hand.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bedrivo::db {

// 'text' with quotes, backslashes, NUL, CR, LF and Ctrl-Z escaped.
QString SqlText(const QString& text);
// A LIKE pattern as a quoted literal: "%" and "_" keep their wildcard meaning (typed
// filters rely on that), every other character matches itself, a backslash included.
QString SqlLike(const QString& pattern);
// A LIKE pattern for texts that begin with the text, every character of it (wildcards
// too) matching itself: the go-to boxes.
QString SqlLikePrefix(const QString& text);
QString SqlInt(qint64 value);
// C locale with "." as decimal point, shortest exact form; NaN and infinity give NULL.
QString SqlNumber(double value);
// `name` when name is made of [A-Za-z0-9_] only (and not empty); otherwise the empty
// identifier ``, which the server refuses, so a bad name can never become other SQL.
QString SqlIdent(const QString& name);
bool IsSqlIdent(const QString& name);
// Dates as the system writes them inside SQL: 'YYYY.MM.DD' and 'YYYY.MM.DD HH:MM:SS'.
// An invalid date gives NULL.
QString SqlDate(const QDate& date);
QString SqlDateTime(const QDateTime& dateTime);
// A value as a bound parameter would give it: NULL, a number, 'YYYY-MM-DD',
// 'YYYY-MM-DD HH:MM:SS', X'..' bytes or quoted text. For writing many rows in one statement.
QString SqlValue(const QVariant& value);

// "a AND b", bracketing each side when both are present, so that a top-level OR in
// either keeps its meaning. An empty side gives the other one unchanged.
QString AndConditions(const QString& a, const QString& b);
// The free-text filter of the lists: "col like '%T%' OR col2 like '%T%' ...", the
// typed text keeping "%" and "_" as wildcards. Empty for an empty text.
QString ContainsFilter(const QStringList& columns, const QString& text);

}  // namespace bedrivo::db
