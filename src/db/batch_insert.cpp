#include "db/batch_insert.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/sql_literals.h"
#include "foundation/log.h"

namespace bedrivo::db {

BatchInsert::BatchInsert(Connection& c, const QString& table, Refused refused)
    : c_(c), table_(table), refused_(std::move(refused)) {}

bool BatchInsert::add(const QStringList& columns, const QVariantList& values, int tag) {
  QStringList idents, literals;
  for (const QString& col : columns) idents << SqlIdent(col);
  for (const QVariant& v : values) literals << SqlValue(v);
  // A column a row leaves unset keeps its default, as with a single insert: rows are
  // grouped by the columns they set.
  const QString key = idents.join(QLatin1Char(','));
  auto it = groupOf_.constFind(key);
  if (it == groupOf_.constEnd()) {
    it = groupOf_.insert(key, static_cast<int>(groups_.size()));
    groups_.append({idents, {}});
  }
  groups_[*it].rows.append({tag, QLatin1Char('(') + literals.join(QLatin1Char(',')) + QLatin1Char(')')});
  return ++held_ < kRowsPerStatement || flush();
}

bool BatchInsert::addFromDataset(Dataset& d, int tag, QString* why) {
  QStringList columns;
  QVariantList values;
  const bool ok = d.insertValues(&columns, &values);
  if (!ok) *why = d.lastError();
  d.cancel();
  if (!ok) return false;
  if (add(columns, values, tag)) return true;
  *why = error_;
  return false;
}

// A failure the rows of the statement caused (a value the column does not take, a
// duplicate key) rather than the connection or the transaction, which the server ended.
bool BatchInsert::rowsAtFault() const {
  const unsigned no = c_.lastErrno();
  return c_.inTransaction() && !c_.transactionEndedByConflict() && no != 0 && (no < 2000 || no >= 3000);
}

bool BatchInsert::writeGroup(const Group& g) {
  const QString head = QStringLiteral("INSERT INTO ") + SqlIdent(table_) + QStringLiteral(" (") +
                       g.columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES ");
  for (qsizetype from = 0; from < g.rows.size(); from += kRowsPerStatement) {
    const qsizetype count = std::min<qsizetype>(kRowsPerStatement, g.rows.size() - from);
    QString sql = head;
    for (qsizetype i = from; i < from + count; ++i) {
      if (i > from) sql += QLatin1Char(',');
      sql += g.rows[i].second;
    }
    if (c_.exec(sql)) {
      written_ += static_cast<int>(count);
      continue;
    }
    if (!rowsAtFault()) {
      error_ = c_.lastError();
      return false;
    }
    // The statement undid itself; each row once more on its own finds those at fault.
    for (qsizetype i = from; i < from + count; ++i) {
      if (c_.exec(head + g.rows[i].second)) {
        ++written_;
      } else if (rowsAtFault()) {
        refused_(g.rows[i].first, c_.lastError());
      } else {
        error_ = c_.lastError();
        return false;
      }
    }
  }
  return true;
}

bool BatchInsert::flush() {
  bool ok = true;
  for (const Group& g : std::as_const(groups_)) {
    if (!writeGroup(g)) {
      ok = false;
      WriteLog(QStringLiteral("SQL ERROR: INSERT INTO %1 ... (%2 rader)").arg(table_).arg(g.rows.size()));
      WriteLog(QStringLiteral("DB: ") + error_);
      break;
    }
  }
  groups_.clear();
  groupOf_.clear();
  held_ = 0;
  return ok;
}

}  // namespace bedrivo::db
