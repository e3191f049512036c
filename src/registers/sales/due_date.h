#pragma once
// The due date of an invoice from its date and its terms of payment.
#include <QDate>
#include <QString>
#include <QStringList>

namespace bedrivo::sales {

// "Kontant" and "Omgående": the date itself. A text whose second character is a blank adds
// the days its first character gives ("7 dager" → +7); one whose third character is a blank
// adds the first two ("14 dager" → +14). Anything else ("Fri måned og 30 dager", "") gives
// the date itself.
QDate DueDate(const QDate& date, const QString& terms);

// The terms of the drop-downs, in their order.
QStringList InvoicePaymentTerms();  // "Kontant" ... "90 dager"
QStringList OrderPaymentTerms();    // as invoices, plus "Fri måned og 30 dager", "Fri måned og 60 dager"

}  // namespace bedrivo::sales
