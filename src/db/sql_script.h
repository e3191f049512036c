#pragma once
#include <QList>
#include <QString>

namespace bedrivo::db {

struct SqlStatement {
  QString text;  // without its delimiter
  int line = 0;  // 1-based line of the script where the statement starts
};

// Splits a script into statements as the mariadb client does: ";" (or the delimiter a
// "DELIMITER" line sets) ends a statement unless it is inside quotes, a quoted name or a
// comment. Comments stay in the statement text ("/*! ... */" is code for the server);
// pieces holding nothing but comments and blanks are left out.
QList<SqlStatement> SplitSqlScript(const QString& script);

// The SQL text with passwords replaced by '***' (IDENTIFIED BY '…', PASSWORD('…'),
// SET PASSWORD = '…'), for log lines.
QString MaskPasswords(const QString& sql);

}  // namespace bedrivo::db
