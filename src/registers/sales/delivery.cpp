/*
 * Delivers sales lines and books the stock. Both functions walk the line query with WalkLines,
 * editing and saving each line. DeliverLines first locks the product rows of all lines in code
 * order (lockProducts), then, per line, locks the item row and reads its committed volume. It
 * moves instock by the difference between delivered and volume with a relative UPDATE, and saves
 * the new volume. DeliverAvailable only sets itemdelivered from current stock and leaves the
 * booking to DeliverLines.
 */
#include "registers/sales/delivery.h"

#include "db/database_module.h"
#include "db/wait_cursor.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "registers/sales/line_support.h"

#include <QDate>
#include <algorithm>

namespace bedrivo::sales {

bool DeliverLines(db::DatabaseModule& dm, bool all, int* booked) {
  // Zeroed first so a caller sees 0 on any failure; the real count is written only on success.
  if (booked) *booked = 0;
  if (!CanWriteLines()) return false;
  db::WaitCursor wait;
  db::Connection& c = dm.connection();
  const QString product = ProductTableIdent(dm);
  // "I ordre" follows the line's own save (what it still holds on its order).
  const QString stock = QStringLiteral("UPDATE ") + product +
                        QStringLiteral(" SET instock=instock-?, lastsale=? WHERE productcode=?");
  const QDate today = QDate::currentDate();
  int count = 0;
  // The product rows first, by code: two deliveries sharing products then wait for each
  // other instead of deadlocking.
  const auto lockProducts = [&](QString* error) {
    // The tally is reset each time this runs ahead of the walk. Line ids come from the query's
    // loaded rows, and only distinct, non-empty codes are locked; the locking SELECTs' results are
    // not used.
    count = 0;
    const std::vector<qint64> ids = dm.ItemsQuery().ids();
    if (ids.empty()) return true;
    QStringList idList;
    for (qint64 id : ids) idList << QString::number(id);
    db::Result codes;
    if (!c.query(QStringLiteral("SELECT DISTINCT productcode FROM items WHERE id IN (") + idList.join(QLatin1Char(',')) +
                     QStringLiteral(") AND productcode<>''"),
                 codes)) {
      *error = c.lastError();
      return false;
    }
    QStringList sorted;
    for (int r = 0; r < codes.rowCount(); ++r) sorted << codes.value(r, 0).toString();
    sorted.sort();
    db::Result locked;
    for (const QString& code : sorted) {
      if (!c.queryParams(QStringLiteral("SELECT id FROM ") + product + QStringLiteral(" WHERE productcode=? FOR UPDATE"),
                         {code}, locked)) {
        *error = c.lastError();
        return false;
      }
    }
    return true;
  };
  const bool ok = WalkLines(
      dm, QStringLiteral("Kan ikke levere varelinjene"),
      [&](db::Dataset& d, QString* error) {
        // What is already booked, as committed now: a delivery of the same order running
        // at the same moment on another workstation has either booked it or waits here.
        db::Result now;
        if (!c.queryParams(QStringLiteral("SELECT volume FROM items WHERE id=? FOR UPDATE"), {d.currentId()}, now)) {
          *error = c.lastError();
          return false;
        }
        // A line deleted since the query was read is skipped and does not stop the delivery.
        if (now.rowCount() == 0) return true;  // deleted meanwhile
        const double booked = now.value(0, 0).toDouble();
        if (!d.edit()) return false;
        const double quantity = Num(d, QStringLiteral("itemcount"));
        const double remain = Num(d, QStringLiteral("itemremain"));
        double delivered;
        // Quantity 10, remain 3 and not all gives delivered 7. With 5 already booked, q = 2 and
        // instock drops by 2. A credit line of −4 gives q = −4, which puts 4 back. A second run
        // finds volume 7 and books nothing.
        if (all || remain == 0) {
          delivered = quantity;
          d.setValue(QStringLiteral("itemremain"), 0);
        } else {
          delivered = quantity - remain;
        }
        // What is still to book, for positive and negative lines alike.
        const double q = delivered - booked;
        d.setValue(QStringLiteral("itemdelivered"), delivered);
        d.setValue(QStringLiteral("volume"), delivered);
        const QString code = d.value(QStringLiteral("productcode")).toString();
        // A line without a product code still gets its delivered and volume values, but changes no
        // stock and is not counted.
        if (q != 0 && !code.isEmpty()) {
          if (!ExecLogged(c, stock, {q, today, code})) {
            *error = c.lastError();
            // The edit is dropped before returning, so the failed line is not left open in the
            // query.
            d.cancel();
            return false;
          }
          ++count;
        }
        return d.post();
      },
      lockProducts);
  if (ok && booked) *booked = count;
  return ok;
}

bool DeliverAvailable(db::DatabaseModule& dm) {
  if (!CanWriteLines()) return false;
  db::WaitCursor wait;
  const QString find = QStringLiteral("SELECT instock FROM ") + ProductTableIdent(dm) +
                       QStringLiteral(" WHERE productcode=? LIMIT 1");
  return WalkLines(dm, QStringLiteral("Kan ikke levere tilgjengelige varer"), [&](db::Dataset& d, QString* error) {
    db::Result r;
    if (!dm.connection().queryParams(find, {d.value(QStringLiteral("productcode")).toString()}, r)) {
      *error = dm.connection().lastError();
      return false;
    }
    // A line whose product is missing gets the message, but the walk continues; a failed query
    // stops it.
    if (r.rowCount() == 0) {
      ShowMessage(QString::fromLatin1(kProductNotFoundCaption), QString::fromUtf8(kProductNotFound));
      return true;
    }
    // Negative stock counts as none. Count 10, volume 4, instock 3: the rest is 6 > 3, so
    // delivered is 7. Instock −2 gives delivered 4, nothing beyond what is booked.
    const double available = std::max(r.value(0, 0).toDouble(), 0.0);
    return EditAndSave(d, [&](db::Dataset& e) {
      const double count = Num(e, QStringLiteral("itemcount")), volume = Num(e, QStringLiteral("volume"));
      e.setValue(QStringLiteral("itemdelivered"), count - volume > available ? volume + available : count);
    });
  });
}

}  // namespace bedrivo::sales
