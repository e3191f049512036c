// The database tools' dumps as a user runs them: the table asked for goes to "<name>.sql"
// of the backup folder, a name not in the database is refused with "FEIL" and writes
// nothing, the whole database goes to "backup.sql".
#include "backup/database_dump.h"
#include "backup/ui/backup_screens.h"
#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/folders.h"
#include "foundation/scripted_answers.h"
#include "foundation/settings_store.h"
#include "support/database_suite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace bedrivo;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class BackupScreensTest : public test::DatabaseSuite<> {};

TEST_F(BackupScreensTest, TableAndWholeDatabaseFromTheDatabaseTools) {
  if (backup::DumpTool().isEmpty()) GTEST_SKIP() << "no mariadb-dump";
  QTemporaryDir appData;
  qputenv("APPDATA", appData.path().toUtf8());
  ResetAppContext();
  App().user.AdministratorMode = true;
  db::DatabaseModule dm;
  ASSERT_TRUE(dm.Connect(db_->params())) << dm.connection().lastError().toStdString();
  ScriptedAnswers answers;
  backup::ui::BackupScreens screens(dm);
  const QDir folder(FolderPath(U("backup")));

  answers.text(U("product"));
  ASSERT_TRUE(screens.BackupTable());
  QFile table(folder.filePath(U("product.sql")));
  ASSERT_TRUE(table.open(QIODevice::ReadOnly));
  EXPECT_TRUE(table.readAll().contains("CREATE TABLE `product`"));
  EXPECT_EQ(SettingText(U("Last_Backup_Table")), U("product"));

  for (const char* bad : {"finnes_ikke", "../product"}) {
    answers.text(U(bad));
    EXPECT_FALSE(screens.BackupTable()) << bad;
    ASSERT_FALSE(answers.messages().isEmpty());
    EXPECT_TRUE(answers.messages().last().contains(U("finnes ikke i databasen"))) << answers.messages().last().toStdString();
  }
  EXPECT_EQ(folder.entryList(QDir::Files), QStringList{U("product.sql")});

  ASSERT_TRUE(screens.BackupAll());
  EXPECT_EQ(screens.lastFile(), folder.absoluteFilePath(U("backup.sql")));
  EXPECT_FALSE(backup::DumpRowCounts(screens.lastFile()).isEmpty());
  EXPECT_TRUE(answers.mismatches().isEmpty()) << answers.mismatches().join(' ').toStdString();
}

}  // namespace
