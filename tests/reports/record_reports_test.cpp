// The record reports: the time sheet's sums, absence details and day control, page breaks
// that never leave a row below the bottom margin nor a page of headings alone, the project
// report's account groups, the deviation report's field lines and wrapped texts, the to-do
// list; read from the database without touching the shared tables' filters; and
// bedrivo-cli print timesheet|deviation|project|todo to PDF files read with pdftotext.
#include "db/dataset.h"
#include "db/open_table.h"
#include "foundation/app_context.h"
#include "print/engine.h"
#include "print/print_settings.h"
#include "print/recording_surface.h"
#include "registers/reports/deviation_report.h"
#include "registers/reports/note_printout.h"
#include "registers/reports/project_report.h"
#include "registers/reports/time_sheet.h"
#include "registers/reports/todo_printout.h"
#include "registers/time/calendar_filter.h"
#include "support/program_run.h"
#include "time/time_fixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace bedrivo;
using reports::TimeSheet;
using reports::TimeSheetRow;

namespace {

// Builds a QString from a UTF-8 literal, so expected texts with Norwegian letters match.
QString U(const char* s) { return QString::fromUtf8(s); }

// A clean engine with the page header's company in settings of its own.
class ReportPrint {
 public:
  // Resets the engine, then points it at MemorySettings kept in a temporary folder. The company
  // name and organisation number are written there for the page headers, and the to-do test finds
  // " Org.nr: 987 654 321" in its output.
  ReportPrint() {
    print::ResetEngine();
    settings_.SetSettingsFolder(dir_.path());
    print::SetSettings(&settings_);
    settings_.WriteString(U("Firma_Navn"), U("Fjordtre AS"));
    settings_.WriteString(U("Firma_OrgNr"), U("987 654 321"));
  }
  ~ReportPrint() {
    // Detaches the settings before the members are destroyed, so the engine is left with no
    // pointer to the settings object, and then resets the engine for the next test.
    print::SetSettings(nullptr);
    print::ResetEngine();
  }
  // Runs the prepared printout on a recording surface.
  print::RecordingSurface& run() {
    QString error;
    // Uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value. A
    // failed run is reported with its error text, and the surface is still returned.
    EXPECT_TRUE(print::RunReport(surface_, &error)) << error.toStdString();
    return surface_;
  }
  print::MemorySettings settings_;

 private:
  QTemporaryDir dir_;
  print::RecordingSurface surface_{10};
};

// Defaults to time type 1, status 20, project 5 and read order 1. In the control test such a row
// gets no remark. Setting projectId or readOrder to 0 brings out a remark.
TimeSheetRow Row(const QDateTime& from, const QDateTime& to, double hours, int type = 1, int status = 20) {
  TimeSheetRow r;
  r.from = from;
  r.to = to;
  r.hours = hours;
  r.timetype = type;
  r.status = status;
  r.projectId = 5;
  r.readOrder = 1;
  r.subject = U("Arbeid");
  return r;
}

// Every date is in March 2026. Only the day, the hour and the minute vary.
QDateTime At(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 3, day), QTime(hour, minute)); }

TimeSheet Sheet(const QList<TimeSheetRow>& rows) {
  TimeSheet s;
  s.onlyMine = true;
  s.initials = U("OL");
  s.realName = U("Ola Olsen");
  s.periodFrom = U("2026.03.01");
  s.periodTo = U("2026.03.31");
  // Sets the six section flags in declaration order, with the first three on. Later tests switch
  // single sections by name.
  s.sections = {true, true, true, false, false, false};
  s.rows = rows;
  return s;
}

// Texts of the body: not the page header's title and company line nor the footer.
bool InBody(const print::RecordedItem& i) {
  // Filters on font size alone, so a body text that happened to be printed at 20 or 7 points would
  // be skipped as well.
  return i.kind == print::RecordedItem::TextItem && i.font.pointSize() != 20 && i.font.pointSize() != 7;
}

