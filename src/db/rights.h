#pragma once
// Per-user table rights. The rights text (users.parameter, held for the logged-in user as
// CurrentUserRights) is a list of entries "key=letters;", one a line. Letters: R read,
// W write, D delete, I new, A administer, F menu ("Favoritt").
//
// Entries are matched by their exact key: "product" never takes the letters of
// "productview". The keys "user" and "account" that some callers use stand for "users"
// and "accounts".
#include <QList>
#include <QString>

namespace bedrivo::db {

struct RightsEntry {
  QString key;
  QString letters;
};

// Entries in the order written, split on ";" and line ends; pieces without "=" are skipped.
QList<RightsEntry> ParseRights(const QString& rightsText);
// The key a caller's key stands for ("user" -> "users", "account" -> "accounts").
QString CanonicalRightsKey(const QString& key);
// Whether the text grants the letter on the key, with no fallback and no administrator
// mode (the access screen ticks its boxes with this). The first entry of a key counts.
bool RightsTextHas(const QString& rightsText, const QString& key, QChar letter);
// True when the text has an entry for the key.
bool RightsTextMentions(const QString& rightsText, const QString& key);

// The checks against the logged-in user (AppContext): in administrator mode every right
// holds; an empty rights text grants nothing; a key the text does not mention is granted
// only to an administrator of the staff register ("users" with "A").
bool HasRight(const QString& key, QChar letter);
bool CanRead(const QString& key);
bool CanWrite(const QString& key);
bool CanAdmin(const QString& key);
// The menu letter "F" only: no administrator-mode shortcut and no fallback.
bool HasMenuRight(const QString& key);

}  // namespace bedrivo::db
