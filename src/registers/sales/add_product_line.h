#pragma once
// Lines made from products: one product into a line, a package into the lines of its
// components.
#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales {

// The product values a line takes.
struct ProductForLine {
  qint64 id = 0;
  QString productcode, producttext, piece, EAN;
  double price = 0, weight = 0, realCost = 0;
  int recalcId = 0;  // 1: a package
};

// The current row of the product table; false when it has none.
bool CurrentProduct(db::DatabaseModule& dm, ProductForLine* out);
// A product of the product table by code or by EAN (exact, whatever the list's filter);
// false when there is none.
bool FindProductByCode(db::DatabaseModule& dm, const QString& code, ProductForLine* out);
bool FindProductByEan(db::DatabaseModule& dm, const QString& ean, ProductForLine* out);
// Many codes in one look-up (a list of codes read in); the products found, by code.
QHash<QString, ProductForLine> FindProductsByCodes(db::DatabaseModule& dm, const QStringList& codes);

// The current product into a line: a new line (insert) or the current one. A package
// (recalc_id 1) is offered for splitting ("Vil du splitte opp pakken i varelinjer",
// default no) and, when split, gets no line of its own. The line takes code, text, price,
// unit, EAN, weight and cost (the product's real_cost); the quantity only when the line
// has none yet; the last used section mark when it has none. False (reported) when the
// line could not be saved, or when there is no current product.
bool AddProductLine(db::DatabaseModule& dm, bool insert, double quantity);
bool AddProductLine(db::DatabaseModule& dm, const ProductForLine& product, bool insert, double quantity);

// New lines for many products at once (the product's values as above, the quantity as
// given), made by the line rules and written together (AddLinesInBulk). Packages are not
// offered for splitting. Returns the lines made, -1 on failure (reported).
struct ProductQuantity {
  ProductForLine product;
  double quantity = 0;
};
int AddProductLines(db::DatabaseModule& dm, const QList<ProductQuantity>& lines);

// New lines for the components of a package: each package row whose product is in the
// register gives a line of row quantity x multiplier, all written together.
// Returns the number of lines made, -1 on failure (reported).
int ExpandPackage(db::DatabaseModule& dm, qint64 productId, double multiplier);

// "Ekspandér pakke til varelinjer": the current line's product, when it is a package, is
// expanded with the line's quantity; the package line itself stays.
bool ExpandLinePackage(db::DatabaseModule& dm);

// ProductPickMode: the product list was opened from a line editor or the package list to
// fetch products; Enter there opens the add-by-code dialog in product mode, and the list
// shows the open document's lines. Off when the list closes.
bool& ProductPickMode();

inline constexpr const char* kSplitPackageQuestion = "Vil du splitte opp pakken i varelinjer";

}  // namespace bedrivo::sales
