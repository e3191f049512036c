#pragma once
// The entries of Choice fields: read from another register (the rows of a query as (id,
// text) after an empty entry for none, 0), and code lists read both ways.
#include "shell/register_description.h"

#include <QVariantList>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::shell {

// The query's first column is the value, its second the text. A failed query gives the
// empty entry alone (the connection logs the failure).
QList<ChoiceItem> QueryChoices(db::Connection& c, const QString& sql, const QVariantList& params = {});

// A code list's text of a code; empty for a code not in the list.
QString ChoiceText(const QList<ChoiceItem>& items, int code);
// The code named by its number or its text (not case sensitive); 0 when neither.
int ChoiceCodeFromText(const QList<ChoiceItem>& items, const QString& text);

}  // namespace bedrivo::shell
