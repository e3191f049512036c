/*
 * Two functions each return by value a description that the shell builds list and record screens
 * from: one for the product register and one for product groups and selections. Each sets the
 * dataset name, window names and captions, the list columns (caption, field, width in pixels) and
 * the record fields in screen order. Only the product register also adds status filters, search
 * columns, a search prompt, a go-to field, a related documents list and a last-record key. Nothing
 * is read from the database here.
 */
#include "registers/products/ui/product_registers.h"

#include "registers/products/product_filters.h"

namespace bedrivo::products::ui {

using shell::RecordField;

shell::RegisterDescription ProductRegister() {
  shell::RegisterDescription d;
  d.dataset = QStringLiteral("ProductTable");
  d.listWindowName = QStringLiteral("ProductListForm");
  d.recordWindowName = QStringLiteral("ProductDataForm");
  d.listCaption = QStringLiteral("Vareregister");
  d.recordCaption = QStringLiteral("Varedata");
  d.recordTitle = QStringLiteral("Varedata");
  d.gridName = QStringLiteral("ProductListForm");
  // Each column is caption, field and pixel width. The narrow "." column holds the favourite mark.
  // An optional fourth entry names a different field that the column orders by.
  d.columns = {{QStringLiteral("."), QStringLiteral("user_favorite"), 21},
               {QStringLiteral("Varenummer"), QStringLiteral("productcode"), 180},
               {QStringLiteral("Tekst"), QStringLiteral("producttext"), 507},
               {QStringLiteral("Lager"), QStringLiteral("instock"), 80},
               {QStringLiteral("Utpris"), QStringLiteral("price"), 150},
               {QStringLiteral("Enhet"), QStringLiteral("piece"), 50},
               {QStringLiteral("Inkl. MVA"), QStringLiteral("PriceInclVAT"), 150},
               {QStringLiteral("Varegruppe"), QStringLiteral("productgroup"), 200},
               {QStringLiteral("EAN"), QStringLiteral("EAN"), 180},
               {QStringLiteral("Sist UT"), QStringLiteral("lastsale"), 100},
               {QStringLiteral("Sist INN"), QStringLiteral("lastorder"), 100},
               {QStringLiteral("Først INN"), QStringLiteral("firstsale"), 100},
               // The supplier's name orders by the supplier's product code.
               {QStringLiteral("Leverandør"), QStringLiteral("product_companyname"), 250, QStringLiteral("vendorid")},
               {QStringLiteral("Kostpris"), QStringLiteral("real_cost"), 180}};
  // The choice box: "Alle", "Filter ...", then these; entries that need the current
  // product's supplier or group, and the selections, are filled in by the list itself.
  const QStringList choices = ProductFilterChoices();
  // Starts at 2 because entries 0 ("Alle") and 1 ("Filter ...") are not conditions. Index i is
  // cast straight to ProductFilter, so the order of ProductFilterChoices must follow the enum. The
  // 0 and empty string are blank per-product parameters; the list fills in the entries that need
  // them.
  for (int i = 2; i < choices.size(); ++i) {
    const auto f = static_cast<ProductFilter>(i);
    d.statusFilters << shell::StatusFilter(choices[i], ProductFilterCondition(f, 0, QString()));
  }
  // Free search matches on product code and product text. The prompt below is the question the
  // list's free filter asks.
  d.searchColumns = {QStringLiteral("productcode"), QStringLiteral("producttext")};
  d.searchPrompt = QStringLiteral("Filter på produkt:");
  d.goToField = QStringLiteral("productcode");
  // A related list titled "Dokumenter" over the documents dataset, with a condition template whose
  // %1 placeholder is filled in per record.
  d.related = {{QStringLiteral("Dokumenter"), QStringLiteral("documents"), QStringLiteral("document.productid=%1")}};
  d.lastRecordKey = QStringLiteral("LastProductID");

  QList<shell::ChoiceItem> vatCodes;
  // The stored value is the code's first character as a number, for example "2 (12 %)" gives 2.
  // This only works while every code is a single digit.
  for (const char* c : {"0 (25 %)", "1 (15 %)", "2 (12 %)", "3 (8 %)", "4 (0 %)"})
    vatCodes << shell::ChoiceItem{QString::fromLatin1(c), QString::fromLatin1(c).left(1).toInt()};
  // Built apart from the list below so its extra button caption can be set before it is placed
  // among the fields.
  RecordField packageField = RecordField::Check(QStringLiteral("PAKKE"), QStringLiteral("recalc_id"));
  packageField.button = QString::fromUtf8(kPackageButton);
  // Fields appear in this order. "Varenummer" occurs three times, for productcode, vendorid and
  // vendorid2, so fields must be told apart by field name, not caption.
  d.fields = {
      RecordField::Line(QStringLiteral("Varenummer"), QStringLiteral("productcode")),
      RecordField::Line(QStringLiteral("EAN"), QStringLiteral("EAN"), QString::fromUtf8(kGenerateEanButton)),
      RecordField::Line(QStringLiteral("Varegruppe"), QStringLiteral("productgroup")),
      RecordField::Line(QStringLiteral("Varenavn"), QStringLiteral("producttext")),
      RecordField::Memo(QStringLiteral("Intern tekst"), QStringLiteral("internaltext")),
      RecordField::Display(QStringLiteral("Kostpris"), QStringLiteral("real_cost")),
      RecordField::Line(QStringLiteral("Utpris"), QStringLiteral("price")),
      RecordField::Line(QStringLiteral("Enhet"), QStringLiteral("piece")),
      RecordField::Check(QStringLiteral("På salg"), QStringLiteral("sale")),
      RecordField::Check(QStringLiteral("I nettbutikken"), QStringLiteral("web")),
      RecordField::Check(QStringLiteral("Favoritt"), QStringLiteral("user_favorite")),
      RecordField::Check(QStringLiteral("Publisert"), QStringLiteral("rwx_all"), 5, 0),
      packageField,
      RecordField::Check(QStringLiteral("Lås utpris"), QStringLiteral("usertag")),
      RecordField::Choice(QStringLiteral("Hovedleverandør"), QStringLiteral("vendor"), {}),
      RecordField::Line(QStringLiteral("Varenummer"), QStringLiteral("vendorid")),
      RecordField::Choice(QStringLiteral("Alternativ leverandør"), QStringLiteral("vendor2"), {}),
      RecordField::Line(QStringLiteral("Varenummer"), QStringLiteral("vendorid2")),
      RecordField::Line(QStringLiteral("Innpris"), QStringLiteral("cost")),
      RecordField::Line(QStringLiteral("Rabatt %"), QStringLiteral("discount")),
      RecordField::Line(QStringLiteral("Direkte kost."), QStringLiteral("direct_cost")),
      RecordField::Line(QStringLiteral("Frakt"), QStringLiteral("freight")),
      RecordField::Line(QStringLiteral("Påslag kr."), QStringLiteral("addsum")),
      RecordField::Line(QStringLiteral("Påslag %"), QStringLiteral("addpercent")),
      RecordField::Choice(QStringLiteral("Momskode"), QStringLiteral("vatcode"), vatCodes),
      RecordField::Display(QStringLiteral("Oppdatert"), QStringLiteral("lastpriceupdate")),
      RecordField::Line(QStringLiteral("I ordre"), QStringLiteral("insale")),
      RecordField::Line(QStringLiteral("I bestilling"), QStringLiteral("inorder")),
      RecordField::Line(QStringLiteral("På lager"), QStringLiteral("instock")),
      RecordField::Line(QStringLiteral("Min. på lager"), QStringLiteral("minstock")),
      RecordField::Line(QStringLiteral("Max. på lager"), QStringLiteral("maxstock")),
      RecordField::Display(QStringLiteral("Først inn på lager"), QStringLiteral("firstsale")),
      RecordField::Display(QStringLiteral("Sist inn på lager"), QStringLiteral("lastorder")),
      RecordField::Display(QStringLiteral("Sist ut fra lager"), QStringLiteral("lastsale")),
      RecordField::Line(QStringLiteral("Kuranse %"), QStringLiteral("value")),
      RecordField::Line(QStringLiteral("Lagerlokasjon"), QStringLiteral("location")),
      RecordField::Line(QStringLiteral("Lagerposisjon"), QStringLiteral("locationpos")),
      RecordField::Line(QStringLiteral("Arbeid"), QStringLiteral("internalwork")),
      RecordField::Check(QStringLiteral("Egenprodusert"), QStringLiteral("ownproduction")),
      RecordField::Memo(QStringLiteral("Notater"), QStringLiteral("object_text")),
  };
  // Returned by value; each call builds a fresh description.
  return d;
}

// The product group and selection register, whose rows define selections by group, product code
// range, favourites, note text and stock flag.
shell::RegisterDescription ProductGroupRegister() {
  shell::RegisterDescription d;
  d.dataset = QStringLiteral("ProductGroupTable");
  d.listWindowName = QStringLiteral("ProductGroupListForm");
  d.recordWindowName = QStringLiteral("ProductGroupDataForm");
  d.listCaption = QStringLiteral("Varegrupper og utvalg");
  d.recordCaption = QStringLiteral("Vareutvalgsdata");
  d.recordTitle = QStringLiteral("Vareutvalgsdata");
  // This list gets no filter band, unlike the product list.
  d.filterBand = false;
  d.columns = {{QStringLiteral("Tekst"), QStringLiteral("productname"), 300},
               {QStringLiteral("Varegruppe"), QStringLiteral("productgroup"), 120},
               {QStringLiteral("Fra varenummer"), QStringLiteral("from_product"), 120},
               {QStringLiteral("Til varenummer"), QStringLiteral("to_product"), 120}};
  // "Bildefil" and "Dokumentasjon" are line fields with an extra button, like EAN in the product
  // register.
  d.fields = {
      RecordField::Line(QStringLiteral("Tekst"), QStringLiteral("productname")),
      RecordField::Line(QStringLiteral("Varegruppe"), QStringLiteral("productgroup")),
      RecordField::Line(QStringLiteral("Fra varenummer"), QStringLiteral("from_product")),
      RecordField::Line(QStringLiteral("Til varenummer"), QStringLiteral("to_product")),
      RecordField::Check(QStringLiteral("Vis kun favoritter"), QStringLiteral("user_favorite")),
      RecordField::Line(QStringLiteral("Innhold i notatfelt"), QStringLiteral("object_text")),
      RecordField::Check(QStringLiteral("Lagervare"), QStringLiteral("usertag")),
      RecordField::Line(QStringLiteral("Bildefil"), QStringLiteral("picture"), QString::fromUtf8(kPictureButton)),
      RecordField::Line(QStringLiteral("Dokumentasjon"), QStringLiteral("object_url"),
                        QString::fromUtf8(kDocumentationButton)),
  };
  // Returned by value like the product register, with no filters, search or related lists set.
  return d;
}

}  // namespace bedrivo::products::ui
