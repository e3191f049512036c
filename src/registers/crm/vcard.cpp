/*
 * Turns one contact into vCard 3.0 text and reads vCard files into cards of properties. Writing
 * escapes each value, encodes the line in UTF-8 and folds it. Reading splits and unfolds lines in
 * ForEachUnfoldedLine, decodes each one with DecodeVCardBytes and splits it in ParseProperty, and
 * ForEachVCard groups the properties between BEGIN:VCARD and END:VCARD. Values stay escaped until
 * ValuesOfCard unescapes them while mapping them to contact columns.
 */
#include "registers/crm/vcard.h"

#include "foundation/encodings.h"

namespace bedrivo::crm {

QString VCardEscape(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
      out += QLatin1Char('\\');
      out += c;
    } else if (c == QLatin1Char('\r')) {
      // A CR LF pair is one break: "a\r\nb" becomes "a\nb" with a literal backslash and n, not two
      // breaks.
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      out += QLatin1String("\\n");
    } else if (c == QLatin1Char('\n')) {
      out += QLatin1String("\\n");
    } else {
      out += c;
    }
  }
  return out;
}

QString VCardUnescape(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\\') || i + 1 == text.size()) {
      out += c;
      continue;
    }
    // Any other escaped character loses its backslash: "\," gives "," and "\\" gives one
    // backslash.
    const QChar next = text[++i];
    if (next == QLatin1Char('n') || next == QLatin1Char('N'))
      out += QLatin1String("\r\n");
    else
      out += next;
  }
  return out;
}

