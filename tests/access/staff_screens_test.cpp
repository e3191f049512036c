// The staff screens offscreen against the real catalogue and server: the staff list and
// record, the user-access screen with its rights matrix and account panel, the switch to
// another user and the groups grid.
#include "access/ui/staff_screens.h"
#include "access/ui/user_access_form.h"
#include "access/ui/user_data_form.h"
#include "access/ui/user_list_form.h"
#include "db/database_module.h"
#include "db/dataset_model.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "foundation/foundation_env.h"
#include "foundation/password_scramble.h"
#include "foundation/scripted_answers.h"
#include "shell/ui/header_band.h"
#include "shell/ui/list_host.h"
#include "support/database_suite.h"
#include "support/widgets.h"
#include "support/registered_module.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace bedrivo;
using namespace bedrivo::access;
using namespace bedrivo::access::ui;

namespace {

// A list host that ignores docking and main-window requests and only counts CurrentUserChanged
// calls, so the switch test can check that moving to another staff member notifies the host
// exactly once.
class CountingHost : public bedrivo::ui::ListHost {
 public:
  void DockBottom(QWidget*) override {}
  void Undocked(QWidget*) override {}
  void ShowMainWindow() override {}
  void CurrentUserChanged() override { ++userChanges; }
  // Raised by one per CurrentUserChanged call; each test gets a fresh fixture, so it starts at
  // zero in every test.
  int userChanges = 0;
};

class StaffScreensTest : public test::DatabaseSuite<test::FoundationEnv> {
 protected:

  // Order matters here: the environment is set up before the main database opens, and the
  // workstation user is set so the switch test can check that it survives a user change. The seed
  // gives ADM rights to administer the staff register without write, KN a defaultgroup of 5 that
  // matches no row in groups and a usergroup of 149, and GS an inactive row.
  void SetUp() override {
    FoundationEnv::SetUp();
    OpenMain(false);
    SetWorkstationUser(QStringLiteral("ved_pulten"));
    ASSERT_TRUE(db_->error().isEmpty()) << db_->error().toStdString();
    ASSERT_TRUE(module.Connect(db_->params())) << module.connection().lastError().toStdString();
    db::Connection& c = module.connection();
    // Both tables are emptied first, so the counts asserted later come only from the rows inserted
    // here: two active staff, one inactive, and two groups.
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM users")));
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM `groups`")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO `groups` (group_id, group_name) VALUES (100, 'Salg'), (149, 'Lager')")));
    // Rights are stored as key=letters; pairs, each ending in CR LF; the doubled backslash keeps
    // \r\n as an SQL escape, so the server stores real CR LF. KN's productview=RF and orders=R are
    // the ticks the access test expects to find.
    ASSERT_TRUE(c.exec(QStringLiteral(
        "INSERT INTO users (initials, realname, username, title, department, activ, defaultgroup, usergroup, parameter) "
        "VALUES ('ADM', 'Anne Admin', 'anne', 'Daglig leder', 'Ledelse', 1, 100, 100, 'users=RA;\\r\\nfile=O;\\r\\n'),"
        "('KN', 'Kari Nordmann', 'kari', 'Lagersjef', 'Lager', 1, 5, 149, 'productview=RF;\\r\\norders=R;\\r\\n'),"
        "('GS', 'Gammel Sjef', 'gammel', 'Pensjonist', 'Ledelse', 0, 100, 100, '')")));
    // An administrator of the staff register without the write letter, not in administrator mode.
    App().user.CurrentUserRights = QStringLiteral("users=RA;\r\nfile=O;\r\n");
    // This is anne's username from the seed. TearDown resets the whole App().user to defaults, so
    // these values do not carry into the next test.
    App().user.CurrentUserName = QStringLiteral("anne");
    answers = std::make_unique<ScriptedAnswers>();
    // SetListHost returns the host it replaced. It is kept so TearDown can put that host back.
    previousHost = bedrivo::ui::SetListHost(&host);
    // Built over the fixture's module, so the screens' forms and users() work on the same dataset,
    // module.UserTable().
    screens = std::make_unique<StaffScreens>(module);
  }
  // Undoes SetUp in reverse: the screens go before the host they report to is uninstalled. Server
  // accounts recorded in made are dropped through a root connection, but only when that connection
  // opens. The user values are then reset.
  void TearDown() override {
    screens.reset();
    bedrivo::ui::SetListHost(previousHost);
    answers.reset();
    db::Connection root;
    if (root.open(test::RootParams()))
      for (const QString& a : made) root.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(a));
    App().user = CurrentUserValues();
    FoundationEnv::TearDown();
  }

  db::Dataset& users() { return module.UserTable(); }
  QString stored(const QString& initials, const char* column) {
    db::Result r;
    EXPECT_TRUE(module.connection().queryParams(
        QStringLiteral("SELECT %1 FROM users WHERE initials=?").arg(QString::fromLatin1(column)), {initials}, r));
    if (!r.rowCount()) return QStringLiteral("<none>");
    const QVariant v = r.value(0, 0);
    return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
  }
  // Makes the matching row the dataset's current row; the test fails here if no row has those
  // initials.
  void moveTo(const char* initials) {
    ASSERT_TRUE(users().locateWhere(QStringLiteral("initials='%1'").arg(QString::fromLatin1(initials))));
  }
  // Looks up a descendant widget by object name and type and returns null when none matches. The
  // tests rely on the forms naming their editors after the table columns, for example "initials"
  // or "parameter".
  template <typename W>
  W* child(QWidget* parent, const char* name) {
    return parent->findChild<W*>(QString::fromLatin1(name));
  }

  // The database module shared with StaffScreens; stored() queries through its connection.
  test::RegisteredModule module;
  std::unique_ptr<ScriptedAnswers> answers;
  CountingHost host;
  bedrivo::ui::ListHost* previousHost = nullptr;
  std::unique_ptr<StaffScreens> screens;
  // Server accounts a test created, listed before creation so TearDown drops them even when a
  // later assertion stops the test.
  QStringList made;
};

