#include "access/rights_matrix.h"

#include "access/rights.h"
#include "access/table_keys.h"

namespace bedrivo::access {

RightsMatrix ReadRightsMatrix(const QString& rightsText) {
  RightsMatrix m;
  for (const KeyName& k : RightsKeys()) {
    QString letters;
    for (const char* l = kRightsLetters; *l; ++l)
      if (RightsTextHas(rightsText, k.key, QLatin1Char(*l))) letters += QLatin1Char(*l);
    if (!letters.isEmpty()) m.insert(k.key, letters);
  }
  return m;
}

QString WriteRightsMatrix(const RightsMatrix& matrix, const QString& oldText) {
  // The extras of the old text, put in their fixed order before they are appended.
  const QList<RightsEntry> old = ParseRights(oldText);
  QString extras;
  for (const QString& key : ExtraRightsKeys()) {
    for (const RightsEntry& e : old) {
      if (e.key != key) continue;
      extras += e.key + QLatin1Char('=') + e.letters + QStringLiteral(";\r\n");
      break;
    }
  }
  return ComposeRightsText(matrix, extras);
}

}  // namespace bedrivo::access
