#pragma once
// The component list of a package product (table `package`, PackageTable): its record
// rules, the cost roll-up into the package product, and the ways rows get in.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales {

struct ProductForLine;

// New row: productid := PackageProductId; before save: sumcost := itemcount * cost.
void InstallPackageRules(db::DatabaseModule& dm);

// Points PackageTable at the package's rows ("productid=<id>") and sets PackageProductId.
bool OpenPackageList(db::DatabaseModule& dm, qint64 productId);
// PackageProductId back to 0.
void ClosePackageList();

// A row for a product: code, text, quantity and the product's real_cost as cost.
bool AddProductToPackage(db::DatabaseModule& dm, const ProductForLine& product, double quantity);

// "Lim inn": a row per record of the line clipboard file (code, text, quantity, cost).
// Without the file: "Ingen varer i utklippsfilen" ("INFO"). Returns the rows made, -1 on
// failure.
int PastePackageRows(db::DatabaseModule& dm);

// "Oppdater": every row's cost from its product's real_cost (sumcost following), then the
// package product's cost := the sum of the rows' sumcost, lastpriceupdate := today, and
// its real_cost and price derived again (the price kept when it is locked). One
// transaction. False (reported) on failure.
bool RollUpPackageCost(db::DatabaseModule& dm, qint64 packageProductId);

}  // namespace bedrivo::sales
