#pragma once
// Counter sales: lines of `items` that carry the sale number in `usertag` and no document
// ids. The numbers, the lines rung up by quick button or by code and EAN, the payment that
// books the stock and posts the takings, and the cancel of an open sale.
//
// Sale numbers come from the counter row "sale" (db/number_counters.h), drawn in a
// transaction, so two tills never open the same number. A line counts as paid by its
// payment mark in `header` ("1" cash, "2" card), not by `itemdelivered`: a return line
// (negative quantity) is never above 0 and would otherwise be booked at every payment.
#include "foundation/outcome.h"

#include <QDate>
#include <QString>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::shop {

enum class PaymentMethod { Cash = 1, Card = 2 };
inline constexpr const char* kSaleKind = "sale";

// The condition that selects the lines of sale `?` (bound): its number and no document.
QString SaleLinesCondition();

// The highest sale number in `items` (0 when there is none).
bool HighestSaleNumber(db::Connection& c, qint64* number, QString* error);

// A new sale number: max(counter, highest in items, floor) + 1, drawn and written back to
// the counter in one transaction. `floor` is the shop screen's own setting ("ShopTransaction").
Outcome NewSaleNumber(db::Connection& c, qint64 floor, qint64* number);

// Points the line query and the new-line rule at the sale (CurrentSaleNumber, ItemsFilter
// "usertag=<n>"). 0 shows nothing and ends the shop context.
bool ShowSale(db::DatabaseModule& dm, qint64 sale);

// The sale's figures. `total` is ΣsumVAT rounded to the cent; `cashDue` the total rounded to
// whole kroner, halves away from zero (after the cents, so 99.495 stored as 99.4949.. is
// not taken for 99).
struct SaleTotals {
  int lines = 0, unpaidLines = 0;
  double sum = 0, total = 0, cashDue = 0;
  int method = 0;  // payment mark of the last line: 1, 2, or 0
};
bool ReadSaleTotals(db::Connection& c, qint64 sale, SaleTotals* totals, QString* error);
double RoundToCents(double value);
// An amount as the screens and the paper show it: two decimals, blanks between thousands.
QString MoneyText(double value);
double CashRounding(double total);

// One quick button, read from and written to its five settings.
inline constexpr int kQuickButtonCount = 14;
struct QuickButton {
  QString code, text;
  int vatCode = 0;
  double defaultSum = 0, costPercent = 0;
};
QuickButton ReadQuickButton(int n);
void WriteQuickButton(int n, const QuickButton& button);

// A line a quick button makes.
struct QuickLine {
  QString code, text;
  int vatCode = 0;
  double price = 0, count = 1, cost = 0;
  bool hasCost = false;
};
// The amount field read for a button: "<amount>" or "<amount>*<count>" (amount including
// VAT; "," or "." as decimal point). An empty or zero amount takes the button's default;
// with no default nothing is made (Stopped). Text that is not an amount, a count of 0 or a
// VAT code outside 0-4 is refused naming it.
Outcome PriceQuickButton(const QuickButton& button, const QString& amountText, QuickLine* line);

// The line into the current sale (ShowSale first). Failed when no sale is open.
Outcome AddQuickLine(db::DatabaseModule& dm, const QuickLine& line);
// A scanned or typed code: the product with that EAN, else that product code, into the
// current sale with `quantity` (negative for a return). *found false (and Done) when no
// product has it: nothing is added.
Outcome AddProductByCode(db::DatabaseModule& dm, const QString& code, double quantity, bool* found);

// Payment of the sale: every line of it without a payment mark gets itemdelivered =
// itemcount, itemremain 0, volume = itemcount (what it took from stock) and the mark, its
// product's stock goes down by the quantity (up for a return), and the takings are posted
// per VAT code from "PosteringKontoFaktura" to "PosteringKontoKasse"; all in one
// transaction. Refused without the write right on lines and with a posting account that
// is not set. *booked: the lines booked now (0 when the sale was paid already).
Outcome PaySale(db::DatabaseModule& dm, qint64 sale, PaymentMethod method, int* booked);

// Cancels an open sale: its unpaid lines are deleted and the number is given back to the
// counter when no later number was drawn since. Paid lines stay.
Outcome CancelSale(db::DatabaseModule& dm, qint64 sale, int* deleted);

}  // namespace bedrivo::shop
