// The maintenance windows as a user works them: the table setup's choices, the backup
// window's rules and a real copy, and the parameter window on a settings server.
#include "backup/ui/folder_backup_form.h"
#include "backup/ui/table_setup_form.h"
#include "db/dataset.h"
#include "db/dataset_model.h"
#include "db/workstation_fixture.h"
#include "foundation/folders.h"
#include "foundation/scripted_answers.h"
#include "support/database_suite.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>

using namespace bedrivo;
using namespace bedrivo::backup;
using bedrivo::test::Workstation;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(MaintenanceWindows, TableSetupKeepsTheTicksInFirmaSql) {
  Workstation ws;
  // A stored "1" shows the matching item ticked when the form opens.
  Workstation::Set(U("FIRMA_SQL"), U("NO_calendar"), U("1"));
  {
    backup::ui::TableSetupForm form;
    QListWidget* list = form.list();
    // The list holds 25 tables, from "Brukere" to "Ukjent".
    ASSERT_EQ(list->count(), 25);
    EXPECT_EQ(list->item(0)->text(), U("Brukere"));
    EXPECT_EQ(list->item(24)->text(), U("Ukjent"));
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      // Only Kalender starts ticked, because no other key was stored.
      EXPECT_EQ(item->checkState() == Qt::Checked, item->text() == U("Kalender")) << item->text().toStdString();
      if (item->text() == U("Ordrer")) item->setCheckState(Qt::Checked);
      if (item->text() == U("Kalender")) item->setCheckState(Qt::Unchecked);
    }
    // The ticks are written on accept; the form is closed at the end of the scope before the
    // stored values are read.
    form.accept();
  }
  EXPECT_EQ(Workstation::Get(U("FIRMA_SQL"), U("NO_orders")), U("1"));
  EXPECT_EQ(Workstation::Get(U("FIRMA_SQL"), U("NO_calendar")), U("0"));
  // A ticked item is stored as "1" and an unticked one as "0", and the untouched Produkt item also
  // reads back "0".
  EXPECT_EQ(Workstation::Get(U("FIRMA_SQL"), U("NO_product")), U("0"));
}

TEST(MaintenanceWindows, BackupWindowRulesAndACopy) {
  if (QStandardPaths::findExecutable(U("rsync")).isEmpty()) GTEST_SKIP() << "no rsync";
  Workstation ws;
  QTemporaryDir appData, disk;
  qputenv("APPDATA", appData.path().toUtf8());
  // Records the messages shown, so a failed start can print them.
  ScriptedAnswers answers;
  // The setup writes its values when it closes.
  {
    backup::ui::BackupSetupForm setup;
    setup.programTarget()->setText(disk.path());
    setup.commandFile()->setChecked(false);
    // Reject still stores the values, and a trailing "/" is added to the program target.
    setup.reject();
  }
  EXPECT_EQ(ReadBackupTargets().program, disk.path() + U("/"));

  backup::ui::SystemBackupForm form;
  // Nothing stored: "Kvistel programdata" alone.
  for (const BackupSourceInfo& s : BackupSources())
    EXPECT_EQ(form.box(s.source)->isChecked(), s.source == BackupSource::ProgramData) << s.caption;
  // Data is disabled because the default ProgramData tick absorbs it.
  EXPECT_FALSE(form.box(BackupSource::Data)->isEnabled());
  form.box(BackupSource::Profile)->setChecked(true);
  EXPECT_FALSE(form.box(BackupSource::Documents)->isEnabled());
  // Disabling a box does not clear its tick.
  EXPECT_TRUE(form.box(BackupSource::ProgramData)->isChecked());  // a disabled box keeps its tick
  form.box(BackupSource::Profile)->setChecked(false);
  form.box(BackupSource::ProgramData)->setChecked(false);
  // With nothing ticked, Start is disabled.
  EXPECT_FALSE(form.startButton()->isEnabled());
  form.box(BackupSource::Etc)->setChecked(true);
  ASSERT_TRUE(form.startButton()->isEnabled());

  // The marker goes into the Etc source folder, so the copy lands under the program target at
  // etc/merke.txt.
  QFile marker(FolderPath(U("etc")) + U("merke.txt"));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.write("kopiert");
  marker.close();
  ASSERT_TRUE(form.start()) << answers.messages().join(U("|")).toStdString();
  QFile copy(disk.filePath(U("etc/merke.txt")));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), QByteArray("kopiert"));
  form.accept();
  // Accept stores the ticked sources.
  EXPECT_TRUE(ReadBackupChoices()[static_cast<int>(BackupSource::Etc)]);
  // Unsetting APPDATA keeps later tests from inheriting this temporary folder.
  qunsetenv("APPDATA");
}

