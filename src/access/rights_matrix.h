#pragma once
// The rights matrix of the user-access screen: which letters are ticked for each rights
// key, read from and written to a user's rights text (users.parameter).
#include <QHash>
#include <QString>

namespace bedrivo::access {

// Ticked letters by rights key, in R W D I A F order; keys with nothing ticked are absent.
using RightsMatrix = QHash<QString, QString>;

// The boxes a rights text ticks. Entries are matched by their exact key, so "product" never
// shows the letters of "productview".
RightsMatrix ReadRightsMatrix(const QString& rightsText);

// The text the matrix writes: for each rights key in the matrix order, "key=letters;" CR LF
// (keys with nothing ticked left out), then the hand-kept extra entries of the old text
// ("documentation", "album", "file", "mail", "today", "timeline", "photoalbum", "files",
// "imap", "inifile"), always in that order, each once (its first entry), and only for
// exactly those keys. Writing the same matrix over its own text gives the same text.
QString WriteRightsMatrix(const RightsMatrix& matrix, const QString& oldText);

}  // namespace bedrivo::access
