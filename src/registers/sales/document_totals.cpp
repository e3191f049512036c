#include "registers/sales/document_totals.h"

#include "db/database_module.h"
#include "db/wait_cursor.h"
#include "foundation/app_context.h"
#include "registers/sales/line_rules.h"
#include "registers/sales/line_support.h"
#include "registers/sales/vat_rates.h"

#include <cmath>

namespace bedrivo::sales {

namespace {

double cents(double v) { return std::round(v * 100) / 100; }

bool sameNumber(const QVariant& stored, const QVariant& wanted) {
  if (stored.isNull() || wanted.isNull()) return stored.isNull() == wanted.isNull();
  return stored.toDouble() == wanted.toDouble();
}

}  // namespace

bool OrderTotalsFrozen(const QString& status) {
  return status == QLatin1String("Faktura") || status == QLatin1String("Balanse") ||
         status == QLatin1String("Ferdig") || status == QLatin1String("Kreditordre");
}

bool SumDocumentLines(db::DatabaseModule& dm, DocumentKind kind) {
  db::Dataset& doc = DocumentTable(dm, kind);
  db::Dataset& items = dm.ItemsQuery();
  db::WaitCursor wait;
  const bool hasDoc = doc.isOpen() && doc.hasCurrent() && doc.currentId() > 0;
  if (doc.isEditing() && !doc.post()) {
    const QString err = doc.lastError();
    doc.cancel();
    ReportFailure(QStringLiteral("Kan ikke lagre dokumentet: ") + err);
    return false;
  }
  if (!SetItemsFilter(dm, DocumentLineFilter(kind, hasDoc ? doc.currentId() : 0))) return false;
  if (!hasDoc) return true;
  if (kind == DocumentKind::Order && OrderTotalsFrozen(doc.value(QStringLiteral("status")).toString())) return true;
  if (items.isReadOnly()) return true;

  // The document's links go into every line; a line is written only when something of it
  // changes (its sums included), so summing an unchanged document writes nothing.
  const QVariant projectId = doc.value(QStringLiteral("projectid"));
  const QVariant subProjectId = doc.value(QStringLiteral("systemid"));
  const QVariant assetId = doc.value(QStringLiteral("assetid"));
  const QVariant jobId = doc.value(QStringLiteral("jobid"));
  const QVariant companyId = doc.value(QStringLiteral("companyid"));
  LineTotals t;
  QString lastMark;
  const bool ok = WalkLines(dm, QStringLiteral("Kan ikke summere varelinjene"), [&](db::Dataset& d) {
    const LineAmounts a = LineSums(d);
    const bool same = sameNumber(d.value(QStringLiteral("projectid")), projectId) &&
                      sameNumber(d.value(QStringLiteral("subprojectid")), subProjectId) &&
                      sameNumber(d.value(QStringLiteral("assetid")), assetId) &&
                      sameNumber(d.value(QStringLiteral("jobid")), jobId) &&
                      sameNumber(d.value(QStringLiteral("customerid")), companyId) &&
                      Num(d, QStringLiteral("sum")) == a.sum && Num(d, QStringLiteral("sumcost")) == a.sumcost &&
                      Num(d, QStringLiteral("itemremain")) == a.itemremain;
    if (!same && !EditAndSave(d, [&](db::Dataset& e) {
          e.setValue(QStringLiteral("projectid"), projectId);
          e.setValue(QStringLiteral("subprojectid"), subProjectId);
          e.setValue(QStringLiteral("assetid"), assetId);
          e.setValue(QStringLiteral("jobid"), jobId);
          e.setValue(QStringLiteral("customerid"), companyId);
        }))
      return false;
    // The totals add up what the lines hold after their save.
    const QVariant code = d.value(QStringLiteral("VATcode"));
    const double sum = Num(d, QStringLiteral("sum")), sumcost = Num(d, QStringLiteral("sumcost"));
    t.sum += sum;
    t.sumcost += sumcost;
    t.weight += Num(d, QStringLiteral("itemcount")) * Num(d, QStringLiteral("weight"));
    t.vat += (kind == DocumentKind::PurchaseOrder ? sumcost : sum) / 100 * VatRate(code);
    lastMark = d.value(QStringLiteral("mark")).toString();
    ++t.lines;
    return true;
  });
  if (!ok) return false;
  if (t.lines > 0) App().doc.LastItemMark = lastMark;
  if (doc.isReadOnly()) return true;

  double profit, vat;
  if (doc.value(QStringLiteral("pricelock")).toInt() == 1) {
    const double locked = doc.value(QStringLiteral("lockedprice")).toDouble();
    profit = locked - cents(t.sumcost);
    vat = locked / 100 * VatRate(doc.value(QStringLiteral("vatcode")));
  } else {
    profit = cents(t.sum) - cents(t.sumcost);
    vat = t.vat;
  }
  if (!doc.edit()) {
    ReportFailure(QStringLiteral("Kan ikke oppdatere summene: ") + doc.lastError());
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
    if (!doc.lastWasVetoed()) ReportFailure(QStringLiteral("Kan ikke lagre summene: ") + err);
    return false;
  }
  return true;
}

bool SumDocumentLines(db::DatabaseModule& dm) {
  DocumentKind kind;
  if (!ContextDocumentKind(&kind)) return RefreshItems(dm);
  return SumDocumentLines(dm, kind);
}

}  // namespace bedrivo::sales
