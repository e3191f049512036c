#pragma once
// The figures of the two summary windows and the plain-text copies of the line list.
#include <QDate>
#include <QString>

namespace bedrivo::db {
class Dataset;
}

namespace bedrivo::sales {

// "Varestatus" over all lines of the query.
struct ItemsStatus {
  double sum = 0;            // "Utpris varelinjer:" eks. mva
  double sumVat = 0;         // inkl. mva
  double sumCost = 0;        // "Kostpris varelinjer:"
  double profit = 0;         // "Forteneste:"
  double profitPercent = 0;  // of the sales sum (PercentOf)
  double pieces = 0;         // units "STK", "ST"
  double meters = 0;         // units "MTR", "M"
  double hours = 0;          // units "TIM", "T"
};
ItemsStatus SummariseLines(db::Dataset& items);

// "Varetransaksjoner" over all lines of the query. A line on both an order and an invoice
// counts in both rows.
struct ItemsTransactionSums {
  int count = 0;
  QDate from, to;  // the earliest line date (starting from today) and the latest
  double offerCost = 0, offerSum = 0;
  double poCost = 0, poSum = 0;
  double orderCost = 0, orderSum = 0;
  double invoiceCost = 0, invoiceSum = 0;
};
ItemsTransactionSums SumTransactions(db::Dataset& items, const QDate& today = QDate::currentDate());

// One line per item line, "<productcode><separator><itemcount>", the quantity rounded to a
// whole number with halves to the even neighbour: separator " " for the cash-register
// format, a tab for the wholesaler format.
QString LinesAsPlainText(db::Dataset& items, QChar separator);

}  // namespace bedrivo::sales
