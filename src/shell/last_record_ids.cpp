/*
 * Keeps the id of the last opened record of each kind in one process-wide map, loads and saves
 * that map in the last-records settings section, and reopens a record from the main window's
 * recent list. Until ReadLastRecordIds runs, every id is 0 and VisibleRecentEntries hides all
 * record entries; SetLastRecordId changes only memory until WriteLastRecordIds runs.
 * LocateRecentRecord moves an entry's dataset to the stored id and widens the dataset's filter
 * when that row is not in the current result.
 */
#include "shell/last_record_ids.h"

#include "db/database_module.h"
#include "db/open_table.h"
#include "db/sql_literals.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"

namespace bedrivo::shell {

// The twelve keys that ReadLastRecordIds and WriteLastRecordIds handle; a key given to
// SetLastRecordId but not listed here lives only in memory.
const QStringList& LastRecordKeys() {
  static const QStringList keys = {
      QStringLiteral("LastOfferID"),    QStringLiteral("LastOrderID"),    QStringLiteral("LastPOID"),
      QStringLiteral("LastInvoiceID"),  QStringLiteral("LastContactID"),  QStringLiteral("LastCompanyID"),
      QStringLiteral("LastCalendarID"), QStringLiteral("LastProductID"),  QStringLiteral("LastAssetID"),
      QStringLiteral("LastProjectID"),  QStringLiteral("LastSubProjectID"), QStringLiteral("LastDocumentID"),
  };
  return keys;
}

// A function-local static created on first use; it holds only keys that have been read or set.
QMap<QString, int>& LastRecordIds() {
  static QMap<QString, int> ids;
  return ids;
}

// A key with no entry reads as 0, the value that means no record.
int LastRecordId(const QString& key) { return LastRecordIds().value(key, 0); }

void SetLastRecordId(const QString& key, int id) { LastRecordIds()[key] = id; }

void ReadLastRecordIds() {
  const QString saved = CurrentSection();
  PushSection(QString::fromLatin1(kLastRecordsSection));
  // Every listed key is overwritten with what ReadInteger gives, so ids set earlier in memory are
  // replaced.
  for (const QString& key : LastRecordKeys()) LastRecordIds()[key] = ReadInteger(key);
  // Pushing the saved name makes the caller's section current again.
  PushSection(saved);
}

void WriteLastRecordIds() {
  const QString saved = CurrentSection();
  PushSection(QString::fromLatin1(kLastRecordsSection));
  for (const QString& key : LastRecordKeys()) WriteInteger(key, LastRecordId(key));
  PushSection(saved);
}

const QList<RecentEntry>& RecentEntries() {
  // "Ordreliste" and "Innkjøpsliste" have no id key and no component: VisibleRecentEntries always
  // shows them, and LocateRecentRecord returns false for them because the empty key reads as 0.
  static const QList<RecentEntry> entries = {
      {QStringLiteral("Ordredata"), QStringLiteral("LastOrderID"), QStringLiteral("OrderRecord"), QStringLiteral("OrderTable")},
      {QStringLiteral("Innkjøpsdata"), QStringLiteral("LastPOID"), QStringLiteral("PORecord"), QStringLiteral("POTable")},
      {QStringLiteral("Tilbudsdata"), QStringLiteral("LastOfferID"), QStringLiteral("OfferRecord"), QStringLiteral("OfferTable")},
      {QStringLiteral("Fakturadata"), QStringLiteral("LastInvoiceID"), QStringLiteral("InvoiceRecord"),
       QStringLiteral("InvoiceTable")},
      {QStringLiteral("Timeregistrering"), QStringLiteral("LastCalendarID"), QStringLiteral("TimeRecord"),
       QStringLiteral("CalendarTable")},
      {QStringLiteral("Firmadata"), QStringLiteral("LastCompanyID"), QStringLiteral("CompanyRecord"),
       QStringLiteral("CompanyTable")},
      {QStringLiteral("Kontaktdata"), QStringLiteral("LastContactID"), QStringLiteral("ContactRecord"),
       QStringLiteral("ContactQuery")},
      {QStringLiteral("Dokument"), QStringLiteral("LastDocumentID"), QStringLiteral("DocumentRecord"),
       QStringLiteral("DocumentQuery")},
      {QStringLiteral("Utstyr"), QStringLiteral("LastAssetID"), QStringLiteral("AssetRecord"), QStringLiteral("AssetTable")},
      {QStringLiteral("Ordreliste"), QString(), QStringLiteral("OrderList"), QString()},
      {QStringLiteral("Innkjøpsliste"), QString(), QStringLiteral("POList"), QString()},
  };
  return entries;
}

QList<RecentEntry> VisibleRecentEntries() {
  QList<RecentEntry> out;
  for (const RecentEntry& e : RecentEntries())
    if (e.key.isEmpty() || LastRecordId(e.key) != 0) out << e;
  return out;
}

bool LocateRecentRecord(db::DatabaseModule& module, const RecentEntry& entry) {
  const int id = LastRecordId(entry.key);
  db::Dataset* table = module.component(entry.component);
  // Nothing is done for id 0 or for a component name the module does not know.
  if (id == 0 || !table) return false;
  // A dataset in edit mode is left where it is, and the call fails.
  if (table->isEditing()) return false;
  // Another workstation may have deleted it since the table was read.
  if (!db::OpenTable(*table, true)) return false;
  // When the id is not in the current result, the filter is widened: the contact query loses its
  // filter, the document query is narrowed to exactly that id, and any other dataset gets an empty
  // filter.
  if (!table->locate(id)) {
    if (entry.component == QLatin1String("ContactQuery")) {
      module.ContactQueryParts().filter.clear();
      module.RebuildContactQuery();
    } else if (entry.component == QLatin1String("DocumentQuery")) {
      module.DocumentQueryParts().filter = QStringLiteral("document.id=") + db::SqlInt(id);
      module.RebuildDocumentQuery();
    } else {
      table->setFilter(QString());
    }
    // A rebuild may leave the dataset closed; it is then opened once more, and if that fails the
    // call ends with false.
    if (!table->isOpen() && !db::OpenTable(*table)) return false;
  }
  // After a first locate that succeeded this finds the same row again; after the widening it is
  // the final search.
  if (table->locate(id)) return true;
  // The record was deleted since: nothing opens, and the entry is forgotten.
  WriteLog(QStringLiteral("FEIL: ") + entry.caption + QStringLiteral(" med id ") + QString::number(id) +
           QStringLiteral(" finnes ikke lenger"));
  ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Finner ingen post med dette ID-nummeret."));
  // Clearing the id hides the entry from VisibleRecentEntries; the cleared value reaches the
  // settings only when WriteLastRecordIds runs.
  SetLastRecordId(entry.key, 0);
  return false;
}

}  // namespace bedrivo::shell
