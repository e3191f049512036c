// The project costing against fixture hours and line items, the project register's rules,
// and bedrivo-cli projects.
#include "crm/crm_db_fixture.h"
#include "db/open_table.h"
#include "foundation/app_context.h"
#include "registers/projects/project_costing.h"
#include "registers/projects/project_withdrawal.h"
#include "registers/projects/projects_register.h"
#include "registers/sales/line_query.h"
#include "support/program_run.h"

#include <QDateTime>

using namespace bedrivo;

namespace {

// Turns a UTF-8 literal into a QString; every text compared against the database or the program's
// output goes through it, so literals such as "Pågående" reach Qt as UTF-8.
QString U(const char* s) { return QString::fromUtf8(s); }

// Each test starts with empty project, subproject, calendar, items and product tables, so every
// sum, count and list below sees only the rows that test inserts.
class Projects : public test::CrmDbTest {
 protected:
  void SetUp() override {
    CrmDbTest::SetUp();
    // When the base setup has failed fatally, `sql` cannot be used, so the deletes are skipped and
    // the failure is left to be reported.
    if (HasFatalFailure()) return;
    // ASSERT stops the test if a delete fails, rather than letting it run on rows left by an
    // earlier test.
    for (const char* t : {"project", "subproject", "calendar", "items", "product"})
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
  }
  // Every project gets the same start date, 10 Jan 2024, which the command line lists as
  // "10.01.2024", and the name "Prosjekt " plus its number; calc_hours defaults to 0, which the
  // costing CSV shows as 0.00.
  qint64 project(const QString& number, int status, double calcHours = 0) {
    return insert(U("project"), {{"projectnumber", number}, {"projectname", U("Prosjekt ") + number},
                                 {"projectstatus", status}, {"calc_hours", calcHours},
                                 {"startdate", QDateTime(QDate(2024, 1, 10), QTime(0, 0))}});
  }
  // The number is used as both systemnumber and systemname, which is why the costing CSV shows
  // "S-7";"S-7".
  qint64 subproject(qint64 projectId, const QString& number) {
    return insert(U("subproject"), {{"project", projectId}, {"systemnumber", number}, {"systemname", number}});
  }
  // A calendar row from `from` to an hour later, with its three kinds of hours.
  void hours(qint64 pid, qint64 sid, const QDateTime& from, double h, double h50 = 0, double h100 = 0,
             int timetype = 1) {
    // The row always ends one hour after it starts, so a row starting 22:00 on the last day of a
    // period still ends inside that day; the counted hours come from the three hour columns, not
    // from the span.
    insert(U("calendar"), {{"projectid", pid}, {"systemid", sid}, {"time_from", from}, {"time_to", from.addSecs(3600)},
                           {"hours", h}, {"hours_50", h50}, {"hours_100", h100}, {"timetype", timetype}});
  }
  // A line item; `on` names the document column it belongs to ("" for a free line).
  void line(qint64 pid, qint64 sid, const QDate& date, double cost, const char* on = "", QVariant free = 0) {
    // The time is noon on `date`, and all four document columns get `free`: 0 by default, or NULL
    // when an empty QVariant is passed.
    QVariantMap v{{"projectid", pid}, {"subprojectid", sid}, {"date", QDateTime(date, QTime(12, 0))}, {"sumcost", cost},
                  {"orderid", free}, {"offerid", free}, {"invoiceid", free}, {"poid", free}};
    // An empty `on` points at '\0' and is skipped; otherwise that one column is set to 99, which
    // puts the line on a document.
    if (*on) v[QString::fromLatin1(on)] = 99;
    insert(U("items"), v);
  }
  // Builds a choice covering the whole of 2024 with dates in yyyy.MM.dd form; `orders` and
  // `purchases` choose whether lines on orders and on purchase orders count as cost.
  static projects::CostingChoice Year2024(bool orders = false, bool purchases = false) {
    return {U("2024.01.01"), U("2024.12.31"), orders, purchases};
  }
};

TEST_F(Projects, CostingSumsTheHoursAndGoodsOfThePeriodPerSubproject) {
  const qint64 p = project(U("P-1"), projects::kOngoing, 40);
  const qint64 s1 = subproject(p, U("S-1"));
  const qint64 s2 = subproject(p, U("S-2"));
  const qint64 other = project(U("P-2"), projects::kOngoing);
  const QDateTime may(QDate(2024, 5, 2), QTime(8, 0));
  // Normal, 50% and 100% hours are simply added: 2 + 1 + 0.5 = 3.5 for S-1.
  hours(p, s1, may, 2, 1, 0.5);                                      // overtime counts one for one: 3.5
  hours(p, s2, may, 4);
  // Subproject 0 and time type 0: this hour counts in the project's total but in no subproject.
  hours(p, 0, may, 1, 0, 0, 0);                                      // a row of any kind counts
  // S-1 ends at 3.5 + 1.5 = 5 hours.
  hours(p, s1, QDateTime(QDate(2024, 12, 31), QTime(22, 0)), 1.5);  // ends 23:00 on the last day
  // Starts the day after the period ends, so it is not counted.
  hours(p, s1, QDateTime(QDate(2025, 1, 1), QTime(8, 0)), 100);     // after the period
  // Another project's hours must not leak into P-1.
  hours(other, 0, may, 50);

  const QDate june(2024, 6, 1);
  line(p, s1, june, 100);               // a free line
  // A line whose document columns are NULL still counts as free: 10 to S-1.
  line(p, s1, june, 10, "", QVariant());  // no document columns at all (NULL)
  line(p, s1, june, 50, "orderid");
  line(p, s2, june, 40, "poid");
  line(p, s2, june, 30, "offerid");     // never
  line(p, s2, june, 20, "invoiceid");   // never
  // No subproject: the 7 counts only in the project's total.
  line(p, 0, june, 7);
  // Dated the day before the period, so it is not counted.
  line(p, s1, QDate(2023, 12, 31), 1000);
  line(other, 0, june, 500);

  struct Case {
    bool orders, purchases;
    double project, s1, s2;
  };
  // The base is the free lines, 100 + 10 + 7 = 117 for the project and 110 for S-1; orders add the
  // order line's 50 to the project and S-1, and purchases add the purchase line's 40 to the
  // project and S-2, giving 207 / 160 / 40 when both are on.
  const Case cases[] = {
      {false, false, 117, 110, 0},
      {true, false, 167, 160, 0},
      {false, true, 157, 110, 40},
      {true, true, 207, 160, 40},
  };
  // All four cases run on the same rows; each run writes its figures into the project and
  // subproject rows, so the SELECTs below check the run that just finished.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orders " << c.orders << " purchases " << c.purchases);
    projects::ProjectCosting k;
    QString error;
    ASSERT_TRUE(projects::CalculateProjectCosting(*sql, p, Year2024(c.orders, c.purchases), &k, &error))
        << error.toStdString();
    EXPECT_EQ(k.project.number, U("P-1"));
    EXPECT_DOUBLE_EQ(k.project.calcHours, 40);
    // 5 + 4 + the one project-level hour = 10, the same in every case, because the choices affect
    // only cost.
    EXPECT_DOUBLE_EQ(k.project.accHours, 10);
    EXPECT_DOUBLE_EQ(k.project.accCost, c.project);
    // The test expects the subprojects in the order S-1, S-2.
    ASSERT_EQ(k.subprojects.size(), 2);
    EXPECT_EQ(k.subprojects[0].number, U("S-1"));
    EXPECT_DOUBLE_EQ(k.subprojects[0].accHours, 5);
    EXPECT_DOUBLE_EQ(k.subprojects[1].accHours, 4);
    EXPECT_DOUBLE_EQ(k.subprojects[0].accCost, c.s1);
    EXPECT_DOUBLE_EQ(k.subprojects[1].accCost, c.s2);
    // Written into the rows.
    EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT acc_hours FROM project WHERE id=%1").arg(p)).toDouble(), 10);
    // The cost stored on the project row is the figure for this case, so it is overwritten on each
    // run.
    EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT acc_cost FROM project WHERE id=%1").arg(p)).toDouble(), c.project);
    EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT acc_cost FROM subproject WHERE id=%1").arg(s1)).toDouble(), c.s1);
    EXPECT_DOUBLE_EQ(one(QStringLiteral("SELECT acc_hours FROM subproject WHERE id=%1").arg(s2)).toDouble(), 4);
  }
  // Only the costed project is written; the other project's acc_hours stays NULL.
  EXPECT_TRUE(one(QStringLiteral("SELECT acc_hours FROM project WHERE id=%1").arg(other)).isNull());
}

