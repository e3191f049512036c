#pragma once
// One table or query of the data module, shared by its list screen, its record screen
// and every operation on it: filter, order, read-only flag, a cursor, a state, typed
// fields (with calculated and lookup fields) and the record rules run around insert,
// edit, save, refresh and delete.
//
// Rows are addressed by id. Opening reads the first page only (by the view's own order,
// with a LIMIT); the ordered id list of the whole view is read when something first needs
// it (the row count, a row past the first page, the last row). The rows come from the
// server a page at a time as the cursor or a grid reaches them, and only a bounded
// number of pages is kept. A query is read the same way when it is a plain SELECT over
// one table (joins allowed); other queries (summaries) are read whole.
#include "db/connection.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace bedrivo::db {

// The field kinds of the data module and the column types they stand for.
enum class FieldKind {
  Integer,    // int(11), bigint
  SmallInt,   // tinyint, smallint
  Text,       // varchar(n), char(n)
  Memo,       // text, mediumtext
  DateTime,   // datetime, timestamp
  Date,       // date
  Float,      // double, float, decimal
  Binary,     // blobs
  Other,
};

struct Field {
  enum class Source { Data, Calculated, Lookup };
  QString name;  // as the result names it
  FieldKind kind = FieldKind::Other;
  int size = 0;  // characters of a text field
  Source source = Source::Data;
  QString table;   // table the column comes from, empty for expressions
  QString column;  // its column name there
  bool autoIncrement = false;
  // Decimals shown for a floating-point field in grids; -1 shows the value as it is.
  int displayDecimals = -1;
  // Lookup fields: value of `resultField` in the row of `lookup` whose `lookupKey`
  // equals this dataset's `keyField`.
  QString keyField;
  class Dataset* lookup = nullptr;
  QString lookupKey;
  QString resultField;
};

class Dataset : public QObject {
  Q_OBJECT
 public:
  enum class State { Inactive, Browse, Edit, Insert };
  Q_ENUM(State)
  using Veto = std::function<bool(Dataset&)>;
  using Hook = std::function<void(Dataset&)>;

  // The record rules, run in this order for one record: before insert (veto), new record,
  // before edit (veto), after edit, before save (veto), after save, after refresh, before
  // delete (veto); calculated fields whenever a row is fetched or changed; state change
  // whenever the state changes. A veto returns false and cancels the operation silently,
  // leaving the record as it was. Several rules of one kind run in the order added.
  struct Rules {
    std::vector<Veto> beforeInsert;
    std::vector<Hook> newRecord;
    std::vector<Veto> beforeEdit;
    std::vector<Hook> afterEdit;
    std::vector<Veto> beforeSave;
    // Run in the save's transaction just before the row is written: values that must be
    // drawn in the same transaction as the write (a number from its counter row). A false
    // fails the save and undoes what the rule wrote (the rule has reported why).
    std::vector<Veto> beforeWrite;
    // Run right after the row is written, in one transaction with it: writes that must
    // never be saved without the row (and the row never without them). The id of a new
    // row is in the "id" field by then. A false undoes the row's write too and fails the
    // save (the rule has reported why).
    std::vector<Veto> withSave;
    std::vector<Hook> afterSave;
    std::vector<Hook> afterRefresh;
    std::vector<Veto> beforeDelete;
    std::vector<Hook> calcFields;
    std::vector<Hook> stateChange;
  };

  Dataset(Connection& connection, const QString& name, QObject* parent = nullptr);
  ~Dataset() override;

  const QString& name() const { return name_; }  // component name, "CompanyTable"
  Connection& connection() const { return c_; }

  // ---- What it reads. Changing filter or order of an open dataset re-reads it (the
  // cursor goes to the first row); both apply to table components only.
  void setTableName(const QString& table);
  void setSql(const QString& sql);
  bool isQuery() const { return isQuery_; }
  const QString& sql() const { return sql_; }
  // The table written to: the table itself, or the first table of a query.
  const QString& tableName() const { return table_; }
  bool setFilter(const QString& condition);
  const QString& filter() const { return filter_; }
  bool setOrder(const QString& order);
  const QString& order() const { return order_; }
  // Both at once, re-reading an open dataset only once.
  bool setView(const QString& condition, const QString& order);
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool isReadOnly() const { return readOnly_; }
  // The key the rights are checked under; the table name unless set.
  void setRightsKey(const QString& key) { rightsKey_ = key; }
  QString rightsKey() const { return rightsKey_.isEmpty() ? table_ : rightsKey_; }
  // Columns the program needs; opening fails, naming the missing ones in the log,
  // when one of them does not exist. Other differences from the catalogue are allowed.
  void setRequiredFields(const QStringList& fields) { required_ = fields; }
  void setPageSize(int rows) { pageSize_ = rows > 0 ? rows : 1; }
  int pageSize() const { return pageSize_; }
  // Rows kept in memory at most (pages beyond it are dropped, oldest first).
  void setCacheLimit(int rows) { cacheLimit_ = rows; }
  // The SELECT this dataset stands for, as a client would run it.
  QString selectText() const;
  // The statement that reads the whole ordered id list of the view (empty when it is read
  // whole); for an open view, the form that worked.
  QString idQueryText() const;

