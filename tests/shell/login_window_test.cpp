// The login window and the main window offscreen, against real MySQL accounts.
#include "db/database_module.h"
#include "db/login.h"
#include "db/workstation_fixture.h"
#include "foundation/password_scramble.h"
#include "foundation/scripted_answers.h"
#include "shell/screen_registry.h"
#include "shell/ui/database_connect_form.h"
#include "shell/ui/desktop_setup_form.h"
#include "shell/ui/key_pad.h"
#include "shell/ui/main_form.h"
#include "shell/ui/oppsett_dialog.h"
#include "shell/ui/oppstart_form.h"
#include "shell/ui/over_form.h"
#include "shell/ui/period_dialog.h"
#include "shell/ui/setup_adv_form.h"
#include "shell/ui/setup_form.h"
#include "shell/ui/window_form.h"
#include "shell/last_record_ids.h"
#include "support/database_suite.h"
#include "support/widgets.h"
#include "support/registered_module.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace bedrivo;
using bedrivo::test::ProcessEvents;
using bedrivo::test::Workstation;

namespace {

// Suite-wide fixture: two MySQL accounts with all privileges on the test database and the same
// password. Only kari_ gets a users row with rights; boss_ has none.
class LoginWindowTest : public test::DatabaseSuite<> {
 protected:
  static void SetUpTestSuite() {
    test::DatabaseSuite<>::SetUpTestSuite();
    // Account names carry the process id, so separate test processes against one server create
    // distinct accounts.
    const QString suffix = QString::number(::getpid());
    kari_ = QStringLiteral("wk") + suffix;
    boss_ = QStringLiteral("wb") + suffix;
    db::Connection& c = db_->connection();
    for (const QString& account : {kari_, boss_}) {
      ASSERT_TRUE(c.exec(QStringLiteral("CREATE USER IF NOT EXISTS '%1'@'localhost' IDENTIFIED BY 'passord'").arg(account)));
      ASSERT_TRUE(c.exec(QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%2'@'localhost'").arg(db_->name(), account)));
    }
    // Kari reads orders without the menu letter, and has the company register on her menu.
    ASSERT_TRUE(c.execParams(QStringLiteral("INSERT INTO users (username, realname, initials, defaultgroup, parameter) "
                                            "VALUES (?, 'Kari Nordmann', 'KN', 100, ?)"),
                             {kari_, QByteArray("orders=R;\r\ncompany=RWF;\r\ncontact=R;\r\n")}));
  }
  // Drops both accounts without checking results, so suite teardown continues even if an account
  // is already gone.
  static void TearDownTestSuite() {
    for (const QString& account : {kari_, boss_})
      db_->connection().exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(account));
    test::DatabaseSuite<>::TearDownTestSuite();
  }
  // Each test starts with the test server's socket and database name stored under FIRMA_SQL. The
  // login window shows these as its server and database fields.
  void SetUp() override {
    ASSERT_TRUE(db_->error().isEmpty());
    // The fields the window starts with: remembered values of this test server.
    Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("Servername"), test::TestServerSocket());
    Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("Database"), db_->name());
  }
  // Screens registered by a test are cleared after it, because several tests register factories
  // under the same names.
  void TearDown() override { shell::ClearScreens(); }

  // Returns the texts of buttons whose direct parent is named ButtonPanel and that are not
  // explicitly hidden. isHidden reads the button's own flag, not whether the window is on screen.
  static QSet<QString> VisibleButtons(ui::MainForm6& w) {
    QSet<QString> out;
    for (QPushButton* b : w.findChildren<QPushButton*>())
      if (b->parentWidget()->objectName() == QLatin1String("ButtonPanel") && !b->isHidden()) out.insert(b->text());
    return out;
  }

  static QString kari_, boss_;
  Workstation ws_;
  // Captures the messages the code would show and supplies scripted text answers, so no dialog
  // waits for a person.
  ScriptedAnswers answers_;
  test::RegisteredModule module_;
};
// Out-of-class definitions of the static account names, which SetUpTestSuite fills.
QString LoginWindowTest::kari_, LoginWindowTest::boss_;

