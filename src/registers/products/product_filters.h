#pragma once
// The filters of the product list: the filter choice, the free filter, the product
// selections ("Vareutvalg") and the caption that names the table in use.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bedrivo::db {
class DatabaseModule;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::products {

// The entries of the filter choice, in the order the drop-down lists them;
// ChooseVendor ("Velg leverandør ...") is a menu entry only.
enum class ProductFilter {
  All,
  FreeText,
  Favourites,
  VendorFavourites,
  ThisGroup,
  GroupsAndSelections,
  ThisVendor,
  Stocked,
  InStock,
  StockAndStocked,
  BelowMinimum,
  BelowMinimumVendor,
  OwnProduction,
  Obsolete,
  WebShop,
  Packages,
  Popular,
  ChooseVendor,
};

// The 17 drop-down texts ("Alle" ... "Populære produkt").
QStringList ProductFilterChoices();
QString ProductFilterChoiceText(ProductFilter f);
// The entry the list starts with, and the filter the product table starts with.
inline constexpr ProductFilter kStartFilter = ProductFilter::Popular;
inline constexpr const char* kPopularFilter = "web=1 OR sale=1 OR rwx_all=5";

// True for the entries that need the current product's supplier.
bool NeedsVendor(ProductFilter f);
// The condition of a fixed entry, given the current product's supplier and group (the
// supplier as chosen for ChooseVendor). Empty for All; FreeText and GroupsAndSelections
// have none of their own (empty as well).
QString ProductFilterCondition(ProductFilter f, const QVariant& vendor, const QString& group);

// The message for a supplier filter on a product without supplier (title "FEIL").
inline constexpr const char* kNoVendorMessage = "Ingen leverandør er tilknyttet denne varen";

// The free filter for an answer of "Filter på produkt:". With the blanks removed, "A-B" of
// two whole numbers above 0 is a code range; any other non-empty answer searches code,
// text, internal text and group (contains) and the suppliers' codes and EAN (equals).
// Empty for an empty answer.
QString ProductFreeFilter(const QString& answer);

// A product selection as stored in productview.
struct ProductSelection {
  QString productgroup, fromCode, toCode, notesText;
  bool favouritesOnly = false;  // user_favorite = 1
  bool stockOnly = false;       // usertag = 1
};
ProductSelection SelectionOf(const db::Dataset& productview);
// The filter of a selection: its non-empty parts joined by " AND ".
QString ProductSelectionFilter(const ProductSelection& s);

// Sets the condition on the product table (re-reading it). False (reported) when the
// table refuses it.
bool ApplyProductFilter(db::DatabaseModule& dm, const QString& condition);
// "Vareregister (" + table name + ")".
QString ProductListCaption(db::DatabaseModule& dm);

}  // namespace bedrivo::products
