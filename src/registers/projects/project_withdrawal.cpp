/*
 * Gives project withdrawals their free-line filter and their context switch, and runs the two
 * write operations. WithdrawalLineFilter marks the lines that belong to a project and to no
 * document. ProjectLineContext points the app's current-document values at the project while it
 * lives and puts them back in its destructor. WithdrawToProject checks its input, switches the
 * context and the items filter, then adds lines and delivers in one transaction.
 * TransferLinesToOrder moves those free lines onto an order and sums the order again. Both detect
 * failure by a non-empty reason text rather than by RunTransaction's return value.
 */
#include "registers/projects/project_withdrawal.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "db/sql_literals.h"
#include "db/transaction_retry.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "db/logged_sql.h"
#include "registers/sales/delivery.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/line_query.h"

namespace bedrivo::projects {

// Joins the terms with AND. A subproject of 0 adds no subproject term, so lines of every
// subproject match. The document columns are compared with =0 directly, so a NULL in any of them
// keeps the line out.
QString WithdrawalLineFilter(int projectId, int subprojectId, const QString& alias) {
  const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
  QStringList terms{a + QStringLiteral("projectid=") + db::SqlInt(projectId)};
  if (subprojectId != 0) terms << a + QStringLiteral("subprojectid=") + db::SqlInt(subprojectId);
  for (const char* free : {"orderid", "invoiceid", "poid", "offerid", "usertag"})
    terms << a + QLatin1String(free) + QStringLiteral("=0");
  return terms.join(QStringLiteral(" AND "));
}

// Saves the seven current-document values before overwriting them. The document ids are zeroed so
// lines made meanwhile attach to no offer, order, purchase order, invoice or sale.
ProjectLineContext::ProjectLineContext(int projectId, int subprojectId) {
  CurrentDocumentContext& c = App().doc;
  project_ = c.CurrentProjectId;
  subproject_ = c.CurrentSubProjectId;
  order_ = c.CurrentOrderId;
  po_ = c.CurrentPOId;
  offer_ = c.CurrentOfferId;
  invoice_ = c.CurrentInvoiceId;
  sale_ = c.CurrentSaleNumber;
  c.CurrentProjectId = projectId;
  c.CurrentSubProjectId = subprojectId;
  c.CurrentOrderId = c.CurrentPOId = c.CurrentOfferId = c.CurrentInvoiceId = c.CurrentSaleNumber = 0;
}

// Restores exactly what the constructor saved. With copying deleted the restore happens once per
// constructed object.
ProjectLineContext::~ProjectLineContext() {
  CurrentDocumentContext& c = App().doc;
  c.CurrentProjectId = project_;
  c.CurrentSubProjectId = subproject_;
  c.CurrentOrderId = order_;
  c.CurrentPOId = po_;
  c.CurrentOfferId = offer_;
  c.CurrentInvoiceId = invoice_;
  c.CurrentSaleNumber = sale_;
}

bool WithdrawToProject(db::DatabaseModule& dm, int projectId, int subprojectId,
                       const QList<sales::ProductQuantity>& goods, WithdrawalResult* result, QString* error) {
  // Either out-pointer may be null. result is zeroed first, so a failed call leaves it empty.
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (result) *result = WithdrawalResult();
  db::Connection& c = dm.connection();
  db::Result found;
  // The existence checks run outside the transaction and write nothing.
  if (!c.queryParams(QStringLiteral("SELECT id FROM project WHERE id=?"), {projectId}, found))
    return fail(c.lastError());
  if (found.rowCount() == 0) return fail(QStringLiteral("Finner ikke prosjektet (id %1)").arg(projectId));
  if (subprojectId != 0) {
    if (!c.queryParams(QStringLiteral("SELECT id FROM subproject WHERE id=? AND project=?"), {subprojectId, projectId},
                       found))
      return fail(c.lastError());
    if (found.rowCount() == 0) return fail(QStringLiteral("Systemet hører ikke til prosjektet"));
  }
  // Every quantity is checked before anything is written. The negated comparison refuses zero,
  // negatives and any value for which > fails.
  for (const sales::ProductQuantity& g : goods)
    if (!(g.quantity > 0)) return fail(QStringLiteral("Antallet for %1 må være større enn 0").arg(g.product.productcode));

  // The context lives until the function returns, so the transaction and the refresh on failure
  // both run with the project as the current target.
  ProjectLineContext context(projectId, subprojectId);
  if (!sales::SetItemsFilter(dm, WithdrawalLineFilter(projectId, subprojectId)))
    return fail(QStringLiteral("Kan ikke lese varelinjene"));
  WithdrawalResult made;
  QString why;
  // RunTransaction's return value is ignored. Failure is read from why, which the body fills
  // through *failed.
  db::RunTransaction(
      c, QStringLiteral("Vareuttak"),
      [&](QString* failed) {
        // Reset on each run of the body. With no goods, no lines are added, but the delivery still
        // books the earlier free lines not yet booked.
        made = WithdrawalResult();
        if (!goods.isEmpty()) {
          made.lines = sales::AddProductLines(dm, goods);
          // lastError can be empty here. The fallback text keeps the reason non-empty, which is
          // what marks the failure.
          if (made.lines < 0) {
            *failed = c.lastError().isEmpty() ? QStringLiteral("varelinjene ble ikke laget") : c.lastError();
            return;
          }
        }
        // Same fallback: an empty reason would let a failed delivery pass as a success.
        if (!sales::DeliverLines(dm, true, &made.booked))
          *failed = c.lastError().isEmpty() ? QStringLiteral("lageret ble ikke oppdatert") : c.lastError();
      },
      [&] { sales::RefreshItems(dm); }, &why);
  if (!why.isEmpty()) {
    sales::RefreshItems(dm);
    return fail(QStringLiteral("Vareuttaket ble ikke lagret: ") + why);
  }
  if (result) *result = made;
  return true;
}

QString TransferQuestion(const QString& orderNumber) {
  return QStringLiteral("Vil du overføre alle varene til ordre %1?").arg(orderNumber);
}

bool TransferLinesToOrder(db::Connection& c, int projectId, int subprojectId, qint64 orderId, int* moved,
                          QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (moved) *moved = 0;
  int count = 0;
  QString why;
  db::RunTransaction(
      c, QStringLiteral("Overfør til ordre"),
      [&](QString* failed) {
        count = 0;
        db::Result order;
        // FOR UPDATE locks the order row for the transaction, so its status cannot change between
        // this check and the update.
        if (!c.queryParams(QStringLiteral("SELECT status FROM orders WHERE id=? FOR UPDATE"), {orderId}, order)) {
          *failed = c.lastError();
          return;
        }
        if (order.rowCount() == 0) {
          *failed = QStringLiteral("Finner ikke ordren");
          return;
        }
        // The status text decides. A frozen order stops the transfer before any line moves.
        if (sales::OrderTotalsFrozen(order.value(0, 0).toString())) {
          *failed = QStringLiteral("Ordren har status «%1» og tar ikke imot flere varer").arg(order.value(0, 0).toString());
          return;
        }
        // Setting orderid takes the moved lines out of the free-line filter, so a second transfer
        // finds none of them.
        if (!db::ExecLogged(c, QStringLiteral("UPDATE items SET orderid=? WHERE ") +
                                   WithdrawalLineFilter(projectId, subprojectId),
                            {orderId})) {
          *failed = c.lastError();
          return;
        }
        // Counted from the update just run; the count is reset at the top of the body on each run.
        count = static_cast<int>(c.affectedRows());
        // SumDocumentTotals can fail without a reason. "summene" then fills it so the failure is
        // still seen.
        if (!sales::SumDocumentTotals(c, sales::DocumentKind::Order, orderId, failed) && failed->isEmpty())
          *failed = QStringLiteral("summene");
      },
      [] {}, &why);
  if (!why.isEmpty()) return fail(QStringLiteral("Varene ble ikke overført: ") + why);
  if (moved) *moved = count;
  return true;
}

}  // namespace bedrivo::projects
