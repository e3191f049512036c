/*
 * Holds the record rules that InstallLineRules hangs on the line query. newLine fills a new row
 * from the current-document context; beforeSave checks the VAT code and stores the line sums;
 * calcFields derives the VAT-inclusive price and sum on each change; giveBackStock runs before a
 * delete, asks when deletes are confirmed, and removes the row together with its stock correction.
 * LineRules() is shared with merging, whose flag makes a deleted line book no stock, and
 * IsPurchaseLine decides which way the stock moves.
 */
#include "registers/sales/line_rules.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "registers/ledger/vat_rates.h"
#include "registers/sales/insale.h"
#include "registers/sales/line_support.h"

#include <QDate>

namespace bedrivo::sales {

// Function-local static: one state for the whole process, created on the first call.
LineRuleState& LineRules() {
  static LineRuleState state;
  return state;
}

LineAmounts LineSums(double price, double discount, double itemcount, double cost, double itemdelivered) {
  LineAmounts a;
  // Discount is a percentage. Example: price 200, discount 10, itemcount 3 gives (200 - 20) * 3 =
  // 540.
  a.sum = (price - price / 100 * discount) * itemcount;
  a.sumcost = itemcount * cost;
  a.itemremain = itemcount - itemdelivered;
  return a;
}

LineAmounts LineSums(const db::Dataset& items) {
  return LineSums(Num(items, QStringLiteral("price")), Num(items, QStringLiteral("discount")),
                  Num(items, QStringLiteral("itemcount")), Num(items, QStringLiteral("cost")),
                  Num(items, QStringLiteral("itemdelivered")));
}

bool IsPurchaseLine(const db::Dataset& items) {
  const CurrentDocumentContext& c = App().doc;
  // An open order or invoice makes the line a sale even when it also carries a poid.
  if (c.CurrentOrderId != 0 || c.CurrentInvoiceId != 0) return false;
  if (c.CurrentPOId != 0) return true;
  const auto id = [&](const char* f) { return items.value(QString::fromLatin1(f)).toLongLong(); };
  // Outside any context: poid 7, orderid 0, invoiceid NULL (read as 0) counts as a purchase line.
  return id("poid") > 0 && id("orderid") <= 0 && id("invoiceid") <= 0;
}

namespace {

void newLine(db::Dataset& d) {
  const CurrentDocumentContext& c = App().doc;
  d.setValue(QStringLiteral("date"), QDate::currentDate());
  d.setValue(QStringLiteral("VATcode"), c.CurrentVatCode);
  d.setValue(QStringLiteral("itemremain"), 0);
  d.setValue(QStringLiteral("itemdelivered"), 0);
  d.setValue(QStringLiteral("usertag"), c.CurrentSaleNumber);
  // With a sale number set, the line is tagged only by usertag; no document, project or asset id
  // is set here.
  if (c.CurrentSaleNumber != 0) return;
  d.setValue(QStringLiteral("orderid"), c.CurrentOrderId);
  d.setValue(QStringLiteral("poid"), c.CurrentPOId);
  d.setValue(QStringLiteral("offerid"), c.CurrentOfferId);
  d.setValue(QStringLiteral("invoiceid"), c.CurrentInvoiceId);
  d.setValue(QStringLiteral("projectid"), c.CurrentProjectId);
  d.setValue(QStringLiteral("subprojectid"), c.CurrentSubProjectId);
  d.setValue(QStringLiteral("assetid"), c.CurrentAssetId);
}

bool beforeSave(db::Dataset& d) {
  const QVariant code = d.value(QStringLiteral("VATcode"));
  // A NULL code passes; a non-null invalid code is reported and the save is refused.
  if (!code.isNull() && !ledger::IsValidVatCode(code.toInt())) {
    ShowFailure(ledger::BadVatCodeText(code), QStringLiteral("Feil"));
    return false;
  }
  const LineAmounts a = LineSums(d);
  d.setValue(QStringLiteral("sum"), a.sum);
  d.setValue(QStringLiteral("sumcost"), a.sumcost);
  d.setValue(QStringLiteral("itemremain"), a.itemremain);
  // Remembers the mark of the last saved line in the shared context.
  App().doc.LastItemMark = d.value(QStringLiteral("mark")).toString();
  return true;
}

// The index of a field, remembered between calls: the calculated fields run on every
// change of every line, and the columns of the line query do not change.
int fieldAt(const db::Dataset& d, int& cache, const QString& name) {
  const std::vector<db::Field>& f = d.fields();
  // The cached index is reused only while it is in range and names the same field
  // (case-insensitive); otherwise it is looked up again. The caches are statics shared by every
  // dataset calcFields runs on.
  if (cache < 0 || cache >= static_cast<int>(f.size()) || f[cache].name.compare(name, Qt::CaseInsensitive) != 0)
    cache = d.fieldIndex(name);
  return cache;
}

void calcFields(db::Dataset& d) {
  static int vat = -1, price = -1, sum = -1, priceVat = -1, sumVat = -1;
  const QVariant code = d.value(fieldAt(d, vat, QStringLiteral("VATcode")));
  const QVariant p = d.value(fieldAt(d, price, QStringLiteral("price")));
  const QVariant s = d.value(fieldAt(d, sum, QStringLiteral("sum")));
  // NULL price or sum is taken as 0 before VAT is added.
  d.setValue(fieldAt(d, priceVat, QStringLiteral("priceVAT")), ledger::WithVat(p.isNull() ? 0 : p.toDouble(), code));
  d.setValue(fieldAt(d, sumVat, QStringLiteral("sumVAT")), ledger::WithVat(s.isNull() ? 0 : s.toDouble(), code));
}

// The stock the line booked goes back, in the same transaction as the deletion, so that
// a failure leaves both stock and line as they were. The dataset's own DELETE then finds
// the row already gone.
bool giveBackStock(db::DatabaseModule& dm, db::Dataset& d) {
  // Answering no returns false, which vetoes the delete; the question defaults to no.
  if (App().rules.ConfirmDeletes && !AskYesNo(QString::fromUtf8(kDeleteLineQuestion), false)) return false;
  const double volume = Num(d, QStringLiteral("volume"));
  const QString code = d.value(QStringLiteral("productcode")).toString();
  // A line without a product code has no stock to give back; true lets the dataset delete it
  // normally.
  if (code.isEmpty()) return true;
  // Merging keeps the booked stock on the surviving line.
  const bool stock = volume != 0 && !LineRules().merging;
  const qint64 id = d.currentId();
  // A sales line with volume 5 puts 5 back into instock; a purchase line with volume 5 takes 5
  // out.
  const double change = IsPurchaseLine(d) ? -volume : volume;
  db::Connection& c = dm.connection();
  // What the line held on its order goes out of "I ordre" with it.
  QString error;
  DeleteReleasing(dm, QStringLiteral("DELETE FROM items WHERE id=?"), QStringLiteral("i.id=?"), id,
                  [&](QString*) {
                    // When no stock is to be moved (zero volume or merging), the update step
                    // reports success without running.
                    return !stock || ExecLogged(c,
                                                QStringLiteral("UPDATE ") + ProductTableIdent(dm) +
                                                    QStringLiteral(" SET instock=instock+? WHERE productcode=?"),
                                                {change, code});
                  },
                  &error);
  // Any error vetoes the dataset's own delete after telling the user.
  if (!error.isEmpty()) {
    ShowFailure(QStringLiteral("Kan ikke slette varelinjen og rette lageret: ") + error, QStringLiteral("Feil"));
    return false;
  }
  return true;
}

}  // namespace

void InstallLineRules(db::DatabaseModule& dm) {
  db::Dataset& items = dm.ItemsQuery();
  items.setRequiredFields({QStringLiteral("id"), QStringLiteral("productcode"), QStringLiteral("itemcount"),
                           QStringLiteral("volume"), QStringLiteral("VATcode")});
  items.addCalculatedField(QStringLiteral("priceVAT"), db::FieldKind::Float);
  items.addCalculatedField(QStringLiteral("sumVAT"), db::FieldKind::Float);
  // Each entry shows a display field by matching the line's key column to the id of a lookup
  // dataset and taking its result column; all four document kinds read "ordernumber".
  const struct {
    const char* name;
    const char* key;
    db::Dataset* lookup;
    const char* result;
  } lookups[] = {
      {"ordernumber", "orderid", &dm.OrderQS(), "ordernumber"},
      {"ponumber", "poid", &dm.PoQS(), "ordernumber"},
      {"offernumber", "offerid", &dm.OfferQS(), "ordernumber"},
      {"invoicenumber", "invoiceid", &dm.InvoiceQS(), "ordernumber"},
      {"projectnumber", "projectid", &dm.ProjectQS(), "projectnumber"},
      {"systemnumber", "subprojectid", &dm.SystemQS(), "systemnumber"},
  };
  for (const auto& l : lookups)
    items.addLookupField(QString::fromLatin1(l.name), QString::fromLatin1(l.key), l.lookup, QStringLiteral("id"),
                         QString::fromLatin1(l.result));

  // Money fields, the two calculated ones included, show two decimals.
  for (const char* money : {"price", "sum", "cost", "sumcost", "priceVAT", "sumVAT"})
    items.setDisplayDecimals(QString::fromLatin1(money), 2);
  db::Dataset::Rules& r = items.rules();
  r.newRecord.push_back(newLine);
  r.beforeSave.push_back(beforeSave);
  r.calcFields.push_back(calcFields);
  db::DatabaseModule* module = &dm;
  // The data module is captured by address, not copied.
  r.beforeDelete.push_back([module](db::Dataset& d) { return giveBackStock(*module, d); });
}

}  // namespace bedrivo::sales
