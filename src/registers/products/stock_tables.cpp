/*
 * Keeps the list of stock tables in the settings and checks, creates and switches to tables with
 * the product layout. Rows 2 to 6 live in the standard settings section; row 1 is fixed and never
 * stored. StockTableProblem is the gate: SwitchStockTable and the stock functions refuse any table
 * it reports. CreateStockTable applies only its name check before testing whether the table
 * exists. SwitchStockTable stores the choice in LastProductTable and clears it again when the
 * switch fails.
 */
#include "registers/products/stock_tables.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "db/open_table.h"
#include "db/sql_literals.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"

#include <QRegularExpression>

namespace bedrivo::products {

using namespace Qt::StringLiterals;

namespace {

const QString kStd = QString::fromLatin1(kStandardSection);

bool plainName(const QString& table) {
  // Anchored, so the whole name must be 1 to 64 letters, digits or underscores; only names that
  // pass are put into CREATE TABLE.
  static const QRegularExpression re(u"^[A-Za-z0-9_]{1,64}$"_s);
  return re.match(table).hasMatch();
}

}  // namespace

QList<StockLocation> ReadStockLocations() {
  QList<StockLocation> rows{{u"Standard lager"_s, u"product"_s}};
  for (int n = 2; n <= kStockTables; ++n)
    rows.append({ReadSectionString(kStd, u"ProductLocationName_"_s + QString::number(n)),
                 ReadSectionString(kStd, u"ProductLocationTable_"_s + QString::number(n))});
  return rows;
}

void WriteStockLocations(const QList<StockLocation>& rows) {
  for (int n = 2; n <= kStockTables; ++n) {
    // value() returns an empty row past the list's end, so with three rows the settings for rows 4
    // to 6 are written empty. Only the table name is trimmed.
    const StockLocation row = rows.value(n - 1);
    WriteSectionString(kStd, u"ProductLocationName_"_s + QString::number(n), row.name);
    WriteSectionString(kStd, u"ProductLocationTable_"_s + QString::number(n), row.table.trimmed());
  }
}

QString StockTableProblem(db::Connection& c, const QString& table) {
  if (!plainName(table))
    return u"Ugyldig tabellnavn \""_s + table + u"\": bare A-Z, a-z, 0-9 og _, høyst 64 tegn"_s;
  // Every column of product, with its type, must be there; more columns are allowed.
  db::Result r;
  // Starts from product's columns and joins the same-named columns of the table, so extra columns
  // are ignored. For example, 40 product columns with one type different give 39 matches against
  // 40 wanted, and the table is refused. If product itself is missing, wanted is 0 and the table
  // is refused as well.
  const QString sql =
      u"SELECT COUNT(t.COLUMN_NAME), COUNT(p.COLUMN_NAME), "
      "SUM(t.COLUMN_NAME IS NOT NULL AND t.COLUMN_TYPE = p.COLUMN_TYPE) "
      "FROM information_schema.COLUMNS p LEFT JOIN information_schema.COLUMNS t "
      "ON t.TABLE_SCHEMA = p.TABLE_SCHEMA AND t.TABLE_NAME = ? AND t.COLUMN_NAME = p.COLUMN_NAME "
      "WHERE p.TABLE_SCHEMA = DATABASE() AND p.TABLE_NAME = 'product'"_s;
  db::Result exists;
  // Existence is checked separately so that a missing table gets its own message instead of
  // looking like a layout mismatch.
  if (!c.queryParams(u"SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                     "AND TABLE_NAME = ?"_s,
                     {table}, exists) ||
      !c.queryParams(sql, {table}, r))
    return u"Kan ikke lese tabellen "_s + table + u": "_s + c.lastError();
  if (exists.value(0, 0).toInt() == 0) return u"Varelageret "_s + table + u" finnes ikke"_s;
  const int wanted = r.value(0, 1).toInt(), same = r.value(0, 2).toInt();
  if (wanted == 0 || same != wanted)
    return u"Tabellen "_s + table + u" har ikke varetabellens kolonner og kan ikke brukes som varelager"_s;
  return QString();
}

bool CreateStockTable(db::Connection& c, const QString& table, QString* error) {
  if (!plainName(table)) {
    *error = StockTableProblem(c, table);
    return false;
  }
  db::Result exists;
  if (!c.queryParams(u"SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                     "AND TABLE_NAME = ?"_s,
                     {table}, exists)) {
    *error = c.lastError();
    return false;
  }
  if (exists.value(0, 0).toInt() != 0) {
    *error = u"Tabellen "_s + table + u" finnes fra før"_s;
    return false;
  }
  // LIKE copies product's column definitions and indexes but no rows.
  if (!c.exec(u"CREATE TABLE "_s + db::SqlIdent(table) + u" LIKE product"_s)) {
    *error = c.lastError();
    return false;
  }
  WriteLog(u"Nytt varelager: "_s + table);
  return true;
}

bool SwitchStockTable(db::DatabaseModule& dm, const QString& table, QString* error) {
  db::Dataset& products = dm.ProductTable();
  // A row still in edit state is posted first; if the post fails, the current table stays open.
  if (products.isEditing() && !products.post()) {
    *error = products.lastError();
    return false;
  }
  const QString problem = StockTableProblem(dm.connection(), table);
  // Closed even when the check failed, so a refused table leaves the product table closed.
  products.close();
  if (problem.isEmpty()) {
    products.setTableName(table);
    // The choice is stored before opening and cleared below if the open fails.
    WriteSectionString(kStd, u"LastProductTable"_s, table);
    if (db::OpenTable(products)) return true;
    *error = u"Kan ikke åpne varelageret "_s + table + (products.lastError().isEmpty() ? QString() : u": "_s + products.lastError());
  } else {
    *error = problem;
  }
  WriteLog(u"FEIL: "_s + *error);
  WriteSectionString(kStd, u"LastProductTable"_s, QString());
  return false;
}

}  // namespace bedrivo::products
