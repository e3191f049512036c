#include "registers/sales/insale.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "foundation/ask.h"
#include "registers/sales/line_support.h"
#include "registers/sales/orders.h"

#include <functional>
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
  // Goods still to be delivered, on an order whose totals still follow its lines.
  const StatusRules r = RulesOfStatus(DocumentKind::Order, status);
  return !r.deliveryFrozen && !r.totalsFrozen;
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

bool DeleteReleasing(db::DatabaseModule& dm, const QString& deleteSql, const QString& lines, qint64 id,
                     const std::function<bool(QString*)>& also, QString* error) {
  db::Connection& c = dm.connection();
  InsaleChange change(c, ProductTableIdent(dm));
  db::TransactionGuard tx(c);
  if (!tx.ok()) *error = c.lastError();
  if (error->isEmpty()) change.Before(lines, {id}, error);
  if (error->isEmpty() && also && !also(error) && error->isEmpty()) *error = c.lastError();
  if (error->isEmpty() && !ExecLogged(c, deleteSql, {id})) *error = c.lastError();
  if (error->isEmpty()) change.Apply(lines, {id}, error);
  if (error->isEmpty() && !tx.commit()) *error = c.lastError();
  return error->isEmpty();
}

namespace {

// Before a save of `table` whose `changes` says it may change what lines hold: what the
// lines of `lines` (with the record's id) hold; in the save's transaction, the difference.
void keepOnSave(db::DatabaseModule& dm, db::Dataset& table, const QString& lines, const QString& what,
                const std::function<bool(db::Dataset&)>& changes) {
  db::DatabaseModule* module = &dm;
  auto change = std::make_shared<std::unique_ptr<InsaleChange>>();
  table.rules().beforeSave.push_back([module, change, lines, what, changes](db::Dataset& d) {
    change->reset();
    if (!changes(d)) return true;
    change->reset(new InsaleChange(module->connection(), ProductTableIdent(*module)));
    QString error;
    if (d.state() == db::Dataset::State::Insert || (*change)->Before(lines, {d.currentId()}, &error)) return true;
    ShowFailure(QStringLiteral("Kan ikke lese «I ordre» for ") + what + QStringLiteral(": ") + error, QStringLiteral("Feil"));
    return false;
  });
  table.rules().withSave.push_back([change, lines, what](db::Dataset& d) {
    QString error;
    if (!*change || (*change)->Apply(lines, {d.value(QStringLiteral("id"))}, &error)) return true;
    ShowFailure(QStringLiteral("Kan ikke oppdatere «I ordre» for ") + what + QStringLiteral(": ") + error, QStringLiteral("Feil"));
    return false;
  });
}

}  // namespace

void InstallInsaleRules(db::DatabaseModule& dm) {
  // A line: what it held before the save (nothing when new), moved to what it holds after.
  keepOnSave(dm, dm.ItemsQuery(), QStringLiteral("i.id=?"), QStringLiteral("varelinjen"),
             [](db::Dataset&) { return true; });
  // An order whose status starts or stops holding moves what its lines hold.
  keepOnSave(dm, dm.OrderTable(), QStringLiteral("i.orderid=?"), QStringLiteral("ordren"), [](db::Dataset& d) {
    return d.state() != db::Dataset::State::Insert &&
           OrderHoldsForSale(d.oldValue(QStringLiteral("status")).toString()) !=
               OrderHoldsForSale(d.value(QStringLiteral("status")).toString());
  });
  // A deleted order's lines stay, but hold nothing any more: the deletion and the release
  // in one transaction (the dataset's own DELETE then finds the row gone).
  db::DatabaseModule* module = &dm;
  dm.OrderTable().rules().beforeDelete.push_back([module](db::Dataset& d) {
    QString error;
    if (DeleteReleasing(*module, QStringLiteral("DELETE FROM orders WHERE id=?"), QStringLiteral("i.orderid=?"),
                        d.currentId(), nullptr, &error))
      return true;
    ShowFailure(QStringLiteral("Kan ikke slette ordren: ") + error, QStringLiteral("Feil"));
    return false;
  });
}

}  // namespace bedrivo::sales
