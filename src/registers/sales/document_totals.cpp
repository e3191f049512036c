/*
 * Recomputes a document's header sums from its item lines in three ways: through the datasets for
 * the current document, with plain SQL for one document id, and with one UPDATE for every document
 * of a kind. All three apply the same rules. The sums, cost, weight, profit and VAT are rounded to
 * cents. Each line's VAT is its sum (its sumcost on purchase orders) times its code's rate. With
 * pricelock 1, profit and VAT come from lockedprice at the header's vatcode instead.
 */
#include "registers/sales/document_totals.h"

#include "db/database_module.h"
#include "db/wait_cursor.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "registers/ledger/vat_rates.h"
#include "registers/sales/line_rules.h"
#include "registers/sales/line_support.h"

#include <cmath>

namespace bedrivo::sales {

namespace {

// Rounds half away from zero at two decimals. For example, 0.125 becomes 0.13 and -0.125 becomes
// -0.13.
double cents(double v) { return std::round(v * 100) / 100; }

}  // namespace

bool OrderTotalsFrozen(const QString& status) { return RulesOfStatus(DocumentKind::Order, status).totalsFrozen; }

bool SumDocumentLines(db::DatabaseModule& dm, DocumentKind kind) {
  db::Dataset& doc = DocumentTable(dm, kind);
  db::Dataset& items = dm.ItemsQuery();
  db::WaitCursor wait;
  // Without a current saved document, only the line filter (id 0) is set below and nothing is
  // summed.
  const bool hasDoc = doc.isOpen() && doc.hasCurrent() && doc.currentId() > 0;
  // A pending header edit is saved first. If that fails, the edit is cancelled so the dataset is
  // not left in edit state.
  if (doc.isEditing() && !doc.post()) {
    const QString err = doc.lastError();
    doc.cancel();
    ShowFailure(QStringLiteral("Kan ikke lagre dokumentet: ") + err, QStringLiteral("Feil"));
    return false;
  }
  const QString lineFilter = DocumentLineFilter(kind, hasDoc ? doc.currentId() : 0);
  const QString status = hasDoc ? doc.value(QStringLiteral("status")).toString() : QString();
  // Frozen totals, a read-only line query or no document all end here: the lines are shown, but
  // nothing is written.
  if (!hasDoc || (kind == DocumentKind::Order && OrderTotalsFrozen(status)) ||
      (kind == DocumentKind::Invoice && RulesOfStatus(kind, status, doc.value(QStringLiteral("payd")).toInt()).totalsFrozen) ||
      items.isReadOnly())
    return SetItemsFilter(dm, lineFilter);

  // The document's links go into every line with one statement before the lines are read
  // (rows that have them already are not written). A line is saved through its rules only
  // when its stored sums are not what the rules give (changed elsewhere), so summing an
  // unchanged document writes nothing.
  QVariantList links = {doc.value(QStringLiteral("projectid")), doc.value(QStringLiteral("systemid")),
                        doc.value(QStringLiteral("assetid")), doc.value(QStringLiteral("jobid")),
                        doc.value(QStringLiteral("companyid"))};
  // The document id goes last, so it binds to the "=?" of the WHERE clause after the five link
  // values.
  links << doc.currentId();
  LineTotals t;
  QString lastMark, error;
  {
    // The link update and any re-saved lines are committed together, and only when every step
    // succeeds.
    db::TransactionGuard tx(dm.connection());
    if (!tx.ok()) error = dm.connection().lastError();
    if (error.isEmpty() &&
        !ExecLogged(dm.connection(),
                    QStringLiteral("UPDATE items SET projectid=?, subprojectid=?, assetid=?, jobid=?, customerid=? "
                                   "WHERE ") +
                        DocumentIdColumn(kind) + QStringLiteral("=?"),
                    links))
      error = dm.connection().lastError();
    if (error.isEmpty() && !SetItemsFilter(dm, lineFilter)) error = items.lastError();
    for (int r = 0; error.isEmpty() && r < items.rowCount(); ++r) {
      if (!items.moveTo(r)) continue;
      const LineAmounts a = LineSums(items);
      // Exact comparison: only a line whose stored values differ from what LineSums gives is
      // edited and saved.
      if ((Num(items, QStringLiteral("sum")) != a.sum || Num(items, QStringLiteral("sumcost")) != a.sumcost ||
           Num(items, QStringLiteral("itemremain")) != a.itemremain) &&
          !EditAndSave(items, [](db::Dataset&) {})) {
        // A save that fails without an error text was refused by a rule, and is reported as
        // "avbrutt".
        error = items.lastError().isEmpty() ? QStringLiteral("avbrutt") : items.lastError();
        break;
      }
      // The totals add up what the lines hold after their save.
      const QVariant code = items.value(QStringLiteral("VATcode"));
      const double sum = Num(items, QStringLiteral("sum")), sumcost = Num(items, QStringLiteral("sumcost"));
      t.sum += sum;
      t.sumcost += sumcost;
      t.weight += Num(items, QStringLiteral("itemcount")) * Num(items, QStringLiteral("weight"));
      // VAT is a percentage of the base. For example, a line sum of 200 with a rate of 25 adds 50.
      t.vat += (kind == DocumentKind::PurchaseOrder ? sumcost : sum) / 100 * ledger::VatRate(code);
      lastMark = items.value(QStringLiteral("mark")).toString();
      ++t.lines;
    }
    if (error.isEmpty() && !tx.commit()) error = dm.connection().lastError();
  }
  if (!error.isEmpty()) {
    // The lines are re-read so that the list matches the database after a failed run.
    items.refresh();
    ShowFailure(QStringLiteral("Kan ikke summere varelinjene: ") + error, QStringLiteral("Feil"));
    return false;
  }
  // LastItemMark keeps the mark of the last line read, and only when the document has at least one
  // line.
  if (t.lines > 0) App().doc.LastItemMark = lastMark;
  // For a read-only header, the lines are still checked and saved, but the header sums are not
  // written.
  if (doc.isReadOnly()) return true;

  double profit, vat;
  if (doc.value(QStringLiteral("pricelock")).toInt() == 1) {
    const double locked = doc.value(QStringLiteral("lockedprice")).toDouble();
    // With a price lock, profit is the locked price minus the rounded cost. For example, locked
    // 1000 and cost 600 give profit 400, and at a rate of 25 the VAT is 250.
    profit = locked - cents(t.sumcost);
    vat = locked / 100 * ledger::VatRate(doc.value(QStringLiteral("vatcode")));
  } else {
    profit = cents(t.sum) - cents(t.sumcost);
    vat = t.vat;
  }
  if (!doc.edit()) {
    ShowFailure(QStringLiteral("Kan ikke oppdatere summene: ") + doc.lastError(), QStringLiteral("Feil"));
    return false;
  }
  doc.setValue(QStringLiteral("ordercost"), cents(t.sumcost));
  doc.setValue(QStringLiteral("ordertotal"), cents(t.sum));
  doc.setValue(QStringLiteral("weight"), cents(t.weight));
  doc.setValue(QStringLiteral("profit"), cents(profit));
  doc.setValue(QStringLiteral("orderVAT"), cents(vat));
  if (!doc.post()) {
    const QString err = doc.lastError();
    doc.cancel();
    // A save refused by a rule shows no second message here.
    if (!doc.lastWasVetoed()) ShowFailure(QStringLiteral("Kan ikke lagre summene: ") + err, QStringLiteral("Feil"));
    return false;
  }
  return true;
}

bool SumDocumentTotals(db::Connection& c, DocumentKind kind, qint64 id, QString* error) {
  // The same table names as DocumentTableName.
  const QString table = DocumentKind::Order == kind           ? QStringLiteral("orders")
                        : DocumentKind::Invoice == kind       ? QStringLiteral("invoice")
                        : DocumentKind::Offer == kind         ? QStringLiteral("offer")
                                                              : QStringLiteral("po");
  db::Result lines, head;
  if (!c.queryParams(QStringLiteral("SELECT sum, sumcost, itemcount, weight, VATcode FROM items WHERE ") +
                         DocumentIdColumn(kind) + QStringLiteral("=?"),
                     {id}, lines) ||
      !c.queryParams(QStringLiteral("SELECT pricelock, lockedprice, vatcode FROM `%1` WHERE id=?").arg(table), {id},
                     head)) {
    if (error) *error = c.lastError();
    return false;
  }
  // NULL columns count as 0.
  const auto num = [](const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); };
  LineTotals t;
  for (int r = 0; r < lines.rowCount(); ++r) {
    const double sum = num(lines.value(r, 0)), sumcost = num(lines.value(r, 1));
    t.sum += sum;
    t.sumcost += sumcost;
    t.weight += num(lines.value(r, 2)) * num(lines.value(r, 3));
    t.vat += (kind == DocumentKind::PurchaseOrder ? sumcost : sum) / 100 * ledger::VatRate(lines.value(r, 4));
  }
  double profit = cents(t.sum) - cents(t.sumcost), vat = t.vat;
  // If the head row is missing, the unlocked sums are kept. The UPDATE below then matches no row.
  if (head.rowCount() && head.value(0, 0).toInt() == 1) {
    const double locked = num(head.value(0, 1));
    profit = locked - cents(t.sumcost);
    vat = locked / 100 * ledger::VatRate(head.value(0, 2));
  }
  if (!c.execParams(QStringLiteral("UPDATE `%1` SET ordercost=?, ordertotal=?, weight=?, profit=?, orderVAT=? WHERE id=?")
                        .arg(table),
                    {cents(t.sumcost), cents(t.sum), cents(t.weight), cents(profit), cents(vat), id})) {
    if (error) *error = c.lastError();
    return false;
  }
  return true;
}

