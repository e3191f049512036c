/*
 * Works out the totals shown in a list's status window. SumStatus runs one aggregate query on the
 * list's table, using the list's own filter, and fills DocumentStatusSums. The remaining functions
 * format the heading and the numbers.
 */
#include "registers/sales/document_status.h"

#include "db/dataset.h"
#include "db/sql_literals.h"

namespace bedrivo::sales {

bool SumStatus(db::Dataset& list, DocumentStatusSums* out, QString* error, const QString& totalColumn) {
  *out = DocumentStatusSums();
  const QString total = db::SqlIdent(totalColumn);
  QString sql = QStringLiteral("SELECT COUNT(*), COALESCE(SUM(%1),0), COALESCE(SUM(%1+COALESCE(orderVAT,0)),0), "
                               "COALESCE(SUM(profit),0) FROM ").arg(total) +
                db::SqlIdent(list.tableName());
  // The list's filter is appended as it stands. An empty filter sums the whole table.
  if (!list.filter().trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + list.filter();
  db::Result r;
  // An aggregate query without GROUP BY returns one row even for no matches, and COALESCE turns
  // the empty sums into 0. A result with no row is therefore treated as a failure.
  if (!list.connection().query(sql, r) || r.rowCount() == 0) {
    if (error) *error = list.connection().lastError();
    return false;
  }
  out->count = r.value(0, 0).toInt();
  out->total = r.value(0, 1).toDouble();
  out->totalInclVat = r.value(0, 2).toDouble();
  out->profit = r.value(0, 3).toDouble();
  // An empty list, or one whose totals add up to nothing, shows 0 %.
  out->profitPercent = out->total != 0 ? out->profit / out->total * 100 : 0;
  return true;
}

QString OrderStatusHeading(int count) { return QStringLiteral("Sum %1 ordrer:").arg(count); }
QString InvoiceStatusHeading(int count) { return QStringLiteral("Sum %1 fakturaer:").arg(count); }
QString OfferStatusHeading(int count) { return QStringLiteral("Sum %1 tilbud:").arg(count); }
QString PurchaseOrderStatusHeading(int count) { return QStringLiteral("Sum %1 bestillinger:").arg(count); }
// 'f' with precision 2 always gives two decimals, so 1234.5 becomes "1234.50".
QString StatusMoney(double value) { return QString::number(value, 'f', 2); }
QString StatusPercent(double percent) { return QString::number(percent, 'f', 2) + QLatin1Char('%'); }

}  // namespace bedrivo::sales
