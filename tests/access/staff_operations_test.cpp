// The staff register's operations against the real server: MySQL accounts made from the
// access screen, the password change, the rights matrix and the switch to another user.
#include "access/password_change.h"
#include "access/rights_matrix.h"
#include "access/server_account.h"
#include "access/user_switch.h"
#include "db/database_module.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "foundation/foundation_env.h"
#include "foundation/password_scramble.h"
#include "foundation/scripted_answers.h"
#include "support/database_suite.h"
#include "support/registered_module.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace bedrivo;
using namespace bedrivo::access;

namespace {

// Accounts are server-wide: names carry the process id so that parallel runs never meet.
QString AccountName(const char* stem) { return QStringLiteral("%1_%2").arg(QString::fromLatin1(stem)).arg(::getpid()); }

// Each test connects `module` to the suite's database. Logging goes to a file with verbose output,
// so LogLines holds the statements run and can be searched for passwords. Every name pushed onto
// `made` is dropped in TearDown.
class StaffOperationsTest : public test::DatabaseSuite<test::FoundationEnv> {
 protected:

  void SetUp() override {
    FoundationEnv::SetUp();
    OpenMain(false);
    ASSERT_TRUE(db_->error().isEmpty()) << db_->error().toStdString();
    ASSERT_TRUE(module.Connect(db_->params())) << module.connection().lastError().toStdString();
    SetLogToFile(true);
    SetVerboseLogging(true);
  }
  void TearDown() override {
    db::Connection root;
    // A separate connection opened with RootParams drops the accounts. If that connection will not
    // open, the accounts are left on the server.
    if (root.open(test::RootParams()))
      for (const QString& a : made) root.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(a));
    FoundationEnv::TearDown();
  }

  // True only when exactly one row with host '%' exists for the name. If the query itself fails,
  // the EXPECT inside marks the test failed.
  bool accountExists(const QString& name) {
    db::Result r;
    EXPECT_TRUE(module.connection().queryParams(
        QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User=? AND Host='%'"), {name}, r));
    return r.rowCount() && r.value(0, 0).toInt() == 1;
  }
  // Returns one grant statement per row. The list is empty when the account is missing or the
  // query fails.
  QStringList grantsOf(const QString& name) {
    db::Result r;
    QStringList out;
    if (module.connection().query(QStringLiteral("SHOW GRANTS FOR '%1'@'%'").arg(name), r))
      for (int i = 0; i < r.rowCount(); ++i) out << r.value(i, 0).toString();
    return out;
  }
  // A copy of the suite's parameters with another user and password, used to log in as the
  // accounts the tests make.
  db::ConnectionParams as(const QString& name, const QString& password) {
    db::ConnectionParams p = db_->params();
    p.user = name;
    p.password = password;
    return p;
  }
  // Checks every log line, and each line that contains the text is printed with the failure.
  void expectNotLogged(const QString& secret) {
    for (const QString& line : LogLines()) EXPECT_FALSE(line.contains(secret)) << line.toStdString();
  }

  test::RegisteredModule module;
  QStringList made;
};

TEST_F(StaffOperationsTest, ShortNamesAndPasswordsAreRefused) {
  ScriptedAnswers answers;
  const QString name = AccountName("kort");
  struct Case {
    QString name, password;
  };
  // Each case fails on length alone. "123" is one character short of the four-character password,
  // "ab" is one short of the three-character name, and the last case is empty on both counts. All
  // three give the same message.
  const Case cases[] = {{name, QStringLiteral("123")}, {QStringLiteral("ab"), QStringLiteral("1234")},
                        {QString(), QString()}};
  for (const Case& c : cases) EXPECT_FALSE(CreateServerAccount(module, c.name, c.password));
  EXPECT_EQ(answers.messages(), QStringList(3, QStringLiteral("FEIL: Passord eller brukernavn er for kort")));
  EXPECT_FALSE(accountExists(name));
  // A name that would be more than a name.
  answers.clear();
  // A name with quotes, @ and %, or one with a space, passes the length check but fails the name
  // check. Only the start of the first message is pinned down.
  EXPECT_FALSE(CreateServerAccount(module, QStringLiteral("x'@'%' IDENTIFIED BY 'y"), QStringLiteral("12345")));
  EXPECT_FALSE(CreateServerAccount(module, QStringLiteral("per hansen"), QStringLiteral("12345")));
  ASSERT_EQ(answers.messages().size(), 2);
  EXPECT_TRUE(answers.messages()[0].startsWith(QStringLiteral("FEIL: Brukernavnet kan bare ha")));
}

TEST_F(StaffOperationsTest, AnAccountIsMadeWithGrantsOnTheBusinessDatabaseOnlyAndCanLogIn) {
  ScriptedAnswers answers;
  // Three characters of name and four of password are enough; the password is escaped.
  const QString name = QStringLiteral("b%1").arg(::getpid() % 100, 2, 10, QLatin1Char('0'));
  // Four characters, one of them a quote and one a backslash, so the escaping in the statement is
  // exercised.
  const QString password = QStringLiteral("p'w\\");
  // The name is added before the account is made, so TearDown drops it even when a later assert
  // stops the test.
  made << name;
  ASSERT_TRUE(CreateServerAccount(module, name, password)) << answers.messages().join('\n').toStdString();
  EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("Opprett bruker på server: Brukeren %1 er opprettet på serveren.").arg(name)});
  EXPECT_TRUE(accountExists(name));
  const QStringList grants = grantsOf(name);
  // The server reports privileges in its own order and with backquotes, which differs from the
  // text GrantAccountSql builds.
  const QString onBusiness = QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON `%1`.* TO `%2`@`%`").arg(db_->name(), name);
  EXPECT_TRUE(grants.contains(onBusiness)) << grants.join('\n').toStdString();
  // Any grant made on all databases may only be USAGE.
  for (const QString& g : grants) {
    if (g.contains(QStringLiteral("ON *.*"))) {
      EXPECT_TRUE(g.startsWith(QStringLiteral("GRANT USAGE ON *.*"))) << g.toStdString();
    }
  }

