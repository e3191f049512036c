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

bool DeliverLines(db::DatabaseModule& dm, bool all) {
  if (!CanWriteLines()) return false;
  db::WaitCursor wait;
  // "I ordre" follows the line's own save (what it still holds on its order).
  const QString stock = QStringLiteral("UPDATE ") + ProductTableIdent(dm) +
                        QStringLiteral(" SET instock=instock-?, lastsale=? WHERE productcode=?");
  const QDate today = QDate::currentDate();
  return WalkLines(dm, QStringLiteral("Kan ikke levere varelinjene"), [&](db::Dataset& d, QString* error) {
    if (!d.edit()) return false;
    const double count = Num(d, QStringLiteral("itemcount"));
    const double remain = Num(d, QStringLiteral("itemremain"));
    double delivered;
    if (all || remain == 0) {
      delivered = count;
      d.setValue(QStringLiteral("itemremain"), 0);
    } else {
      delivered = count - remain;
    }
    // What is still to book, for positive and negative lines alike.
    const double q = delivered - Num(d, QStringLiteral("volume"));
    d.setValue(QStringLiteral("itemdelivered"), delivered);
    d.setValue(QStringLiteral("volume"), delivered);
    const QString code = d.value(QStringLiteral("productcode")).toString();
    if (q != 0 && !code.isEmpty()) {
      if (!ExecLogged(dm.connection(), stock, {q, today, code})) {
        *error = dm.connection().lastError();
        d.cancel();
        return false;
      }
    }
    return d.post();
  });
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
    if (r.rowCount() == 0) {
      ShowMessage(QString::fromLatin1(kProductNotFoundCaption), QString::fromUtf8(kProductNotFound));
      return true;
    }
    const double available = std::max(r.value(0, 0).toDouble(), 0.0);
    return EditAndSave(d, [&](db::Dataset& e) {
      const double count = Num(e, QStringLiteral("itemcount")), volume = Num(e, QStringLiteral("volume"));
      e.setValue(QStringLiteral("itemdelivered"), count - volume > available ? volume + available : count);
    });
  });
}

}  // namespace bedrivo::sales
