/*
 * Recalculates product prices in bulk in two ways. RecalculateAllProducts runs the two UPDATE
 * statements of RecalculateStatements in one transaction on the table in use.
 * RecalculateListWithRounding instead edits and posts every record of the open list, so the
 * before-save rule and its rounding run on each. Both first post a pending edit and give up, with
 * the edit cancelled, when that fails.
 */
#include "registers/products/recalculate_products.h"

#include "db/database_module.h"
#include "db/sql_literals.h"
#include "db/wait_cursor.h"
#include "foundation/ask.h"
#include "foundation/app_context.h"
#include "registers/sales/line_support.h"

namespace bedrivo::products {

QStringList RecalculateStatements(const QString& table, int userId, int groupId) {
  // Nulls count as 0: cost 100, discount 10, freight 5 and direct cost 2 give 97.
  const QString realCost = QStringLiteral(
      "COALESCE(cost,0)-((COALESCE(cost,0)/100)*COALESCE(discount,0))+COALESCE(freight,0)+COALESCE(direct_cost,0)");
  const QString head = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET user=") + db::SqlInt(userId) +
                       QStringLiteral(", usergroup=") + db::SqlInt(groupId) + QStringLiteral(", real_cost=") + realCost;
  // Both statements skip rows with usertag 1. The first takes rows with no mark-up and the second
  // rows with some. With real cost 97, addsum 3 and addpercent 20, the second gives 97 + 3 + 19.4
  // = 119.4.
  return {head + QStringLiteral(", price=COALESCE(cost,0) WHERE COALESCE(addsum,0)=0 AND COALESCE(addpercent,0)=0 "
                                "AND COALESCE(usertag,0)<>1"),
          head + QStringLiteral(", price=(") + realCost + QStringLiteral(")+COALESCE(addsum,0)+(((") + realCost +
              QStringLiteral(")/100)*COALESCE(addpercent,0)) WHERE (COALESCE(addsum,0)<>0 OR "
                             "COALESCE(addpercent,0)<>0) AND COALESCE(usertag,0)<>1")};
}

bool RecalculateAllProducts(db::DatabaseModule& dm) {
  db::WaitCursor wait;
  db::Dataset& p = dm.ProductTable();
  // The pending edit is saved first so the bulk update does not overwrite it.
  if (p.isEditing() && !p.post()) {
    const QString err = p.lastError();
    p.cancel();
    ShowFailure(QStringLiteral("Kan ikke lagre varen: ") + err, QStringLiteral("Feil"));
    return false;
  }
  const QStringList sql =
      RecalculateStatements(sales::ProductTableIdent(dm), App().user.CurrentUserId, App().user.CurrentGroupId);
  bool ok;
  {
    db::TransactionGuard tx(dm.connection());
    // The statements run in order; any failure stops the chain before the commit.
    ok = tx.ok() && dm.ExecuteSql(sql[0]) && dm.ExecuteSql(sql[1]) && tx.commit();
  }
  // The list is reloaded whether or not the update succeeded.
  if (p.isOpen()) p.refresh();
  if (!ok) ShowFailure(QStringLiteral("Kan ikke rekalkulere varene: ") + dm.SQLCommand().lastError(), QStringLiteral("Feil"));
  return ok;
}

// Returns the number of records saved, 0 when the list is closed, or -1 after an error.
int RecalculateListWithRounding(db::DatabaseModule& dm) {
  db::WaitCursor wait;
  db::Dataset& p = dm.ProductTable();
  if (!p.isOpen()) return 0;
  if (p.isEditing() && !p.post()) {
    const QString err = p.lastError();
    p.cancel();
    ShowFailure(QStringLiteral("Kan ikke lagre varen: ") + err, QStringLiteral("Feil"));
    return -1;
  }
  const qint64 back = p.currentId();
  int saved = 0;
  QString error;
  {
    db::TransactionGuard tx(dm.connection());
    if (!tx.ok()) error = dm.connection().lastError();
    // Iterates a copy of the ids taken before the first save. Ids that can no longer be located
    // are skipped and not counted.
    for (qint64 id : std::vector<qint64>(p.ids())) {
      if (!error.isEmpty()) break;
      if (!p.locate(id)) continue;
      // Each post runs the before-save rule. A refusal that leaves no error text is reported as
      // "avbrutt".
      if (!p.edit() || !p.post()) {
        error = p.lastError().isEmpty() ? QStringLiteral("avbrutt") : p.lastError();
        p.cancel();
        break;
      }
      ++saved;
    }
    if (error.isEmpty() && !tx.commit()) error = dm.connection().lastError();
  }
  if (!error.isEmpty()) {
    // After a failure, the list is reloaded instead of returning to the earlier record.
    p.refresh();
    ShowFailure(QStringLiteral("Kan ikke rekalkulere varene: ") + error, QStringLiteral("Feil"));
    return -1;
  }
  // An id of 0 means no record was current.
  if (back) p.locate(back);
  return saved;
}

}  // namespace bedrivo::products