TEST_F(StaffScreensTest, TheStaffListIsTheCommonListWithTheStaffRegistersParts) {
  screens->ShowStaffList();
  UserListForm* list = screens->userList();
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(list->objectName(), QStringLiteral("UserListForm"));
  EXPECT_EQ(list->headerBand()->captionLabel()->text(), QStringLiteral("Personal"));
  EXPECT_TRUE(list->isModal());
  QStringList titles;
  for (int i = 0; i < list->model()->columnCount(); ++i)
    titles << list->model()->headerData(i, Qt::Horizontal).toString();
  EXPECT_EQ(titles, (QStringList{"Initialer", "Navn", "Telefon", "Mobiltelefon", "Epost", "Tittel", "Avdeling",
                                 "Brukernavn"}));
  QStringList choices;
  for (int i = 0; i < list->filterChoice()->count(); ++i) choices << list->filterChoice()->itemText(i);
  // Index 3 here is "Ikke aktive", the choice applied at the filter step below.
  EXPECT_EQ(choices, (QStringList{"Alle", "Filter ...", "Aktive", "Ikke aktive", "Publiserte"}));
  QStringList filterMenu;
  for (QAction* a : list->filterMenu()->actions()) filterMenu << a->text();
  EXPECT_EQ(filterMenu,
            (QStringList{"Filtrer etter ...", "Aktive ansatte", "Ikke aktive", "Publiserte", "Vis alle"}));
  QStringList related;
  for (QAction* a : list->relatedMenu()->actions()) related << a->text();
  EXPECT_EQ(related, QStringList{"Dokumenter"});

  // Showing the list does not switch on administrator mode; an administrator of the staff
  // register still gets the table writable and the administrative entries.
  EXPECT_FALSE(App().user.AdministratorMode);
  EXPECT_FALSE(users().isReadOnly());
  EXPECT_TRUE(list->newAction()->isVisible());
  EXPECT_TRUE(list->deleteAction()->isEnabled());
  EXPECT_TRUE(list->accessAction()->isVisible());
  EXPECT_TRUE(list->switchAction()->isEnabled());

  // Filters: status choices and the free-text search, remembered as "UserSearchStr".
  list->applyChoice(3);
  EXPECT_EQ(users().filter(), QStringLiteral("activ=0"));
  EXPECT_EQ(users().rowCount(), 1);
  // The scripted answer fills the text prompt the action opens. Only KN matches "lager", through
  // department Lager and title Lagersjef, so one row remains. The text is also remembered in the
  // setting checked after.
  answers->text(QStringLiteral("lager"));
  list->filterTextAction()->trigger();
  EXPECT_EQ(answers->textRequests().value(0).caption, QStringLiteral("Filter på personal:"));
  EXPECT_EQ(users().filter(), QStringLiteral("realname like '%lager%' OR department like '%lager%' OR "
                                             "title like '%lager%' OR username like '%lager%'"));
  EXPECT_EQ(users().rowCount(), 1);
  EXPECT_EQ(ReadString(QStringLiteral("UserSearchStr")), QStringLiteral("lager"));

  // Closing the list leaves the table on the active staff.
  ASSERT_TRUE(list->closeList());
  EXPECT_EQ(users().filter(), QStringLiteral("activ=1"));
  EXPECT_EQ(users().rowCount(), 2);
}

