#pragma once
#include "db/connection.h"
#include "demo/demo_data.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryFile;

namespace bedrivo::demo {

// Writes the rows of one table in large batches: either a tab-separated file loaded with
// LOAD DATA LOCAL INFILE, or multi-row INSERT statements. Cells are appended in the
// order of the column list; every row must fill every column.
class TableWriter {
 public:
  // `tempFolder`: where bulk files go (empty: the system's temporary folder).
  TableWriter(db::Connection& c, QString table, QStringList columns, LoadMethod method,
              const QString& tempFolder = QString());
  ~TableWriter();
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  const QString& table() const { return table_; }
  const QStringList& columns() const { return columns_; }

  TableWriter& null();
  TableWriter& integer(qint64 v);
  TableWriter& number(double v);
  TableWriter& text(const QString& v);
  TableWriter& text(const char* utf8);
  // Empty text becomes NULL.
  TableWriter& textOrNull(const QString& v) { return v.isEmpty() ? null() : text(v); }
  TableWriter& date(const QDate& d);
  TableWriter& dateTime(const QDateTime& t);
  // Ends the row; false (with error()) when the row had the wrong number of cells or a
  // batch could not be written.
  bool endRow();
  // Writes what is left.
  bool finish();

  qint64 rowsWritten() const { return rowsWritten_; }
  const QString& error() const { return error_; }
  // The method in use after Auto has found out what the server allows.
  LoadMethod method() const { return method_; }

 private:
  void cellSeparator();
  void rawCell(const char* data, qsizetype size);
  void escapedText(const QByteArray& utf8);
  bool flush();
  bool flushInsert();
  bool flushFile();
  bool fail(const QString& text);
  bool openFile();

  db::Connection& c_;
  QString table_;
  QStringList columns_;
  LoadMethod method_;
  QByteArray buffer_;
  QString tempFolder_;
  std::unique_ptr<QTemporaryFile> file_;
  qint64 rowsInBatch_ = 0;
  qint64 rowsInFile_ = 0;
  qint64 rowsWritten_ = 0;
  int cellsInRow_ = 0;
  QString error_;
};

}  // namespace bedrivo::demo