// No text of the body reaches below the bottom margin, and every page carries figures or
// dates, not headings alone.
void ExpectPagesSound(const print::RecordingSurface& s) {
  // The bottom is read from the engine after the run, that is, the margin the report was laid out
  // against.
  const int bottom = print::Engine().PageBottomPx;
  // The first alternative must match the whole text, as in "7.50"; "1 000.00" fails it because of
  // the space. The date alternative is anchored only at the start, so "09.03.2026 07:00 15:00"
  // counts as content.
  static const QRegularExpression figure(U("^\\d+\\.\\d+$|^\\d\\d\\.\\d\\d\\.\\d{4}"));
  for (int page = 1; page <= s.PageCount(); ++page) {
    bool content = false;
    for (const print::RecordedItem& i : s.Items()) {
      if (i.page != page || !InBody(i)) continue;
      // Every body item on the page must end at or above the bottom margin.
      EXPECT_LE(i.rect.bottom(), bottom) << "page " << page << ": " << i.text.toStdString();
      content = content || figure.match(i.text).hasMatch();
    }
    // A page whose body holds no figure or date, such as one with only headings, fails here.
    EXPECT_TRUE(content) << "page " << page << " has headings only";
  }
}

}  // namespace

// ---- The time sheet on the recording surface.

TEST(TimeSheetControl, TheDaySpanRemarksAndLatestEnd) {
  struct Case {
    const char* name;
    QList<TimeSheetRow> rows;
    const char* span;
    const char* remark;
  };
  // Both rows have status 0. Each adds "IKKE UTFØRT" to the remark, giving the text twice with no
  // separator, and the span runs from the first start to the last end.
  TimeSheetRow open1 = Row(At(3, 8), At(3, 9), 1, 1, 0), open2 = Row(At(3, 10), At(3, 11), 1, 1, 0);
  TimeSheetRow unmarked = Row(At(4, 7), At(4, 8), 1);
  // Project 0 gives the "+Ikke merket..." remark.
  unmarked.projectId = 0;
  TimeSheetRow notBilled = Row(At(5, 7), At(5, 8), 1);
  // Read order 0 gives the " - Ikke anført" remark.
  notBilled.readOrder = 0;
  // Worked sums: the first case has 4 + 4 = 8 hours and no remark, while the second has 5 + 4.5 =
  // 9.5, which is over 9.0 and gives the remark. The past-midnight row runs from 20:00 on day 2 to
  // 02:00 on day 3 and still forms a single control day.
  const Case cases[] = {
      {"two rows, eight hours", {Row(At(2, 7), At(2, 11), 4), Row(At(2, 11, 30), At(2, 16), 4)}, "07:00 - 16:00", ""},
      {"too many hours",
       {Row(At(2, 7), At(2, 11), 5), Row(At(2, 11, 30), At(2, 16), 4.5)},
       "07:00 - 16:00",
       " FOR MANGE TIMER, oppført 9.5, kan ikke være over 9.0"},
      // The day ends with its latest end, not with the end of the row read last.
      {"a short row last", {Row(At(2, 7), At(2, 16), 8), Row(At(2, 8), At(2, 9), 0)}, "07:00 - 16:00", ""},
      {"past midnight", {Row(At(2, 20), At(3, 2), 6)}, "20:00 - 02:00", ""},
      {"two unfinished", {open1, open2}, "08:00 - 11:00", "IKKE UTFØRTIKKE UTFØRT"},
      {"unmarked", {unmarked}, "07:00 - 08:00", "+Ikke merket med prosjekt, utstyr, ordre eller firma"},
      {"not billed", {notBilled}, "07:00 - 08:00", " - Ikke anført"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is built to fall on one day, so exactly one ControlDay is asserted before its span
    // and remark are checked.
    const QList<reports::ControlDay> days = reports::ControlDays(c.rows);
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days[0].first.toString(U("HH:mm")) + U(" - ") + days[0].last.toString(U("HH:mm")), U(c.span));
    EXPECT_EQ(days[0].remark, U(c.remark));
  }
}

