// The staff register inside the program: logged in as a staff administrator, "Personal"
// on the main window opens the staff list, which docks into the main window; a staff
// member made there with an account on the server logs in with the rights it was given.
#include "access/ui/staff_screens.h"
#include "access/ui/user_access_form.h"
#include "access/ui/user_data_form.h"
#include "access/ui/user_list_form.h"
#include "db/database_module.h"
#include "db/login.h"
#include "db/workstation_fixture.h"
#include "foundation/scripted_answers.h"
#include "shell/screen_registry.h"
#include "shell/ui/header_band.h"
#include "shell/ui/main_form.h"
#include "shell/ui/main_form_list_host.h"
#include "support/database_suite.h"
#include "support/widgets.h"
#include "support/registered_module.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace bedrivo;

namespace {

class StaffInProgramTest : public test::DatabaseSuite<> {
 protected:
  static void SetUpTestSuite() {
    test::DatabaseSuite<>::SetUpTestSuite();
    // The names carry the process id, so runs at the same time on one server use separate accounts
    // and separate `users` rows.
    admin_ = QStringLiteral("sa%1").arg(::getpid());
    newcomer_ = QStringLiteral("ny%1").arg(::getpid());
    db::Connection& c = db_->connection();
    // The staff administrator's account may make accounts and hand on its data privileges.
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE USER IF NOT EXISTS '%1'@'localhost' IDENTIFIED BY 'passord'").arg(admin_)));
    // WITH GRANT OPTION and CREATE USER are what the administrator needs so that the access screen
    // in the first test can make the newcomer's account and pass rights on to it.
    ASSERT_TRUE(c.exec(QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%2'@'localhost' WITH GRANT OPTION")
                           .arg(db_->name(), admin_)));
    ASSERT_TRUE(c.exec(QStringLiteral("GRANT CREATE USER ON *.* TO '%1'@'localhost'").arg(admin_)));
    // The login takes the rights from this row's parameter, written as bytes ending in CR LF like
    // the rights texts the tests compare against.
    ASSERT_TRUE(c.execParams(QStringLiteral("INSERT INTO users (username, realname, initials, defaultgroup, parameter) "
                                            "VALUES (?, 'Sara Admin', 'SA', 100, ?)"),
                             {admin_, QByteArray("users=RWDIAF;\r\n")}));
  }
  static void TearDownTestSuite() {
    db_->connection().exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(admin_));
    // The first test makes the newcomer with host '%', not 'localhost', so the account is dropped
    // under that host. IF EXISTS keeps this quiet when the test stopped before making it.
    db_->connection().exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(newcomer_));
    test::DatabaseSuite<>::TearDownTestSuite();
  }
  void SetUp() override {
    ASSERT_TRUE(db_->error().isEmpty());
    // The remembered login fields that logIn starts from are meant to reach the suite's server and
    // database, so the workstation's FIRMA_SQL section is pointed there before each test.
    test::Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("Servername"), test::TestServerSocket());
    test::Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("Database"), db_->name());
  }
  void TearDown() override {
    // The list host and the registered screens are process-wide. Clearing them keeps a later test
    // from reaching this test's destroyed main window and StaffScreens.
    ui::SetListHost(nullptr);
    shell::ClearScreens();
  }
  // Only the user and password are replaced; the other fields come from the remembered login. The
  // result of Login::Run is returned so callers can ASSERT on it and print the scripted messages.
  bool logIn(db::DatabaseModule& module, const QString& user, const QString& password) {
    db::Login login(module);
    db::LoginFields f = db::RememberedLoginFields();
    f.user = user;
    f.password = password;
    return login.Run(f);
  }
  // Takes the captions of the buttons whose parent is named "ButtonPanel". isHidden is used rather
  // than isVisible, so the answer follows the window's own show/hide choices.
  static QSet<QString> VisibleButtons(ui::MainForm6& w) {
    QSet<QString> out;
    for (QPushButton* b : w.findChildren<QPushButton*>())
      if (b->parentWidget()->objectName() == QLatin1String("ButtonPanel") && !b->isHidden()) out.insert(b->text());
    return out;
  }

  static QString admin_, newcomer_;
  test::Workstation ws_;
  // Catches the messages and questions the code under test would show, so failed asserts can print
  // them.
  ScriptedAnswers answers_;
};
QString StaffInProgramTest::admin_, StaffInProgramTest::newcomer_;

