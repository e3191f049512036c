// The record reports' buttons on the real screens, printing to the PDF printer: the time
// registration list's "Utskrift" and its dialog, "Prosjektutskrift", the deviation's
// "Utskrift" and "Send på epost" (the report printed first and attached), the start page's
// to-do list, and the project's equipment from its related records, shown modally with the
// equipment list's filter given back.
#include "comm/compose_mail.h"
#include "db/dataset.h"
#include "db/open_table.h"
#include "foundation/app_context.h"
#include "foundation/scripted_answers.h"
#include "foundation/settings_store.h"
#include "print/engine.h"
#include "print/print_job.h"
#include "registers/calendar/ui/calendar_screens.h"
#include "registers/projects/ui/project_screens.h"
#include "registers/quality/ui/quality_screens.h"
#include "registers/reports/ui/report_windows.h"
#include "registers/time/calendar_filter.h"
#include "registers/time/ui/time_list_form.h"
#include "shell/screen_registry.h"
#include "shell/ui/list_form.h"
#include "shell/ui/record_form.h"
#include "shell/ui/related_lists.h"
#include "support/program_run.h"
#include "support/widgets.h"
#include "time/time_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using namespace bedrivo;

namespace {

// Builds a QString from a UTF-8 literal, so test texts with å, ø and æ arrive unchanged in the
// expected strings.
QString U(const char* s) { return QString::fromUtf8(s); }

// The messages ComposeMail would show in the send window.
class CapturedMail : public comm::MailUi {
 public:
  void showSendWindow(const QString& recipient, const QString& subject, const QString&,
                      const QString& attachment) override {
    sent << recipient + U("|") + subject + U("|") + attachment;
  }
  QStringList sent;
};

// Runs each test on the time database fixture, with three tables emptied and all printing sent to
// a temporary PDF folder.
class ReportScreens : public test::TimeDbTest {
 protected:
  void SetUp() override {
    TimeDbTest::SetUp();
    // Stops here when the base fixture has already failed, because the steps below need its
    // database and settings.
    if (HasFatalFailure()) return;
    // Empties these tables so lookups and counts see only the rows each test inserts. The single
    // equipment row counted in the project test relies on this.
    for (const char* t : {"deviations", "asset", "accounts"})
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
    // Everything printed goes straight to the PDF printer's folder.
    setting("PDF-mappe", pdfs.path().toUtf8().constData());
    // The default and the small printer both name the PDF printer, so whichever printer a report
    // picks writes its file into the pdfs folder.
    setting("DefaultPrinterName", print::PdfPrinterName().toUtf8().constData());
    setting("SmallPrinterName", print::PdfPrinterName().toUtf8().constData());
    setting("Skriver_VisDialog", "1");
    // The to-do test reads this company name back from its PDF.
    setting("Firma_Navn", "Fjordtre AS");
    // Resets the print engine after the settings are written, so no state left by an earlier test
    // carries over.
    print::ResetEngine();
  }
  void TearDown() override {
    // Clears the mail hook before the fixture ends, because the CapturedMail a test installs is a
    // local that is already destroyed by now.
    comm::SetMailUi(nullptr);
    shell::ClearScreens();
    TimeDbTest::TearDown();
  }
  // Uses EXPECT rather than ASSERT, so a missing file is reported and pdftotext still runs. Its
  // empty output then makes every later contains-check fail with the text shown. "-layout" keeps
  // columns on their lines, and "-" sends the text to stdout.
  QString pdfText(const QString& name) {
    const QString file = QDir(pdfs.path()).filePath(name);
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    return test::RunProgram(U("pdftotext"), {U("-layout"), file, U("-")}, pdfs.path()).out;
  }
  QTemporaryDir pdfs;
};

TEST_F(ReportScreens, TheTimeListPrintsItsSheetThroughTheDialog) {
  // One registration of 7.5 hours. The sheet is expected to show its date as 02.03.2026 and its
  // subject.
  insert(U("calendar"), {{"time_from", test::At(3, 2, 7)}, {"time_to", test::At(3, 2, 15)}, {"hours", 7.5},
                         {"hours_50", 0}, {"hours_100", 0}, {"timetype", 1}, {"subject", U("Forskaling")},
                         {"userid", userId}, {"user", userId}, {"status", 20}, {"event_type", 0}});
  App().user.CurrentUserRealName = U("Ola Olsen");
  PeriodContext& p = App().period;
  // The report period is set to March 2026 so that the registration falls inside it.
  p.CurrentYear = U("2026");
  p.ReportPeriodFrom = U("2026.03.01");
  p.ReportPeriodTo = U("2026.03.31");
  timereg::CalendarFilterState& f = timereg::CalendarFilter(*dm);
  // The chained assignment sets all three filter flags to true.
  f.TimeMode = f.OnlyMine = f.UserFilterOn = true;
  // Passes an empty extra condition, so only the filter flags limit the list.
  timereg::ApplyCalendarFilter(*dm, QString());
  timereg::ui::TimeListForm list(*dm);
  list.showList();
  // Asserts that the action is visible before it is triggered, so a hidden action fails here
  // instead of silently doing nothing.
  ASSERT_TRUE(list.printAction()->isVisible());
  EXPECT_EQ(list.printAction()->text(), U("Utskrift"));
  list.printAction()->trigger();
  reports::ui::CalendarRegPrintForm* form = list.printForm();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), U("Utskrift av timer"));
  for (const char* t : {"Timeregistreringer", "Detaljer", "Prosjektfordeling", "Ordrefordeling", "Sumskjema",
                        "Timelistekontroll"})
    ASSERT_NE(form->tick(U(t)), nullptr) << t;
  // Unticks one section. Its setting is expected to be saved as false, and "SUMSKJEMA" is expected
  // to be missing from the PDF, while the ticked Detaljer setting stays true.
  form->tick(U("Sumskjema"))->setChecked(false);
  form->printButton()->click();
  // Clicking print is expected to close the dialog.
  EXPECT_FALSE(form->isVisible());
  // The ticks are kept for the next time.
  EXPECT_FALSE(SettingBool(U("PrintCalendarYearSum")));
  EXPECT_TRUE(SettingBool(U("PrintCalendarDetails")));
  // The file name is the print title "Timeliste (OL)" with ".PDF" added.
  const QString text = pdfText(U("Timeliste (OL).PDF"));
  for (const char* s : {"Timeliste (OL)", "Ola Olsen", "02.03.2026", "Forskaling", "7.5", "TIMELISTEKONTROLL:"})
    EXPECT_TRUE(text.contains(U(s))) << s << " in " << text.toStdString();
  EXPECT_FALSE(text.contains(U("SUMSKJEMA")));
}