TEST_F(LoginWindowTest, ShowsTheUserPanelFilledFromTheRememberedValues) {
  // The stored user, the encoded password, the load-ini flag and window mode 2 must appear in the
  // fields. The password shows decoded but masked.
  Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("Username"), kari_);
  Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password"), EncodePassword(QStringLiteral("passord")));
  Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("LoadIniFileFromServer"), QStringLiteral("1"));
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("ProgramWindowMode"), QStringLiteral("2"));
  ui::DatabaseConnectForm f(module_);
  f.show();
  ProcessEvents();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Bedrivo pålogging"));
  EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_NE(test::FindChildByText(&f, QStringLiteral("Versjon 6.47-957  18.09.2013")), nullptr);
  EXPECT_TRUE(f.userPanel()->isVisible());
  EXPECT_FALSE(f.serverPanel()->isVisible());
  EXPECT_FALSE(f.progressPanel()->isVisible());
  EXPECT_EQ(f.userEdit()->text(), kari_);
  EXPECT_EQ(f.passwordEdit()->text(), QStringLiteral("passord"));
  EXPECT_EQ(f.passwordEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.serverEdit()->text(), test::TestServerSocket());
  EXPECT_EQ(f.databaseEdit()->text(), db_->name());
  EXPECT_TRUE(f.loadIniBox()->isChecked());
  EXPECT_EQ(f.windowModeBox()->currentIndex(), 2);
  EXPECT_EQ(f.windowModeBox()->itemText(0), QStringLiteral("Egendefinert område i oppsett"));
  // The height is recorded before the key pad toggles, so both toggles can be compared against it.
  const int height = f.height();

  // The menu button shows the server panel, the back button returns.
  QTest::mouseClick(f.menuButton(), Qt::LeftButton);
  EXPECT_TRUE(f.serverPanel()->isVisible());
  EXPECT_FALSE(f.userPanel()->isVisible());
  EXPECT_EQ(f.backButton()->toolTip(), QStringLiteral("Vis meny"));
  QTest::mouseClick(f.backButton(), Qt::LeftButton);
  EXPECT_TRUE(f.userPanel()->isVisible());

  // The key pad: 250 pixels more, moved up by 125; and back.
  const int top = f.y();
  QTest::mouseClick(f.keyboardButton(), Qt::LeftButton);
  EXPECT_TRUE(f.keyPad()->isVisible());
  EXPECT_EQ(f.height(), height + 250);
  EXPECT_EQ(f.y(), top - 125);
  QTest::mouseClick(f.keyboardButton(), Qt::LeftButton);
  EXPECT_FALSE(f.keyPad()->isVisible());
  EXPECT_EQ(f.height(), height);
  EXPECT_EQ(f.y(), top);
}

// A wrong password yields one scripted error message. The dialog stays open with result 0, and
// ConnectionState is -1.
TEST_F(LoginWindowTest, WrongPasswordKeepsTheWindowAndTheRightOneLogsIn) {
  ui::DatabaseConnectForm f(module_);
  f.show();
  ProcessEvents();
  f.userEdit()->setText(kari_);
  f.passwordEdit()->setText(QStringLiteral("feil"));
  QTest::mouseClick(f.loginButton(), Qt::LeftButton);
  EXPECT_EQ(answers_.messages(), QStringList{QStringLiteral("FEIL: Feil brukernavn eller passord")});
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.result(), 0);
  EXPECT_TRUE(f.userPanel()->isVisible());
  EXPECT_EQ(App().user.ConnectionState, -1);

  // Enter in the password field logs in.
  answers_.clear();
  f.passwordEdit()->setText(QStringLiteral("passord"));
  // Return in the password field submits just as the login button does. On success the dialog is
  // accepted and the current user name is set.
  QTest::keyClick(f.passwordEdit(), Qt::Key_Return);
  EXPECT_TRUE(answers_.messages().isEmpty());
  EXPECT_EQ(f.result(), int(QDialog::Accepted));
  EXPECT_FALSE(f.cancelled());
  EXPECT_EQ(App().user.CurrentUserName, kari_);
  EXPECT_EQ(f.progressBar()->value(), 32);
  EXPECT_EQ(f.progressLabel()->text(), QStringLiteral("Faktura"));
}

