#pragma once
// Stock counting and resets, the stock status ("Varelagerstatus") with its printout, and
// the product consumption ("Forbruk av varer").
#include <QDate>
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::products {

// The three commands of "Lager og prisjusteringer". Each changes every row of the table,
// not only those the list shows.
enum class StockReset {
  MarkCounted,    // "Sett varelager som opptelt verdi": inrecentstock := instock, date today
  ToZero,         // "Sett varelager til 0"
  BackToCounted,  // "Sett varelager tilbake til opptelt verdi": instock := inrecentstock
};
QString StockResetCaption(StockReset kind);
// "Vil du sette varelageret til 0?" and the number of products it touches in the table.
QString StockResetQuestion(StockReset kind, qint64 rows, const QString& table);
// One bound UPDATE in a transaction over table T. *changed: the rows changed.
bool RunStockReset(db::Connection& c, const QString& table, StockReset kind, const QDate& today, qint64* changed,
                   QString* error);
// The screen's command: needs "A" on product; asks the question (default no), runs it on
// the product table in use and re-reads the table, also after "no". False when not run.
bool ResetStock(db::DatabaseModule& dm, StockReset kind);

// A counted-quantities file in the handheld terminal's form ("<code>,<quantity>"; ";", tab
// or blank also separate, the first in the line being the separator): each product found by code (else by EAN) gets instock and
// inrecentstock := the quantity and inrecentstockdate := today, in one transaction.
// Quantities are read strictly; a bad line or an unknown code is listed and skipped.
struct StockCountResult {
  int counted = 0;
  QStringList problems;  // "linje 3: ukjent varenummer X"
};
bool CountStockFromFile(db::Connection& c, const QString& table, const QString& file, const QDate& today,
                        StockCountResult* result, QString* error);

// "Varelagerstatus".
struct StockStatus {
  qint64 filterRows = 0;   // "Varer i filterutvalg"
  double filterCost = 0;   // "Kostpris filterutvalg"
  double filterWeight = 0; // "Vekt filterutvalg"
  qint64 all = 0;          // "Varer i vareregisteret"
  qint64 favourites = 0;   // "Favorittvarer"
  qint64 stocked = 0;      // "Lagervare" (minstock > 0)
  qint64 inStock = 0;      // "Varer på lager"
  double stockCost = 0;    // "Kostpris varelager"
  double stockValue = 0;   // "Varelagerverdi": value 0 or empty counts as 100 %
  double saleValue = 0;    // "Salgsverdi varelager"
  double stockWeight = 0;  // "Vekt varelager"
};
// Over table T; `filter` is the list's condition (empty: every row). Products with no or
// negative stock are left out of the stock sums.
bool ComputeStockStatus(db::Connection& c, const QString& table, const QString& filter, StockStatus* status,
                        QString* error);
// The label, value and unit rows as the window and the CSV show them.
struct StockStatusRow {
  QString label, value, unit;
};
QList<StockStatusRow> StockStatusRows(const StockStatus& s);
// The printout "Varelagerstatus" (PrintTitle and ReportProc; then PrintNow or a surface).
void PrepareStockStatusPrintout(const StockStatus& s, const QDate& today);

// "Forbruk av varer": the link column of the buttons "Vis alle", "Faktura", "Innkjøp",
// "Tilbud", "Ordre".
enum class ConsumptionLink { All, Invoice, Purchase, Offer, Order };
QString ConsumptionCaption(ConsumptionLink link);
// The summary over the report period (from and to as YYYY.MM.DD; the to-day is included up
// to 23:59:59), ordered descending by one of "varenummer", "varelinjer", "antall", "tekst".
// Empty when a date or the order column is not one of these.
QString ConsumptionSql(const QString& from, const QString& to, ConsumptionLink link, const QString& orderColumn);
// Points ProductCountQuery at the summary for the report period and opens it.
bool RunConsumption(db::DatabaseModule& dm, ConsumptionLink link, const QString& orderColumn, QString* error);

}  // namespace bedrivo::products
