#include "shell/query_choices.h"

#include "db/connection.h"

namespace bedrivo::shell {

QList<ChoiceItem> QueryChoices(db::Connection& c, const QString& sql, const QVariantList& params) {
  QList<ChoiceItem> items{{QString(), 0}};
  db::Result r;
  if (!c.queryParams(sql, params, r)) return items;
  for (int row = 0; row < r.rowCount(); ++row) items.append({r.value(row, 1).toString(), r.value(row, 0)});
  return items;
}

}  // namespace bedrivo::shell