TEST_F(StaffScreensTest, WithoutTheAdministerRightTheAdministrativeEntriesAreOff) {
  // With RW but no A on users, the table stays writable, but delete, access and switch are off,
  // and neither switching nor the access screen opens.
  App().user.CurrentUserRights = QStringLiteral("users=RW;\r\n");
  screens->ShowStaffList();
  UserListForm* list = screens->userList();
  EXPECT_FALSE(users().isReadOnly());
  EXPECT_FALSE(list->deleteAction()->isEnabled());
  EXPECT_FALSE(list->accessAction()->isVisible());
  EXPECT_FALSE(list->switchAction()->isEnabled());
  EXPECT_FALSE(list->switchUser());
  screens->ShowUserAccess();
  EXPECT_FALSE(screens->userAccess()->isVisible());
  // Closed so the list can be shown again with the new rights; the test keeps using the pointer
  // from the first show.
  list->closeList();

  // With R alone, the dataset becomes read-only and "Ny" is hidden.
  App().user.CurrentUserRights = QStringLiteral("users=R;\r\n");
  screens->ShowStaffList();
  EXPECT_TRUE(users().isReadOnly());
  EXPECT_FALSE(list->newAction()->isVisible());
}

TEST_F(StaffScreensTest, ANewStaffMemberIsTypedSavedAndFoundAgain) {
  screens->ShowStaffList();
  UserListForm* list = screens->userList();
  list->newRow();
  UserDataForm* record = screens->userData();
  ASSERT_TRUE(record->isVisible());
  EXPECT_EQ(record->objectName(), QStringLiteral("UserDataForm"));
  EXPECT_EQ(record->headerBand()->captionLabel()->text(), QStringLiteral("Personaldata"));
  // The bracket holds the row id, which is 0 while the new row is unsaved; after saving it shows
  // the real id.
  EXPECT_EQ(record->windowTitle(), QStringLiteral("Brukerdata [0]"));
  for (const char* caption : {"Initialer:", "Navn:", "Epost:", "Mobiltelefon:", "Hjemmetelefon:", "Jobbtelefon:",
                              "Nr.:", "Hjemmeside:", "Stilling:", "Avdeling:", "Gateadresse:", "Postadresse:",
                              "Poststed:", "Fødselsdato:", "Personnummer:", "Kjønn:", "Publisert", "Notat:"})
    EXPECT_NE(test::FindChildByText(record, QString::fromUtf8(caption)), nullptr) << caption;
  EXPECT_NE(record->fieldButton(QStringLiteral("Send epost")), nullptr);

  QTest::keyClicks(child<QLineEdit>(record, "initials"), QStringLiteral("PH"));
  QTest::keyClicks(child<QLineEdit>(record, "realname"), QStringLiteral("Per Hansen"));
  QTest::keyClicks(child<QLineEdit>(record, "ssid"), QStringLiteral("12345"));
  QTest::keyClicks(child<QLineEdit>(record, "usertag"), QStringLiteral("7"));
  auto* gender = child<QComboBox>(record, "gender");
  ASSERT_EQ(gender->count(), 3);
  EXPECT_EQ(gender->itemText(2), QStringLiteral("Kvinne"));
  // QComboBox::setCurrentIndex does not emit activated, which Qt sends only for user picks, so the
  // test emits it by hand to act like a user choice.
  gender->setCurrentIndex(1);
  Q_EMIT gender->activated(1);
  // Ticking "Publisert" stores 5 in rwx_all, as the check below shows.
  child<QCheckBox>(record, "rwx_all")->click();
  // If the save is refused, the scripted message texts are printed to explain why.
  ASSERT_TRUE(record->saveRecord()) << answers->messages().join('\n').toStdString();

  EXPECT_EQ(stored(QStringLiteral("PH"), "realname"), QStringLiteral("Per Hansen"));
  // activ was never typed; it becomes 1 because the row is new.
  EXPECT_EQ(stored(QStringLiteral("PH"), "activ"), QStringLiteral("1"));      // the new-record rule
  EXPECT_EQ(stored(QStringLiteral("PH"), "rwx_all"), QStringLiteral("5"));    // "Publisert"
  EXPECT_EQ(stored(QStringLiteral("PH"), "gender"), QStringLiteral("1"));
  EXPECT_EQ(stored(QStringLiteral("PH"), "usertag"), QStringLiteral("7"));
  // The personal number is stored as EncodePassword of what was typed, yet shows plain in the
  // editor after the save.
  EXPECT_EQ(stored(QStringLiteral("PH"), "ssid"), EncodePassword(QStringLiteral("12345")));  // kept scrambled
  const qint64 id = users().currentId();
  EXPECT_EQ(record->windowTitle(), QStringLiteral("Brukerdata [%1]").arg(id));
  EXPECT_EQ(users().value(QStringLiteral("initials")).toString(), QStringLiteral("PH"));

  // Edited again, the personal number shows plain; "Avbryt" restores the row.
  QTest::keyClicks(child<QLineEdit>(record, "title"), QStringLiteral("Montør"));
  EXPECT_EQ(child<QLineEdit>(record, "ssid")->text(), QStringLiteral("12345"));
  record->cancelRecord();
  EXPECT_TRUE(record->isVisible());
  EXPECT_EQ(child<QLineEdit>(record, "title")->text(), QString());
  EXPECT_EQ(stored(QStringLiteral("PH"), "ssid"), EncodePassword(QStringLiteral("12345")));

  // Next and previous follow the list's order; deleting asks the common question.
  ASSERT_TRUE(users().first());
  const QString first = users().value(QStringLiteral("realname")).toString();
  ASSERT_TRUE(record->nextRecord());
  EXPECT_NE(users().value(QStringLiteral("realname")).toString(), first);
  ASSERT_TRUE(record->priorRecord());
  EXPECT_EQ(users().value(QStringLiteral("realname")).toString(), first);
  // Navigation moved off PH, so the row is made current again before the delete. yes() answers the
  // confirmation, and stored() then finds no row.
  moveTo("PH");
  answers->yes();
  list->deleteAction()->trigger();
  EXPECT_EQ(answers->questions().last(), QStringLiteral("Vil du slette denne posten?"));
  EXPECT_EQ(stored(QStringLiteral("PH"), "id"), QStringLiteral("<none>"));
}

