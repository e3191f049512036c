#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

struct st_mysql;
struct st_mysql_stmt;

namespace bedrivo::db {

// Where and as whom to connect. An empty host with a socket path connects over the
// Unix socket; an empty socket uses the client library's default.
struct ConnectionParams {
  QString host;
  unsigned port = 0;
  QString socket;
  QString user;
  QString password;
  QString database;
  // The servers of a cluster, in the order they are tried ("db1,db2:3307,db3" as typed):
  // the first that answers (and, on a cluster node, is ready for work) is used, and when the
  // one in use goes away outside a transaction the next one takes over. Empty: host and
  // port alone.
  struct Node {
    QString host;
    unsigned port = 0;
  };
  std::vector<Node> nodes;
  // The one folder whose files LOAD DATA LOCAL may send to the server (the demo-data
  // loader's own temporary folder). Empty, the default: the server may read no file of
  // this machine, whatever it asks for.
  QString localInfileFolder;
};

// What the server says about one result column.
struct ColumnInfo {
  enum class Type { Integer, SmallInteger, Float, Decimal, Text, Memo, Date, DateTime, Time, Binary, Other };
  QString name;      // name in the result (alias if given)
  QString table;     // original table, empty for expressions
  QString column;    // original column name, empty for expressions
  Type type = Type::Other;
  int length = 0;    // characters for text columns
  bool notNull = false;
  bool primaryKey = false;
  bool autoIncrement = false;
};

// A fully read result. Values are typed from the column types: integers as qlonglong,
// floating point and decimals as double, DATE as QDate, DATETIME/TIMESTAMP as
// QDateTime, binary as QByteArray, everything else as QString. NULL is a null QVariant.
class Result {
 public:
  int rowCount() const { return static_cast<int>(rows_.size()); }
  int columnCount() const { return static_cast<int>(columns_.size()); }
  const QStringList& columns() const { return columns_; }
  int columnIndex(const QString& name) const;  // case-insensitive, -1 when absent
  const QVariant& value(int row, int column) const { return rows_[row][column]; }
  QVariant value(int row, const QString& column) const;
  const std::vector<QVariant>& row(int r) const { return rows_[r]; }
  // Column metadata; empty for results built by hand.
  const std::vector<ColumnInfo>& columnInfo() const { return info_; }
  std::vector<QVariant> takeRow(int r) { return std::move(rows_[r]); }

  // Used by the connection while reading.
  void setColumns(QStringList cols) { columns_ = std::move(cols); }
  void setColumnInfo(std::vector<ColumnInfo> info) { info_ = std::move(info); }
  void addRow(std::vector<QVariant> r) { rows_.push_back(std::move(r)); }
  void clear() { columns_.clear(); rows_.clear(); info_.clear(); }

 private:
  QStringList columns_;
  std::vector<ColumnInfo> info_;
  std::vector<std::vector<QVariant>> rows_;
};

// One MariaDB connection (RAII over MYSQL*). utf8mb4 and an explicit session sql_mode
// are set at connect. Failures return false and leave the server's text in lastError();
// this layer does not log statements (the SQL services above it do).
class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool open(const ConnectionParams& params);
  void close();
  bool isOpen() const { return mysql_ != nullptr; }
  const ConnectionParams& params() const { return params_; }
  // The password of the next connect, the reconnect after "gone away" included: the
  // account's password was changed on the server while this session stayed open.
  void rememberPassword(const QString& password) { params_.password = password; }

