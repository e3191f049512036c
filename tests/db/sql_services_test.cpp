// The shared data services: BuildSelect and the query rebuilds, the calendar filter, the hour
// summaries, free SQL and scripts, ids by number and the lookup-table guard.
#include "db/sql_literals.h"
#include "foundation/scripted_answers.h"
#include "module_fixture.h"
#include "registers/crm/crm_registers.h"
#include "registers/time/calendar_filter.h"
#include "registers/planned/planned_registers.h"
#include "registers/products/product_registers.h"
#include "registers/staff/staff_register.h"
#include "support/registered_module.h"

#include <QTemporaryDir>

using namespace bedrivo;
using namespace bedrivo::db;

namespace {

// Tests the shared data module dm. The tests cover the SQL text BuildSelect puts together, the
// rebuilt contact, document, job and items queries with the one-time index hint, and the calendar
// filter text with its permission prefix. They also cover the hour summaries grouped by project,
// asset or order, free SQL and script runs with their log lines, id lookups by number or name, and
// EnsureLookupTablesOpen. Services adds nothing to test::ModuleTest, which supplies dm, sql,
// clear, one and logLinesWith; BuildSelectText needs no database and is a plain test. Most tests
// clear the tables they touch, insert rows with literal ids, and compare both whole SQL texts and
// the rows that the opened datasets return.
class Services : public test::ModuleTest {};

TEST(BuildSelectText, CasesAsATable) {
  // Each case gives the eight BuildSelect arguments in call order, followed by the expected text.
  struct Case {
    const char *columns, *table, *joinTable, *joinCondition, *filter, *extra, *order, *hint, *expected;
  } cases[] = {
      {"*", "jobs", "", "", "", "", "job", "", "SELECT * FROM jobs ORDER BY job"},
      {"*", "items", "", "", "id<1", "", "date,mark", "", "SELECT * FROM items WHERE id<1 ORDER BY date,mark"},
      {"contact.*, companyname", "contact", "company", "contact.companyid=company.id", "companyid=12", "", "realname",
       "",
       "SELECT contact.*, companyname FROM contact LEFT JOIN company ON contact.companyid=company.id WHERE "
       "companyid=12 ORDER BY realname"},
      // A condition left without its value is dropped.
      {"*", "contact", "", "", "companyid=", "", "realname", "", "SELECT * FROM contact ORDER BY realname"},
      {"*", "contact", "", "", "companyid=", "x=1", "", "", "SELECT * FROM contact WHERE x=1"},
      // The extra condition alone, and both (each bracketed, so ORs keep their meaning).
      {"*", "items", "", "", "", "orderid=5", "", "", "SELECT * FROM items WHERE orderid=5"},
      {"*", "items", "", "", "orderid=5 OR poid=3", "mark='A'", "", "",
       "SELECT * FROM items WHERE (orderid=5 OR poid=3) AND (mark='A')"},
      // The index hint sits after the table name.
      {"a", "document", "users", "document.user=users.id", "", "", "updated DESC LIMIT 10",
       "ignore key(document_type_index)",
       "SELECT a FROM document ignore key(document_type_index)  LEFT JOIN users ON document.user=users.id ORDER BY "
       "updated DESC LIMIT 10"},
  };
  // With a hint the text has two spaces before LEFT JOIN, and the expected strings rely on that
  // exact spacing.
  for (const Case& k : cases) {
    EXPECT_EQ(BuildSelect(QString::fromLatin1(k.columns), QString::fromLatin1(k.table), QString::fromLatin1(k.joinTable),
                          QString::fromLatin1(k.joinCondition), QString::fromLatin1(k.filter),
                          QString::fromLatin1(k.extra), QString::fromLatin1(k.order), QString::fromLatin1(k.hint)),
              QString::fromLatin1(k.expected));
  }
}

TEST_F(Services, QueryRebuildsAndTheOneShotHint) {
  clear({"contact", "company", "document"});
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO company (id, companyname) VALUES (12, 'Bygg AS')")));
  ASSERT_TRUE(sql->exec(QStringLiteral(
      "INSERT INTO contact (realname, companyid) VALUES ('Per', 12), ('Pål', 12), ('Espen', 13)")));
  // cp refers to the module's stored parts, so changing filter changes what the next rebuild uses.
  QueryParts& cp = dm->ContactQueryParts();
  cp.filter = QStringLiteral("companyid=12");
  ASSERT_TRUE(dm->RebuildContactQuery());
  // Two contacts belong to company 12, and the LEFT JOIN supplies companyname.
  EXPECT_EQ(dm->ContactQuery().rowCount(), 2);
  EXPECT_EQ(dm->ContactQuery().value(QStringLiteral("companyname")).toString(), QStringLiteral("Bygg AS"));
  // A condition ending in '=' is dropped, so all three contacts come back and the SQL has no
  // WHERE.
  cp.filter = QStringLiteral("companyid=");
  ASSERT_TRUE(dm->RebuildContactQuery());
  EXPECT_EQ(dm->ContactQuery().rowCount(), 3);
  EXPECT_EQ(dm->ContactQuery().sql(),
            QStringLiteral("SELECT contact.*, companyname FROM contact LEFT JOIN company ON "
                           "contact.companyid=company.id ORDER BY realname"));

  // The hint goes into the document query once.
  dm->SetDocumentQueryHint(QStringLiteral("ignore key(document_type_index)"));
  // The pending hint is used by the next document rebuild and then cleared.
  ASSERT_TRUE(dm->RebuildDocumentQuery()) << dm->DocumentQuery().lastError().toStdString();
  EXPECT_TRUE(dm->DocumentQuery().sql().contains(QStringLiteral("FROM document ignore key(document_type_index)  LEFT")));
  ASSERT_TRUE(dm->RebuildDocumentQuery());
  EXPECT_FALSE(dm->DocumentQuery().sql().contains(QStringLiteral("ignore key")));
  // ... and nowhere else.
  dm->SetDocumentQueryHint(QStringLiteral("ignore key(document_type_index)"));
  // A job rebuild neither uses nor clears a pending hint.
  ASSERT_TRUE(dm->RebuildJobQuery());
  EXPECT_FALSE(dm->JobQuery().sql().contains(QStringLiteral("ignore")));
  // ... still waiting for the document query.
  ASSERT_TRUE(dm->RebuildDocumentQuery());
  EXPECT_TRUE(dm->DocumentQuery().sql().contains(QStringLiteral("ignore key(document_type_index)")));

  // A rebuild that fails leaves the query closed, without a message.
  ScriptedAnswers answers;
  dm->ItemsQueryParts().filter = QStringLiteral("nosuchcolumn=1");
  EXPECT_FALSE(dm->RebuildItemsQuery());
  EXPECT_FALSE(dm->ItemsQuery().isOpen());
  EXPECT_TRUE(answers.messages().isEmpty());
}

TEST_F(Services, CalendarFilterTexts) {
  // Sets the period used by the date range in time mode below.
  ASSERT_TRUE(SetReportPeriod(QStringLiteral("2013.01.01"), QStringLiteral("2013.12.31")));
  // The permission prefix allows rows owned by user 7, rows of group 100 with rwx_group above 3,
  // and rows with rwx_all above 3. It leads every filter.
  const QString perm = QStringLiteral(
      "(calendar.user=7 OR (calendar.usergroup=100 AND (calendar.rwx_group>3)) OR (calendar.rwx_all>3)) AND ");
  struct Case {
    // With StatusFilterOn, ShowDone gives status=20 and its absence gives status<20; ReadFilterOn
    // with ShowRead picks read_order 1 or 0 in the same way.
    bool time, mine, userOn, statusOn, done, readOn, read;
    const char* extra;
    const char* expected;  // after the permission prefix
  } cases[] = {
      {false, false, false, false, false, false, false, "", "event_type<>1024 AND timetype=0"},
      {true, false, false, false, false, false, false, "",
       "event_type<>1024 AND timetype>0 AND (time_from>='2013.01.01' AND time_to<='2013.12.31 23:59:59')"},
      {false, true, false, false, false, false, false, "", "event_type<>1024 AND timetype=0"},
      {false, true, true, false, false, false, false, "", "event_type<>1024 AND timetype=0 AND userid=7"},
      {false, false, false, true, true, false, false, "", "event_type<>1024 AND timetype=0 AND status=20"},
      {false, false, false, true, false, false, false, "", "event_type<>1024 AND timetype=0 AND status<20"},
      {false, false, false, false, false, true, true, "", "event_type<>1024 AND timetype=0 AND read_order=1"},
      {false, false, false, false, false, true, false, "", "event_type<>1024 AND timetype=0 AND read_order=0"},
      {true, true, true, true, false, true, false, "projectid=5 OR projectid=6",
       "event_type<>1024 AND timetype>0 AND (time_from>='2013.01.01' AND time_to<='2013.12.31 23:59:59') AND "
       "userid=7 AND status<20 AND read_order=0 AND (projectid=5 OR projectid=6)"},
  };
  // OnlyMine alone adds nothing here; userid=7 appears only when UserFilterOn is set too.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.expected);
    // The state belongs to dm and carries over between cases, so each case sets every flag.
    timereg::CalendarFilterState& s = timereg::CalendarFilter(*dm);
    s.TimeMode = k.time;
    s.OnlyMine = k.mine;
    s.UserFilterOn = k.userOn;
    s.StatusFilterOn = k.statusOn;
    s.ShowDone = k.done;
    s.ReadFilterOn = k.readOn;
    s.ShowRead = k.read;
    const QString f = timereg::ApplyCalendarFilter(*dm, QString::fromLatin1(k.extra));
    EXPECT_EQ(f, perm + QString::fromLatin1(k.expected));
    // The filter is also applied to CalendarTable, not only returned.
    EXPECT_EQ(dm->CalendarTable().filter(), f);
    EXPECT_EQ(s.ExtraCondition, QString::fromLatin1(k.extra));
  }
  // The order is kept, or becomes time_from when there is none.
  EXPECT_EQ(dm->CalendarTable().order(), QStringLiteral("time_from"));
  dm->CalendarTable().setOrder(QString());
  timereg::ApplyCalendarFilter(*dm, QString());
  EXPECT_EQ(dm->CalendarTable().order(), QStringLiteral("time_from"));
  dm->CalendarTable().setOrder(QStringLiteral("subject"));
  timereg::ApplyCalendarFilter(*dm, QString());
  EXPECT_EQ(dm->CalendarTable().order(), QStringLiteral("subject"));
}

