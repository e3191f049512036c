/*
 * Reads every row of a line dataset by row and field index, taking NULL as 0, to build the figures
 * of the two summary windows and the plain-text line copies. SummariseLines totals sums, cost and
 * quantities by unit; SumTransactions counts the lines, finds their date range and splits cost and
 * sum by the document kinds a line belongs to; LinesAsPlainText writes code and rounded quantity
 * per line. A closed dataset gives the empty result in each case.
 */
#include "registers/sales/line_summaries.h"

#include "db/dataset.h"
#include "foundation/number_text.h"

#include <cmath>

namespace bedrivo::sales {

namespace {

double at(db::Dataset& d, int row, int field) {
  const QVariant v = d.valueAt(row, field);
  return v.isNull() ? 0 : v.toDouble();
}

}  // namespace

ItemsStatus SummariseLines(db::Dataset& items) {
  ItemsStatus s;
  if (!items.isOpen()) return s;
  // Field indices are looked up once, outside the row loop.
  const int sum = items.fieldIndex(QStringLiteral("sum")), sumVat = items.fieldIndex(QStringLiteral("sumVAT"));
  const int sumCost = items.fieldIndex(QStringLiteral("sumcost")), count = items.fieldIndex(QStringLiteral("itemcount"));
  const int piece = items.fieldIndex(QStringLiteral("piece"));
  for (int r = 0; r < items.rowCount(); ++r) {
    s.sum += at(items, r, sum);
    s.sumVat += at(items, r, sumVat);
    s.sumCost += at(items, r, sumCost);
    const QString unit = items.valueAt(r, piece).toString().toUpper();
    const double n = at(items, r, count);
    // The unit is upper-cased first, so "stk" counts as pieces; any other unit adds to none of the
    // three totals.
    if (unit == QLatin1String("STK") || unit == QLatin1String("ST")) s.pieces += n;
    else if (unit == QLatin1String("MTR") || unit == QLatin1String("M")) s.meters += n;
    else if (unit == QLatin1String("TIM") || unit == QLatin1String("T")) s.hours += n;
  }
  // Example: sum 1000 and sumCost 750 give profit 250, and PercentOf(250, 1000) for the
  // percentage.
  s.profit = s.sum - s.sumCost;
  s.profitPercent = PercentOf(s.profit, s.sum);
  return s;
}

ItemsTransactionSums SumTransactions(db::Dataset& items, const QDate& today) {
  ItemsTransactionSums t;
  // from starts at today, so only earlier line dates can move it; to stays invalid until a valid
  // date is seen.
  t.from = today;
  if (!items.isOpen()) return t;
  const int date = items.fieldIndex(QStringLiteral("date")), sum = items.fieldIndex(QStringLiteral("sum"));
  const int cost = items.fieldIndex(QStringLiteral("sumcost"));
  const int offer = items.fieldIndex(QStringLiteral("offerid")), po = items.fieldIndex(QStringLiteral("poid"));
  const int order = items.fieldIndex(QStringLiteral("orderid")), invoice = items.fieldIndex(QStringLiteral("invoiceid"));
  for (int r = 0; r < items.rowCount(); ++r) {
    ++t.count;
    const QDate d = items.valueAt(r, date).toDateTime().date();
    // Rows with a NULL or unreadable date still count but leave the range alone.
    if (d.isValid()) {
      if (d < t.from) t.from = d;
      if (!t.to.isValid() || d > t.to) t.to = d;
    }
    const double s = at(items, r, sum), c = at(items, r, cost);
    // The four tests are independent, so one line can add to several kinds.
    if (items.valueAt(r, offer).toLongLong() > 0) t.offerCost += c, t.offerSum += s;
    if (items.valueAt(r, po).toLongLong() > 0) t.poCost += c, t.poSum += s;
    if (items.valueAt(r, order).toLongLong() > 0) t.orderCost += c, t.orderSum += s;
    if (items.valueAt(r, invoice).toLongLong() > 0) t.invoiceCost += c, t.invoiceSum += s;
  }
  return t;
}

QString LinesAsPlainText(db::Dataset& items, QChar separator) {
  QString out;
  if (!items.isOpen()) return out;
  const int code = items.fieldIndex(QStringLiteral("productcode")), count = items.fieldIndex(QStringLiteral("itemcount"));
  for (int r = 0; r < items.rowCount(); ++r) {
    // nearbyint follows the current rounding mode; in the default one 2.5 becomes 2, 3.5 becomes 4
    // and 2.4 becomes 2.
    const double n = std::nearbyint(at(items, r, count));  // the default mode: halves to even
    // Every line, the last included, ends with CR LF.
    out += items.valueAt(r, code).toString() + separator + QString::number(static_cast<qlonglong>(n)) +
           QStringLiteral("\r\n");
  }
  return out;
}

}  // namespace bedrivo::sales