TEST_F(Projects, CostingLeavesTheSharedFiltersAndRefusesABadPeriod) {
  const qint64 p = project(U("P-3"), projects::kOngoing);
  hours(p, 0, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), 2);
  line(p, 0, QDate(2024, 3, 1), 25);
  // Filters are set on the shared items and calendar datasets first, to show that the costing runs
  // its own statements and does not touch them.
  ASSERT_TRUE(sales::SetItemsFilter(*dm, U("orderid=12")));
  db::Dataset& calendar = dm->CalendarTable();
  ASSERT_TRUE(calendar.setFilter(U("userid=7")));
  const QString items = sales::ItemsFilter(*dm);
  const QString cal = calendar.filter();

  projects::ProjectCosting k;
  QString error;
  ASSERT_TRUE(projects::CalculateProjectCosting(*sql, p, Year2024(), &k, &error)) << error.toStdString();
  // With hours and lines only at project level, no subproject rows are returned.
  EXPECT_TRUE(k.subprojects.isEmpty());
  EXPECT_DOUBLE_EQ(k.project.accHours, 2);
  EXPECT_DOUBLE_EQ(k.project.accCost, 25);
  EXPECT_EQ(sales::ItemsFilter(*dm), items);
  EXPECT_EQ(calendar.filter(), cal);

  // The period goes into the statements as dates only.
  for (const projects::CostingChoice& bad :
       {projects::CostingChoice{U("2024.01.01' OR '1'='1"), U("2024.12.31")},
        projects::CostingChoice{U("01.01.2024"), U("2024.12.31")}}) {
    // A period holding a quote and SQL text, and one with the day first, are both refused with the
    // "Ugyldig periode" prefix instead of reaching a statement.
    EXPECT_FALSE(projects::CalculateProjectCosting(*sql, p, bad, &k, &error));
    EXPECT_TRUE(error.startsWith(U("Ugyldig periode"))) << error.toStdString();
  }
  // An id with no project gives this exact message and false.
  EXPECT_FALSE(projects::CalculateProjectCosting(*sql, 999999, Year2024(), &k, &error));
  EXPECT_EQ(error, U("Finner ikke prosjektet"));
}

