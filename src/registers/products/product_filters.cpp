/*
 * Builds the SQL conditions for the product list from a filter choice, a free-text answer or a
 * stored product selection, and applies a condition to the product table. ProductFilterChoices and
 * ProductFilterChoiceText index kChoiceTexts by the enum value, so the array must follow the order
 * of ProductFilter. ProductFilterCondition, ProductFreeFilter and ProductSelectionFilter each
 * return a condition string, where empty means no condition. A caller passes that string to
 * ApplyProductFilter, which first saves a pending edit and puts the previous filter back if the
 * new one is refused.
 */
#include "registers/products/product_filters.h"

#include "db/database_module.h"
#include "foundation/ask.h"
#include "db/sql_literals.h"
#include "registers/sales/line_support.h"

namespace bedrivo::products {

namespace {

// One text per ProductFilter value, ChooseVendor included, in enum order; a new enumerator without
// a text here would be read past the end of the array.
const char* const kChoiceTexts[] = {
    "Alle",
    "Filter ...",
    "Favoritter",
    "Favoritter fra denne leverandøren",
    "Denne varegruppen",
    "Varegrupper og utvalg",
    "Denne leverandøren",
    "Lagervare",
    "På lager",
    "Varelager (på lager og lagervare)",
    "Varer under minimum",
    "Varer under minimum fra leverandør",
    "Egenproduserte vare",
    "Ukurante varer",
    "I nettbutikken",
    "Pakker",
    "Populære produkt",
    "Velg leverandør ...",
};

// True only for text that reads as a whole number above 0 with no leading '+': "12" passes, while
// "+12", "0", "1.5" and "" fail. The '+' test is needed because toLongLong accepts a sign.
bool isWholeAboveZero(const QString& s) {
  bool ok = false;
  const qlonglong n = s.toLongLong(&ok);
  return ok && n > 0 && !s.startsWith(QLatin1Char('+'));
}

}  // namespace

QStringList ProductFilterChoices() {
  QStringList out;
  // The loop stops at Popular, so the list has 17 entries and leaves out the last text, "Velg
  // leverandør ...".
  for (int i = 0; i <= static_cast<int>(ProductFilter::Popular); ++i) out << QString::fromUtf8(kChoiceTexts[i]);
  return out;
}

// Unlike the list, this also accepts ChooseVendor.
QString ProductFilterChoiceText(ProductFilter f) { return QString::fromUtf8(kChoiceTexts[static_cast<int>(f)]); }

bool NeedsVendor(ProductFilter f) {
  return f == ProductFilter::VendorFavourites || f == ProductFilter::ThisVendor ||
         f == ProductFilter::BelowMinimumVendor || f == ProductFilter::ChooseVendor;
}

QString ProductFilterCondition(ProductFilter f, const QVariant& vendor, const QString& group) {
  // The supplier is converted once, before the switch, even for entries that never use it; a null
  // QVariant gives 0.
  const QString v = db::SqlInt(vendor.toLongLong());
  switch (f) {
    case ProductFilter::All:
    case ProductFilter::FreeText:
    case ProductFilter::GroupsAndSelections: return QString();
    case ProductFilter::Favourites: return QStringLiteral("user_favorite=1");
    case ProductFilter::VendorFavourites: return QStringLiteral("vendor=") + v + QStringLiteral(" AND user_favorite=1");
    case ProductFilter::ThisGroup: return QStringLiteral("productgroup=") + db::SqlText(group);
    case ProductFilter::ThisVendor:
    case ProductFilter::ChooseVendor: return QStringLiteral("vendor=") + v;
    case ProductFilter::Stocked: return QStringLiteral("minstock>0");
    case ProductFilter::InStock: return QStringLiteral("instock>0");
    case ProductFilter::StockAndStocked: return QStringLiteral("instock>0 OR minstock>0");
    case ProductFilter::BelowMinimum: return QStringLiteral("minstock>instock");
    case ProductFilter::BelowMinimumVendor: return QStringLiteral("minstock>instock AND vendor=") + v;
    case ProductFilter::OwnProduction: return QStringLiteral("ownproduction=1");
    case ProductFilter::Obsolete: return QStringLiteral("value>0 AND value<100");
    case ProductFilter::WebShop: return QStringLiteral("web=1");
    case ProductFilter::Packages: return QStringLiteral("recalc_id=1");
    case ProductFilter::Popular: return QString::fromLatin1(kPopularFilter);
  }
  // Reached only for a value that is none of the enumerators.
  return QString();
}

QString ProductFreeFilter(const QString& answer) {
  QString compact = answer;
  compact.remove(QLatin1Char(' '));
  // With blanks removed first, "100 - 200" becomes a code range from "100" to "200". Only the
  // first '-' splits: "1-2-3" leaves "2-3" on the right, which fails the test and falls through to
  // a text search.
  const qsizetype dash = compact.indexOf(QLatin1Char('-'));
  if (dash >= 0) {
    const QString a = compact.left(dash), b = compact.mid(dash + 1);
    if (isWholeAboveZero(a) && isWholeAboveZero(b))
      return QStringLiteral("productcode>=") + db::SqlText(a) + QStringLiteral(" and productcode<=") + db::SqlText(b);
  }
  // This test looks at the original answer, so an answer of only blanks gets past it and is
  // searched for as it is.
  if (answer.isEmpty()) return QString();
  // The answer is used with its blanks kept, wrapped in % for the contains tests and as a plain
  // literal for the equals tests.
  const QString contains = db::SqlLike(QLatin1Char('%') + answer + QLatin1Char('%'));
  const QString equals = db::SqlText(answer);
  return QStringList{QStringLiteral("productcode like ") + contains, QStringLiteral("producttext like ") + contains,
                     QStringLiteral("vendorid = ") + equals,         QStringLiteral("vendorid2 = ") + equals,
                     QStringLiteral("ean = ") + equals,              QStringLiteral("internaltext like ") + contains,
                     QStringLiteral("productgroup like ") + contains}
      .join(QStringLiteral(" OR "));
}

ProductSelection SelectionOf(const db::Dataset& v) {
  ProductSelection s;
  s.productgroup = v.value(QStringLiteral("productgroup")).toString();
  s.fromCode = v.value(QStringLiteral("from_product")).toString();
  s.toCode = v.value(QStringLiteral("to_product")).toString();
  s.notesText = v.value(QStringLiteral("object_text")).toString();
  s.favouritesOnly = v.value(QStringLiteral("user_favorite")).toInt() == 1;
  s.stockOnly = v.value(QStringLiteral("usertag")).toInt() == 1;
  return s;
}

QString ProductSelectionFilter(const ProductSelection& s) {
  QString f;
  if (!s.productgroup.isEmpty()) f += QStringLiteral("productgroup=") + db::SqlText(s.productgroup);
  if (!s.fromCode.isEmpty()) f += QStringLiteral(" AND productcode>=") + db::SqlText(s.fromCode);
  if (!s.toCode.isEmpty()) f += QStringLiteral(" AND productcode<=") + db::SqlText(s.toCode);
  if (s.favouritesOnly) f += QStringLiteral(" AND user_favorite=1");
  if (s.stockOnly) f += QStringLiteral(" AND (instock>0 or minstock>0)");
  if (!s.notesText.isEmpty())
    f += QStringLiteral(" AND object_text like ") + db::SqlLike(QLatin1Char('%') + s.notesText + QLatin1Char('%'));
  // Every part except the group carries a leading " AND ". When there is no group, that prefix is
  // cut from the first part present: only fromCode "10" gives "productcode>=" plus the quoted
  // "10". A selection with nothing set gives an empty filter.
  if (f.startsWith(QLatin1String(" AND "))) f.remove(0, 5);
  return f;
}

bool ApplyProductFilter(db::DatabaseModule& dm, const QString& condition) {
  db::Dataset& p = dm.ProductTable();
  // A pending edit is saved first because changing the filter re-reads the table. If the save
  // fails, the edit is cancelled and reported, and the filter is left unchanged.
  if (p.isEditing() && !p.post()) {
    const QString err = p.lastError();
    p.cancel();
    ShowFailure(QStringLiteral("Kan ikke lagre varen: ") + err, QStringLiteral("Feil"));
    return false;
  }
  const QString before = p.filter();
  if (p.setFilter(condition)) return true;
  const QString err = p.lastError();
  // The list must not stay closed on a refused filter.
  p.setFilter(before);
  // Whether the old filter could be put back is not checked; the table is only reopened if it is
  // closed.
  if (!p.isOpen()) p.open();
  ShowFailure(QStringLiteral("Filteret kan ikke brukes: ") + err, QStringLiteral("Feil"));
  return false;
}

QString ProductListCaption(db::DatabaseModule& dm) {
  return QStringLiteral("Vareregister (") + dm.ProductTable().tableName() + QLatin1Char(')');
}

}  // namespace bedrivo::products
