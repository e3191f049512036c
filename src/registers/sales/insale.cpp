#include "registers/sales/insale.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "registers/sales/line_support.h"
#include "registers/sales/orders.h"

#include <memory>

namespace bedrivo::sales {

namespace {

// The statuses whose lines hold nothing, as an SQL list.
QString releasedStatuses() {
  return QStringLiteral("'Faktura','Balanse','Ferdig','") + QString::fromUtf8(kOrderCredit) + QLatin1Char('\'');
}

// What one line holds, as SQL over items i joined to its order o.
QString heldSql() {
  return QStringLiteral("GREATEST(COALESCE(i.itemcount,0)-COALESCE(i.volume,0),0)");
}

}  // namespace

bool OrderHoldsForSale(const QString& status) {
  return !OrderDeliveryFrozen(status) && status != QLatin1String(kOrderCredit);
}

InsaleChange::InsaleChange(db::Connection& c, const QString& productTable) : c_(c), productTable_(productTable) {}

bool InsaleChange::held(const QString& lines, const QVariantList& values, QHash<QString, double>* out,
                        QString* error) {
  db::Result r;
  const QString sql = QStringLiteral("SELECT i.productcode, SUM(") + heldSql() +
                      QStringLiteral(") FROM items i JOIN orders o ON o.id=i.orderid WHERE (") + lines +
                      QStringLiteral(") AND i.productcode<>'' AND COALESCE(o.status,'') NOT IN (") +
                      releasedStatuses() + QStringLiteral(") GROUP BY i.productcode");
  if (!c_.queryParams(sql, values, r)) {
    if (error) *error = c_.lastError();
    return false;
  }
  for (int row = 0; row < r.rowCount(); ++row) (*out)[r.value(row, 0).toString()] += r.value(row, 1).toDouble();
  return true;
}

bool InsaleChange::Before(const QString& lines, const QVariantList& values, QString* error) {
  return held(lines, values, &before_, error);
}

bool InsaleChange::Apply(const QString& lines, const QVariantList& values, QString* error) {
  QHash<QString, double> after;
  if (!held(lines, values, &after, error)) return false;
  QHash<QString, double> change = after;
  for (auto it = before_.cbegin(); it != before_.cend(); ++it) change[it.key()] -= it.value();
  before_.clear();
  const QString sql = QStringLiteral("UPDATE ") + productTable_ +
                      QStringLiteral(" SET insale=COALESCE(insale,0)+? WHERE productcode=?");
  for (auto it = change.cbegin(); it != change.cend(); ++it) {
    if (it.value() == 0) continue;
    if (!ExecLogged(c_, sql, {it.value(), it.key()})) {
      if (error) *error = c_.lastError();
      return false;
    }
  }
  return true;
}

bool RecountInsale(db::Connection& c, const QString& productTable, int* changed, QString* error) {
  const QString sql =
      QStringLiteral("UPDATE ") + productTable + QStringLiteral(" p LEFT JOIN (SELECT i.productcode, SUM(") + heldSql() +
      QStringLiteral(") AS held FROM items i JOIN orders o ON o.id=i.orderid WHERE i.productcode<>'' AND "
                     "COALESCE(o.status,'') NOT IN (") +
      releasedStatuses() +
      QStringLiteral(") GROUP BY i.productcode) h ON h.productcode=p.productcode "
                     "SET p.insale=COALESCE(h.held,0) WHERE NOT (COALESCE(p.insale,0) <=> COALESCE(h.held,0))");
  if (!c.exec(sql)) {
    if (error) *error = c.lastError();
    return false;
  }
  if (changed) *changed = static_cast<int>(c.affectedRows());
  return true;
}

void InstallInsaleRules(db::DatabaseModule& dm) {
  db::DatabaseModule* module = &dm;
  // A line: what it held before the save (nothing when new), moved to what it holds
  // after, in the save's transaction.
  auto line = std::make_shared<std::unique_ptr<InsaleChange>>();
  db::Dataset::Rules& items = dm.ItemsQuery().rules();
  items.beforeSave.push_back([module, line](db::Dataset& d) {
    line->reset(new InsaleChange(module->connection(), ProductTableIdent(*module)));
    if (d.state() == db::Dataset::State::Insert) return true;
    QString error;
    if (!(*line)->Before(QStringLiteral("i.id=?"), {d.currentId()}, &error)) {
      ReportFailure(QStringLiteral("Kan ikke lese «I ordre» for varelinjen: ") + error);
      return false;
    }
    return true;
  });
  items.withSave.push_back([line](db::Dataset& d) {
    QString error;
    if (*line && !(*line)->Apply(QStringLiteral("i.id=?"), {d.value(QStringLiteral("id"))}, &error)) {
      ReportFailure(QStringLiteral("Kan ikke oppdatere «I ordre» for varelinjen: ") + error);
      return false;
    }
    return true;
  });

  // An order whose status starts or stops holding moves what its lines hold.
  auto order = std::make_shared<std::unique_ptr<InsaleChange>>();
  db::Dataset::Rules& orders = dm.OrderTable().rules();
  orders.beforeSave.push_back([module, order](db::Dataset& d) {
    order->reset();
    if (d.state() == db::Dataset::State::Insert) return true;
    const bool held = OrderHoldsForSale(d.oldValue(QStringLiteral("status")).toString());
    if (held == OrderHoldsForSale(d.value(QStringLiteral("status")).toString())) return true;
    order->reset(new InsaleChange(module->connection(), ProductTableIdent(*module)));
    QString error;
    if (!(*order)->Before(QStringLiteral("i.orderid=?"), {d.currentId()}, &error)) {
      ReportFailure(QStringLiteral("Kan ikke lese «I ordre» for ordren: ") + error);
      return false;
    }
    return true;
  });
  orders.withSave.push_back([order](db::Dataset& d) {
    QString error;
    if (*order && !(*order)->Apply(QStringLiteral("i.orderid=?"), {d.value(QStringLiteral("id"))}, &error)) {
      ReportFailure(QStringLiteral("Kan ikke oppdatere «I ordre» for ordren: ") + error);
      return false;
    }
    return true;
  });
  // A deleted order's lines stay, but hold nothing any more: the deletion and the release
  // in one transaction (the dataset's own DELETE then finds the row gone).
  orders.beforeDelete.push_back([module](db::Dataset& d) {
    db::Connection& c = module->connection();
    const qint64 id = d.currentId();
    InsaleChange change(c, ProductTableIdent(*module));
    QString error;
    {
      db::TransactionGuard tx(c);
      if (!tx.ok()) error = c.lastError();
      if (error.isEmpty()) change.Before(QStringLiteral("i.orderid=?"), {id}, &error);
      if (error.isEmpty() && !ExecLogged(c, QStringLiteral("DELETE FROM orders WHERE id=?"), {id}))
        error = c.lastError();
      if (error.isEmpty()) change.Apply(QStringLiteral("i.orderid=?"), {id}, &error);
      if (error.isEmpty() && !tx.commit()) error = c.lastError();
    }
    if (!error.isEmpty()) {
      ReportFailure(QStringLiteral("Kan ikke slette ordren: ") + error);
      return false;
    }
    return true;
  });
}

}  // namespace bedrivo::sales
