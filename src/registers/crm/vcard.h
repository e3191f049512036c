#pragma once
// vCard 3.0 text of one contact and the reading of vCard files, without the database:
// escaping, folding, the byte decoding of imported files and the parsing of cards.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

namespace bedrivo::crm {

// What the export writes of one contact (and of its company, when it has one).
struct ContactCard {
  qint64 id = 0;
  QString realname, initials, title, department, email, homeEmail, internalPhone, mobilePhone, homePhone, homepage;
  QString postalAddress, streetAddress, city, postalCode, notes;
  bool hasCompany = false;  // companyid not 0 and the company exists
  QString companyName, companyTelefax, companyHomepage;
};

// "\" -> "\\", "," -> "\,", ";" -> "\;", and every line break (CR LF, LF or CR) -> "\n".
QString VCardEscape(const QString& text);
// The reverse in one pass: "\n" / "\N" -> CR LF, "\x" -> x for any other x; a lone
// backslash at the end is kept.
QString VCardUnescape(QStringView text);
// UTF-8, with every byte that is not part of a valid UTF-8 sequence read as Windows-1252
// (older files wrote Windows-1252 with the Norwegian letters in UTF-8).
QString DecodeVCardBytes(const QByteArray& bytes);
// One property line (UTF-8, without its line end) folded into lines of at most 75 octets,
// each ended by CR LF; continuation lines begin with a blank. A fold never splits a UTF-8
// sequence or an escape.
QByteArray FoldVCardLine(const QByteArray& line);

// The card of one contact, ending in "END:VCARD" and CR LF, in UTF-8. The department goes
// out as the second part of ORG, where the import reads it, so that a round trip keeps it.
QByteArray VCardText(const ContactCard& card);

// ---- Reading.

// One property of a card after unfolding and decoding.
struct VCardProperty {
  int line = 0;            // line of the file where it begins (1-based)
  QString name;            // upper case, without a group prefix: "TEL"
  QSet<QString> types;     // upper case: TYPE=WORK,FAX and bare 2.1 parameters
  QString rawValue;        // still escaped
};

struct ParsedCard {
  int line = 0;      // line of its BEGIN:VCARD
  bool ended = false;  // an END:VCARD closed it
  QList<VCardProperty> properties;
};

// Every card of the file: lines are split at CR LF, LF or CR, unfolded (a line beginning
// with a blank or TAB continues the one before), then decoded. A card without END:VCARD
// ends at the next BEGIN:VCARD or at the end of the file. Lines outside cards are ignored.
QList<ParsedCard> ParseVCards(const QByteArray& bytes);
// The same cards handed over one at a time, so that a large file is never held as cards.
void ForEachVCard(const QByteArray& bytes, const std::function<void(const ParsedCard&)>& take);

// The contact fields a card sets, by column name, and the company named by ORG.
struct CardValues {
  QHash<QString, QString> fields;  // realname, title, email, home_email, internalphone, ...
  bool hasOrg = false;
  QString companyName;             // ORG before its first unescaped ";"
};
CardValues ValuesOfCard(const ParsedCard& card);

}  // namespace bedrivo::crm
