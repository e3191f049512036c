/*
 * Bulk price edits on the sales lines. linesToChange is the common gate: an open query with lines,
 * and the write right. Each change is applied through WalkLines with EditAndSave, so every line is
 * edited and saved in turn. The product-based updates read real_cost, price, text and internal
 * work per line by code. When work is asked for, they add work hours times the hourly cost or
 * hourly price from the settings.
 */
#include "registers/sales/bulk_line_prices.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/number_text.h"
#include "registers/sales/line_support.h"

#include <cmath>

namespace bedrivo::sales {

// Rounding to cents first keeps float noise from lifting a price: 99.001 gives round(9900.1) =
// 9900, then 99.00, then ceil 99, while 99.10 gives 100.
double RoundUpCents(double value) { return std::ceil(std::round(value * 100) / 100); }

namespace {

// No lines fails silently, while a missing write right is reported; callers ask their question
// only after this passes.
bool linesToChange(db::DatabaseModule& dm) {
  db::Dataset& items = dm.ItemsQuery();
  if (!items.isOpen() || items.isEmpty()) return false;
  if (!CanWriteLines()) {
    ShowFailure(QStringLiteral("Du har ikke skrivetilgang til varelinjene"), QStringLiteral("Feil"));
    return false;
  }
  return true;
}

bool everyLine(db::DatabaseModule& dm, const QString& what, const std::function<void(db::Dataset&)>& change) {
  return WalkLines(dm, what, [&](db::Dataset& d) { return EditAndSave(d, change); });
}

struct ProductPrices {
  bool found = false;
  double realCost = 0, price = 0, work = 0;
  QString text;
};

// An empty code, a failed query and an unknown code all give found = false, so the line is left as
// it is.
ProductPrices productOf(db::DatabaseModule& dm, const QString& code) {
  ProductPrices p;
  db::Result r;
  if (code.isEmpty() ||
      !dm.connection().queryParams(QStringLiteral("SELECT real_cost,price,producttext,internalwork FROM ") +
                                       ProductTableIdent(dm) + QStringLiteral(" WHERE productcode=? LIMIT 1"),
                                   {code}, r) ||
      r.rowCount() == 0)
    return p;
  p.found = true;
  p.realCost = r.value(0, 0).toDouble();
  p.price = r.value(0, 1).toDouble();
  p.text = r.value(0, 2).toString();
  p.work = r.value(0, 3).toDouble();
  return p;
}

// The line takes the product's values (with work when asked); a code not in the register
// leaves the line's values, and it is saved all the same so that its sums follow.
bool fromProduct(db::DatabaseModule& dm, db::Dataset& d, bool withWork, double workCost, double workPrice) {
  const ProductPrices p = productOf(dm, d.value(QStringLiteral("productcode")).toString());
  return EditAndSave(d, [&](db::Dataset& e) {
    if (!p.found) return;
    // With work, cost becomes real_cost + work × hourly cost: real_cost 100, 0.5 hours,
    // Arbeid_Kostpris 400 gives 300. Price is built the same way with Arbeid_Timepris.
    e.setValue(QStringLiteral("cost"), withWork ? p.realCost + p.work * workCost : p.realCost);
    e.setValue(QStringLiteral("price"), withWork ? p.price + p.work * workPrice : p.price);
    e.setValue(QStringLiteral("producttext"), p.text);
  });
}

bool currentLineFromProduct(db::DatabaseModule& dm, bool withWork) {
  db::Dataset& items = dm.ItemsQuery();
  if (!linesToChange(dm) || !items.hasCurrent()) return false;
  // The settings are read once per call; allLinesFromProduct likewise reads them before the walk,
  // not per line.
  const double k = SettingNumber(QStringLiteral("Arbeid_Kostpris")), p = SettingNumber(QStringLiteral("Arbeid_Timepris"));
  if (fromProduct(dm, items, withWork, k, p)) return true;
  ShowFailure(QStringLiteral("Kan ikke oppdatere varelinjen: ") + items.lastError(), QStringLiteral("Feil"));
  return false;
}

bool allLinesFromProduct(db::DatabaseModule& dm, bool withWork) {
  const double k = SettingNumber(QStringLiteral("Arbeid_Kostpris")), p = SettingNumber(QStringLiteral("Arbeid_Timepris"));
  return WalkLines(dm, QStringLiteral("Kan ikke oppdatere varelinjene"),
                   [&](db::Dataset& d) { return fromProduct(dm, d, withWork, k, p); });
}

}  // namespace

bool SetDiscountOnAllLines(db::DatabaseModule& dm) {
  db::Dataset& items = dm.ItemsQuery();
  if (!linesToChange(dm) || !items.hasCurrent()) return false;
  // The discount is formatted for the question and then parsed back from the same text, so every
  // line gets exactly the number the user saw and agreed to.
  const QString d = FormatNumberTrim(100, 2, Num(items, QStringLiteral("discount")));
  if (!AskYesNo(QStringLiteral("Sett ") + d + QStringLiteral("% rabatt på alle varelinjer?"), true)) return false;
  const double discount = ParseNumber(d);
  return everyLine(dm, QStringLiteral("Kan ikke sette rabatt"),
                   [&](db::Dataset& e) { e.setValue(QStringLiteral("discount"), discount); });
}

bool RoundUpAllPrices(db::DatabaseModule& dm) {
  if (!linesToChange(dm) || !AskYesNo(QStringLiteral("Rund opp utpriser på alle varelinjer?"), true)) return false;
  return everyLine(dm, QStringLiteral("Kan ikke runde av utprisene"), [](db::Dataset& e) {
    e.setValue(QStringLiteral("price"), RoundUpCents(Num(e, QStringLiteral("price"))));
  });
}

bool ZeroPricesWithCost(db::DatabaseModule& dm) {
  if (!linesToChange(dm) ||
      !AskYesNo(QStringLiteral("Vil du sette utpriser til 0 (untatt der kostpris er 0)?"), false))
    return false;
  return WalkLines(dm, QStringLiteral("Kan ikke sette utprisene til 0"), [](db::Dataset& d) {
    // A line with cost 0 or less returns true without editing, so the walk goes on and that line
    // keeps its price.
    if (Num(d, QStringLiteral("cost")) <= 0) return true;
    return EditAndSave(d, [](db::Dataset& e) { e.setValue(QStringLiteral("price"), 0); });
  });
}

bool ZeroAllPrices(db::DatabaseModule& dm) {
  if (!linesToChange(dm) || !AskYesNo(QStringLiteral("Vil du sette utprisen til 0,- på alle varelinjer?"), false))
    return false;
  return everyLine(dm, QStringLiteral("Kan ikke sette utprisene til 0"),
                   [](db::Dataset& e) { e.setValue(QStringLiteral("price"), 0); });
}

bool SetVatCodeOnAllLines(db::DatabaseModule& dm, DocumentKind kind) {
  db::Dataset& doc = DocumentTable(dm, kind);
  // A pending edit of the document is saved first, so the VAT code read below is the one stored.
  // Its error is read before cancel discards the edit.
  if (doc.isEditing() && !doc.post()) {
    const QString err = doc.lastError();
    doc.cancel();
    ShowFailure(QStringLiteral("Kan ikke lagre dokumentet: ") + err, QStringLiteral("Feil"));
    return false;
  }
  if (!doc.hasCurrent()) return false;
  const int code = doc.value(QStringLiteral("vatcode")).toInt();
  // CurrentVatCode is set before the line check, so it follows the document even when there are no
  // lines or no write right.
  App().doc.CurrentVatCode = code;
  if (!linesToChange(dm)) return false;
  return everyLine(dm, QStringLiteral("Kan ikke sette momskoden"),
                   [&](db::Dataset& e) { e.setValue(QStringLiteral("VATcode"), code); });
}

bool UpdateLineFromProduct(db::DatabaseModule& dm) { return currentLineFromProduct(dm, false); }

bool UpdateAllLinesFromProduct(db::DatabaseModule& dm) {
  if (!linesToChange(dm) || !AskYesNo(QStringLiteral("Vil du oppdatere pris på alle varelinjer?"), false)) return false;
  return allLinesFromProduct(dm, false);
}

bool AddWorkToLine(db::DatabaseModule& dm) { return currentLineFromProduct(dm, true); }

// Unlike UpdateAllLinesFromProduct, this asks no question before changing every line.
bool AddWorkToAllLines(db::DatabaseModule& dm) {
  if (!linesToChange(dm)) return false;
  return allLinesFromProduct(dm, true);
}

}  // namespace bedrivo::sales