bool SumAllDocumentTotals(db::Connection& c, DocumentKind kind, QString* error) {
  const QString table = DocumentKind::Order == kind           ? QStringLiteral("orders")
                        : DocumentKind::Invoice == kind       ? QStringLiteral("invoice")
                        : DocumentKind::Offer == kind         ? QStringLiteral("offer")
                                                              : QStringLiteral("po");
  // The rate of a code as VatRate gives it: 0 for NULL's code 0's rate, 0 % outside the table.
  const auto rate = [](const QString& code) {
    // COALESCE maps NULL to code 0. Codes outside 0 to kVatCodeCount-1 fall to ELSE and get a rate
    // of 0.
    QString out = QStringLiteral("CASE COALESCE(%1,0)").arg(code);
    for (int i = 0; i < ledger::kVatCodeCount; ++i)
      out += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(ledger::VatRates[i]);
    return out + QStringLiteral(" ELSE 0 END");
  };
  const QString column = DocumentIdColumn(kind);
  const QString vatBase = kind == DocumentKind::PurchaseOrder ? QStringLiteral("sumcost") : QStringLiteral("sum");
  // cents() on the server: half away from zero, as std::round (ROUND of a DOUBLE rounds
  // half to even).
  const auto cents = [](const QString& e) { return QStringLiteral("(SIGN(%1)*FLOOR(ABS(%1)*100+0.5)/100)").arg(e); };
  const QString s = QStringLiteral("COALESCE(l.s,0)"), sc = QStringLiteral("COALESCE(l.sc,0)");
  const QString profit = QStringLiteral("IF(d.pricelock=1, COALESCE(d.lockedprice,0), %1) - %2").arg(cents(s), cents(sc));
  const QString vat = QStringLiteral("IF(d.pricelock=1, COALESCE(d.lockedprice,0)/100*(%1), COALESCE(l.v,0))")
                          .arg(rate(QStringLiteral("d.vatcode")));
  // The UPDATE has no WHERE, so every document of the kind is rewritten. The LEFT JOIN gives
  // documents without lines zero sums instead of skipping them.
  const QString sql =
      QStringLiteral(
          "UPDATE `%1` d LEFT JOIN (SELECT %2 AS doc, SUM(COALESCE(sum,0)) AS s, SUM(COALESCE(sumcost,0)) AS sc, "
          "SUM(COALESCE(itemcount,0)*COALESCE(weight,0)) AS w, SUM(COALESCE(%3,0)/100*(%4)) AS v FROM items "
          "WHERE %2 IS NOT NULL GROUP BY %2) l ON l.doc=d.id SET d.ordercost=%5, d.ordertotal=%6, d.weight=%7, "
          "d.profit=%8, d.orderVAT=%9")
          .arg(table, column, vatBase, rate(QStringLiteral("VATcode")), cents(sc), cents(s),
               cents(QStringLiteral("COALESCE(l.w,0)")), cents(profit), cents(vat));
  if (!c.exec(sql)) {
    if (error) *error = c.lastError();
    return false;
  }
  return true;
}

bool SumDocumentLines(db::DatabaseModule& dm) {
  DocumentKind kind;
  // When the context has no document kind, the lines are only refreshed and nothing is summed.
  if (!ContextDocumentKind(&kind)) return RefreshItems(dm);
  return SumDocumentLines(dm, kind);
}

}  // namespace bedrivo::sales