TEST_F(StaffScreensTest, TheAccessScreenKeepsMatrixAndRightsTextAsOne) {
  screens->ShowStaffList();
  moveTo("KN");
  const qint64 id = users().currentId();
  screens->userList()->accessAction()->trigger();
  UserAccessForm* access = screens->userAccess();
  ASSERT_TRUE(access->isVisible());
  EXPECT_EQ(access->objectName(), QStringLiteral("UserAccessForm"));
  EXPECT_EQ(access->heading()->text(), QStringLiteral("Tilgang for KN"));
  EXPECT_EQ(access->windowTitle(), QStringLiteral("Brukertilgang [%1]").arg(id));
  QTableWidget* matrix = access->matrix();
  // The matrix has 26 right keys as rows; row 0 is "Tilbud" and row 18 "Personal", and column 5 is
  // "Favoritt".
  ASSERT_EQ(matrix->rowCount(), 26);
  EXPECT_EQ(matrix->horizontalHeaderItem(5)->text(), QStringLiteral("Favoritt"));
  EXPECT_EQ(matrix->verticalHeaderItem(0)->text(), QStringLiteral("Tilbud"));
  EXPECT_EQ(matrix->verticalHeaderItem(18)->text(), QStringLiteral("Personal"));

  // The boxes read the text by exact key.
  EXPECT_EQ(access->box(QStringLiteral("productview"), 'R')->checkState(), Qt::Checked);
  EXPECT_EQ(access->box(QStringLiteral("product"), 'R')->checkState(), Qt::Unchecked);
  EXPECT_EQ(access->box(QStringLiteral("orders"), 'R')->checkState(), Qt::Checked);
  EXPECT_EQ(access->box(QStringLiteral("orders"), 'W')->checkState(), Qt::Unchecked);
  EXPECT_FALSE(access->saveImage()->isVisible());

  // A tick rewrites the text and puts the row into editing.
  access->box(QStringLiteral("orders"), 'W')->setCheckState(Qt::Checked);
  EXPECT_EQ(users().state(), db::Dataset::State::Edit);
  EXPECT_TRUE(access->saveImage()->isVisible());
  auto* text = child<QPlainTextEdit>(access, "parameter");
  EXPECT_EQ(text->toPlainText(), QStringLiteral("orders=RW;\nproductview=RF;\n"));
  // A text typed by hand ticks what it grants.
  text->setPlainText(QStringLiteral("orders=RW;\nproductview=RF;\nproduct=RWF;\nfile=O;\n"));
  EXPECT_EQ(access->box(QStringLiteral("product"), 'F')->checkState(), Qt::Checked);
  access->box(QStringLiteral("orders"), 'R')->setCheckState(Qt::Unchecked);
  ASSERT_TRUE(access->saveRecord()) << answers->messages().join('\n').toStdString();
  const QString expected = QStringLiteral("orders=W;\r\nproduct=RWF;\r\nproductview=RF;\r\nfile=O;\r\n");
  EXPECT_EQ(stored(QStringLiteral("KN"), "parameter"), expected);
  EXPECT_FALSE(access->saveImage()->isVisible());

  // "Sett tilgangstabell" and a second save give the same text.
  access->setTableAction()->trigger();
  ASSERT_TRUE(access->saveRecord());
  EXPECT_EQ(stored(QStringLiteral("KN"), "parameter"), expected);

  // "Gruppetilgang" writes defaultgroup only when it is toggled: 5 stays 5 through saves.
  auto* groupAccess = child<QCheckBox>(access, "defaultgroup");
  EXPECT_FALSE(groupAccess->isChecked());
  access->box(QStringLiteral("jobs"), 'R')->setCheckState(Qt::Checked);
  ASSERT_TRUE(access->saveRecord());
  EXPECT_EQ(stored(QStringLiteral("KN"), "defaultgroup"), QStringLiteral("5"));
  groupAccess->click();
  ASSERT_TRUE(access->saveRecord());
  EXPECT_EQ(stored(QStringLiteral("KN"), "defaultgroup"), QStringLiteral("100"));
  groupAccess->click();
  ASSERT_TRUE(access->saveRecord());
  EXPECT_EQ(stored(QStringLiteral("KN"), "defaultgroup"), QStringLiteral("149"));

  // "Gruppe:" lists the groups by name and stores the group number in usergroup.
  QComboBox* group = access->groupChoice();
  ASSERT_EQ(group->count(), 2);
  EXPECT_EQ(group->itemText(0), QStringLiteral("Lager"));
  EXPECT_EQ(group->currentText(), QStringLiteral("Lager"));
  group->setCurrentIndex(1);
  Q_EMIT group->activated(1);
  ASSERT_TRUE(access->saveRecord());
  EXPECT_EQ(stored(QStringLiteral("KN"), "usergroup"), QStringLiteral("100"));

  // "Avbryt" drops unsaved ticks.
  access->box(QStringLiteral("calendar"), 'R')->setCheckState(Qt::Checked);
  access->cancelAction()->trigger();
  EXPECT_EQ(access->box(QStringLiteral("calendar"), 'R')->checkState(), Qt::Unchecked);
  EXPECT_TRUE(access->isVisible());
  EXPECT_FALSE(stored(QStringLiteral("KN"), "parameter").contains(QStringLiteral("calendar")));
}

