#include "registers/sales/bulk_lines.h"

#include "db/database_module.h"
#include "db/sql_literals.h"
#include "db/wait_cursor.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "registers/sales/insale.h"
#include "registers/sales/line_query.h"
#include "registers/sales/line_support.h"

#include <QHash>
#include <algorithm>

namespace bedrivo::sales {

namespace {

// Rows sharing the same set of written columns go into one statement, so that a column a
// row leaves unset keeps its default as it would with a single insert.
struct Batch {
  QStringList columns;
  QStringList rows;
};

constexpr int kRowsPerStatement = 500;

}  // namespace

int AddLinesInBulk(db::DatabaseModule& dm, int count, const std::function<void(db::Dataset&, int)>& fill) {
  db::Dataset& items = dm.ItemsQuery();
  if (count <= 0) return 0;
  if (!items.isOpen() && !RefreshItems(dm)) return -1;
  if (items.isEditing() && !items.post()) {
    ShowFailure(QStringLiteral("Kan ikke lagre varelinjen: ") + items.lastError(), QStringLiteral("Feil"));
    items.cancel();
    return -1;
  }
  db::WaitCursor wait;
  QList<Batch> batches;
  QHash<QString, int> batchOf;
  QStringList orders;  // the orders the new lines go on, for "I ordre"
  for (int i = 0; i < count; ++i) {
    if (!items.insert()) {
      ShowFailure(QStringLiteral("Kan ikke legge inn varelinjene: ") + items.lastError(), QStringLiteral("Feil"));
      return -1;
    }
    fill(items, i);
    for (const db::Dataset::Veto& rule : items.rules().beforeSave) {
      if (!rule(items)) {
        items.cancel();
        return -1;  // the rule has told the user
      }
    }
    // The columns a save would write: the line table's own fields that hold a value.
    QStringList columns, values;
    const std::vector<db::Field>& fields = items.fields();
    for (int f = 0; f < static_cast<int>(fields.size()); ++f) {
      const db::Field& field = fields[f];
      if (field.source != db::Field::Source::Data || field.autoIncrement ||
          field.table.compare(items.tableName(), Qt::CaseInsensitive) != 0 || !db::IsSqlIdent(field.column))
        continue;
      const QVariant v = items.value(f);
      if (v.isNull()) continue;
      columns << db::SqlIdent(field.column);
      values << db::SqlValue(v);
    }
    const qint64 orderId = items.value(QStringLiteral("orderid")).toLongLong();
    if (orderId > 0 && !orders.contains(db::SqlInt(orderId))) orders << db::SqlInt(orderId);
    items.cancel();
    const QString key = columns.join(QLatin1Char(','));
    auto it = batchOf.constFind(key);
    if (it == batchOf.constEnd()) {
      it = batchOf.insert(key, static_cast<int>(batches.size()));
      batches.append({columns, {}});
    }
    batches[*it].rows << QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
  }

  QString error;
  {
    db::TransactionGuard tx(dm.connection());
    if (!tx.ok()) error = dm.connection().lastError();
    // What the orders' lines hold before and after: the new lines' ids are not a range one
    // can count on (a cluster node numbers every third id; interleaved numbering on a busy
    // server leaves gaps).
    InsaleChange insale(dm.connection(), ProductTableIdent(dm));
    const QString onOrders = QStringLiteral("i.orderid IN (") + orders.join(QLatin1Char(',')) + QLatin1Char(')');
    if (error.isEmpty() && !orders.isEmpty()) insale.Before(onOrders, {}, &error);
    for (const Batch& b : batches) {
      for (qsizetype from = 0; error.isEmpty() && from < b.rows.size(); from += kRowsPerStatement) {
        const QString sql = QStringLiteral("INSERT INTO items (") + b.columns.join(QLatin1Char(',')) +
                            QStringLiteral(") VALUES ") + b.rows.mid(from, kRowsPerStatement).join(QLatin1Char(','));
        if (!dm.connection().exec(sql)) {
          error = dm.connection().lastError();
          WriteLog(QStringLiteral("SQL ERROR: INSERT INTO items ... (%1 varelinjer)").arg(b.rows.size()));
          WriteLog(QStringLiteral("DB: ") + error);
          break;
        }
      }
    }
    if (error.isEmpty() && !orders.isEmpty()) insale.Apply(onOrders, {}, &error);
    if (error.isEmpty() && !tx.commit()) error = dm.connection().lastError();
  }
  if (!error.isEmpty()) {
    ShowFailure(QStringLiteral("Kan ikke lagre varelinjene: ") + error, QStringLiteral("Feil"));
    return -1;
  }
  if (VerboseLogging()) WriteLog(QStringLiteral("SQL: INSERT INTO items ... (%1 varelinjer)").arg(count));
  items.refresh();
  // The new lines have the highest ids of the document.
  const std::vector<qint64>& ids = items.ids();
  if (!ids.empty()) items.locate(*std::max_element(ids.begin(), ids.end()));
  return count;
}

}  // namespace bedrivo::sales
