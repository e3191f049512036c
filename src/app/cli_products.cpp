// bedrivo-cli products|lines: the product register's batch work (recalculation, EAN
// numbers, text repair, weight prices) and the line operations on one document (sums,
// delivery). The same core functions the screens call.
#include "app/cli_common.h"
#include "app/cli_delete.h"
#include "db/database_module.h"
#include "db/open_table.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/input_checks.h"
#include "registers/products/ean_barcode.h"
#include "registers/products/price_import.h"
#include "registers/products/product_actions.h"
#include "registers/products/product_rules.h"
#include "registers/products/recalculate_products.h"
#include "registers/sales/delivery.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/insale.h"

namespace bedrivo::cli {
namespace {

// The data module with the register rules, logged in as the staff user: the rights of the
// product and line screens apply.
bool OpenModule(const Args& a, db::DatabaseModule& dm) {
  // Only forwards to StaffLogin; the name marks the login the product and line screens use.
  return StaffLogin(a, dm);
}

// The whole product table, for the operations that walk "the current list".
bool OpenAllProducts(db::DatabaseModule& dm) {
  db::Dataset& p = dm.ProductTable();
  // The empty filter clears any earlier one, so the whole table is opened.
  p.setFilter(QString());
  if (db::OpenTable(p)) return true;
  Err(QStringLiteral("Kan ikke åpne vareregisteret: ") + p.lastError());
  return false;
}

// "import-pricelist", "import-discounts" and "price-update": the supplier files and the bulk
// price update on the stock table in use (or --table). -1 when the action is another one.
int priceWork(const Args& a, const QString& action) {
  // Returning -1 lets cmdProducts go on to its own actions when the word is none of the three
  // price actions.
  const bool priceList = action == QLatin1String("import-pricelist"), discounts = action == QLatin1String("import-discounts");
  if (!priceList && !discounts && action != QLatin1String("price-update")) return -1;
  products::PriceImportOptions o;
  products::DiscountLayout discountLayout;
  QString why;
  const QString file = a.positional.value(2);
  // The imports need exactly three positionals (products, action, FILE), and a price list also
  // needs --supplier. price-update takes no file, so the size check does not apply to it.
  if ((priceList || discounts) && (a.positional.size() != 3 || (priceList && !a.has(QStringLiteral("--supplier"))))) {
    Err(QStringLiteral("Bruk: bedrivo-cli products import-pricelist FIL --supplier ID [--format standard|POS:LEN,...]\n"
                       "       [--mode update|add|all] [--update-text] [--fix-dos] [--dry-run] [--table T] --database NAVN\n"
                       "     bedrivo-cli products import-discounts FIL [--format standard|POS:LEN,...] [--table T] "
                       "--database NAVN"));
    return kUsage;
  }
  // An absent or empty --format means "standard".
  const QString format = a.value(QStringLiteral("--format")).isEmpty() ? QStringLiteral("standard")
                                                                        : a.value(QStringLiteral("--format"));
  if (priceList) {
    bool okVendor = false;
    // A non-number leaves okVendor false; 0 and negative ids are refused too.
    o.vendor = a.value(QStringLiteral("--supplier")).toInt(&okVendor);
    if (!okVendor || o.vendor <= 0) {
      Err(QStringLiteral("--supplier må være leverandørens id (et helt tall over 0)"));
      return kUsage;
    }
    // ImportChoiceFromName gives no message, so an empty why is reported as a --mode error.
    if (!products::PriceListLayoutFromText(format, &o.layout, &why) ||
        (a.has(QStringLiteral("--mode")) && !products::ImportChoiceFromName(a.value(QStringLiteral("--mode")), &o.choice))) {
      Err(why.isEmpty() ? QStringLiteral("--mode må være update, add eller all") : why);
      return kUsage;
    }
    o.updateText = a.has(QStringLiteral("--update-text"));
    o.fixDosLetters = a.has(QStringLiteral("--fix-dos"));
    o.dryRun = a.has(QStringLiteral("--dry-run"));
  } else if (discounts && !products::DiscountLayoutFromText(format, &discountLayout, &why)) {
    Err(why);
    return kUsage;
  }
  products::PriceUpdate u;
  if (!priceList && !discounts) {
    // Maps each price-update option to its on-flag and its value, which is kept as text here.
    const struct {
      const char* option;
      bool* on;
      QString* value;
    } fields[] = {{"--cost-percent", &u.adjustCost, &u.costPercent},  {"--discount", &u.setDiscount, &u.discount},
                  {"--direct-cost", &u.setDirectCost, &u.directCost}, {"--freight", &u.setFreight, &u.freight},
                  {"--add-percent", &u.setAddPercent, &u.addPercent}, {"--add-sum", &u.setAddSum, &u.addSum},
                  {"--vat-code", &u.setVatCode, &u.vatCode}};
    for (const auto& f : fields)
      if (a.has(QString::fromLatin1(f.option))) *f.on = true, *f.value = a.value(QString::fromLatin1(f.option));
    u.byGroup = a.has(QStringLiteral("--group"));
    u.group = a.value(QStringLiteral("--group"));
    u.byVendor = a.has(QStringLiteral("--supplier"));
    // Without --supplier toInt gives 0; byVendor decides whether the value is used at all.
    u.vendor = a.value(QStringLiteral("--supplier")).toInt();
    QString sql;
    // Only the success of this call is used here, and the SQL text is not used further. Bad
    // options thus give kUsage before the database is opened.
    if (!products::BuildPriceUpdate(u, QStringLiteral("product"), &sql, &why)) {
      Err(why);
      return kUsage;
    }
  }
  db::DatabaseModule dm;
  if (!OpenModule(a, dm)) return kFailed;
  // All three price actions need the A right on product.
  if (!Allowed({QStringLiteral("product")}, QLatin1Char('A'), QStringLiteral("prisjusteringer"))) return kFailed;
  // --table reopens the product dataset on another stock table. The imports and the update then
  // work on it, and o.table is read only afterwards.
  if (a.has(QStringLiteral("--table"))) {
    dm.ProductTable().close();
    dm.ProductTable().setTableName(a.value(QStringLiteral("--table")));
  }
  o.table = dm.ProductTable().tableName();
  products::ImportSummary s;
  if (priceList || discounts) {
    // ImportPriceList gets only the connection and the options; the discounts get the module and
    // the parsed layout.
    const bool ok = priceList ? products::ImportPriceList(dm.connection(), file, o, &s)
                              : products::ImportDiscounts(dm, file, discountLayout, 0, &s);
    // Every reason is printed, on success as well, and before the error text.
    for (const QString& r : s.reasons) Err(r);
    if (!ok) {
      Err(s.error);
      return kFailed;
    }
    Out((o.dryRun ? QStringLiteral("Test (ingenting lagret): ") : QString()) + s.text());
    return kOk;
  }
  qint64 changed = 0;
  if (!products::RunPriceUpdate(dm, u, &why, &changed)) {
    Err(why);
    return kFailed;
  }
  Out(QStringLiteral("Prisene er oppdatert på %1 varer").arg(changed));
  return kOk;
}

int cmdProducts(const Args& a) {
  const QString action = a.positional.value(1);
  // Any result other than -1 from priceWork ends the command here.
  if (const int code = priceWork(a, action); code >= 0) return code;
  const QStringList known = {QStringLiteral("recalculate"), QStringLiteral("generate-ean"), QStringLiteral("fix-text"),
                             QStringLiteral("weight-price"), QStringLiteral("recount-insale"), QStringLiteral("delete")};
  // delete needs the product number as the third positional.
  if (!known.contains(action) || (action == QLatin1String("delete") && a.positional.size() != 3)) {
    Err(QStringLiteral("Bruk: bedrivo-cli products recalculate|generate-ean|fix-text|weight-price|recount-insale "
                       "--database NAVN\n      bedrivo-cli products delete VARENR --database NAVN"));
    return kUsage;
  }
  if (action == QLatin1String("weight-price") &&
      (!a.has(QStringLiteral("--group")) || a.value(QStringLiteral("--kilo-price")).isEmpty())) {
    Err(QStringLiteral("Bruk: bedrivo-cli products weight-price --group VAREGRUPPE --kilo-price KR --database NAVN"));
    return kUsage;
  }
  double kiloPrice = 0;
  QString why;
  // The kilo price is parsed before login, so a bad number gives the usage exit code without a
  // database.
  if (action == QLatin1String("weight-price") && !ParseInputNumber(a.value(QStringLiteral("--kilo-price")), &kiloPrice, &why)) {
    Err(QStringLiteral("Feil i --kilo-price: ") + why);
    return kUsage;
  }
  db::DatabaseModule dm;
  if (!OpenModule(a, dm)) return kFailed;
  // Every register action below needs the W right on product.
  if (!Allowed({QStringLiteral("product")}, QLatin1Char('W'), QStringLiteral("vareregisteret"))) return kFailed;
  if (action == QLatin1String("recalculate")) {
    // --rounding switches krone rounding on in the shared rules, and --four sets the four variant.
    // The recalculation then walks the whole opened list. A negative n means failure.
    if (a.has(QStringLiteral("--rounding"))) {
      App().rules.KroneAvrunding = true;
      App().rules.Krone4Avrunding = a.has(QStringLiteral("--four"));
      if (!OpenAllProducts(dm)) return kFailed;
      const int n = products::RecalculateListWithRounding(dm);
      if (n < 0) return kFailed;
      Out(QStringLiteral("%1 varer er rekalkulert med kroneavrunding").arg(n));
      return kOk;
    }
    // Without --rounding the recalculation covers all products on its own, with no list opened
    // here.
    if (!products::RecalculateAllProducts(dm)) return kFailed;
    Out(QStringLiteral("Alle varer er rekalkulert"));
    return kOk;
  }
  if (action == QLatin1String("delete")) {
    const QString code = a.positional.value(2);
    db::Dataset& p = dm.ProductTable();
    // Filter, open and first row must all succeed. Any failure, including an unknown code, is
    // reported as "not found".
    if (!p.setFilter(QStringLiteral("productcode=") + db::SqlText(code)) || !db::OpenTable(p) || !p.first()) {
      Err(QStringLiteral("Finner ikke varenummer: ") + code);
      return kFailed;
    }
    // Refused while document lines name it (the message says which documents).
    return DeleteCurrentRow(p, false, QStringLiteral("Varen %1 er slettet").arg(code));
  }
  if (action == QLatin1String("recount-insale")) {
    int changed = 0;
    QString error;
    // Recounts the in-order quantities in the product table; changed gets the number of products
    // corrected.
    if (!sales::RecountInsale(dm.connection(), QStringLiteral("product"), &changed, &error)) {
      Err(QStringLiteral("«I ordre» ble ikke talt opp: ") + error);
      return kFailed;
    }
    Out(QStringLiteral("«I ordre» er talt opp fra de åpne ordrene; %1 varer er rettet").arg(changed));
    return kOk;
  }
  if (action == QLatin1String("weight-price")) {
    // QString::number always writes a dot and six decimals, e.g. 12.5 becomes "12.500000",
    // whatever the locale.
    if (!products::AdjustPricesByWeight(dm, a.value(QStringLiteral("--group")), QString::number(kiloPrice, 'f', 6))) {
      Err(QStringLiteral("Prisene ble ikke justert (kilopris 0 eller feil)"));
      return kFailed;
    }
    Out(QStringLiteral("Prisene er justert etter vekt"));
    return kOk;
  }
  // generate-ean and fix-text both walk the open list, so the whole table is opened first.
  // fix-text is the only action that reaches the end of this function.
  if (!OpenAllProducts(dm)) return kFailed;
  if (action == QLatin1String("generate-ean")) {
    const int n = products::GenerateEanNumbers(dm, true);
    if (n < 0) return kFailed;
    Out(QStringLiteral("%1 varer har fått EAN-nummer").arg(n));
    return kOk;
  }
  const int n = products::FixProductTexts(dm);
  if (n < 0) return kFailed;
  Out(QStringLiteral("%1 varetekster er rettet").arg(n));
  return kOk;
}

int cmdLines(const Args& a) {
  const QString action = a.positional.value(1);
  // For each document option: its kind and its SQL table. Index 0 is the order, the only kind
  // delivery accepts.
  static const struct {
    const char* option;
    sales::DocumentKind kind;
    const char* table;
  } docs[] = {{"--order", sales::DocumentKind::Order, "orders"},
              {"--po", sales::DocumentKind::PurchaseOrder, "po"},
              {"--offer", sales::DocumentKind::Offer, "offer"},
              {"--invoice", sales::DocumentKind::Invoice, "invoice"}};
  int which = -1;
  // When several document options are given, the last one in this list wins.
  for (int i = 0; i < 4; ++i)
    if (a.has(QString::fromLatin1(docs[i].option))) which = i;
  const bool deliver = action == QLatin1String("deliver");
  if ((action != QLatin1String("sum") && !deliver) || which < 0 || (deliver && which != 0)) {
    Err(QStringLiteral("Bruk: bedrivo-cli lines sum (--order|--po|--offer|--invoice) NUMMER --database NAVN\n"
                       "     bedrivo-cli lines deliver --order NUMMER [--all] --database NAVN"));
    return kUsage;
  }
  const auto& d = docs[which];
  db::DatabaseModule dm;
  if (!OpenModule(a, dm)) return kFailed;
  // Summing writes the document's totals; delivery writes the lines (and the stock).
  if (!Allowed(deliver ? QStringList{QStringLiteral("items")} : QStringList{QLatin1String(d.table), QStringLiteral("items")},
               QLatin1Char('W'), deliver ? QStringLiteral("levering") : QStringLiteral("summering")))
    return kFailed;
  db::Result r;
  const QString number = a.value(QString::fromLatin1(d.option));
  // The table name comes from the fixed list above and the number is bound as a parameter. With
  // duplicate numbers the lowest id is used.
  if (!dm.connection().queryParams(QStringLiteral("SELECT id, vatcode FROM %1 WHERE ordernumber=? ORDER BY id LIMIT 1")
                                       .arg(QLatin1String(d.table)),
                                   {number}, r)) {
    Err(QStringLiteral("Kan ikke lese dokumentet ") + number + QStringLiteral(": ") + dm.connection().lastError());
    return kFailed;
  }
  if (r.rowCount() == 0) {
    Err(QStringLiteral("Finner ikke dokumentet ") + number);
    return kFailed;
  }
  const qint64 id = r.value(0, 0).toLongLong();
  // What the document's screen does when it shows the record.
  db::Dataset& table = sales::DocumentTable(dm, d.kind);
  // Opens only that row and makes it current, as the document screen does.
  table.setFilter(QStringLiteral("id=") + QString::number(id));
  if (!db::OpenTable(table) || !table.locate(id)) {
    Err(QStringLiteral("Kan ikke åpne dokumentet ") + number);
    return kFailed;
  }
  // SumDocumentLines gets only the module and the kind, so the document is given through the
  // opened table and these context fields: the id field of the chosen kind and the document's VAT
  // code.
  CurrentDocumentContext& c = App().doc;
  (d.kind == sales::DocumentKind::Order           ? c.CurrentOrderId
   : d.kind == sales::DocumentKind::PurchaseOrder ? c.CurrentPOId
   : d.kind == sales::DocumentKind::Offer         ? c.CurrentOfferId
                                                  : c.CurrentInvoiceId) = static_cast<int>(id);
  c.CurrentVatCode = r.value(0, 1).toInt();
  // The lines are summed before delivery too.
  if (!sales::SumDocumentLines(dm, d.kind)) return kFailed;
  if (deliver) {
    // The order's own delivery: delivering everything writes the delivery date.
    int booked = 0;
    if (!DeliverCurrentOrder(dm, number, a.has(QStringLiteral("--all")), &booked)) return kFailed;
    // Prints the row count of the items query after delivery.
    Out(QStringLiteral("%1 varelinjer er levert").arg(dm.ItemsQuery().rowCount()));
    // booked is 0 when no line had anything left to deliver.
    if (booked == 0) Out(QStringLiteral("Ingenting nytt å levere, lageret er uendret"));
    return kOk;
  }
  // Rereads the row so the totals written by the summing are shown, e.g. "12 varelinjer, sum
  // 1500.00, mva 375.00".
  table.refresh();
  Out(QStringLiteral("%1 varelinjer, sum %2, mva %3")
          .arg(dm.ItemsQuery().rowCount())
          .arg(table.value(QStringLiteral("ordertotal")).toDouble(), 0, 'f', 2)
          .arg(table.value(QStringLiteral("orderVAT")).toDouble(), 0, 'f', 2));
  return kOk;
}

// The lambda runs once, during static initialisation, and registers the options read with
// a.value() above. The int exists only to run it.
const int registered = [] {
  AddValueOptions({QStringLiteral("--supplier"), QStringLiteral("--format"), QStringLiteral("--mode"),
                   QStringLiteral("--cost-percent"), QStringLiteral("--discount"), QStringLiteral("--direct-cost"),
                   QStringLiteral("--freight"), QStringLiteral("--add-percent"), QStringLiteral("--add-sum"),
                   QStringLiteral("--vat-code"), QStringLiteral("--table")});
  AddValueOptions({QStringLiteral("--group"), QStringLiteral("--kilo-price"), QStringLiteral("--order"),
                   QStringLiteral("--po"), QStringLiteral("--offer"), QStringLiteral("--invoice")});
  return 0;
}();

}  // namespace

// Pairs the command word "products" with its help text and cmdProducts.
BEDRIVO_CLI_COMMAND({QStringLiteral("products"),
                     QStringLiteral("  products recalculate [--rounding [--four]] --database NAVN\n"
                                    "      rekalkuler kostpris og utpris på alle varer (med kroneavrunding)\n"
                                    "  products generate-ean --database NAVN\n"
                                    "      EAN-128-nummer til varer som mangler\n"
                                    "  products fix-text --database NAVN\n"
                                    "      \"Fiks stor ÆØÅ\" i varetekstene\n"
                                    "  products weight-price --group VAREGRUPPE --kilo-price KR --database NAVN\n"
                                    "      innpris = vekt x kilopris for varegruppen, så rekalkulering\n"
                                    "  products delete VARENR --database NAVN\n"
                                    "      slett varen (ikke når varelinjer på dokumenter bruker den)\n"
                                    "  products recount-insale --database NAVN\n"
                                    "      \"I ordre\" på nytt fra det som ikke er levert på åpne ordrer\n"
                                    "  products import-pricelist FIL --supplier ID [--format standard|POS:LEN x5]\n"
                                    "      [--mode update|add|all] [--update-text] [--fix-dos] [--dry-run] [--table T]\n"
                                    "      leverandørens prisliste (faste kolonner: varenr, tekst, pris, enhet, gruppe)\n"
                                    "  products import-discounts FIL [--format standard|POS:LEN x4] [--table T]\n"
                                    "      rabattliste (varenr, rabatt, type G = varegruppe, gruppe), så rekalkulering\n"
                                    "  products price-update [--cost-percent P] [--discount P] [--direct-cost KR]\n"
                                    "      [--freight KR] [--add-percent P] [--add-sum KR] [--vat-code 0-4]\n"
                                    "      [--group G] [--supplier ID] [--table T]   prisoppdatering\n"
                                    "      (import og prisoppdatering krever A på product)\n"
                                    "      innlogging som ansatt (skrivetilgang til product), som for orders\n"),
                     cmdProducts});
// Pairs "lines" with its help text and cmdLines.
BEDRIVO_CLI_COMMAND({QStringLiteral("lines"),
                     QStringLiteral("  lines sum (--order|--po|--offer|--invoice) NUMMER --database NAVN\n"
                                    "      summer varelinjene inn i dokumentet\n"
                                    "  lines deliver --order NUMMER [--all] --database NAVN\n"
                                    "      lever varelinjene og trekk dem fra lageret (--all: hele ordren,\n"
                                    "      med leveringsdato)\n"
                                    "      innlogging som ansatt (skrivetilgang til dokumentet og items), som for orders\n"),
                     cmdLines});

}  // namespace bedrivo::cli
