#include "registers/sales/add_product_line.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "registers/sales/delivery.h"
#include "registers/sales/line_query.h"
#include "registers/sales/line_rules.h"
#include "registers/sales/line_support.h"

namespace bedrivo::sales {

namespace {

const char* const kProductColumns = "id,productcode,producttext,piece,EAN,price,weight,real_cost,recalc_id";

ProductForLine fromResult(const db::Result& r) {
  ProductForLine p;
  p.id = r.value(0, 0).toLongLong();
  p.productcode = r.value(0, 1).toString();
  p.producttext = r.value(0, 2).toString();
  p.piece = r.value(0, 3).toString();
  p.EAN = r.value(0, 4).toString();
  p.price = r.value(0, 5).toDouble();
  p.weight = r.value(0, 6).toDouble();
  p.realCost = r.value(0, 7).toDouble();
  p.recalcId = r.value(0, 8).toInt();
  return p;
}

bool findBy(db::DatabaseModule& dm, const char* column, const QString& value, ProductForLine* out) {
  if (value.isEmpty()) return false;
  db::Result r;
  const QString sql = QStringLiteral("SELECT ") + QString::fromLatin1(kProductColumns) + QStringLiteral(" FROM ") +
                      ProductTableIdent(dm) + QStringLiteral(" WHERE ") + QString::fromLatin1(column) +
                      QStringLiteral("=? ORDER BY id LIMIT 1");
  if (!dm.connection().queryParams(sql, {value}, r) || r.rowCount() == 0) return false;
  *out = fromResult(r);
  return true;
}

// Keeps the expansion mark on while a package is expanded, whatever way it ends.
class Expanding {
 public:
  Expanding() : was_(LineRules().expanding) { LineRules().expanding = true; }
  ~Expanding() { LineRules().expanding = was_; }

 private:
  bool was_;
};

}  // namespace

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

bool AddProductLine(db::DatabaseModule& dm, bool insert, double quantity) {
  ProductForLine p;
  if (!CurrentProduct(dm, &p)) {
    ShowMessage(QString::fromLatin1(kProductNotFoundCaption), QString::fromUtf8(kProductNotFound));
    return false;
  }
  return AddProductLine(dm, p, insert, quantity);
}

bool AddProductLine(db::DatabaseModule& dm, const ProductForLine& product, bool insert, double quantity) {
  if (product.recalcId == 1 && !LineRules().expanding &&
      AskYesNo(QString::fromUtf8(kSplitPackageQuestion), false))
    return ExpandPackage(dm, product.id, quantity) >= 0;
  db::Dataset& items = dm.ItemsQuery();
  if (!items.isOpen() && !RefreshItems(dm)) return false;
  if (items.isEditing() && !insert) {
    // The line being typed is the one the product goes into.
  } else if (items.isEditing() && !items.post()) {
    ReportFailure(QStringLiteral("Kan ikke lagre varelinjen: ") + items.lastError());
    items.cancel();
    return false;
  }
  if (!(insert ? items.insert() : items.edit())) {
    ReportFailure(QStringLiteral("Kan ikke legge inn varelinjen: ") + items.lastError());
    return false;
  }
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
  if (items.post()) return true;
  const QString err = items.lastError();
  const bool vetoed = items.lastWasVetoed();
  items.cancel();
  if (!vetoed) ReportFailure(QStringLiteral("Kan ikke lagre varelinjen: ") + err);
  return false;
}

int ExpandPackage(db::DatabaseModule& dm, qint64 productId, double multiplier) {
  db::Result rows;
  if (!dm.connection().queryParams(
          QStringLiteral("SELECT productcode,itemcount FROM package WHERE productid=? ORDER BY id"), {productId}, rows)) {
    ReportFailure(QStringLiteral("Kan ikke lese pakkelinjene: ") + dm.connection().lastError());
    return -1;
  }
  Expanding mark;
  int made = 0;
  bool ok;
  {
    db::TransactionGuard tx(dm.connection());
    ok = tx.ok();
    for (int i = 0; ok && i < rows.rowCount(); ++i) {
      ProductForLine component;
      if (!FindProductByCode(dm, rows.value(i, 0).toString(), &component)) continue;
      ok = AddProductLine(dm, component, true, rows.value(i, 1).toDouble() * multiplier);
      if (ok) ++made;
    }
    if (ok && !tx.commit()) {
      ReportFailure(QStringLiteral("Kan ikke lagre pakkelinjene: ") + dm.connection().lastError());
      ok = false;
    }
  }
  if (ok) return made;
  // Lines saved before the failure were rolled back: the query must not show them.
  RefreshItems(dm);
  return -1;
}

bool ExpandLinePackage(db::DatabaseModule& dm) {
  db::Dataset& items = dm.ItemsQuery();
  if (!items.isOpen() || !items.hasCurrent()) return false;
  ProductForLine p;
  if (!FindProductByCode(dm, items.value(QStringLiteral("productcode")).toString(), &p)) {
    ShowMessage(QString::fromLatin1(kProductNotFoundCaption), QString::fromUtf8(kProductNotFound));
    return false;
  }
  if (p.recalcId == 0) return false;
  return ExpandPackage(dm, p.id, Num(items, QStringLiteral("itemcount"))) >= 0;
}

}  // namespace bedrivo::sales