// The apostrophe in the company name checks quoting in SQL and in the filter.
const QString kCompany = U("Rørlegger'n AS");

class ParameterWindow : public test::DatabaseSuite<::testing::Test, test::TestDatabase::Settings> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_->error().isEmpty()) << db_->error().toStdString();
    db::Connection& c = db_->connection();
    c.exec(U("DELETE FROM userparameters"));
    c.exec(U("DELETE FROM company"));
    ASSERT_TRUE(c.execParams(U("INSERT INTO company (companyname, inifile) VALUES (?, '')"), {kCompany}));
    const db::ConnectionParams p = db_->params();
    Workstation::Set(U("STANDARD"), U("Firma_Navn"), kCompany);
    // A socket path is used as the server when the connection has one, otherwise the host name.
    Workstation::Set(U("STANDARD"), U("SQLUNIT_server"), p.socket.isEmpty() ? p.host : p.socket);
    Workstation::Set(U("STANDARD"), U("SQLUNIT_username"), p.user);
    Workstation::Set(U("STANDARD"), U("SQLUNIT_password"), p.password);
    Workstation::Set(U("STANDARD"), U("SQLUNIT_database"), p.database);
    // Two rows belong to kari in this company, one to ola in this company, and one to another
    // company; only the last is never shown.
    const struct {
      QString company, user, category, name;
    } rows[] = {{kCompany, U("kari"), U("STANDARD"), U("Farge")},
                {kCompany, U("kari"), U("FOLDERS"), U("backup_folder")},
                {kCompany, U("ola"), U("STANDARD"), U("Farge")},
                {U("Annet AS"), U("kari"), U("STANDARD"), U("Farge")}};
    for (const auto& r : rows)
      ASSERT_TRUE(c.execParams(U("INSERT INTO userparameters (company, machine, user, category, parametername, parametervalue) "
                                 "VALUES (?, 'pc', ?, ?, ?, 'x')"),
                               {r.company, r.user, r.category, r.name}));
  }
  // The workstation user is kari, so the form first shows only kari's rows.
  Workstation ws_{U("kari")};
};

TEST_F(ParameterWindow, OwnRowsFiltersAndEditsInPlace) {
  ScriptedAnswers answers;
  backup::ui::ParameterForm form;
  ASSERT_TRUE(form.connected());
  db::Dataset& t = *form.table();
  // These are kari's two rows in this company.
  EXPECT_EQ(t.rowCount(), 2);  // this company and user

  // A typed filter is one value, whatever it holds.
  answers.text(U("x' OR '1'='1"));
  EXPECT_TRUE(form.askFilter());
  EXPECT_EQ(t.rowCount(), 0);
  EXPECT_EQ(Workstation::Get(U("STANDARD"), U("LastSearchParameter")), U("x' OR '1'='1"));
  answers.text(U("STANDARD"));
  EXPECT_TRUE(form.askFilter());
  // The filter matches the category for every user of this company: kari's and ola's Farge rows.
  EXPECT_EQ(t.rowCount(), 2);  // both users of this company, not the other company
  const QString before = t.filter();
  answers.cancelText();
  // Cancelling the input returns false and leaves the current filter as it was.
  EXPECT_FALSE(form.askFilter());
  EXPECT_EQ(t.filter(), before);
  form.showAll();
  // Show all lifts the user limit but keeps the company limit.
  EXPECT_EQ(t.rowCount(), 3);

  // An edit in the grid reaches the server.
  QAbstractItemModel* model = form.grid()->model();
  // The column is found by field name, so the test does not depend on the column order.
  const int valueColumn = static_cast<db::DatasetModel*>(model)->columnOfField(U("parametervalue"));
  ASSERT_GE(valueColumn, 0);
  ASSERT_TRUE(model->setData(model->index(0, valueColumn), U("ny verdi")));
  // Accept posts the edit, and exactly one row on the server then holds the new value.
  form.accept();
  db::Result r;
  ASSERT_TRUE(db_->connection().query(U("SELECT COUNT(*) FROM userparameters WHERE parametervalue='ny verdi'"), r));
  EXPECT_EQ(r.value(0, 0).toInt(), 1);
}

TEST_F(ParameterWindow, NoServerLeavesTheGridEmpty) {
  // The socket file does not exist, so the connection fails; the form then has no model, and
  // asking for a filter returns false.
  Workstation::Set(U("STANDARD"), U("SQLUNIT_server"), ws_.folder() + U("ingen.sock"));
  ScriptedAnswers answers;
  backup::ui::ParameterForm form;
  EXPECT_FALSE(form.connected());
  EXPECT_EQ(form.grid()->model(), nullptr);
  EXPECT_FALSE(form.askFilter());
}

}  // namespace
