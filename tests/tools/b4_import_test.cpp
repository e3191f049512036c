// The import of the previous generation's export files against the real database: what
// each file's lines become (good, short and bad lines), the files' transactions (a re-run
// ends the same, a cancel or a failure leaves the table as it was), the summary, and a
// set of files that fills an empty database.
#include "crm/crm_db_fixture.h"
#include "foundation/encodings.h"
#include "registers/sales/document_totals.h"
#include "tools/b4import/b4_import.h"

#include <QDateTime>

namespace bedrivo::b4import {
namespace {

// Turns a UTF-8 literal into a QString, so the names with Æ, Ø and å compare correctly.
QString U(const char* s) { return QString::fromUtf8(s); }

// A line of the export: every field quoted, "','" between them.
QString Line(const QStringList& fields) { return QLatin1Char('\'') + fields.join(QStringLiteral("','")) + QLatin1Char('\''); }
// Fields at their positions (1-based), empty between.
QString LineAt(const QMap<int, QString>& at) {
  // Missing keys give empty fields. For example, {{1,"A"},{3,"C"}} becomes 'A','','C'.
  QStringList f;
  // An empty map still gives one empty field ('') rather than a line with no fields.
  const int last = at.isEmpty() ? 1 : at.lastKey();
  for (int i = 1; i <= last; ++i) f << at.value(i);
  return Line(f);
}

// Each test starts with the listed tables emptied and with OL/ola as the operator. The staff
// import gives the OL row that login.
class B4Import : public test::CrmDbTest {
 protected:
  void SetUp() override {
    test::CrmDbTest::SetUp();
    for (const char* t : {"accounts", "asset", "project", "subproject", "entries", "po", "invoice", "items", "calendar"})
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
    App().user.CurrentUserInitials = U("OL");
    App().user.CurrentUserName = U("ola");
  }
  QString folder() { return env.exportFolder(); }
  // An export file: the header line, then the lines, CR LF, in Windows-1252 or UTF-8.
  void writeFile(B4Kind kind, const QStringList& lines, bool utf8 = false) {
    // The lines are joined by CR LF with a CR LF at the end. An empty string in `lines` becomes a
    // blank line, and it still counts in the file's line numbers.
    const QString text = U("'header'\r\n") + lines.join(U("\r\n")) + U("\r\n");
    // Windows-1252 is the default. Setting utf8 writes the same text as UTF-8, so the import must
    // read both.
    test::WriteAll(folder() + B4FileName(kind), utf8 ? text.toUtf8() : EncodeWindows1252(text));
  }
  B4FileResult importFile(B4Kind kind, const B4Options& o = {}, const B4Progress& p = {}) {
    // Imports one kind's file from the test folder. By default it uses no options and no progress
    // callback.
    return ImportB4File(*dm, kind, folder() + B4FileName(kind), o, p);
  }
  // The table's rows without the columns that change by themselves, for comparing.
  QStringList rows(const QString& table) {
    // Returns each row as its cells joined by '|', ordered by id. Two snapshots of a table can
    // then be compared as string lists.
    db::Result r;
    EXPECT_TRUE(sql->query(QStringLiteral("SELECT * FROM `%1` ORDER BY id").arg(table), r));
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
      QStringList cells;
      for (int c = 0; c < r.columnCount(); ++c)
        if (r.columns().at(c) != QLatin1String("updated") && r.columns().at(c) != QLatin1String("created"))
          cells << r.value(i, c).toString();
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }
};

// Trailing blanks in a field are cut ("B  " becomes "B") but leading ones are kept (" C"). The
// line's CR LF is not part of the last field.
TEST_F(B4Import, LinesSplitIntoFieldsAndShortLinesEndInEmptyFields) {
  const QStringList f = SplitB4Line(U("'A','B  ',' C'\r\n"));
  EXPECT_EQ(f, (QStringList{U("A"), U("B"), U(" C")}));
  // Asking past the last field gives an empty string; B4Field is 1-based.
  EXPECT_EQ(B4Field(f, 4), QString());  // not the last field again
  EXPECT_EQ(B4Field(SplitB4Line(U("'A','B'")), 2), U("B"));
  EXPECT_EQ(B4Field(SplitB4Line(U("''")), 1), QString());
}

// Each file's mapping on good, short and bad lines; `expect` holds "column=value" the row
// must have, `error` a part of the reason for refusing it.
TEST_F(B4Import, EachFileMapsItsFields) {
  // These rows are what the lookups find by number or initials: user PK, project P-7, subproject
  // S-1 under it, and asset U-9. Their ids are compared with the mapped foreign keys.
  insert(U("users"), {{"initials", U("PK")}, {"realname", U("Per Kro")}});
  const qint64 project = insert(U("project"), {{"projectnumber", U("P-7")}});
  const qint64 sub = insert(U("subproject"), {{"systemnumber", U("S-1")}, {"project", project}});
  const qint64 asset = insert(U("asset"), {{"assetnumber", U("U-9")}});
  const qint64 user = one(U("SELECT id FROM users WHERE initials='PK'")).toLongLong();
  // Each case has a label, a file kind, a line, the "column=value" texts the row must contain, and
  // either nullptr for an accepted line or a part of the refusal reason.
  struct Case {
    const char* what;
    B4Kind kind;
    QString line;
    QStringList expect;
    const char* error;
  };
  // Some mappings shown here: a staff line without field 24 "True" becomes inactive with usergroup
  // 149, while an active line gets 100; project status 0/1/2 becomes 5/10/20; a VAT rate of 25 %
  // gives vatcode 0, 15 % gives 1, and no VAT field gives 4; a time ending at 24:00 moves to the
  // next day's midnight; product codes get the prefix from the options.
  const Case cases[] = {
      {"staff, active", B4Kind::Staff,
       LineAt({{1, U("KN")}, {2, U("3")}, {3, U("Kari Nordmann")}, {10, U("Montør")}, {24, U("True")}, {31, U("k@x.no")}}),
       {U("initials=KN"), U("usertag=3"), U("realname=Kari Nordmann"), U("title=Montør"), U("activ=1"),
        U("usergroup=100"), U("defaultgroup=100"), U("email=k@x.no")},
       nullptr},
      {"staff, short line: inactive", B4Kind::Staff, Line({U("KN"), U("x")}),
       {U("initials=KN"), U("usertag=0"), U("activ=0"), U("usergroup=149")}, nullptr},
      {"contact", B4Kind::Contacts, Line({U("12"), U("Ola"), U("1"), U("2"), U("3"), U("o@x.no"), U("Salg"), U("Sjef"), U(""), U("4")}),
       {U("companyid=12"), U("realname=Ola"), U("internalphone=1"), U("telefax=3"), U("homephone=4")}, nullptr},
      {"company with contact person", B4Kind::Companies,
       LineAt({{1, U("Bygg AS")}, {6, U("Kari")}, {9, U("999")}, {10, U("42")}, {12, U("False")}, {15, U("True")},
               {18, U("True")}, {32, U("1500")}}),
       {U("id=42"), U("companyname=Bygg AS"), U("partner=1"), U("customer=1"), U("accountnr=1500")}, nullptr},
      {"company, id not a number", B4Kind::Companies, LineAt({{1, U("Bygg AS")}, {10, U("4x")}}), {}, "ugyldig id"},
      {"company, short line", B4Kind::Companies, Line({U("Bygg AS")}), {}, "felt 10"},
      {"account", B4Kind::Accounts, LineAt({{1, U("1920")}, {2, U("Bank")}, {3, U("10,5")}, {11, U("True")}}),
       {U("id=1920"), U("account=1920"), U("accountname=Bank"), U("sum=10.5"), U("bankaccount=1")}, nullptr},
      {"account, letters in the sum", B4Kind::Accounts, LineAt({{1, U("1920")}, {3, U("10kr")}}), {}, "felt 3"},
      {"equipment, date and time combine", B4Kind::Equipment,
       LineAt({{1, U("U-1")}, {4, U("Pumpe")}, {9, U("01.03.2013")}, {10, U("14:30")}, {12, U("7")}, {35, U("1200")}}),
       {U("assetnumber=U-1"), U("installed=2013-03-01T14:30:00"), U("runhours=7"), U("watt=1200")}, nullptr},
      {"equipment, bad date", B4Kind::Equipment, LineAt({{1, U("U-1")}, {9, U("31.02.2013")}}), {}, "ugyldig dato"},
      {"project, status 0", B4Kind::Projects,
       LineAt({{1, U("P-1")}, {6, U("Gate 1")}, {7, U("0150")}, {8, U("Oslo")}, {33, U("PK")}, {36, U("0")}}),
       {U("projectnumber=P-1"), U("projectlocation=Gate 1\r\n0150 Oslo"), U("internalcontact=%1").arg(user),
        U("projectstatus=5")},
       nullptr},
      {"project, status 1", B4Kind::Projects, LineAt({{1, U("P-1")}, {36, U("1")}}), {U("projectstatus=10")}, nullptr},
      {"project, status 2", B4Kind::Projects, LineAt({{1, U("P-1")}, {36, U("2")}}), {U("projectstatus=20")}, nullptr},
      {"subproject", B4Kind::Subprojects, LineAt({{1, U("S-2")}, {3, U("02.01.2014")}, {22, U("5")}}),
       {U("systemnumber=S-2"), U("startdate=2014-01-02"), U("project=5")}, nullptr},
      {"posting, 25 %", B4Kind::Entries,
       LineAt({{1, U("9")}, {2, U("05.05.2015")}, {5, U("100.50")}, {6, U("1920")}, {7, U("3000")}, {8, U("P-7")},
               {10, U("U-9")}, {15, U("25%")}}),
       {U("entryno=9"), U("entrydate=2015-05-05"), U("sum=100.5"), U("to_account=1920"), U("from_account=3000"),
        U("projectid=%1").arg(project), U("assetid=%1").arg(asset), U("vatcode=0")},
       nullptr},
      {"posting, 15 % through the VAT rates", B4Kind::Entries, LineAt({{1, U("9")}, {15, U("15%")}}), {U("vatcode=1")}, nullptr},
      {"posting, no VAT field", B4Kind::Entries, LineAt({{1, U("9")}}), {U("vatcode=4")}, nullptr},
      {"posting, unknown rate", B4Kind::Entries, LineAt({{1, U("9")}, {15, U("7%")}}), {}, "momssats"},
      {"order", B4Kind::Orders,
       LineAt({{1, U("1001")}, {3, U("Ikke startet")}, {8, U("PK")}, {15, U("42")}, {16, U("Kari")}, {17, U("Gate 1")},
               {18, U("0150")}, {19, U("Oslo")}, {20, U("15.03.2013")}, {21, U("01.03.2013")}, {26, U("P-7")},
               {43, U("False")}, {54, U("notat")}}),
       {U("id=1001"), U("ordernumber=1001"), U("status=Ikke startet"), U("userid=%1").arg(user), U("companyid=42"),
        U("deliveryaddress=Kari\r\nGate 1\r\n0150 Oslo"), U("deliverydate=2013-03-15"), U("orderdate=2013-03-01"),
        U("projectid=%1").arg(project), U("vatcode=4"), U("object_text=notat")},
       nullptr},
      {"order, delivery date in another form", B4Kind::Orders, LineAt({{1, U("1002")}, {20, U("2013-03-15")}}),
       {U("id=1002")}, nullptr},
      {"order, id not a number", B4Kind::Orders, LineAt({{1, U("O-1")}}), {}, "ugyldig id"},
      {"invoice, paid", B4Kind::Invoices,
       LineAt({{1, U("7")}, {3, U("Betalt")}, {42, U("01.04.2013")}, {48, U("125")}, {49, U("02.04.2013")}, {53, U("True")}}),
       {U("payd=1"), U("payd_date=2013-04-02"), U("sum_paid=125"), U("credit=1")}, nullptr},
      {"order line", B4Kind::OrderLines,
       LineAt({{1, U("1001")}, {2, U("A-1")}, {3, U("Rør")}, {4, U("10")}, {5, U("3")}, {14, U("2")}, {19, U("01.03.2013")}}),
       {U("orderid=1001"), U("productcode=A-1"), U("price=10"), U("itemcount=3"), U("itemdelivered=2"), U("volume=2"),
        U("date=2013-03-01")},
       nullptr},
      {"purchase line", B4Kind::PurchaseLines, LineAt({{1, U("5")}, {2, U("A-1")}}), {U("poid=5")}, nullptr},
      {"line, document not a number", B4Kind::InvoiceLines, LineAt({{1, U("")}, {2, U("A-1")}}), {}, "ugyldig id"},
      {"line, bad count", B4Kind::OfferLines, LineAt({{1, U("3")}, {5, U("tre")}}), {}, "felt 5"},
      {"time, to midnight", B4Kind::TimeRegistrations,
       LineAt({{2, U("01.03.2013")}, {3, U("22:00")}, {4, U("24:00")}, {6, U("PK")}, {7, U("2")}, {16, U("0")},
               {20, U("Ja")}, {22, U("Nei")}}),
       {U("time_from=2013-03-01T22:00:00"), U("time_to=2013-03-02T00:00:00"), U("userid=%1").arg(user), U("hours=2"),
        U("timetype=1"), U("read_order=1"), U("status=20"), U("priority=5")},
       nullptr},
      {"time, type 17 on a project", B4Kind::TimeRegistrations,
       LineAt({{2, U("01.03.2013")}, {10, U("12")}, {11, U("S-1")}, {16, U("17")}}),
       {U("timetype=16"), U("timetype2=17"), U("event_type=24")}, nullptr},
      {"time, subproject and equipment", B4Kind::TimeRegistrations,
       LineAt({{10, U("12")}, {11, U("S-1")}, {12, U("U-9")}}),
       {U("systemid=%1").arg(sub), U("assetid=%1").arg(asset), U("event_type=5")}, nullptr},
      {"time, order", B4Kind::TimeRegistrations, LineAt({{10, U("")}, {11, U("1001")}}), {U("orderid=1001")}, nullptr},
      {"time, bad start", B4Kind::TimeRegistrations, LineAt({{2, U("01.03.2013")}, {3, U("25:99")}}), {}, "ugyldig tid"},
      {"product", B4Kind::Products,
       LineAt({{1, U("A-1")}, {3, U("Rør")}, {7, U("100")}, {15, U("30")}, {16, U("True")}, {20, U("5")}, {34, U("True")}}),
       {U("productcode=X-A-1"), U("cost=100"), U("addpercent=30"), U("insale=5"), U("ownproduction=1")}, nullptr},
      {"product, mark-up as an amount", B4Kind::Products, LineAt({{1, U("A-2")}, {15, U("30")}, {16, U("False")}}),
       {U("addsum=30")}, nullptr},
      {"product, no code", B4Kind::Products, LineAt({{3, U("Rør")}}), {}, "varenummer"},
  };
  B4Options options;
  // The prefix is put in front of each product code ("A-1" becomes "X-A-1"). A line with no code
  // is refused.
  options.productPrefix = U("X-");
  // The lookups are built after the rows inserted above, so PK, P-7, S-1 and U-9 can be resolved.
  B4Lookups lookups(*dm);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only maps the line; no row is written.
    const B4Row row = MapB4Line(c.kind, SplitB4Line(c.line), lookups, options);
    // A refused line carries its reason and no values at all, not even the fields that parsed.
    if (c.error) {
      EXPECT_TRUE(row.error.contains(U(c.error))) << row.error.toStdString();
      EXPECT_TRUE(row.values.isEmpty());
      continue;
    }
    EXPECT_TRUE(row.error.isEmpty()) << row.error.toStdString();
    QStringList got;
    // Dates and date-times are turned into ISO text, so the expected values read like
    // "2013-03-01T14:30:00". Other values use their plain toString.
    for (const auto& [column, value] : row.values) {
      const QString text = value.typeId() == QMetaType::QDateTime ? value.toDateTime().toString(Qt::ISODate)
                           : value.typeId() == QMetaType::QDate   ? value.toDate().toString(Qt::ISODate)
                                                                  : value.toString();
      got << column + QLatin1Char('=') + text;
    }
    // Only containment is checked, so a row may have columns that the case does not list.
    for (const QString& e : c.expect) EXPECT_TRUE(got.contains(e)) << e.toStdString() << " in " << got.join(U(", ")).toStdString();
  }
  // The delivery date of another form is left out; the company's contact person is made.
  const B4Row other = MapB4Line(B4Kind::Orders, SplitB4Line(LineAt({{1, U("1002")}, {20, U("2013-03-15")}})), lookups);
  for (const auto& v : other.values) EXPECT_NE(v.first, U("deliverydate"));
  const B4Row company = MapB4Line(B4Kind::Companies, SplitB4Line(LineAt({{1, U("B")}, {6, U("Kari")}, {9, U("999")}, {10, U("42")}})), lookups);
  // Field 6 becomes the company's contact person name, for the import to create. With field 6
  // empty, there is no contact name.
  EXPECT_EQ(company.contactName, U("Kari"));
  const B4Row alone = MapB4Line(B4Kind::Companies, SplitB4Line(LineAt({{1, U("B")}, {10, U("42")}})), lookups);
  EXPECT_TRUE(alone.contactName.isEmpty());
}

// A Windows-1252 staff file with a blank line and a line whose initials are too long, checked
// through the database and the summary text.
TEST_F(B4Import, StaffFileInWindows1252WithRejectedRowsAndItsSummary) {
  insert(U("users"), {{"initials", U("GML")}, {"username", U("gammel")}});
  writeFile(B4Kind::Staff, {LineAt({{1, U("OL")}, {3, U("Ola Ærlig")}, {24, U("True")}}),
                            U(""),
                            LineAt({{1, U("KN")}, {3, U("Kari Øst")}, {24, U("False")}}),
                            LineAt({{1, U("TOLANGEINITIALER")}, {3, U("For lang")}})});
  const B4FileResult r = importFile(B4Kind::Staff);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.lines, 3);
  EXPECT_EQ(r.imported, 2);
  EXPECT_EQ(r.rejected, 1);
  ASSERT_EQ(r.rejections.size(), 1);
  EXPECT_TRUE(r.rejections[0].startsWith(U("linje 5: "))) << r.rejections[0].toStdString();
  EXPECT_EQ(column(U("SELECT realname FROM users ORDER BY realname")), (QStringList{U("Kari Øst"), U("Ola Ærlig")}));
  // The operator's line keeps the login.
  EXPECT_EQ(one(U("SELECT username FROM users WHERE initials='OL'")).toString(), U("ola"));
  EXPECT_EQ(App().user.CurrentUserId, one(U("SELECT id FROM users WHERE initials='OL'")).toInt());
  // Field 24 "False" makes KN inactive, which gives usergroup 149.
  EXPECT_EQ(one(U("SELECT usergroup FROM users WHERE initials='KN'")).toInt(), 149);