  // ---- Opening.
  bool open();
  void close();
  bool isOpen() const { return state_ != State::Inactive; }
  // Re-reads the ids (and drops the cached rows) keeping the cursor on the same id. When
  // that row is no longer in the view the cursor is on no row and lostId() names it.
  bool refresh();
  // True when rows are read in pages by id, false when the result was read whole.
  bool isPaged() const { return paged_; }
  // While deferred (RefreshDeferred), refresh() only notes that it is due; the last end
  // of the deferral refreshes once. Imports and bulk saves use it: each save's re-read
  // (and its lookup query's) would read the whole list again per row.
  void deferRefresh(bool on);

  // ---- Cursor.
  // Reads the whole id list the first time (see above).
  int rowCount() const;
  bool isEmpty() const { return ids_.empty(); }
  // Whether the whole id list has been read (opening reads only the first page's).
  bool hasAllIds() const { return idsComplete_; }
  int recNo() const { return rec_; }  // -1: no current row
  bool hasCurrent() const { return rec_ >= 0; }
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  bool first();
  bool last();
  bool next();
  bool prior();
  bool moveTo(int row);
  bool locate(qint64 id);
  // Moves to the first row, in the current order, that also meets the condition.
  bool locateWhere(const QString& condition);
  qint64 currentId() const;
  // The id of the row the cursor was on when the last refresh found it outside the view
  // (for example saved with a status the filter excludes); 0 otherwise.
  qint64 lostId() const { return lostId_; }
  // A copy of the ordered ids, for bulk work that must not walk the live cursor.
  std::vector<qint64> ids() const {
    ensureIds();
    return ids_;
  }
  int rowOfId(qint64 id) const;

  // ---- Fields.
  const std::vector<Field>& fields() const { return fields_; }
  int fieldIndex(const QString& name) const;
  bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
  // Values of the current row (the edit buffer while editing); invalid when there is no
  // current row or no such field.
  QVariant value(const QString& field) const;
  QVariant value(int field) const;
  // Values of any row without moving the cursor (for grids).
  QVariant valueAt(int row, int field);
  QVariant valueAt(int row, const QString& field) { return valueAt(row, fieldIndex(field)); }
  // The value as read from the database, before this edit.
  QVariant oldValue(const QString& field) const;
  // Sets a field of the current row. Browsing, it starts editing first (as typing in a
  // record screen does). The value is converted to the field's kind; false when that is
  // impossible, when editing is refused, or for a lookup field.
  bool setValue(const QString& field, const QVariant& v);
  bool setValue(int field, const QVariant& v);
  bool isModified(const QString& field) const;
  void addCalculatedField(const QString& name, FieldKind kind, int size = 0);
  // Kept across re-reads ("#0.00" is 2).
  void setDisplayDecimals(const QString& field, int decimals);
  void addLookupField(const QString& name, const QString& keyField, Dataset* lookup, const QString& lookupKey,
                      const QString& resultField);
  // Value of `resultField` in the first row whose `keyField` equals key (reads pages as needed).
  QVariant lookup(const QString& keyField, const QVariant& key, const QString& resultField);

  // ---- Editing.
  State state() const { return state_; }
  bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
  bool insert();  // a new row, placed at the end when saved
  bool edit();
  // Writes the row: an INSERT of the fields set, or an UPDATE of the changed columns by
  // id. False when a rule vetoed it (lastError() empty) or the database refused it.
  bool post();
  // The row being inserted as post() would write it, after its before-save rules (a rule
  // may refuse it: false, lastWasVetoed()): the table's columns and their values. The row
  // stays in editing. For writers of many rows at once (db::BatchInsert), which cancel it
  // after; they take no rules that need a save of its own (before-write, with-save).
  bool insertValues(QStringList* columns, QVariantList* values);
  void cancel();
  bool remove();

  Rules& rules() { return rules_; }
  // Server or data-layer error of the last failed operation; empty after a veto.
  const QString& lastError() const { return lastError_; }
  bool lastWasVetoed() const { return vetoed_; }

 Q_SIGNALS:
  void stateChanged(bedrivo::db::Dataset::State state);
  void reset();                         // opened, closed or re-read: every row may differ
  void rowsChanged(int first, int last);
  void rowInserted(int row);
  void rowRemoved(int row);
  void currentChanged(int row);
  void currentLeftView(qint64 id);      // see lostId()

