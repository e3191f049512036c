#pragma once
// The filters of the order and invoice lists whose condition depends on who is logged in,
// on the current record or on today's date. Every value goes through the literal helpers.
#include <QDate>
#include <QString>

namespace bedrivo::sales::ui {

// The orders still open: not "Ferdig", "Faktura", "Balanse" or "Kontant".
QString OpenOrdersFilter();
// "Denne kunden": "companyid=<id>" (0 when the list is empty).
QString CustomerFilter(qint64 companyId);
// "Mine pågående": the open orders that are mine or name my initials among the persons.
QString MyOngoingOrdersFilter(int userId, const QString& initials);
// "Mine involverte": "(userid=<id>) OR (persons like '%<initials>%')".
QString MyInvolvedOrdersFilter(int userId, const QString& initials);
// "Utestående": approved, or overdue and unpaid, never a credit note.
QString OutstandingInvoicesFilter(const QDate& today);
// "Forfalt": overdue and unpaid, never a credit note.
QString OverdueInvoicesFilter(const QDate& today);
// "Siste uke": "orderdate>'<today - 7 days>'".
QString LastWeekFilter(const QDate& today);

}  // namespace bedrivo::sales::ui
