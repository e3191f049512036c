#include "db/connection.h"

#include "foundation/log.h"

#include <mysql.h>
#include <errmsg.h>

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <memory>

namespace bedrivo::db {

namespace {

// "YYYY-MM-DD HH:MM:SS" (fractions ignored) in the workstation's time zone, looked up once:
// a local QDateTime asks the C library, which checks /etc/localtime again at every value.
QDateTime readDateTime(const char* data, unsigned long len) {
  if (len < 19) return {};
  auto number = [data](int at, int digits, int* out) {
    int v = 0;
    for (int i = at; i < at + digits; ++i) {
      if (data[i] < '0' || data[i] > '9') return false;
      v = v * 10 + (data[i] - '0');
    }
    *out = v;
    return true;
  };
  int y, mo, d, h, mi, s;
  if (!number(0, 4, &y) || data[4] != '-' || !number(5, 2, &mo) || data[7] != '-' || !number(8, 2, &d) ||
      (data[10] != ' ' && data[10] != 'T') || !number(11, 2, &h) || data[13] != ':' || !number(14, 2, &mi) ||
      data[16] != ':' || !number(17, 2, &s))
    return {};
  const QDate date(y, mo, d);
  const QTime time(h, mi, s);
  if (!date.isValid() || !time.isValid()) return {};
  static const QTimeZone zone = QTimeZone::systemTimeZone();
  return QDateTime(date, time, zone);
}

QVariant convertText(const enum_field_types type, unsigned charsetnr, const char* data, unsigned long len) {
  if (!data) {
    switch (type) {
      case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24:
      case MYSQL_TYPE_LONGLONG: case MYSQL_TYPE_YEAR:
        return QVariant(QMetaType::fromType<qlonglong>());
      case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL:
        return QVariant(QMetaType::fromType<double>());
      case MYSQL_TYPE_DATE: return QVariant(QMetaType::fromType<QDate>());
      case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP: return QVariant(QMetaType::fromType<QDateTime>());
      default: return QVariant(QMetaType::fromType<QString>());
    }
  }
  switch (type) {
    case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG: case MYSQL_TYPE_YEAR:
      return QVariant(QByteArray::fromRawData(data, static_cast<qsizetype>(len)).toLongLong());
    case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL:
      return QVariant(QByteArray::fromRawData(data, static_cast<qsizetype>(len)).toDouble());
    case MYSQL_TYPE_DATE: {
      const QDate d = QDate::fromString(QString::fromLatin1(data, static_cast<qsizetype>(len)), Qt::ISODate);
      return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
    }
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP: {
      const QDateTime dt = readDateTime(data, len);
      return dt.isValid() ? QVariant(dt) : QVariant(QMetaType::fromType<QDateTime>());
    }
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB: case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_VARCHAR:
      if (charsetnr == 63) return QVariant(QByteArray(data, static_cast<qsizetype>(len)));
      return QVariant(QString::fromUtf8(data, static_cast<qsizetype>(len)));
    default:
      return QVariant(QString::fromUtf8(data, static_cast<qsizetype>(len)));
  }
}

bool isIntegerType(enum_field_types t) {
  return t == MYSQL_TYPE_TINY || t == MYSQL_TYPE_SHORT || t == MYSQL_TYPE_LONG || t == MYSQL_TYPE_INT24 ||
         t == MYSQL_TYPE_LONGLONG || t == MYSQL_TYPE_YEAR;
}
bool isFloatType(enum_field_types t) { return t == MYSQL_TYPE_FLOAT || t == MYSQL_TYPE_DOUBLE; }

ColumnInfo describe(const MYSQL_FIELD& f) {
  ColumnInfo c;
  c.name = QString::fromUtf8(f.name);
  c.table = QString::fromUtf8(f.org_table ? f.org_table : "");
  c.column = QString::fromUtf8(f.org_name ? f.org_name : "");
  c.notNull = (f.flags & NOT_NULL_FLAG) != 0;
  c.primaryKey = (f.flags & PRI_KEY_FLAG) != 0;
  c.autoIncrement = (f.flags & AUTO_INCREMENT_FLAG) != 0;
  const bool binary = f.charsetnr == 63;
  // The server reports lengths in bytes; utf8mb4 has up to four per character.
  const unsigned perChar = binary ? 1 : (f.charsetnr == 8 || f.charsetnr == 47 || f.charsetnr == 48 ? 1 : 4);
  switch (f.type) {
    case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: c.type = ColumnInfo::Type::SmallInteger; break;
    case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24: case MYSQL_TYPE_LONGLONG: case MYSQL_TYPE_YEAR:
      c.type = ColumnInfo::Type::Integer;
      break;
    case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: c.type = ColumnInfo::Type::Float; break;
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: c.type = ColumnInfo::Type::Decimal; break;
    case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE: c.type = ColumnInfo::Type::Date; break;
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP: c.type = ColumnInfo::Type::DateTime; break;
    case MYSQL_TYPE_TIME: c.type = ColumnInfo::Type::Time; break;
    case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_VARCHAR:
      c.type = binary ? ColumnInfo::Type::Binary : ColumnInfo::Type::Text;
      c.length = static_cast<int>(f.length / perChar);
      break;
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB: case MYSQL_TYPE_BLOB:
      c.type = binary ? ColumnInfo::Type::Binary : ColumnInfo::Type::Memo;
      break;
    default: c.type = ColumnInfo::Type::Other; break;
  }
  return c;
}

struct ResultFreer {
  void operator()(MYSQL_RES* r) const { if (r) mysql_free_result(r); }
};

// LOAD DATA LOCAL for the loader's own folder only: a file the server asks for that is
// not strictly inside it (after links and ".." are resolved) is refused unread.
struct LocalInfile {
  std::FILE* file = nullptr;
  char error[256] = {0};
};

int localInfileInit(void** state, const char* name, void* folder) {
  auto* s = new LocalInfile;
  *state = s;
  const QString root = *static_cast<const QString*>(folder);
  const QString path = QFileInfo(QString::fromUtf8(name)).canonicalFilePath();
  if (root.isEmpty() || path.isEmpty() || !path.startsWith(root + QLatin1Char('/'))) {
    std::snprintf(s->error, sizeof s->error, "Tjeneren ba om en fil utenfor den tillatte mappen");
    return 1;
  }
  s->file = std::fopen(QFile::encodeName(path).constData(), "rb");
  if (!s->file) {
    std::snprintf(s->error, sizeof s->error, "Kan ikke lese den midlertidige filen");
    return 1;
  }
  return 0;
}

int localInfileRead(void* state, char* buffer, unsigned int length) {
  auto* s = static_cast<LocalInfile*>(state);
  if (!s->file) return -1;
  const size_t n = std::fread(buffer, 1, length, s->file);
  return std::ferror(s->file) ? -1 : static_cast<int>(n);
}

void localInfileEnd(void* state) {
  auto* s = static_cast<LocalInfile*>(state);
  if (!s) return;
  if (s->file) std::fclose(s->file);
  delete s;
}

int localInfileError(void* state, char* message, unsigned int length) {
  auto* s = static_cast<LocalInfile*>(state);
  std::snprintf(message, length, "%s", s ? s->error : "");
  return CR_UNKNOWN_ERROR;
}

constexpr unsigned kDeadlock = 1213, kLockWaitTimeout = 1205;
// A cluster node that is not (or no longer) part of the cluster's working part.
constexpr unsigned kNodeNotReady = 1047;

// The session is gone (or its node left the cluster): what it held of a transaction is lost.
bool IsConnectionLoss(unsigned errorNumber) {
  return errorNumber == CR_SERVER_GONE_ERROR || errorNumber == CR_SERVER_LOST || errorNumber == kNodeNotReady;
}

// The first value of a one-row query; false when it fails or gives nothing.
bool firstValue(MYSQL* m, const char* sql, QByteArray* value) {
  if (mysql_real_query(m, sql, static_cast<unsigned long>(std::strlen(sql))) != 0) return false;
  MYSQL_RES* res = mysql_store_result(m);
  if (!res) return false;
  MYSQL_ROW row = mysql_fetch_row(res);
  const bool ok = row && row[0];
  if (ok) *value = QByteArray(row[0]);
  mysql_free_result(res);
  return ok;
}

}  // namespace

QString LockConflictText() {
  return QStringLiteral("En annen arbeidsstasjon holdt de samme postene (vranglås eller ventetid ute), og "
                        "forsøket ble gjentatt uten hell; ingenting er lagret. Prøv igjen.");
}

int Result::columnIndex(const QString& name) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant Result::value(int row, const QString& column) const {
  const int c = columnIndex(column);
  return c < 0 ? QVariant() : rows_[row][c];
}

Connection::Connection() = default;
Connection::~Connection() { close(); }

bool Connection::open(const ConnectionParams& params) {
  close();
  params_ = params;
  nodeIndex_ = 0;
  return connectHandle();
}

// Each server of the list in turn, from the one in use (after a loss: the next one).
bool Connection::connectHandle() {
  const int count = static_cast<int>(params_.nodes.size());
  if (count == 0) return connectNode(params_.host, params_.port);
  QStringList reasons;
  for (int i = 0; i < count; ++i) {
    const int n = (nodeIndex_ + i) % count;
    const ConnectionParams::Node& node = params_.nodes[n];
    if (connectNode(node.host, node.port)) {
      WriteLog(QStringLiteral("DB: bruker databaseserveren ") + node.host +
               (node.port ? QStringLiteral(":%1").arg(node.port) : QString()));
      nodeIndex_ = n;
      return true;
    }
    reasons << node.host + (node.port ? QStringLiteral(":%1").arg(node.port) : QString()) + QStringLiteral(": ") +
                   lastError_;
  }
  const unsigned no = lastErrno_;
  lastError_ = reasons.join(QStringLiteral("; "));
  lastErrno_ = no;
  return false;
}

bool Connection::connectNode(const QString& hostName, unsigned port) {
  onCluster_ = false;
  mysql_ = mysql_init(nullptr);
  if (!mysql_) {
    lastError_ = QStringLiteral("mysql_init feilet");
    return false;
  }
  mysql_optionsv(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  const unsigned timeout = 10;
  mysql_optionsv(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  // The client library reads this option as an unsigned int.
  const unsigned localInfile = params_.localInfileFolder.isEmpty() ? 0 : 1;
  mysql_optionsv(mysql_, MYSQL_OPT_LOCAL_INFILE, &localInfile);
  if (localInfile) {
    localInfileFolder_ = QFileInfo(params_.localInfileFolder).canonicalFilePath();
    mysql_set_local_infile_handler(mysql_, localInfileInit, localInfileRead, localInfileEnd, localInfileError,
                                   &localInfileFolder_);
  }
  const QByteArray host = hostName.toUtf8(), user = params_.user.toUtf8(), pass = params_.password.toUtf8(),
                   db = params_.database.toUtf8(), sock = params_.socket.toUtf8();
  if (!params_.socket.isEmpty() && params_.host.isEmpty()) {
    const unsigned proto = MYSQL_PROTOCOL_SOCKET;
    mysql_optionsv(mysql_, MYSQL_OPT_PROTOCOL, &proto);
  }
  if (!mysql_real_connect(mysql_, host.isEmpty() ? nullptr : host.constData(), user.constData(), pass.constData(),
                          db.isEmpty() ? nullptr : db.constData(), port,
                          sock.isEmpty() ? nullptr : sock.constData(), CLIENT_FOUND_ROWS)) {
    failed();
    mysql_close(mysql_);
    mysql_ = nullptr;
    return false;
  }
  const QByteArray mode = QByteArray("SET SESSION sql_mode='") + kSessionSqlMode + "'";
  const bool modeSet = mysql_real_query(mysql_, mode.constData(), static_cast<unsigned long>(mode.size())) == 0;
  if (!modeSet) failed();
  if (!modeSet || !joinCluster()) {
    mysql_close(mysql_);
    mysql_ = nullptr;
    return false;
  }
  transactionDepth_ = 0;
  conflictEnded_ = false;
  lastError_.clear();
  lastErrno_ = 0;
  return true;
}

// On a cluster node (wsrep on): a node that is not ready for work counts as not answering,
// and reads wait until the node has applied what other nodes committed before them, so a
// document saved on one node is found on the next at once. A server without the cluster's
// variables is a plain server.
bool Connection::joinCluster() {
  QByteArray on, ready;
  if (!firstValue(mysql_, "SELECT @@wsrep_on", &on) || on.toInt() != 1) return true;
  if (!firstValue(mysql_,
                  "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME='WSREP_READY'",
                  &ready) ||
      ready.toUpper() != "ON") {
    lastErrno_ = kNodeNotReady;
    lastError_ = QStringLiteral("klyngenoden er ikke klar (wsrep_ready er ikke ON)");
    return false;
  }
  const char* sync = "SET SESSION wsrep_sync_wait=1";
  if (mysql_real_query(mysql_, sync, static_cast<unsigned long>(std::strlen(sync))) != 0) return failed();
  onCluster_ = true;
  return true;
}

void Connection::close() {
  if (mysql_) {
    mysql_close(mysql_);
    mysql_ = nullptr;
  }
  transactionDepth_ = 0;
  conflictEnded_ = lostTransaction_ = false;
}

bool Connection::failed(bool withHandle) {
  if (withHandle && mysql_) {
    lastErrno_ = mysql_errno(mysql_);
    lastError_ = QString::fromUtf8(mysql_error(mysql_));
    noteConflict();
  }
  return false;
}

bool Connection::statementFailed(MYSQL_STMT* stmt) {
  lastErrno_ = mysql_stmt_errno(stmt);
  lastError_ = QString::fromUtf8(mysql_stmt_error(stmt));
  noteConflict();
  return false;
}

// A deadlock ends the whole transaction on the server (a cluster reports a write set that
// lost against another node's the same way, on whichever statement comes next). A caller
// that took the failure for a statement's own (a read that found nothing) would go on, and
// its next statements would run on their own, each committed at once: half an operation
// saved. So the transaction is marked ended and its statements refused until the caller
// ends it. A lock-wait timeout undoes only its statement on the server; the transaction is
// rolled back then too (endAfterConflict), as it runs again whole.
void Connection::noteConflict() {
  if (transactionDepth_ > 0 && IsConnectionLoss(lastErrno_)) {
    noteLost();
    return;
  }
  if (transactionDepth_ <= 0 || conflictEnded_ || (lastErrno_ != kDeadlock && lastErrno_ != kLockWaitTimeout))
    return;
  conflictEnded_ = lastConflict_ = true;
  conflictErrno_ = lastErrno_;
  conflictError_ = lastError_;
}

// The connection went away inside a transaction: the server has rolled it back with the
// session. Its depth is kept, so that its inner parts (a save that opens a transaction of its
// own) and its later statements are refused until the outermost part ends; none of them may
// start afresh on a new session and commit half of the work on its own.
void Connection::noteLost() {
  if (lostTransaction_) return;
  lostTransaction_ = transactionLost_ = true;
  if (committing_) commitUnknown_ = true;
}

void Connection::endLost() {
  lastErrno_ = CR_SERVER_LOST;
  lastError_ = QStringLiteral("Forbindelsen ble brutt, transaksjonen er rullet tilbake");
  if (--transactionDepth_ > 0) return;
  transactionDepth_ = 0;
  lostTransaction_ = false;
  // A node that left the cluster keeps its session: what it still holds is undone there.
  if (mysql_) {
    const char* rollback = "ROLLBACK";
    mysql_real_query(mysql_, rollback, static_cast<unsigned long>(std::strlen(rollback)));
  }
}

bool Connection::refusedAfterConflict() {
  if (lostTransaction_ && transactionDepth_ > 0) {
    lastErrno_ = CR_SERVER_LOST;
    lastError_ = QStringLiteral("Forbindelsen ble brutt, transaksjonen er rullet tilbake");
    return true;
  }
  if (!conflictEnded_) return false;
  lastErrno_ = conflictErrno_;
  lastError_ = conflictError_;
  return true;
}

// A part of a transaction ended by a conflict ends: the refusal lasts until the outermost
// part ends, which rolls back what the server may still hold of it.
void Connection::endAfterConflict() {
  if (--transactionDepth_ > 0) return;
  transactionDepth_ = 0;
  conflictEnded_ = false;
  if (mysql_) {
    const char* rollback = "ROLLBACK";
    mysql_real_query(mysql_, rollback, static_cast<unsigned long>(std::strlen(rollback)));
  }
  lastErrno_ = conflictErrno_;
  lastError_ = conflictError_;
}

// A lost connection is reopened once, but never inside a transaction: the work done
// so far in it is gone with the old session and must not be half repeated.
bool Connection::shouldRetry() {
  if (!IsConnectionLoss(lastErrno_)) return false;
  if (transactionDepth_ > 0 || lostTransaction_) {
    // The transaction died with the session; later statements of it must fail too.
    noteLost();
    return false;
  }
  WriteLog(QStringLiteral("ADVARSEL: forbindelsen til databasen ble brutt (%1), kobler til på nytt").arg(lastError_));
  if (mysql_) {
    mysql_close(mysql_);
    mysql_ = nullptr;
  }
  // The server that went away is tried last.
  if (!params_.nodes.empty()) nodeIndex_ = (nodeIndex_ + 1) % static_cast<int>(params_.nodes.size());
  return connectHandle();
}

bool Connection::runQuery(const QByteArray& sql) {
  if (refusedAfterConflict()) return false;
  if (!mysql_) {
    lastErrno_ = CR_SERVER_GONE_ERROR;
    lastError_ = QStringLiteral("Ingen forbindelse til databasen");
    return false;
  }
  if (mysql_real_query(mysql_, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
    failed();
    if (shouldRetry() && mysql_real_query(mysql_, sql.constData(), static_cast<unsigned long>(sql.size())) == 0)
      return true;
    return failed();
  }
  return true;
}

bool Connection::exec(const QString& sql) {
  if (!runQuery(sql.toUtf8())) return false;
  // Drain a result if the statement produced one.
  std::unique_ptr<MYSQL_RES, ResultFreer> res(mysql_store_result(mysql_));
  if (!res && mysql_field_count(mysql_) != 0) return failed();
  affectedRows_ = mysql_affected_rows(mysql_);
  lastInsertId_ = mysql_insert_id(mysql_);
  return true;
}

bool Connection::query(const QString& sql, Result& out) {
  out.clear();
  if (!runQuery(sql.toUtf8())) return false;
  std::unique_ptr<MYSQL_RES, ResultFreer> res(mysql_store_result(mysql_));
  if (!res) {
    if (mysql_field_count(mysql_) != 0) return failed();
    affectedRows_ = mysql_affected_rows(mysql_);
    return true;
  }
  const unsigned n = mysql_num_fields(res.get());
  MYSQL_FIELD* fields = mysql_fetch_fields(res.get());
  QStringList cols;
  cols.reserve(n);
  std::vector<ColumnInfo> info;
  info.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    info.push_back(describe(fields[i]));
    cols << info.back().name;
  }
  out.setColumns(cols);
  out.setColumnInfo(std::move(info));
  while (MYSQL_ROW r = mysql_fetch_row(res.get())) {
    unsigned long* lens = mysql_fetch_lengths(res.get());
    std::vector<QVariant> row;
    row.reserve(n);
    for (unsigned i = 0; i < n; ++i) row.push_back(convertText(fields[i].type, fields[i].charsetnr, r[i], lens[i]));
    out.addRow(std::move(row));
  }
  affectedRows_ = mysql_num_rows(res.get());
  return true;
}

bool Connection::queryIds(const QString& sql, std::vector<qint64>& out) {
  out.clear();
  if (!runQuery(sql.toUtf8())) return false;
  std::unique_ptr<MYSQL_RES, ResultFreer> res(mysql_use_result(mysql_));
  if (!res) {
    if (mysql_field_count(mysql_) != 0) return failed();
    return true;
  }
  while (MYSQL_ROW r = mysql_fetch_row(res.get())) {
    qint64 v = 0;
    if (const char* p = r[0]) {
      bool neg = *p == '-';
      if (neg) ++p;
      while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
      if (neg) v = -v;
    }
    out.push_back(v);
  }
  // A connection that broke half-way leaves an error instead of the end of the rows.
  if (mysql_errno(mysql_) != 0) {
    out.clear();
    return failed();
  }
  affectedRows_ = out.size();
  return true;
}

bool Connection::execMulti(const QString& sql) {
  if (!runQuery(sql.toUtf8())) return false;
  int status = 0;
  do {
    MYSQL_RES* res = mysql_store_result(mysql_);
    if (res) mysql_free_result(res);
    else if (mysql_field_count(mysql_) != 0) return failed();
    status = mysql_next_result(mysql_);
    if (status > 0) return failed();
  } while (status == 0);
  return true;
}

bool Connection::setMultiStatements(bool on) {
  if (!mysql_) return false;
  if (mysql_set_server_option(mysql_, on ? MYSQL_OPTION_MULTI_STATEMENTS_ON : MYSQL_OPTION_MULTI_STATEMENTS_OFF) != 0)
    return failed();
  return true;
}

bool Connection::lastWasLockConflict() const {
  return lastErrno_ == kDeadlock || lastErrno_ == kLockWaitTimeout;
}

bool Connection::lastTransactionMayRunAgain() const {
  return lastWasLockConflict() || transactionEndedByConflict() || (transactionLost_ && !commitUnknown_);
}

bool Connection::execParams(const QString& sql, const QVariantList& params) {
  return runPrepared(sql, params, nullptr);
}

bool Connection::queryParams(const QString& sql, const QVariantList& params, Result& out) {
  out.clear();
  return runPrepared(sql, params, &out);
}

bool Connection::runPrepared(const QString& sql, const QVariantList& params, Result* out) {
  if (refusedAfterConflict()) return false;
  if (!mysql_) {
    lastErrno_ = CR_SERVER_GONE_ERROR;
    lastError_ = QStringLiteral("Ingen forbindelse til databasen");
    return false;
  }
  const QByteArray text = sql.toUtf8();
  struct Closer {
    Connection* c;
    void operator()(MYSQL_STMT* s) const {
      if (s) c->closeStatement(s);
    }
  };
  std::unique_ptr<MYSQL_STMT, Closer> stmt(mysql_stmt_init(mysql_), Closer{this});
  if (!stmt) return failed();
  if (mysql_stmt_prepare(stmt.get(), text.constData(), static_cast<unsigned long>(text.size())) != 0) {
    statementFailed(stmt.get());
    stmt.reset();
    if (shouldRetry()) return runPrepared(sql, params, out);
    return false;
  }
  const unsigned long count = mysql_stmt_param_count(stmt.get());
  if (count != static_cast<unsigned long>(params.size())) {
    lastErrno_ = 0;
    lastError_ = QStringLiteral("Feil antall parametre: %1 ventet, %2 gitt").arg(count).arg(params.size());
    return false;
  }
  // Storage that stays put while the statement runs.
  std::vector<MYSQL_BIND> binds(count);
  std::vector<long long> ints(count);
  std::vector<double> doubles(count);
  std::vector<QByteArray> bytes(count);
  std::vector<unsigned long> lengths(count);
  for (unsigned long i = 0; i < count; ++i) {
    MYSQL_BIND& b = binds[i];
    std::memset(&b, 0, sizeof b);
    const QVariant& v = params[static_cast<qsizetype>(i)];
    const int t = v.metaType().id();
    if (v.isNull() || !v.isValid()) {
      b.buffer_type = MYSQL_TYPE_NULL;
    } else if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong ||
               t == QMetaType::Bool || t == QMetaType::Short || t == QMetaType::Long) {
      ints[i] = v.toLongLong();
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      b.buffer = &ints[i];
    } else if (t == QMetaType::Double || t == QMetaType::Float) {
      doubles[i] = v.toDouble();
      b.buffer_type = MYSQL_TYPE_DOUBLE;
      b.buffer = &doubles[i];
    } else if (t == QMetaType::QByteArray) {
      bytes[i] = v.toByteArray();
      lengths[i] = static_cast<unsigned long>(bytes[i].size());
      b.buffer_type = MYSQL_TYPE_BLOB;
      b.buffer = bytes[i].data();
      b.buffer_length = lengths[i];
      b.length = &lengths[i];
    } else {
      if (t == QMetaType::QDate) bytes[i] = v.toDate().toString(Qt::ISODate).toUtf8();
      else if (t == QMetaType::QDateTime) bytes[i] = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
      else bytes[i] = v.toString().toUtf8();
      lengths[i] = static_cast<unsigned long>(bytes[i].size());
      b.buffer_type = MYSQL_TYPE_STRING;
      b.buffer = bytes[i].data();
      b.buffer_length = lengths[i];
      b.length = &lengths[i];
    }
  }
  if (count && mysql_stmt_bind_param(stmt.get(), binds.data()) != 0) {
    return statementFailed(stmt.get());
  }
  if (mysql_stmt_execute(stmt.get()) != 0) {
    return statementFailed(stmt.get());
  }
  affectedRows_ = mysql_stmt_affected_rows(stmt.get());
  lastInsertId_ = mysql_stmt_insert_id(stmt.get());

  std::unique_ptr<MYSQL_RES, ResultFreer> meta(mysql_stmt_result_metadata(stmt.get()));
  if (!meta) {
    stmt.reset();
    return !refusedAfterConflict();
  }
  const unsigned n = mysql_num_fields(meta.get());
  MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
  QStringList cols;
  std::vector<ColumnInfo> info;
  for (unsigned i = 0; i < n; ++i) {
    info.push_back(describe(fields[i]));
    cols << info.back().name;
  }
  if (out) {
    out->setColumns(cols);
    out->setColumnInfo(std::move(info));
  }

  std::vector<MYSQL_BIND> rb(n);
  std::vector<long long> rint(n);
  std::vector<double> rdbl(n);
  std::vector<QByteArray> rbuf(n);
  std::vector<unsigned long> rlen(n);
  std::vector<my_bool> rnull(n), rerr(n);
  for (unsigned i = 0; i < n; ++i) {
    MYSQL_BIND& b = rb[i];
    std::memset(&b, 0, sizeof b);
    b.is_null = &rnull[i];
    b.length = &rlen[i];
    b.error = &rerr[i];
    if (isIntegerType(fields[i].type)) {
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      b.buffer = &rint[i];
      b.is_unsigned = (fields[i].flags & UNSIGNED_FLAG) ? 1 : 0;
    } else if (isFloatType(fields[i].type)) {
      b.buffer_type = MYSQL_TYPE_DOUBLE;
      b.buffer = &rdbl[i];
    } else {
      rbuf[i].resize(256);
      b.buffer_type = MYSQL_TYPE_STRING;
      b.buffer = rbuf[i].data();
      b.buffer_length = 256;
    }
  }
  if (mysql_stmt_bind_result(stmt.get(), rb.data()) != 0 || mysql_stmt_store_result(stmt.get()) != 0) {
    return statementFailed(stmt.get());
  }
  for (;;) {
    const int rc = mysql_stmt_fetch(stmt.get());
    if (rc == MYSQL_NO_DATA) break;
    if (rc == 1) {
      return statementFailed(stmt.get());
    }
    std::vector<QVariant> row;
    row.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
      if (rnull[i]) {
        row.push_back(convertText(fields[i].type, fields[i].charsetnr, nullptr, 0));
        continue;
      }
      if (rb[i].buffer_type == MYSQL_TYPE_LONGLONG) {
        row.push_back(QVariant(static_cast<qlonglong>(rint[i])));
      } else if (rb[i].buffer_type == MYSQL_TYPE_DOUBLE) {
        row.push_back(QVariant(rdbl[i]));
      } else {
        QByteArray data;
        if (rlen[i] > rb[i].buffer_length) {
          data.resize(static_cast<qsizetype>(rlen[i]));
          MYSQL_BIND col;
          std::memset(&col, 0, sizeof col);
          col.buffer_type = MYSQL_TYPE_STRING;
          col.buffer = data.data();
          col.buffer_length = rlen[i];
          mysql_stmt_fetch_column(stmt.get(), &col, i, 0);
        } else {
          data = QByteArray(rbuf[i].constData(), static_cast<qsizetype>(rlen[i]));
        }
        row.push_back(convertText(fields[i].type, fields[i].charsetnr, data.constData(), rlen[i]));
      }
    }
    if (out) out->addRow(std::move(row));
  }
  affectedRows_ = mysql_stmt_num_rows(stmt.get());
  stmt.reset();
  return !refusedAfterConflict();
}

// A cluster node undoes a transaction whose rows another node changed first, and tells
// the session on its next command. Closing a prepared statement is a command without an
// answer: the server lets it through and the news is lost, and the statements after it
// would each be committed on their own. So inside a transaction every close is followed by
// a statement that answers, and a transaction the server no longer holds counts as ended
// by a conflict (its later statements are refused and the operation runs again).
void Connection::closeStatement(MYSQL_STMT* stmt) {
  if (beforeStatementClose_) beforeStatementClose_();
  mysql_stmt_close(stmt);
  if (transactionDepth_ <= 0 || !mysql_ || conflictEnded_ || lostTransaction_) return;
  const unsigned statementErrno = lastErrno_;
  const QString statementError = lastError_;
  static const char kProbe[] = "DO 0";
  if (mysql_real_query(mysql_, kProbe, sizeof kProbe - 1) != 0) {
    failed();  // a conflict or a lost connection, noted as such
    return;
  }
  if (!(mysql_->server_status & SERVER_STATUS_IN_TRANS)) {
    lastErrno_ = kDeadlock;
    lastError_ = QStringLiteral("Transaksjonen ble avbrutt av databaseserveren (en annen node endret de samme postene først)");
    noteConflict();
    return;
  }
  lastErrno_ = statementErrno;
  lastError_ = statementError;
}

QString Connection::escape(const QString& text) const {
  const QByteArray in = text.toUtf8();
  QByteArray buf(in.size() * 2 + 1, Qt::Uninitialized);
  unsigned long n;
  if (mysql_) {
    n = mysql_real_escape_string(mysql_, buf.data(), in.constData(), static_cast<unsigned long>(in.size()));
  } else {
    n = mysql_escape_string(buf.data(), in.constData(), static_cast<unsigned long>(in.size()));
  }
  buf.truncate(static_cast<qsizetype>(n));
  return QString::fromUtf8(buf);
}

QString Connection::serverVersion() const {
  return mysql_ ? QString::fromUtf8(mysql_get_server_info(mysql_)) : QString();
}

bool Connection::begin() {
  if (transactionDepth_ == 0) {
    lostTransaction_ = transactionLost_ = commitUnknown_ = false;
    conflictEnded_ = lastConflict_ = false;
    lastErrno_ = 0;
    lastError_.clear();
  }
  if (refusedAfterConflict()) return false;  // an inner part of a transaction already ended
  if (transactionDepth_ == 0 && !exec(QStringLiteral("START TRANSACTION"))) return false;
  ++transactionDepth_;
  return true;
}

bool Connection::commit() {
  if (transactionDepth_ <= 0) {
    lastErrno_ = 0;
    lastError_ = lostTransaction_ ? QStringLiteral("Forbindelsen ble brutt, transaksjonen er rullet tilbake")
                                  : QStringLiteral("Transaksjonen er allerede rullet tilbake");
    lostTransaction_ = false;
    return false;
  }
  if (lostTransaction_) {
    endLost();  // nothing of it reached the server's disk
    return false;
  }
  if (refusedAfterConflict()) {
    endAfterConflict();  // nothing of it may be committed
    return false;
  }
  if (transactionDepth_ > 1) {
    --transactionDepth_;
    return true;
  }
  // The depth stays up while COMMIT runs: a connection lost now must not be reopened
  // and the COMMIT sent to a new session that never saw the transaction.
  committing_ = true;
  const bool ok = exec(QStringLiteral("COMMIT"));
  committing_ = false;
  transactionDepth_ = 0;
  lostTransaction_ = false;  // ended: the next statement may open a new session
  conflictEnded_ = false;  // a cluster's refusal at COMMIT ends it as well
  return ok;
}

bool Connection::rollback() {
  if (lostTransaction_ && transactionDepth_ > 0) {
    endLost();  // the server rolled it back with the session
    return false;
  }
  lostTransaction_ = false;
  if (refusedAfterConflict()) {
    endAfterConflict();  // the conflict stays the reason
    return true;
  }
  if (transactionDepth_ <= 0) {
    transactionDepth_ = 0;
    return false;
  }
  transactionDepth_ = 0;
  // Keep the error that caused the rollback.
  const QString err = lastError_;
  const unsigned no = lastErrno_;
  const bool ok = exec(QStringLiteral("ROLLBACK"));
  lastError_ = err;
  lastErrno_ = no;
  return ok;
}

TransactionGuard::TransactionGuard(Connection& c) : c_(c) { ok_ = c_.begin(); }

TransactionGuard::~TransactionGuard() {
  if (ok_ && !done_) c_.rollback();
}

bool TransactionGuard::commit() {
  if (!ok_ || done_) return false;
  done_ = true;
  return c_.commit();
}

}  // namespace bedrivo::db
