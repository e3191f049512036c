/*
 * Computes a due date by adding the day count that leads a payment-terms text, and lists the terms
 * offered for invoices and for orders. The order list is the invoice list with two "Fri måned"
 * terms appended.
 */
#include "registers/sales/due_date.h"

namespace bedrivo::sales {

QDate DueDate(const QDate& date, const QString& terms) {
  if (terms == QLatin1String("Kontant") || terms == QStringLiteral("Omgående")) return date;
  // Parses the first n characters as the day count: for "14 dager", n=2 gives 14 and the date plus
  // 14 days. A failed parse gives the date unchanged.
  const auto digits = [&](int n) {
    bool ok = false;
    const int days = terms.left(n).toInt(&ok);
    // Only plain digits count ("+7 dager" or " 7 dager" are not terms).
    for (int i = 0; i < n; ++i)
      if (!terms[i].isDigit()) ok = false;
    return ok ? date.addDays(days) : date;
  };
  if (terms.size() >= 2 && terms[1] == QLatin1Char(' ')) return digits(1);
  if (terms.size() >= 3 && terms[2] == QLatin1Char(' ')) return digits(2);
  return date;
}

QStringList InvoicePaymentTerms() {
  return {QStringLiteral("Kontant"),  QStringLiteral("Omgående"), QStringLiteral("7 dager"),
          QStringLiteral("10 dager"), QStringLiteral("14 dager"), QStringLiteral("21 dager"),
          QStringLiteral("30 dager"), QStringLiteral("60 dager"), QStringLiteral("90 dager")};
}

QStringList OrderPaymentTerms() {
  return InvoicePaymentTerms() << QStringLiteral("Fri måned og 30 dager") << QStringLiteral("Fri måned og 60 dager");
}

}  // namespace bedrivo::sales
