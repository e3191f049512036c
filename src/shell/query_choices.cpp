/*
 * Builds choice lists from query rows and maps between a code and its text in either direction.
 */
#include "shell/query_choices.h"

#include "db/connection.h"

namespace bedrivo::shell {

QList<ChoiceItem> QueryChoices(db::Connection& c, const QString& sql, const QVariantList& params) {
  QList<ChoiceItem> items{{QString(), 0}};
  db::Result r;
  if (!c.queryParams(sql, params, r)) return items;
  // Column 0 becomes the value and column 1 the text, so a query of the form "SELECT id, name ..."
  // fits as is.
  for (int row = 0; row < r.rowCount(); ++row) items.append({r.value(row, 1).toString(), r.value(row, 0)});
  return items;
}

QString ChoiceText(const QList<ChoiceItem>& items, int code) {
  for (const ChoiceItem& c : items)
    if (c.value.toInt() == code) return c.text;
  return QString();
}

int ChoiceCodeFromText(const QList<ChoiceItem>& items, const QString& text) {
  const QString t = text.trimmed();
  bool number = false;
  const int code = t.toInt(&number);
  // A numeric text matches by code, and any text also matches by caption ignoring case; the first
  // item that matches either way wins. An empty text matches the empty entry, giving 0.
  for (const ChoiceItem& c : items)
    if ((number && c.value.toInt() == code) || c.text.compare(t, Qt::CaseInsensitive) == 0) return c.value.toInt();
  return 0;
}

}  // namespace bedrivo::shell
