/*
 * Registers the product datasets with the database module and builds the screen descriptions of
 * the product register, the product groups, the technical data and the stock list. ProductTable's
 * physical table is chosen at login: ChooseStockTable picks the remembered stock table or
 * "product" before the open, and FallBackToProduct switches to "product" when the chosen table did
 * not open, clearing the remembered name in both cases. ProductTechnicalRegister and
 * StockListRegister start from a copy of ProductRegister and replace only what differs.
 * FindProductId searches whatever table ProductTable uses at the time of the call.
 */
#include "registers/products/product_registers.h"

#include "db/database_module.h"
#include "db/login.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "registers/products/product_filters.h"
#include "registers/products/stock_tables.h"

namespace bedrivo::products {

using namespace Qt::StringLiterals;
using shell::RecordField;

namespace {

// The settings section that holds "LastProductTable", shared by both login steps.
const QString kStd = QString::fromLatin1(kStandardSection);
const QString kProduct = u"product"_s;

// The stock table the user chose last, when it is a stock table; anything else is cleared.
void ChooseStockTable(db::Dataset& products) {
  // An empty or blank setting means the standard "product" table.
  QString table = ReadSectionString(kStd, u"LastProductTable"_s).trimmed();
  // The check is skipped for an empty name; a non-empty result names why the table is not a usable
  // stock table.
  const QString problem = table.isEmpty() ? QString() : StockTableProblem(products.connection(), table);
  // A bad name is logged and wiped from the settings, so the next login does not try it again.
  if (!problem.isEmpty()) {
    WriteLog(u"ADVARSEL: "_s + problem + u", bruker product"_s);
    WriteSectionString(kStd, u"LastProductTable"_s, QString());
    table.clear();
  }
  // Must run before the dataset opens, as the open uses this name.
  products.setTableName(table.isEmpty() ? kProduct : table);
}

// A stock table that is gone: back to the standard one, as choosing it again would do.
void FallBackToProduct(db::Dataset& products) {
  // Nothing is done when the table opened, when it already is "product", when the user may not
  // read "product", or when the connection section's "NO_product" is non-zero. A non-numeric value
  // reads as 0.
  if (products.isOpen() || products.tableName() == kProduct || !db::CanRead(kProduct) ||
      ReadSectionString(QString::fromLatin1(db::kConnectionSection), u"NO_product"_s).toInt() != 0)
    return;
  WriteLog(u"ADVARSEL: varetabellen "_s + products.tableName() + u" kan ikke åpnes, bruker product"_s);
  // Cleared first, so a later login starts from "product" as well.
  WriteSectionString(kStd, u"LastProductTable"_s, QString());
  products.setTableName(kProduct);
  // Opens the dataset again under the standard name.
  db::OpenTable(products);
}

}  // namespace

void AddProductDatasets(db::DatabaseModule& dm) {
  using M = db::DatabaseModule;
  // Keyed and ordered by productcode, and limited to rows with web=1, sale=1 or rwx_all=5.
  db::Dataset& products = dm.addTable(u"ProductTable"_s, kProduct, u"productcode"_s,
                                      u"web=1 OR sale=1 OR rwx_all=5"_s, M::kOwnDeleteQuestion);
  // Its table can be another stock table; the rights stay those of "product".
  products.setRightsKey(kProduct);
  // ChooseStockTable runs before the open and FallBackToProduct after it, which is why the latter
  // checks isOpen.
  dm.setLoginSteps(products, ChooseStockTable, FallBackToProduct);
  dm.addTable(u"ProductGroupTable"_s, u"productview"_s, u"productname"_s, {});
  dm.addTable(u"PackageTable"_s, u"package"_s, {}, {}, M::kNoHeader);
  // One row per vendor value with its product count. The LEFT JOIN keeps vendors that have no
  // company row, with an empty name. It always reads "product", whichever stock table is chosen.
  dm.addQuery(u"CompanyMiniQuery"_s,
              u"select product.vendor,companyname, COUNT(*) from product\n"
              "LEFT JOIN company ON product.vendor=company.id\n"
              "group by product.vendor, companyname"_s,
              kProduct, M::kNoHeader | M::kNotAtLogin)
      .setReadOnly(true);
}

shell::RegisterDescription ProductRegister() {
  shell::RegisterDescription d;
  d.dataset = u"ProductTable"_s;
  d.listWindowName = u"ProductListForm"_s;
  d.recordWindowName = u"ProductDataForm"_s;
  d.listCaption = u"Vareregister"_s;
  d.recordCaption = u"Varedata"_s;
  d.recordTitle = u"Varedata"_s;
  d.gridName = u"ProductListForm"_s;
  // Each entry is header, field and width. PriceInclVAT and product_companyname are the calculated
  // and lookup fields added by InstallProductRules.
  d.columns = {{u"."_s, u"user_favorite"_s, 21},
               {u"Varenummer"_s, u"productcode"_s, 180},
               {u"Tekst"_s, u"producttext"_s, 507},
               {u"Lager"_s, u"instock"_s, 80},
               {u"Utpris"_s, u"price"_s, 150},
               {u"Enhet"_s, u"piece"_s, 50},
               {u"Inkl. MVA"_s, u"PriceInclVAT"_s, 150},
               {u"Varegruppe"_s, u"productgroup"_s, 200},
               {u"EAN"_s, u"EAN"_s, 180},
               {u"Sist UT"_s, u"lastsale"_s, 100},
               {u"Sist INN"_s, u"lastorder"_s, 100},
               {u"Først INN"_s, u"firstsale"_s, 100},
               // The supplier's name orders by the supplier's product code.
               {u"Leverandør"_s, u"product_companyname"_s, 250, u"vendorid"_s},
               {u"Kostpris"_s, u"real_cost"_s, 180}};
  // The choice box: "Alle", "Filter ...", then these; entries that need the current
  // product's supplier or group, and the selections, are filled in by the list itself.
  const QStringList choices = ProductFilterChoices();
  // Index 0 ("Alle") and 1 ("Filter ...") are skipped. Each later index is cast to ProductFilter,
  // so the choice list's order must match the enum's values.
  for (int i = 2; i < choices.size(); ++i) {
    const auto f = static_cast<ProductFilter>(i);
    d.statusFilters << shell::StatusFilter(choices[i], ProductFilterCondition(f, 0, QString()));
  }
  d.searchColumns = {u"productcode"_s, u"producttext"_s};
  d.searchPrompt = u"Filter på produkt:"_s;
  d.goToField = u"productcode"_s;
  // The %1 in the condition takes the current product's id.
  d.related = {{u"Dokumenter"_s, u"documents"_s, u"document.productid=%1"_s}};
  // The settings key under which the current product's id is remembered.
  d.lastRecordKey = u"LastProductID"_s;

  // Each item's value is the first character of its text: "2 (12 %)" gives 2. This holds only for
  // single-digit codes.
  QList<shell::ChoiceItem> vatCodes;
  for (const char* c : {"0 (25 %)", "1 (15 %)", "2 (12 %)", "3 (8 %)", "4 (0 %)"})
    vatCodes << shell::ChoiceItem{QString::fromLatin1(c), QString::fromLatin1(c).left(1).toInt()};
  RecordField packageField = RecordField::Check(u"PAKKE"_s, u"recalc_id"_s);
  packageField.button = QString::fromUtf8(kPackageButton);
  // "Publisert" writes 5 when ticked and 0 when not, the same value the table filter accepts for
  // rwx_all. "Lås utpris" (usertag) and "PAKKE" (recalc_id) are the flags the save rule forces to
  // 1 or 0.
  d.fields = {
      RecordField::Line(u"Varenummer"_s, u"productcode"_s),
      RecordField::Line(u"EAN"_s, u"EAN"_s, QString::fromUtf8(kGenerateEanButton)),
      RecordField::Line(u"Varegruppe"_s, u"productgroup"_s),
      RecordField::Line(u"Varenavn"_s, u"producttext"_s),
      RecordField::Memo(u"Intern tekst"_s, u"internaltext"_s),
      RecordField::Display(u"Kostpris"_s, u"real_cost"_s),
      RecordField::Line(u"Utpris"_s, u"price"_s),
      RecordField::Line(u"Enhet"_s, u"piece"_s),
      RecordField::Check(u"På salg"_s, u"sale"_s),
      RecordField::Check(u"I nettbutikken"_s, u"web"_s),
      RecordField::Check(u"Favoritt"_s, u"user_favorite"_s),
      RecordField::Check(u"Publisert"_s, u"rwx_all"_s, 5, 0),
      packageField,
      RecordField::Check(u"Lås utpris"_s, u"usertag"_s),
      RecordField::Choice(u"Hovedleverandør"_s, u"vendor"_s, {}),
      RecordField::Line(u"Varenummer"_s, u"vendorid"_s),
      RecordField::Choice(u"Alternativ leverandør"_s, u"vendor2"_s, {}),
      RecordField::Line(u"Varenummer"_s, u"vendorid2"_s),
      RecordField::Line(u"Innpris"_s, u"cost"_s),
      RecordField::Line(u"Rabatt %"_s, u"discount"_s),
      RecordField::Line(u"Direkte kost."_s, u"direct_cost"_s),
      RecordField::Line(u"Frakt"_s, u"freight"_s),
      RecordField::Line(u"Påslag kr."_s, u"addsum"_s),
      RecordField::Line(u"Påslag %"_s, u"addpercent"_s),
      RecordField::Choice(u"Momskode"_s, u"vatcode"_s, vatCodes),
      RecordField::Display(u"Oppdatert"_s, u"lastpriceupdate"_s),
      RecordField::Line(u"I ordre"_s, u"insale"_s),
      RecordField::Line(u"I bestilling"_s, u"inorder"_s),
      RecordField::Line(u"På lager"_s, u"instock"_s),
      RecordField::Line(u"Min. på lager"_s, u"minstock"_s),
      RecordField::Line(u"Max. på lager"_s, u"maxstock"_s),
      RecordField::Display(u"Først inn på lager"_s, u"firstsale"_s),
      RecordField::Display(u"Sist inn på lager"_s, u"lastorder"_s),
      RecordField::Display(u"Sist ut fra lager"_s, u"lastsale"_s),
      RecordField::Line(u"Kuranse %"_s, u"value"_s),
      RecordField::Line(u"Lagerlokasjon"_s, u"location"_s),
      RecordField::Line(u"Lagerposisjon"_s, u"locationpos"_s),
      RecordField::Line(u"Arbeid"_s, u"internalwork"_s),
      RecordField::Check(u"Egenprodusert"_s, u"ownproduction"_s),
      RecordField::Memo(u"Notater"_s, u"object_text"_s),
  };
  return d;
}

shell::RegisterDescription ProductGroupRegister() {
  shell::RegisterDescription d;
  d.dataset = u"ProductGroupTable"_s;
  d.listWindowName = u"ProductGroupListForm"_s;
  d.recordWindowName = u"ProductGroupDataForm"_s;
  d.listCaption = u"Varegrupper og utvalg"_s;
  d.recordCaption = u"Vareutvalgsdata"_s;
  d.recordTitle = u"Vareutvalgsdata"_s;
  // No filter band on this screen.
  d.filterBand = false;
  d.columns = {{u"Tekst"_s, u"productname"_s, 300},
               {u"Varegruppe"_s, u"productgroup"_s, 120},
               {u"Fra varenummer"_s, u"from_product"_s, 120},
               {u"Til varenummer"_s, u"to_product"_s, 120}};
  d.fields = {
      RecordField::Line(u"Tekst"_s, u"productname"_s),
      RecordField::Line(u"Varegruppe"_s, u"productgroup"_s),
      RecordField::Line(u"Fra varenummer"_s, u"from_product"_s),
      RecordField::Line(u"Til varenummer"_s, u"to_product"_s),
      RecordField::Check(u"Vis kun favoritter"_s, u"user_favorite"_s),
      RecordField::Line(u"Innhold i notatfelt"_s, u"object_text"_s),
      RecordField::Check(u"Lagervare"_s, u"usertag"_s),
      RecordField::Line(u"Bildefil"_s, u"picture"_s, QString::fromUtf8(kPictureButton)),
      RecordField::Line(u"Dokumentasjon"_s, u"object_url"_s,
                        QString::fromUtf8(kDocumentationButton)),
  };
  return d;
}

shell::RegisterDescription ProductTechnicalRegister() {
  // The list side stays that of the product register. Only the record window, its titles and its
  // fields are replaced.
  shell::RegisterDescription d = ProductRegister();
  d.recordWindowName = u"ProductTecDataForm"_s;
  d.recordCaption = u"Tekniske varedata"_s;
  d.recordTitle = u"Tekniske varedata"_s;
  // With no key, this screen does not remember a current product.
  d.lastRecordKey.clear();
  d.fields = {
      RecordField::Line(u"Tegningsfil"_s, u"drawing"_s, QString::fromUtf8(kDrawingButton)),
      RecordField::Line(u"Mappe"_s, u"folder"_s, QString::fromUtf8(kFolderButton)),
      RecordField::Line(u"Høyde"_s, u"height"_s),
      RecordField::Line(u"Bredde"_s, u"width"_s),
      RecordField::Line(u"Dybde"_s, u"deepth"_s),
      RecordField::Line(u"Volum"_s, u"volume"_s),
      RecordField::Line(u"Vekt"_s, u"weight"_s),
      RecordField::Line(u"Standard"_s, u"standard"_s),
      RecordField::Line(u"Systemkrav"_s, u"requirement"_s),
      RecordField::Line(u"Bildefil"_s, u"picture"_s, QString::fromUtf8(kPictureButton)),
  };
  return d;
}

shell::RegisterDescription StockListRegister() {
  shell::RegisterDescription d = ProductRegister();
  d.listWindowName = u"ProductStoreForm"_s;
  d.listCaption = u"Lagerliste"_s;
  d.gridName = u"ProductStoreForm"_s;
  // The grid itself is editable, so stock and price values are changed in place.
  d.editableGrid = true;
  d.lastRecordKey.clear();
  // The last six columns, "Innpris" to "Utpris", are the price columns counted by
  // kStockPriceColumns. EAN comes first here.
  d.columns = {{u"EAN"_s, u"EAN"_s, 120},
               {u"varenr."_s, u"productcode"_s, 110},
               {u"gruppe"_s, u"productgroup"_s, 70},
               {u"tekst"_s, u"producttext"_s, 260},
               {u"lager"_s, u"instock"_s, 60},
               {u"minimum"_s, u"minstock"_s, 75},
               {u"maksimum"_s, u"maxstock"_s, 75},
               {u"I ordre"_s, u"insale"_s, 60},
               {u"I bestilling"_s, u"inorder"_s, 85},
               {u"enhet"_s, u"piece"_s, 50},
               {u"Først inn"_s, u"firstsale"_s, 135},
               {u"Siste inn"_s, u"lastorder"_s, 135},
               {u"Sist ut"_s, u"lastsale"_s, 135},
               {u"Prisoppdatert"_s, u"lastpriceupdate"_s, 135},
               {u"Oppdatert"_s, u"updated"_s, 135},
               {u"Lokasjon"_s, u"location"_s, 80},
               {u"Posisjon"_s, u"locationpos"_s, 70},
               {u"egenprod."_s, u"ownproduction"_s, 60},
               {u"arbeid"_s, u"internalwork"_s, 60},
               {u"vekt"_s, u"weight"_s, 60},
               {u"telling"_s, u"inrecentstock"_s, 60},
               {u"telledato"_s, u"inrecentstockdate"_s, 135},
               {u"Kuranse %"_s, u"value"_s, 60},
               {u"Innpris"_s, u"cost"_s, 80},
               {u"Rabatt"_s, u"discount"_s, 60},
               {u"real_cost"_s, u"real_cost"_s, 80},
               {u"Påslag %"_s, u"addpercent"_s, 60},
               {u"Påslag kr"_s, u"addsum"_s, 60},
               {u"Utpris"_s, u"price"_s, 80}};
  return d;
}

int FindProductId(db::DatabaseModule& dm, const QString& code) {
  // The table name comes from ProductTable at call time, so a chosen stock table is searched
  // rather than "product".
  return db::FindIdByNumber(dm.connection(), dm.ProductTable().tableName(), u"productcode"_s, code);
}

}  // namespace bedrivo::products
