#pragma once
// A data module with every register installed, on a fresh business database, with a known
// current user and the log on.
#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/log.h"
#include "support/database_suite.h"
#include "support/registered_module.h"

#include <gtest/gtest.h>
#include <memory>

namespace bedrivo::test {

class ModuleTest : public DatabaseSuite<> {
 protected:
  void SetUp() override {
    ResetAppContext();
    ResetLog();
    SetLogToFile(true);
    CurrentUserValues& u = App().user;
    u.CurrentUserId = 7;
    u.CurrentGroupId = 100;
    u.CurrentUserInitials = QStringLiteral("OL");
    u.AdministratorMode = true;
    dm = std::make_unique<test::RegisteredModule>();
    ASSERT_TRUE(dm->Connect(db_->params())) << dm->connection().lastError().toStdString();
    sql = &db_->connection();
  }
  void TearDown() override {
    dm.reset();
    ResetAppContext();
    ResetLog();
  }
  // Empties the tables a test uses; a numbered table's counter starts again too.
  void clear(std::initializer_list<const char*> tables) {
    for (const char* t : tables) {
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
      ASSERT_TRUE(sql->execParams(QStringLiteral("UPDATE counters SET lastnumber=0 WHERE kind=?"), {QLatin1String(t)}));
    }
  }
  QVariant one(const QString& query) {
    db::Result r;
    EXPECT_TRUE(sql->query(query, r)) << sql->lastError().toStdString() << " in " << query.toStdString();
    return r.rowCount() ? r.value(0, 0) : QVariant();
  }
  QStringList logLinesWith(const QString& text) {
    QStringList out;
    for (const QString& l : LogLines())
      if (l.contains(text)) out << l;
    return out;
  }

  std::unique_ptr<db::DatabaseModule> dm;
  db::Connection* sql = nullptr;
};

}  // namespace bedrivo::test
