/*
 * Turns values into SQL tokens without needing a connection. Texts pass through one escape routine
 * and get single quotes, and LIKE patterns are prepared first and then quoted the same way.
 * SqlValue picks among the number, date and text helpers by the variant's type.
 */
#include "db/sql_literals.h"

#include <QLocale>
#include <QMetaType>
#include <cmath>

namespace bedrivo::db {

namespace {

// Copies each character and escapes only the listed ones: "O'Neil" becomes O\'Neil, and a line
// break becomes the two characters \n.
void appendEscaped(QString& out, const QString& text) {
  for (const QChar ch : text) {
    switch (ch.unicode()) {
      case 0: out += QLatin1String("\\0"); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '\r': out += QLatin1String("\\r"); break;
      case 0x1a: out += QLatin1String("\\Z"); break;
      case '\\': out += QLatin1String("\\\\"); break;
      case '\'': out += QLatin1String("\\'"); break;
      case '"': out += QLatin1String("\\\""); break;
      default: out += ch;
    }
  }
}

}  // namespace

QString SqlText(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += QLatin1Char('\'');
  appendEscaped(out, text);
  out += QLatin1Char('\'');
  return out;
}

// LIKE reads a backslash as its escape character, so a backslash meant as itself is
// doubled for LIKE before the text is quoted (which doubles it again).
QString SqlLike(const QString& pattern) {
  QString p = pattern;
  p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  return SqlText(p);
}

// Each %, _ and backslash gets a backslash so LIKE takes it literally, then one trailing % matches
// any rest: "5%_x" gives 5\%\_x%, which SqlText writes as '5\\%\\_x%'.
QString SqlLikePrefix(const QString& text) {
  QString p;
  p.reserve(text.size() + 4);
  for (const QChar ch : text) {
    if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('\\')) p += QLatin1Char('\\');
    p += ch;
  }
  p += QLatin1Char('%');
  return SqlText(p);
}

QString SqlInt(qint64 value) { return QString::number(value); }

QString SqlNumber(double value) {
  if (!std::isfinite(value)) return QStringLiteral("NULL");
  // Negative zero also equals 0 here, so it is written as 0 with no sign.
  if (value == 0) return QStringLiteral("0");
  return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

bool IsSqlIdent(const QString& name) {
  // At most 64 characters, each an ASCII letter, digit or underscore; an accented letter or a
  // space makes the name invalid.
  if (name.isEmpty() || name.size() > 64) return false;
  for (const QChar ch : name) {
    const ushort u = ch.unicode();
    if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')) return false;
  }
  return true;
}

QString SqlIdent(const QString& name) {
  if (!IsSqlIdent(name)) return QStringLiteral("``");
  return QLatin1Char('`') + name + QLatin1Char('`');
}

QString SqlDate(const QDate& date) {
  if (!date.isValid()) return QStringLiteral("NULL");
  return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char('\'');
}

QString SqlDateTime(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return QStringLiteral("NULL");
  return QLatin1Char('\'') + dateTime.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")) + QLatin1Char('\'');
}

QString AndConditions(const QString& a, const QString& b) {
  // Emptiness is tested on the trimmed sides, but the untrimmed texts are returned or bracketed:
  // ("a=1 OR b=2", "c=3") gives "(a=1 OR b=2) AND (c=3)", and ("  ", "c=3") gives "c=3".
  const QString x = a.trimmed(), y = b.trimmed();
  if (x.isEmpty()) return b;
  if (y.isEmpty()) return a;
  return QLatin1Char('(') + a + QStringLiteral(") AND (") + b + QLatin1Char(')');
}

QString ContainsFilter(const QStringList& columns, const QString& text) {
  if (text.isEmpty()) return QString();
  QStringList parts;
  // One pattern is shared by every column: columns {"name","city"} with text "ab" give "name like
  // '%ab%' OR city like '%ab%'".
  const QString pattern = SqlLike(QLatin1Char('%') + text + QLatin1Char('%'));
  for (const QString& c : columns) parts << c + QStringLiteral(" like ") + pattern;
  return parts.join(QStringLiteral(" OR "));
}

QString SqlValue(const QVariant& v) {
  // A null variant of any type, a null QString included, becomes NULL rather than ''.
  if (v.isNull() || !v.isValid()) return QStringLiteral("NULL");
  switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long:
      return SqlInt(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float: return SqlNumber(v.toDouble());
    case QMetaType::QDate: return SqlText(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime: return SqlText(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      // Bytes become lowercase hex, so 0x01 0xFF gives X'01ff'; an empty array gives the empty
      // text literal.
      return b.isEmpty() ? QStringLiteral("''") : QStringLiteral("X'") + QString::fromLatin1(b.toHex()) + QLatin1Char('\'');
    }
    default: return SqlText(v.toString());
  }
}

}  // namespace bedrivo::db
