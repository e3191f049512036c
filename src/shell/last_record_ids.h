#pragma once
// The last record opened per register (section "LastRecords"): record screens set their
// entry when they show a row; the main window reads the values when it is created and
// writes them when it is destroyed; the "SIST ÅPNET" window offers them.
#include <QString>
#include <QStringList>

namespace bedrivo::shell {

// "LastOfferID", "LastOrderID", ... "LastDocumentID", in the order they are written.
const QStringList& LastRecordKeys();

qint64 LastRecordId(const QString& key);
void SetLastRecordId(const QString& key, qint64 id);
// All entries back to 0 (tests; the main window reads them afresh at start).
void ClearLastRecordIds();

// Section "LastRecords" of the open settings file.
void ReadLastRecordIds();
void WriteLastRecordIds();

}  // namespace bedrivo::shell
