/*
 * Sums the counter-sale lines of a period into a CashReport with one query, then turns the report
 * into label/value rows and a period text for the printouts.
 */
#include "shop/cash_report.h"

#include "db/connection.h"
#include "foundation/number_text.h"
#include "registers/ledger/vat_rates.h"
#include "shop/shop_sales.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace bedrivo::shop {

bool ReadCashReport(db::Connection& c, const QDate& from, const QDate& to, int seller, CashReport* out,
                    QString* error) {
  CashReport r;
  r.from = from;
  r.to = to;
  r.seller = seller;
  QString sql = QStringLiteral(
      "SELECT usertag, sum, VATcode, header, itemcount FROM items WHERE usertag>0 AND COALESCE(orderid,0)=0 "
      "AND COALESCE(invoiceid,0)=0 AND COALESCE(offerid,0)=0 AND COALESCE(poid,0)=0 AND date>=? AND date<?");
  // The upper bound is the day after `to`, exclusive, so every time on the last day counts. For
  // example, from = to = 03.05 covers 03.05 00:00 up to but not including 04.05 00:00.
  QVariantList params{from, to.addDays(1)};
  if (seller > 0) {
    sql += QStringLiteral(" AND user=?");
    params << seller;
  }
  db::Result rows;
  if (!c.queryParams(sql + QStringLiteral(" ORDER BY usertag, id"), params, rows)) {
    if (error) *error = c.lastError();
    return false;
  }
  QSet<qint64> numbers;
  double cash = 0, card = 0, unpaid = 0, total = 0;
  for (int i = 0; i < rows.rowCount(); ++i) {
    const qint64 n = rows.value(i, 0).toLongLong();
    const double sum = rows.value(i, 1).toDouble();
    const double withVat = ledger::WithVat(sum, rows.value(i, 2));
    const QString mark = rows.value(i, 3).toString();
    numbers.insert(n);
    // Zero means "not set yet" here; this is possible because usertag > 0 means no real sale
    // number is 0.
    r.lowest = r.lowest == 0 ? n : std::min(r.lowest, n);
    r.highest = std::max(r.highest, n);
    r.sum += sum;
    // Only an exact "1" or "2" counts as cash or card; any other header, including an empty one,
    // goes to unpaid.
    total += withVat;
    (mark == QLatin1String("1") ? cash : mark == QLatin1String("2") ? card : unpaid) += withVat;
    r.items += rows.value(i, 4).toDouble();
  }
  r.lines = rows.rowCount();
  r.sales = static_cast<int>(numbers.size());
  // Rounding comes only after summing, so vat() = total − sum is the difference of two
  // cent-rounded values.
  r.sum = RoundToCents(r.sum);
  r.total = RoundToCents(total);
  r.cash = RoundToCents(cash);
  r.card = RoundToCents(card);
  r.unpaid = RoundToCents(unpaid);
  *out = r;
  return true;
}

QString CashReportPeriodText(const CashReport& r) {
  const QString from = r.from.toString(QStringLiteral("dd.MM.yyyy"));
  // For example, from 01.03.2024 to 07.03.2024 gives "01.03.2024 - 07.03.2024", and a single day
  // gives only "01.03.2024".
  return r.from == r.to ? from : from + QStringLiteral(" - ") + r.to.toString(QStringLiteral("dd.MM.yyyy"));
}

QList<ReportRow> CashReportRows(const CashReport& r) {
  QList<ReportRow> rows = {
      {QStringLiteral("TOTAL EKS MVA:"), MoneyText(r.sum)},
      {QStringLiteral("MVA:"), MoneyText(r.vat())},
      {QStringLiteral("TOTAL INKL. MVA:"), MoneyText(r.total)},
      {QStringLiteral("Salg med kontanter:"), MoneyText(r.cash)},
      {QStringLiteral("Salg med kort:"), MoneyText(r.card)},
  };
  // The unpaid row appears only when something is unpaid. PrepareCashReport finds rows by these
  // exact labels, so renaming one changes its layout.
  if (r.unpaid != 0) rows.append({QStringLiteral("Ikke betalt:"), MoneyText(r.unpaid)});
  rows.append({QStringLiteral("Antall salg:"), QString::number(r.sales)});
  rows.append({QStringLiteral("Antall varelinjer:"), QString::number(r.lines)});
  rows.append({QStringLiteral("Antall varer:"), FormatThousands(12, 0, r.items).trimmed()});
  return rows;
}

}  // namespace bedrivo::shop
