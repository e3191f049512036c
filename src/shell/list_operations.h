#pragma once
// What a list screen does to its shared table, without widgets: the filter choices, the
// free-text filter, sorting by a column, the go-to box and saving a row before the cursor
// moves. The list and record screens call these; tests call them directly.
#include "shell/register_description.h"

#include <QString>
#include <QStringList>

namespace bedrivo::db {
class Dataset;
}

namespace bedrivo::shell {

// The condition of a typed text: the register's own searchCondition, else
// db::ContainsFilter over its search columns.
QString SearchCondition(const RegisterDescription& d, const QString& text);
// The filter of "Alle": the register's allCondition, else none.
QString AllCondition(const RegisterDescription& d);

// The free-text filter of a register: an empty text changes nothing (true); otherwise the
// table's filter becomes SearchCondition, by default db::ContainsFilter over the register's search columns (column
// like '%T%', joined with " OR "; "%" and "_" stay wildcards, an apostrophe or a
// backslash matches itself) and the text is remembered under the register's search key. False when the table refused the filter (its error in lastError()).
bool ApplyFreeTextFilter(db::Dataset& table, const RegisterDescription& d, const QString& text);
// The remembered search text (the register's search key, section "STANDARD").
QString RememberedSearchText(const RegisterDescription& d);

// A choice of the filter band (or the matching menu entry): kChoiceAll clears the filter,
// kChoiceFreeText applies searchText, the others set the status condition.
bool ApplyFilterChoice(db::Dataset& table, const RegisterDescription& d, int choice, const QString& searchText);
// The choice whose condition the table's filter is now: kChoiceAll for no filter, a status
// choice, else kChoiceFreeText.
int ChoiceOfFilter(const RegisterDescription& d, const QString& filter);

// What the list tells about its filter: "Filter: «ås»" for a free-text filter of one of the
// typed texts, "Filter: «<condition>»" for a filter set from elsewhere, the status choice's
// text while the band (which shows it) is hidden; empty without a filter. shownChoice is
// the band's choice: a status choice shown there names the filter (also one the register
// makes when it is chosen).
QString FilterNote(const RegisterDescription& d, const QString& filter, const QStringList& typedTexts, bool bandShown,
                   int shownChoice = kChoiceAll);

// Orders the table by the column (a looked-up text by its key column or the register's
// expression), descending when asked, and keeps the cursor on the row it was on.
bool SortByColumn(db::Dataset& table, const GridColumn& column, bool descending = false);

// The go-to box: moves to the first row, in the list's order, whose field begins with the
// text, ignoring case. The filter stays. False when no row matches (the cursor stays).
bool GoToText(db::Dataset& table, const QString& field, const QString& text);

// A row being edited or inserted is saved before the cursor moves. True when there was
// nothing to save or the save went through; otherwise the row stays in editing and
// *error holds the reason (empty when a rule refused the save and said so itself).
bool SaveBeforeMove(db::Dataset& table, QString* error = nullptr);

}  // namespace bedrivo::shell