TEST(TimeSheetPrint, SumsAbsenceAndDecimals) {
  ReportPrint p;
  // Worked sums: absence is 7.5 + 4 = 11.5, printed as "11.50" with two decimals. Work is 7.5
  // ordinary + 3 at 50% = 10.5, all of it outdoors, hence "10.50 ute". The outdoor row's subject
  // is expected with a "(U)" prefix.
  TimeSheetRow sick = Row(At(9, 7), At(9, 15), 7.5, 16);
  sick.timetype2 = 0;  // counts under "Egenmelding"
  TimeSheetRow child = Row(At(10, 7), At(10, 11), 4, 16);
  // Type 2 value 20 makes this row count under "Barns sykdom" instead of "Egenmelding".
  child.timetype2 = 20;
  TimeSheetRow work = Row(At(11, 7), At(11, 19), 7.5);
  work.hours50 = 3;
  work.outdoor = 1;
  TimeSheet s = Sheet({sick, child, work});
  s.decimals = 2;
  // Preparing sets the print title before anything is drawn. The surface records the pages only
  // when run() is called.
  reports::PrepareTimeSheetPrintout(s);
  EXPECT_EQ(print::Engine().PrintTitle, U("Timeliste (OL)"));
  print::RecordingSurface& r = p.run();
  const QStringList t = r.Texts();
  for (const char* text : {"Timeliste (OL)", "Navn:", "Ola Olsen", "01.03.2026 - 31.03.2026", "Sum timer:", "FRÅVÆR:",
                           "Egenmelding", "Barns sykdom", "11.50", "7.50", "3.00", "(U) Arbeid",
                           "Sum ordinær + 50% + 100% = 10.50 timer totalt i arbeid, herav 10.50 ute (bortetillegg)",
                           "TIMELISTEKONTROLL:"})
    EXPECT_TRUE(t.contains(U(text))) << text;
  // Each absence kind lists its own rows under it, and their hours make its sum.
  const int egen = static_cast<int>(t.indexOf(U("Egenmelding"))), barn = static_cast<int>(t.indexOf(U("Barns sykdom")));
  EXPECT_TRUE(t.mid(egen, barn - egen).contains(U("09.03.2026 07:00 15:00")));
  EXPECT_TRUE(t.mid(barn).contains(U("10.03.2026 07:00 11:00")));
  EXPECT_FALSE(t.mid(barn).contains(U("09.03.2026 07:00 15:00")));
  ExpectPagesSound(r);
}

TEST(TimeSheetPrint, LongSheetsBreakBeforeRowsAndEndWithoutAnEmptyPage) {
  QList<TimeSheetRow> rows;
  // Seven two-hour rows a day (starting at 6, 8, ... 18) over 31 days, 217 rows in all. This is
  // enough to spread each section over several pages.
  for (int day = 1; day <= 31; ++day)
    for (int h = 6; h < 20; h += 2) rows << Row(At(day, h), At(day, h + 2), 2);
  for (int detail = 0; detail < 2; ++detail) {
    SCOPED_TRACE(detail);
    ReportPrint p;
    TimeSheet s = Sheet(rows);
    // The sheet is printed once without details and once with them, and each pass must keep the
    // page rules.
    s.sections.details = detail == 1;
    s.sections.byProject = true;  // nothing to list: no page for it
    s.sections.monthTable = true;
    reports::PrepareTimeSheetPrintout(s);
    print::RecordingSurface& r = p.run();
    ExpectPagesSound(r);
    // Every day's date once in each section that lists days.
    static const QRegularExpression day(U("^\\d\\d\\.03\\.2026$"));
    QStringList dates;
    for (const auto& i : r.Items())
      if (i.kind == print::RecordedItem::TextItem && day.match(i.text).hasMatch())
        dates << i.text;
    EXPECT_EQ(dates.size(), detail ? 31 * 2 : 31);  // registrations and control, or control alone
    EXPECT_NE(r.FindText(U("Sum timer:")), nullptr);
    // The month table is expected even on the long sheet.
    EXPECT_NE(r.FindText(U("SUMSKJEMA PR. MÅNED:")), nullptr);
  }
}