  // Runs one statement that returns no rows.
  bool exec(const QString& sql);
  // Runs one statement and reads its whole result.
  bool query(const QString& sql, Result& out);
  // Prepared statement with bound values (QVariant: null, integer, double, bool,
  // QString, QByteArray, QDate, QDateTime).
  bool execParams(const QString& sql, const QVariantList& params);
  bool queryParams(const QString& sql, const QVariantList& params, Result& out);
  // Streams the first column of a result as integers (NULL and non-numbers as 0),
  // without holding the rows twice: for reading the ordered ids of a large table.
  bool queryIds(const QString& sql, std::vector<qint64>& out);
  // Runs a statement (or, with multi-statement mode on, a text of several) and discards
  // every result it gives; stops at the first failing statement.
  bool execMulti(const QString& sql);
  // Multi-statement mode is off on every connection: one statement per call, so text
  // that slipped into a statement can never chain another. Scripts run on purpose (the
  // schema, "Kjør SQL fra fil") switch it on for their run (MultiStatementScope).
  bool setMultiStatements(bool on);
  // The last failure was a deadlock or a lock-wait timeout: the transaction was (or must
  // be) rolled back and may simply run once more.
  bool lastWasLockConflict() const;
  // The last transaction failed in a way that left nothing of it on any server, so it may
  // simply run once more: a lock conflict (a cluster's certification failure included) or
  // the connection lost before its COMMIT was sent. Not when the connection went away while
  // COMMIT ran: whether it was saved is unknown then (commitOutcomeUnknown()).
  bool lastTransactionMayRunAgain() const;
  // The open (or last) transaction was ended by a lock conflict: a deadlock, which the
  // server rolls back whole, a cluster's certification failure, or a lock-wait timeout
  // (rolled back here). Its later statements fail with the same error until the caller
  // ends it, so none of them runs outside it, on its own and committed at once.
  bool transactionEndedByConflict() const { return conflictEnded_ || lastConflict_; }
  bool commitOutcomeUnknown() const { return commitUnknown_; }
  // The server of `params().nodes` in use (0 without a node list).
  int nodeIndex() const { return nodeIndex_; }
  // This session runs on a cluster node (wsrep on).
  bool onCluster() const { return onCluster_; }

  // Escaped text for use between single quotes (backslash escapes, as the session mode says).
  QString escape(const QString& text) const;
  quint64 lastInsertId() const { return lastInsertId_; }
  quint64 affectedRows() const { return affectedRows_; }
  QString lastError() const { return lastError_; }
  unsigned lastErrno() const { return lastErrno_; }
  QString serverVersion() const;

  bool begin();
  bool commit();
  bool rollback();
  bool inTransaction() const { return transactionDepth_ > 0; }

  st_mysql* handle() const { return mysql_; }

  // Tests only: runs just before a prepared statement is closed (a cluster node may undo
  // the transaction at that moment).
  void setBeforeStatementClose(std::function<void()> hook) { beforeStatementClose_ = std::move(hook); }

  static constexpr const char* kSessionSqlMode = "STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION";

 private:
  bool connectHandle();
  bool connectNode(const QString& host, unsigned port);
  bool joinCluster();
  bool failed(bool withHandle = true);
  bool statementFailed(st_mysql_stmt* stmt);
  void noteConflict();
  bool refusedAfterConflict();
  void endAfterConflict();
  void noteLost();
  void endLost();
  bool shouldRetry();
  bool runQuery(const QByteArray& sql);
  bool runPrepared(const QString& sql, const QVariantList& params, Result* out);
  void closeStatement(st_mysql_stmt* stmt);

  st_mysql* mysql_ = nullptr;
  std::function<void()> beforeStatementClose_;
  ConnectionParams params_;
  QString lastError_;
  unsigned lastErrno_ = 0;
  quint64 lastInsertId_ = 0;
  quint64 affectedRows_ = 0;
  int transactionDepth_ = 0;
  bool lostTransaction_ = false;
  bool transactionLost_ = false;  // the last transaction died with its connection
  bool committing_ = false;
  bool commitUnknown_ = false;
  bool conflictEnded_ = false;  // the open transaction is gone: a lock conflict ended it
  bool lastConflict_ = false;   // the last transaction ended so
  unsigned conflictErrno_ = 0;
  QString conflictError_;
  bool onCluster_ = false;
  int nodeIndex_ = 0;
  QString localInfileFolder_;  // canonical; the local-infile handler reads it
};

// Multi-statement mode for one script's run.
class MultiStatementScope {
 public:
  explicit MultiStatementScope(Connection& c) : c_(c) { ok_ = c_.setMultiStatements(true); }
  ~MultiStatementScope() {
    if (ok_) c_.setMultiStatements(false);
  }
  MultiStatementScope(const MultiStatementScope&) = delete;
  MultiStatementScope& operator=(const MultiStatementScope&) = delete;
  bool ok() const { return ok_; }

 private:
  Connection& c_;
  bool ok_ = false;
};

// The server's lock-conflict errors in the user's words.
QString LockConflictText();

// Rolls back unless commit() was called. Nested guards on one connection join the
// outer transaction: only the outermost begins and ends it.
class TransactionGuard {
 public:
  explicit TransactionGuard(Connection& c);
  ~TransactionGuard();
  TransactionGuard(const TransactionGuard&) = delete;
  TransactionGuard& operator=(const TransactionGuard&) = delete;
  bool ok() const { return ok_; }
  bool commit();

 private:
  Connection& c_;
  bool ok_ = false;
  bool done_ = false;
  bool outer_ = false;
};

}  // namespace bedrivo::db
