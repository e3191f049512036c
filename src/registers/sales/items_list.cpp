/*
 * Builds the search filter and the ORDER BY column for the item lines list.
 */
#include "registers/sales/items_list.h"

#include "db/sql_literals.h"

namespace bedrivo::sales {

QString ItemsSearchFilter(const QString& text) {
  return db::ContainsFilter({QStringLiteral("producttext"), QStringLiteral("productcode"),
                             QStringLiteral("customerorder"), QStringLiteral("EAN")},
                            text);
}

QString ItemsOrderForField(const QString& field) {
  static const struct {
    const char* shown;
    const char* key;
  } keys[] = {{"ordernumber", "orderid"},     {"ponumber", "poid"},         {"offernumber", "offerid"},
              {"invoicenumber", "invoiceid"}, {"projectnumber", "projectid"}, {"systemnumber", "subprojectid"},
              {"priceVAT", "price"},          {"sumVAT", "sum"}};
  // The match ignores case, so "SumVAT" orders by "sum". Looked-up numbers order by their id
  // columns.
  for (const auto& k : keys)
    if (field.compare(QLatin1String(k.shown), Qt::CaseInsensitive) == 0) return QString::fromLatin1(k.key);
  // Any other name passes only as a valid SQL identifier; otherwise the result is empty.
  return db::IsSqlIdent(field) ? field : QString();
}

}  // namespace bedrivo::sales
