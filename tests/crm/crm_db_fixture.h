/*
 * CrmDbTest checks that the suite's database `db_` opened without error, then sets up CrmEnv. It
 * logs in user 7 of group 100 as administrator, connects a RegisteredModule with the suite's
 * parameters, and empties six tables so each test starts without their rows. The helpers write
 * rows and read values back through `sql`, the suite's own connection, not the module's. TearDown
 * releases the module before it resets the environment.
 */
#pragma once
// A data module on a fresh business database (one per suite) with the register test state
// of CrmEnv and an administrator logged in.
#include "crm_env.h"
#include "db/database_module.h"
#include "db/open_table.h"
#include "support/database_suite.h"
#include "support/registered_module.h"

namespace bedrivo::test {

class CrmDbTest : public DatabaseSuite<> {
 protected:
  void SetUp() override {
    // If the suite database failed to open, the test stops here, before any shared state is
    // touched.
    ASSERT_TRUE(db_->error().isEmpty()) << db_->error().toStdString();
    env.setUp();
    CurrentUserValues& u = App().user;
    u.CurrentUserId = 7;
    u.CurrentGroupId = 100;
    u.CurrentUserInitials = QStringLiteral("OL");
    u.AdministratorMode = true;
    dm = std::make_unique<test::RegisteredModule>();
    // The module opens its own connection from the suite's parameters; the helpers below use the
    // suite's connection instead.
    ASSERT_TRUE(dm->Connect(db_->params())) << dm->connection().lastError().toStdString();
    sql = &db_->connection();
    // The database is shared by the whole suite, so rows left by an earlier test are removed.
    for (const char* t : {"company", "contact", "users", "orders", "offer", "product"})
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
  }
  void TearDown() override {
    dm.reset();
    env.tearDown();
  }

  // A user who may only read the named tables.
  void readOnlyUser(const QString& tables) {
    App().user.AdministratorMode = false;
    QString rights;
    // The split does not trim, so "company,contact" gives "company=R;\ncontact=R;\n" and a space
    // after a comma stays part of the name.
    for (const QString& t : tables.split(QLatin1Char(','))) rights += t + QStringLiteral("=R;\n");
    App().user.CurrentUserRights = rights;
  }

  // Columns follow the map's sorted key order, each quoted with backquotes and bound to one ?
  // placeholder. A failed insert is recorded without stopping the test.
  qint64 insert(const QString& table, const QVariantMap& values) {
    QStringList cols, marks;
    QVariantList params;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
      cols << QLatin1Char('`') + it.key() + QLatin1Char('`');
      marks << QStringLiteral("?");
      params << it.value();
    }
    const QString q = QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(','));
    EXPECT_TRUE(sql->execParams(q, params)) << sql->lastError().toStdString();
    return static_cast<qint64>(sql->lastInsertId());
  }
  // The first column of the first row is returned, or a null QVariant when there are no rows;
  // toInt() then gives 0.
  QVariant one(const QString& query, const QVariantList& params = {}) {
    db::Result r;
    EXPECT_TRUE(sql->queryParams(query, params, r)) << sql->lastError().toStdString() << " in " << query.toStdString();
    return r.rowCount() ? r.value(0, 0) : QVariant();
  }
  QStringList column(const QString& query) {
    db::Result r;
    EXPECT_TRUE(sql->query(query, r)) << sql->lastError().toStdString();
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) out << r.value(i, 0).toString();
    return out;
  }
  // The values of one column over the dataset's rows, in its order.
  static QStringList values(db::Dataset& d, const QString& field) {
    QStringList out;
    for (int i = 0; i < d.rowCount(); ++i) out << d.valueAt(i, field).toString();
    return out;
  }

  CrmEnv env;
  std::unique_ptr<db::DatabaseModule> dm;
  db::Connection* sql = nullptr;
};

}  // namespace bedrivo::test