// Cancel sets cancelled and hides the window. ConnectionState is left at 0, unlike the -1 that a
// failed login leaves.
TEST_F(LoginWindowTest, CancelEndsTheProgram) {
  ui::DatabaseConnectForm f(module_);
  f.show();
  ProcessEvents();
  QTest::mouseClick(f.cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(f.cancelled());
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(App().user.ConnectionState, 0);
}

TEST_F(LoginWindowTest, MainWindowButtonsFollowTheRights) {
  // A CompanyList factory is registered, so the company button can be enabled. The staff button
  // later stays disabled because no screen is registered for it.
  shell::RegisterScreen(QStringLiteral("CompanyList"), [] {});
  ui::MainForm6 w;
  w.setModule(&module_);
  int downloads = 0;
  // Counts calls to the download callback. Only the first show of the window runs it.
  w.setParameterDownload([&] { ++downloads; });

  // A user with rights: the company register (R+F) shows; orders (R without F) does not.
  db::Login login(module_);
  db::LoginFields f = db::RememberedLoginFields();
  f.user = kari_;
  f.password = QStringLiteral("passord");
  // Logs in as kari_. Her R+F company rights show "Fir&maer", while R-only orders shows no button.
  ASSERT_TRUE(login.Run(f));
  w.show();
  ProcessEvents();
  EXPECT_EQ(VisibleButtons(w), QSet<QString>{QStringLiteral("Fir&maer")});
  EXPECT_TRUE(w.button(QStringLiteral("CompanyButton"))->isEnabled());
  EXPECT_EQ(w.statusLabel()->text(), QStringLiteral("Pålogget som : ") + kari_ + QStringLiteral(" - Kari Nordmann"));
  EXPECT_EQ(downloads, 1);
  EXPECT_TRUE(w.overForm()->isVisible());
  EXPECT_TRUE(Workstation::Logged(QStringLiteral("Viser hovedmeny")));
  EXPECT_TRUE(Workstation::Logged(QStringLiteral("Ferdig å vise hovedmeny")));

  // "Koble til database" as an account without a staff row: administrator mode shows only
  // the staff register among the register buttons (disabled: not in this build).
  {
    // boss_ has no users row. After its login, refresh puts the main window into administrator
    // mode.
    ui::DatabaseConnectForm again(module_);
    again.userEdit()->setText(boss_);
    again.passwordEdit()->setText(QStringLiteral("passord"));
    again.show();
    QTest::mouseClick(again.loginButton(), Qt::LeftButton);
    ASSERT_EQ(again.result(), int(QDialog::Accepted));
  }
  // refresh rebuilds the buttons for whoever is logged in now, without another download.
  w.refresh();
  EXPECT_EQ(VisibleButtons(w), QSet<QString>{QStringLiteral("Personal")});
  EXPECT_FALSE(w.button(QStringLiteral("StaffButton"))->isEnabled());
  EXPECT_EQ(w.button(QStringLiteral("StaffButton"))->toolTip(), shell::ComesLaterText());
  EXPECT_EQ(downloads, 1);  // the first show only

  // A failed login leaves nobody logged in: no buttons.
  db::LoginFields wrong = f;
  wrong.password = QStringLiteral("feil");
  EXPECT_FALSE(login.Run(wrong));
  w.refresh();
  EXPECT_TRUE(VisibleButtons(w).isEmpty());
}

// NotLoadParameters=1 suppresses both the parameter download and the RunAtStartUp program. With 0,
// two refreshes still give exactly one download and one STARTPROG log line.
TEST_F(LoginWindowTest, FirstShowDownloadsAndStartsOnlyWithoutNotLoadParameters) {
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("NotLoadParameters"), QStringLiteral("1"));
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("RunAtStartUp"), QStringLiteral("/bin/true"));
  {
    ui::MainForm6 w;
    int downloads = 0;
    w.setParameterDownload([&] { ++downloads; });
    w.refresh();
    w.refresh();
    EXPECT_EQ(downloads, 0);
    EXPECT_EQ(Workstation::CountStartingWith(QStringLiteral("STARTPROG: program=/bin/true")), 0);
  }
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("NotLoadParameters"), QStringLiteral("0"));
  ui::MainForm6 w;
  int downloads = 0;
  w.setParameterDownload([&] { ++downloads; });
  w.refresh();
  w.refresh();
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(Workstation::CountStartingWith(QStringLiteral("STARTPROG: program=/bin/true")), 1);
}

