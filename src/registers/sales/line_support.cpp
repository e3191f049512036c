#include "registers/sales/line_support.h"

#include "db/database_module.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "db/transaction_retry.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "registers/sales/line_query.h"

namespace bedrivo::sales {

QString ProductTableIdent(db::DatabaseModule& dm) {
  const QString t = dm.ProductTable().tableName();
  return db::SqlIdent(t.isEmpty() ? QStringLiteral("product") : t);
}

bool CanWriteLines() { return db::CanWrite(QStringLiteral("items")); }

double Num(const db::Dataset& d, const QString& field) {
  const QVariant v = d.value(field);
  return v.isNull() ? 0 : v.toDouble();
}

bool EditAndSave(db::Dataset& items, const std::function<void(db::Dataset&)>& change) {
  if (!items.edit()) return false;
  change(items);
  if (items.post()) return true;
  items.cancel();
  return false;
}

bool WalkLines(db::DatabaseModule& dm, const QString& what, const std::function<bool(db::Dataset&)>& step) {
  return WalkLines(dm, what, [&](db::Dataset& d, QString*) { return step(d); });
}

bool WalkLines(db::DatabaseModule& dm, const QString& what,
               const std::function<bool(db::Dataset&, QString* error)>& step,
               const std::function<bool(QString* error)>& begin) {
  db::Dataset& items = dm.ItemsQuery();
  if (!items.isOpen() || items.isEmpty()) return true;
  if (items.isEditing() && !items.post()) {
    const QString err = items.lastError();
    items.cancel();
    ShowFailure(what + QStringLiteral(": ") + err, QStringLiteral("Feil"));
    return false;
  }
  const qint64 back = items.currentId();
  QString error;
  bool silent = false;
  // A lock conflict with another workstation (or a cluster's certification failure) rolls
  // the whole walk back; it runs again from the lines as they are now before anything is
  // reported.
  db::RunTransaction(
      dm.connection(), what,
      [&](QString* why) {
        silent = false;
        const std::vector<qint64> ids = items.ids();
        if (begin && !begin(why) && why->isEmpty()) *why = dm.connection().lastError();
        // The row of the next id is where the last one was, or the next one when it stayed:
        // no search per line, also when every step deletes its line.
        int row = 0;
        for (size_t i = 0; why->isEmpty() && i < ids.size(); ++i) {
          const std::vector<qint64>& now = items.ids();
          if (row < static_cast<int>(now.size()) && now[row] == ids[i]) {
            if (!items.moveTo(row)) continue;
          } else if (items.locate(ids[i])) {
            row = items.recNo();
          } else {
            continue;  // gone meanwhile
          }
          const int before = items.rowCount();
          QString reason;
          if (!step(items, &reason)) {
            // A rule that vetoed has told the user already (or the user said no).
            silent = reason.isEmpty() && items.lastError().isEmpty() && items.lastWasVetoed();
            *why = !reason.isEmpty()              ? reason
                   : items.lastError().isEmpty() ? QStringLiteral("avbrutt")
                                                 : items.lastError();
            items.cancel();
          }
          if (items.rowCount() == before) ++row;
        }
      },
      [&] {
        items.cancel();
        items.refresh();
      },
      &error);
  if (!error.isEmpty()) {
    // The rows the query holds may show values that were rolled back.
    items.cancel();
    items.refresh();
    if (!silent) ShowFailure(what + QStringLiteral(": ") + error, QStringLiteral("Feil"));
    return false;
  }
  if (back != 0) items.locate(back);
  return true;
}

}  // namespace bedrivo::sales
