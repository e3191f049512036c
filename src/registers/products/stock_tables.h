#pragma once
// Stock tables ("varelager"): up to six tables of the product layout. Table 1 is always
// "Standard lager" (product); tables 2 to 6 are named in the settings. The product
// register works on the one chosen; "LastProductTable" remembers it.
#include <QList>
#include <QString>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::products {

inline constexpr int kStockTables = 6;

struct StockLocation {
  QString name;   // "Navn på lager"
  QString table;  // "Tabellnavn"
};
// The six rows: row 1 fixed ("Standard lager", "product"), rows 2 to 6 from the settings
// "ProductLocationName_" + n and "ProductLocationTable_" + n.
QList<StockLocation> ReadStockLocations();
// Stores rows 2 to 6 (row 1 is never stored).
void WriteStockLocations(const QList<StockLocation>& rows);

// Why the table cannot be a stock table: a name outside [A-Za-z0-9_]{1,64}, a table that
// does not exist, or one without every column of "product" with its type. Empty when fine.
QString StockTableProblem(db::Connection& c, const QString& table);

// A new stock table with the product layout (CREATE TABLE ... LIKE product). Refuses a bad
// name or one that exists.
bool CreateStockTable(db::Connection& c, const QString& table, QString* error);

// "Velg" of "Endre varelager": the product table closed, set to the table, the choice stored
// in "LastProductTable" and the table opened with the user's rights. A table refused or
// that will not open clears "LastProductTable" and leaves the product table closed.
bool SwitchStockTable(db::DatabaseModule& dm, const QString& table, QString* error);

}  // namespace bedrivo::products