// A raw right-button press goes straight to the calendar button. The title and date are set by the
// time sendEvent returns, so the picker runs its own event loop. A zero-delay timer queued
// beforehand finds it among the top-level widgets, records it and rejects it.
TEST_F(LoginWindowTest, RightClickOnTheCalendarButtonShowsTheMonthPickerAtToday) {
  ui::MainForm6 w;
  w.setParameterDownload([] {});
  int lists = 0;
  shell::RegisterScreen(QStringLiteral("CalendarList"), [&lists] { ++lists; });
  QDate shown;
  QString title;
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<ui::MonthPickerDialog*>(top); d && d->isVisible()) {
        shown = d->calendar()->selectedDate();
        title = d->windowTitle();
        d->reject();
      }
  });
  QPushButton* calendar = w.button(QStringLiteral("CalendarButton"));
  ASSERT_TRUE(calendar);
  const QPointF at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, calendar->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(calendar, &press);
  EXPECT_EQ(title, QStringLiteral("Kalender"));
  EXPECT_EQ(shown, QDate::currentDate());
  EXPECT_EQ(lists, 0) << "the right click shows the picker instead of the calendar list";
}

TEST_F(LoginWindowTest, MainWindowCloseRemembersDocksAndRecords) {
  // A preset LastOfferID is read when the window shows and is written back unchanged.
  Workstation::Set(QStringLiteral("LastRecords"), QStringLiteral("LastOfferID"), QStringLiteral("5"));
  {
    ui::MainForm6 w;
    w.setParameterDownload([] {});
    w.show();
    ProcessEvents();
    // The bottom dock starts at height 1. toggleDocks remembers a larger height, and close stores
    // that as BottomDockHeight along with the tool panel flag.
    EXPECT_EQ(w.docks().bottom, 1);
    EXPECT_EQ(shell::LastRecordId(QStringLiteral("LastOfferID")), 5);
    w.toggleDocks();
    EXPECT_GT(w.docks().rememberedBottom, 1);
    w.setToolPanelVisible(true);
    shell::SetLastRecordId(QStringLiteral("LastOrderID"), 9);
    w.close();
    EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("BottomDockHeight")),
              QString::number(w.docks().rememberedBottom));
    EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("ToolScrollBoxVisible")), QStringLiteral("1"));
  }
  // Written when the window goes.
  EXPECT_EQ(Workstation::Get(QStringLiteral("LastRecords"), QStringLiteral("LastOrderID")), QStringLiteral("9"));
  EXPECT_EQ(Workstation::Get(QStringLiteral("LastRecords"), QStringLiteral("LastOfferID")), QStringLiteral("5"));
}

// The recent-records window lists one entry per remembered id, then the fixed list entries. With
// no ids there are only the two lists, and the order list is disabled while no OrderList screen is
// registered.
TEST_F(LoginWindowTest, RecentRecordsWindow) {
  shell::LastRecordIds().clear();
  {
    ui::WindowForm f(&module_);
    QStringList captions;
    for (QPushButton* b : f.entries()) captions << b->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Ordreliste"), QStringLiteral("Innkjøpsliste")}));
    // No order list in this build: the entry is there but disabled.
    EXPECT_FALSE(f.entries().first()->isEnabled());
  }
  int opened = 0;
  shell::RegisterScreen(QStringLiteral("OrderList"), [&] { ++opened; });
  // After LastInvoiceID is set, its entry comes first. Clicking the order list opens the
  // registered screen once and closes the window. Clearing the ids at the end keeps them from
  // later tests.
  shell::SetLastRecordId(QStringLiteral("LastInvoiceID"), 3);
  ui::WindowForm f(&module_);
  QStringList captions;
  for (QPushButton* b : f.entries()) captions << b->text();
  EXPECT_EQ(captions, (QStringList{QStringLiteral("Fakturadata"), QStringLiteral("Ordreliste"), QStringLiteral("Innkjøpsliste")}));
  f.show();
  QTest::mouseClick(f.entries()[1], Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(f.isVisible());
  shell::LastRecordIds().clear();
}

// "Last innstillinger fra server" shows the inverse of NotLoadParameters. The system-temp box is
// enabled only while the temp-files box is checked. accept writes every box back, the inverted one
// as 0.
TEST_F(LoginWindowTest, StartupOptionsRoundTrip) {
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("NotLoadParameters"), QStringLiteral("1"));
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("LogToFile"), QStringLiteral("1"));
  ui::OppstartForm f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Oppstart"));
  EXPECT_TRUE(f.box(QStringLiteral("Nettsky modus"))->isChecked());
  QCheckBox* load = f.box(QStringLiteral("Last innstillinger fra server ved oppstart"));
  QCheckBox* temp = f.box(QStringLiteral("Slett midlertidige filer"));
  QCheckBox* system = f.box(QStringLiteral("Slett midlertidige systemfiler"));
  ASSERT_TRUE(load && temp && system);
  EXPECT_FALSE(load->isChecked());  // stored inverted
  EXPECT_TRUE(f.box(QStringLiteral("Logg til fil"))->isChecked());
  EXPECT_FALSE(system->isEnabled());
  temp->setChecked(true);
  EXPECT_TRUE(system->isEnabled());
  system->setChecked(true);
  load->setChecked(true);
  f.box(QStringLiteral("Automatisk pålogging"))->setChecked(true);
  f.accept();
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("NotLoadParameters")), QStringLiteral("0"));
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("autologon")), QStringLiteral("1"));
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("DeleteSystemTemporaryFiles")), QStringLiteral("1"));
  // A new settings file starts self-contained; the box showed it and kept it.
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("NimbaConfig")), QStringLiteral("1"));
}

