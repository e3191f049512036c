// Whole settings files stored in the business database.
#include "db/settings_in_database.h"
#include "db/workstation_fixture.h"
#include "foundation/ini_file.h"
#include "foundation/password_scramble.h"
#include "support/database_suite.h"

#include <gtest/gtest.h>

using namespace bedrivo;
using namespace bedrivo::db;
using bedrivo::test::Workstation;

namespace {

// Tests StoreSettingsInDatabase, which writes a user's settings file into users.inifile and the
// workstation's main settings file into company.inifile over the connection it is given. SetUp
// empties both tables, inserts one company and one user row, and opens conn_ with the suite's
// parameters. The stored text is then read back through the suite's own connection with Column and
// parsed with IniFile, so the checks look at what reached the database rather than at the files.
// The Workstation fixture supplies the folder and main file that the tests write to before
// storing.
class SettingsInDatabaseTest : public test::DatabaseSuite<> {
 protected:
  void SetUp() override {
    // Stops before any table is touched if the suite could not create or reach its test database,
    // and shows the suite's own error text.
    ASSERT_TRUE(db_->error().isEmpty()) << db_->error().toStdString();
    Connection& c = db_->connection();
    // Both tables are emptied so that the COUNT checks in RowsThatDoNotExistGetNothing see only
    // the rows inserted here.
    c.exec(QStringLiteral("DELETE FROM users"));
    c.exec(QStringLiteral("DELETE FROM company"));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO company (companyname) VALUES ('Eget Firma AS')")));
    // The tests put this id in App().user.OwnCompanyId, which selects the company row that
    // receives the main file.
    companyId_ = static_cast<int>(c.lastInsertId());
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO users (username, realname) VALUES ('kari', 'Kari Nordmann')")));
    // conn_ is a second connection, and it is the one handed to StoreSettingsInDatabase; results
    // are read through db_->connection().
    ASSERT_TRUE(conn_.open(db_->params()));
  }

  // Returns the first column of the first row as text, or a fixed marker when there is no row, so
  // a missing row fails the comparisons with a readable value instead of an empty string.
  static QString Column(const QString& sql) {
    Result r;
    EXPECT_TRUE(db_->connection().query(sql, r));
    return r.rowCount() ? r.value(0, 0).toString() : QStringLiteral("<ingen rad>");
  }

  Workstation ws_;
  Connection conn_;
  int companyId_ = 0;
};

TEST_F(SettingsInDatabaseTest, BothFilesWithoutSecrets) {
  IniFile user;
  user.SetValue(QStringLiteral("VINDU-MainForm6"), QStringLiteral("Left"), QStringLiteral("40"));
  user.SetValue(QStringLiteral("STANDARD"), QStringLiteral("LastInputStr"), QStringLiteral("sist skrevet"));
  // Written as the user's own file in the workstation folder; its LastInputStr key is expected to
  // be dropped on the way to the database.
  ASSERT_TRUE(user.Save(ws_.folder() + QStringLiteral("kari.INI")));
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("Firma_Navn"), QStringLiteral("Eget Firma AS"));
  // Stored encoded, as the program itself stores it; the checks below show the key does not reach
  // the company row at all.
  Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password"), EncodePassword(QStringLiteral("hemmelig")));
  Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("Username"), QStringLiteral("kari"));
  App().user.OwnCompanyId = companyId_;

  const StoredSettings s = StoreSettingsInDatabase(conn_);
  ASSERT_TRUE(s.ok) << s.error.toStdString();
  EXPECT_TRUE(s.userFile);
  EXPECT_TRUE(s.mainFile);

  IniFile storedUser;
  // The window position survives in the stored user file, but LastInputStr does not.
  storedUser.Parse(Column(QStringLiteral("SELECT inifile FROM users WHERE username='kari'")));
  EXPECT_EQ(storedUser.Value(QStringLiteral("VINDU-MainForm6"), QStringLiteral("Left")), QStringLiteral("40"));
  EXPECT_FALSE(storedUser.HasKey(QStringLiteral("STANDARD"), QStringLiteral("LastInputStr")));

  IniFile storedMain;
  storedMain.Parse(Column(QStringLiteral("SELECT inifile FROM company WHERE id=") + QString::number(companyId_)));
  EXPECT_EQ(storedMain.Value(QStringLiteral("STANDARD"), QStringLiteral("Firma_Navn")), QStringLiteral("Eget Firma AS"));
  EXPECT_EQ(storedMain.Value(QStringLiteral("FIRMA_SQL"), QStringLiteral("Username")), QStringLiteral("kari"));
  EXPECT_FALSE(storedMain.HasKey(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password")));
  // Back on the main file afterwards.
  EXPECT_FALSE(Settings().UsingUserFile());
  // Values set before the store can still be read, which shows the main file is open again.
  EXPECT_EQ(Workstation::Get(QStringLiteral("FIRMA_SQL"), QStringLiteral("Username")), QStringLiteral("kari"));
}

TEST_F(SettingsInDatabaseTest, RowsThatDoNotExistGetNothing) {
  // A user name holding quotes and an OR clause: matched as text it would fit every row, and the
  // zero counts below show that no row was written for it.
  SetWorkstationUser(QStringLiteral("ukjent' OR '1'='1"));
  // 0 is not the id inserted in SetUp, so no company row matches.
  App().user.OwnCompanyId = 0;
  const StoredSettings s = StoreSettingsInDatabase(conn_);
  // Finding no row is not a failure: ok stays true, and only the two flags report that nothing was
  // written.
  EXPECT_TRUE(s.ok) << s.error.toStdString();
  EXPECT_FALSE(s.userFile);
  EXPECT_FALSE(s.mainFile);
  EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM users WHERE inifile IS NOT NULL")), QStringLiteral("0"));
  EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM company WHERE inifile IS NOT NULL")), QStringLiteral("0"));

  // A Connection that was never opened makes the store report failure.
  Connection closed;
  EXPECT_FALSE(StoreSettingsInDatabase(closed).ok);
}

}  // namespace