TEST_F(StaffScreensTest, AnAccountMadeFromTheAccessScreenLogsInWithTheRightsItWasGiven) {
  screens->ShowStaffList();
  moveTo("KN");
  screens->ShowUserAccess();
  UserAccessForm* access = screens->userAccess();
  // The process id makes the server account name unique per run; it is added to made before
  // creation so TearDown drops it.
  const QString name = QStringLiteral("kn_%1").arg(::getpid());
  made << name;
  // selectAll makes the typed name replace KN's existing username instead of being appended to it.
  child<QLineEdit>(access, "username")->selectAll();
  QTest::keyClicks(child<QLineEdit>(access, "username"), name);
  QTest::keyClicks(child<QLineEdit>(access, "passwd"), QStringLiteral("lager1"));
  // KN's seeded rights never had orders W, so unticking it changes nothing. The saved text is the
  // seeded keys followed by company=R.
  access->box(QStringLiteral("orders"), 'W')->setCheckState(Qt::Unchecked);
  access->box(QStringLiteral("company"), 'R')->setCheckState(Qt::Checked);
  ASSERT_TRUE(access->createServerAccount()) << answers->messages().join('\n').toStdString();
  // The row was saved with it.
  EXPECT_EQ(users().state(), db::Dataset::State::Browse);
  EXPECT_EQ(stored(QStringLiteral("KN"), "username"), name);
  EXPECT_EQ(stored(QStringLiteral("KN"), "parameter"),
            QStringLiteral("orders=R;\r\nproductview=RF;\r\ncompany=R;\r\n"));

  // The new account logs in and its staff row gives its rights: orders read-only.
  test::RegisteredModule login;
  db::ConnectionParams p = db_->params();
  p.user = name;
  p.password = QStringLiteral("lager1");
  ASSERT_TRUE(login.Connect(p)) << login.connection().lastError().toStdString();
  db::Result r;
  ASSERT_TRUE(login.connection().queryParams(QStringLiteral("SELECT parameter FROM users WHERE username=?"), {name}, r));
  ASSERT_EQ(r.rowCount(), 1);
  // The rights come from the row the new login can read. orders=R and company=R open their tables
  // read-only, and with no invoice or users key it can neither read invoices nor administer the
  // staff register.
  App().user = CurrentUserValues();
  App().user.CurrentUserRights = QString::fromUtf8(r.value(0, 0).toByteArray());
  EXPECT_TRUE(db::OpenTable(login.OrderTable()));
  EXPECT_TRUE(login.OrderTable().isReadOnly());
  EXPECT_TRUE(db::OpenTable(login.CompanyTable()));
  EXPECT_TRUE(login.CompanyTable().isReadOnly());
  EXPECT_FALSE(db::CanRead(QStringLiteral("invoice")));
  EXPECT_FALSE(db::CanAdmin(QStringLiteral("users")));
}

