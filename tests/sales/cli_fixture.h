/*
 * Empties a business database before each test and runs the real bedrivo-cli against it as a
 * separate process. SetUp clears the register tables and counters, writes the settings file and
 * creates its posting accounts and one company. Tests then add products and staff users, call run
 * with a user and a command, and check rows through exec and one. Each staff account is remembered
 * so TearDown can drop it.
 */
#pragma once
// The real bedrivo-cli against a fresh business database: staff users with MySQL accounts,
// a settings file with the posting accounts, and a way to run the program and read what it
// says.
#include "db/sql_literals.h"
#include "support/database_suite.h"

#include "support/program_run.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace bedrivo::test {

using CliRun = ProgramRun;

class CliTest : public DatabaseSuite<> {
 protected:
  void SetUp() override {
    // A non-empty error from the suite's database stops the test before any statement runs.
    ASSERT_TRUE(db_->error().isEmpty()) << db_->error().toStdString();
    sql = &db_->connection();
    for (const char* t : {"items", "orders", "invoice", "entries", "accounts", "product", "company", "users"})
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
    // Resetting the counters makes numbering start again each test, so the rights test can name
    // orders 1 and 2 and invoice 1.
    ASSERT_TRUE(sql->exec(QStringLiteral("UPDATE counters SET lastnumber=0")));
    QFile ini(home.filePath(QStringLiteral("kvistel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The three posting accounts named here are the rows inserted below; only 1920 is marked as a
    // bank account.
    ini.write("[STANDARD]\r\nPosteringKontoFaktura=3000\r\nPosteringKontoFordring=1500\r\nPosteringKontoBank=1920\r\n");
    ini.close();
    exec(QStringLiteral("INSERT INTO accounts (account, bankaccount, sum) VALUES (3000,0,0), (1500,0,0), (1920,1,0)"));
    // The company id is kept for the --company argument of order commands.
    company = exec(QStringLiteral("INSERT INTO company SET companyname='Nettbutikken AS', city='Oslo'"));
  }
  void TearDown() override {
    // MySQL accounts live on the server, not in the database, so they are dropped here or they
    // would outlast the test.
    for (const QString& u : accounts_) test::DropAccount(*sql, u);
    accounts_.clear();
  }

  qint64 exec(const QString& statement) {
    // A failure only records an error, so the test goes on, and the returned id is then whatever
    // the connection last reported.
    EXPECT_TRUE(sql->exec(statement)) << sql->lastError().toStdString() << " in " << statement.toStdString();
    return static_cast<qint64>(sql->lastInsertId());
  }
  QVariant one(const QString& query) {
    db::Result r;
    EXPECT_TRUE(sql->query(query, r)) << sql->lastError().toStdString();
    // Gives the first column of the first row, or a null QVariant when the query returns no rows.
    return r.rowCount() ? r.value(0, 0) : QVariant();
  }
  void product(const QString& code, double instock, double price) {
    exec(QStringLiteral("INSERT INTO product SET productcode=%1, producttext='Vare', instock=%2, price=%3, real_cost=1, "
                        "piece='STK'")
             .arg(db::SqlText(code))
             .arg(instock)
             .arg(price));
  }
  // A MySQL account and its staff row with the rights text given.
  QString staff(const QString& who, const QString& rights) {
    // The returned name is the one to pass to run as the user.
    accounts_ << test::CreateStaffAccount(*sql, db_->name(), who, rights);
    return accounts_.last();
  }
  static QString allRights() {
    QString r;
    // Each table gets full rights, for example "orders=RWDI;" followed by CRLF.
    for (const char* t : {"orders", "items", "invoice", "entries", "accounts", "product", "company", "contact", "users"})
      r += QString::fromLatin1(t) + QStringLiteral("=RWDI;\r\n");
    return r;
  }
  CliRun run(const QString& user, const QStringList& args) {
    // Every run gets the test server's socket, this database and the settings file, so tests pass
    // only the command itself.
    QStringList all = args + QStringList{QStringLiteral("--socket"), TestServerSocket(), QStringLiteral("--database"),
                                         db_->name(), QStringLiteral("--settings"),
                                         home.filePath(QStringLiteral("kvistel.ini"))};
    // No user: the administrator's commands, as the server's root.
    if (!user.isEmpty()) all << QStringLiteral("--user") << user << QStringLiteral("--password") << QStringLiteral("passord");
    return RunProgram(QStringLiteral(BEDRIVO_CLI), all, home.path(), home.path());
  }

  // Points into the suite's connection and is not owned here.
  db::Connection* sql = nullptr;
  QTemporaryDir home;
  qint64 company = 0;
  QStringList accounts_;
};

}  // namespace bedrivo::test