TEST_F(Projects, ANewProjectHasNoStatusAndThePickListFollows) {
  db::Dataset& t = dm->ProjectTable();
  // An empty filter makes the table show every project before the insert.
  ASSERT_TRUE(t.setFilter(QString()));
  ASSERT_TRUE(db::OpenTable(t));
  // The pick list is opened before the insert, so the loop below shows that posting a project
  // refreshes it.
  ASSERT_TRUE(dm->ProjectQS().open());
  ASSERT_TRUE(t.insert());
  t.setValue(U("projectnumber"), U("P-NY"));
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  EXPECT_TRUE(one(U("SELECT projectstatus FROM project WHERE projectnumber='P-NY'")).isNull());
  // Owner 7 and group 100 are filled in on post without the test setting them.
  EXPECT_EQ(one(U("SELECT user FROM project WHERE projectnumber='P-NY'")).toInt(), 7);
  EXPECT_EQ(one(U("SELECT usergroup FROM project WHERE projectnumber='P-NY'")).toInt(), 100);
  bool listed = false;
  for (int i = 0; i < dm->ProjectQS().rowCount(); ++i)
    listed |= dm->ProjectQS().valueAt(i, U("projectnumber")).toString() == U("P-NY");
  EXPECT_TRUE(listed);
  // Status text is matched without regard to case ("pågående" here, "Pågående" on the command
  // line); a number is taken as a status code, and an unknown code gives 0.
  EXPECT_EQ(projects::ProjectStatusFromText(U("pågående")), projects::kOngoing);
  EXPECT_EQ(projects::ProjectStatusFromText(U("20")), projects::kFinished);
  EXPECT_EQ(projects::ProjectStatusFromText(U("7")), 0);
  // Initials that contain a quote check that MineFilter escapes it with a backslash inside the
  // LIKE pattern.
  App().user.CurrentUserInitials = U("O'L");
  EXPECT_EQ(projects::MineFilter(), U("projectstatus=10 and (internalcontact=7 OR persons like '%O\\'L%')"));
}