TEST_F(ReportScreens, ProjectPrintAndEquipmentShownModally) {
  // The calculated and used hours are the source of the "50.0" the printout is expected to show.
  const qint64 project = insert(U("project"), {{"projectnumber", U("P-9")}, {"projectname", U("Molo")},
                                               {"projectstatus", 10}, {"calc_hours", 10}, {"acc_hours", 5}});
  // Only U-1 belongs to the project. Both rows have status 1, so both pass the "status<5" filter.
  // Only U-1 passes the project filter, which gives the row count of 1 below.
  insert(U("asset"), {{"assetnumber", U("U-1")}, {"assetname", U("Gravemaskin")}, {"projectid", project}, {"status", 1}});
  insert(U("asset"), {{"assetnumber", U("U-2")}, {"assetname", U("Lift")}, {"status", 1}});
  // Created because the equipment list that the project link opens belongs to the quality screens.
  quality::ui::QualityScreens quality(*dm);
  projects::ui::ProjectScreens screens(*dm);
  // The table is opened, cleared of its filter and moved to the new project, so both the print and
  // the record form act on it.
  ASSERT_TRUE(db::OpenTable(dm->ProjectTable()));
  ASSERT_TRUE(dm->ProjectTable().setFilter(QString()));
  ASSERT_TRUE(dm->ProjectTable().locate(project));

  screens.ShowProjectPrint();
  reports::ui::ProjectPrintForm* form = screens.projectPrint();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), U("Prosjektutskrift"));
  // Unticks the account plan. Its setting is expected to be saved as false, and "KONTOPLAN" is
  // expected to be missing from the text.
  form->tick(U("Kontoplan"))->setChecked(false);
  form->printButton()->click();
  EXPECT_FALSE(SettingBool(U("PrintProjectAccount")));
  const QString text = pdfText(U("Prosjekt P-9.PDF"));
  for (const char* s : {"Prosjekt P-9", "Molo", "Status: Pågående", "Kalkulasjon:", "50.0"})
    EXPECT_TRUE(text.contains(U(s))) << s << " in " << text.toStdString();
  EXPECT_FALSE(text.contains(U("KONTOPLAN")));

  // "Utstyr" of the chooser: the project's equipment over the project, modally; closing the
  // list gives the equipment table its filter back.
  db::Dataset& assets = dm->AssetTable();
  ASSERT_TRUE(db::OpenTable(assets));
  // A filter of the test's own is set first, so the test can see that the link replaces it and
  // that closing the list restores it.
  ASSERT_TRUE(assets.setFilter(U("status<5")));
  bedrivo::ui::RecordForm* record = screens.projectRecord();
  Q_EMIT record->linkChosen(9);
  bedrivo::ui::ListForm* list = quality.assetList();
  ASSERT_TRUE(list->isVisible());
  // The list is expected to be application-modal while it shows the project's equipment, and
  // non-modal again after closeList.
  EXPECT_EQ(list->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(assets.filter(), U("projectid=") + QString::number(project));
  EXPECT_EQ(assets.rowCount(), 1);
  list->closeList();
  EXPECT_EQ(list->windowModality(), Qt::NonModal);
  EXPECT_EQ(assets.filter(), U("status<5"));
}

