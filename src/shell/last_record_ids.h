#pragma once
// `LastRecordIds`: the last record opened per register (section "LastRecords"), offered
// again by the "SIST ÅPNET" window. Record screens set their value to the id they show.
#include <QList>
#include <QMap>
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
class Dataset;
}

namespace bedrivo::shell {

inline constexpr const char* kLastRecordsSection = "LastRecords";

// The keys in their fixed order: "LastOfferID", "LastOrderID", ... "LastDocumentID".
const QStringList& LastRecordKeys();

// The program-wide values, key -> id.
QMap<QString, int>& LastRecordIds();
int LastRecordId(const QString& key);
void SetLastRecordId(const QString& key, int id);
// Read when the main window is created, written when it is destroyed.
void ReadLastRecordIds();
void WriteLastRecordIds();

// One entry of the "SIST ÅPNET" window.
struct RecentEntry {
  QString caption;  // "Ordredata"
  QString key;      // "LastOrderID"; empty for the list entries, which are always shown
  QString screen;   // screen key to open
  QString component;  // the data module's table or query holding the record
};
const QList<RecentEntry>& RecentEntries();

// The entries to show now: a record entry only with a non-zero id, the lists always.
QList<RecentEntry> VisibleRecentEntries();

// Makes the remembered record the current row of its table: found by id; when the table's
// filter hides it the filter is cleared and the search repeated (the contact query loses its
// company restriction, the document query gets "document.id=" + id). A record that no longer
// exists gives the message "Finner ingen post med dette ID-nummeret." (title "FEIL") and its
// entry becomes 0. True when the record is current.
bool LocateRecentRecord(db::DatabaseModule& module, const RecentEntry& entry);

}  // namespace bedrivo::shell