// ---- Read from the database.

class TimeSheetDb : public test::TimeDbTest {};

TEST_F(TimeSheetDb, ReadsTheListsRowsAndLeavesTheTableAsItWas) {
  const qint64 project = insert(U("project"), {{"projectnumber", U("P-7")}, {"projectname", U("Kai")},
                                               {"department", U("BYGG")}});
  // Every registration belongs to the test user, to project P-7 and to status 20. Only the dates,
  // hours, types and subject vary.
  const auto reg = [&](const QDateTime& from, const QDateTime& to, double hours, int type, int type2,
                       const char* subject) {
    return insert(U("calendar"), {{"time_from", from}, {"time_to", to}, {"hours", hours}, {"timetype", type},
                                  {"timetype2", type2}, {"subject", U(subject)}, {"userid", userId}, {"user", userId}, {"hours_50", 0}, {"hours_100", 0},
                                  {"projectid", project}, {"status", 20}, {"event_type", 0}});
  };
  // Two rows fall in March on other subjects and one falls in January. Only "Syk kai" is expected
  // to pass the period and the extra condition together.
  reg(test::At(3, 2, 7), test::At(3, 2, 15), 7.5, 1, 0, "Forskaling");
  reg(test::At(3, 3, 7), test::At(3, 3, 15), 7.5, 16, 16, "Syk kai");
  reg(test::At(3, 4, 7), test::At(3, 4, 15), 7.5, 16, 0, "Syk annet");
  reg(test::At(1, 5, 7), test::At(1, 5, 9), 2, 1, 0, "Januar");
  PeriodContext& period = App().period;
  period.CurrentYear = U("2026");
  period.ReportPeriodFrom = U("2026.03.01");
  period.ReportPeriodTo = U("2026.03.31");
  timereg::CalendarFilterState& f = timereg::CalendarFilter(*dm);
  f.TimeMode = true;
  f.OnlyMine = f.UserFilterOn = true;
  // The user's own condition: only rows about the quay.
  const QString extra = timereg::FreeTextCondition(U("kai"));
  timereg::ApplyCalendarFilter(*dm, extra);
  db::Dataset& calendar = dm->CalendarTable();
  ASSERT_TRUE(calendar.isOpen());
  // Moves to the last row and saves the filter, the order and the current id. The reading below
  // must leave all three as they were.
  ASSERT_TRUE(calendar.last());
  const QString filter = calendar.filter(), order = calendar.order();
  const qint64 row = calendar.currentId();

  // All six sections are on, so every part the sheet reads is filled.
  TimeSheet sheet = reports::TimeSheetOfList(*dm, {true, true, true, true, true, true});
  EXPECT_TRUE(sheet.onlyMine);
  EXPECT_EQ(sheet.extraCondition, extra);
  int steps = 0;
  bool cancelled = false;
  QString why;
  // The progress callback counts its calls and returns true to go on. At least two calls are
  // expected during a full read.
  ASSERT_TRUE(reports::ReadTimeSheet(dm->connection(), reports::TimeSheetQueryOfList(*dm), &sheet,
                                     [&steps](qint64, qint64) { return ++steps > 0; }, &cancelled, &why))
      << why.toStdString();
  EXPECT_GE(steps, 2);
  // Under the extra condition the sick day about something else is not on the sheet.
  ASSERT_EQ(sheet.rows.size(), 1);
  EXPECT_EQ(sheet.rows[0].subject, U("Syk kai"));
  const reports::TimeSheetSums sums = reports::SumTimeSheet(sheet.rows);
  EXPECT_DOUBLE_EQ(sums.absence, 7.5);
  EXPECT_DOUBLE_EQ(sums.absenceByKind[0], 7.5);
  // The distributions cover the period's hours, the month table the working year's.
  ASSERT_EQ(sheet.byProject.size(), 1);
  EXPECT_EQ(sheet.byProject[0].number, U("P-7"));
  // The month table's absent column for this cell holds the 7.5 sick hours.
  EXPECT_DOUBLE_EQ(sheet.months.cells[2][timereg::kColAbsent], 7.5);
  // Reading touched neither the table's filter, its order nor its row.
  EXPECT_EQ(calendar.filter(), filter);
  EXPECT_EQ(calendar.order(), order);
  EXPECT_EQ(calendar.currentId(), row);

  // A cancel stops the reading without an error.
  ASSERT_FALSE(reports::ReadTimeSheet(dm->connection(), reports::TimeSheetQueryOfList(*dm), &sheet,
                                      [](qint64, qint64) { return false; }, &cancelled, &why));
  EXPECT_TRUE(cancelled);
}

