// The import window: one question naming the tables (with the warning about the
// operator's own staff row), nothing done on "Nei", the progress bar and the summary after
// "Ja"; and bedrivo-cli import-b4 on the same files.
#include "crm/crm_db_fixture.h"
#include "foundation/encodings.h"
#include "support/program_run.h"
#include "tools/b4import/b4_import.h"
#include "tools/b4import/ui/b4_import_form.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace bedrivo::b4import {
namespace {

// Turns a UTF-8 literal into a QString, so the Norwegian letters and the «» quotes in the expected
// texts compare correctly.
QString U(const char* s) { return QString::fromUtf8(s); }

// Both tests start from the same export folder: a staff file that lacks the operator's initials,
// and a companies file with one good line and one bad line.
class B4ImportWindow : public test::CrmDbTest {
 protected:
  void SetUp() override {
    test::CrmDbTest::SetUp();
    ASSERT_TRUE(sql->exec(U("DELETE FROM items")));
    // OL is not in the staff file written below, so a confirmation that covers staff must carry
    // the warning.
    App().user.CurrentUserInitials = U("OL");
    write(B4Kind::Staff, U("'KN','1','Kari Øst'\r\n"));
    // The second line's field 10 is "x", which the import refuses as an invalid id; this gives the
    // "2 linjer, 1 importert, 1 avvist" counts checked later.
    write(B4Kind::Companies, U("'Bygg AS','','','','','','','','','42'\r\n'Rør AS','','','','','','','','','x'\r\n"));
  }
  void write(B4Kind kind, const QString& lines) {
    test::WriteAll(env.exportFolder() + B4FileName(kind), EncodeWindows1252(U("'header'\r\n") + lines));
  }
};

TEST_F(B4ImportWindow, OneQuestionNamesTheTablesAndWarnsAboutTheOperator) {
  // An existing OL row lets the test show that answering "Nei" writes nothing: users still holds
  // only OL afterwards.
  insert(U("users"), {{"initials", U("OL")}, {"realname", U("Ola")}});
  ui::B4ImportForm form(dm.get());
  EXPECT_EQ(form.folderEdit()->text(), env.exportFolder());
  env.answers->no();
  form.button(U("Importér Alt"))->click();
  // Importing all files asks one question in total, not one per file.
  ASSERT_EQ(env.answers->questions().size(), 1);
  const QString asked = env.answers->questions().first();
  for (const char* t : {"Ansatte (users) fra ansatt_.csv", "Firmaer (company) fra lever_.csv"})
    EXPECT_TRUE(asked.contains(U(t))) << asked.toStdString();
  EXPECT_TRUE(asked.contains(U("ADVARSEL: Dine initialer (OL) finnes ikke i ansatt_.csv"))) << asked.toStdString();
  EXPECT_EQ(column(U("SELECT initials FROM users")), QStringList{U("OL")});

  // The recorded questions are cleared so that the count below covers only the companies click.
  env.answers->clear();
  env.answers->yes();
  form.button(U("ImporterFirmaer"))->click();
  ASSERT_EQ(env.answers->questions().size(), 1);
  // Only the companies file is imported here, so the staff warning is left out of the question.
  EXPECT_FALSE(env.answers->questions().first().contains(U("ADVARSEL")));
  EXPECT_EQ(column(U("SELECT companyname FROM company")), QStringList{U("Bygg AS")});
  // After a finished run the bar stands at 1000.
  EXPECT_EQ(form.progressBar()->value(), 1000);
  const QString summary = form.summaryView()->toPlainText();
  EXPECT_TRUE(summary.contains(U("lever_.csv: 2 linjer, 1 importert, 1 avvist"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(U("linje 3: felt 10: ugyldig id «x»"))) << summary.toStdString();
  // The button is usable again once the run has ended.
  EXPECT_TRUE(form.button(U("ImporterFirmaer"))->isEnabled());
}

// Runs the command-line tool against the same files. It logs in as a staff account whose rights
// are limited to the company and contact tables, and that account is dropped in TearDown.
class B4ImportCli : public B4ImportWindow {
 protected:
  void SetUp() override {
    B4ImportWindow::SetUp();
    // Rights are granted on company and contact only. This is why importing the whole folder,
    // which also writes users, exits with 1 below.
    clerk = test::CreateStaffAccount(*sql, db_->name(), U("kontor"), U("company=RWDI;\r\ncontact=RWDI;\r\n"));
  }
  void TearDown() override {
    test::DropAccount(*sql, clerk);
    B4ImportWindow::TearDown();
  }
  // Adds the test server's socket, database and the clerk's login to the arguments, then runs the
  // program with env.path("cli") as its directory.
  test::ProgramRun cli(QStringList args) {
    args << U("--socket") << test::TestServerSocket() << U("--database") << db_->name() << U("--user") << clerk
         << U("--password") << U(test::kStaffPassword);
    return test::RunProgram(QStringLiteral(BEDRIVO_CLI), args, env.path(U("cli")));
  }
  QString clerk;
};

TEST_F(B4ImportCli, ImportsTheFolderWithProgressOnStderrAndTheSummaryOnStdout) {
  // --only limits the run to the named file in the folder.
  const test::ProgramRun run = cli({U("import-b4"), env.exportFolder(), U("--only"), U("lever_.csv")});
  ASSERT_EQ(run.exit, 0) << run.err.toStdString() << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(U("lever_.csv: 2 linjer, 1 importert, 1 avvist"))) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(U("Totalt: 2 linjer, 1 importert, 1 avvist"))) << run.out.toStdString();
  EXPECT_TRUE(run.err.contains(U("lever_.csv: 100 %"))) << run.err.toStdString();
  EXPECT_EQ(column(U("SELECT companyname FROM company")), QStringList{U("Bygg AS")});

  // The whole folder needs rights on users too; a missing folder and an unknown file fail.
  EXPECT_EQ(cli({U("import-b4"), env.exportFolder()}).exit, 1);
  // The failed whole-folder run leaves company as the earlier run left it.
  EXPECT_EQ(column(U("SELECT companyname FROM company")), QStringList{U("Bygg AS")});
  // A folder that does not exist fails with exit 1, the same as a run that fails.
  EXPECT_EQ(cli({U("import-b4"), env.path(U("finnes-ikke"))}).exit, 1);
  // A --only name that is not a known export file gives exit 2, a code kept apart from failed
  // runs.
  EXPECT_EQ(cli({U("import-b4"), env.exportFolder(), U("--only"), U("annet.csv")}).exit, 2);
}

}  // namespace
}  // namespace bedrivo::b4import
