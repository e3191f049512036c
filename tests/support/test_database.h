#pragma once
#include "db/connection.h"

#include <QString>
#include <memory>

namespace bedrivo::test {

// The database server of this test run: the one scripts/test started (its socket in
// BEDRIVO_TEST_SOCKET), or a private server in a temporary folder started on first use
// and stopped when the test program ends.
QString TestServerSocket();

// Connection parameters for the test server as root, optionally on a database.
db::ConnectionParams RootParams(const QString& database = QString());

// Path of a file in the source tree (schema/, data/, ...).
QString SourcePath(const QString& relative);

// A fresh database for one test suite, created from schema/bedrivo.sql (and
// schema/settings.sql when asked), dropped again when the object goes away.
class TestDatabase {
 public:
  enum Schema { Business, Settings, Empty };
  explicit TestDatabase(const QString& suite, Schema schema = Business);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const QString& name() const { return name_; }
  db::ConnectionParams params() const { return RootParams(name_); }
  // A root connection on this database, opened on first use.
  db::Connection& connection();
  // The error of creating the database, empty when it went well.
  const QString& error() const { return error_; }

 private:
  QString name_;
  QString error_;
  std::unique_ptr<db::Connection> conn_;
};

// Runs a whole SQL script file on a connection; false with the error in *error.
bool LoadSqlFile(db::Connection& c, const QString& path, QString* error);

// A MySQL account (password kStaffPassword, the data rights on `database`) with its staff
// row holding the rights text given. Names are per database, since accounts are
// server-wide. Drop it again with DropAccount.
inline constexpr const char* kStaffPassword = "passord";
QString CreateStaffAccount(db::Connection& c, const QString& database, const QString& who, const QString& rights);
void DropAccount(db::Connection& c, const QString& name);

}  // namespace bedrivo::test