TEST_F(ReportScreens, DeviationPrintsAndMailsItsReport) {
  // The mail recipient is expected to be this contact's email address.
  const qint64 contact = insert(U("contact"), {{"realname", U("Kari Kunde")}, {"email", U("kari@kunde.no")}});
  const qint64 id = insert(U("deviations"), {{"subject", U("Lekk tak")}, {"status", 1}, {"contactid", contact},
                                             {"deviationdate", QDate(2026, 3, 4)}});
  CapturedMail mail;
  // TearDown clears this pointer again, before `mail` would be used after the test ends.
  comm::SetMailUi(&mail);
  quality::ui::QualityScreens quality(*dm);
  quality.ShowDeviationList();
  db::Dataset& t = dm->DeviationTable();
  // Clears the filter and locates the new row, so the record form and the mail act on this
  // deviation.
  ASSERT_TRUE(t.setFilter(QString()));
  ASSERT_TRUE(t.locate(id));
  bedrivo::ui::RecordForm* record = quality.deviationList()->recordForm();
  record->showRecord();
  // A pending edit goes into the printout.
  ASSERT_TRUE(t.edit());
  ASSERT_TRUE(t.setValue(U("description"), U("Vann på lageret")));
  // The report is printed first, as "D<id>.PDF" in the PDF folder, and that file is then handed to
  // the send window as the attachment.
  ASSERT_TRUE(quality.MailDeviation());
  const QString file = QDir(pdfs.path()).filePath(U("D") + QString::number(id) + U(".PDF"));
  // Exactly one send is expected, with subject "Avvik <id>" and the full path of the printed file.
  ASSERT_EQ(mail.sent, QStringList{U("kari@kunde.no|Avvik ") + QString::number(id) + U("|") + file});
  const QString text = pdfText(QFileInfo(file).fileName());
  for (const char* s : {"Avvik", "Lekk tak", "Registrert", "BESKRIVELSE:", "Vann på lageret"})
    EXPECT_TRUE(text.contains(U(s))) << s << " in " << text.toStdString();
  auto* print = record->findChild<QAction*>(U("PrintDeviation"));
  ASSERT_NE(print, nullptr);
  // Removes the mailed PDF first, so the file existing afterwards shows that the print action
  // wrote it again.
  QFile::remove(file);
  print->trigger();
  EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(ReportScreens, TheStartPagePrintsItsToDoList) {
  // A calendar row with only a subject, event type, status and owner. It is expected to appear as
  // the one entry in the start page's to-do list.
  insert(U("calendar"), {{"subject", U("Ring kunden")}, {"event_type", 1024}, {"status", 0}, {"userid", userId},
                         {"user", userId}});
  calendar::ui::CalendarScreens screens(*dm);
  // The screen is opened through the registry before the start page is taken. The list is then
  // expected to hold the single inserted row.
  ASSERT_TRUE(shell::OpenScreen(U("TodoList")));
  QWidget* page = screens.startPage();
  auto* button = page->findChild<QPushButton*>(U("PrintToDo"));
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(page->findChild<QListWidget*>(U("ToDoList"))->count(), 1);
  button->click();
  // The file name follows the print title "Oppgaveliste for OL".
  const QString text = pdfText(U("Oppgaveliste for OL.PDF"));
  for (const char* s : {"Fjordtre AS", "Oppgaveliste for OL", "Ring kunden"})
    EXPECT_TRUE(text.contains(U(s))) << s << " in " << text.toStdString();
  // After the button's printout, small-printer mode is expected to be off again.
  EXPECT_FALSE(print::Engine().SmallPrinterMode);
}

}  // namespace