namespace {

// Length of the valid UTF-8 sequence starting at i, 0 when there is none.
int Utf8SequenceAt(const QByteArray& b, qsizetype i) {
  const auto at = [&b](qsizetype k) { return static_cast<unsigned char>(b[k]); };
  const unsigned char c = at(i);
  if (c < 0x80) return 1;
  int n;
  // lo and hi bound the second byte only. The UTF-8 rules narrow that range after E0, ED, F0 and
  // F4 to reject overlong forms, surrogates and code points above U+10FFFF, while later bytes only
  // need the 10xxxxxx pattern. Lead bytes C0, C1 and F5 to FF, and stray continuation bytes, reach
  // return 0.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c == 0xE0) n = 3, lo = 0xA0;
  else if (c >= 0xE1 && c <= 0xEC) n = 3;
  else if (c == 0xED) n = 3, hi = 0x9F;  // no surrogates
  else if (c >= 0xEE && c <= 0xEF) n = 3;
  else if (c == 0xF0) n = 4, lo = 0x90;
  else if (c >= 0xF1 && c <= 0xF3) n = 4;
  else if (c == 0xF4) n = 4, hi = 0x8F;
  else return 0;
  if (i + n > b.size()) return 0;
  if (at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (int k = 2; k < n; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

QString DecodeVCardBytes(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  qsizetype i = 0;
  while (i < bytes.size()) {
    const int n = Utf8SequenceAt(bytes, i);
    // An invalid byte is read on its own as Windows-1252 and the scan moves on by one byte, so
    // valid UTF-8 right after it still decodes: the byte E6 followed by "a" is no valid sequence,
    // so it gives one Windows-1252 character and "a" is then read as ASCII.
    if (n == 0) {
      out += DecodeWindows1252(bytes.mid(i, 1));
      ++i;
    } else {
      out += QString::fromUtf8(bytes.constData() + i, n);
      i += n;
    }
  }
  return out;
}

// The first line may hold 75 octets and each later one 74 plus its leading blank, so every output
// line stays within 75 octets before its CR LF.
QByteArray FoldVCardLine(const QByteArray& line) {
  QByteArray out;
  qsizetype pos = 0;
  bool first = true;
  const auto isCont = [&line](qsizetype k) { return (static_cast<unsigned char>(line[k]) & 0xC0) == 0x80; };
  for (;;) {
    const qsizetype limit = first ? 75 : 74;
    if (line.size() - pos <= limit) break;
    qsizetype cut = pos + limit;
    while (cut > pos + 1 && isCont(cut)) --cut;  // never inside a UTF-8 sequence
    // Never between a backslash and the character it escapes.
    qsizetype run = 0;
    // Backslashes directly before the cut are counted back through the whole line. An odd run
    // means the last one escapes the byte at the cut, so the cut moves back one to keep the pair
    // together: one backslash before the cut gives run 1 and a move, two give run 2 and none. The
    // cut never goes back to pos, so each pass still advances.
    for (qsizetype k = cut - 1; k >= 0 && line[k] == '\\'; --k) ++run;
    if (run % 2 == 1 && cut - 1 > pos) --cut;
    if (!first) out += ' ';
    out += line.mid(pos, cut - pos);
    out += "\r\n";
    pos = cut;
    first = false;
  }
  if (!first) out += ' ';
  out += line.mid(pos);
  out += "\r\n";
  return out;
}

QByteArray VCardText(const ContactCard& c) {
  QByteArray out;
  // Each logical line is folded after UTF-8 encoding, so the limits count octets, not characters.
  const auto put = [&out](const QString& line) { out += FoldVCardLine(line.toUtf8()); };
  const auto optional = [&put](const char* head, const QString& value) {
    if (value.isEmpty() || value == QLatin1String(";;;;;;")) return;
    put(QLatin1String(head) + VCardEscape(value));
  };

  put(QStringLiteral("BEGIN:VCARD"));
  put(QStringLiteral("VERSION:3.0"));
  const QString name = VCardEscape(c.realname);
  put(QStringLiteral("FN:") + name);
  // Family name after the last blank, given names before it; a single word is all family name.
  const QString trimmed = VCardEscape(c.realname.trimmed());
  const qsizetype space = trimmed.lastIndexOf(QLatin1Char(' '));
  const QString family = space < 0 ? trimmed : trimmed.mid(space + 1);
  // Given names are trimmed again: "A  B" with two blanks gives family "B" and given "A".
  const QString given = space < 0 ? QString() : trimmed.left(space).trimmed();
  // N has five components (family, given, additional, prefixes, suffixes), so three empty ones
  // follow.
  put(QStringLiteral("N:") + family + QLatin1Char(';') + given + QStringLiteral(";;;"));
  optional("NICKNAME:", c.initials);
  optional("TITLE:", c.title);
  optional("EMAIL;TYPE=INTERNET;TYPE=WORK:", c.email);
  optional("EMAIL;TYPE=INTERNET;TYPE=HOME:", c.homeEmail);
  optional("TEL;TYPE=WORK:", c.internalPhone);
  optional("TEL;TYPE=CELL:", c.mobilePhone);
  optional("TEL;TYPE=HOME:", c.homePhone);
  optional("URL:", c.homepage);
  // ADR is written even when every part is empty: postalAddress fills the post office box slot,
  // street and city their own slots, and region and country stay empty.
  put(QStringLiteral("ADR;TYPE=HOME:") + VCardEscape(c.postalAddress) + QStringLiteral(";;") +
      VCardEscape(c.streetAddress) + QLatin1Char(';') + VCardEscape(c.city) + QStringLiteral(";;") +
      VCardEscape(c.postalCode) + QLatin1Char(';'));
  if (!c.notes.isEmpty()) put(QStringLiteral("NOTE:") + VCardEscape(c.notes));
  put(QStringLiteral("UID:BDV6-") + QString::number(c.id));
  // A department without a company still goes out, as "ORG:;department"; ValuesOfCard reads that
  // back as hasOrg with an empty company name plus the department.
  if (c.hasCompany || !c.department.isEmpty()) {
    const QString company = c.hasCompany ? VCardEscape(c.companyName) : QString();
    put(QStringLiteral("ORG:") + company +
        (c.department.isEmpty() ? QString() : QLatin1Char(';') + VCardEscape(c.department)));
  }
  // Fax and company web address are written only with a company; the import skips FAX phones and
  // keeps a person's homepage ahead of a later WORK URL.
  if (c.hasCompany) {
    optional("TEL;TYPE=WORK;TYPE=FAX:", c.companyTelefax);
    optional("URL;TYPE=WORK:", c.companyHomepage);
  }
  put(QStringLiteral("END:VCARD"));
  return out;
}

// ---- Reading

namespace {

struct RawLine {
  int line;
  QByteArray bytes;
};

// Calls `take` for every unfolded line, one at a time: a large file is never held twice.
void ForEachUnfoldedLine(const QByteArray& bytes, const std::function<void(const RawLine&)>& take) {
  RawLine pending{0, {}};
  int number = 0;
  qsizetype i = 0;
  while (i <= bytes.size()) {
    qsizetype end = i;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    const QByteArrayView physical(bytes.constData() + i, end - i);
    ++number;
    // A continuation drops its single leading blank or TAB and joins the pending line; one with
    // nothing pending starts a line of its own, blank included. Empty lines are counted but
    // neither start nor end a line.
    if (!physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t') && pending.line != 0) {
      pending.bytes += physical.sliced(1);
    } else if (!physical.isEmpty()) {
      if (pending.line != 0) take(pending);
      pending = {number, physical.toByteArray()};
    }
    if (end >= bytes.size()) break;
    // CR LF is stepped over as one line end, so the numbering matches the file; a lone CR or LF
    // counts as one line end each.
    i = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
  }
  if (pending.line != 0) take(pending);
}

// Index of the first c outside double quotes, -1 when none.
qsizetype IndexOutsideQuotes(QStringView s, QChar c, qsizetype from = 0) {
  bool quoted = false;
  for (qsizetype i = from; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('"')) quoted = !quoted;
    else if (!quoted && s[i] == c) return i;
  }
  return -1;
}

bool ParseProperty(const QString& text, int line, VCardProperty* p) {
  // The first colon outside quotes ends the head, so a quoted parameter value may hold ":"; a line
  // with no such colon is not a property and is skipped by ForEachVCard.
  const qsizetype colon = IndexOutsideQuotes(text, QLatin1Char(':'));
  if (colon < 0) return false;
  const QStringView head = QStringView(text).left(colon);
  p->line = line;
  p->rawValue = text.mid(colon + 1);
  qsizetype semi = IndexOutsideQuotes(head, QLatin1Char(';'));
  QStringView name = semi < 0 ? head : head.left(semi);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name = name.mid(dot + 1);  // "item1.TEL"
  p->name = name.trimmed().toString().toUpper();
  // Each parameter runs between semicolons outside quotes. A bare one, as in "TEL;WORK;FAX", goes
  // into types as written; TYPE values are split on commas with their quotes removed, so
  // TYPE=work,"fax" gives WORK and FAX. Other name=value parameters are dropped.
  while (semi >= 0) {
    const qsizetype next = IndexOutsideQuotes(head, QLatin1Char(';'), semi + 1);
    const QStringView param = next < 0 ? head.mid(semi + 1) : head.mid(semi + 1, next - semi - 1);
    const qsizetype eq = param.indexOf(QLatin1Char('='));
    if (eq < 0) {
      p->types.insert(param.trimmed().toString().toUpper());
    } else if (param.left(eq).trimmed().compare(QLatin1String("TYPE"), Qt::CaseInsensitive) == 0) {
      for (QStringView t : param.mid(eq + 1).split(QLatin1Char(','))) {
        QString v = t.trimmed().toString().toUpper();
        v.remove(QLatin1Char('"'));
        if (!v.isEmpty()) p->types.insert(v);
      }
    }
    semi = next;
  }
  return true;
}

// Index of the first ";" not escaped by a backslash, -1 when none.
qsizetype UnescapedSemicolon(QStringView s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('\\')) ++i;
    else if (s[i] == QLatin1Char(';')) return i;
  }
  return -1;
}

}  // namespace

void ForEachVCard(const QByteArray& bytes, const std::function<void(const ParsedCard&)>& take) {
  bool open = false;
  ParsedCard current;
  ForEachUnfoldedLine(bytes, [&](const RawLine& raw) {
    VCardProperty p;
    if (!ParseProperty(DecodeVCardBytes(raw.bytes), raw.line, &p)) return;
    // BEGIN and END count only with the value VCARD, in any case; "BEGIN:VCALENDAR" inside a card
    // is kept as an ordinary property.
    const bool isCard = p.rawValue.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
    if (p.name == QLatin1String("BEGIN") && isCard) {
      if (open) take(current);  // a card left without END:VCARD ends here
      current = ParsedCard();
      current.line = raw.line;
      open = true;
    } else if (p.name == QLatin1String("END") && isCard) {
      if (!open) return;
      current.ended = true;
      take(current);
      current = ParsedCard();
      open = false;
    } else if (open) {
      current.properties << p;
    }
  });
  // A card still open at the end of the file is delivered with ended false.
  if (open) take(current);
}

QList<ParsedCard> ParseVCards(const QByteArray& bytes) {
  QList<ParsedCard> cards;
  ForEachVCard(bytes, [&cards](const ParsedCard& card) { cards << card; });
  return cards;
}

CardValues ValuesOfCard(const ParsedCard& card) {
  CardValues out;
  QHash<QString, QString>& f = out.fields;
  // Later properties overwrite earlier ones under the same key, so with two FN lines the last one
  // wins; properties not named here are not read.
  for (const VCardProperty& p : card.properties) {
    const QString value = VCardUnescape(p.rawValue);
    if (p.name == QLatin1String("FN")) {
      f[QStringLiteral("realname")] = value;
    } else if (p.name == QLatin1String("TITLE")) {
      f[QStringLiteral("title")] = value;
    } else if (p.name == QLatin1String("EMAIL")) {
      f[p.types.contains(QStringLiteral("HOME")) ? QStringLiteral("home_email") : QStringLiteral("email")] = value;
    } else if (p.name == QLatin1String("TEL")) {
      if (p.types.contains(QStringLiteral("FAX"))) continue;  // the company's fax, not the person's phone
      // One TEL can set several fields when it has several of these types; one with none of them
      // sets nothing.
      if (p.types.contains(QStringLiteral("WORK"))) f[QStringLiteral("internalphone")] = value;
      if (p.types.contains(QStringLiteral("HOME"))) f[QStringLiteral("homephone")] = value;
      if (p.types.contains(QStringLiteral("CELL"))) f[QStringLiteral("mobilephone")] = value;
    } else if (p.name == QLatin1String("URL")) {
      // The company's web address never replaces the person's own.
      if (p.types.contains(QStringLiteral("WORK")) && f.contains(QStringLiteral("homepage"))) continue;
      // A WORK URL that comes first is stored, and any later URL can still replace it.
      f[QStringLiteral("homepage")] = value;
    } else if (p.name == QLatin1String("NOTE")) {
      f[QStringLiteral("object_text")] = value;
    } else if (p.name == QLatin1String("ORG")) {
      // The split is made on the escaped value, so "A\;B" stays in the company name. Each side is
      // unescaped on its own, and everything after the first separator, further ones included,
      // becomes the department.
      const qsizetype semi = UnescapedSemicolon(p.rawValue);
      out.hasOrg = true;
      out.companyName = VCardUnescape(semi < 0 ? QStringView(p.rawValue) : QStringView(p.rawValue).left(semi));
      if (semi >= 0) {
        const QString department = VCardUnescape(QStringView(p.rawValue).mid(semi + 1));
        if (!department.isEmpty()) f[QStringLiteral("department")] = department;
      }
    }
  }
  return out;
}

}  // namespace bedrivo::crm
