/*
 * Builds SQL WHERE fragments as plain strings for the order and invoice lists. Fixed status names
 * are written inline, and every variable value (ids, dates, LIKE patterns) goes through SqlInt,
 * SqlDate or SqlLike. MyOngoingOrdersFilter embeds OpenOrdersFilter, so the two always agree on
 * what counts as open.
 */
#include "registers/sales/ui/document_filters.h"

#include "db/sql_literals.h"

namespace bedrivo::sales::ui {

QString OpenOrdersFilter() {
  return QStringLiteral("status<>'Ferdig' AND status<>'Faktura' AND status<>'Balanse' AND status<>'Kontant'");
}

// For example, companyId 42 gives "companyid=" followed by whatever SqlInt makes of 42.
QString CustomerFilter(qint64 companyId) { return QStringLiteral("companyid=") + db::SqlInt(companyId); }

QString MyOngoingOrdersFilter(int userId, const QString& initials) {
  // The persons pattern is a quoted literal like every other typed or stored text.
  return QStringLiteral("(") + OpenOrdersFilter() + QStringLiteral(") and (userid=") + db::SqlInt(userId) +
         QStringLiteral(" OR persons LIKE ") + db::SqlLike(QStringLiteral("%") + initials + QStringLiteral("%")) +
         QStringLiteral(")");
}

QString MyInvolvedOrdersFilter(int userId, const QString& initials) {
  // Unlike the ongoing filter, there is no status condition, so finished and invoiced orders count
  // too.
  return QStringLiteral("(userid=") + db::SqlInt(userId) + QStringLiteral(") OR (persons like ") +
         db::SqlLike(QStringLiteral("%") + initials + QStringLiteral("%")) + QStringLiteral(")");
}

QString OutstandingInvoicesFilter(const QDate& today) {
  // A "Fakturert" invoice counts whatever its payment date. Any other status needs payd below 1
  // and a paymentdate before today, and "Kreditnota" is excluded in every case.
  return QStringLiteral("(status<>'Kreditnota') AND ((status='Fakturert') OR (payd<1 and paymentdate<") +
         db::SqlDate(today) + QStringLiteral("))");
}

QString OverdueInvoicesFilter(const QDate& today) {
  return QStringLiteral("(payd<1 and paymentdate<") + db::SqlDate(today) +
         QStringLiteral(") AND status<>'Kreditnota'");
}

// The comparison is strict: an order dated exactly seven days ago is left out, and one dated six
// days ago is included.
QString LastWeekFilter(const QDate& today) { return QStringLiteral("orderdate>") + db::SqlDate(today.addDays(-7)); }

}  // namespace bedrivo::sales::ui
