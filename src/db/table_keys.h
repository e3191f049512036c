#pragma once
// The two key tables: the tables opened at login with their display names, and the rights
// keys of the access matrix with their row captions.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace bedrivo::db {

struct KeyName {
  QString key;
  QString name;
};

// The 25 table keys and display names, in their fixed order; the last is "unknown".
const QList<KeyName>& TableKeys();
// The display name of a table key ("orders" -> "Ordrer"); "Ukjent" for a key not listed.
QString TableDisplayName(const QString& key);

// The rights keys in the order the access matrix writes them, with the row captions.
const QList<KeyName>& RightsKeys();
// Entries kept by hand in a rights text that survive a save of the matrix.
const QStringList& ExtraRightsKeys();
// The letters in the order the matrix writes them.
inline constexpr const char* kRightsLetters = "RWDIAF";

// The rights text the access matrix writes: for each rights key in order the granted
// letters (in R W D I A F order; keys without letters left out) as "key=letters;" CR LF,
// then the extra entries of the old text, each copied as "key=letters;" CR LF.
QString ComposeRightsText(const QHash<QString, QString>& lettersByKey, const QString& oldText);

}  // namespace bedrivo::db
