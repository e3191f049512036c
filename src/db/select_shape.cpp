/*
 * Splits a SELECT text into top-level words with their offsets, checks them against the plain
 * shape, then cuts the original text between keyword offsets into the fields of SelectShape.
 * TopLevelWords skips string literals and everything inside brackets, so a keyword inside a
 * subquery or literal never counts. AnalyseSelect refuses a statement holding any grouping, set,
 * locking or DISTINCT word at the top level, and requires each comma-separated column item to be a
 * plain name, star or alias. simple is set only on the last step; every earlier return leaves it
 * false with whatever fields were filled by then.
 */
#include "db/select_shape.h"

#include "db/sql_literals.h"

#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace bedrivo::db {

namespace {

// One top-level token. begin and end are offsets into the statement, so callers cut the original
// text and not the upper-cased copy.
struct Word {
  QString upper;  // the word in capitals; empty for punctuation
  qsizetype begin = 0;
  qsizetype end = 0;
  // The character of a punctuation entry; a null QChar for words and quoted names.
  QChar punct;
};

// Top-level words and punctuation of a statement; false when it holds something the
// analysis does not follow (comments, unbalanced quotes or brackets, a second statement).
bool TopLevelWords(const QString& s, std::vector<Word>* out) {
  // Bracket nesting level. Words and punctuation are recorded only at level zero, so a subquery's
  // text appears only as the surrounding bracket pair.
  int depth = 0;
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    const QChar ch = s[i];
    if (ch.isSpace()) { ++i; continue; }
    if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`')) {
      const QChar q = ch;
      const qsizetype start = i;
      ++i;
      bool closed = false;
      while (i < n) {
        // A backslash escapes the next character in single or double quotes but not in backtick
        // names. Stepping two also passes an escaped quote, as in 'a\'b'.
        if (s[i] == QLatin1Char('\\') && q != QLatin1Char('`')) { i += 2; continue; }
        if (s[i] == q) {
          // A doubled quote character, as in 'it''s', stays inside the quoted text.
          if (i + 1 < n && s[i + 1] == q) { i += 2; continue; }
          ++i;
          closed = true;
          break;
        }
        ++i;
      }
      if (!closed) return false;
      // Only a backtick name becomes a word, marked by upper "`". String literals leave no word,
      // so a literal such as 'FROM' is never taken as a keyword.
      if (depth == 0 && q == QLatin1Char('`')) {
        // A quoted name counts as a word (table names may be quoted).
        Word w;
        w.begin = start;
        w.end = i;
        w.upper = QStringLiteral("`");
        out->push_back(w);
      }
      continue;
    }
    if (ch == QLatin1Char('#') || (ch == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) ||
        (ch == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')))
      return false;
    if (ch == QLatin1Char('(')) { ++depth; ++i; continue; }
    if (ch == QLatin1Char(')')) {
      // A closing bracket with none open means the statement is unbalanced.
      if (--depth < 0) return false;
      ++i;
      continue;
    }
    if (ch == QLatin1Char(';')) {
      // Only trailing blanks may follow a closing semicolon.
      for (qsizetype j = i + 1; j < n; ++j)
        if (!s[j].isSpace()) return false;
      break;
    }
    // Letters, digits, '_', '.' and '*' join into one word, so "c.id" and "c.*" are single words,
    // while ',' or '=' become punctuation entries.
    if (ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('.') || ch == QLatin1Char('*')) {
      const qsizetype b = i;
      while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('.') ||
                       s[i] == QLatin1Char('*')))
        ++i;
      if (depth == 0) out->push_back({s.mid(b, i - b).toUpper(), b, i, QChar()});
      continue;
    }
    if (depth == 0) out->push_back({QString(), i, i + 1, ch});
    ++i;
  }
  // Brackets still open at the end also fail.
  return depth == 0;
}

bool isPlainColumnItem(const QString& item) {
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(\*|[A-Za-z0-9_]+\.\*|[A-Za-z0-9_]+(\.[A-Za-z0-9_]+)?)(\s+(AS\s+)?[A-Za-z0-9_]+)?\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  return re.match(item).hasMatch();
}

}  // namespace

QString SelectShape::idExpression() const {
  return (alias.isEmpty() ? table : alias) + QStringLiteral(".id");
}