// Company fields live under STANDARD and each text page in a file in the workstation folder.
// Saving ends every line, the last one included, with CRLF. Reload discards edits by re-reading,
// and cancel stores nothing.
TEST_F(LoginWindowTest, CompanySetupDialog) {
  {
    // No standard-text file yet: no message.
    ui::OppsettDialog d(nullptr, QStringLiteral("bedrivo"));
    EXPECT_TRUE(answers_.messages().isEmpty());
    d.field(QStringLiteral("Firma_Navn"))->setText(QStringLiteral("Eget Firma AS"));
    d.field(QStringLiteral("Avdeling3"))->setText(QStringLiteral("Lager"));
    d.textPage(3)->setPlainText(QStringLiteral("Bygg\nAnlegg"));
    d.show();
    QTest::mouseClick(d.saveImage(), Qt::LeftButton);
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
  }
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("Avdeling3")), QStringLiteral("Lager"));
  EXPECT_EQ(Workstation::FileText(ws_.folder() + QStringLiteral("FIRMA.TXB")), QStringLiteral("Bygg\r\nAnlegg\r\n"));
  ui::OppsettDialog d(nullptr, QStringLiteral("bedrivo"));
  EXPECT_EQ(d.field(QStringLiteral("Firma_Navn"))->text(), QStringLiteral("Eget Firma AS"));
  d.field(QStringLiteral("Firma_Navn"))->setText(QStringLiteral("Endret"));
  QTest::mouseClick(d.reloadButton(), Qt::LeftButton);  // "Hent" reads again
  EXPECT_EQ(d.field(QStringLiteral("Firma_Navn"))->text(), QStringLiteral("Eget Firma AS"));
  d.field(QStringLiteral("Firma_Navn"))->setText(QStringLiteral("Ikke lagret"));
  QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("Firma_Navn")), QStringLiteral("Eget Firma AS"));
}

// save stores the dialog's own geometry and the chosen mode, with ProgramWindowModeSet as 1. The
// non-numeric PPI text "tett" is stored as 96.
TEST_F(LoginWindowTest, DesktopSetupSavesItsOwnBounds) {
  ui::DesktopSetupForm d;
  d.show();
  ProcessEvents();
  d.move(12, 34);
  d.resize(1100, 700);
  d.modeBox()->setCurrentIndex(2);
  EXPECT_FALSE(d.sizePanel()->isVisible());
  d.ppiEdit()->setText(QStringLiteral("tett"));
  d.setColor(0, QColor(0x11, 0x22, 0x33));
  d.save();
  const QRect r = d.geometry();
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("WinFrameLeft")), QString::number(r.left()));
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("WinFrameWidth")), QString::number(r.width()));
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("WinFrameHeight")), QString::number(r.height()));
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("ProgramWindowMode")), QStringLiteral("2"));
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("WinPPI")), QStringLiteral("96"));
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("ProgramWindowModeSet")), QStringLiteral("1"));
  // The color is stored with red in the low byte. Worked: red 0x11, green 0x22 and blue 0x33 give
  // 0x332211.
  EXPECT_EQ(Workstation::Get(QStringLiteral("STANDARD"), QStringLiteral("DesktopColor_TopPanel")),
            QString::number(0x332211));
}

