#pragma once
// The document archive: files, links and notes as rows of `document`, linked to the records
// of the other registers. Its datasets (DocumentQuery for the lists, without the content
// columns; DocumentTable row by row), their rules, the kinds of document, the list's quick
// filters and search, and the description of the list and record screens.
#include "shell/register_description.h"

#include <QList>
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::documents {

// document_type values.
inline constexpr int kTextFile = 0, kMimeDocument = 1, kPicture = 3, kDocument = 4, kProgramFile = 5, kLink = 6,
                     kNote = 9, kDrawing = 1030, kDataSheet = 1036, kQualityAssurance = 1037;
// "Dokumenttype:" in the order of the radio group.
const QList<shell::ChoiceItem>& DocumentKinds();
QString DocumentKindText(int type);

// The query's column list: every column but the two content columns, document_info
// twice, and the owner's initials.
extern const char* const kDocumentColumns;
// "updated DESC LIMIT 10": the list's first order ("Siste 10").
QString InitialDocumentOrder();

// DocumentQuery (rebuilt from its parts) and DocumentTable (small pages: its rows carry the
// files).
void AddDocumentDatasets(db::DatabaseModule& dm);
// New rows: today as the document's date, the header values, not in the row; every save
// writes the change time; "Rev" shows document_info.
void InstallDocumentRules(db::DatabaseModule& dm);

// ---- The list's quick filters, in the order of the drop-down.
struct QuickFilter {
  QString choice;     // "Siste 10"
  QString condition;  // "%U" stands for CurrentUserId
  QString order;      // the order it sets; empty keeps "updated DESC"
};
const QList<QuickFilter>& QuickFilters();
// The index of "Siste 10", the list's first choice, and of "Filter ...".
int LastTenChoice();
int SearchChoice();
// The condition of a choice for the logged-in user (empty for none).
QString QuickFilterCondition(int choice);
QString QuickFilterOrder(int choice);
// Puts a choice into the document query's parts ("Siste 20 bilder" with the index hint
// when "AutoDocument_NoTypeIndex" is on) and rebuilds it.
bool ApplyQuickFilter(db::DatabaseModule& dm, int choice);

// The search condition of a typed text: a full-text match with "DocumentSearchWords",
// otherwise LIKE over the text columns; empty when shorter than "DocumentFilterChars".
QString DocumentSearchCondition(const QString& text);
// Searches the list: stores the text in "DocumentSearchStr" and rebuilds the query.
bool SearchDocuments(db::DatabaseModule& dm, const QString& text);

// ShowDocuments without a window: the query gets the record's filter (with the filter panel,
// the quick filter instead) and the order "updated DESC".
bool FilterDocuments(db::DatabaseModule& dm, const QString& filter, bool withFilterPanel, int choice);

// The list "Dokumenter" (DocumentListForm) and the record "Dokumentdata" (DocumentDataForm).
shell::RegisterDescription DocumentRegister();

}  // namespace bedrivo::documents
