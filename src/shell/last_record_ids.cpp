#include "shell/last_record_ids.h"

#include "foundation/settings_store.h"

#include <QHash>

namespace bedrivo::shell {

namespace {

QHash<QString, qint64>& values() {
  static QHash<QString, qint64> v;
  return v;
}

const QString kSection = QStringLiteral("LastRecords");

}  // namespace

const QStringList& LastRecordKeys() {
  static const QStringList keys = {
      QStringLiteral("LastOfferID"),   QStringLiteral("LastOrderID"),      QStringLiteral("LastPOID"),
      QStringLiteral("LastInvoiceID"), QStringLiteral("LastContactID"),    QStringLiteral("LastCompanyID"),
      QStringLiteral("LastCalendarID"), QStringLiteral("LastProductID"),   QStringLiteral("LastAssetID"),
      QStringLiteral("LastProjectID"), QStringLiteral("LastSubProjectID"), QStringLiteral("LastDocumentID")};
  return keys;
}

qint64 LastRecordId(const QString& key) { return values().value(key, 0); }

void SetLastRecordId(const QString& key, qint64 id) {
  if (!key.isEmpty()) values().insert(key, id);
}

void ClearLastRecordIds() { values().clear(); }

void ReadLastRecordIds() {
  for (const QString& k : LastRecordKeys())
    values().insert(k, ReadSectionString(kSection, k, QStringLiteral("0")).trimmed().toLongLong());
}

void WriteLastRecordIds() {
  for (const QString& k : LastRecordKeys()) WriteSectionString(kSection, k, QString::number(LastRecordId(k)));
}

}  // namespace bedrivo::shell