TEST_F(Services, CalendarFilterKeepsOthersRowsOutWhateverTheExtraCondition) {
  clear({"calendar"});
  ASSERT_TRUE(sql->exec(QStringLiteral(
      "INSERT INTO calendar (subject, user, usergroup, rwx_group, rwx_all, timetype, event_type, projectid) VALUES "
      "('mine', 7, 100, 7, 0, 0, 0, 5), ('group', 8, 100, 7, 0, 0, 0, 6), ('private', 8, 100, 3, 0, 0, 0, 6), "
      "('other', 9, 200, 7, 0, 0, 0, 6), ('public', 9, 200, 7, 5, 0, 0, 1), ('todo', 7, 100, 7, 0, 0, 1024, 5)")));
  ASSERT_TRUE(dm->CalendarTable().open());
  // The extra condition's OR is bracketed, so it cannot widen the prefix. What remains are own or
  // group rows in projects 5 or 6 that are not event type 1024.
  timereg::ApplyCalendarFilter(*dm, QStringLiteral("projectid=5 OR projectid=6"));
  QStringList seen;
  Dataset& cal = dm->CalendarTable();
  for (cal.first(); !cal.eof(); cal.next()) seen << cal.value(QStringLiteral("subject")).toString();
  seen.sort();
  EXPECT_EQ(seen, QStringList({"group", "mine"}));
}