  // A run result is built by hand so that B4Summary can be tested without a folder import.
  B4RunResult run;
  run.files << r;
  run.ok = true;
  const QString summary = B4Summary(run);
  EXPECT_TRUE(summary.contains(U("ansatt_.csv: 3 linjer, 2 importert, 1 avvist"))) << summary.toStdString();
  // Each refusal is listed under its file, indented by two blanks.
  EXPECT_TRUE(summary.contains(U("  linje 5: "))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(U("Totalt: 3 linjer, 2 importert, 1 avvist"))) << summary.toStdString();
}

// A file that is missing and a file with no header line both fail before any write. The project
// row inserted first is still the only row.
TEST_F(B4Import, UnreadableOrEmptyFilesLeaveTheTableAsItWas) {
  insert(U("project"), {{"projectnumber", U("P-1")}});
  const QStringList before = rows(U("project"));
  const B4FileResult missing = importFile(B4Kind::Projects);
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.error.contains(U("Feil under åpning"))) << missing.error.toStdString();
  test::WriteAll(folder() + B4FileName(B4Kind::Projects), QByteArray());
  const B4FileResult empty = importFile(B4Kind::Projects);
  EXPECT_FALSE(empty.ok);
  EXPECT_TRUE(empty.error.contains(U("overskriftslinje"))) << empty.error.toStdString();
  EXPECT_EQ(rows(U("project")), before);
}