// kari_ is not an administrator: both SQL buttons are disabled and runSql refuses. boss_, with no
// staff row, gets "Kjør SQL" enabled, but the table backup stays disabled.
TEST_F(LoginWindowTest, DatabaseToolsRunSqlForAdministratorsOnly) {
  db::Login login(module_);
  db::LoginFields f = db::RememberedLoginFields();
  f.user = kari_;
  f.password = QStringLiteral("passord");
  ASSERT_TRUE(login.Run(f));
  {
    ui::SetupAdvForm tools(&module_);
    EXPECT_FALSE(tools.button(QStringLiteral("Kjør SQL"))->isEnabled());
    EXPECT_FALSE(tools.button(QStringLiteral("Kjør SQL fra fil"))->isEnabled());
    EXPECT_FALSE(tools.runSql(QStringLiteral("CREATE TABLE ikke_lov (id int)")));
  }
  f.user = boss_;
  ASSERT_TRUE(login.Run(f));
  ui::SetupAdvForm tools(&module_);
  EXPECT_TRUE(tools.button(QStringLiteral("Kjør SQL"))->isEnabled());
  EXPECT_FALSE(tools.button(QStringLiteral("Backup av tabell"))->isEnabled());

  // "Kjør SQL": the text from the prompt is executed.
  answers_.text(QStringLiteral("CREATE TABLE verktoy_test (id int)"));
  tools.show();
  QTest::mouseClick(tools.button(QStringLiteral("Kjør SQL")), Qt::LeftButton);
  EXPECT_EQ(answers_.textRequests().value(0).caption, QStringLiteral("Utfør SQL:"));
  db::Result r;
  // The count query fails unless the prompted CREATE TABLE really ran.
  EXPECT_TRUE(db_->connection().query(QStringLiteral("SELECT COUNT(*) FROM verktoy_test"), r));
  // A failing statement says so with the server's text.
  EXPECT_FALSE(tools.runSql(QStringLiteral("SELEKT 1")));
  ASSERT_EQ(answers_.messages().size(), 1);
  EXPECT_TRUE(answers_.messages().first().startsWith(QStringLiteral("FEIL: SQL-feil: ")));

  // "Kjør SQL fra fil": one script, stopping at its failing statement.
  const QString script = ws_.folder() + QStringLiteral("oppdater.sql");
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("INSERT INTO verktoy_test VALUES (1);\n-- kommentar; med semikolon\nINSERT INTO verktoy_test VALUES (2);\n"
             "INSERT INTO finnes_ikke VALUES (3);\nINSERT INTO verktoy_test VALUES (4);\n");
  file.close();
  answers_.clear();
  EXPECT_FALSE(tools.runSqlFile(script));
  ASSERT_TRUE(db_->connection().query(QStringLiteral("SELECT COUNT(*) FROM verktoy_test"), r));
  EXPECT_EQ(r.value(0, 0).toInt(), 2);
  ASSERT_EQ(answers_.messages().size(), 1);
  EXPECT_TRUE(answers_.messages().first().startsWith(QStringLiteral("FEIL: Feil i ") + script +
                                                      QStringLiteral(", setning 3 (linje 4)")))
      << answers_.messages().first().toStdString();
  // Drops the tools' table without checking the result.
  db_->connection().exec(QStringLiteral("DROP TABLE verktoy_test"));
}

// With users=RA every settings button shows, "Oppstart" is enabled through its registered screen,
// and "Epost" stays disabled. With only product rights "Grupper" is hidden and "Håndterminal" is
// still shown.
TEST_F(LoginWindowTest, SettingsWindowOffersWhatIsBuiltAndAllowed) {
  App().user.CurrentUserRights = QStringLiteral("users=RA;\r\n");
  shell::RegisterScreen(QStringLiteral("StartupOptions"), [] {});
  {
    ui::SetupForm f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Innstillinger"));
    EXPECT_FALSE(f.button(QStringLiteral("Grupper"))->isHidden());
    EXPECT_FALSE(f.button(QStringLiteral("Håndterminal"))->isHidden());  // every letter through the staff administrator
    EXPECT_TRUE(f.button(QStringLiteral("Oppstart"))->isEnabled());
    EXPECT_FALSE(f.button(QStringLiteral("Epost"))->isEnabled());
  }
  App().user.CurrentUserRights = QStringLiteral("product=RA;\r\n");
  ui::SetupForm f;
  EXPECT_TRUE(f.button(QStringLiteral("Grupper"))->isHidden());
  EXPECT_FALSE(f.button(QStringLiteral("Håndterminal"))->isHidden());
}

}  // namespace
