#pragma once
// The filter texts of the order and invoice lists. Every typed or stored value reaches the
// text through the literal helpers, so an apostrophe, a backslash or a crafted text stays
// one literal.
#include <QDate>
#include <QString>

namespace bedrivo::sales {

// "status='<status>'".
QString DocumentStatusFilter(const QString& status);
// "Filter ...": "ordernumber like '%t%' OR subject like '%t%'" ("%" and "_" typed stay
// wildcards); empty for an empty text.
QString DocumentSearchFilter(const QString& text);
// "Denne kunden": "companyid=<id>", "companyid=0" when there is no current document.
QString DocumentCompanyFilter(qint64 companyId);

// Orders: the default and "Ikke ferdig".
QString OrdersNotFinishedFilter();
// "Mine pågående": not finished, and mine (userid) or naming my initials among the persons;
// without initials only userid counts.
QString MyOrdersInProgressFilter(int userId, const QString& initials);
// "Mine involverte": "(userid=<id>) OR (persons like '%<initials>%')"; without initials
// only userid counts.
QString MyInvolvedOrdersFilter(int userId, const QString& initials);

// Invoices: the default, "Utestående", "Forfalt" and "Siste uke" (dates as the system
// writes them).
QString InvoicesOpenFilter();
QString InvoicesOutstandingFilter(const QDate& today = QDate::currentDate());
QString InvoicesOverdueFilter(const QDate& today = QDate::currentDate());
QString LastWeekFilter(const QDate& today = QDate::currentDate());

// Offers: the default (not yet decided) and "Mine pågående" (mine and undecided).
QString OffersUndecidedFilter();
QString MyOffersInProgressFilter(int userId);

// Purchase orders: "Ikke mottatt", "Mine ikke mottatt" and "Alle mine".
QString PurchaseOrdersNotReceivedFilter();
QString MyPurchaseOrdersNotReceivedFilter(int userId);
QString MyDocumentsFilter(int userId);

}  // namespace bedrivo::sales
