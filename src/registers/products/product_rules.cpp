/*
 * Holds the record rules of the product table and the product group table. LastProductDefaults is
 * a function-level static shared by two rules: ApplyProductSaveRule writes the unit, group,
 * mark-up and vendor of each product it accepts, and newProduct copies them into the next new
 * record. The save rule validates the code and VAT code, derives real_cost and, unless the price
 * is locked, the price, and then stamps user, dates and flags. The delete rule refuses while
 * ProductLineDocuments finds lines naming the code. InstallProductRules needs ProductTable,
 * ProductGroupTable and CompanyQS to exist in the module.
 */
#include "registers/products/product_rules.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "registers/ledger/vat_rates.h"
#include "registers/products/product_price.h"
#include "registers/sales/line_support.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace bedrivo::products {

using sales::Num;

ProductDefaults& LastProductDefaults() {
  static ProductDefaults defaults;
  return defaults;
}

void ResetProductState() { LastProductDefaults() = ProductDefaults(); }

QString DeleteProductQuestion(const QString& tableName, const QString& product) {
  return QStringLiteral("Vil du slette produktet «") + product + QStringLiteral("» fra varelisten (") + tableName +
         QStringLiteral(")?");
}

// Per document kind, the distinct document numbers in id order. With 7 orders, the part reads
// "ordre n1, …, n5, 2 til". Parts are joined with "; " and the last with " og ": order 12 and 13
// and invoice 7 give "ordre 12, 13 og faktura 7". The first failing query returns false and leaves
// documents untouched.
bool ProductLineDocuments(db::Connection& c, const QString& productcode, QString* documents, QString* error) {
  static const struct {
    const char* table;
    const char* link;
    const char* word;
  } kinds[] = {{"orders", "orderid", "ordre"},
               {"invoice", "invoiceid", "faktura"},
               {"offer", "offerid", "tilbud"},
               {"po", "poid", "innkjøpsordre"}};
  // Up to five numbers of each kind are named, then how many more.
  constexpr int kNamed = 5;
  QStringList parts;
  for (const auto& k : kinds) {
    db::Result r;
    // The table and link names come only from the fixed list above; the product code is a bound
    // parameter.
    const QString sql = QStringLiteral("SELECT d.ordernumber FROM items i JOIN %1 d ON d.id=i.%2 WHERE i.productcode=? "
                                       "GROUP BY d.id ORDER BY d.id")
                            .arg(QString::fromLatin1(k.table), QString::fromLatin1(k.link));
    if (!c.queryParams(sql, {productcode}, r)) {
      *error = c.lastError();
      return false;
    }
    if (r.rowCount() == 0) continue;
    QStringList numbers;
    for (int row = 0; row < std::min(r.rowCount(), kNamed); ++row) numbers << r.value(row, 0).toString();
    if (r.rowCount() > kNamed) numbers << QStringLiteral("%1 til").arg(r.rowCount() - kNamed);
    parts << QString::fromUtf8(k.word) + QLatin1Char(' ') + numbers.join(QStringLiteral(", "));
  }
  // Lines whose four document links are all null or at most 0 are counted, not named.
  db::Result other;
  if (!c.queryParams(QStringLiteral("SELECT COUNT(*) FROM items WHERE productcode=? AND COALESCE(orderid,0)<=0 AND "
                                    "COALESCE(invoiceid,0)<=0 AND COALESCE(offerid,0)<=0 AND COALESCE(poid,0)<=0"),
                     {productcode}, other)) {
    *error = c.lastError();
    return false;
  }
  // COUNT(*) always returns one row, so row 0 is there.
  if (const int n = other.value(0, 0).toInt(); n > 0)
    parts << QStringLiteral("%1 %2 uten dokument").arg(n).arg(n == 1 ? QStringLiteral("varelinje") : QStringLiteral("varelinjer"));
  documents->clear();
  for (int i = 0; i < parts.size(); ++i) {
    if (i > 0) *documents += i == parts.size() - 1 ? QStringLiteral(" og ") : QStringLiteral("; ");
    *documents += parts[i];
  }
  return true;
}

namespace {

void newProduct(db::Dataset& d) {
  const ProductDefaults& last = LastProductDefaults();
  // 100 is the same full saleability that the save rule puts in place of 0.
  d.setValue(QStringLiteral("value"), 100);
  d.setValue(QStringLiteral("web"), 0);
  d.setValue(QStringLiteral("sale"), 0);
  d.setValue(QStringLiteral("user_favorite"), 0);
  // Today at midnight, the same stamp the save rule writes.
  d.setValue(QStringLiteral("lastpriceupdate"), QDateTime(QDate::currentDate(), QTime(0, 0)));
  d.setValue(QStringLiteral("ownproduction"), 0);
  d.setValue(QStringLiteral("piece"), last.piece);
  d.setValue(QStringLiteral("productgroup"), last.productgroup);
  d.setValue(QStringLiteral("addpercent"), last.addpercent);
  d.setValue(QStringLiteral("vendor"), last.vendor);
  for (const char* zero : {"addsum", "vatcode", "instock", "insale", "inorder", "direct_cost", "freight", "discount",
                           "recalc_id"})
    d.setValue(QString::fromLatin1(zero), 0);
}

void priceInclVat(db::Dataset& d) {
  const double price = Num(d, QStringLiteral("price"));
  // Price plus the VAT code's rate as a percent: at rate 25, a price of 200 gives 250.
  d.setValue(QStringLiteral("PriceInclVAT"), price + price / 100 * ledger::VatRate(d.value(QStringLiteral("vatcode"))));
}

}  // namespace

