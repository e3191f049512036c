#include "registers/sales/bulk_lines.h"

#include "db/database_module.h"
#include "db/sql_literals.h"
#include "db/wait_cursor.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "registers/sales/insale.h"
#include "registers/sales/line_query.h"
#include "registers/sales/line_support.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMetaType>
#include <algorithm>

namespace bedrivo::sales {

namespace {

// A value as an SQL literal, through the literal helpers.
QString literal(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return QStringLiteral("NULL");
  switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
      return db::SqlInt(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float: return db::SqlNumber(v.toDouble());
    case QMetaType::QDate: return db::SqlText(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime:
      return db::SqlText(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      return b.isEmpty() ? QStringLiteral("''") : QStringLiteral("X'") + QString::fromLatin1(b.toHex()) + QLatin1Char('\'');
    }
    default: return db::SqlText(v.toString());
  }
}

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
      values << literal(v);
    }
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
        // A multi-row INSERT numbers its rows one after the other from the first id; what
        // the new lines hold on an open order goes into "I ordre" with them.
        const qint64 first = static_cast<qint64>(dm.connection().lastInsertId());
        const qint64 rows = std::min<qint64>(kRowsPerStatement, b.rows.size() - from);
        InsaleChange insale(dm.connection(), ProductTableIdent(dm));
        insale.Apply(QStringLiteral("i.id BETWEEN ? AND ?"), {first, first + rows - 1}, &error);
      }
    }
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
