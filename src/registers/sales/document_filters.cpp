/*
 * Builds the WHERE-clause texts that the order, invoice, offer and purchase order lists set as
 * their dataset filters. Ids, dates, typed text and initials reach the SQL through the db::Sql*
 * helpers, while the fixed status lists are written as literals. Some filters are built from
 * others: the "mine" variants wrap a shared status condition in parentheses and add a user
 * condition. The result is a bare condition with no "WHERE" in front.
 */
#include "registers/sales/document_filters.h"

#include "db/sql_literals.h"
#include "registers/sales/status_rules.h"

#include <QStringList>

namespace bedrivo::sales {

namespace {

// The statuses that count as finished. OrdersNotFinishedFilter and MyOrdersInProgressFilter both
// use this text, so the default order list and "Mine pågående" agree on what is still open.
const char* const kNotFinished = "status<>'Ferdig' AND status<>'Faktura' AND status<>'Balanse' AND status<>'Kontant'";

QString personsLike(const QString& initials) {
  // The wildcards are added before SqlLike quotes the value, so the initials match anywhere in the
  // persons column. For example, "AB" matches a persons text that contains "AB" at the start, in
  // the middle or at the end.
  return QStringLiteral("persons LIKE ") + db::SqlLike(QLatin1Char('%') + initials + QLatin1Char('%'));
}

}  // namespace

QString DocumentStatusFilter(const QString& status) { return QStringLiteral("status=") + db::SqlText(status); }

QString DocumentSearchFilter(const QString& text) {
  return db::ContainsFilter({QStringLiteral("ordernumber"), QStringLiteral("subject")}, text);
}

QString DocumentCompanyFilter(qint64 companyId) { return QStringLiteral("companyid=") + db::SqlInt(companyId); }

QString OrdersNotFinishedFilter() { return QString::fromLatin1(kNotFinished); }

QString MyOrdersInProgressFilter(int userId, const QString& initials) {
  QString mine = QStringLiteral("userid=") + db::SqlInt(userId);
  // Blank initials are skipped because LIKE '%%' would match every row that has persons, and that
  // would turn "mine" into almost everything.
  if (!initials.trimmed().isEmpty()) mine += QStringLiteral(" OR ") + personsLike(initials.trimmed());
  // The parentheses are needed because AND binds tighter than OR. Without them, a finished order
  // that names the initials would also match.
  return QStringLiteral("(") + QString::fromLatin1(kNotFinished) + QStringLiteral(") and (") + mine + QLatin1Char(')');
}

QString MyInvolvedOrdersFilter(int userId, const QString& initials) {
  const QString mine = QStringLiteral("(userid=") + db::SqlInt(userId) + QLatin1Char(')');
  if (initials.trimmed().isEmpty()) return mine;
  return mine + QStringLiteral(" OR (") + personsLike(initials.trimmed()) + QLatin1Char(')');
}

QString InvoicesOpenFilter() {
  return QStringLiteral("status<>'Betalt' AND status<>'Kreditert' AND status<>'Kreditnota'");
}

// Credit notes never match. Otherwise an invoice matches if it is "Fakturert", or if it is unpaid
// and its due date has passed. The comparison is strict, so an invoice due today is not yet
// outstanding.
QString InvoicesOutstandingFilter(const QDate& today) {
  return QStringLiteral("(status<>'Kreditnota') AND ((status='Fakturert') OR (payd<1 and paymentdate<") +
         db::SqlDate(today) + QStringLiteral("))");
}

QString InvoicesOverdueFilter(const QDate& today) {
  return QStringLiteral("(payd<1 and paymentdate<") + db::SqlDate(today) + QStringLiteral(") AND status<>'Kreditnota'");
}

// The comparison is strict. With today's date, an order dated exactly seven days back is left out,
// while the six days before today, today itself and any later dates are kept.
QString LastWeekFilter(const QDate& today) { return QStringLiteral("orderdate>") + db::SqlDate(today.addDays(-7)); }

QString OffersUndecidedFilter() {
  // The result is a bare OR of two conditions. A caller that adds an AND must wrap it in
  // parentheses, as MyOffersInProgressFilter does.
  return DocumentStatusFilter(QString::fromUtf8(kOfferNotSent)) + QStringLiteral(" OR ") +
         DocumentStatusFilter(QString::fromUtf8(kOfferSent));
}

QString MyOffersInProgressFilter(int userId) {
  return QStringLiteral("userid=") + db::SqlInt(userId) + QStringLiteral(" AND (") + OffersUndecidedFilter() +
         QLatin1Char(')');
}

QString PurchaseOrdersNotReceivedFilter() {
  QStringList terms;
  // The five not-received statuses are joined with OR and have no outer parentheses.
  // MyPurchaseOrdersNotReceivedFilter adds them before it appends its userid condition.
  for (const char* s : {kPoOrdered, kPoConfirmed, kPoNotOrdered, kPoPriceRequest, kPoPartlyReceived})
    terms << DocumentStatusFilter(QString::fromUtf8(s));
  return terms.join(QStringLiteral(" OR "));
}

QString MyPurchaseOrdersNotReceivedFilter(int userId) {
  return QLatin1Char('(') + PurchaseOrdersNotReceivedFilter() + QStringLiteral(") and userid=") + db::SqlInt(userId);
}

QString MyDocumentsFilter(int userId) { return QStringLiteral("userid=") + db::SqlInt(userId); }

}  // namespace bedrivo::sales