TEST_F(Services, HourSummaries) {
  clear({"calendar", "project", "asset", "orders"});
  ASSERT_TRUE(SetReportPeriod(QStringLiteral("2013.01.01"), QStringLiteral("2013.12.31")));
  ASSERT_TRUE(sql->exec(QStringLiteral(
      "INSERT INTO project (id, projectnumber, projectname, department) VALUES (1, 'P1', 'Hytte', 'Bygg')")));
  // Project 1 has 2 hours plus 1 at 50% for user 7 and 3 hours plus 0.5 at 100% for user 8 on 31
  // December. The project 0 row fails projectid>0, and the 2012 row falls outside the period.
  ASSERT_TRUE(sql->exec(QStringLiteral(
      "INSERT INTO calendar (userid, projectid, hours, hours_50, hours_100, time_from, time_to) VALUES "
      "(7, 1, 2, 1, 0, '2013-03-01 08:00', '2013-03-01 10:00'), (8, 1, 3, 0, 0.5, '2013-12-31 08:00', "
      "'2013-12-31 20:00'), (7, 0, 5, 0, 0, '2013-03-02 08:00', '2013-03-02 10:00'), (7, 1, 10, 0, 0, "
      "'2012-03-02 08:00', '2012-03-02 10:00')")));
  const QString head = QStringLiteral(
      "SELECT count(*) AS Antall,project.department as Avdeling,project.projectnumber AS Prosjektnummer,"
      "project.projectname AS Prosjekt,sum(hours) AS Timer,sum(hours_50) AS \"50%\",sum(hours_100) AS \"100%\","
      "sum(hours)+sum(hours_50)+sum(hours_100) AS Total FROM calendar LEFT JOIN project ON "
      "calendar.projectid=project.id where projectid>0");
  // There is no space between the closing bracket and GROUP BY, and the expected text must match
  // exactly.
  const QString period = QStringLiteral(" AND (time_from>='2013.01.01' AND time_to<='2013.12.31 23:59:59')GROUP BY projectid");
  struct Case {
    bool mine;
    const char* condition;
    int count;
    double hours, total;
  } cases[] = {{false, "", 2, 5, 6.5}, {true, " and calendar.userid=7", 1, 2, 3}};
  for (const Case& k : cases) {
    // Here OnlyMine alone adds the userid condition, unlike the calendar filter, which also needs
    // UserFilterOn.
    timereg::CalendarFilter(*dm).OnlyMine = k.mine;
    EXPECT_EQ(timereg::HoursByProject(*dm), head + QString::fromLatin1(k.condition) + period);
    Dataset& q = dm->CalProQuery();
    ASSERT_TRUE(q.isOpen());
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.value(QStringLiteral("Antall")).toInt(), k.count);
    EXPECT_EQ(q.value(QStringLiteral("Prosjektnummer")).toString(), QStringLiteral("P1"));
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("Timer")).toDouble(), k.hours);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("Total")).toDouble(), k.total);
    // The alias 50% is quoted in the SQL, and the field can be reached under that name.
    EXPECT_TRUE(q.hasField(QStringLiteral("50%")));
  }
  // The other two summaries, whole texts.
  const QString sums = QStringLiteral(
      "sum(hours) AS Timer,sum(hours_50) AS \"50%\",sum(hours_100) AS \"100%\",sum(hours)+sum(hours_50)+"
      "sum(hours_100) AS Total FROM calendar ");
  const QString span = QStringLiteral(" AND (time_from>='2013.01.01' AND time_to<='2013.12.31 23:59:59')");
  timereg::CalendarFilter(*dm).OnlyMine = true;
  EXPECT_EQ(timereg::HoursByAsset(*dm),
            QStringLiteral("SELECT count(*) AS Antall, asset.serial as Serienummer, asset.assetnumber AS Utstyrnummer,"
                           "asset.assetname AS Utstyr,") +
                sums + QStringLiteral("LEFT JOIN asset ON calendar.assetid=asset.id where assetid>0 and calendar.userid=7") +
                span + QStringLiteral("GROUP BY assetid"));
  EXPECT_TRUE(dm->CalProQuery().isOpen());
  timereg::CalendarFilter(*dm).OnlyMine = false;
  EXPECT_EQ(timereg::HoursByOrder(*dm),
            QStringLiteral("SELECT count(*) AS Antall,orders.department as Avdeling,orders.ordernumber AS Ordrenummer,"
                           "orders.subject AS Ordre,") +
                sums + QStringLiteral("LEFT JOIN orders ON calendar.orderid=orders.id where orderid>0") + span +
                QStringLiteral("GROUP BY orderid"));
  EXPECT_TRUE(dm->CalProQuery().isOpen());
}