// 600 orders are imported twice, and the second run must leave identical rows. Then a cancelled
// run and a run blocked by a lock on the server must both leave the first result untouched.
TEST_F(B4Import, ReRunningAFileEndsTheSameAndACancelKeepsTheTable) {
  QStringList lines;
  for (int i = 1; i <= 600; ++i)
    lines << LineAt({{1, QString::number(1000 + i)}, {3, U("Ikke startet")}, {4, U("Ordre %1").arg(i)}, {21, U("01.03.2013")}});
  writeFile(B4Kind::Orders, lines);
  const B4FileResult first = importFile(B4Kind::Orders);
  ASSERT_TRUE(first.ok) << first.error.toStdString();
  EXPECT_EQ(first.imported, 600);
  const QStringList once = rows(U("orders"));
  ASSERT_EQ(once.size(), 600);
  const B4FileResult second = importFile(B4Kind::Orders);
  ASSERT_TRUE(second.ok) << second.error.toStdString();
  EXPECT_EQ(rows(U("orders")), once);

  // A cancel half way, and a file that fails on the server, leave it as it was.
  lines.clear();
  // The new ids are 5001–5600, so the id locked below (5300) is one of the file's ids.
  for (int i = 1; i <= 600; ++i) lines << LineAt({{1, QString::number(5000 + i)}, {4, U("Ny %1").arg(i)}});
  writeFile(B4Kind::Orders, lines);
  int calls = 0;
  // The callback returns true on its first call and false on its second, which cancels the file.
  // The run reports cancelled, and none of its rows remain.
  const B4FileResult cancelled = importFile(B4Kind::Orders, {}, [&](B4Kind, qint64, qint64, int, int) { return ++calls < 2; });
  EXPECT_FALSE(cancelled.ok);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(rows(U("orders")), once);

  // Another workstation holds a row of the table: the file cannot be written and is
  // rolled back whole.
  ASSERT_TRUE(dm->connection().exec(U("SET SESSION innodb_lock_wait_timeout=1")));
  // A second session's open transaction inserts id 5300 and holds it. The import needs that id as
  // well.
  ASSERT_TRUE(sql->exec(U("BEGIN")));
  ASSERT_TRUE(sql->exec(U("INSERT INTO orders (id, ordernumber) VALUES (5300, 'låst')")));
  const B4FileResult failed = importFile(B4Kind::Orders);
  // The rollback comes after the import has returned, so the lock was held during the whole
  // import.
  ASSERT_TRUE(sql->exec(U("ROLLBACK")));
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.error.isEmpty());
  EXPECT_EQ(rows(U("orders")), once);
}

