/*
 * Actions on the product register's current record or its whole list. They toggle the favourite
 * flag, move stock by one, fetch products into the open invoice, order, offer or purchase order,
 * and fill a purchase order up to each product's maximum stock. They also set cost from weight and
 * fix Nordic capitals in product texts. Each action that changes the table first posts any pending
 * edit through saveOpenEdit and reports failures with ShowFailure. The actions that walk the list
 * loop over a copy of its ids, locate each record in turn and return to the record that was
 * current before.
 */
#include "registers/products/product_actions.h"

#include "db/database_module.h"
#include "db/sql_literals.h"
#include "db/wait_cursor.h"
#include "foundation/ask.h"
#include "foundation/app_context.h"
#include "foundation/number_text.h"
#include "registers/products/recalculate_products.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/line_support.h"

#include <QDateTime>

namespace bedrivo::products {

namespace {

// Returns true when nothing is being edited or the post succeeds. A failed post is cancelled,
// which discards the pending changes, and the error is shown.
bool saveOpenEdit(db::Dataset& p) {
  if (!p.isEditing() || p.post()) return true;
  const QString err = p.lastError();
  p.cancel();
  ShowFailure(QStringLiteral("Kan ikke lagre varen: ") + err, QStringLiteral("Feil"));
  return false;
}

QString documentNumber(db::Dataset& d) {
  // Returns empty when the document's table is closed or has no current record.
  return d.isOpen() && d.hasCurrent() ? d.value(QStringLiteral("ordernumber")).toString() : QString();
}

// Tests only ASCII letters, so Ø, å and other non-ASCII letters count as neither lower nor upper
// case.
bool isAsciiLower(QChar c) { return c.unicode() >= 'a' && c.unicode() <= 'z'; }
bool isAsciiUpper(QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; }

}  // namespace

bool ToggleFavourite(db::DatabaseModule& dm) {
  db::Dataset& p = dm.ProductTable();
  if (!p.hasCurrent() || !saveOpenEdit(p)) return false;
  if (!p.edit()) {
    ShowFailure(QStringLiteral("Kan ikke endre varen: ") + p.lastError(), QStringLiteral("Feil"));
    return false;
  }
  // 1 becomes 0, and any other value, including NULL, becomes 1.
  p.setValue(QStringLiteral("user_favorite"), p.value(QStringLiteral("user_favorite")).toInt() == 1 ? 0 : 1);
  if (p.post()) return true;
  const QString err = p.lastError();
  const bool vetoed = p.lastWasVetoed();
  p.cancel();
  // A post stopped by a veto is cancelled quietly, with no message.
  if (!vetoed) ShowFailure(QStringLiteral("Kan ikke lagre varen: ") + err, QStringLiteral("Feil"));
  return false;
}

bool ChangeStockByOne(db::DatabaseModule& dm, int delta) {
  db::Dataset& p = dm.ProductTable();
  if (!p.hasCurrent() || !saveOpenEdit(p)) return false;
  if (p.isReadOnly()) {
    ShowFailure(QStringLiteral("Du har ikke skrivetilgang til vareregisteret"), QStringLiteral("Feil"));
    return false;
  }
  // A positive delta stamps `lastorder`; zero or a negative delta stamps `lastsale`.
  const QString moved = delta > 0 ? QStringLiteral("lastorder") : QStringLiteral("lastsale");
  if (!db::ExecLogged(dm.connection(),
                         QStringLiteral("UPDATE ") + sales::ProductTableIdent(dm) +
                             QStringLiteral(" SET instock=instock+?, ") + moved + QStringLiteral("=? WHERE id=?"),
                         {delta, QDateTime::currentDateTime(), p.currentId()})) {
    ShowFailure(QStringLiteral("Kan ikke endre lagerbeholdningen: ") + dm.connection().lastError(), QStringLiteral("Feil"));
    return false;
  }
  // The UPDATE bypasses the dataset, so the refresh is what shows the new stock.
  return p.refresh();
}

QString FetchCaption(db::DatabaseModule& dm) {
  const CurrentDocumentContext& c = App().doc;
  QString caption;
  // Later checks overwrite earlier ones, so when several ids are set the purchase order wins, then
  // the offer, the order and the invoice.
  if (c.CurrentInvoiceId != 0) caption = QStringLiteral("Hent til faktura ") + documentNumber(dm.InvoiceTable());
  if (c.CurrentOrderId != 0) caption = QStringLiteral("Hent til ordre ") + documentNumber(dm.OrderTable());
  if (c.CurrentOfferId != 0) caption = QStringLiteral("Hent til tilbud ") + documentNumber(dm.OfferTable());
  if (c.CurrentPOId != 0) caption = QStringLiteral("Hent til bestilling ") + documentNumber(dm.POTable());
  return caption;
}

QString FetchAllCaption(db::DatabaseModule& dm) {
  if (App().doc.CurrentPOId == 0) return QString();
  return QStringLiteral("Hent alle til bestilling ") + documentNumber(dm.POTable());
}

bool FetchToDocument(db::DatabaseModule& dm) { return sales::AddProductLine(dm, true, 1); }

int FetchAllToPurchaseOrder(db::DatabaseModule& dm) {
  if (App().doc.CurrentPOId == 0) return 0;
  db::Dataset& p = dm.ProductTable();
  if (!p.isOpen() || !saveOpenEdit(p)) return 0;
  db::WaitCursor wait;
  const qint64 back = p.currentId();
  int made = 0;
  // Walks a copy of the id list taken before the loop. For example, maxstock 10 with instock 4
  // orders 6, and products at or above their maximum are passed over.
  for (qint64 id : std::vector<qint64>(p.ids())) {
    if (!p.locate(id)) continue;
    const double toOrder = sales::Num(p, QStringLiteral("maxstock")) - sales::Num(p, QStringLiteral("instock"));
    if (toOrder <= 0) continue;
    sales::ProductForLine product;
    sales::CurrentProduct(dm, &product);
    // The first failed line stops the walk, and the lines already added stay.
    if (!sales::AddProductLine(dm, product, true, toOrder)) break;
    ++made;
  }
  // An id of 0 means no record was current, so none is re-located.
  if (back) p.locate(back);
  return made;
}

bool AdjustPricesByWeight(db::DatabaseModule& dm, const QString& productGroup, const QString& kiloPriceText) {
  const double kilo = ParseNumber(kiloPriceText);
  // A kilo price of 0 changes nothing and shows no message.
  if (kilo == 0) return false;
  if (!saveOpenEdit(dm.ProductTable())) return false;
  // Only products of the group with a positive weight are set, to weight times the kilo price. The
  // full recalculation that follows carries the new costs into the prices.
  const QString sql = QStringLiteral("UPDATE ") + sales::ProductTableIdent(dm) + QStringLiteral(" SET cost=weight*") +
                      db::SqlNumber(kilo) + QStringLiteral(" WHERE productgroup=") + db::SqlText(productGroup) +
                      QStringLiteral(" AND weight>0");
  if (!dm.ExecuteSql(sql)) {
    ShowFailure(QStringLiteral("Kan ikke justere prisene: ") + dm.SQLCommand().lastError(), QStringLiteral("Feil"));
    return false;
  }
  return RecalculateAllProducts(dm);
}

QString FixUpperCaseNordic(const QString& text) {
  static const QString upper = QStringLiteral("ØÅÆ"), lower = QStringLiteral("øåæ");
  QString s = text;
  bool changed = true;
  while (changed) {
    changed = false;
    // Starts at index 1, so the first character is never changed. A capital is lowered after an
    // ASCII lowercase letter, or between an ASCII capital and an ASCII lowercase letter. For
    // example, "BrØd" becomes "Brød" and "KÅre" becomes "Kåre", while "BRØD" is left as it is.
    for (qsizetype i = 1; i < s.size(); ++i) {
      const qsizetype which = upper.indexOf(s[i]);
      if (which < 0) continue;
      const QChar before = s[i - 1];
      const bool after = i + 1 < s.size() && isAsciiLower(s[i + 1]);
      if (isAsciiLower(before) || (isAsciiUpper(before) && after)) {
        s[i] = lower[which];
        changed = true;
      }
    }
  }
  return s;
}

int FixProductTexts(db::DatabaseModule& dm) {
  db::Dataset& p = dm.ProductTable();
  if (!p.isOpen() || !saveOpenEdit(p)) return 0;
  db::WaitCursor wait;
  const qint64 back = p.currentId();
  int changed = 0;
  QString error;
  for (qint64 id : std::vector<qint64>(p.ids())) {
    if (!p.locate(id)) continue;
    const QString text = p.value(QStringLiteral("producttext")).toString();
    const QString fixed = FixUpperCaseNordic(text);
    if (fixed == text) continue;
    if (!p.edit() || !p.setValue(QStringLiteral("producttext"), fixed) || !p.post()) {
      // When the dataset gives no reason, the message says "avbrutt".
      error = p.lastError().isEmpty() ? QStringLiteral("avbrutt") : p.lastError();
      p.cancel();
      break;
    }
    ++changed;
  }
  // The earlier record is re-located before any message is shown. Texts posted before the failure
  // stay changed, and -1 reports the failure.
  if (back) p.locate(back);
  if (!error.isEmpty()) {
    ShowFailure(QStringLiteral("Kan ikke rette varetekstene: ") + error, QStringLiteral("Feil"));
    return -1;
  }
  return changed;
}

}  // namespace bedrivo::products