// ---- The project report.

TEST(ProjectReportPrint, AccountGroupsFollowTheThousandsOfTheAccounts) {
  ReportPrint p;
  reports::ProjectReport r;
  r.number = U("P-1");
  r.project.heading = U("Kaianlegg");
  // Only the third report choice is on, and the checks here cover the account plan.
  r.choices = {false, false, true, false};
  // Worked sums: the profit is 1000 - 600 = 400.00. The expected 40.0 and 60.0 match 400 and 600
  // as shares of the 1000 in sales.
  r.accounts = {{3000, U("Salg"), 1000}, {4000, U("Varer"), 600}};
  reports::PrepareProjectPrintout(r);
  EXPECT_EQ(print::Engine().PrintTitle, U("Prosjekt P-1"));
  QStringList t = p.run().Texts();
  for (const char* text : {"KONTOPLAN:", "3000 Salg", "4000 Varer", "Fortjeneste", "400.00", "40.0", "60.0"})
    EXPECT_TRUE(t.contains(U(text))) << text;

  // From 3000 straight to 5000: 5000 and 5500 are one group (600.00), not two.
  ReportPrint q;
  r.accounts = {{3000, U("Salg"), 1000}, {5000, U("Lønn"), 300}, {5500, U("Sosiale"), 300}};
  reports::PrepareProjectPrintout(r);
  QStringList bold;
  for (const auto& i : q.run().Items())
    if (i.kind == print::RecordedItem::TextItem && i.font.bold() && i.text.endsWith(U(".00"))) bold << i.text;
  EXPECT_EQ(bold, (QStringList{U("1 000.00"), U("600.00")}));
}

TEST(ProjectReportPrint, SubprojectSheetsAndLongNotes) {
  ReportPrint p;
  reports::ProjectReport r;
  r.number = U("P-2");
  r.project.heading = U("Bro");
  // Two hundred note lines push the report over several pages. At least four pages are asserted.
  r.project.note = QStringList(200, U("Et notat som går over mange linjer og flere sider.")).join(U("\n"));
  reports::ProjectSheet sub;
  sub.heading = U("S-1 Fundament");
  sub.hasCompany = true;
  sub.company = U("Fjord Sjømat AS");
  r.subprojects = {sub};
  r.subprojectLines = {U("S-1 Fundament")};
  r.choices = {true, true, false, true};
  reports::PrepareProjectPrintout(r);
  print::RecordingSurface& s = p.run();
  ASSERT_GE(s.PageCount(), 4);
  // Passing the page count limits the search to the last page, where the subproject sheet with its
  // company is expected.
  EXPECT_NE(s.FindText(U("S-1 Fundament"), s.PageCount()), nullptr);
  EXPECT_NE(s.FindText(U("Fjord Sjømat AS"), s.PageCount()), nullptr);
  for (const auto& i : s.Items()) {
    if (!InBody(i)) continue;
    EXPECT_LE(i.rect.bottom(), print::Engine().PageBottomPx) << i.text.toStdString();
  }
}

// ---- The deviation report and the to-do list.