 private:
  using Row = std::vector<QVariant>;
  struct Plan {
    QString idSql;       // ordered ids
    QString idSqlWide;   // the same with the query's own columns, for an order naming them
    QString pagePrefix;  // "SELECT ... WHERE <id> IN (" — the ids and ")" follow
    QString idColumnName;  // column holding the id in a page ("id", or the extra one)
    bool extraIdColumn = false;  // the page query adds the id as its last column
    QString wholeSql;    // read everything when paging is not possible
    QString locateFrom;  // "SELECT <id> FROM ... " for locateWhere
    QString locateFromWide;
    QString locateWhere;
    QString locateTail;
    bool join = false;
  };

  Plan makePlan() const;
  bool load();
  bool readIds();
  bool readFirstIds();
  bool readFirstPage();
  // Reads the whole ordered id list when only the first page's is known. False when
  // the server refused it (the list stays as it was).
  bool ensureIds() const;
  bool hasRow(int row) const { return row >= 0 && (row < static_cast<int>(ids_.size()) || (ensureIds() && row < static_cast<int>(ids_.size()))); }
  bool readWhole();
  bool adoptColumns(const Result& r, bool extraId);
  bool checkRequired();
  const Row* rowAt(int row);
  bool fetchAround(int row);
  bool fetchIds(const std::vector<qint64>& want);
  Row makeRow(std::vector<QVariant> data);
  void runCalc(Row& row);
  void evict();
  bool readOneRow(qint64 id, Row* out);
  void setState(State s);
  void setCursor(int row);
  bool fail(const QString& error);
  bool veto(const std::vector<Veto>& rules);
  void writtenColumns(bool inserting, QStringList* columns, QVariantList* values) const;
  void run(const std::vector<Hook>& rules);
  bool writable(QString* why) const;
  QVariant coerce(const Field& f, const QVariant& v, bool* ok) const;
  QVariant lookupValue(const Field& f, const Row& row);
  void invalidateIdIndex() { idIndex_.reset(); }

  Connection& c_;
  QString name_;
  QString table_, sql_, filter_, order_, rightsKey_;
  bool isQuery_ = false;
  bool readOnly_ = false;
  QStringList required_;
  int pageSize_ = 100;
  int cacheLimit_ = 5000;

  State state_ = State::Inactive;
  Plan plan_;
  bool paged_ = false;
  mutable std::vector<qint64> ids_;
  mutable bool idsComplete_ = true;
  QHash<qint64, Row> cache_;           // paged rows by id
  std::deque<std::vector<qint64>> pages_;  // ids per fetched page, oldest first
  size_t cached_ = 0;
  std::vector<Row> whole_;             // rows of a dataset read whole
  bool hasIds_ = false;                // rows carry a real id
  std::vector<Field> fields_;
  int dataFields_ = 0;                 // data fields come first, then calculated ones
  int calcFields_ = 0;
  int idField_ = -1;
  QHash<QString, int> index_;          // lower-case name -> field
  QHash<QString, int> decimals_;       // lower-case name -> display decimals

  int rec_ = -1;
  bool bof_ = true, eof_ = true;
  qint64 lostId_ = 0;
  Row buffer_, original_;
  std::vector<bool> touched_;
  int insertFrom_ = -1;                // row to return to when an insert is cancelled
  Row* calcTarget_ = nullptr;          // the row calculated-field rules read and write
  mutable std::unique_ptr<QHash<qint64, int>> idIndex_;
  mutable bool wideIds_ = false;       // the ids came from the query's wide form

  Rules rules_;
  QString lastError_;
  bool vetoed_ = false;
  int refreshDeferred_ = 0;
  bool refreshDue_ = false;
};

// One refresh of the dataset at the end of a bulk operation instead of one per saved row.
class RefreshDeferred {
 public:
  explicit RefreshDeferred(Dataset& dataset) : d_(dataset) { d_.deferRefresh(true); }
  ~RefreshDeferred() { d_.deferRefresh(false); }
  RefreshDeferred(const RefreshDeferred&) = delete;
  RefreshDeferred& operator=(const RefreshDeferred&) = delete;

 private:
  Dataset& d_;
};

// Keeps an operation from leaving a shared dataset other than it found it: filter, order,
// open state and the current row come back when the guard goes out of scope, whatever
// path the operation leaves by. An edit the operation left open is cancelled.
class DatasetViewGuard {
 public:
  explicit DatasetViewGuard(Dataset& dataset);
  ~DatasetViewGuard();
  DatasetViewGuard(const DatasetViewGuard&) = delete;
  DatasetViewGuard& operator=(const DatasetViewGuard&) = delete;

 private:
  Dataset& d_;
  QString filter_, order_;
  bool wasOpen_;
  qint64 id_;
  int row_;
};

}  // namespace bedrivo::db