  // The account logs in with its password and reaches the business database, nothing else.
  db::Connection login;
  ASSERT_TRUE(login.open(as(name, password))) << login.lastError().toStdString();
  db::Result r;
  EXPECT_TRUE(login.query(QStringLiteral("SELECT COUNT(*) FROM users"), r)) << login.lastError().toStdString();
  // Writing a row in the business database works, but making a table and reading the mysql schema
  // fail.
  EXPECT_TRUE(login.exec(QStringLiteral("INSERT INTO `groups` (group_id, group_name) VALUES (7, 'Lager')")));
  EXPECT_FALSE(login.exec(QStringLiteral("CREATE TABLE x (a int)")));
  EXPECT_FALSE(login.query(QStringLiteral("SELECT COUNT(*) FROM mysql.user"), r));
  db::Connection wrong;
  // The password without its trailing backslash is refused. This shows the backslash was stored as
  // part of the password rather than lost in escaping.
  EXPECT_FALSE(wrong.open(as(name, QStringLiteral("p'w"))));

  // The password never reaches the log, in the statements or anywhere else.
  bool logged = false;
  // The CREATE USER statement does reach the log, which proves logging is active. Neither the raw
  // password nor its escaped form appears there.
  for (const QString& line : LogLines()) logged |= line.contains(QStringLiteral("CREATE USER"));
  EXPECT_TRUE(logged);
  expectNotLogged(QStringLiteral("p'w"));
  expectNotLogged(QStringLiteral("p\\'w"));

  // Made again: the server's refusal shows, titled "FEIL".
  answers.clear();
  // The second attempt is refused by the server. The message names the account and includes the
  // statement, yet the password still stays out of the log.
  EXPECT_FALSE(CreateServerAccount(module, name, password));
  ASSERT_EQ(answers.messages().size(), 1);
  EXPECT_TRUE(answers.messages()[0].startsWith(QStringLiteral("FEIL: Kan ikke opprette brukeren ") + name)) << answers.messages()[0].toStdString();
  EXPECT_TRUE(answers.messages()[0].contains(QStringLiteral("CREATE USER"))) << answers.messages()[0].toStdString();
  expectNotLogged(QStringLiteral("p'w"));
}