TEST_F(StaffInProgramTest, PersonalOpensTheStaffListAndANewAccountLogsInWithItsRights) {
  test::RegisteredModule module;
  ASSERT_TRUE(logIn(module, admin_, QStringLiteral("passord"))) << answers_.messages().join('\n').toStdString();
  ui::MainForm6 main;
  main.setModule(&module);
  main.setParameterDownload([] {});
  ui::MainFormListHost host(&main);
  ui::SetListHost(&host);
  // StaffScreens is built on the logged-in module and owns the list, record and access windows
  // reached below. It must exist before "Personal" is clicked.
  access::ui::StaffScreens staff(module);
  main.show();
  test::ProcessEvents();

  // "Personal" is there for the staff administrator, and opens the staff list.
  QPushButton* personal = main.button(QStringLiteral("StaffButton"));
  ASSERT_NE(personal, nullptr);
  ASSERT_FALSE(personal->isHidden());
  ASSERT_TRUE(personal->isEnabled());
  QTest::mouseClick(personal, Qt::LeftButton);
  access::ui::UserListForm* list = staff.userList();
  ASSERT_TRUE(list->isVisible());
  // Opening the staff list leaves administrator mode off.
  EXPECT_FALSE(App().user.AdministratorMode);
  EXPECT_EQ(list->dataset().rowCount(), 1);

  // A double click on its header band docks it below the main window's registers.
  QTest::mouseDClick(list->headerBand(), Qt::LeftButton);
  ASSERT_TRUE(list->isDocked());
  EXPECT_TRUE(main.bottomDock()->isAncestorOf(list));
  // Closing the docked list returns it to being a window of its own, and a second click on
  // "Personal" shows it again.
  ASSERT_TRUE(list->closeList());
  EXPECT_TRUE(list->isWindow());
  QTest::mouseClick(personal, Qt::LeftButton);
  ASSERT_TRUE(list->isVisible());

  // A new staff member, with rights and an account on the server.
  list->newRow();
  access::ui::UserDataForm* record = staff.userData();
  QTest::keyClicks(record->findChild<QLineEdit*>(QStringLiteral("initials")), QStringLiteral("NN"));
  QTest::keyClicks(record->findChild<QLineEdit*>(QStringLiteral("realname")), QStringLiteral("Nils Ny"));
  ASSERT_TRUE(record->closeRecord()) << answers_.messages().join('\n').toStdString();
  ASSERT_EQ(list->dataset().value(QStringLiteral("initials")).toString(), QStringLiteral("NN"));
  list->accessAction()->trigger();
  access::ui::UserAccessForm* access = staff.userAccess();
  ASSERT_TRUE(access->isVisible());
  QTest::keyClicks(access->findChild<QLineEdit*>(QStringLiteral("username")), newcomer_);
  QTest::keyClicks(access->findChild<QLineEdit*>(QStringLiteral("passwd")), QStringLiteral("nypass1"));
  // The company row gets R, W and F and the orders row gets only R. The rights text expected after
  // login lists orders before company, in that fixed order.
  for (QChar letter : {QLatin1Char('R'), QLatin1Char('W'), QLatin1Char('F')})
    access->box(QStringLiteral("company"), letter)->setCheckState(Qt::Checked);
  access->box(QStringLiteral("orders"), 'R')->setCheckState(Qt::Checked);
  // After the server account is made, the list's dataset must not be left in edit.
  ASSERT_TRUE(access->createServerAccount()) << answers_.messages().join('\n').toStdString();
  EXPECT_FALSE(list->dataset().isEditing());
  access->closeRecord();
  list->closeList();

  // The newcomer logs in: the rights given are the rights held.
  test::RegisteredModule theirs;
  // App() holds one current user for the process, so after this login its values are the
  // newcomer's.
  ASSERT_TRUE(logIn(theirs, newcomer_, QStringLiteral("nypass1"))) << answers_.messages().join('\n').toStdString();
  EXPECT_EQ(App().user.CurrentUserName, newcomer_);
  EXPECT_EQ(App().user.CurrentUserRealName, QStringLiteral("Nils Ny"));
  EXPECT_FALSE(App().user.AdministratorMode);
  EXPECT_EQ(App().user.CurrentUserRights, QStringLiteral("orders=R;\r\ncompany=RWF;\r\n"));
  // The tables open by the rights given. Company, which has W, is writable; orders, with only R,
  // is read-only; users, which has no key at all, is not opened.
  EXPECT_TRUE(theirs.CompanyTable().isOpen());
  EXPECT_FALSE(theirs.CompanyTable().isReadOnly());
  EXPECT_TRUE(theirs.OrderTable().isOpen());
  EXPECT_TRUE(theirs.OrderTable().isReadOnly());
  EXPECT_FALSE(theirs.UserTable().isOpen());
  main.setModule(&theirs);
  main.refresh();
  // Once the main window moves to the newcomer's module and refreshes, only the company button
  // remains. Its caption keeps the accelerator ampersand.
  EXPECT_EQ(VisibleButtons(main), QSet<QString>{QStringLiteral("Fir&maer")});
  EXPECT_EQ(main.statusLabel()->text(), QStringLiteral("Pålogget som : ") + newcomer_ + QStringLiteral(" - Nils Ny"));
}

TEST_F(StaffInProgramTest, SwitchingUserRefreshesTheMainWindow) {
  test::RegisteredModule module;
  ASSERT_TRUE(logIn(module, admin_, QStringLiteral("passord")));
  // This second row has no server account. Switching to it changes the program's user without a
  // new login. In the SQL literal, \\r\\n stores CR LF.
  ASSERT_TRUE(module.connection().exec(QStringLiteral(
      "INSERT INTO users (username, realname, initials, defaultgroup, parameter) "
      "VALUES ('vikar', 'Vera Vikar', 'VV', 100, 'company=RF;\\r\\n')")));
  ui::MainForm6 main;
  main.setModule(&module);
  main.setParameterDownload([] {});
  ui::MainFormListHost host(&main);
  ui::SetListHost(&host);
  access::ui::StaffScreens staff(module);
  main.show();
  test::ProcessEvents();
  EXPECT_FALSE(main.button(QStringLiteral("StaffButton"))->isHidden());

  // Opening the screen by its registered name gives the same list window as the "Personal" button
  // does.
  ASSERT_TRUE(shell::OpenScreen(QStringLiteral("StaffList")));
  access::ui::UserListForm* list = staff.userList();
  ASSERT_TRUE(list->dataset().locateWhere(QStringLiteral("initials='VV'")));
  // The main window updates its status line and buttons without refresh being called. The staff
  // button goes because the row's rights hold only the company key.
  list->switchAction()->trigger();
  EXPECT_EQ(main.statusLabel()->text(), QStringLiteral("Pålogget som : vikar - Vera Vikar"));
  EXPECT_TRUE(main.button(QStringLiteral("StaffButton"))->isHidden());
  EXPECT_FALSE(main.button(QStringLiteral("CompanyButton"))->isHidden());
  EXPECT_EQ(WorkstationUser(), admin_);  // the person at the desk
}

}  // namespace
