#pragma once
// The status windows of the order and invoice lists: sums over the documents the list
// shows.
#include <QString>

namespace bedrivo::db {
class Dataset;
}

namespace bedrivo::sales {

struct DocumentStatusSums {
  int count = 0;
  double total = 0;         // Σ ordertotal ("eks. mva")
  double totalInclVat = 0;  // Σ (ordertotal + orderVAT) ("inkl. mva")
  double profit = 0;        // Σ profit
  double profitPercent = 0; // Σ profit / Σ ordertotal × 100; 0 when Σ ordertotal is 0
};

// Over the rows the list's dataset selects (its table and filter), counted by the server.
// Purchase orders sum "ordercost" as their total.
bool SumStatus(db::Dataset& list, DocumentStatusSums* out, QString* error,
               const QString& totalColumn = QStringLiteral("ordertotal"));

// "Sum <n> ordrer:" / "Sum <n> fakturaer:".
QString OrderStatusHeading(int count);
QString InvoiceStatusHeading(int count);
// "Sum <n> tilbud:" / "Sum <n> bestillinger:".
QString OfferStatusHeading(int count);
QString PurchaseOrderStatusHeading(int count);
// Money with two decimals ("1234.50"), the percent with two decimals and "%" ("12.34%").
QString StatusMoney(double value);
QString StatusPercent(double percent);

}  // namespace bedrivo::sales
