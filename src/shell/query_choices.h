#pragma once
// The entries of a Choice field read from another register: the rows of a query as (id,
// text) after an empty entry for none (0).
#include "shell/register_description.h"

#include <QVariantList>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::shell {

// The query's first column is the value, its second the text. A failed query gives the
// empty entry alone (the connection logs the failure).
QList<ChoiceItem> QueryChoices(db::Connection& c, const QString& sql, const QVariantList& params = {});

}  // namespace bedrivo::shell