// Switching makes KN the current user but leaves the workstation user as it was. The list then
// filters on KN's defaultgroup, 5.
TEST_F(StaffScreensTest, SwitchingToAStaffMemberChangesTheUserAndTheEntries) {
  screens->ShowStaffList();
  UserListForm* list = screens->userList();
  moveTo("KN");
  const qint64 id = users().currentId();
  list->switchAction()->trigger();
  EXPECT_EQ(host.userChanges, 1);
  EXPECT_EQ(App().user.CurrentUserId, id);
  EXPECT_EQ(App().user.CurrentUserName, QStringLiteral("kari"));
  EXPECT_FALSE(App().user.AdministratorMode);
  EXPECT_EQ(WorkstationUser(), QStringLiteral("ved_pulten"));
  EXPECT_EQ(users().filter(), QStringLiteral("defaultgroup=5"));
  // Kari does not administer the staff register: the administrative entries go.
  EXPECT_FALSE(list->accessAction()->isVisible());
  EXPECT_FALSE(list->switchAction()->isEnabled());
  EXPECT_FALSE(list->deleteAction()->isEnabled());
}

TEST_F(StaffScreensTest, TheGroupsGridEditsGroupsInPlace) {
  screens->ShowGroups();
  bedrivo::ui::ListForm* groups = screens->groups();
  ASSERT_TRUE(groups->isVisible());
  EXPECT_EQ(groups->objectName(), QStringLiteral("GroupForm"));
  EXPECT_EQ(groups->headerBand()->captionLabel()->text(), QStringLiteral("Grupper"));
  // The groups grid has no filter band; isVisibleTo asks relative to the form, so the answer does
  // not depend on the form being on screen.
  EXPECT_FALSE(groups->filterBand()->isVisibleTo(groups));
  db::DatasetModel* model = groups->model();
  ASSERT_EQ(model->columnCount(), 2);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Gruppe"));
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Navn"));
  ASSERT_EQ(model->rowCount(), 2);

  // A cell edit is saved at once.
  ASSERT_TRUE(model->setData(model->index(1, 1), QStringLiteral("Lager og logistikk")));
  db::Result r;
  ASSERT_TRUE(module.connection().query(QStringLiteral("SELECT group_name FROM `groups` WHERE group_id=149"), r));
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Lager og logistikk"));

  // "Ny" adds a row at the end of the grid and opens its first cell; cells go in as they
  // are typed.
  auto typeIntoOpenCell = [&](const QString& text) {
    QLineEdit* editor = groups->grid()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    test::ProcessEvents();
  };
  // "Ny" appends a third row and opens its first cell; typing 200 there inserts the row on the
  // server at once.
  groups->newAction()->trigger();
  ASSERT_EQ(model->rowCount(), 3);
  typeIntoOpenCell(QStringLiteral("200"));
  ASSERT_EQ(users().connection().query(QStringLiteral("SELECT COUNT(*) FROM `groups` WHERE group_id=200"), r), true);
  EXPECT_EQ(r.value(0, 0).toInt(), 1);
  // The name cell of the new row is opened by hand, and its value goes to the same row, with no
  // extra row created.
  groups->grid()->setCurrentIndex(model->index(2, 1));
  groups->grid()->edit(model->index(2, 1));
  typeIntoOpenCell(QStringLiteral("Service"));
  ASSERT_TRUE(module.connection().query(QStringLiteral("SELECT group_name FROM `groups` WHERE group_id=200"), r));
  ASSERT_EQ(r.rowCount(), 1);
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Service"));
  EXPECT_EQ(model->rowCount(), 3);

  // A refused value is reported and nothing is kept of it.
  EXPECT_FALSE(model->setData(model->index(0, 0), QStringLiteral("mange")));
  EXPECT_EQ(answers->messages().size(), 1);
  EXPECT_EQ(model->data(model->index(0, 0)).toInt(), 100);

  // yes() answers the delete confirmation for the current row, group 200, which brings the grid
  // back to two rows.
  answers->yes();
  groups->grid()->setCurrentIndex(model->index(2, 0));
  groups->deleteAction()->trigger();
  EXPECT_EQ(model->rowCount(), 2);
  ASSERT_TRUE(groups->closeList());
}

}  // namespace
