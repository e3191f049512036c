#pragma once
// The line clipboard file "Items.csv" in the program's tmp folder: one record per line
// item, ten fields separated by ";" and no header — productcode, producttext, price,
// itemcount, piece, discount, mark, cost, VATcode, serial. Numbers are written with "."
// as decimal point. A field holding ";", '"' or a line break is quoted as in RFC 4180
// (quotes doubled), so any text comes back as it went in. Reading also takes the older
// unquoted form, where the last field (serial) runs to the end of the line.
#include <QList>
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales {

inline constexpr int kClipboardFields = 10;

QString ItemsClipboardFile();

// One record as written (no line end).
QString ItemsCsvRecord(const QStringList& fields);
// The records of a file's text; blank lines are skipped, short records padded with "".
QList<QStringList> ParseItemsCsv(const QString& text);
// The records of the clipboard file; false when the file does not exist or cannot be read.
bool ReadItemsClipboard(QList<QStringList>* records, const QString& path = QString());

// "Kopier" (all lines, replacing the file), "Legg til alle" (all lines, appending) and
// "Legg til denne" (the current line, appending). False (reported) when the file could not
// be written.
bool WriteLinesToClipboard(db::DatabaseModule& dm, bool allLines, bool append);

// "Lim inn": a new line in the current context for each record, all in one transaction.
// Without the file: "Det er ingenting å lime inn" ("Feil"). Returns the lines made, -1 on
// failure.
int PasteClipboardLines(db::DatabaseModule& dm);

// Deletes every line of the query (each giving back its booked stock) in one transaction,
// without the per-line question; the first failure undoes all and is reported.
bool DeleteAllLines(db::DatabaseModule& dm);

// "Klipp ut": the lines go to the file and are deleted only once it has been written.
bool CutLines(db::DatabaseModule& dm);

// "Tøm utklippsfilen" and "Åpne utklippsfilen".
bool ClearClipboardFile();
bool OpenClipboardFile();

}  // namespace bedrivo::sales
