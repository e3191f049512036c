/*
 * Splits SQL scripts into statements and hides passwords in SQL meant for logs. SplitSqlScript
 * walks the text once, tracking the line, the current delimiter and whether real code has begun.
 * It skips comments and quoted texts whole, so a delimiter inside them never ends a statement.
 * MaskPasswords rewrites three password forms by regular expression.
 */
#include "db/sql_script.h"

#include <QRegularExpression>

namespace bedrivo::db {

QList<SqlStatement> SplitSqlScript(const QString& script) {
  QList<SqlStatement> out;
  QString delimiter = QStringLiteral(";");
  const qsizetype n = script.size();
  qsizetype start = 0;     // where the current statement's text begins
  int line = 1;            // line of position i
  int codeLine = 0;        // line of the statement's first code, 0 while there is none
  bool lineStart = true;   // only blanks so far on this line

  // Emits the text since start only when code was seen, so a piece of bare comments is dropped;
  // clearing codeLine lets the next statement record its own first line.
  auto finish = [&](qsizetype end) {
    if (codeLine > 0) {
      const QString text = script.mid(start, end - start).trimmed();
      if (!text.isEmpty()) out.push_back({text, codeLine});
    }
    codeLine = 0;
  };

  qsizetype i = 0;
  while (i < n) {
    const QChar ch = script[i];
    // A client command line: "DELIMITER x" at the start of a statement.
    if (lineStart && codeLine == 0 && (ch == QLatin1Char('D') || ch == QLatin1Char('d')) &&
        script.mid(i, 10).compare(QLatin1String("DELIMITER "), Qt::CaseInsensitive) == 0) {
      // The rest of the line is the new delimiter: "DELIMITER $$" makes $$ end statements, and an
      // empty rest keeps the old one. Moving start past the line keeps the command out of every
      // statement.
      qsizetype e = script.indexOf(QLatin1Char('\n'), i);
      if (e < 0) e = n;
      const QString d = script.mid(i + 10, e - i - 10).trimmed();
      if (!d.isEmpty()) delimiter = d;
      i = e;
      start = i;
      continue;
    }
    if (ch == QLatin1Char('\n')) {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (ch.isSpace()) { ++i; continue; }
    lineStart = false;

    // Comments.
    if (ch == QLatin1Char('#') ||
        (ch == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-') &&
         (i + 2 >= n || script[i + 2].isSpace()))) {
      while (i < n && script[i] != QLatin1Char('\n')) ++i;
      // A line comment does not set codeLine, yet its text stays in the statement because start is
      // untouched; "--" counts only before a blank or the end, so 5--3 stays code.
      continue;
    }
    if (ch == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
      const bool executable = i + 2 < n && (script[i + 2] == QLatin1Char('!') || script[i + 2] == QLatin1Char('M'));
      if (executable && codeLine == 0) codeLine = line;
      i += 2;
      while (i < n && !(script[i] == QLatin1Char('*') && i + 1 < n && script[i + 1] == QLatin1Char('/'))) {
        if (script[i] == QLatin1Char('\n')) ++line;
        ++i;
      }
      i += 2;
      continue;
    }
    // The delimiter.
    if (script.mid(i, delimiter.size()) == delimiter) {
      // The statement ends just before the delimiter.
      finish(i);
      i += delimiter.size();
      start = i;
      continue;
    }
    if (codeLine == 0) codeLine = line;
    // Quoted texts and names.
    if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`')) {
      const QChar q = ch;
      ++i;
      while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\n')) ++line;
        // Inside '...' and "..." a backslash skips the next character, a newline there still
        // counted; in backtick names it is ordinary.
        if (c == QLatin1Char('\\') && q != QLatin1Char('`')) {
          if (i + 1 < n && script[i + 1] == QLatin1Char('\n')) ++line;
          i += 2;
          continue;
        }
        if (c == q) {
          // A doubled quote, as in 'it''s', stays inside the text.
          if (i + 1 < n && script[i + 1] == q) { i += 2; continue; }
          ++i;
          break;
        }
        ++i;
      }
      continue;
    }
    ++i;
  }
  finish(n);
  return out;
}

QString MaskPasswords(const QString& sql) {
  // The value pattern takes a single- or double-quoted text with backslash escapes or doubled
  // quotes; \1 keeps each lead-in, so IDENTIFIED BY 'pw' becomes IDENTIFIED BY '***'.
  static const QString quoted = QStringLiteral(R"(('(?:[^'\\]|\\.|'')*'|"(?:[^"\\]|\\.|"")*"))");
  static const QRegularExpression patterns[] = {
      QRegularExpression(QStringLiteral(R"((IDENTIFIED\s+(?:BY|VIA\s+\w+\s+(?:USING|AS))\s+(?:PASSWORD\s+)?))") + quoted,
                         QRegularExpression::CaseInsensitiveOption),
      QRegularExpression(QStringLiteral(R"((PASSWORD\s*\(\s*))") + quoted, QRegularExpression::CaseInsensitiveOption),
      QRegularExpression(QStringLiteral(R"((SET\s+PASSWORD(?:\s+FOR\s+\S+)?\s*=\s*))") + quoted,
                         QRegularExpression::CaseInsensitiveOption),
  };
  QString s = sql;
  for (const QRegularExpression& re : patterns) s.replace(re, QStringLiteral("\\1'***'"));
  return s;
}

}  // namespace bedrivo::db
