/*
 * Text helpers that each take a QString, work on a copy and return a new string, with no state
 * shared between them.
 */
#include "foundation/text_functions.h"

namespace bedrivo {

// Split keeps empty parts, and value() returns an empty string past the end: for "a;;c", n=2 gives
// "", n=0 gives "a" and n=5 gives "".
QString SplitField(const QString& text, int n) {
  const QStringList fields = text.split(QLatin1Char(';'));
  return fields.value(qMax(1, n) - 1);
}

QString ProperCase(const QString& text) {
  static const QString kSeparators = QStringLiteral(" \"'()*+,-./:;=[]\\^_{}");
  QString s = text.toLower();
  // The test reads the string as already changed, which does no harm since no separator has a
  // case; "ole-hansen" becomes "Ole-Hansen".
  for (qsizetype i = 0; i < s.size(); ++i)
    if (i == 0 || kSeparators.contains(s[i - 1])) s[i] = s[i].toUpper();
  return s;
}

QString TrimSpaces(const QString& text) {
  qsizetype a = 0, b = text.size();
  while (a < b && text[a] == QLatin1Char(' ')) ++a;
  while (b > a && text[b - 1] == QLatin1Char(' ')) --b;
  return text.mid(a, b - a);
}

QString TrimRight(const QString& text) {
  qsizetype b = text.size();
  while (b > 0 && text[b - 1] == QLatin1Char(' ')) --b;
  return text.left(b);
}

QString PadLeft(const QString& text, int n) {
  if (n <= 0) return QString();
  // Longer text keeps its left part: PadLeft("123456", 3) gives "123" and PadLeft("42", 5) gives "
  // 42".
  QString s = text.size() < n ? QString(n - text.size(), QLatin1Char(' ')) + text : text;
  return s.left(n);
}

QString PadRight(const QString& text, int n) {
  if (n <= 0) return QString();
  QString s = text.size() < n ? text + QString(n - text.size(), QLatin1Char(' ')) : text;
  return s.left(n);
}

QString ExpandTabs(const QString& text) {
  QString s = text;
  // The search restarts at i, where a blank now stands, so it finds the next tab after the
  // inserted blanks; a tab at p=1 becomes 9 blanks, one at p=9 becomes 10.
  for (qsizetype i = s.indexOf(QLatin1Char('\t')); i >= 0; i = s.indexOf(QLatin1Char('\t'), i)) {
    const int p = static_cast<int>(i) + 1;
    s.replace(i, 1, QString(10 - (p % 9), QLatin1Char(' ')));
  }
  return s;
}

QString FixDosLetters(const QString& text) {
  QString s = text;
  for (QChar& c : s) {
    switch (c.unicode()) {
      case 143: c = QChar(0x00C5); break;     // Å
      case 157: c = QChar(0x00D8); break;     // Ø
      case 248: c = QChar(0x00B0); break;     // °
      case 0x2018: c = QChar(0x00E6); break;  // æ
      case 0x2019: c = QChar(0x00C6); break;  // Æ
      case 0x2020: c = QChar(0x00E5); break;  // å
      case 0x203A: c = QChar(0x00F8); break;  // ø
      default: break;
    }
  }
  return s;
}

// lastIndexOf gives -1 without a slash, so mid starts at 0; a trailing slash gives "".
QString AfterLastSlash(const QString& text) { return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace bedrivo