// Goods withdrawn to a project: free lines carrying the project, taken out of stock once;
// lines on documents and on other projects are left alone, and the context the lines were
// made in comes back afterwards.
TEST_F(Projects, WithdrawalBooksFreeLinesOfTheProjectOnce) {
  const qint64 p = project(U("P-7"), projects::kOngoing);
  const qint64 s = subproject(p, U("S-7"));
  const qint64 other = project(U("P-8"), projects::kOngoing);
  const qint64 foreign = subproject(other, U("S-8"));
  insert(U("product"), {{"productcode", U("W1")}, {"producttext", U("Skrue")}, {"instock", 10}, {"price", 5},
                        {"real_cost", 2}, {"piece", U("STK")}});
  // Reads W1's stock fresh each time it is called, so each check sees what the latest withdrawal
  // booked.
  const auto stock = [&] { return one(U("SELECT instock FROM product WHERE productcode='W1'")).toDouble(); };
  // Lines already there: a free one on the project not yet taken from stock, and one on an order.
  insert(U("items"), {{"projectid", p}, {"subprojectid", 0}, {"productcode", U("W1")}, {"itemcount", 2},
                      {"orderid", 0}, {"offerid", 0}, {"invoiceid", 0}, {"poid", 0}, {"usertag", 0}, {"volume", 0}});
  // A line on order 99 is on a document, so no withdrawal may book it.
  insert(U("items"), {{"projectid", p}, {"subprojectid", 0}, {"productcode", U("W1")}, {"itemcount", 4},
                      {"orderid", 99}, {"offerid", 0}, {"invoiceid", 0}, {"poid", 0}, {"usertag", 0}, {"volume", 0}});
  sales::ProductForLine w1;
  ASSERT_TRUE(sales::FindProductByCode(*dm, U("W1"), &w1));
  // The values of the shared document context are set here so the test can show that the
  // withdrawal puts them back afterwards.
  App().doc.CurrentOrderId = 55;  // an order screen open beside
  App().doc.CurrentProjectId = 0;

  // To the subproject: only its own lines; the project's other free line waits.
  projects::WithdrawalResult done;
  QString why;
  // Withdrawing 3 of W1 to subproject S-7 books only lines of that subproject; the project's free
  // line for 2 is left for later.
  ASSERT_TRUE(projects::WithdrawToProject(*dm, static_cast<int>(p), static_cast<int>(s), {{w1, 3}}, &done, &why))
      << why.toStdString();
  EXPECT_EQ(done.lines, 1);
  EXPECT_EQ(done.booked, 1);
  // Only the new line is booked: 10 − 3 = 7.
  EXPECT_DOUBLE_EQ(stock(), 7);
  // The new line is free (orderid 0); its volume equals its item count of 3, which marks it as
  // taken from stock, while the order line's volume stays 0.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM items WHERE projectid=%1 AND subprojectid=%2 AND orderid=0 AND "
                               "itemcount=3 AND volume=3")
                    .arg(p)
                    .arg(s))
                .toInt(),
            1);
  EXPECT_EQ(App().doc.CurrentOrderId, 55);
  EXPECT_EQ(App().doc.CurrentProjectId, 0);

  // To the whole project: the new line, and the free line not yet booked; the subproject's
  // line is not booked twice, the order's line not at all.
  ASSERT_TRUE(projects::WithdrawToProject(*dm, static_cast<int>(p), 0, {{w1, 1}}, &done, &why)) << why.toStdString();
  EXPECT_EQ(done.lines, 1);
  EXPECT_EQ(done.booked, 2);
  EXPECT_DOUBLE_EQ(stock(), 4);
  EXPECT_EQ(one(U("SELECT volume FROM items WHERE orderid=99")).toDouble(), 0);

  // Refused, nothing written: a subproject of another project, a quantity of 0, no project.
  const struct {
    qint64 project, subproject;
    double quantity;
    const char* why;
  } refused[] = {{p, foreign, 1, "Systemet hører ikke til prosjektet"},
                 {p, 0, 0, "Antallet for W1 må være større enn 0"},
                 {9999, 0, 1, "Finner ikke prosjektet (id 9999)"}};
  // The item count is taken before the refused calls so the test can prove none of them wrote a
  // line.
  const QVariant lines = one(U("SELECT COUNT(*) FROM items"));
  for (const auto& r : refused) {
    EXPECT_FALSE(projects::WithdrawToProject(*dm, static_cast<int>(r.project), static_cast<int>(r.subproject),
                                             {{w1, r.quantity}}, &done, &why));
    // Each refusal gives its exact reason: a subproject of another project, a quantity of 0, or an
    // unknown project id.
    EXPECT_EQ(why, U(r.why));
  }
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM items")), lines);
  EXPECT_DOUBLE_EQ(stock(), 4);
  // App() is shared, so the order id set above is cleared for the tests that follow.
  App().doc.CurrentOrderId = 0;
}

