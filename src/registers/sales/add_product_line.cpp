/*
 * Turns products into sales lines: it looks a product up by code or EAN with one literal query, or
 * many codes in chunked IN lists, and copies its columns into a ProductForLine. AddProductLine
 * puts one product into the line query, either a new row or the line being edited. A package
 * (recalc_id 1) may instead be expanded: ExpandPackage reads the package's component rows, finds
 * their products in one batch and hands them to AddProductLines, which writes them through
 * AddLinesInBulk. fillFromProduct is the one place where a product's values reach a line, for
 * single and bulk lines alike.
 */
#include "registers/sales/add_product_line.h"

#include "db/database_module.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "registers/sales/bulk_lines.h"
#include "registers/sales/delivery.h"
#include "registers/sales/line_query.h"
#include "registers/sales/line_rules.h"
#include "registers/sales/line_support.h"

namespace bedrivo::sales {

namespace {

// The column order here is the order fromResult reads by index, so the two must change together.
const char* const kProductColumns = "id,productcode,producttext,piece,EAN,price,weight,real_cost,recalc_id";

ProductForLine fromResult(const db::Result& r, int row = 0) {
  ProductForLine p;
  p.id = r.value(row, 0).toLongLong();
  p.productcode = r.value(row, 1).toString();
  p.producttext = r.value(row, 2).toString();
  p.piece = r.value(row, 3).toString();
  p.EAN = r.value(row, 4).toString();
  p.price = r.value(row, 5).toDouble();
  p.weight = r.value(row, 6).toDouble();
  p.realCost = r.value(row, 7).toDouble();
  p.recalcId = r.value(row, 8).toInt();
  return p;
}

// Both code and EAN look-ups come here; an empty value returns false without a query, and of
// several matching rows the one with the lowest id wins.
bool findBy(db::DatabaseModule& dm, const char* column, const QString& value, ProductForLine* out) {
  if (value.isEmpty()) return false;
  db::Result r;
  // A literal rather than a prepared statement: one round trip, for the scanner's pace.
  const QString sql = QStringLiteral("SELECT ") + QString::fromLatin1(kProductColumns) + QStringLiteral(" FROM ") +
                      ProductTableIdent(dm) + QStringLiteral(" WHERE ") + QString::fromLatin1(column) +
                      QLatin1Char('=') + db::SqlText(value) + QStringLiteral(" ORDER BY id LIMIT 1");
  if (!dm.connection().query(sql, r) || r.rowCount() == 0) return false;
  *out = fromResult(r);
  return true;
}

// The product's values into the line being edited; the quantity only into a line that has
// none, the last section mark only into a line without one.
void fillFromProduct(db::Dataset& items, const ProductForLine& product, double quantity) {
  items.setValue(QStringLiteral("productcode"), product.productcode);
  items.setValue(QStringLiteral("producttext"), product.producttext);
  items.setValue(QStringLiteral("price"), product.price);
  items.setValue(QStringLiteral("piece"), product.piece);
  items.setValue(QStringLiteral("EAN"), product.EAN);
  items.setValue(QStringLiteral("weight"), product.weight);
  items.setValue(QStringLiteral("cost"), product.realCost);
  if (Num(items, QStringLiteral("itemcount")) == 0) items.setValue(QStringLiteral("itemcount"), quantity);
  if (items.value(QStringLiteral("mark")).toString().isEmpty())
    items.setValue(QStringLiteral("mark"), App().doc.LastItemMark);
}

}  // namespace

// A function-local static, so every caller reads and sets the same flag; it starts off.
bool& ProductPickMode() {
  static bool on = false;
  return on;
}

// Reads the product list's current row rather than querying, so the line gets exactly what the
// user has selected, even under the list's filter.
bool CurrentProduct(db::DatabaseModule& dm, ProductForLine* out) {
  db::Dataset& p = dm.ProductTable();
  if (!p.isOpen() || !p.hasCurrent()) return false;
  out->id = p.currentId();
  out->productcode = p.value(QStringLiteral("productcode")).toString();
  out->producttext = p.value(QStringLiteral("producttext")).toString();
  out->piece = p.value(QStringLiteral("piece")).toString();
  out->EAN = p.value(QStringLiteral("EAN")).toString();
  out->price = p.value(QStringLiteral("price")).toDouble();
  out->weight = p.value(QStringLiteral("weight")).toDouble();
  out->realCost = p.value(QStringLiteral("real_cost")).toDouble();
  out->recalcId = p.value(QStringLiteral("recalc_id")).toInt();
  return true;
}

bool FindProductByCode(db::DatabaseModule& dm, const QString& code, ProductForLine* out) {
  return findBy(dm, "productcode", code, out);
}

bool FindProductByEan(db::DatabaseModule& dm, const QString& ean, ProductForLine* out) {
  return findBy(dm, "EAN", ean, out);
}

// Codes go 500 to an IN list. Empty codes and codes found in an earlier chunk are left out. A
// failed chunk is logged and skipped, so its codes are simply absent from the result. Rows come by
// id, and each row is given to every requested spelling with the same folded key. Only the first
// row per code is kept, so the lowest id wins: "ab " and "AB" both fold to "ab", and a row "Ab"
// answers both.
QHash<QString, ProductForLine> FindProductsByCodes(db::DatabaseModule& dm, const QStringList& codes) {
  QHash<QString, ProductForLine> found;
  constexpr qsizetype kPerQuery = 500;
  // The table compares codes regardless of case and trailing blanks; so does the match.
  const auto key = [](const QString& code) {
    QString k = code.toCaseFolded();
    while (k.endsWith(QLatin1Char(' '))) k.chop(1);
    return k;
  };
  for (qsizetype from = 0; from < codes.size(); from += kPerQuery) {
    QStringList quoted;
    QHash<QString, QStringList> wanted;
    for (const QString& c : codes.mid(from, kPerQuery)) {
      // found.contains only sees earlier chunks; a code repeated within one chunk is quoted twice,
      // which the IN list tolerates.
      if (c.isEmpty() || found.contains(c)) continue;
      quoted << db::SqlText(c);
      wanted[key(c)] << c;
    }
    if (quoted.isEmpty()) continue;
    db::Result r;
    const QString sql = QStringLiteral("SELECT ") + QString::fromLatin1(kProductColumns) + QStringLiteral(" FROM ") +
                        ProductTableIdent(dm) + QStringLiteral(" WHERE productcode IN (") +
                        quoted.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY id");
    if (!dm.connection().query(sql, r)) {
      WriteLog(QStringLiteral("SQL ERROR: ") + sql.left(200));
      WriteLog(QStringLiteral("DB: ") + dm.connection().lastError());
      continue;
    }
    for (int i = 0; i < r.rowCount(); ++i) {
      const ProductForLine p = fromResult(r, i);
      for (const QString& c : wanted.value(key(p.productcode)))
        if (!found.contains(c)) found.insert(c, p);
    }
  }
  return found;
}

bool AddProductLine(db::DatabaseModule& dm, bool insert, double quantity) {
  ProductForLine p;
  if (!CurrentProduct(dm, &p)) {
    ShowMessage(QString::fromLatin1(kProductNotFoundCaption), QString::fromUtf8(kProductNotFound));
    return false;
  }
  return AddProductLine(dm, p, insert, quantity);
}

bool AddProductLine(db::DatabaseModule& dm, const ProductForLine& product, bool insert, double quantity) {
  // Only recalc_id 1 is offered for splitting. On yes the package gets no line of its own, and
  // success means ExpandPackage returned a count (0 included) rather than -1.
  if (product.recalcId == 1 &&
      AskYesNo(QString::fromUtf8(kSplitPackageQuestion), false))
    return ExpandPackage(dm, product.id, quantity) >= 0;
  db::Dataset& items = dm.ItemsQuery();
  if (!items.isOpen() && !RefreshItems(dm)) return false;
  // Without insert, an open edit is kept and the product overwrites that line. With insert, the
  // pending line is saved first, and if that fails it is discarded and nothing is added.
  if (items.isEditing() && !insert) {
    // The line being typed is the one the product goes into.
  } else if (items.isEditing() && !items.post()) {
    ShowFailure(QStringLiteral("Kan ikke lagre varelinjen: ") + items.lastError(), QStringLiteral("Feil"));
    items.cancel();
    return false;
  }
  if (!(insert ? items.insert() : items.edit())) {
    ShowFailure(QStringLiteral("Kan ikke legge inn varelinjen: ") + items.lastError(), QStringLiteral("Feil"));
    return false;
  }
  fillFromProduct(items, product, quantity);
  if (items.post()) return true;
  // Error and veto flag are read before cancel discards the row. A vetoed save is not reported
  // again, since the before-save rule has already told the user.
  const QString err = items.lastError();
  const bool vetoed = items.lastWasVetoed();
  items.cancel();
  if (!vetoed) ShowFailure(QStringLiteral("Kan ikke lagre varelinjen: ") + err, QStringLiteral("Feil"));
  return false;
}

// The components come in package-row order, and their codes are looked up in one batch. A
// component whose code is not in the register is dropped without notice. Each line's quantity is
// the row's itemcount times the multiplier: 2 per package times 3 packages gives 6. With no
// package rows the result is 0.
int ExpandPackage(db::DatabaseModule& dm, qint64 productId, double multiplier) {
  db::Result rows;
  if (!dm.connection().queryParams(
          QStringLiteral("SELECT productcode,itemcount FROM package WHERE productid=? ORDER BY id"), {productId}, rows)) {
    ShowFailure(QStringLiteral("Kan ikke lese pakkelinjene: ") + dm.connection().lastError(), QStringLiteral("Feil"));
    return -1;
  }
  QStringList codes;
  for (int i = 0; i < rows.rowCount(); ++i) codes << rows.value(i, 0).toString();
  const QHash<QString, ProductForLine> products = FindProductsByCodes(dm, codes);
  QList<ProductQuantity> lines;
  for (int i = 0; i < rows.rowCount(); ++i) {
    const auto it = products.constFind(codes[i]);
    if (it != products.constEnd()) lines.append({*it, rows.value(i, 1).toDouble() * multiplier});
  }
  return AddProductLines(dm, lines);
}

// Each index fills the new line from lines[i], with the same values a single line gets; no package
// is offered for splitting here.
int AddProductLines(db::DatabaseModule& dm, const QList<ProductQuantity>& lines) {
  return AddLinesInBulk(dm, static_cast<int>(lines.size()), [&](db::Dataset& d, int i) {
    fillFromProduct(d, lines[i].product, lines[i].quantity);
  });
}

bool ExpandLinePackage(db::DatabaseModule& dm) {
  db::Dataset& items = dm.ItemsQuery();
  if (!items.isOpen() || !items.hasCurrent()) return false;
  ProductForLine p;
  // The product is looked up again by the line's code, because the line holds no recalc_id.
  if (!FindProductByCode(dm, items.value(QStringLiteral("productcode")).toString(), &p)) {
    ShowMessage(QString::fromLatin1(kProductNotFoundCaption), QString::fromUtf8(kProductNotFound));
    return false;
  }
  // Any nonzero recalc_id is expanded here, and the line's own quantity is the multiplier.
  if (p.recalcId == 0) return false;
  return ExpandPackage(dm, p.id, Num(items, QStringLiteral("itemcount"))) >= 0;
}

}  // namespace bedrivo::sales