// Five export files, with a rejected line among them, go into emptied tables. The test checks the
// links between the tables, the totals, and the confirmation text.
TEST_F(B4Import, AFolderFillsAnEmptyDatabase) {
  writeFile(B4Kind::Staff, {LineAt({{1, U("OL")}, {3, U("Ola")}, {24, U("True")}})});
  // The companies file alone is written as UTF-8.
  writeFile(B4Kind::Companies, {LineAt({{1, U("Bygg AS")}, {6, U("Kari Kunde")}, {9, U("999")}, {10, U("42")}, {18, U("True")}})},
            true);
  writeFile(B4Kind::Orders, {LineAt({{1, U("1001")}, {3, U("Ikke startet")}, {7, U("Per Ny")}, {8, U("OL")}, {15, U("42")}}),
                             LineAt({{1, U("1002")}, {3, U("Faktura")}, {7, U("Kari Kunde")}, {15, U("42")}, {43, U("False")}})});
  writeFile(B4Kind::OrderLines, {LineAt({{1, U("1001")}, {2, U("A-1")}, {4, U("100")}, {5, U("3")}, {8, U("60")}, {14, U("1")}}),
                                 LineAt({{1, U("1002")}, {2, U("A-1")}, {4, U("50")}, {5, U("2")}, {14, U("2")}}),
                                 LineAt({{1, U("x")}, {2, U("A-1")}})});
  writeFile(B4Kind::Products, {LineAt({{1, U("A-1")}, {3, U("Rør")}, {7, U("60")}, {20, U("99")}})});
  // The line and record screens' context must not leak into the lines.
  App().doc.CurrentOrderId = 77;
  App().doc.CurrentProjectId = 5;
  // Only the kinds that have a file in the folder are returned, in this order.
  const QList<B4Kind> kinds = B4KindsInFolder(folder());
  EXPECT_EQ(kinds, (QList<B4Kind>{B4Kind::Staff, B4Kind::Companies, B4Kind::Orders, B4Kind::OrderLines, B4Kind::Products}));
  B4Options o;
  o.emptyItems = true;
  o.emptyProducts = true;
  const B4RunResult run = ImportB4Folder(*dm, folder(), kinds, o);
  ASSERT_TRUE(run.ok) << run.error.toStdString() << B4Summary(run).toStdString();
  EXPECT_EQ(App().doc.CurrentOrderId, 77);

  EXPECT_EQ(one(U("SELECT COUNT(*) FROM company WHERE id=42 AND customer=1")).toInt(), 1);
  // The company's field 6 and field 9 create the contact Kari Kunde with mobile phone 999, and she
  // becomes the company's default contact.
  const qint64 kari = one(U("SELECT id FROM contact WHERE realname='Kari Kunde'")).toLongLong();
  EXPECT_EQ(one(U("SELECT defaultcontact FROM company WHERE id=42")).toLongLong(), kari);
  EXPECT_EQ(one(U("SELECT mobilephone FROM contact WHERE id=?"), {kari}).toString(), U("999"));
  // The order's contact is found by name, or made with the order's company.
  EXPECT_EQ(one(U("SELECT external_contact FROM orders WHERE id=1002")).toLongLong(), kari);
  EXPECT_EQ(one(U("SELECT companyid FROM contact WHERE realname='Per Ny'")).toInt(), 42);
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM contact WHERE realname='Kari Kunde'")).toInt(), 1);
  // Lines: their document's VAT, what was delivered as booked, no links from the screens.
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM items")).toInt(), 2);
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM items WHERE projectid<>0")).toInt(), 0);
  // Order 1001's line has field 14 = 1, which becomes the volume.
  EXPECT_EQ(one(U("SELECT volume FROM items WHERE orderid=1001")).toDouble(), 1.0);
  // Order 1002's field 43 is "False", so its line takes the order's VAT code 4.
  EXPECT_EQ(one(U("SELECT VATcode FROM items WHERE orderid=1002")).toInt(), 4);
  // Every document summed after its lines, whatever its status.
  EXPECT_DOUBLE_EQ(one(U("SELECT ordertotal FROM orders WHERE id=1001")).toDouble(), 300.0);
  EXPECT_DOUBLE_EQ(one(U("SELECT orderVAT FROM orders WHERE id=1001")).toDouble(), 75.0);
  EXPECT_DOUBLE_EQ(one(U("SELECT ordercost FROM orders WHERE id=1001")).toDouble(), 180.0);
  EXPECT_DOUBLE_EQ(one(U("SELECT ordertotal FROM orders WHERE id=1002")).toDouble(), 100.0);
  EXPECT_DOUBLE_EQ(one(U("SELECT orderVAT FROM orders WHERE id=1002")).toDouble(), 0.0);
  // "I ordre" from the open order's undelivered 2, not the file's 99.
  EXPECT_DOUBLE_EQ(one(U("SELECT insale FROM product WHERE productcode='A-1'")).toDouble(), 2.0);

  const QString summary = B4Summary(run);
  EXPECT_TRUE(summary.contains(U("ov99_.csv: 3 linjer, 2 importert, 1 avvist"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(U("Totalt: 8 linjer, 7 importert, 1 avvist"))) << summary.toStdString();

  // The confirmation names every table, and warns when the operator is not in the staff file.
  const QString asked = B4Confirmation(*dm, folder(), kinds, o);
  for (const char* t : {"users", "company", "orders", "items", "product"}) EXPECT_TRUE(asked.contains(U(t))) << t;
  EXPECT_FALSE(asked.contains(U("ADVARSEL")));
  // With initials that are not in the staff file, the same question now carries the warning.
  App().user.CurrentUserInitials = U("ZZ");
  EXPECT_TRUE(B4Confirmation(*dm, folder(), kinds, o).contains(U("ADVARSEL: Dine initialer (ZZ)")));
}

}  // namespace
}  // namespace bedrivo::b4import