TEST_F(Projects, TheCommandLineListsAndCostsAsTheStaffUser) {
  // The clerk may write projects and read calendar and items; the reader may only read projects.
  const QString clerk =
      test::CreateStaffAccount(*sql, db_->name(), U("prosj"), U("project=RW;\r\ncalendar=R;\r\nitems=R;\r\n"));
  const QString reader = test::CreateStaffAccount(*sql, db_->name(), U("leser"), U("project=R;\r\n"));
  // Appends the socket, database and staff login to every call and runs the command-line program
  // in the environment's cli folder.
  auto cli = [&](QStringList args, const QString& user) {
    args << U("--socket") << test::TestServerSocket() << U("--database") << db_->name() << U("--user") << user
         << U("--password") << U(test::kStaffPassword);
    return test::RunProgram(QStringLiteral(BEDRIVO_CLI), args, env.path(U("cli")));
  };
  const qint64 p = project(U("P-7"), projects::kOngoing);
  const qint64 s = subproject(p, U("S-7"));
  project(U("P-8"), projects::kFinished);
  // 3 normal + 1 overtime hour = 4 hours and 80 in cost for S-7, which is what the CSV below
  // expects.
  hours(p, s, QDateTime(QDate(2024, 4, 2), QTime(8, 0)), 3, 1);
  line(p, s, QDate(2024, 4, 2), 80);

  test::ProgramRun r = cli({U("projects"), U("list"), U("--status"), U("Pågående")}, reader);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // Fields are separated by tabs; fields with no value come out empty, hence the run of tabs.
  EXPECT_EQ(r.out, U("P-7\tProsjekt P-7\t10.01.2024\t\t\tPågående"));
  r = cli({U("projects"), U("list")}, reader);
  // Without --status both projects are listed, one per line.
  EXPECT_EQ(r.out.split(U("\n")).size(), 2);
  r = cli({U("projects"), U("list"), U("--status"), U("Ferdig")}, reader);
  // A status text that is not recognised is a usage error, exit 2; a missing right or an unknown
  // number gives exit 1.
  EXPECT_EQ(r.exit, 2);
  EXPECT_TRUE(r.err.startsWith(U("Ukjent status: Ferdig"))) << r.err.toStdString();

  // Writing the registered figures needs the write right.
  r = cli({U("projects"), U("costing"), U("P-7"), U("--from"), U("2024-01-01"), U("--to"), U("2024-12-31")}, reader);
  // Costing writes acc_hours and acc_cost into the rows, so read-only project access is refused
  // with exit 1.
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(U("Ingen tilgang"))) << r.err.toStdString();
  r = cli({U("projects"), U("costing"), U("P-7"), U("--from"), U("2024-01-01"), U("--to"), U("2024-12-31"), U("--csv")},
          clerk);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // Semicolon-separated, texts quoted, numbers with two decimals; calc hours are 0.00 because the
  // project was made without them.
  EXPECT_EQ(r.out, U("type;nummer;navn;kalk_timer;reg_timer;kalk_kost;reg_kost\n"
                     "prosjekt;\"P-7\";\"Prosjekt P-7\";0.00;4.00;0.00;80.00\n"
                     "system;\"S-7\";\"S-7\";0.00;4.00;0.00;80.00"));
  r = cli({U("projects"), U("costing"), U("P-7"), U("--from"), U("2024-01-01"), U("--to"), U("2024-12-31")}, clerk);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith(U("Kalkulasjon prosjekt P-7\nPeriode: 01.01.2024 - 31.12.2024\n"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(U("Totalt"))) << r.out.toStdString();
  // Month 13 is not a date, so the arguments are refused with exit 2.
  r = cli({U("projects"), U("costing"), U("P-7"), U("--from"), U("2024-13-01")}, clerk);
  EXPECT_EQ(r.exit, 2);
  r = cli({U("projects"), U("costing"), U("P-404")}, clerk);
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, U("Finner ikke prosjektnummer: P-404"));

  // Withdrawal needs the write right on the lines; the stock moves.
  insert(U("product"), {{"productcode", U("W1")}, {"producttext", U("Skrue")}, {"instock", 10}, {"price", 5},
                        {"real_cost", 2}, {"piece", U("STK")}});
  // The fitter may read projects and products and write and insert item lines, which is what
  // withdrawing needs.
  const QString fitter = test::CreateStaffAccount(*sql, db_->name(), U("montor"),
                                                  U("project=R;\r\nitems=RWI;\r\nproduct=R;\r\n"));
  // The reader has no right on items, so the withdrawal is refused with exit 1.
  r = cli({U("projects"), U("withdraw"), U("P-7"), U("--line"), U("W1:4")}, reader);
  EXPECT_EQ(r.exit, 1);
  r = cli({U("projects"), U("withdraw"), U("P-7"), U("--system"), U("S-7"), U("--line"), U("W1:4")}, fitter);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, U("1 varelinjer tatt ut på prosjektet, 1 bokført på lager"));
  // 4 taken from the 10 in stock leaves 6.
  EXPECT_DOUBLE_EQ(one(U("SELECT instock FROM product WHERE productcode='W1'")).toDouble(), 6);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM items WHERE productcode='W1' AND projectid=%1 AND subprojectid=%2")
                    .arg(p)
                    .arg(s))
                .toInt(),
            1);
  // A quantity that is not a number, and no --line at all, are both usage errors.
  for (const QStringList& bad : {QStringList{U("--line"), U("W1:x")}, QStringList{}})
    EXPECT_EQ(cli(QStringList{U("projects"), U("withdraw"), U("P-7")} + bad, fitter).exit, 2);
  r = cli({U("projects"), U("withdraw"), U("P-7"), U("--line"), U("NOPE:1")}, fitter);
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, U("Finner ikke varenummer: NOPE"));
  // The staff accounts are dropped so the test leaves no logins behind.
  test::DropAccount(*sql, fitter);
  test::DropAccount(*sql, clerk);
  test::DropAccount(*sql, reader);
}

}  // namespace