bool ApplyProductSaveRule(db::Dataset& d) {
  // A code of only spaces counts as blank. Refusing here returns before any field is changed.
  if (d.value(QStringLiteral("productcode")).toString().trimmed().isEmpty()) {
    ShowFailure(QString::fromUtf8(kBlankProductCode), QStringLiteral("Feil"));
    return false;
  }
  const QVariant vat = d.value(QStringLiteral("vatcode"));
  // A null VAT code is let through; only a set code is checked.
  if (!vat.isNull() && !ledger::IsValidVatCode(vat.toInt())) {
    ShowFailure(ledger::BadVatCodeText(vat), QStringLiteral("Feil"));
    return false;
  }
  // 1. A saleability of 0 means fully saleable.
  if (Num(d, QStringLiteral("value")) == 0) d.setValue(QStringLiteral("value"), 100);
  // 2-4. Cost price, derived price, rounding.
  ProductPriceInput in;
  in.cost = Num(d, QStringLiteral("cost"));
  in.discount = Num(d, QStringLiteral("discount"));
  in.freight = Num(d, QStringLiteral("freight"));
  in.directCost = Num(d, QStringLiteral("direct_cost"));
  in.addsum = Num(d, QStringLiteral("addsum"));
  in.addpercent = Num(d, QStringLiteral("addpercent"));
  const double realCost = ProductRealCost(in);
  d.setValue(QStringLiteral("real_cost"), realCost);
  // 5. A locked price ("Lås utpris") keeps what the user typed.
  if (Num(d, QStringLiteral("usertag")) == 0)
    d.setValue(QStringLiteral("price"), ProductPrice(in, App().rules.KroneAvrunding, App().rules.Krone4Avrunding));
  // 6. The last one to save owns the record.
  d.setValue(QStringLiteral("usergroup"), App().user.CurrentGroupId);
  d.setValue(QStringLiteral("user"), App().user.CurrentUserId);
  // 7.
  if (Num(d, QStringLiteral("maxstock")) < Num(d, QStringLiteral("minstock")))
    d.setValue(QStringLiteral("maxstock"), Num(d, QStringLiteral("minstock")));
  // 8, 11. What the next new product starts from.
  ProductDefaults& last = LastProductDefaults();
  last.piece = d.value(QStringLiteral("piece")).toString();
  last.productgroup = d.value(QStringLiteral("productgroup")).toString();
  last.addpercent = Num(d, QStringLiteral("addpercent"));
  last.vendor = d.value(QStringLiteral("vendor"));
  // 9. A new record has nothing to compare with: its price is new.
  const bool inserting = d.state() == db::Dataset::State::Insert;
  // The price compared is the one after the recalculation above, so a changed cost on an unlocked
  // product also moves the date.
  if (inserting || realCost != d.oldValue(QStringLiteral("real_cost")).toDouble() ||
      Num(d, QStringLiteral("price")) != d.oldValue(QStringLiteral("price")).toDouble())
    d.setValue(QStringLiteral("lastpriceupdate"), QDateTime(QDate::currentDate(), QTime(0, 0)));
  // 10. Flags are 1 or 0.
  if (Num(d, QStringLiteral("recalc_id")) != 1) d.setValue(QStringLiteral("recalc_id"), 0);
  if (Num(d, QStringLiteral("usertag")) != 1) d.setValue(QStringLiteral("usertag"), 0);
  return true;
}

void InstallProductRules(db::DatabaseModule& dm) {
  db::Dataset& p = dm.ProductTable();
  // Filled by priceInclVat, installed below in calcFields.
  p.addCalculatedField(QStringLiteral("PriceInclVAT"), db::FieldKind::Float);
  // vendor is matched against CompanyQS.id to show its companyname.
  p.addLookupField(QStringLiteral("product_companyname"), QStringLiteral("vendor"), &dm.CompanyQS(),
                   QStringLiteral("id"), QStringLiteral("companyname"));
  for (const char* money : {"cost", "price", "freight", "addsum", "direct_cost", "real_cost", "PriceInclVAT"})
    p.setDisplayDecimals(QString::fromLatin1(money), 2);
  p.rules().newRecord.push_back(newProduct);
  p.rules().beforeSave.push_back(ApplyProductSaveRule);
  p.rules().calcFields.push_back(priceInclVat);
  // A product on document lines stays: the lines name it by its code.
  db::Connection* c = &dm.connection();
  p.rules().beforeDelete.push_back([c](db::Dataset& d) {
    const QString code = d.value(QStringLiteral("productcode")).toString();
    QString documents, error;
    // An empty code skips the search. A failed search refuses the delete and shows the database
    // error.
    if (!code.isEmpty() && !ProductLineDocuments(*c, code, &documents, &error)) {
      ShowFailure(QStringLiteral("Kan ikke slette varen: ") + error, QStringLiteral("Feil"));
      return false;
    }
    if (!documents.isEmpty()) {
      ShowFailure(QStringLiteral("Varen «%1» står på %2 og kan ikke slettes.").arg(code, documents), QStringLiteral("Feil"));
      return false;
    }
    // With confirmation turned off, a product on no lines is deleted without asking.
    if (!App().rules.ConfirmDeletes) return true;
    const QString text = d.value(QStringLiteral("producttext")).toString();
    // The question defaults to No. The text is the code alone when the product has no text.
    return AskYesNo(DeleteProductQuestion(d.tableName(), text.isEmpty() ? code : code + QLatin1Char(' ') + text), false);
  });

  db::Dataset& g = dm.ProductGroupTable();
  g.rules().newRecord.push_back([](db::Dataset& d) { d.setValue(QStringLiteral("user_favorite"), 0); });
}

}  // namespace bedrivo::products
