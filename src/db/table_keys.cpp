/*
 * Holds the fixed key lists behind table names and access rights and builds rights texts from
 * them. TableDisplayName searches TableKeys, whose last entry serves as the fallback.
 * ComposeRightsText writes the rows of RightsKeys in their order and carries over, unchanged, old
 * entries whose keys ExtraRightsKeys names.
 */
#include "db/table_keys.h"

#include "db/rights.h"

namespace bedrivo::db {

// Built on first call and returned by reference; "unknown" has to stay last, since
// TableDisplayName uses the last entry as its answer for unlisted keys.
const QList<KeyName>& TableKeys() {
  static const QList<KeyName> keys = {
      {QStringLiteral("users"), QStringLiteral("Brukere")},
      {QStringLiteral("document"), QStringLiteral("Dokumenter")},
      {QStringLiteral("invoice"), QStringLiteral("Faktura")},
      {QStringLiteral("company"), QStringLiteral("Firmaer")},
      {QStringLiteral("groups"), QStringLiteral("Grupper")},
      {QStringLiteral("po"), QStringLiteral("Innkjøp")},
      {QStringLiteral("jobs"), QStringLiteral("Jobber")},
      {QStringLiteral("calendar"), QStringLiteral("Kalender")},
      {QStringLiteral("contact"), QStringLiteral("Kontakter")},
      {QStringLiteral("accounts"), QStringLiteral("Kontoer")},
      {QStringLiteral("news"), QStringLiteral("Nyheter")},
      {QStringLiteral("orders"), QStringLiteral("Ordrer")},
      {QStringLiteral("entries"), QStringLiteral("Posteringer")},
      {QStringLiteral("project"), QStringLiteral("Prosjekt")},
      {QStringLiteral("subproject"), QStringLiteral("System")},
      {QStringLiteral("banner"), QStringLiteral("Reklame")},
      {QStringLiteral("offer"), QStringLiteral("Tilbud")},
      {QStringLiteral("asset"), QStringLiteral("Utstyr")},
      {QStringLiteral("product"), QStringLiteral("Varer")},
      {QStringLiteral("items"), QStringLiteral("Varetransaksjoner")},
      {QStringLiteral("productview"), QStringLiteral("Varegrupper")},
      {QStringLiteral("package"), QStringLiteral("Pakker")},
      {QStringLiteral("deviations"), QStringLiteral("Avvik")},
      {QStringLiteral("certificate"), QStringLiteral("Sertifikat")},
      {QStringLiteral("unknown"), QStringLiteral("Ukjent")},
  };
  return keys;
}

QString TableDisplayName(const QString& key) {
  const QList<KeyName>& keys = TableKeys();
  // The loop stops before the last entry, whose name answers every key not found, "unknown"
  // included: "asset" gives "Utstyr", while "task", a rights key but no table key, gives "Ukjent".
  for (int i = 0; i < keys.size() - 1; ++i)
    if (keys[i].key == key) return keys[i].name;
  return keys.last().name;
}

// Not the same list as TableKeys: it adds "task" and "participant", leaves out "unknown", and some
// captions differ ("orders" is "Ordre" here, "Ordrer" there).
const QList<KeyName>& RightsKeys() {
  static const QList<KeyName> keys = {
      {QStringLiteral("offer"), QStringLiteral("Tilbud")},
      {QStringLiteral("orders"), QStringLiteral("Ordre")},
      {QStringLiteral("po"), QStringLiteral("Innkjøp")},
      {QStringLiteral("invoice"), QStringLiteral("Faktura")},
      {QStringLiteral("items"), QStringLiteral("Varelinjer")},
      {QStringLiteral("calendar"), QStringLiteral("Kalender")},
      {QStringLiteral("project"), QStringLiteral("Prosjekt")},
      {QStringLiteral("subproject"), QStringLiteral("System")},
      {QStringLiteral("document"), QStringLiteral("Dokumenter")},
      {QStringLiteral("news"), QStringLiteral("Nyheter")},
      {QStringLiteral("asset"), QStringLiteral("Utstyr")},
      {QStringLiteral("jobs"), QStringLiteral("Jobber")},
      {QStringLiteral("package"), QStringLiteral("Pakker")},
      {QStringLiteral("product"), QStringLiteral("Vareregister")},
      {QStringLiteral("productview"), QStringLiteral("Varegrupper")},
      {QStringLiteral("accounts"), QStringLiteral("Kontoplan")},
      {QStringLiteral("entries"), QStringLiteral("Posteringer")},
      {QStringLiteral("groups"), QStringLiteral("Grupper")},
      {QStringLiteral("users"), QStringLiteral("Personal")},
      {QStringLiteral("banner"), QStringLiteral("WEB-objekt")},
      {QStringLiteral("company"), QStringLiteral("Firmaer")},
      {QStringLiteral("contact"), QStringLiteral("Kontakter")},
      {QStringLiteral("task"), QStringLiteral("Oppgaver")},
      {QStringLiteral("participant"), QStringLiteral("Deltagere")},
      {QStringLiteral("deviations"), QStringLiteral("Avvik")},
      {QStringLiteral("certificate"), QStringLiteral("Sertifikat")},
  };
  return keys;
}

// None of these is a rights key, so the matrix never writes them and ComposeRightsText keeps them
// only as found in the old text.
const QStringList& ExtraRightsKeys() {
  static const QStringList keys = {QStringLiteral("documentation"), QStringLiteral("album"),
                                   QStringLiteral("file"),          QStringLiteral("mail"),
                                   QStringLiteral("today"),         QStringLiteral("timeline"),
                                   QStringLiteral("photoalbum"),    QStringLiteral("files"),
                                   QStringLiteral("imap"),          QStringLiteral("inifile")};
  return keys;
}

QString ComposeRightsText(const QHash<QString, QString>& lettersByKey, const QString& oldText) {
  const QString crlf = QStringLiteral("\r\n");
  QString text;
  for (const KeyName& k : RightsKeys()) {
    // A rights key missing from the hash gives an empty text and so no line; hash keys that are
    // not rights keys are ignored.
    const QString given = lettersByKey.value(k.key);
    QString letters;
    // Letters are taken in RWDIAF order whatever order or repeats the given text has,
    // case-sensitively: "WRxW" gives RW, and "r" gives nothing.
    for (const char* l = kRightsLetters; *l; ++l)
      if (given.contains(QLatin1Char(*l))) letters += QLatin1Char(*l);
    if (!letters.isEmpty()) text += k.key + QLatin1Char('=') + letters + QLatin1Char(';') + crlf;
  }
  // Old entries of extra keys follow all matrix lines, with their letters as ParseRights returned
  // them; old entries of rights keys are not copied, the matrix lines replacing them.
  for (const RightsEntry& e : ParseRights(oldText))
    if (ExtraRightsKeys().contains(e.key)) text += e.key + QLatin1Char('=') + e.letters + QLatin1Char(';') + crlf;
  return text;
}

}  // namespace bedrivo::db
