#pragma once
// Dumps of the business database with the server's own dump tool (mariadb-dump, or mysqldump
// where the server ships that), and their restore through the command-line client. A dump is
// one consistent snapshot (--single-transaction) of every table and view, written to
// "<file>.part" and renamed only when the tool succeeded, so a failed or cancelled dump
// leaves the previous one as it was. Credentials reach the tools through an option file of
// mode 0600, never their command line. Each dump ends with a comment line holding the row
// count of every table as the dump wrote it; a restore checks the restored tables against it.
#include "db/connection.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace bedrivo::backup {

struct DumpOptions {
  bool compress = false;  // gzip (the file name should end in ".gz")
  // Called as tables are written (done of all); returning false cancels.
  std::function<bool(int done, int total)> progress;
};

struct DumpResult {
  QMap<QString, qint64> rows;  // rows written per table
  int tables = 0;              // tables and views dumped
  int accounts = 0;            // server accounts written with a full dump
  QString accountsNote;        // why they are not in it (empty when they are)
};

// The dump tool and the client found on this machine (empty when missing).
QString DumpTool();
QString ClientTool();

// Every base table and view of the connection's database, whole, into `file`. The server
// accounts with rights on the database follow as comment lines ("-- Bedrivo bruker: "
// + CREATE USER IF NOT EXISTS or GRANT), so that loading the file with the client never
// touches accounts; RestoreDump applies them when asked. When the login may not read the
// accounts, the dump says so and DumpResult::accountsNote tells why.
bool DumpDatabase(const db::ConnectionParams& params, const QString& file, const DumpOptions& options,
                  DumpResult* result, QString* error);
// One table, which must be in the database's own table list.
bool DumpTable(const db::ConnectionParams& params, const QString& table, const QString& file,
               const DumpOptions& options, DumpResult* result, QString* error);

struct RestoreOptions {
  bool replace = false;  // a database with data is dropped first; refused without it
  // Also make the dump's server accounts (those missing) and give them their rights, on
  // the restored database in place of the one dumped.
  bool accounts = false;
  std::function<bool(qint64 bytesDone, qint64 bytesTotal)> progress;
};

// Loads a dump (plain or gzip) into `database` (made when missing), in one run of the
// client, then compares every table's row count with the dump's own. A database holding
// rows is refused unless `replace`. False with *error (the tool's message, or the tables
// whose counts differ).
bool RestoreDump(const db::ConnectionParams& server, const QString& file, const QString& database,
                 const RestoreOptions& options, QString* error);

// The account statements of a dump, with the database they named ("" when none).
QStringList DumpAccountStatements(const QString& file, QString* database);

// The row counts a dump recorded (empty when the file has none or cannot be read).
QMap<QString, qint64> DumpRowCounts(const QString& file);

// Counts the rows of the INSERT statements of a dump, fed line by line ("INSERT INTO `t`
// VALUES (...),(...);" on one line, or the rows on lines of their own), strings and
// escapes respected.
class RowCounter {
 public:
  void feed(const QByteArray& line);
  const QMap<QString, qint64>& rows() const { return rows_; }

 private:
  QMap<QString, qint64> rows_;
  QString table_;
  bool inInsert_ = false, quoted_ = false;
  int depth_ = 0;
};
// The rows of one statement (its lines joined by line breaks) and its table; 0 and no
// table for text that is no INSERT.
qint64 InsertRows(const QByteArray& statement, QString* table);

}  // namespace bedrivo::backup