TEST(DeviationReportPrint, FieldLinesAndTextSections) {
  ReportPrint p;
  reports::DeviationReport d;
  d.id = 12;
  d.subject = U("Lekk tak");
  d.statusText = U("Registrert");
  d.types = {U("Feil til kunde"), U("Transportskade")};
  // A single paragraph of 120 sentences joined by spaces must wrap. The loop below checks both the
  // right and the bottom margin, and at least two pages are expected.
  d.description = QStringList(120, U("Vann renner inn gjennom taket over lageret ved regn.")).join(U(" "));
  reports::PrepareDeviationPrintout(d);
  // The title is "D" followed by the id, the same name the screen test expects for the PDF file.
  EXPECT_EQ(print::Engine().PrintTitle, U("D12"));
  print::RecordingSurface& s = p.run();
  const QStringList t = s.Texts();
  for (const char* text : {"Avvik", "Lekk tak", "Avik nr.:", "12", "Registrert", "Type avvik:",
                           "Feil til kunde, Transportskade", "BESKRIVELSE:"})
    EXPECT_TRUE(t.contains(U(text))) << text;
  // No customer, no supplier: none of their lines; empty fields take no line.
  for (const char* text : {"Kunde:", "Leverandør:", "Frist:", "AVTALT MED KUNDE:"}) EXPECT_FALSE(t.contains(U(text)));
  const int right = print::Engine().PageRightPx;
  for (const auto& i : s.Items()) {
    if (!InBody(i)) continue;
    EXPECT_LE(i.rect.bottom(), print::Engine().PageBottomPx) << i.text.toStdString();
    EXPECT_LE(i.rect.right(), right) << i.text.toStdString();
  }
  EXPECT_GE(s.PageCount(), 2);
}

TEST(NotePrint, LetterToAContactOfACompany) {
  ReportPrint p;
  reports::NotePrintout n;
  n.id = 31;
  n.subject = U("Tilbud på tak");
  n.created = U("04.03.2026");
  n.author = U("Ola Olsen");
  // The CR-LF splits the text into two lines, and each line is expected as a text of its own.
  n.text = U("Takk for hyggelig møte.\r\nVedlagt er tilbudet.");
  n.links = {{U("Prosjekt:"), U("P-1 Kaianlegg")}};
  n.hasAddressee = true;
  n.contact = U("Kari Kunde");
  // The address has an empty fourth line. Right after "TIL:", the expected order is the contact,
  // then the customer number, then the company name.
  n.companyAddress = {U("K-12"), U("Fjord Sjømat AS"), U("Kaien 1"), U(""), U("5003 BERGEN")};
  n.letter = n.greeting = true;
  reports::PrepareNotePrintout(n);
  EXPECT_EQ(print::Engine().PrintTitle, U("Tilbud på tak"));
  print::RecordingSurface& s = p.run();
  const print::RecordedItem* to = s.FindText(U("TIL:"));
  ASSERT_NE(to, nullptr);
  // The addressee block is expected to start exactly 50 mm down, converted with the surface's
  // pixels per millimetre.
  EXPECT_EQ(to->pos.y(), 50 * s.PixelsPerMm());
  const QStringList t = s.Texts();
  const int at = static_cast<int>(t.indexOf(U("TIL:")));
  EXPECT_EQ(t.mid(at + 1, 3), (QStringList{U("Kari Kunde"), U("K-12"), U("Fjord Sjømat AS")}));
  for (const char* text : {"Dato:", "04.03.2026", "Dok.ID:", "31", "Prosjekt:", "P-1 Kaianlegg", "Takk for hyggelig møte.",
                           "Vedlagt er tilbudet.", "Med vennlig hilsen,"})
    EXPECT_TRUE(t.contains(U(text))) << text;
  EXPECT_FALSE(t.contains(U("Fra:")));  // the greeting names the author instead
  // The greeting ends the letter with the author's name as the last text drawn.
  EXPECT_EQ(t.last(), U("Ola Olsen"));
}