TEST_F(Services, ExecuteSqlLogsFailuresWithPasswordsMasked) {
  ScriptedAnswers answers;
  // Two statements separated by a ';' and a newline both run, so the sum is 1+2=3.
  EXPECT_TRUE(dm->ExecuteSql(QStringLiteral("CREATE TABLE x1 (a int);\nINSERT INTO x1 VALUES (1), (2)")));
  EXPECT_EQ(one(QStringLiteral("SELECT SUM(a) FROM x1")).toInt(), 3);
  EXPECT_TRUE(logLinesWith(QStringLiteral("SQL")).isEmpty());  // not verbose

  // The failure logs one SQL ERROR line ending in the statement and leaves that statement as
  // SQLCommand's text.
  EXPECT_FALSE(dm->ExecuteSql(QStringLiteral("SELEC nonsense")));
  const QStringList errors = logLinesWith(QStringLiteral("SQL ERROR: "));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].endsWith(QStringLiteral(" SQL ERROR: SELEC nonsense")));
  EXPECT_EQ(dm->SQLCommand().text(), QStringLiteral("SELEC nonsense"));

  // Verbose: every statement logged; passwords never reach the log.
  SetVerboseLogging(true);
  const QString pw = QStringLiteral("SET PASSWORD FOR 'nosuchuser'@'%' = PASSWORD('hemmelig')");
  // This fails because the user does not exist, which also produces the error line checked below.
  EXPECT_FALSE(dm->ExecuteSql(pw));
  // The password inside PASSWORD(...) is replaced by *** in both the verbose SQL line and the
  // error line.
  EXPECT_EQ(logLinesWith(QStringLiteral("SQL: SET PASSWORD FOR 'nosuchuser'@'%' = PASSWORD('***')")).size(), 1);
  EXPECT_EQ(logLinesWith(QStringLiteral("SQL ERROR: SET PASSWORD FOR 'nosuchuser'@'%' = PASSWORD('***')")).size(), 1);
  EXPECT_TRUE(logLinesWith(QStringLiteral("hemmelig")).isEmpty());
  SetVerboseLogging(false);
  EXPECT_TRUE(answers.messages().isEmpty());
  // x1 is not among the tables clear() empties, so it is dropped here.
  ASSERT_TRUE(sql->exec(QStringLiteral("DROP TABLE x1")));
}

