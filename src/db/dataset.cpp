/*
 * Dataset shows one table or SELECT as a cursor over rows that are read from the server on demand.
 * load() builds a Plan from the table name or the analysed SQL: when an id query can be formed,
 * ids_ holds the row order and rows are fetched page by page into cache_ (paged_), and otherwise
 * the whole result goes into whole_. Editing copies the current row into buffer_, and post()
 * writes only the set or changed columns with INSERT or UPDATE by id, then reads the row back.
 * Rule lists in rules_ can veto or follow each step. Refresh, removes and cursor moves keep rec_
 * on the same id where they can, and record lostId_ when that row has left the view.
 */
#include "db/dataset.h"

#include "db/select_shape.h"
#include "db/sql_literals.h"
#include "foundation/log.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace bedrivo::db {

namespace {

// The alias under which a query's id is added as the last selected column; fetchIds reads the id
// there and drops the column from the row.
const QString kRowIdColumn = QStringLiteral("bedrivo_rowid");

// Unlisted column types become Other, which coerce passes through unchanged.
FieldKind kindOf(ColumnInfo::Type t) {
  switch (t) {
    case ColumnInfo::Type::Integer: return FieldKind::Integer;
    case ColumnInfo::Type::SmallInteger: return FieldKind::SmallInt;
    case ColumnInfo::Type::Float: case ColumnInfo::Type::Decimal: return FieldKind::Float;
    case ColumnInfo::Type::Text: return FieldKind::Text;
    case ColumnInfo::Type::Memo: return FieldKind::Memo;
    case ColumnInfo::Type::Date: return FieldKind::Date;
    case ColumnInfo::Type::DateTime: return FieldKind::DateTime;
    case ColumnInfo::Type::Binary: return FieldKind::Binary;
    default: return FieldKind::Other;
  }
}


// Equal as stored values: what decides whether a column is written on update.
bool sameValue(FieldKind kind, const QVariant& a, const QVariant& b) {
  // Null and invalid count as one value, and a null never equals a non-null, so clearing a column
  // is written on update.
  const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
  if (an || bn) return an == bn;
  // Numbers compare as numbers: an original 5 and a buffer "5" in an Integer field are equal, so
  // that column is not written.
  if (kind == FieldKind::Integer || kind == FieldKind::SmallInt) return a.toLongLong() == b.toLongLong();
  if (kind == FieldKind::Float) return a.toDouble() == b.toDouble();
  if (kind == FieldKind::Binary) return a.toByteArray() == b.toByteArray();
  if (kind == FieldKind::Date) return a.toDate() == b.toDate();
  if (kind == FieldKind::DateTime) return a.toDateTime() == b.toDateTime();
  return a.toString() == b.toString();
}

QDate parseDate(const QString& s) {
  // Only the first ten characters count, so a date-and-time text keeps its date part; the formats
  // are tried in order and the first valid parse wins.
  const QString t = s.trimmed().left(10);
  for (const char* f : {"yyyy-MM-dd", "dd.MM.yyyy", "yyyy.MM.dd"}) {
    const QDate d = QDate::fromString(t, QString::fromLatin1(f));
    if (d.isValid()) return d;
  }
  return {};
}

QDateTime parseDateTime(const QString& s) {
  const QString t = s.trimmed();
  for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "dd.MM.yyyy HH:mm:ss", "yyyy.MM.dd HH:mm:ss",
                        "dd.MM.yyyy HH:mm", "yyyy-MM-dd HH:mm"}) {
    const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
    if (d.isValid()) return d;
  }
  // A text with a date only becomes midnight of that day.
  const QDate d = parseDate(t);
  return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// The ids are joined with commas for the IN (...) lists; the reserve allows about eight characters
// per id.
QString idList(const std::vector<qint64>& ids) {
  QString s;
  s.reserve(static_cast<qsizetype>(ids.size()) * 8);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) s += QLatin1Char(',');
    s += QString::number(ids[i]);
  }
  return s;
}

// True when every join after the main table meets at most one row ("... JOIN t ON x=t.id"):
// the main table's rows then never repeat, so the view can be paged from its first ids.
bool JoinsMeetOneRowEach(QString fromTail) {
  fromTail.remove(QLatin1Char('`'));
  static const QRegularExpression kJoin(
      QStringLiteral("\\s*(?:LEFT\\s+(?:OUTER\\s+)?|INNER\\s+)?JOIN\\s+(\\w+)(?:\\s+(?:AS\\s+)?(?!ON\\b)(\\w+))?"
                     "\\s+ON\\s+([\\w.]+)\\s*=\\s*([\\w.]+)\\s*"),
      QRegularExpression::CaseInsensitiveOption);
  qsizetype at = 0;
  while (at < fromTail.size()) {
    const QRegularExpressionMatch m =
        kJoin.match(fromTail, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    // A match that consumed nothing would never move the position forward.
    if (!m.hasMatch() || m.capturedEnd() == at) return false;
    const QString key = (m.captured(2).isEmpty() ? m.captured(1) : m.captured(2)) + QStringLiteral(".id");
    if (m.captured(3).compare(key, Qt::CaseInsensitive) != 0 && m.captured(4).compare(key, Qt::CaseInsensitive) != 0)
      return false;
    at = m.capturedEnd();
  }
  // An empty tail has no join to vouch for, so the result is false.
  return at > 0;
}

}  // namespace