// These builders run without a server. A quote is escaped with a backslash, GrantAccountSql lists
// the four privileges alphabetically, and SetPasswordSql takes no name, so it acts on the account
// in use.
TEST_F(StaffOperationsTest, StatementsEscapeThePasswordAndNameTheDatabase) {
  EXPECT_EQ(CreateAccountSql(QStringLiteral("kari"), QStringLiteral("hemmelig")),
            QStringLiteral("CREATE USER 'kari'@'%' IDENTIFIED BY 'hemmelig'"));
  EXPECT_EQ(CreateAccountSql(QStringLiteral("kari"), QStringLiteral("a'b")),
            QStringLiteral("CREATE USER 'kari'@'%' IDENTIFIED BY 'a\\'b'"));
  EXPECT_EQ(GrantAccountSql(QStringLiteral("kari"), QStringLiteral("bedrivo")),
            QStringLiteral("GRANT DELETE, INSERT, SELECT, UPDATE ON `bedrivo`.* TO 'kari'@'%'"));
  EXPECT_EQ(SetPasswordSql(QStringLiteral("x'y")), QStringLiteral("SET PASSWORD = PASSWORD('x\\'y')"));
  // Letters, digits, dot, underscore and hyphen are accepted. Empty names, spaces, quotes, @, %
  // and non-ASCII letters are refused.
  for (const char* ok : {"kari", "per.hansen", "ola_n-2"}) EXPECT_TRUE(IsValidAccountName(QString::fromLatin1(ok))) << ok;
  for (const char* bad : {"", "a b", "a'b", "a@b", "a%", "æøå"})
    EXPECT_FALSE(IsValidAccountName(QString::fromUtf8(bad))) << bad;
}