TEST_F(Services, ScriptsRunStatementByStatementAndStopAtTheFirstError) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("script.sql"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Statement 3 fails. The ';' inside the quoted 'a;b' must not end a statement, or the numbering
  // checked below would shift.
  f.write("-- test script\nCREATE TABLE s1 (a varchar(20));\nINSERT INTO s1 VALUES ('a;b');\n"
          "INSERT INTO nosuchtable VALUES (1);\nINSERT INTO s1 VALUES ('never');\n");
  f.close();
  // The run stops at statement 3, so 'never' is not inserted and s1 holds only 'a;b'.
  EXPECT_FALSE(dm->RunSqlScript(path));
  EXPECT_EQ(one(QStringLiteral("SELECT GROUP_CONCAT(a) FROM s1")).toString(), QStringLiteral("a;b"));
  EXPECT_EQ(logLinesWith(QStringLiteral("Kjører SQL-script: ") + path).size(), 1);
  EXPECT_EQ(logLinesWith(QStringLiteral("SQL-Script ERROR: ") + path).size(), 1);
  const QStringList detail = logLinesWith(QStringLiteral("setning 3 (linje 4)"));
  ASSERT_EQ(detail.size(), 1);
  EXPECT_TRUE(detail[0].contains(QStringLiteral("nosuchtable")));
  EXPECT_EQ(dm->SQLCommand().failedStatement(), 3);
  ASSERT_TRUE(sql->exec(QStringLiteral("DROP TABLE s1")));
  // A missing script file also returns false.
  EXPECT_FALSE(dm->RunSqlScript(dir.filePath(QStringLiteral("missing.sql"))));

  // The schema itself loads through the script runner.
  test::TestDatabase empty(QStringLiteral("script_schema"), test::TestDatabase::Empty);
  test::RegisteredModule other;
  ASSERT_TRUE(other.Connect(empty.params()));
  EXPECT_TRUE(other.RunSqlScript(test::SourcePath(QStringLiteral("schema/bedrivo.sql"))));
  db::Result r;
  ASSERT_TRUE(other.connection().query(QStringLiteral("SHOW TABLES"), r));
  // One statement per table, and the first rows of the number counters.
  EXPECT_EQ(r.rowCount() + 1, other.SQLCommand().statementsRun());
  EXPECT_GE(r.rowCount(), 25);
  // Opening the order table on the loaded schema shows it has the columns the datasets expect.
  EXPECT_TRUE(other.OrderTable().open()) << other.OrderTable().lastError().toStdString();
}

