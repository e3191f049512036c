/*
 * Converts between a user's rights text and the per-key letter matrix using the db rights helpers:
 * reading tests every key against every letter, and writing composes the matrix with only the old
 * text's extra entries kept.
 */
#include "access/rights_matrix.h"

#include "db/rights.h"
#include "db/table_keys.h"

namespace bedrivo::access {

RightsMatrix ReadRightsMatrix(const QString& rightsText) {
  RightsMatrix m;
  for (const db::KeyName& k : db::RightsKeys()) {
    QString letters;
    for (const char* l = db::kRightsLetters; *l; ++l)
      if (db::RightsTextHas(rightsText, k.key, QLatin1Char(*l))) letters += QLatin1Char(*l);
    if (!letters.isEmpty()) m.insert(k.key, letters);
  }
  return m;
}

QString WriteRightsMatrix(const RightsMatrix& matrix, const QString& oldText) {
  // The extras of the old text, put in their fixed order before they are appended.
  const QList<db::RightsEntry> old = db::ParseRights(oldText);
  // Only the first entry of each extra key is copied; entries with any other key are dropped from
  // the old text.
  QString extras;
  for (const QString& key : db::ExtraRightsKeys()) {
    for (const db::RightsEntry& e : old) {
      if (e.key != key) continue;
      extras += e.key + QLatin1Char('=') + e.letters + QStringLiteral(";\r\n");
      break;
    }
  }
  return db::ComposeRightsText(matrix, extras);
}

}  // namespace bedrivo::access
