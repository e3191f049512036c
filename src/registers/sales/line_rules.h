#pragma once
// The record rules of the line query (ItemsQuery): the new line joins the current
// document context, saving derives the line sums, the calculated VAT fields, the looked-up
// document and project numbers, and a deleted line gives back the stock it had booked.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::sales {

// Installs the rules on dm.ItemsQuery() (once per data module).
void InstallLineRules(db::DatabaseModule& dm);

// The line arithmetic of the before-save rule, unrounded.
struct LineAmounts {
  double sum = 0;         // (price - price / 100 * discount) * itemcount
  double sumcost = 0;     // itemcount * cost
  double itemremain = 0;  // itemcount - itemdelivered
};
LineAmounts LineSums(double price, double discount, double itemcount, double cost, double itemdelivered);
// The same from the current row of a line dataset (NULL reads as 0).
LineAmounts LineSums(const db::Dataset& items);

// Which way a line's booked quantity (`volume`) went: out of stock for sales and
// withdrawals, into stock for purchase lines. A purchase line is one seen in a
// purchase-order context (no order or invoice open), or, outside any document context, a
// line of a purchase order that belongs to no order or invoice.
bool IsPurchaseLine(const db::Dataset& items);

// Switches of the line operations that the rules must know about.
struct LineRuleState {
  bool merging = false;  // MergeLikeLines: deleting a merged line books no stock
};
LineRuleState& LineRules();

// The question of the before-delete rule.
inline constexpr const char* kDeleteLineQuestion = "Slette denne varelinjen?";

}  // namespace bedrivo::sales