TEST(ToDoPrint, ReceiptWidthAndNothingForAnEmptyList) {
  ReportPrint p;
  // An empty list prepares nothing, returns false and leaves small-printer mode off.
  EXPECT_FALSE(reports::PrepareToDoPrintout(U("OL"), {}));
  EXPECT_FALSE(print::Engine().SmallPrinterMode);
  ASSERT_TRUE(reports::PrepareToDoPrintout(U("OL"), {U("Ring kunden"), U("Bestill stillas")}));
  EXPECT_EQ(print::Engine().PrintTitle, U("Oppgaveliste for OL"));
  print::RecordingSurface& s = p.run();
  // A non-empty list prints on an 80 mm wide page.
  EXPECT_EQ(s.Job().pageWidthMm, 80);
  const QStringList t = s.Texts();
  // After the title come exactly the two tasks, in the given order, and nothing else.
  EXPECT_EQ(t.mid(t.indexOf(U("Oppgaveliste for OL")) + 1), (QStringList{U("Ring kunden"), U("Bestill stillas")}));
  EXPECT_TRUE(t.contains(U(" Org.nr: 987 654 321")));
  reports::EndToDoPrintout();
  // Ending the to-do printout brings the page width back to 210 mm.
  EXPECT_EQ(print::Engine().PageWidthMm, 210);
}

// ---- bedrivo-cli print to PDF files.

class ReportsCli : public test::TimeDbTest {
 protected:
  test::ProgramRun cli(QStringList args, const QString& user) {
    // Every call gets the test server's socket, database, user, staff password and settings file.
    // The program runs in the environment's "cli" folder.
    args << U("--socket") << test::TestServerSocket() << U("--database") << db_->name() << U("--user") << user
         << U("--password") << U(test::kStaffPassword) << U("--settings") << settingsFile();
    return test::RunProgram(QStringLiteral(BEDRIVO_CLI), args, env.path(U("cli")));
  }
  QString pdfText(const test::ProgramRun& r) {
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    // The CLI prints the path of the PDF it wrote on stdout, and that path is handed to pdftotext.
    // An exit code other than 0 is reported with stderr.
    return test::RunProgram(U("pdftotext"), {U("-layout"), r.out, U("-")}, env.path(U("cli"))).out;
  }
};

