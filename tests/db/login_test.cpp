// The login against the test server: real MySQL accounts, a real staff table.
#include "db/login.h"

#include "db/database_module.h"
#include "db/workstation_fixture.h"
#include "foundation/password_scramble.h"
#include "foundation/scripted_answers.h"
#include "support/database_suite.h"
#include "support/registered_module.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace bedrivo;
using namespace bedrivo::db;
using bedrivo::test::Workstation;

namespace {

// Records what Login reports through LoginProgress: the maximum passed to begin, every text in
// order, and the number of steps.
struct RecordingProgress : LoginProgress {
  int maximum = -1;
  QStringList texts;
  int steps = 0;
  void begin(int max) override { maximum = max; }
  void setText(const QString& t) override { texts << t; }
  void step() override { ++steps; }
};

// Rights of the staff row: no read right on orders, read only on offers, no menu letters.
const QString kKariRights = QStringLiteral(
    "users=R;\r\ngroups=RW;\r\ncompany=RWF;\r\ncontact=RW;\r\ncalendar=RW;\r\nproduct=RW;\r\nproductview=RW;\r\n"
    "package=RW;\r\nproject=RW;\r\nsubproject=RW;\r\nnews=RW;\r\ndocument=RW;\r\nasset=RW;\r\nbanner=RW;\r\n"
    "jobs=RW;\r\nitems=RW;\r\naccounts=RW;\r\nentries=RW;\r\npo=RW;\r\noffer=R;\r\ninvoice=RW;\r\n");

// Suite-wide setup creates two MySQL accounts and one staff row shared by all tests. Each test
// then gets its own workstation settings, scripted message answers and registered data module
// through the members.
class LoginTest : public test::DatabaseSuite<> {
 protected:
  static void SetUpTestSuite() {
    test::DatabaseSuite<>::SetUpTestSuite();
    // The process id is added to the account names, so suites running in separate processes on the
    // same server use separate accounts.
    const QString suffix = QString::number(::getpid());
    kari_ = QStringLiteral("lk") + suffix;
    boss_ = QStringLiteral("lb") + suffix;
    Connection& c = db_->connection();
    for (const QString& account : {kari_, boss_}) {
      ASSERT_TRUE(c.exec(QStringLiteral("CREATE USER IF NOT EXISTS '%1'@'localhost' IDENTIFIED BY 'passord'").arg(account)));
      // Each account gets all privileges, but only on the test database.
      ASSERT_TRUE(c.exec(QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%2'@'localhost'").arg(db_->name(), account)));
    }
    // Only kari has a staff row; the other account logs in as administrator.
    ASSERT_TRUE(c.execParams(QStringLiteral("INSERT INTO users (username, realname, initials, defaultgroup, department, "
                                            "companyid, passwd, parameter, logoncount) VALUES (?,?,?,?,?,?,?,?,?)"),
                             {kari_, QStringLiteral("Kari Nordmann"), QStringLiteral("KN"), 100, QStringLiteral("Lager"),
                              7, QStringLiteral("webpass"), kKariRights.toUtf8(), 3}));
  }
  static void TearDownTestSuite() {
    Connection& c = db_->connection();
    // Errors are ignored here so the base teardown still runs if an account is already gone.
    for (const QString& account : {kari_, boss_}) c.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(account));
    test::DatabaseSuite<>::TearDownTestSuite();
  }

  // Stops each test at once if the suite database could not be set up.
  void SetUp() override { ASSERT_TRUE(db_->error().isEmpty()); }

  // Points the login at the test server's socket and database. The default password is the one
  // given in CREATE USER.
  static LoginFields Fields(const QString& user, const QString& password = QStringLiteral("passord")) {
    LoginFields f;
    f.user = user;
    f.password = password;
    f.server = test::TestServerSocket();
    f.database = db_->name();
    return f;
  }

  static int LogonCount() {
    Result r;
    db_->connection().queryParams(QStringLiteral("SELECT logoncount FROM users WHERE username=?"), {kari_}, r);
    return r.value(0, 0).toInt();
  }

  // Returns the log from the first occurrence of `first` on, or an empty list if it is absent, so
  // only lines from this login are checked. Example: ["x", "Kobler til databaseserver", "y"] gives
  // the last two.
  static QStringList After(const QString& first) {
    const QStringList all = Workstation::Messages();
    const int i = all.indexOf(first);
    return i < 0 ? QStringList() : all.mid(i);
  }

  static QString kari_, boss_;
  Workstation ws_;
  ScriptedAnswers answers_;
  test::RegisteredModule module_;
};
QString LoginTest::kari_, LoginTest::boss_;

TEST(LoginShorthand, AtSplitsUserServerAndDatabase) {
  struct Case {
    const char* typed;
    const char* user;
    const char* server;
    const char* database;
  } cases[] = {
      {"ola@db.firma.no", "ola", "db.firma.no", "db"},
      {"ola@localhost", "ola", "localhost", "localhost"},
      {"ola@10.0.0.5:3307", "ola", "10.0.0.5:3307", "10"},
      {"a@b@c.d", "a", "b@c.d", "b@c"},
      {"ola@", "ola", "", ""},
      {"ola", "ola", "felt", "base"},
  };
  for (const Case& c : cases) {
    LoginFields f;
    f.user = QString::fromUtf8(c.typed);
    f.server = QStringLiteral("felt");
    f.database = QStringLiteral("base");
    const LoginFields out = ApplyAtShorthand(f);
    EXPECT_EQ(out.user, QString::fromUtf8(c.user)) << c.typed;
    EXPECT_EQ(out.server, QString::fromUtf8(c.server)) << c.typed;
    EXPECT_EQ(out.database, QString::fromUtf8(c.database)) << c.typed;
  }
  EXPECT_EQ(WindowModeName(0), QStringLiteral("WinFrame"));
  EXPECT_EQ(WindowModeName(1), QStringLiteral("Win8"));
  EXPECT_EQ(WindowModeName(2), QStringLiteral("Win7"));
}

TEST_F(LoginTest, StaffRowGivesUserValuesRightsAndTablesInOrder) {
  const int before = LogonCount();
  RecordingProgress progress;
  Login login(module_);
  login.setProgress(&progress);
  LoginFields f = Fields(kari_);
  // Window mode 2 maps to "Win7", which is checked at the end of the user values.
  f.windowMode = 2;
  ASSERT_TRUE(login.Run(f));

  const CurrentUserValues& u = App().user;
  // ConnectionState is 1 after a successful login; the failure tests expect -1.
  EXPECT_EQ(u.ConnectionState, 1);
  EXPECT_FALSE(u.LoggingIn);
  EXPECT_FALSE(u.AdministratorMode);
  EXPECT_GT(u.CurrentUserId, 0);
  EXPECT_EQ(u.CurrentGroupId, 100);
  EXPECT_EQ(u.CurrentUserInitials, QStringLiteral("KN"));
  EXPECT_EQ(u.CurrentUserRealName, QStringLiteral("Kari Nordmann"));
  EXPECT_EQ(u.CurrentUserName, kari_);
  EXPECT_EQ(u.CurrentUserDepartment, QStringLiteral("Lager"));
  EXPECT_EQ(u.CurrentUserPasswd, QStringLiteral("webpass"));
  EXPECT_EQ(u.OwnCompanyId, 7);
  EXPECT_EQ(u.CurrentUserRights, kKariRights);
  EXPECT_EQ(u.TypedPassword, QStringLiteral("passord"));
  EXPECT_EQ(WorkstationUser(), kari_);
  EXPECT_EQ(App().window.WindowMode, QStringLiteral("Win7"));
  // Each successful Run adds exactly one to the staff row's logoncount.
  EXPECT_EQ(LogonCount(), before + 1);

  // Tables: open with the rights, read-only without "W", closed without "R", no message boxes.
  EXPECT_TRUE(module_.CompanyTable().isOpen());
  EXPECT_FALSE(module_.CompanyTable().isReadOnly());
  EXPECT_TRUE(module_.OfferTable().isOpen());
  EXPECT_TRUE(module_.OfferTable().isReadOnly());
  EXPECT_FALSE(module_.OrderTable().isOpen());
  EXPECT_TRUE(module_.UserTable().isOpen());
  // The user table is filtered on the staff row's defaultgroup, which is 100.
  EXPECT_EQ(module_.UserTable().filter(), QStringLiteral("defaultgroup=100"));
  EXPECT_TRUE(module_.ContactQuery().isOpen());
  EXPECT_TRUE(module_.DocumentQuery().isOpen());
  EXPECT_TRUE(module_.CalendarTable().filter().endsWith(QStringLiteral(" AND event_type<>1024 AND timetype=0")));
  EXPECT_EQ(module_.EntriesTable().filter(), App().period.YearEntriesFilter);
  for (Dataset* q : module_.lookupQueries()) EXPECT_TRUE(q->isOpen()) << q->name().toStdString();
  // A login that succeeds must raise no message box.
  EXPECT_TRUE(answers_.messages().isEmpty()) << answers_.messages().join(QLatin1Char('|')).toStdString();

  const QStringList log = After(QStringLiteral("Kobler til databaseserver"));
  const QString dbName = db_->name();
  const QStringList expectedInOrder = {
      QStringLiteral("Kobler til databaseserver"),
      QStringLiteral("Henter brukerdata"),
      QStringLiteral("Henter oppslag"),
      QStringLiteral("Henter tabeller"),
      QStringLiteral("Brukere"),
      QStringLiteral("Åpner tabellen ") + dbName + QStringLiteral(".users [users]"),
      QStringLiteral("Grupper"),
      QStringLiteral("Firmaer"),
      QStringLiteral("Åpner Query contact"),
      QStringLiteral("Query på contact er utført"),
      QStringLiteral("Kalender"),
      QStringLiteral("Varer"),
      QStringLiteral("Åpner Query document"),
      QStringLiteral("Query på document er utført"),
      QStringLiteral("Åpner Query jobs"),
      QStringLiteral("Kontoer"),
      QStringLiteral("Posteringer"),
      QStringLiteral("Åpner Query items"),
      QStringLiteral("Ordrer"),
      QStringLiteral("INGEN TILGANG TIL ") + dbName + QStringLiteral(".orders"),
      QStringLiteral("Innkjøp"),
      QStringLiteral("Tilbud"),
      QStringLiteral("Faktura"),
      QStringLiteral("Innlogging ferdig"),
  };
  // Checks that the expected lines appear in order, other lines between them allowed. Each line is
  // searched only after the previous match. A missing line gives -1 and fails, but `at` keeps its
  // value, so the lines after it are still checked.
  int at = -1;
  for (const QString& line : expectedInOrder) {
    const int next = log.indexOf(line, at + 1);
    EXPECT_GT(next, at) << "missing or out of order: " << line.toStdString();
    if (next > at) at = next;
  }

  // Progress: the interactive panel, the connect text, one step per lookup and table.
  EXPECT_EQ(progress.maximum, 40);
  ASSERT_FALSE(progress.texts.isEmpty());
  // The first progress text has the form "kobler til user@server:database".
  EXPECT_EQ(progress.texts.first(),
            QStringLiteral("kobler til ") + kari_ + QLatin1Char('@') + f.server + QLatin1Char(':') + dbName);
  EXPECT_TRUE(progress.texts.contains(QStringLiteral("Henter brukerdata for ") + kari_));
  EXPECT_TRUE(progress.texts.contains(QStringLiteral("Henter brukerer for oppslag...")));
  EXPECT_TRUE(progress.texts.contains(QStringLiteral("Klargjør tabellen offer (LES)")));
  EXPECT_TRUE(progress.texts.contains(QStringLiteral("Klargjør tabellen company (LES/SKRIV)")));
  EXPECT_TRUE(progress.texts.contains(QStringLiteral("Klargjør tabellen (query) jobs")));
  EXPECT_EQ(progress.steps, 10 + 22);

  // Every login counts once more, also from a second data module (another workstation).
  test::RegisteredModule other;
  Login second(other);
  ASSERT_TRUE(second.Run(Fields(kari_)));
  ASSERT_TRUE(login.Run(Fields(kari_)));
  EXPECT_EQ(LogonCount(), before + 3);
}

TEST_F(LoginTest, RefusedCredentialsAndUnreachableServers) {
  struct Case {
    LoginFields fields;
    QString shown;   // the message box, before any server text on its next line
    QString logged;  // the log line naming the server
  };
  LoginFields wrong = Fields(kari_, QStringLiteral("feil"));
  LoginFields nobody = Fields(QStringLiteral("finnesikke"));
  LoginFields at = Fields(QStringLiteral("ola@127.0.0.1:1"));
  const QString socket = test::TestServerSocket();
  const QString refused = QStringLiteral("FEIL: Feil brukernavn eller passord");
  const Case cases[] = {
      {wrong, refused, QStringLiteral("DB: Kan ikke koble til ") + socket},
      {nobody, refused, QStringLiteral("DB: Kan ikke koble til ") + socket},
      {at, QStringLiteral("FEIL: Kan ikke koble til 127.0.0.1:1"), QStringLiteral("DB: Kan ikke koble til 127.0.0.1:1")},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that exactly one message box belongs to it.
    answers_.clear();
    Login login(module_);
    EXPECT_FALSE(login.Run(c.fields));
    ASSERT_EQ(answers_.messages().size(), 1);
    // Only the first line is compared, because the unreachable case puts the client library's
    // reason on the next line.
    EXPECT_EQ(answers_.messages().first().section(QLatin1Char('\n'), 0, 0), c.shown);
    // Every failure ends the same way: not connected, no longer logging in, and the module's
    // connection closed.
    EXPECT_EQ(App().user.ConnectionState, -1);
    EXPECT_FALSE(App().user.LoggingIn);
    EXPECT_FALSE(module_.connection().isOpen());
    EXPECT_TRUE(Workstation::Logged(c.logged));
  }
  // An unreachable server's message carries the client library's reason.
  EXPECT_TRUE(answers_.messages().first().contains(QLatin1Char('\n')));
  // The "@" text was split before connecting.
  Login login(module_);
  // The result is not needed; only the fields as they stood after splitting are checked.
  login.Run(at);
  EXPECT_EQ(login.fields().user, QStringLiteral("ola"));
  EXPECT_EQ(login.fields().database, QStringLiteral("127"));
}

TEST_F(LoginTest, EmptyServerUsesTheEmbeddedServer) {
  RecordingProgress progress;
  Login login(module_);
  login.setProgress(&progress);
  int asked = 0;
  // Login calls this only when the server field is empty. It fills in the parameters, here the
  // test server's socket.
  login.setEmbeddedServer([&](ConnectionParams& p, QString*) {
    ++asked;
    p.socket = test::TestServerSocket();
    return true;
  });
  LoginFields f = Fields(kari_);
  f.server.clear();
  ASSERT_TRUE(login.Run(f));
  EXPECT_EQ(asked, 1);
  // The progress line names the private server and the database it uses.
  ASSERT_FALSE(progress.texts.isEmpty());
  // With no server typed, the progress text shows "lokal server" in place of the server name.
  EXPECT_EQ(progress.texts.first(), QStringLiteral("kobler til ") + kari_ + QStringLiteral("@lokal server:") + f.database);

  // A private server that cannot be started is a failed login naming localhost.
  login.setEmbeddedServer([](ConnectionParams&, QString* why) {
    *why = QStringLiteral("fant ikke mariadbd");
    return false;
  });
  EXPECT_FALSE(login.Run(f));
  // The message names localhost, and the reason returned by the callback follows on the next line.
  // The log carries the same reason after "DB: ".
  EXPECT_EQ(answers_.messages(), QStringList{QStringLiteral("FEIL: Kan ikke koble til localhost\nfant ikke mariadbd")});
  EXPECT_TRUE(Workstation::Logged(QStringLiteral("DB: fant ikke mariadbd")));
}

TEST_F(LoginTest, AccountWithoutStaffRowIsAdministratorModeUntilTheNextLogin) {
  RecordingProgress progress;
  Login login(module_);
  login.setProgress(&progress);
  // boss_ has no staff row, so it logs in in administrator mode with user id 0 and every table
  // open and writable.
  ASSERT_TRUE(login.Run(Fields(boss_)));
  const CurrentUserValues& u = App().user;
  EXPECT_TRUE(u.AdministratorMode);
  EXPECT_EQ(u.CurrentUserId, 0);
  EXPECT_TRUE(progress.texts.contains(QStringLiteral("Administratormodus ...")));
  // Every table opens, writable.
  EXPECT_TRUE(module_.OrderTable().isOpen());
  EXPECT_FALSE(module_.OrderTable().isReadOnly());
  EXPECT_TRUE(module_.OfferTable().isOpen());

  // "Koble til database" as another user: administrator mode and the old tables are gone.
  ASSERT_TRUE(login.Run(Fields(kari_)));
  EXPECT_FALSE(App().user.AdministratorMode);
  EXPECT_FALSE(module_.OrderTable().isOpen());
  EXPECT_TRUE(module_.OfferTable().isReadOnly());
}

TEST_F(LoginTest, ApostropheInTheNameAndTheSettingsDownload) {
  // The staff row is found by an escaped filter, not taken for a missing one.
  const QString name = QStringLiteral("o'") + kari_;
  Connection& c = db_->connection();
  ASSERT_TRUE(c.exec(QStringLiteral("CREATE USER IF NOT EXISTS '%1'@'localhost' IDENTIFIED BY 'passord'")
                         .arg(c.escape(name))));
  // Only SELECT and UPDATE, which is enough for the login to read the staff row and count the
  // logon.
  ASSERT_TRUE(c.exec(QStringLiteral("GRANT SELECT, UPDATE ON `%1`.* TO '%2'@'localhost'").arg(db_->name(), c.escape(name))));
  ASSERT_TRUE(c.execParams(QStringLiteral("INSERT INTO users (username, realname, defaultgroup) VALUES (?, 'O Brien', 5)"),
                           {name}));
  Login login(module_);
  int downloads = 0;
  login.setParameterDownload([&] { ++downloads; });
  LoginFields f = Fields(name);
  ASSERT_TRUE(login.Run(f));
  // The account is dropped straight after the login, before any check that might fail.
  c.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(c.escape(name)));
  EXPECT_FALSE(App().user.AdministratorMode);
  EXPECT_EQ(App().user.CurrentUserRealName, QStringLiteral("O Brien"));
  EXPECT_EQ(module_.UserTable().filter(), QStringLiteral("defaultgroup=5"));
  // "Last inifil fra server" fetches the parameters before connecting.
  EXPECT_EQ(downloads, 0);
  // The account no longer exists, so the result of this Run is not checked. The count shows the
  // download ran before the connection was tried.
  f.loadIniFromServer = true;
  login.Run(f);
  EXPECT_EQ(downloads, 1);
}

TEST_F(LoginTest, FailedStaffQueryGrantsNothing) {
  Connection& c = db_->connection();
  // With the users table renamed, the staff query fails. The table is restored before any check,
  // so a failed expectation cannot leave later tests without it.
  ASSERT_TRUE(c.exec(QStringLiteral("RENAME TABLE users TO users_borte")));
  Login login(module_);
  const bool ok = login.Run(Fields(kari_));
  ASSERT_TRUE(c.exec(QStringLiteral("RENAME TABLE users_borte TO users")));
  EXPECT_FALSE(ok);
  // A failed staff query must not be treated like a missing staff row, which would give
  // administrator mode.
  EXPECT_FALSE(App().user.AdministratorMode);
  EXPECT_EQ(App().user.ConnectionState, -1);
  EXPECT_FALSE(module_.connection().isOpen());
  EXPECT_EQ(answers_.messages(), QStringList{QStringLiteral("FEIL: Feil i henting av brukerdata")});
}

TEST_F(LoginTest, RememberedAndAutomaticLogins) {
  // "Husk pålogging" with an empty password stores the encoded empty password.
  {
    Login login(module_);
    LoginFields f = Fields(kari_, QString());
    f.remember = true;
    f.windowMode = 1;
    f.loadIniFromServer = false;
    // An empty password fails the login, but the remembered fields are written anyway.
    EXPECT_FALSE(login.Run(f));
    EXPECT_EQ(Workstation::Get(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password")), QStringLiteral("z2"));
    EXPECT_EQ(Workstation::Get(QStringLiteral("FIRMA_SQL"), QStringLiteral("Username")), kari_);
    EXPECT_EQ(Workstation::Get(QStringLiteral("FIRMA_SQL"), QStringLiteral("Servername")), f.server);
    EXPECT_EQ(Workstation::Get(QStringLiteral("FIRMA_SQL"), QStringLiteral("Database")), db_->name());
    EXPECT_EQ(Workstation::Get(QStringLiteral("FIRMA_SQL"), QStringLiteral("LoadIniFileFromServer")), QStringLiteral("0"));
    EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("ProgramWindowMode")), QStringLiteral("1"));
    // The stored password reads back as empty through RememberedLoginFields.
    EXPECT_EQ(RememberedLoginFields().password, QString());
  }
  // Remembered with the right password: the automatic login fills the empty fields.
  Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password"), EncodePassword(QStringLiteral("passord")));
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("ProgramWindowMode"), QStringLiteral("2"));
  {
    answers_.clear();
    Login login(module_);
    ASSERT_TRUE(login.RunAutologon());
    EXPECT_EQ(App().user.CurrentUserName, kari_);
    EXPECT_EQ(App().window.WindowMode, QStringLiteral("Win7"));
    EXPECT_TRUE(answers_.messages().isEmpty());
  }
  // A wrong remembered password: the message, and the program goes on unconnected.
  Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password"), EncodePassword(QStringLiteral("gammelt")));
  {
    answers_.clear();
    Login login(module_);
    EXPECT_FALSE(login.RunAutologon());
    EXPECT_EQ(answers_.messages(), QStringList{QStringLiteral("FEIL: Feil brukernavn eller passord")});
    EXPECT_EQ(App().user.ConnectionState, -1);
  }
}

