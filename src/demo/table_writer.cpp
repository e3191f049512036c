/*
 * Collects one table's rows as text in buffer_ and sends them to the server in batches. With
 * INSERT, the rows form the tuple list of a multi-row INSERT statement; with the file method, they
 * are tab-separated lines written to a temporary file and loaded with LOAD DATA LOCAL INFILE.
 * Every cell call goes through cellSeparator, which adds the punctuation the chosen method needs
 * and counts cells. endRow checks that count against the column list and decides when a batch is
 * due. The first failure is kept in error_, after which endRow and finish return false; finish
 * must come last.
 */
#include "demo/table_writer.h"

#include "db/sql_literals.h"

#include <QDir>
#include <QTemporaryFile>
#include <charconv>
#include <cmath>

namespace bedrivo::demo {

namespace {

// Batches: an INSERT statement stays well under the server's default packet size; a
// bulk file is loaded every so many rows so that one statement's undo log stays small.
constexpr qsizetype kInsertBytes = 1 << 20;
// For the file method, this is only the buffer size at which text is written out to the temporary
// file. The load itself waits until the file holds kRowsPerFile rows.
constexpr qsizetype kFileBufferBytes = 4 << 20;
constexpr qint64 kRowsPerFile = 100000;

// Builds the parenthesised column list that both statements use, each name passed through
// SqlIdent, so the order of cells in every row must follow columns_.
QString columnList(const QStringList& columns) {
  QStringList quoted;
  for (const QString& c : columns) quoted << db::SqlIdent(c);
  return QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

}  // namespace

TableWriter::TableWriter(db::Connection& c, QString table, QStringList columns, LoadMethod method,
                         const QString& tempFolder)
    : c_(c),
      table_(std::move(table)),
      columns_(std::move(columns)),
      method_(method),
      tempFolder_(tempFolder.isEmpty() ? QDir::tempPath() : tempFolder) {
  // Auto is settled by the loader before writers are made; here it means INSERT.
  if (method_ == LoadMethod::Auto) method_ = LoadMethod::Insert;
  // Reserves room for one full batch plus 64 KiB, so the row that crosses the threshold normally
  // appends without a reallocation.
  buffer_.reserve(method_ == LoadMethod::Insert ? kInsertBytes + 65536 : kFileBufferBytes + 65536);
}

TableWriter::~TableWriter() = default;

// Keeps only the first error, prefixed with the table name, so a later failure cannot hide the
// cause. It always returns false so callers can write return fail(...).
bool TableWriter::fail(const QString& text) {
  if (error_.isEmpty()) error_ = table_ + QStringLiteral(": ") + text;
  return false;
}

// For INSERT, the first cell of a row opens "(" and, after the batch's first row, is preceded by
// ",", giving (1,'a'),(2,'b'); endRow adds the closing ")". In the file, tabs go only between
// cells, so a row of 1 and a reads 1\ta.
void TableWriter::cellSeparator() {
  if (method_ == LoadMethod::Insert) {
    if (cellsInRow_ == 0) {
      if (rowsInBatch_ > 0) buffer_.append(',');
      buffer_.append('(');
    } else {
      buffer_.append(',');
    }
  } else if (cellsInRow_ > 0) {
    buffer_.append('\t');
  }
  ++cellsInRow_;
}

void TableWriter::rawCell(const char* data, qsizetype size) {
  cellSeparator();
  buffer_.append(data, size);
}

// INSERT uses the NULL keyword; the file uses \N, the NULL marker under ESCAPED BY '\\'.
TableWriter& TableWriter::null() {
  if (method_ == LoadMethod::Insert) rawCell("NULL", 4);
  else rawCell("\\N", 2);
  return *this;
}

TableWriter& TableWriter::integer(qint64 v) {
  // 24 bytes hold the 20 characters of the longest qint64, -9223372036854775808, so to_chars
  // cannot run out of room.
  char tmp[24];
  const auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
  rawCell(tmp, r.ptr - tmp);
  return *this;
}

TableWriter& TableWriter::number(double v) {
  // NaN and infinities have no SQL or file form, so they are stored as NULL.
  if (!std::isfinite(v)) return null();
  // -0.0 compares equal to 0, so this assignment turns it into +0 and the text becomes "0".
  if (v == 0) v = 0;  // no "-0"
  char tmp[32];
  // Shortest text that reads back as the same double: the stored value is exactly
  // the one the generator computed its totals from.
  const auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
  rawCell(tmp, r.ptr - tmp);
  return *this;
}

// Escapes the bytes the load would otherwise read as field ends, line ends or escapes; for
// example, a tab inside the text becomes \t. Working byte by byte on UTF-8 is sound because these
// are all ASCII bytes, which never occur inside a multibyte sequence.
void TableWriter::escapedText(const QByteArray& utf8) {
  for (char ch : utf8) {
    switch (ch) {
      case '\\': buffer_.append("\\\\", 2); break;
      case '\t': buffer_.append("\\t", 2); break;
      case '\n': buffer_.append("\\n", 2); break;
      case '\r': buffer_.append("\\r", 2); break;
      case '\0': buffer_.append("\\0", 2); break;
      default: buffer_.append(ch);
    }
  }
}

TableWriter& TableWriter::text(const QString& v) {
  cellSeparator();
  // INSERT takes the SqlText literal; the file takes the raw UTF-8, escaped and without quotes.
  if (method_ == LoadMethod::Insert) {
    buffer_.append(db::SqlText(v).toUtf8());
  } else {
    escapedText(v.toUtf8());
  }
  return *this;
}

TableWriter& TableWriter::text(const char* utf8) { return text(QString::fromUtf8(utf8)); }

TableWriter& TableWriter::date(const QDate& d) {
  // An invalid date becomes NULL. INSERT quotes the yyyy-MM-dd text, while the file takes it bare.
  if (!d.isValid()) return null();
  const QByteArray s = d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
  if (method_ == LoadMethod::Insert) {
    cellSeparator();
    buffer_.append('\'').append(s).append('\'');
  } else {
    rawCell(s.constData(), s.size());
  }
  return *this;
}

TableWriter& TableWriter::dateTime(const QDateTime& t) {
  // Same as date(), with the time added in 24-hour form.
  if (!t.isValid()) return null();
  const QByteArray s = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
  if (method_ == LoadMethod::Insert) {
    cellSeparator();
    buffer_.append('\'').append(s).append('\'');
  } else {
    rawCell(s.constData(), s.size());
  }
  return *this;
}

bool TableWriter::endRow() {
  // Once an error is stored, no more rows are taken, even correct ones.
  if (!error_.isEmpty()) return false;
  if (cellsInRow_ != columns_.size())
    return fail(QStringLiteral("rad med %1 verdier for %2 kolonner").arg(cellsInRow_).arg(columns_.size()));
  cellsInRow_ = 0;
  ++rowsInBatch_;
  if (method_ == LoadMethod::Insert) {
    buffer_.append(')');
    // INSERT sends the statement once the buffer reaches 1 MiB, so a batch ends a little over that
    // size.
    if (buffer_.size() >= kInsertBytes) return flushInsert();
    return true;
  }
  buffer_.append('\n');
  ++rowsInFile_;
  // When the file method's buffer reaches 4 MiB or the file holds 100000 rows, the buffer goes to
  // the file, opened on first need. rowsInBatch_ restarts because those rows are no longer in the
  // buffer; at 100000 rows, flushFile loads the file.
  if (buffer_.size() >= kFileBufferBytes || rowsInFile_ >= kRowsPerFile) {
    if (!file_ && !openFile()) return false;
    if (file_->write(buffer_) != buffer_.size())
      return fail(QStringLiteral("kan ikke skrive den midlertidige filen: ") + file_->errorString());
    buffer_.clear();
    rowsInBatch_ = 0;
    if (rowsInFile_ >= kRowsPerFile) return flushFile();
  }
  return true;
}

bool TableWriter::openFile() {
  // QTemporaryFile replaces XXXXXX with a unique part. On failure, the error text is read before
  // the object is dropped, and file_ stays null.
  file_ = std::make_unique<QTemporaryFile>(tempFolder_ + QStringLiteral("/bedrivo-demo-XXXXXX.tsv"));
  if (file_->open()) return true;
  const QString why = file_->errorString();
  file_.reset();
  return fail(QStringLiteral("kan ikke lage en midlertidig fil i %1: %2").arg(tempFolder_, why));
}

bool TableWriter::flushInsert() {
  // An empty batch sends nothing. If affectedRows differs from the rows sent, the batch counts as
  // failed, and neither rowsWritten_ nor the buffer is reset.
  if (rowsInBatch_ == 0) return true;
  const QString sql = QStringLiteral("INSERT INTO ") + db::SqlIdent(table_) + QLatin1Char(' ') + columnList(columns_) +
                      QStringLiteral(" VALUES ") + QString::fromUtf8(buffer_);
  if (!c_.exec(sql)) return fail(c_.lastError());
  if (static_cast<qint64>(c_.affectedRows()) != rowsInBatch_)
    return fail(QStringLiteral("%1 av %2 rader ble lagret").arg(c_.affectedRows()).arg(rowsInBatch_));
  rowsWritten_ += rowsInBatch_;
  rowsInBatch_ = 0;
  buffer_.clear();
  return true;
}

bool TableWriter::flushFile() {
  // Writes the rest of the buffer and flushes the file so the server reads every row. The FIELDS,
  // ESCAPED and LINES clauses match what endRow and escapedText write, and the file name goes in
  // as a text literal.
  if (rowsInFile_ == 0) return true;
  if (!file_ && !openFile()) return false;
  if (!buffer_.isEmpty() && file_->write(buffer_) != buffer_.size())
    return fail(QStringLiteral("kan ikke skrive den midlertidige filen: ") + file_->errorString());
  buffer_.clear();
  rowsInBatch_ = 0;
  if (!file_->flush()) return fail(QStringLiteral("kan ikke skrive den midlertidige filen: ") + file_->errorString());
  const QString sql = QStringLiteral("LOAD DATA LOCAL INFILE ") + db::SqlText(file_->fileName()) +
                      QStringLiteral(" INTO TABLE ") + db::SqlIdent(table_) +
                      QStringLiteral(" CHARACTER SET utf8mb4 FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\'"
                                     " LINES TERMINATED BY '\\n' ") +
                      columnList(columns_);
  if (!c_.exec(sql)) return fail(c_.lastError());
  const qint64 loaded = static_cast<qint64>(c_.affectedRows());
  // A local load turns bad values into warnings instead of errors: any warning is a
  // fault in the data, and it must not pass unnoticed.
  db::Result warnings;
  // Up to three warning messages, joined with "; ", become the error.
  if (!c_.query(QStringLiteral("SHOW WARNINGS LIMIT 3"), warnings)) return fail(c_.lastError());
  if (warnings.rowCount() > 0) {
    QStringList texts;
    for (int r = 0; r < warnings.rowCount(); ++r) texts << warnings.value(r, QStringLiteral("Message")).toString();
    return fail(texts.join(QStringLiteral("; ")));
  }
  // A count mismatch fails even when there are no warnings.
  if (loaded != rowsInFile_) return fail(QStringLiteral("%1 av %2 rader ble lastet inn").arg(loaded).arg(rowsInFile_));
  rowsWritten_ += rowsInFile_;
  rowsInFile_ = 0;
  // The file is emptied and rewound rather than reopened, so the next batch reuses the same
  // temporary file.
  file_->resize(0);
  file_->seek(0);
  return true;
}

// Sends the pending batch of whichever method is in use.
bool TableWriter::flush() { return method_ == LoadMethod::Insert ? flushInsert() : flushFile(); }

bool TableWriter::finish() {
  if (!error_.isEmpty()) return false;
  // A half-filled row is an error. file_.reset() closes and removes the temporary file even when
  // the last flush failed.
  if (cellsInRow_ != 0) return fail(QStringLiteral("en uferdig rad"));
  const bool ok = flush();
  file_.reset();
  return ok;
}

}  // namespace bedrivo::demo
