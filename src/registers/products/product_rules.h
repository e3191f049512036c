#pragma once
// The record rules of the product table (ProductTable) and the run-wide values they keep.
#include <QString>
#include <QVariant>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::products {

// Unit, product group, mark-up percent and main supplier of the last saved product; a new
// product takes them. Empty and 0 at start.
struct ProductDefaults {
  QString piece;
  QString productgroup;
  double addpercent = 0;
  QVariant vendor;
};
ProductDefaults& LastProductDefaults();
// Back to the start values (tests).
void ResetProductState();

// New record defaults, the price calculation before save, PriceInclVAT, the supplier's
// name (product_companyname from CompanyQS) and the delete question. On the product group
// table (productview): its new-record defaults.
void InstallProductRules(db::DatabaseModule& dm);

// The before-save rule on the record being edited or inserted, as the table runs it.
// False (the save refused, the user told) for a blank product code or a VAT code outside
// the table.
bool ApplyProductSaveRule(db::Dataset& product);

// The messages of the save and delete rules.
inline constexpr const char* kBlankProductCode = "Varenummer mangler. Varen kan ikke lagres uten varenummer.";
// "Vil du slette produktet «<code> <text>» fra varelisten (<table>)?"
QString DeleteProductQuestion(const QString& tableName, const QString& product);

// The documents whose lines name the product code ("ordre 12, 13 og faktura 7"; lines of
// no document counted apart); empty when none. A product on lines is not deleted.
bool ProductLineDocuments(db::Connection& c, const QString& productcode, QString* documents, QString* error);

}  // namespace bedrivo::products