TEST_F(ReportsCli, EachReportToPdf) {
  const QString user = test::CreateStaffAccount(
      *sql, db_->name(), U("kari"), U("calendar=R;\r\ndeviations=R;\r\nproject=R;\r\naccounts=R;\r\ndocument=R;\r\n"));
  const qint64 kari = one(U("SELECT id FROM users WHERE username=?"), {user}).toLongLong();
  // Kari's initials are read back because the time sheet and to-do titles contain them.
  const QString initials = one(U("SELECT initials FROM users WHERE id=?"), {kari}).toString();
  const qint64 project = insert(U("project"), {{"projectnumber", U("P-1")}, {"projectname", U("Kaianlegg")},
                                               {"projectstatus", 10}, {"calc_hours", 100}, {"acc_hours", 40}});
  // These are the same accounts as in the project unit test, so the printed profit is again
  // 400.00.
  insert(U("accounts"), {{"account", 3000}, {"accountname", U("Salg")}, {"budget", 1000}, {"projectid", project}});
  insert(U("accounts"), {{"account", 4000}, {"accountname", U("Varer")}, {"budget", 600}, {"projectid", project}});
  insert(U("subproject"), {{"project", project}, {"systemnumber", U("S-1")}, {"systemname", U("Fundament")}});
  // Two days of 7.5 hours give the "15.0" expected in the sum.
  for (int day = 2; day <= 3; ++day)
    insert(U("calendar"), {{"time_from", test::At(3, day, 7)}, {"time_to", test::At(3, day, 15)}, {"hours", 7.5},
                           {"timetype", 1}, {"subject", U("Forskaling")}, {"userid", kari}, {"user", kari}, {"projectid", project},
                           {"hours_50", 0}, {"hours_100", 0},
                           {"status", 20}, {"read_order", 1}, {"event_type", 0}});
  insert(U("calendar"), {{"subject", U("Ring kunden")}, {"event_type", 1024}, {"status", 0}, {"userid", kari}, {"user", kari}});
  // The status and damage type are the source of the "Under behandling" and "Feil til kunde" texts
  // expected below.
  const qint64 dev = insert(U("deviations"), {{"subject", U("Lekk tak")}, {"status", 3},
                                              {"damagetype", U(" 2")}, {"description", U("Vann på lageret")},
                                              {"deviationdate", QDate(2026, 3, 4)}});
  QTemporaryDir pdfs;

  QString text = pdfText(cli({U("print"), U("timesheet"), U("--month"), U("2026-03"), U("--pdf"), pdfs.path()}, user));
  for (const QString& s : {U("Timeliste (") + initials + U(")"), U("01.03.2026 - 31.03.2026"), U("Sum timer:"),
                           U("15.0"), U("TIMELISTEKONTROLL:"), U("02.03.2026"), U("Prosjektfordeling alle timer"),
                           U("Kaianlegg"), U("SUMSKJEMA PR. MÅNED:"), U("Mars")})
    EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();

  test::ProgramRun r = cli({U("print"), U("deviation"), QString::number(dev), U("--pdf"), pdfs.path()}, user);
  // The deviation PDF keeps the "D<id>.PDF" name the screens use.
  EXPECT_TRUE(r.out.endsWith(U("/D") + QString::number(dev) + U(".PDF"))) << r.out.toStdString();
  text = pdfText(r);
  for (const char* s : {"Avvik", "Lekk tak", "Under behandling", "Feil til kunde", "BESKRIVELSE:", "Vann på lageret"})
    EXPECT_TRUE(text.contains(U(s))) << s << " in " << text.toStdString();

  text = pdfText(cli({U("print"), U("project"), U("P-1"), U("--pdf"), pdfs.path()}, user));
  for (const char* s : {"Prosjekt P-1", "Kaianlegg", "Status: Pågående", "Prosjektsystemer:", "S-1 Fundament",
                        "Kalkulasjon:", "40.0", "KONTOPLAN:", "Fortjeneste", "400.00"})
    EXPECT_TRUE(text.contains(U(s))) << s << " in " << text.toStdString();

  const qint64 note = insert(U("document"), {{"subject", U("Referat byggemøte")}, {"document_type", 9},
                                             {"object_text", U("Stillas settes opp mandag.")}, {"user", kari}});
  text = pdfText(cli({U("print"), U("note"), QString::number(note), U("--pdf"), pdfs.path()}, user));
  for (const char* s : {"NOTAT", "Referat byggemøte", "Stillas settes opp mandag."})
    EXPECT_TRUE(text.contains(U(s))) << s << " in " << text.toStdString();

  text = pdfText(cli({U("print"), U("todo"), U("--pdf"), pdfs.path()}, user));
  for (const QString& s : {U("Oppgaveliste for ") + initials, U("Ring kunden")})
    EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();

  // Wrong usage, a missing record, a user without the right.
  EXPECT_EQ(cli({U("print"), U("timesheet"), U("--month"), U("2026-13"), U("--pdf"), pdfs.path()}, user).exit, 2);
  EXPECT_EQ(cli({U("print"), U("deviation"), U("99999"), U("--pdf"), pdfs.path()}, user).exit, 1);
  // This account can only read the company table. Printing a project then exits with 1 and "Ingen
  // tilgang" on stderr.
  const QString nobody = test::CreateStaffAccount(*sql, db_->name(), U("ingen"), U("company=R;\r\n"));
  r = cli({U("print"), U("project"), U("P-1"), U("--pdf"), pdfs.path()}, nobody);
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(U("Ingen tilgang"))) << r.err.toStdString();
}