TEST_F(LoginTest, TablesLeftClosedAndTheStockTableSetting) {
  // These settings keep orders and jobs closed even in administrator mode. Orders logs that it was
  // left closed by choice, and jobs logs no open at all.
  Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("NO_orders"), QStringLiteral("1"));
  Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("NO_jobs"), QStringLiteral("1"));
  // A stock-table setting that is not a plain table name falls back to product, and the setting is
  // cleared.
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("LastProductTable"), QStringLiteral("product; DROP TABLE x"));
  Login login(module_);
  ASSERT_TRUE(login.Run(Fields(boss_)));
  EXPECT_FALSE(module_.OrderTable().isOpen());
  EXPECT_TRUE(Workstation::Logged(QStringLiteral("Klargjør tabellen orders (LES/SKRIV), valgt ikke åpnes.")));
  EXPECT_FALSE(module_.JobQuery().isOpen());
  EXPECT_FALSE(Workstation::Logged(QStringLiteral("Åpner Query jobs")));
  // A stock-table setting that is not a plain name: the standard table, the setting cleared.
  EXPECT_EQ(module_.ProductTable().tableName(), QStringLiteral("product"));
  EXPECT_TRUE(module_.ProductTable().isOpen());
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("LastProductTable")), QString());

  // Another stock table of the product layout is used; one that is gone falls back.
  Connection& c = db_->connection();
  // A table created LIKE product has the same layout, so it is accepted. Its rights are still
  // looked up under the key "product".
  ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS lager2 LIKE product")));
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("LastProductTable"), QStringLiteral("lager2"));
  ASSERT_TRUE(login.Run(Fields(boss_)));
  EXPECT_EQ(module_.ProductTable().tableName(), QStringLiteral("lager2"));
  EXPECT_TRUE(module_.ProductTable().isOpen());
  EXPECT_EQ(module_.ProductTable().rightsKey(), QStringLiteral("product"));
  // A table that does not exist falls back to product and clears the setting, like the name that
  // is not plain.
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("LastProductTable"), QStringLiteral("lager9"));
  ASSERT_TRUE(login.Run(Fields(boss_)));
  EXPECT_EQ(module_.ProductTable().tableName(), QStringLiteral("product"));
  EXPECT_TRUE(module_.ProductTable().isOpen());
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("LastProductTable")), QString());
}

}  // namespace
