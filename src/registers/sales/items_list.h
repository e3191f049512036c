#pragma once
// The item transactions list over the line query: its search and its column order.
#include <QString>

namespace bedrivo::sales {

// "Filtrer etter ...": lines whose text, code, customer's order reference or EAN contain
// the text ("%" and "_" kept as wildcards). Empty for an empty text.
QString ItemsSearchFilter(const QString& text);

// A click on a column title: the field to order by. The looked-up document numbers order
// by their id columns ("ordernumber" -> "orderid" and the like).
QString ItemsOrderForField(const QString& field);

}  // namespace bedrivo::sales