TEST_F(Services, IdsByNumberLeaveTheSharedTablesAlone) {
  clear({"project", "users", "contact", "subproject", "asset", "product"});
  ASSERT_TRUE(sql->exec(QStringLiteral(
      "INSERT INTO project (id, projectnumber, projectstatus) VALUES (1, 'P-100', 10), (2, 'P-200', 10), (3, "
      "'P-300', 5), (4, 'p-100', 10)")));
  ASSERT_TRUE(sql->exec(QStringLiteral(
      "INSERT INTO users (id, initials, realname) VALUES (1, 'KAR', 'Kari Hansen'), (2, 'XY', 'Kari'), (3, 'KARI', "
      "'Karianne')")));
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO contact (id, realname, companyid) VALUES (5, 'Per Olsen', 3)")));
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO subproject (id, systemnumber) VALUES (6, 'S-1')")));
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO asset (id, assetnumber) VALUES (7, 'U-1')")));
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO product (id, productcode) VALUES (8, 'ABC-1')")));

  Dataset& projects = dm->ProjectTable();
  ASSERT_TRUE(projects.open());  // filtered on projectstatus=10
  ASSERT_TRUE(projects.last());
  // The cursor is remembered to show the lookups do not move it.
  const qint64 at = projects.currentId();
  EXPECT_EQ(planned::FindProjectId(*dm, QStringLiteral("p-100")), 1);  // no case, the first id
  EXPECT_EQ(planned::FindProjectId(*dm, QStringLiteral("P-300")), 3);  // outside the table's filter
  EXPECT_EQ(projects.filter(), QStringLiteral("projectstatus=10"));
  EXPECT_EQ(projects.currentId(), at);
  // An empty number finds nothing and returns 0.
  EXPECT_EQ(planned::FindProjectId(*dm, QString()), 0);
  EXPECT_EQ(planned::FindProjectId(*dm, QStringLiteral("P-999")), 0);
  // Quotes and a comment marker find nothing.
  EXPECT_EQ(planned::FindProjectId(*dm, QStringLiteral("' OR 1=1 --")), 0);
  EXPECT_EQ(planned::FindProjectId(*dm, QStringLiteral("P-%")), 0);  // no wildcards in an exact lookup

  EXPECT_EQ(staff::FindUserId(*dm, QStringLiteral("kar")), 1);   // three letters: initials
  EXPECT_EQ(staff::FindUserId(*dm, QStringLiteral("kari")), 2);  // four: full name
  EXPECT_EQ(staff::FindUserId(*dm, QStringLiteral("KARIANNE")), 3);

  // The contact query is narrowed to a company the contact is not in; the lookup still finds the
  // contact and leaves the filter and rows unchanged.
  dm->ContactQueryParts().filter = QStringLiteral("companyid=4");
  ASSERT_TRUE(dm->RebuildContactQuery());
  EXPECT_EQ(crm::FindContactId(*dm, QStringLiteral("per olsen")), 5);
  EXPECT_EQ(dm->ContactQueryParts().filter, QStringLiteral("companyid=4"));
  EXPECT_EQ(dm->ContactQuery().rowCount(), 0);
  EXPECT_EQ(planned::FindSubProjectId(*dm, QStringLiteral("s-1")), 6);
  EXPECT_EQ(planned::FindAssetId(*dm, QStringLiteral("u-1")), 7);
  EXPECT_EQ(products::FindProductId(*dm, QStringLiteral("abc-1")), 8);
  // None of the lookups caused an SQL error.
  EXPECT_TRUE(logLinesWith(QStringLiteral("SQL ERROR")).isEmpty());
}

TEST_F(Services, EnsureLookupTablesOpen) {
  // In a fresh module the six lookup datasets start closed.
  for (Dataset* d : {&dm->CompanyTable(), &dm->ProjectTable(), &dm->SubProjectTable(), &dm->AssetTable(),
                     &dm->UserTable(), &dm->ContactQuery()})
    EXPECT_FALSE(d->isOpen());
  ASSERT_TRUE(dm->OrderTable().open());
  // Opens each of the six lookup datasets that is closed.
  dm->EnsureLookupTablesOpen();
  for (Dataset* d : {&dm->CompanyTable(), &dm->ProjectTable(), &dm->SubProjectTable(), &dm->AssetTable(),
                     &dm->UserTable(), &dm->ContactQuery()})
    EXPECT_TRUE(d->isOpen()) << d->name().toStdString();
}

}  // namespace