TEST_F(StaffOperationsTest, PasswordChangeChecksTheAnswersAndChangesTheAccountInUse) {
  ScriptedAnswers setup;
  const QString name = AccountName("pw");
  made << name;
  // The account is made through `module`, and `own` logs in as it, so the change applies to the
  // account that `own` is connected with.
  ASSERT_TRUE(CreateServerAccount(module, name, QStringLiteral("start1")));
  test::RegisteredModule own;
  ASSERT_TRUE(own.Connect(as(name, QStringLiteral("start1")))) << own.connection().lastError().toStdString();
  // The remembered login is set to this account, with the password scrambled, so a successful
  // change can rewrite it.
  WriteSectionString(QStringLiteral("FIRMA_SQL"), QStringLiteral("Username"), name);
  WriteSectionString(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password"), EncodePassword(QStringLiteral("start1")));

  ScriptedAnswers answers;
  // Three attempts come out of these answers. Cancelling at the first prompt stops without a
  // message, which is why only two messages and five questions are expected.
  answers.cancelText();                                                    // nothing typed: stop
  answers.text(QStringLiteral("nytt1")).text(QStringLiteral("nytt2"));     // not alike
  answers.text(QStringLiteral("abc")).text(QStringLiteral("abc"));         // too short
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(ChangeOwnPassword(own));
  EXPECT_EQ(answers.messages(), (QStringList{QStringLiteral("FEIL: Passord må være like, prøv igjen"),
                                             QStringLiteral("FEIL: Passordet er for kort.")}));
  EXPECT_EQ(answers.questions(), (QStringList{QStringLiteral("Nytt passord"), QStringLiteral("Nytt passord"),
                                              QStringLiteral("Bekreft passord"), QStringLiteral("Nytt passord"),
                                              QStringLiteral("Bekreft passord")}));
  // Every password prompt must mask what is typed.
  for (const TextRequest& t : answers.textRequests()) EXPECT_TRUE(t.masked) << t.caption.toStdString();

  answers.clear();
  const QString fresh = QStringLiteral("ny'\\pass");
  answers.text(fresh).text(fresh);
  ASSERT_TRUE(ChangeOwnPassword(own));
  EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("Passord: Passordet er endret.")});
  db::Connection again;
  EXPECT_TRUE(again.open(as(name, fresh))) << again.lastError().toStdString();
  EXPECT_FALSE(again.open(as(name, QStringLiteral("start1"))));
  // The remembered login follows, scrambled.
  EXPECT_EQ(ReadSectionString(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password")), EncodePassword(fresh));
  EXPECT_EQ(App().user.TypedPassword, fresh);
  // The session lost after the change ("gone away") comes back with the new password.
  {
    db::Result r;
    ASSERT_TRUE(own.connection().query(QStringLiteral("SELECT CONNECTION_ID()"), r));
    // The connection of `own` is killed from the suite's connection. Its next query reconnecting
    // as the account shows that `own` now holds the new password.
    ASSERT_TRUE(module.connection().exec(QStringLiteral("KILL CONNECTION %1").arg(r.value(0, 0).toLongLong())));
    ASSERT_TRUE(own.connection().query(QStringLiteral("SELECT CURRENT_USER()"), r)) << own.connection().lastError().toStdString();
    EXPECT_TRUE(r.value(0, 0).toString().startsWith(name + QLatin1Char('@')));
  }
  expectNotLogged(QStringLiteral("ny'"));
  expectNotLogged(QStringLiteral("start1"));

  // Another account's remembered login, or a remembered empty password, stays as it was.
  WriteSectionString(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password"), QStringLiteral("z2"));
  answers.clear();
  answers.text(QStringLiteral("andre1")).text(QStringLiteral("andre1"));
  ASSERT_TRUE(ChangeOwnPassword(own));
  EXPECT_EQ(ReadSectionString(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password")), QStringLiteral("z2"));
  // A remembered login for another user name is left as it was, even though the change itself
  // succeeds.
  WriteSectionString(QStringLiteral("FIRMA_SQL"), QStringLiteral("Username"), QStringLiteral("noen_andre"));
  WriteSectionString(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password"), EncodePassword(QStringLiteral("x")));
  answers.clear();
  answers.text(QStringLiteral("tredje1")).text(QStringLiteral("tredje1"));
  ASSERT_TRUE(ChangeOwnPassword(own));
  EXPECT_EQ(ReadSectionString(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password")), EncodePassword(QStringLiteral("x")));
}

TEST_F(StaffOperationsTest, AFailedPasswordChangeIsReported) {
  // An account that may not change passwords: a server without the PASSWORD() syntax is
  // simulated by a connection that is gone.
  test::RegisteredModule gone;
  ScriptedAnswers answers;
  answers.text(QStringLiteral("gyldig1")).text(QStringLiteral("gyldig1"));
  EXPECT_FALSE(ChangeOwnPassword(gone));
  ASSERT_EQ(answers.messages().size(), 1);
  EXPECT_TRUE(answers.messages()[0].startsWith(QStringLiteral("FEIL: Kan ikke endre passordet"))) << answers.messages()[0].toStdString();
  EXPECT_TRUE(App().user.TypedPassword.isEmpty());
  expectNotLogged(QStringLiteral("gyldig1"));
}

// Pure functions, with no database. Each case is read, written with the old text, and then written
// a second time to show the result is stable.
TEST(RightsMatrixRules, ReadsExactKeysAndWritesAFixedText) {
  struct Case {
    const char* name;
    const char* old;
    const char* written;
  };
  const Case cases[] = {
      {"standard keys in matrix order, letters in R W D I A F order",
       "users=FARW;\r\norders=RW;\r\n", "orders=RW;\r\nusers=RWAF;\r\n"},
      {"a key is its own, never a longer key's", "productview=RF;", "productview=RF;\r\n"},
      {"unknown keys go, extras stay in their fixed order, once each",
       "inifile=R;foo=RW;mail=X;\nalbum=Y;file=O;file=Q;", "album=Y;\r\nfile=O;\r\nmail=X;\r\ninifile=R;\r\n"},
      {"an extra is matched exactly too", "files=Z;filer=Q;", "files=Z;\r\n"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    const QString old = QString::fromUtf8(c.old);
    const QString written = WriteRightsMatrix(ReadRightsMatrix(old), old);
    EXPECT_EQ(written, QString::fromUtf8(c.written)) << c.name;
    // Saving twice gives the same text.
    EXPECT_EQ(WriteRightsMatrix(ReadRightsMatrix(written), written), written) << c.name;
  }
  // `product` and `productview` are separate keys, and a prefix does not match the longer key.
  const RightsMatrix m = ReadRightsMatrix(QStringLiteral("productview=RF;\r\nproduct=W;\r\n"));
  EXPECT_EQ(m.value(QStringLiteral("product")), QStringLiteral("W"));
  EXPECT_EQ(m.value(QStringLiteral("productview")), QStringLiteral("RF"));
  // A row with nothing ticked writes no line.
  EXPECT_EQ(WriteRightsMatrix({{QStringLiteral("offer"), QString()}, {QStringLiteral("po"), QStringLiteral("FAIDWR")}},
                              QString()),
            QStringLiteral("po=RWDIAF;\r\n"));
}

TEST_F(StaffOperationsTest, SwitchingUserTakesTheRowAndEndsAdministratorMode) {
  db::Connection& c = module.connection();
  // The table is emptied so that first() lands on the inserted row.
  ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM users")));
  ASSERT_TRUE(c.exec(QStringLiteral(
      "INSERT INTO users (initials, realname, username, department, defaultgroup, companyid, passwd, parameter) "
      "VALUES ('KN', 'Kari Nordmann', 'kari', 'Lager', 100, 0, 'hemmelig', 'orders=R;\\r\\ncompany=RW;\\r\\n')")));
  // A different workstation user and company id are set first, to show that the switch leaves them
  // untouched.
  SetWorkstationUser(QStringLiteral("ved_pulten"));
  App().user.AdministratorMode = true;
  App().user.OwnCompanyId = 5;
  db::Dataset& users = module.UserTable();
  ASSERT_TRUE(db::OpenTable(users));
  ASSERT_TRUE(users.first());

  ASSERT_TRUE(SwitchToUser(users));
  const CurrentUserValues& u = App().user;
  EXPECT_FALSE(u.AdministratorMode);
  EXPECT_EQ(u.CurrentUserId, users.currentId());
  EXPECT_EQ(u.CurrentGroupId, 100);
  EXPECT_EQ(u.CurrentUserInitials, QStringLiteral("KN"));
  EXPECT_EQ(u.CurrentUserRealName, QStringLiteral("Kari Nordmann"));
  EXPECT_EQ(u.CurrentUserName, QStringLiteral("kari"));
  EXPECT_EQ(u.CurrentUserDepartment, QStringLiteral("Lager"));
  EXPECT_EQ(u.OwnCompanyId, 5);  // a row without a company keeps the one in use
  EXPECT_EQ(u.CurrentUserPasswd, QStringLiteral("hemmelig"));
  EXPECT_EQ(u.CurrentUserRights, QStringLiteral("orders=R;\r\ncompany=RW;\r\n"));
  EXPECT_EQ(WorkstationUser(), QStringLiteral("ved_pulten"));
  // After the switch, the user table is filtered to the new user's default group.
  EXPECT_EQ(users.filter(), QStringLiteral("defaultgroup=100"));
  // The new user's rights apply at once.
  EXPECT_TRUE(db::CanRead(QStringLiteral("orders")));
  EXPECT_FALSE(db::CanWrite(QStringLiteral("orders")));
  EXPECT_TRUE(db::CanWrite(QStringLiteral("company")));
  EXPECT_FALSE(db::CanAdmin(QStringLiteral("users")));

  // Not while the row is being edited, and not without a row.
  ASSERT_TRUE(users.setValue(QStringLiteral("title"), QStringLiteral("Sjef")));
  EXPECT_FALSE(SwitchToUser(users));
  users.cancel();
  // Filtering with "1=0" leaves no current row, so the switch fails.
  ASSERT_TRUE(users.setFilter(QStringLiteral("1=0")));
  EXPECT_FALSE(SwitchToUser(users));
  users.close();
}

}  // namespace