Dataset::Dataset(Connection& connection, const QString& name, QObject* parent)
    : QObject(parent), c_(connection), name_(name) {
  setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::setTableName(const QString& table) {
  table_ = table;
  // Switching to a table drops any SQL, so selectText builds its own SELECT from the table, filter
  // and order.
  sql_.clear();
  isQuery_ = false;
}

void Dataset::setSql(const QString& sql) {
  sql_ = sql;
  isQuery_ = true;
  // For a simple select the analyser names the table; for any other select the first word after "
  // from " is taken.
  const SelectShape shape = AnalyseSelect(sql);
  table_ = shape.simple ? shape.table : QString();
  if (!shape.simple) {
    // The first table named after FROM is still the one a query's rows belong to.
    const qsizetype f = sql.indexOf(QStringLiteral(" from "), 0, Qt::CaseInsensitive);
    if (f >= 0) {
      const QString rest = sql.mid(f + 6).trimmed();
      // The word ends at whitespace, a comma or a semicolon: "... FROM `orders` o, x" gives
      // "orders" once the backticks are gone. It is kept only when IsSqlIdent accepts it, and
      // otherwise table_ stays empty.
      QString t = rest.section(QRegularExpression(QStringLiteral("[\\s,;]")), 0, 0);
      t.remove(QLatin1Char('`'));
      if (IsSqlIdent(t)) table_ = t;
    }
  }
}

bool Dataset::setFilter(const QString& condition) {
  // An unchanged filter succeeds even for a query or during an edit.
  if (condition == filter_) return true;
  if (isQuery_) return fail(QStringLiteral("%1 er en spørring: filter og sortering ligger i SQL-teksten").arg(name_));
  if (isEditing()) return fail(QStringLiteral("Kan ikke endre filteret mens posten redigeres"));
  filter_ = condition;
  // A closed dataset only stores the filter; an open one reopens at once with it.
  return isOpen() ? open() : true;
}

bool Dataset::setOrder(const QString& order) {
  if (order == order_) return true;
  if (isQuery_) return fail(QStringLiteral("%1 er en spørring: filter og sortering ligger i SQL-teksten").arg(name_));
  if (isEditing()) return fail(QStringLiteral("Kan ikke endre sorteringen mens posten redigeres"));
  order_ = order;
  return isOpen() ? open() : true;
}

bool Dataset::setView(const QString& condition, const QString& order) {
  // Filter and order change together with a single reopen.
  if (condition == filter_ && order == order_) return true;
  if (isQuery_) return fail(QStringLiteral("%1 er en spørring: filter og sortering ligger i SQL-teksten").arg(name_));
  if (isEditing()) return fail(QStringLiteral("Kan ikke endre filteret mens posten redigeres"));
  filter_ = condition;
  order_ = order;
  return isOpen() ? open() : true;
}

QString Dataset::idQueryText() const {
  // While closed, the plan is worked out from the current settings; while open, the plan in use is
  // returned, in its wide form when loading had to fall back to it.
  if (!isOpen()) return makePlan().idSql;
  return paged_ && wideIds_ ? plan_.idSqlWide : plan_.idSql;
}

int Dataset::rowCount() const {
  // When only the first page's ids are known, counting first reads the whole id list, which is one
  // more server query.
  ensureIds();
  return static_cast<int>(ids_.size());
}

QString Dataset::selectText() const {
  if (isQuery_) return sql_;
  QString s = QStringLiteral("SELECT * FROM ") + SqlIdent(table_);
  if (!filter_.trimmed().isEmpty()) s += QStringLiteral(" WHERE ") + filter_;
  if (!order_.trimmed().isEmpty()) s += QStringLiteral(" ORDER BY ") + order_;
  return s;
}

// For a table with filter "x=1" and order "no", idSql reads "SELECT id FROM <table> WHERE x=1
// ORDER BY no", and a page is pagePrefix plus the ids and ")".
Dataset::Plan Dataset::makePlan() const {
  Plan p;
  p.wholeSql = selectText();
  if (!isQuery_) {
    const QString from = QStringLiteral(" FROM ") + SqlIdent(table_);
    p.idSql = QStringLiteral("SELECT id") + from;
    if (!filter_.trimmed().isEmpty()) p.idSql += QStringLiteral(" WHERE ") + filter_;
    if (!order_.trimmed().isEmpty()) p.idSql += QStringLiteral(" ORDER BY ") + order_;
    p.pagePrefix = QStringLiteral("SELECT *") + from + QStringLiteral(" WHERE id IN (");
    p.idColumnName = QStringLiteral("id");
    p.locateFrom = QStringLiteral("SELECT id") + from;
    p.locateWhere = filter_;
    p.locateTail = order_.trimmed().isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order_;
    return p;
  }
  const SelectShape s = AnalyseSelect(sql_);
  // A select the analyser does not call simple gets no idSql, so load reads it whole.
  if (!s.simple) return p;  // read whole
  const QString id = s.idExpression();
  QString from = QStringLiteral(" FROM ") + s.table;
  if (!s.alias.isEmpty()) from += QLatin1Char(' ') + s.alias;
  if (!s.fromTail.isEmpty()) from += QLatin1Char(' ') + s.fromTail;
  p.idSql = QStringLiteral("SELECT ") + id + from;
  // An order may name a column alias or a column that is ambiguous without the query's
  // own select list; the wide form carries that list along (only the id is kept).
  p.locateFromWide = QStringLiteral("SELECT ") + id + QStringLiteral(" AS ") + kRowIdColumn + QStringLiteral(", ") +
                     s.columns + from;
  p.idSqlWide = p.locateFromWide;
  QString rest;
  if (!s.where.isEmpty()) rest += QStringLiteral(" WHERE ") + s.where;
  if (!s.tail.isEmpty()) rest += QLatin1Char(' ') + s.tail;
  p.idSql += rest;
  p.idSqlWide += rest;
  // The id goes last, under kRowIdColumn, so a page has it at a known place even when the select
  // list lacks it or names it differently.
  p.pagePrefix = QStringLiteral("SELECT ") + s.columns + QStringLiteral(", ") + id + QStringLiteral(" AS ") +
                 kRowIdColumn + from + QStringLiteral(" WHERE ") + id + QStringLiteral(" IN (");
  p.idColumnName = kRowIdColumn;
  p.extraIdColumn = true;
  p.locateFrom = QStringLiteral("SELECT ") + id + from;
  p.locateWhere = s.where;
  // A LIMIT belongs to the view, not to the search.
  const qsizetype lim = s.tail.indexOf(QRegularExpression(QStringLiteral("\\bLIMIT\\b"),
                                                          QRegularExpression::CaseInsensitiveOption));
  // "ORDER BY name LIMIT 50" gives " ORDER BY name"; "LIMIT 50" alone gives " ", which the next
  // line clears.
  p.locateTail = s.tail.isEmpty() ? QString() : QLatin1Char(' ') + (lim >= 0 ? s.tail.left(lim).trimmed() : s.tail);
  if (p.locateTail.trimmed().isEmpty()) p.locateTail.clear();
  // join is true only for joins that JoinsMeetOneRowEach cannot vouch for; readIds then checks the
  // ids for repeats.
  p.join = s.hasJoin() && !JoinsMeetOneRowEach(s.fromTail);
  return p;
}

bool Dataset::open() {
  // Refusing here keeps an unsaved buffer from being thrown away by a reload.
  if (isEditing()) return fail(QStringLiteral("Kan ikke åpne på nytt mens posten redigeres"));
  const bool wasOpen = isOpen();
  // Without a table or SQL, an open dataset is closed first, so it shows no stale rows.
  if ((isQuery_ && sql_.trimmed().isEmpty()) || (!isQuery_ && !IsSqlIdent(table_))) {
    if (wasOpen) close();
    return fail(QStringLiteral("Ingen tabell eller spørring angitt for ") + name_);
  }
  lastError_.clear();
  vetoed_ = false;
  lostId_ = 0;
  const bool ok = load();
  // The clears below are not allowed to lose the load error: it is saved, and restored once the
  // dataset is inactive and views have been reset.
  if (!ok) {
    const QString err = lastError_;
    ids_.clear();
    idsComplete_ = true;
    whole_.clear();
    cache_.clear();
    rec_ = -1;
    bof_ = eof_ = true;
    if (state_ != State::Inactive) setState(State::Inactive);
    Q_EMIT reset();
    lastError_ = err;
    return false;
  }
  // The cursor goes to the first row, bof_ is set and eof_ is set only when the view is empty.
  // Browse is set only for a dataset that was closed, so reopening an open one fires no
  // stateChanged.
  rec_ = -1;
  setCursor(ids_.empty() ? -1 : 0);
  bof_ = true;
  eof_ = ids_.empty();
  lastError_.clear();
  if (!wasOpen) setState(State::Browse);
  Q_EMIT reset();
  Q_EMIT currentChanged(rec_);
  return true;
}

// Reads the view afresh: by id when the plan allows it, else whole.
bool Dataset::load() {
  // Every cache and the id list are reset; declared fields behind dataFields_ (calculated and
  // lookup) survive.
  plan_ = makePlan();
  cache_.clear();
  pages_.clear();
  cached_ = 0;
  whole_.clear();
  ids_.clear();
  idsComplete_ = true;
  invalidateIdIndex();
  // Data fields are learnt again from the result; declared fields stay.
  fields_.erase(fields_.begin(), fields_.begin() + dataFields_);
  dataFields_ = 0;
  idField_ = -1;
  paged_ = false;
  bool ok;
  // The limited first-page read is tried first, then the full id list; either success makes the
  // view paged, and otherwise the view is read whole.
  if (!plan_.idSql.isEmpty() && (readFirstIds() || readIds())) {
    paged_ = true;
    hasIds_ = true;
    ok = true;
  } else {
    ok = readWhole();
  }
  // Either way, a missing required column makes the load fail.
  return ok && checkRequired();
}

bool Dataset::readIds() {
  // The full list is read here, so it is complete.
  idsComplete_ = true;
  std::vector<qint64> ids;
  wideIds_ = false;
  bool read = c_.queryIds(plan_.idSql, ids);
  // When the plain id query fails, the wide form carries the query's select list for orders that
  // name its aliases.
  if (!read && !plan_.idSqlWide.isEmpty()) {
    wideIds_ = true;
    read = c_.queryIds(plan_.idSqlWide, ids);
  }
  if (!read) {
    // A table without an id, say: read it whole.
    lastError_ = c_.lastError();
    return false;
  }
  // Ids 3, 7, 3 sort to 3, 3, 7 and adjacent_find finds the repeat, so false is returned and load
  // reads the view whole.
  if (plan_.join) {
    // A join that repeats rows of the main table cannot be addressed by id.
    std::vector<qint64> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
  }
  ids_ = std::move(ids);
  return readFirstPage();
}

// The first page's ids by the view's own order: the server stops after them (with an
// index on the order, without looking at the rest). A join that might repeat rows of the
// main table shows it only in the whole list, and a view with a LIMIT of its own keeps it.
bool Dataset::readFirstIds() {
  static const QRegularExpression kOwnTail(QStringLiteral("\\b(LIMIT|OFFSET|PROCEDURE|INTO|FOR|LOCK|UNION)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  // A view with a tail of its own such as LIMIT cannot take a second LIMIT, so it reads the full
  // list instead.
  if (plan_.join || plan_.idSql.contains(kOwnTail)) return false;
  // One id more than a page tells whether more rows follow: with pageSize_ 100, 101 ids leave
  // idsComplete_ false, while 60 ids make the list complete.
  const QString limit = QStringLiteral(" LIMIT ") + QString::number(pageSize_ + 1);
  std::vector<qint64> ids;
  wideIds_ = false;
  if (!c_.queryIds(plan_.idSql + limit, ids)) {
    if (plan_.idSqlWide.isEmpty() || plan_.idSqlWide.contains(kOwnTail)) return false;
    wideIds_ = true;
    if (!c_.queryIds(plan_.idSqlWide + limit, ids)) return false;
  }
  idsComplete_ = ids.size() <= static_cast<size_t>(pageSize_);
  ids_ = std::move(ids);
  return readFirstPage();
}

// The first page gives the fields (an empty view still has them).
bool Dataset::readFirstPage() {
  if (ids_.empty()) {
    Result r;
    // IN (NULL) matches no row but still returns the columns, so an empty view learns its fields.
    if (!c_.query(plan_.pagePrefix + QStringLiteral("NULL)"), r)) {
      lastError_ = c_.lastError();
      return false;
    }
    return adoptColumns(r, plan_.extraIdColumn);
  }
  // fetchIds learns the fields from this first page, since load left dataFields_ at 0.
  std::vector<qint64> first(ids_.begin(), ids_.begin() + std::min<size_t>(ids_.size(), pageSize_));
  return fetchIds(first);
}

bool Dataset::ensureIds() const {
  if (idsComplete_) return true;
  auto* self = const_cast<Dataset*>(this);
  idsComplete_ = true;  // once, also when it fails: the view then shows its first page only
  std::vector<qint64> all;
  if (!c_.queryIds(wideIds_ ? plan_.idSqlWide : plan_.idSql, all)) {
    self->lastError_ = c_.lastError();
    WriteLog(QStringLiteral("FEIL: %1: kan ikke lese id-listen: %2").arg(name_, lastError_));
    return false;
  }
  // The current row stays the current row, wherever the whole list puts it now.
  const qint64 keep = rec_ >= 0 && rec_ < static_cast<int>(ids_.size()) ? ids_[rec_] : 0;
  ids_ = std::move(all);
  // The positions have changed, so the old id index no longer applies.
  idIndex_.reset();
  if (keep != 0) {
    const auto it = std::find(ids_.begin(), ids_.end(), keep);
    if (it != ids_.end()) {
      // The current row moves to its place in the whole list; no signal is sent here.
      self->rec_ = static_cast<int>(it - ids_.begin());
    } else {
      self->rec_ = -1;
      self->lostId_ = keep;
    }
  }
  return true;
}

// hasIds_ depends on finding the main table's id column; without one, ids are row numbers and
// writable refuses changes.
bool Dataset::readWhole() {
  idsComplete_ = true;
  Result r;
  ids_.clear();
  if (!c_.query(plan_.wholeSql, r)) return fail(c_.lastError());
  if (!adoptColumns(r, false)) return false;
  hasIds_ = idField_ >= 0;
  ids_.reserve(r.rowCount());
  whole_.reserve(r.rowCount());
  for (int i = 0; i < r.rowCount(); ++i) {
    // Three rows without an id column get the ids 1, 2 and 3.
    ids_.push_back(hasIds_ ? r.value(i, idField_).toLongLong() : i + 1);
    whole_.push_back(makeRow(r.takeRow(i)));
  }
  return true;
}

// Learns the data fields from a result. Calculated and lookup fields (declared by the
// rules) stay behind them.
bool Dataset::adoptColumns(const Result& r, bool extraId) {
  // The declared fields are copied out here so they can be appended after the newly learnt data
  // fields.
  std::vector<Field> extra(fields_.begin() + dataFields_, fields_.end());
  fields_.clear();
  const auto& info = r.columnInfo();
  // With extraId, the last result column is the added row id and does not become a field; fetchIds
  // reads it at position dataFields_.
  const int n = static_cast<int>(info.size()) - (extraId ? 1 : 0);
  for (int i = 0; i < n; ++i) {
    Field f;
    f.name = info[i].name;
    f.kind = kindOf(info[i].type);
    f.size = info[i].length;
    f.table = info[i].table;
    f.column = info[i].column;
    f.autoIncrement = info[i].autoIncrement;
    f.displayDecimals = decimals_.value(f.name.toLower(), -1);
    fields_.push_back(f);
  }
  dataFields_ = n;
  for (Field& f : extra) fields_.push_back(f);
  index_.clear();
  // The index is filled from the end, so with duplicate names the first field wins.
  for (int i = static_cast<int>(fields_.size()) - 1; i >= 0; --i) index_.insert(fields_[i].name.toLower(), i);
  idField_ = -1;
  // The id of a row is the main table's own id column.
  for (int i = 0; i < dataFields_; ++i) {
    // A column named id counts only when its table is unknown or is the main table, so a joined
    // table's id is passed over.
    if (fields_[i].name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 &&
        (fields_[i].table.isEmpty() || fields_[i].table.compare(table_, Qt::CaseInsensitive) == 0)) {
      idField_ = i;
      break;
    }
  }
  return true;
}

bool Dataset::checkRequired() {
  QStringList missing;
  for (const QString& f : required_)
    if (!hasField(f)) missing << f;
  if (missing.isEmpty()) return true;
  const QString msg = QStringLiteral("FEIL: %1 (%2) mangler kolonnene: %3")
                          .arg(name_, table_, missing.join(QStringLiteral(", ")));
  WriteLog(msg);
  return fail(QStringLiteral("%1 mangler kolonnene: %2").arg(table_, missing.join(QStringLiteral(", "))));
}

Dataset::Row Dataset::makeRow(std::vector<QVariant> data) {
  Row row = std::move(data);
  // Each row has one slot per data field and calculated field; lookup fields are worked out when
  // read.
  row.resize(dataFields_ + calcFields_);
  if (calcFields_ > 0 && !rules_.calcFields.empty()) runCalc(row);
  return row;
}

void Dataset::runCalc(Row& row) {
  if (rules_.calcFields.empty()) return;
  // The previous target is restored afterwards, so nested calculation runs come back to the outer
  // row; while it is set, value() and setValue() act on this row.
  Row* saved = calcTarget_;
  calcTarget_ = &row;
  run(rules_.calcFields);
  calcTarget_ = saved;
}

bool Dataset::fetchIds(const std::vector<qint64>& want) {
  if (want.empty()) return true;
  Result r;
  // One query reads all the wanted ids.
  if (!c_.query(plan_.pagePrefix + idList(want) + QLatin1Char(')'), r)) return fail(c_.lastError());
  // The first fetch after a load learns the columns.
  if (dataFields_ == 0) adoptColumns(r, plan_.extraIdColumn);
  // With the extra id column, the id sits just after the data fields, and it is popped before the
  // row is stored.
  const int idCol = plan_.extraIdColumn ? dataFields_ : idField_;
  if (idCol < 0) return fail(QStringLiteral("%1 har ingen id-kolonne").arg(name_));
  for (int i = 0; i < r.rowCount(); ++i) {
    Row data = r.takeRow(i);
    const qint64 id = data[idCol].toLongLong();
    if (plan_.extraIdColumn) data.pop_back();
    // cached_ counts distinct ids, so a row read again is not counted twice.
    if (!cache_.contains(id)) ++cached_;
    cache_.insert(id, makeRow(std::move(data)));
  }
  // Rows deleted meanwhile on another workstation come back empty rather than missing.
  for (qint64 id : want) {
    if (!cache_.contains(id)) {
      // The placeholder row holds only its id, when the view has an id field.
      Row gone(dataFields_ + calcFields_);
      if (idField_ >= 0) gone[idField_] = id;
      cache_.insert(id, gone);
      ++cached_;
    }
  }
  // Each fetch becomes one page, and pages_ keeps them oldest first for eviction.
  pages_.push_back(want);
  evict();
  return true;
}

void Dataset::evict() {
  const qint64 keep = currentId();
  // Oldest pages are dropped while the count exceeds max(cacheLimit_, pageSize_); the newest page
  // and the current row are kept. With limit 300, page size 100 and four full pages, 400 > 300
  // drops the first page and 300 stops the loop.
  while (cached_ > static_cast<size_t>(std::max(cacheLimit_, pageSize_)) && pages_.size() > 1) {
    for (qint64 id : pages_.front()) {
      if (id == keep) continue;
      if (cache_.remove(id)) --cached_;
    }
    pages_.pop_front();
  }
}

bool Dataset::fetchAround(int row) {
  // Pages are aligned: with pageSize_ 100, row 250 reads rows 200 to 299. When that page runs past
  // the known ids, rowCount() reads the whole list, and end is clipped to it.
  const int start = (row / pageSize_) * pageSize_;
  const int known = static_cast<int>(ids_.size());
  const int end = std::min<int>(start + pageSize_, start + pageSize_ <= known ? known : rowCount());
  std::vector<qint64> want;
  for (int i = start; i < end; ++i)
    if (!cache_.contains(ids_[i])) want.push_back(ids_[i]);
  return fetchIds(want);
}

const Dataset::Row* Dataset::rowAt(int row) {
  if (!hasRow(row)) return nullptr;
  // A whole view is addressed by position.
  if (!paged_) return &whole_[row];
  auto it = cache_.constFind(ids_[row]);
  if (it == cache_.constEnd()) {
    // On a miss the row's page is fetched and the lookup retried; a row still missing then gives
    // nullptr.
    if (!fetchAround(row)) return nullptr;
    it = cache_.constFind(ids_[row]);
    if (it == cache_.constEnd()) return nullptr;
  }
  return &it.value();
}

bool Dataset::readOneRow(qint64 id, Row* out) {
  Result r;
  // The page query for a single id; an empty result gives false without setting an error.
  if (!c_.query(plan_.pagePrefix + QString::number(id) + QLatin1Char(')'), r)) return fail(c_.lastError());
  if (r.rowCount() == 0) return false;
  Row data = r.takeRow(0);
  if (plan_.extraIdColumn) data.pop_back();
  *out = makeRow(std::move(data));
  return true;
}

void Dataset::close() {
  const bool was = isOpen();
  // Fields stay declared; only rows, cursor and caches go, and signals fire only when the dataset
  // was open.
  buffer_.clear();
  original_.clear();
  ids_.clear();
  idsComplete_ = true;
  cache_.clear();
  pages_.clear();
  cached_ = 0;
  whole_.clear();
  invalidateIdIndex();
  rec_ = -1;
  bof_ = eof_ = true;
  lostId_ = 0;
  if (was) {
    setState(State::Inactive);
    Q_EMIT reset();
  }
}

void Dataset::deferRefresh(bool on) {
  // Calls nest by count, and refreshes asked for in between collapse into one: on, on, refresh,
  // off, off runs a single refresh at the last off.
  if (on) {
    ++refreshDeferred_;
    return;
  }
  if (refreshDeferred_ > 0 && --refreshDeferred_ == 0 && refreshDue_) {
    refreshDue_ = false;
    if (isOpen()) refresh();
  }
}

bool Dataset::refresh() {
  // Deferral applies only while open, so a closed dataset still fails below.
  if (refreshDeferred_ > 0 && isOpen()) {
    refreshDue_ = true;
    return true;
  }
  if (!isOpen()) return fail(QStringLiteral("%1 er ikke åpen").arg(name_));
  if (isEditing()) return fail(QStringLiteral("Kan ikke oppdatere mens posten redigeres"));
  // The id and row position are remembered, so the cursor can find the same record after the
  // reload.
  const qint64 keep = currentId();
  const int keepRow = rec_;
  const qint64 wasLost = lostId_;
  lastError_.clear();
  lostId_ = 0;
  const bool ok = load();
  if (!ok) {
    ids_.clear();
    idsComplete_ = true;
  }
  rec_ = -1;
  if (ok && keepRow < 0) {
    // A view that had no row gets its first one; one whose row left it stays on none.
    if (wasLost != 0) lostId_ = wasLost;
    else if (!isEmpty()) setCursor(0);
  } else if (ok) {
    // With ids the row is found by id; without them, the same position is kept if it is still in
    // range.
    const int r = hasIds_ ? rowOfId(keep) : (keepRow < rowCount() ? keepRow : -1);
    if (r >= 0) {
      setCursor(r);
    } else {
      // Never land on another record silently: the screens show nothing instead.
      lostId_ = keep;
    }
  }
  // A cursor on row 0 or on no row counts as at the beginning.
  bof_ = rec_ <= 0;
  eof_ = isEmpty();
  Q_EMIT reset();
  Q_EMIT currentChanged(rec_);
  // currentLeftView fires only for a newly lost id, not again for the one already lost.
  if (lostId_ != 0 && lostId_ != wasLost) Q_EMIT currentLeftView(lostId_);
  // afterRefresh rules run only after a successful load, so lookups tied by refreshLookupWith do
  // not follow failed ones.
  if (!ok) return false;
  run(rules_.afterRefresh);
  return true;
}

// ---- cursor

void Dataset::setCursor(int row) {
  rec_ = row;
  if (row >= 0) {
    // Landing on a row ends any lost state.
    lostId_ = 0;
    rowAt(row);  // fetch its page now, so value() can stay const
  }
}

bool Dataset::moveTo(int row) {
  if (!isOpen() || isEditing()) return false;
  if (!hasRow(row)) return false;
  // currentChanged fires only when the row really differs.
  const bool changed = row != rec_;
  setCursor(row);
  // Both flags are cleared; first() and last() set theirs afterwards.
  bof_ = eof_ = false;
  if (changed) Q_EMIT currentChanged(rec_);
  return true;
}

bool Dataset::first() {
  if (isEmpty()) {
    bof_ = eof_ = true;
    return false;
  }
  const bool ok = moveTo(0);
  bof_ = true;
  return ok;
}

bool Dataset::last() {
  if (isEmpty()) {
    bof_ = eof_ = true;
    return false;
  }
  const bool ok = moveTo(rowCount() - 1);
  eof_ = true;
  return ok;
}

bool Dataset::next() {
  if (!isOpen() || isEditing()) return false;
  // Stepping past the last row sets eof_ and leaves the cursor where it was.
  if (!hasRow(rec_ + 1)) {
    eof_ = true;
    return false;
  }
  const bool ok = moveTo(rec_ + 1);
  return ok;
}

bool Dataset::prior() {
  if (!isOpen() || isEditing()) return false;
  if (rec_ <= 0) {
    bof_ = true;
    return false;
  }
  return moveTo(rec_ - 1);
}

int Dataset::rowOfId(qint64 id) const {
  // A view without ids cannot find rows by id.
  if (!hasIds_) return -1;
  if (idIndex_) {
    const auto it = idIndex_->constFind(id);
    return it == idIndex_->constEnd() ? -1 : it.value();
  }
  // One search costs less than building the index; lookups build it (see lookup()).
  // The first page's ids are a prefix of the whole list: a row found there keeps its place.
  auto it = std::find(ids_.begin(), ids_.end(), id);
  if (it == ids_.end() && !idsComplete_ && ensureIds()) it = std::find(ids_.begin(), ids_.end(), id);
  return it == ids_.end() ? -1 : static_cast<int>(it - ids_.begin());
}

bool Dataset::locate(qint64 id) {
  const int r = rowOfId(id);
  return r >= 0 && moveTo(r);
}

bool Dataset::locateWhere(const QString& condition) {
  if (!isOpen()) return false;
  if (!paged_) return fail(QStringLiteral("%1 kan ikke søkes i").arg(name_));
  QString rest;
  // The search condition is ANDed onto the view's own condition, so only rows of the view are
  // found.
  const QString where = AndConditions(plan_.locateWhere, condition);
  if (!where.trimmed().isEmpty()) rest += QStringLiteral(" WHERE ") + where;
  rest += plan_.locateTail;
  std::vector<qint64> found;
  // The plain form is tried first, then the wide one; both write into found.
  const auto query = [&](const QString& tail) {
    return c_.queryIds(plan_.locateFrom + tail, found) ||
           (!plan_.locateFromWide.isEmpty() && c_.queryIds(plan_.locateFromWide + tail, found));
  };
  // The first row from the condition on is almost always in the view: ask for it alone.
  // Only a view that leaves it out (a LIMIT of its own) needs the rows after it.
  if (!query(rest + QStringLiteral(" LIMIT 1"))) return fail(c_.lastError());
  if (found.empty()) return false;
  // When the first hit is in the view, the cursor moves there.
  if (const int r = rowOfId(found.front()); r >= 0) return moveTo(r);
  found.clear();
  if (!query(rest)) return fail(c_.lastError());
  ensureIds();
  // The index is built once, so that checking many candidates costs one hash lookup each; loads,
  // inserts, removes and ensureIds drop it.
  if (!idIndex_) {
    idIndex_ = std::make_unique<QHash<qint64, int>>();
    idIndex_->reserve(static_cast<qsizetype>(ids_.size()));
    for (size_t i = 0; i < ids_.size(); ++i) idIndex_->insert(ids_[i], static_cast<int>(i));
  }
  // The first candidate in the server's order that the view holds wins.
  for (qint64 id : found) {
    const int r = rowOfId(id);
    if (r >= 0) return moveTo(r);
  }
  return false;
}

qint64 Dataset::currentId() const {
  // 0 means no current id: no row, a row outside the list, or a view without ids.
  if (rec_ < 0 || rec_ >= static_cast<int>(ids_.size()) || !hasIds_) return 0;
  return ids_[rec_];
}

// ---- fields

int Dataset::fieldIndex(const QString& name) const { return index_.value(name.toLower(), -1); }

QVariant Dataset::value(const QString& field) const { return value(fieldIndex(field)); }

// The value comes from the calculation row during calc rules, from the buffer while editing, and
// otherwise from the cached or whole row.
QVariant Dataset::value(int field) const {
  if (field < 0 || field >= static_cast<int>(fields_.size())) return {};
  auto* self = const_cast<Dataset*>(this);
  const Row* row = nullptr;
  if (calcTarget_) row = calcTarget_;
  else if (isEditing()) row = &buffer_;
  else row = self->rowAt(rec_);
  if (!row) return {};
  const Field& f = fields_[field];
  if (f.source == Field::Source::Lookup) return self->lookupValue(f, *row);
  // A field with no slot in the row, such as one declared after the row was read, reads as null.
  return field < static_cast<int>(row->size()) ? (*row)[field] : QVariant();
}

QVariant Dataset::valueAt(int row, int field) {
  if (field < 0 || field >= static_cast<int>(fields_.size())) return {};
  // The current row shows its unsaved buffer while it is being edited.
  if (row == rec_ && isEditing()) return value(field);
  const Row* r = rowAt(row);
  if (!r) return {};
  const Field& f = fields_[field];
  if (f.source == Field::Source::Lookup) return lookupValue(f, *r);
  return field < static_cast<int>(r->size()) ? (*r)[field] : QVariant();
}

QVariant Dataset::oldValue(const QString& field) const {
  const int i = fieldIndex(field);
  if (i < 0) return {};
  // In Edit this is the value from when the edit began, in Insert it is null, and otherwise it is
  // the current value.
  if (state_ == State::Edit) return i < static_cast<int>(original_.size()) ? original_[i] : QVariant();
  if (state_ == State::Insert) return {};
  return value(i);
}

QVariant Dataset::lookupValue(const Field& f, const Row& row) {
  if (!f.lookup || !f.lookup->isOpen()) return {};
  const int k = fieldIndex(f.keyField);
  if (k < 0 || k >= static_cast<int>(row.size()) || row[k].isNull()) return {};
  // A copy: reading the lookup's pages may move this dataset's cached rows.
  const QVariant key = row[k];
  return f.lookup->lookup(f.lookupKey, key, f.resultField);
}

QVariant Dataset::lookup(const QString& keyField, const QVariant& key, const QString& resultField) {
  const int rf = fieldIndex(resultField);
  if (!isOpen() || rf < 0) return {};
  // A key on id uses the id list instead of scanning the rows.
  if (keyField.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 && hasIds_) {
    if (!idsComplete_ && plan_.locateWhere.trimmed().isEmpty()) {
      // A view without a condition of its own holds every row: the row is read by its id
      // (and kept) instead of reading the whole id list for it.
      const qint64 id = key.toLongLong();
      // A row read here is cached as a page of one id.
      if (!cache_.contains(id) && !fetchIds({id})) return {};
      const auto it = cache_.constFind(id);
      if (it == cache_.constEnd() || rf >= static_cast<int>(it.value().size())) return {};
      if (fields_[rf].source == Field::Source::Lookup) return lookupValue(fields_[rf], it.value());
      return it.value()[rf];
    }
    // With a condition of its own, the view is checked against the whole id list through the
    // index.
    ensureIds();
    if (!idIndex_) {
      idIndex_ = std::make_unique<QHash<qint64, int>>();
      idIndex_->reserve(static_cast<qsizetype>(ids_.size()));
      for (size_t i = 0; i < ids_.size(); ++i) idIndex_->insert(ids_[i], static_cast<int>(i));
    }
    const int r = rowOfId(key.toLongLong());
    return r < 0 ? QVariant() : valueAt(r, rf);
  }
  const int kf = fieldIndex(keyField);
  if (kf < 0) return {};
  // Any other key field is a scan over every row, reading pages as needed; the first match wins.
  for (int r = 0; r < rowCount(); ++r)
    if (sameValue(fields_[kf].kind, valueAt(r, kf), key)) return valueAt(r, rf);
  return {};
}

void Dataset::addCalculatedField(const QString& name, FieldKind kind, int size) {
  Field f;
  f.name = name;
  f.kind = kind;
  f.size = size;
  f.source = Field::Source::Calculated;
  // Calculated fields sit right after the data fields, so that every row has a slot.
  fields_.insert(fields_.begin() + dataFields_ + calcFields_, f);
  ++calcFields_;
  index_.clear();
  // The index is rebuilt, because every field after the inserted one has moved one place.
  for (int i = static_cast<int>(fields_.size()) - 1; i >= 0; --i) index_.insert(fields_[i].name.toLower(), i);
}

void Dataset::setDisplayDecimals(const QString& field, int decimals) {
  // Decimals are kept by lowercase name, so adoptColumns applies them to fields learnt later.
  decimals_.insert(field.toLower(), decimals);
  const int i = fieldIndex(field);
  if (i >= 0) fields_[i].displayDecimals = decimals;
}

void Dataset::addLookupField(const QString& name, const QString& keyField, Dataset* lookup, const QString& lookupKey,
                             const QString& resultField) {
  Field f;
  f.name = name;
  f.kind = FieldKind::Text;
  f.source = Field::Source::Lookup;
  f.keyField = keyField;
  f.lookup = lookup;
  f.lookupKey = lookupKey;
  f.resultField = resultField;
  fields_.push_back(f);
  // Lookup fields go last and survive loads; only the new name needs an index entry.
  index_.insert(name.toLower(), static_cast<int>(fields_.size()) - 1);
}

// A null or invalid input always clears the value without error, and so does empty text for
// numbers and dates.
QVariant Dataset::coerce(const Field& f, const QVariant& v, bool* ok) const {
  *ok = true;
  if (!v.isValid() || v.isNull()) return QVariant();
  const int t = v.metaType().id();
  const bool isText = t == QMetaType::QString || t == QMetaType::QByteArray;
  switch (f.kind) {
    case FieldKind::Integer: case FieldKind::SmallInt: {
      if (isText) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return QVariant();
        bool good = false;
        // "42" gives 42, "3,0" gives 3 through the double 3.0, and "3,5" fails because 3.5 is not
        // whole.
        const qlonglong n = s.toLongLong(&good);
        if (good) return n;
        const double d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&good);
        if (good && d == static_cast<double>(static_cast<qlonglong>(d))) return static_cast<qlonglong>(d);
        *ok = false;
        return {};
      }
      // Doubles are rounded half away from zero, so 2.5 becomes 3.
      if (t == QMetaType::Double || t == QMetaType::Float) return static_cast<qlonglong>(std::llround(v.toDouble()));
      bool good = false;
      const qlonglong n = v.toLongLong(&good);
      *ok = good;
      return good ? QVariant(n) : QVariant();
    }
    case FieldKind::Float: {
      bool good = false;
      double d;
      if (isText) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return QVariant();
        // A decimal comma is accepted: "1,25" becomes 1.25.
        d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&good);
      } else {
        d = v.toDouble(&good);
      }
      *ok = good;
      return good ? QVariant(d) : QVariant();
    }
    case FieldKind::Date: {
      if (t == QMetaType::QDate) return v;
      if (t == QMetaType::QDateTime) return v.toDateTime().date();
      const QString s = v.toString();
      if (s.trimmed().isEmpty()) return QVariant();
      const QDate d = parseDate(s);
      *ok = d.isValid();
      return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldKind::DateTime: {
      if (t == QMetaType::QDateTime) return v;
      if (t == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
      const QString s = v.toString();
      if (s.trimmed().isEmpty()) return QVariant();
      const QDateTime d = parseDateTime(s);
      *ok = d.isValid();
      return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldKind::Binary:
      // Non-byte values are stored as the UTF-8 bytes of their text.
      return t == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    case FieldKind::Text: case FieldKind::Memo:
      // Dates become dd.MM.yyyy text, and doubles go through SqlNumber.
      if (t == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
      if (t == QMetaType::Double) return SqlNumber(v.toDouble());
      return v.toString();
    default:
      return v;
  }
}

bool Dataset::setValue(const QString& field, const QVariant& v) {
  const int i = fieldIndex(field);
  if (i < 0) return fail(QStringLiteral("%1 har ikke feltet %2").arg(name_, field));
  return setValue(i, v);
}

bool Dataset::setValue(int field, const QVariant& v) {
  if (field < 0 || field >= static_cast<int>(fields_.size())) return fail(QStringLiteral("Ukjent felt"));
  const Field& f = fields_[field];
  // Lookup fields are read-only.
  if (f.source == Field::Source::Lookup) return fail(QStringLiteral("Feltet %1 kan ikke endres").arg(f.name));
  bool ok = true;
  const QVariant value = coerce(f, v, &ok);
  if (!ok) return fail(QStringLiteral("Ugyldig verdi for feltet %1: %2").arg(f.name, v.toString()));
  // A calculated value goes straight into the calculation row, the buffer or the current row,
  // without starting an edit.
  if (f.source == Field::Source::Calculated) {
    Row* target = calcTarget_ ? calcTarget_ : isEditing() ? &buffer_ : nullptr;
    if (!target && rec_ >= 0) target = const_cast<Row*>(rowAt(rec_));
    if (!target) return false;
    (*target)[field] = value;
    return true;
  }
  // During a calculation rule, only calculated fields may be set.
  if (calcTarget_) return fail(QStringLiteral("Beregnede felt kan bare sette beregnede verdier"));
  // Setting a data field while browsing starts an edit implicitly.
  if (!isEditing()) {
    if (!hasCurrent()) return fail(QStringLiteral("Ingen post er valgt"));
    if (!edit()) return false;
  }
  buffer_[field] = value;
  // Insert marks the column as set even when set to null, so writtenColumns writes it.
  if (state_ == State::Insert) touched_[field] = true;
  // Calculations rerun after each change; only Edit reports the row to views, since an inserted
  // row is not in the view yet.
  runCalc(buffer_);
  if (state_ == State::Edit) Q_EMIT rowsChanged(rec_, rec_);
  return true;
}

bool Dataset::isModified(const QString& field) const {
  const int i = fieldIndex(field);
  if (i < 0 || !isEditing()) return false;
  // An inserted column counts as modified when it was set or holds a value, such as one filled by
  // a newRecord rule.
  if (state_ == State::Insert) return touched_[i] || !buffer_[i].isNull();
  return !sameValue(fields_[i].kind, buffer_[i], original_[i]);
}

// ---- editing

void Dataset::setState(State s) {
  if (s == state_) return;
  state_ = s;
  // The stateChange rules run before the signal, so listeners see their effects.
  run(rules_.stateChange);
  Q_EMIT stateChanged(s);
}

bool Dataset::fail(const QString& error) {
  lastError_ = error;
  // A rule's refusal leaves vetoed_ true with an empty error, while an error set here leaves
  // vetoed_ false, so callers can tell the two apart.
  vetoed_ = false;
  return false;
}

bool Dataset::veto(const std::vector<Veto>& rules) {
  for (const Veto& r : rules) {
    // Rules run in order, and the first that returns false stops the rest.
    if (!r(*this)) {
      lastError_.clear();
      vetoed_ = true;
      return true;
    }
  }
  return false;
}

void Dataset::run(const std::vector<Hook>& rules) {
  for (const Hook& r : rules) r(*this);
}

bool Dataset::writable(QString* why) const {
  if (!isOpen()) *why = QStringLiteral("%1 er ikke åpen").arg(name_);
  else if (readOnly_) *why = QStringLiteral("Tabellen %1 er åpnet bare for lesing").arg(table_.isEmpty() ? name_ : table_);
  else if (!IsSqlIdent(table_) || !hasIds_) *why = QStringLiteral("%1 kan ikke endres").arg(name_);
  else return true;
  return false;
}

bool Dataset::insert() {
  QString why;
  if (!writable(&why)) return fail(why);
  if (isEditing()) return fail(QStringLiteral("Posten redigeres allerede"));
  lastError_.clear();
  vetoed_ = false;
  if (veto(rules_.beforeInsert)) return false;
  // A new row goes to the end of the whole list (read before the row is written, so
  // that it does not come twice).
  ensureIds();
  // Kept so that cancel can return to the row the insert started from.
  insertFrom_ = rec_;
  buffer_.assign(fields_.size(), QVariant());
  original_.clear();
  touched_.assign(fields_.size(), false);
  setState(State::Insert);
  // newRecord rules fill defaults such as the header values.
  run(rules_.newRecord);
  runCalc(buffer_);
  return true;
}

bool Dataset::edit() {
  // Already editing: true, without running the rules again.
  if (state_ == State::Edit || state_ == State::Insert) return true;
  QString why;
  if (!writable(&why)) return fail(why);
  const Row* row = rowAt(rec_);
  if (!row) return fail(QStringLiteral("Ingen post er valgt"));
  lastError_.clear();
  vetoed_ = false;
  if (veto(rules_.beforeEdit)) return false;
  row = rowAt(rec_);  // a rule may have moved pages around
  if (!row) return fail(QStringLiteral("Ingen post er valgt"));
  buffer_ = *row;
  // The buffer gets a slot for every field, and original_ matches it, so isModified and
  // writtenColumns can index both.
  buffer_.resize(fields_.size());
  original_ = buffer_;
  setState(State::Edit);
  run(rules_.afterEdit);
  return true;
}

bool Dataset::post() {
  if (!isEditing()) return true;
  lastError_.clear();
  vetoed_ = false;
  if (veto(rules_.beforeSave)) return false;

  std::optional<TransactionGuard> tx;
  // A transaction opens only when withSave or beforeWrite rules exist.
  if (!rules_.withSave.empty() || !rules_.beforeWrite.empty()) {
    tx.emplace(c_);
    if (!tx->ok()) return fail(c_.lastError());
    // beforeWrite rules run inside the transaction, before the row is written.
    if (veto(rules_.beforeWrite)) return false;
  }
  const bool inserting = state_ == State::Insert;
  QStringList cols;
  QVariantList values;
  writtenColumns(inserting, &cols, &values);
  // The identifiers are quoted once the values have been collected.
  for (QString& col : cols) col = SqlIdent(col);

  qint64 id = 0;
  if (inserting) {
    QStringList marks;
    // One placeholder per column: three columns give "(?,?,?)".
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(SqlIdent(table_), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    if (!c_.execParams(sql, values)) return fail(c_.lastError());
    id = static_cast<qint64>(c_.lastInsertId());
    if (!rules_.beforeWrite.empty()) {
      // After the rules' own statements the client library does not always hand the new
      // id over; the server's own answer for this session does.
      Result r;
      if (c_.query(QStringLiteral("SELECT LAST_INSERT_ID()"), r) && r.rowCount() && r.value(0, 0).toLongLong() > 0)
        id = r.value(0, 0).toLongLong();
    }
    // Failing both, the id the buffer holds, set by a rule or the user, is used.
    if (id == 0 && idField_ >= 0) id = buffer_[idField_].toLongLong();
  } else {
    // An update addresses the id the row had when the edit began.
    id = idField_ >= 0 ? original_[idField_].toLongLong() : currentId();
    // With nothing changed there is no UPDATE, but the row is still reread and the afterSave rules
    // run.
    if (!cols.isEmpty()) {
      QStringList sets;
      for (const QString& c : cols) sets << c + QStringLiteral("=?");
      values << id;
      const QString sql =
          QStringLiteral("UPDATE %1 SET %2 WHERE id=?").arg(SqlIdent(table_), sets.join(QLatin1Char(',')));
      if (!c_.execParams(sql, values)) return fail(c_.lastError());
      // Zero affected rows is reported as a row that no longer exists.
      if (c_.affectedRows() == 0) return fail(QStringLiteral("Posten finnes ikke lenger i %1").arg(table_));
    }
  }

  if (tx) {
    // withSave rules see the new id in the buffer.
    if (idField_ >= 0) buffer_[idField_] = id;
    // A refusal here is reported by the rule, as a veto is (the guard rolls the row back).
    if (veto(rules_.withSave)) return false;
    if (!tx->commit()) return fail(c_.lastError());
  }
  // Read the saved row back, so server-made values (id, updated, defaults) show.
  Row fresh;
  // A paged view reads the row back by id; a whole view uses the buffer with the id set.
  const bool reread = paged_ ? readOneRow(id, &fresh) : false;
  if (!reread) {
    fresh = buffer_;
    if (idField_ >= 0) fresh[idField_] = id;
    runCalc(fresh);
  }
  invalidateIdIndex();
  if (inserting) {
    // The new row goes last, whatever the view's order or filter, until the next refresh; in a
    // paged view it forms a page of its own.
    ids_.push_back(id);
    if (paged_) {
      cache_.insert(id, fresh);
      ++cached_;
      pages_.push_back({id});
    } else {
      whole_.push_back(fresh);
    }
    rec_ = rowCount() - 1;
    bof_ = eof_ = false;
  } else {
    if (paged_) cache_.insert(id, fresh);
    else if (rec_ >= 0) whole_[rec_] = fresh;
  }
  buffer_.clear();
  original_.clear();
  touched_.clear();
  setState(State::Browse);
  if (inserting) {
    Q_EMIT rowInserted(rec_);
    Q_EMIT currentChanged(rec_);
  } else {
    Q_EMIT rowsChanged(rec_, rec_);
  }
  // afterSave rules run in Browse after the signals, so a rule that refreshes is not refused for
  // editing.
  run(rules_.afterSave);
  lastError_.clear();
  return true;
}

// The columns of the written table a save writes: on insert those set (or holding a
// value), on update those changed.
void Dataset::writtenColumns(bool inserting, QStringList* columns, QVariantList* values) const {
  // Only data fields of the main table with a plain column name are written; joined and calculated
  // columns never are.
  for (int i = 0; i < dataFields_; ++i) {
    const Field& f = fields_[i];
    if (f.table.compare(table_, Qt::CaseInsensitive) != 0 || !IsSqlIdent(f.column)) continue;
    if (inserting) {
      if (!touched_[i] && buffer_[i].isNull()) continue;
    } else {
      // The id is never part of an UPDATE SET.
      if (i == idField_ || sameValue(f.kind, buffer_[i], original_[i])) continue;
    }
    *columns << f.column;
    *values << buffer_[i];
  }
}

// The beforeSave rules run and the insert columns are collected without writing anything; the
// state stays Insert.
bool Dataset::insertValues(QStringList* columns, QVariantList* values) {
  if (state_ != State::Insert) return fail(QStringLiteral("Ingen ny post redigeres"));
  lastError_.clear();
  vetoed_ = false;
  if (veto(rules_.beforeSave)) return false;
  writtenColumns(true, columns, values);
  return true;
}

void Dataset::cancel() {
  if (!isEditing()) return;
  const bool inserting = state_ == State::Insert;
  buffer_.clear();
  original_.clear();
  touched_.clear();
  setState(State::Browse);
  if (inserting) {
    // The cursor returns to the row the insert started from, clipped to the last row; from no row
    // it stays on none.
    rec_ = insertFrom_ < rowCount() ? insertFrom_ : rowCount() - 1;
    Q_EMIT currentChanged(rec_);
  } else if (rec_ >= 0) {
    Q_EMIT rowsChanged(rec_, rec_);
  }
}

bool Dataset::remove() {
  // Removing an unsaved new row only cancels it, without rules or a server statement.
  if (state_ == State::Insert) {
    cancel();
    return true;
  }
  QString why;
  if (!writable(&why)) return fail(why);
  if (!hasCurrent()) return fail(QStringLiteral("Ingen post er valgt"));
  lastError_.clear();
  vetoed_ = false;
  if (veto(rules_.beforeDelete)) return false;
  // An edit is dropped only after the delete rules agree.
  if (state_ == State::Edit) cancel();
  const qint64 id = currentId();
  if (!c_.execParams(QStringLiteral("DELETE FROM %1 WHERE id=?").arg(SqlIdent(table_)), {id}))
    return fail(c_.lastError());
  const int row = rec_;
  // The row is removed locally; the view is not reread.
  ids_.erase(ids_.begin() + row);
  invalidateIdIndex();
  if (paged_) {
    if (cache_.remove(id)) --cached_;
  } else {
    whole_.erase(whole_.begin() + row);
  }
  Q_EMIT rowRemoved(row);
  rec_ = -1;
  // The cursor keeps its position, which now shows the next row: removing row 4 of five gives four
  // rows and min(4, 3) = 3.
  if (!isEmpty()) setCursor(std::min(row, rowCount() - 1));
  bof_ = rec_ <= 0;
  eof_ = isEmpty();
  Q_EMIT currentChanged(rec_);
  return true;
}

// The view, the open state and the cursor are recorded so the destructor can put them back.
DatasetViewGuard::DatasetViewGuard(Dataset& dataset)
    : d_(dataset),
      filter_(dataset.filter()),
      order_(dataset.order()),
      wasOpen_(dataset.isOpen()),
      id_(dataset.currentId()),
      row_(dataset.recNo()) {}

// Unsaved edits are always dropped; a dataset that was closed gets its view back and is closed
// again.
DatasetViewGuard::~DatasetViewGuard() {
  d_.cancel();
  if (!wasOpen_) {
    d_.setView(filter_, order_);
    d_.close();
    return;
  }
  const bool same = d_.filter() == filter_ && d_.order() == order_;
  if (!d_.setView(filter_, order_)) return;
  if (!d_.isOpen() && !d_.open()) return;
  // With the view unchanged and the cursor on the same id, nothing more is done.
  if (same && d_.currentId() == id_ && id_ != 0) return;
  // The old id is located, or the old row when there was no id, and the first row is used when
  // that fails; with neither, the cursor stays where reopening left it.
  if (id_ != 0 ? !d_.locate(id_) : row_ >= 0 && !d_.moveTo(row_)) d_.first();
}

}  // namespace bedrivo::db
