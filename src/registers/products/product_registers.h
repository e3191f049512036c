#pragma once
// The product register and the product selections, top to bottom: their tables, the
// descriptions of their list and record screens; the rules are installed by
// InstallProductRules (product_rules.h). The screens are in products/ui.
#include "shell/register_description.h"

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::products {

// ProductTable (the stock table chosen last, "product" by default; rights always those of
// "product"), ProductGroupTable (productview), PackageTable and the vendor summary
// CompanyMiniQuery. The login opens the stock table named by "LastProductTable" and falls
// back to "product" when that one will not open.
void AddProductDatasets(db::DatabaseModule& dm);

// "Vareregister" (ProductListForm) and "Varedata" (ProductDataForm).
shell::RegisterDescription ProductRegister();
// "Varegrupper og utvalg" (ProductGroupListForm) and "Vareutvalgsdata" (ProductGroupDataForm).
shell::RegisterDescription ProductGroupRegister();
// "Tekniske varedata" (ProductTecDataForm): the product's technical fields.
shell::RegisterDescription ProductTechnicalRegister();
// "Lagerliste" (ProductStoreForm): the product table as an editable grid of stock columns,
// with the product list's filters, starting at "Varelager (på lager og lagervare)".
shell::RegisterDescription StockListRegister();
// The filter the stock list shows with, and its place in the filter choice.
inline constexpr const char* kStockListFilter = "instock>0 OR minstock>0";
// The six price columns ("Innpris" to "Utpris") and where "Vis priser i de første
// kolonnene" puts them (from the sixth column on), the EAN column going last.
inline constexpr int kStockPriceColumns = 6;
inline constexpr int kStockPricesFirstAt = 4;

// Names of the record screens' field buttons.
inline constexpr const char* kGenerateEanButton = "Generer EAN-nummer";
inline constexpr const char* kPackageButton = "Pakkelinjer";
inline constexpr const char* kDrawingButton = "Velg tegningsfil";
inline constexpr const char* kFolderButton = "Velg mappe";
inline constexpr const char* kPictureButton = "Velg bildefil";
inline constexpr const char* kDocumentationButton = "Velg dokumentasjon";

// A product's id by its code in the open stock table; 0 when none.
int FindProductId(db::DatabaseModule& dm, const QString& code);

}  // namespace bedrivo::products
