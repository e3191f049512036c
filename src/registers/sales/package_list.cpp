/*
 * Keeps the component rows of a package product in PackageTable and rolls their costs up into the
 * package product. OpenPackageList stores the package's product id in the app-wide document
 * context and filters the table to it. The new-record rule from InstallPackageRules reads that id,
 * so rows added by AddProductToPackage or PastePackageRows land in the open package. After
 * ClosePackageList sets the id to 0, AddProductToPackage refuses. Each row's sumcost is recomputed
 * on save, and RollUpPackageCost rewrites costs and price in SQL, then refreshes the open tables.
 */
#include "registers/sales/package_list.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/number_text.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/line_clipboard.h"
#include "registers/sales/line_support.h"

#include <QDate>

namespace bedrivo::sales {

void InstallPackageRules(db::DatabaseModule& dm) {
  db::Dataset& p = dm.PackageTable();
  // The productid comes from the shared context at insert time, so OpenPackageList must have run
  // first; otherwise new rows get 0.
  p.rules().newRecord.push_back(
      [](db::Dataset& d) { d.setValue(QStringLiteral("productid"), App().doc.PackageProductId); });
  p.rules().beforeSave.push_back([](db::Dataset& d) {
    // Recomputed on every post, so a row saved with itemcount 3 and cost 50 stores sumcost 150
    // whatever was typed there.
    d.setValue(QStringLiteral("sumcost"), Num(d, QStringLiteral("itemcount")) * Num(d, QStringLiteral("cost")));
    return true;
  });
}

bool OpenPackageList(db::DatabaseModule& dm, qint64 productId) {
  // The id is kept as int in the context, which the new-record rule and AddProductToPackage read.
  App().doc.PackageProductId = static_cast<int>(productId);
  db::Dataset& p = dm.PackageTable();
  const QString filter = QStringLiteral("productid=") + QString::number(productId);
  if (!p.setFilter(filter)) return false;
  // A table that is already open only gets the new filter and is not reopened.
  return p.isOpen() || p.open();
}

void ClosePackageList() { App().doc.PackageProductId = 0; }

namespace {

bool insertRow(db::Dataset& p, const QString& code, const QString& text, double count, double cost) {
  if (!p.insert()) return false;
  p.setValue(QStringLiteral("productcode"), code);
  p.setValue(QStringLiteral("packagetext"), text);
  p.setValue(QStringLiteral("itemcount"), count);
  p.setValue(QStringLiteral("cost"), cost);
  // On a failed post the insert is cancelled, so the dataset is not left holding a half-made row
  // in insert state.
  if (p.post()) return true;
  p.cancel();
  return false;
}

}  // namespace

bool AddProductToPackage(db::DatabaseModule& dm, const ProductForLine& product, double quantity) {
  // With no package open there is no productid to give the row, so nothing is inserted and nothing
  // is reported.
  if (App().doc.PackageProductId == 0) return false;
  db::Dataset& p = dm.PackageTable();
  if (insertRow(p, product.productcode, product.producttext, quantity, product.realCost)) return true;
  ShowFailure(QStringLiteral("Kan ikke legge varen i pakken: ") + p.lastError(), QStringLiteral("Feil"));
  return false;
}

int PastePackageRows(db::DatabaseModule& dm) {
  QList<QStringList> records;
  if (!ReadItemsClipboard(&records)) {
    ShowMessage(QStringLiteral("INFO"), QStringLiteral("Ingen varer i utklippsfilen"));
    return -1;
  }
  db::Dataset& p = dm.PackageTable();
  QString error;
  int made = 0;
  {
    // If the transaction cannot start, the error is set here and the loop below breaks before
    // inserting anything.
    db::TransactionGuard tx(dm.connection());
    if (!tx.ok()) error = dm.connection().lastError();
    for (const QStringList& r : records) {
      // The first failing row stops the paste; the rest are not tried and no commit is made.
      if (!error.isEmpty()) break;
      // Clipboard record fields used: 0 code, 1 text, 3 quantity, 7 cost.
      if (!insertRow(p, r[0], r[1], ParseNumber(r[3]), ParseNumber(r[7]))) error = p.lastError();
      else ++made;
    }
    // An empty clipboard list inserts nothing, commits, and returns 0.
    if (error.isEmpty() && !tx.commit()) error = dm.connection().lastError();
  }
  if (!error.isEmpty()) {
    // Reread so the dataset shows what is stored again instead of rows posted in the failed
    // transaction.
    if (p.isOpen()) p.refresh();
    ShowFailure(QStringLiteral("Kan ikke lime inn pakkelinjene: ") + error, QStringLiteral("Feil"));
    return -1;
  }
  return made;
}

bool RollUpPackageCost(db::DatabaseModule& dm, qint64 packageProductId) {
  db::Connection& c = dm.connection();
  const QString t = ProductTableIdent(dm);
  // The real cost is written out in the price, so the result does not depend on the
  // order in which the server assigns the columns.
  const QString realCost = QStringLiteral(
      "(COALESCE(cost,0)-((COALESCE(cost,0)/100)*COALESCE(discount,0))+COALESCE(freight,0)+COALESCE(direct_cost,0))");
  bool ok;
  {
    db::TransactionGuard tx(c);
    // The && chain stops at the first failing statement, and the commit is then never reached.
    ok = tx.ok() &&
         ExecLogged(c,
                    QStringLiteral("UPDATE package INNER JOIN ") + t +
                        QStringLiteral(" p ON p.productcode=package.productcode SET package.cost=p.real_cost, "
                                       "package.sumcost=p.real_cost*package.itemcount WHERE package.productid=?"),
                    {packageProductId}) &&
         ExecLogged(c,
                    QStringLiteral("UPDATE ") + t +
                        QStringLiteral(" p INNER JOIN (SELECT SUM(sumcost) AS total FROM package WHERE productid=? "
                                       "GROUP BY productid) s SET p.cost=s.total, p.lastpriceupdate=? WHERE p.id=?"),
                    {packageProductId, QDate::currentDate(), packageProductId}) &&
         ExecLogged(c,
                    QStringLiteral("UPDATE ") + t + QStringLiteral(" SET real_cost=") + realCost +
                        QStringLiteral(", price=") + realCost + QStringLiteral("+COALESCE(addsum,0)+((") + realCost +
                        QStringLiteral("/100)*COALESCE(addpercent,0)) WHERE id=? AND COALESCE(usertag,0)<>1"),
                    {packageProductId}) &&
         ExecLogged(c,
                    QStringLiteral("UPDATE ") + t + QStringLiteral(" SET real_cost=") + realCost +
                        QStringLiteral(" WHERE id=? AND usertag=1"),
                    {packageProductId}) &&
         tx.commit();
  }
  // Tables being edited are not refreshed, so typed but unsaved values there are kept; the refresh
  // also runs after a failure.
  if (dm.PackageTable().isOpen() && !dm.PackageTable().isEditing()) dm.PackageTable().refresh();
  if (dm.ProductTable().isOpen() && !dm.ProductTable().isEditing()) dm.ProductTable().refresh();
  if (!ok) ShowFailure(QStringLiteral("Kan ikke oppdatere kostprisen på pakken: ") + c.lastError(), QStringLiteral("Feil"));
  return ok;
}

}  // namespace bedrivo::sales