SelectShape AnalyseSelect(const QString& sql) {
  SelectShape shape;
  std::vector<Word> w;
  if (!TopLevelWords(sql, &w) || w.empty() || w[0].upper != QLatin1String("SELECT")) return shape;

  static const QStringList refused = {QStringLiteral("GROUP"),  QStringLiteral("HAVING"), QStringLiteral("UNION"),
                                      QStringLiteral("INTO"),   QStringLiteral("PROCEDURE"), QStringLiteral("WINDOW"),
                                      QStringLiteral("FOR"),    QStringLiteral("LOCK"),   QStringLiteral("DISTINCT"),
                                      QStringLiteral("DISTINCTROW"), QStringLiteral("INTERSECT"),
                                      QStringLiteral("EXCEPT")};
  qsizetype from = -1, where = -1, tail = -1;
  // Starting at 1 skips SELECT. Only the first FROM counts, WHERE is taken only before ORDER or
  // LIMIT, and tail is the first ORDER or LIMIT after FROM. A refused word anywhere at the top
  // level, before or after FROM, ends the analysis.
  for (size_t k = 1; k < w.size(); ++k) {
    const QString& u = w[k].upper;
    if (refused.contains(u)) return shape;
    if (from < 0 && u == QLatin1String("FROM")) from = static_cast<qsizetype>(k);
    else if (from >= 0 && where < 0 && tail < 0 && u == QLatin1String("WHERE")) where = static_cast<qsizetype>(k);
    else if (from >= 0 && tail < 0 && (u == QLatin1String("ORDER") || u == QLatin1String("LIMIT")))
      tail = static_cast<qsizetype>(k);
  }
  // FROM must be followed by at least one word, the table.
  if (from < 0 || from + 1 >= static_cast<qsizetype>(w.size())) return shape;

  // The columns are the raw text between the end of SELECT and the start of FROM, so the spacing
  // and case are kept as written.
  const qsizetype colBegin = w[0].end, colEnd = w[from].begin;
  shape.columns = sql.mid(colBegin, colEnd - colBegin).trimmed();
  // Every item must pass the pattern. An empty list gives one empty item, which fails.
  for (const QString& item : shape.columns.split(QLatin1Char(',')))
    if (!isPlainColumnItem(item)) return shape;

  const Word& t = w[from + 1];
  QString table = sql.mid(t.begin, t.end - t.begin);
  // A backtick word includes its quotes, so the first and last characters are dropped before the
  // name check.
  if (table.startsWith(QLatin1Char('`'))) table = table.mid(1, table.size() - 2);
  if (!IsSqlIdent(table)) return shape;
  shape.table = table;

  // An alias follows the table directly ("contact c" or "contact AS c").
  qsizetype next = from + 2;
  static const QStringList afterTable = {QStringLiteral("LEFT"),  QStringLiteral("RIGHT"), QStringLiteral("INNER"),
                                         QStringLiteral("JOIN"),  QStringLiteral("CROSS"), QStringLiteral("NATURAL"),
                                         QStringLiteral("STRAIGHT_JOIN"), QStringLiteral("WHERE"),
                                         QStringLiteral("ORDER"), QStringLiteral("LIMIT"), QStringLiteral("IGNORE"),
                                         QStringLiteral("USE"),   QStringLiteral("FORCE"), QStringLiteral("OUTER")};
  if (next < static_cast<qsizetype>(w.size()) && w[next].upper == QLatin1String("AS")) ++next;
  // An alias must be a real word (not punctuation, not a backtick name), not a join or hint
  // keyword, and not the WHERE or ORDER/LIMIT already found. "FROM contact c WHERE ..." takes c;
  // "FROM contact WHERE ..." takes none.
  if (next < static_cast<qsizetype>(w.size()) && !w[next].upper.isEmpty() && w[next].upper != QLatin1String("`") &&
      !afterTable.contains(w[next].upper) && next != where && next != tail) {
    const QString alias = sql.mid(w[next].begin, w[next].end - w[next].begin);
    if (!IsSqlIdent(alias)) return shape;
    shape.alias = alias;
    ++next;
  }
  // fromTail runs from the first word after the table and alias up to WHERE, or else the tail, or
  // else the end of the text. "FROM contact c LEFT JOIN x ON x.cid=c.id WHERE ..." gives "LEFT
  // JOIN x ON x.cid=c.id".
  const qsizetype fromTailBegin = next < static_cast<qsizetype>(w.size()) ? w[next].begin : sql.size();
  const qsizetype fromTailEnd = where >= 0 ? w[where].begin : tail >= 0 ? w[tail].begin : sql.size();
  // When nothing lies between, fromTail stays empty and hasJoin() is false.
  shape.fromTail = fromTailBegin < fromTailEnd ? sql.mid(fromTailBegin, fromTailEnd - fromTailBegin).trimmed() : QString();
  if (where >= 0) {
    const qsizetype b = w[where].end, e = tail >= 0 ? w[tail].begin : sql.size();
    shape.where = sql.mid(b, e - b).trimmed();
  }
  if (tail >= 0) shape.tail = sql.mid(w[tail].begin).trimmed();
  // The scanner stops at a final ';' without recording it, so the semicolon ends up in whichever
  // slice runs to the end of the text. All three slices are chopped for that reason.
  if (shape.tail.endsWith(QLatin1Char(';'))) shape.tail.chop(1);
  if (shape.where.endsWith(QLatin1Char(';'))) shape.where.chop(1);
  if (shape.fromTail.endsWith(QLatin1Char(';'))) shape.fromTail.chop(1);
  shape.simple = true;
  return shape;
}

}  // namespace bedrivo::db