namespace bedrivo::b4import {
namespace {

// The import sums every document of a kind in one statement: the same figures as the
// document screens' summing of one document, locked prices and VAT codes included.
TEST_F(B4Import, AllDocumentsSummedAtOnceGiveTheFiguresOfOneByOne) {
  // Runs the same check on orders and on purchase orders. Each uses its own line link column.
  for (const auto& [kind, table, link] :
       {std::tuple{sales::DocumentKind::Order, "orders", "orderid"}, std::tuple{sales::DocumentKind::PurchaseOrder, "po", "poid"}}) {
    SCOPED_TRACE(table);
    const QString t = QLatin1String(table), c = QLatin1String(link);
    ASSERT_TRUE(sql->exec(U("DELETE FROM items")));
    ASSERT_TRUE(sql->exec(U("DELETE FROM `%1`").arg(t)));
    // The documents mix VAT codes, locked and unlocked prices, NULLs, a locked price that is NULL
    // (5), and a document with no lines (4).
    ASSERT_TRUE(sql->exec(U("INSERT INTO `%1` (id, vatcode, pricelock, lockedprice) VALUES (1,0,0,NULL),(2,4,0,NULL),"
                            "(3,1,1,999.99),(4,NULL,0,NULL),(5,0,1,NULL)").arg(t)));
    // The lines include an all-NULL line, NULL weights, and VAT codes that differ from their
    // document's code.
    ASSERT_TRUE(sql->exec(U("INSERT INTO items (%1, sum, sumcost, itemcount, weight, VATcode) VALUES "
                            "(1, 100.005, 33.333, 3, 1.5, 0),(1, 19.99, 10, 1, NULL, 1),(1, NULL, NULL, NULL, NULL, NULL),"
                            "(2, 250, 120.125, 2, 0.3, 4),(3, 10, 5, 1, 1, 2),(3, 7.77, 1.11, 2, 2, 9),(5, 1, 1, 1, 1, 3)").arg(c)));
    QString error;
    // One-by-one summing of ids 1–5 gives the reference figures.
    for (qint64 id = 1; id <= 5; ++id) ASSERT_TRUE(sales::SumDocumentTotals(*sql, kind, id, &error)) << error.toStdString();
    const QStringList oneByOne = column(U("SELECT CONCAT_WS('|', id, ordercost, ordertotal, weight, profit, orderVAT) "
                                          "FROM `%1` ORDER BY id").arg(t));
    // The figures are set back to NULL, so any figure the bulk statement does not write shows up
    // as a difference. CONCAT_WS skips NULLs when it builds the text.
    ASSERT_TRUE(sql->exec(U("UPDATE `%1` SET ordercost=NULL, ordertotal=NULL, weight=NULL, profit=NULL, orderVAT=NULL").arg(t)));
    ASSERT_TRUE(sales::SumAllDocumentTotals(*sql, kind, &error)) << error.toStdString();
    EXPECT_EQ(column(U("SELECT CONCAT_WS('|', id, ordercost, ordertotal, weight, profit, orderVAT) FROM `%1` ORDER BY id").arg(t)),
              oneByOne);
  }
}

}  // namespace
}  // namespace bedrivo::b4import
