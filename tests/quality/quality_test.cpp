// Deviations, equipment and certificates without windows: the new-record rules, the check
// lists' position codes, the status statistics and their CSV file, the deviation mail's
// recipient, the certificate filters against the clock, the equipment list printout on the
// recording surface, and bedrivo-cli deviations / certificates.
#include "crm/crm_db_fixture.h"
#include "db/dataset.h"
#include "db/open_table.h"
#include "foundation/app_context.h"
#include "print/engine.h"
#include "print/print_settings.h"
#include "print/recording_surface.h"
#include "registers/quality/asset_printout.h"
#include "registers/quality/certificates.h"
#include "registers/quality/deviations.h"
#include "registers/quality/quality_register.h"
#include "support/program_run.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>

using namespace bedrivo;

namespace {

// Turns a UTF-8 literal into a QString so texts such as "Åpen" and "Gård" compare as written.
QString U(const char* s) { return QString::fromUtf8(s); }

// The rows of a CSV file as Python's csv module reads them (RFC 4180 quoting).
QList<QStringList> ParseCsv(const QString& path) {
  QList<QStringList> rows;
  // python3 must be on the PATH; without it the test fails and returns no rows, so the row-count
  // assertions that follow fail too.
  const QString python = QStandardPaths::findExecutable(U("python3"));
  if (python.isEmpty()) {
    ADD_FAILURE() << "python3 is missing (scripts/setup installs it)";
    return rows;
  }
  QProcess p;
  // The file name goes in as argv[1]; newline='' keeps line breaks inside quoted cells, and
  // strict=True makes bad quoting raise an error, so the script exits non-zero.
  p.start(python, {U("-c"), U("import csv, json, sys\n"
                              "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                              "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                   path});
  // Waits up to 30 seconds; a script that has not finished by then fails the test.
  EXPECT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // The output is one JSON array of rows, each an array of strings; output that is not JSON gives
  // no rows.
  for (const QJsonValue& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
    QStringList cells;
    for (const QJsonValue& c : row.toArray()) cells << c.toString();
    rows << cells;
  }
  return rows;
}

// Each test starts with empty deviations, asset and certificate tables, so counts and lists see
// only the rows it inserts.
class Quality : public test::CrmDbTest {
 protected:
  void SetUp() override {
    CrmDbTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* t : {"deviations", "asset", "certificate"})
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
  }
  // The date and status are inserted after `more` is copied, so they replace any values for the
  // same keys in `more`.
  qint64 deviation(const QDate& date, int status, const QVariantMap& more = {}) {
    QVariantMap v = more;
    v.insert(U("deviationdate"), date);
    v.insert(U("status"), status);
    return insert(U("deviations"), v);
  }
};

TEST_F(Quality, ANewDeviationIsRegisteredTodayByItsMaker) {
  db::Dataset& t = dm->DeviationTable();
  ASSERT_TRUE(db::OpenTable(t));
  ASSERT_TRUE(t.insert());
  // The defaults are there before anything is set: user 7, the registered status and today's date.
  EXPECT_EQ(t.value(U("userid")).toInt(), 7);
  EXPECT_EQ(t.value(U("status")).toInt(), quality::kRegistered);
  EXPECT_EQ(t.value(U("deviationdate")).toDate(), QDate::currentDate());
  ASSERT_TRUE(t.setValue(U("subject"), U("Feil farge")));
  ASSERT_TRUE(t.post());
  // Read in order: user 7, status 1, date equal to CURDATE() (1 for true), owner 7, group 100.
  EXPECT_EQ(one(U("SELECT CONCAT(userid,'/',status,'/',deviationdate=CURDATE(),'/',user,'/',usergroup) FROM "
                  "deviations WHERE subject='Feil farge'"))
                .toString(),
            U("7/1/1/7/100"));

  // Codes and texts both name a status; anything else names none.
  const struct {
    const char* text;
    int status;
  } cases[] = {{"1", 1}, {"3", 3}, {"Ferdigstilt", 5}, {"avist", 10}, {"100", 0}, {"Åpen", 0}, {"", 0}};
  // Codes 1 and 3 and the texts "Ferdigstilt" and "avist" (lower case) name a status; 100, a text
  // that is not a status, and an empty text all give 0.
  for (const auto& c : cases) EXPECT_EQ(quality::DeviationStatusFromText(U(c.text)), c.status) << c.text;
}

TEST_F(Quality, CheckListsAreStoredAsPositionCodes) {
  const struct {
    std::vector<int> ticked;
    int entries;
    const char* code;
  } cases[] = {
      {{1, 5}, 10, " 1   5    "},     // "Feil til kunde" and "Transportskade"
      {{0, 9}, 10, "0        9"},     // the first and the last
      {{}, 6, "      "},
      {{0, 1, 2, 3, 4, 5}, 6, "012345"},
  };
  // Each entry gives one character: a ticked entry writes its index digit, an unticked one a
  // space, so ticks at 1 and 5 of 10 give " 1   5    ".
  for (const auto& c : cases) {
    QList<bool> ticked(c.entries, false);
    for (int i : c.ticked) ticked[i] = true;
    EXPECT_EQ(quality::EncodePositions(ticked), U(c.code));
    EXPECT_EQ(quality::DecodePositions(U(c.code), c.entries), ticked) << c.code;
  }
  // A shorter (older) text counts as blanks; a longer one keeps to the list.
  EXPECT_EQ(quality::DecodePositions(U("0 2"), 5), (QList<bool>{true, false, true, false, false}));
  // A longer text is cut to the list's length: only the first two digits count.
  EXPECT_EQ(quality::DecodePositions(U("01234567"), 2), (QList<bool>{true, true}));
  // Every list's entries are as many as one digit can number.
  for (const quality::CheckList& l : quality::DeviationCheckLists()) EXPECT_LE(l.entries.size(), 10);
}

TEST_F(Quality, StatisticsCountByMonthAndStatusAndLeaveTheListAlone) {
  deviation(QDate(2024, 1, 5), quality::kRegistered);
  deviation(QDate(2024, 1, 31), quality::kInTreatment);
  deviation(QDate(2024, 3, 1), quality::kFinished, {{U("projectid"), 4}});
  deviation(QDate(2024, 3, 2), quality::kRejected, {{U("projectid"), 4}});
  deviation(QDate(2024, 12, 31), quality::kRegistered, {{U("projectid"), 4}});
  deviation(QDate(2024, 6, 1), 100);  // an old status: counted in "Alle avvik" only
  deviation(QDate(2023, 12, 31), quality::kRegistered);
  deviation(QDate(2025, 1, 1), quality::kRegistered);

  db::Dataset& t = dm->DeviationTable();
  ASSERT_TRUE(db::OpenTable(t));
  // A filter is set on the shared table before counting, so the test can show the count neither
  // changes nor reads it.
  ASSERT_TRUE(t.setFilter(U("status=5")));
  const int rows = t.rowCount();

  quality::DeviationStatistics s;
  QString why;
  // An empty filter counts every 2024 deviation; the 2023 and 2025 rows fall outside the year.
  ASSERT_TRUE(quality::CountDeviations(*sql, 2024, QString(), &s, &why)) << why.toStdString();
  // The row names, months first and the sum after them, used to label a failing row.
  const QStringList months = quality::StatisticsRows();
  // Month, then the six columns as the grid shows them (empty for 0).
  const std::map<int, QStringList> expected = {
      {0, {U("2"), U("1"), U("1"), U("2"), U(""), U("")}},
      {2, {U("2"), U(""), U(""), U(""), U("1"), U("1")}},
      {5, {U("1"), U(""), U(""), U(""), U(""), U("")}},
      {11, {U("1"), U("1"), U(""), U("1"), U(""), U("")}},
      {12, {U("6"), U("2"), U("1"), U("3"), U("1"), U("1")}},
  };
  // Every cell is compared, and a row with no entry in `expected` must be blank in all six
  // columns, since 0 shows as an empty cell. The columns are all, registered, in treatment,
  // registered plus in treatment (sum 2 + 1 = 3), finished and rejected; the status-100 row counts
  // only in the first.
  for (int row = 0; row < quality::kStatisticsRows; ++row) {
    QStringList shown;
    for (int col = 0; col < quality::kStatisticsColumns; ++col) shown << s.cell(row, col);
    const auto it = expected.find(row);
    EXPECT_EQ(shown, it == expected.end() ? QStringList(6, QString()) : it->second) << months[row].toStdString();
  }
  // With the list's filter: only those rows.
  ASSERT_TRUE(quality::CountDeviations(*sql, 2024, U("projectid=4"), &s, &why));
  EXPECT_EQ(s.counts[12][0], 3);
  EXPECT_EQ(s.counts[2][0], 2);
  // The shared table kept its filter and rows.
  EXPECT_EQ(t.filter(), U("status=5"));
  EXPECT_EQ(t.rowCount(), rows);
  // A bad filter is an error, not an empty year.
  EXPECT_FALSE(quality::CountDeviations(*sql, 2024, U("nosuchcolumn=1"), &s, &why));
  EXPECT_FALSE(why.isEmpty());

  // The years: from the earliest deviation, or 2005, to this year.
  EXPECT_EQ(quality::StatisticsYears(*sql, 2026).first(), 2005);
  EXPECT_EQ(quality::StatisticsYears(*sql, 2026).last(), 2026);
  // A deviation from 2001 moves the start back: 2001 through 2026 is 26 years.
  deviation(QDate(2001, 2, 3), quality::kFinished);
  const QList<int> years = quality::StatisticsYears(*sql, 2026);
  EXPECT_EQ(years.first(), 2001);
  EXPECT_EQ(years.size(), 26);
}

TEST_F(Quality, TheCsvFileReadsBackAsFourteenRowsOfSevenCells) {
  const struct {
    const char* text;
    const char* cell;
  } quoting[] = {{"12", "12"},
                 {"", ""},
                 {"Registrert, ikke behandlet", "\"Registrert, ikke behandlet\""},
                 {"Sier \"nei\"", "\"Sier \"\"nei\"\"\""},
                 {"to\nlinjer", "\"to\nlinjer\""}};
  // Plain text is written as it is; a comma, a quote or a line break makes the cell quoted, with
  // inner quotes doubled.
  for (const auto& q : quoting) EXPECT_EQ(quality::CsvCell(U(q.text)), U(q.cell)) << q.text;

  deviation(QDate(2024, 2, 10), quality::kRegistered);
  deviation(QDate(2024, 2, 11), quality::kFinished);
  quality::DeviationStatistics s;
  QString why;
  ASSERT_TRUE(quality::CountDeviations(*sql, 2024, QString(), &s, &why));
  QTemporaryDir dir;
  const QString path = dir.filePath(U("avvik.csv"));
  ASSERT_TRUE(quality::WriteStatisticsCsv(s, path, &why)) << why.toStdString();
  const QList<QStringList> rows = ParseCsv(path);
  // 14 rows: the header, twelve months and the SUM row, each with a name cell and six counts.
  ASSERT_EQ(rows.size(), 14);
  for (const QStringList& r : rows) EXPECT_EQ(r.size(), 7) << r.join(U("|")).toStdString();
  // The header has an empty first cell above the month names, then the column names.
  EXPECT_EQ(rows[0], QStringList{QString()} + quality::StatisticsColumns());
  // February: 2 in all, 1 registered, none in treatment, 1 open, 1 finished.
  EXPECT_EQ(rows[2], (QStringList{U("Februar"), U("2"), U("1"), U(""), U("1"), U("1"), U("")}));
  EXPECT_EQ(rows[13], (QStringList{U("SUM"), U("2"), U("1"), U(""), U("1"), U("1"), U("")}));
  EXPECT_EQ(rows[1], (QStringList{U("Januar"), U(""), U(""), U(""), U(""), U(""), U("")}));
  // A folder that does not exist is told, not taken for success.
  EXPECT_FALSE(quality::WriteStatisticsCsv(s, dir.filePath(U("mangler/avvik.csv")), &why));
  EXPECT_FALSE(why.isEmpty());
}

TEST_F(Quality, TheMailGoesToTheDeviationsOwnContact) {
  const qint64 company = insert(U("company"), {{"companyname", U("Fjord AS")}});
  const qint64 kari = insert(U("contact"), {{"realname", U("Kari"), }, {"companyid", company}, {"email", U("kari@fjord.no")}});
  // A second contact at the same company, whose address must not be used: the recipient follows
  // the deviation's own contact.
  insert(U("contact"), {{"realname", U("Ola")}, {"companyid", company}, {"email", U("ola@fjord.no")}});
  const qint64 withContact = deviation(QDate(2024, 5, 5), 1, {{U("contactid"), kari}});
  const qint64 without = deviation(QDate(2024, 5, 6), 1);
  quality::DeviationMail m;
  QString why;
  // The subject is "Avvik " plus the id, and the attachment is the folder plus "/D", the id and
  // ".PDF".
  ASSERT_TRUE(quality::DeviationMailFor(*sql, static_cast<int>(withContact), U("/tmp/pdf"), &m, &why));
  EXPECT_EQ(m.recipient, U("kari@fjord.no"));
  EXPECT_EQ(m.subject, QStringLiteral("Avvik %1").arg(withContact));
  EXPECT_EQ(m.attachment, QStringLiteral("/tmp/pdf/D%1.PDF").arg(withContact));
  // With no contact the mail is still built, with an empty recipient.
  ASSERT_TRUE(quality::DeviationMailFor(*sql, static_cast<int>(without), U("/tmp/pdf"), &m, &why));
  EXPECT_EQ(m.recipient, QString());
  // An id with no deviation gives false.
  EXPECT_FALSE(quality::DeviationMailFor(*sql, 999999, U("/tmp/pdf"), &m, &why));
}

TEST_F(Quality, CertificatesExpireByTheDay) {
  const QDate today = QDate::currentDate();
  const struct {
    const char* key;
    int days;  // expiry, from today
    bool valid, critical;
  } cases[] = {{"gammelt", -400, false, true}, {"igaar", -1, false, true}, {"idag", 0, false, true},
               {"om29", 29, true, true},       {"om30", 30, true, false}, {"om200", 200, true, false}};
  QStringList valid, critical;
  for (const auto& c : cases) {
    insert(U("certificate"), {{"certkey", U(c.key)}, {"date_expire", today.addDays(c.days)},
                              {"certowner", c.days < 0 ? 7 : 8}, {"certtype", U("Byggkort")}});
    if (c.valid) valid << U(c.key);
    if (c.critical) critical << U(c.key);
  }
  db::Dataset& t = dm->CertificateTable();
  ASSERT_TRUE(db::OpenTable(t));
  ASSERT_TRUE(t.setFilter(quality::ValidCertificatesFilter(today)));
  EXPECT_EQ(values(t, U("certkey")), valid);
  ASSERT_TRUE(t.setFilter(quality::CriticalCertificatesFilter(today)));
  EXPECT_EQ(values(t, U("certkey")), critical);
  ASSERT_TRUE(t.setFilter(quality::MyCertificatesFilter()));
  EXPECT_EQ(values(t, U("certkey")), (QStringList{U("gammelt"), U("igaar")}));

  QList<quality::ExpiringCertificate> found;
  QString why;
  // With the warning days the function finds the same certificates as the critical filter.
  ASSERT_TRUE(quality::ExpiringCertificates(*sql, today, quality::kCertificateWarningDays, &found, &why));
  QStringList keys;
  for (const auto& f : found) keys << f.number;
  EXPECT_EQ(keys, critical);
  // A window of 0 leaves only those that expired before today: two, not the one expiring today.
  ASSERT_TRUE(quality::ExpiringCertificates(*sql, today, 0, &found, &why));
  EXPECT_EQ(found.size(), 2);  // the expired ones only
}

TEST_F(Quality, TheCommandLineExportsAndListsAsTheStaffUser) {
  // The reader may read the three quality tables; `nobody` may only read projects, and is used for
  // the refusals that expect exit 1.
  const QString reader = test::CreateStaffAccount(*sql, db_->name(), U("kvalitet"),
                                                  U("deviations=R;\r\ncertificate=R;\r\nasset=R;\r\n"));
  const QString nobody = test::CreateStaffAccount(*sql, db_->name(), U("ingen"), U("project=R;\r\n"));
  auto cli = [&](QStringList args, const QString& user) {
    args << U("--socket") << test::TestServerSocket() << U("--database") << db_->name() << U("--user") << user
         << U("--password") << U(test::kStaffPassword);
    return test::RunProgram(QStringLiteral(BEDRIVO_CLI), args, env.path(U("cli")));
  };
  deviation(QDate(2023, 4, 1), quality::kInTreatment, {{U("subject"), U("Lekk tak")}});
  deviation(QDate(2023, 4, 2), quality::kRegistered);
  deviation(QDate(2022, 4, 2), quality::kRegistered);
  const qint64 owner = insert(U("users"), {{"initials", U("KN")}, {"realname", U("Kari Nordmann")}});
  insert(U("certificate"), {{"certkey", U("B-1")}, {"certtype", U("Byggkort")}, {"certowner", owner},
                            {"date_expire", QDate::currentDate().addDays(5)}});
  insert(U("certificate"), {{"certkey", U("B-2")}, {"date_expire", QDate::currentDate().addDays(50)}});

  QTemporaryDir dir;
  const QString file = dir.filePath(U("avvik-2023.csv"));
  test::ProgramRun r = cli({U("deviations"), U("export-csv"), U("--year"), U("2023"), file}, reader);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, U("2 avvik i 2023 skrevet til ") + file);
  const QList<QStringList> rows = ParseCsv(file);
  ASSERT_EQ(rows.size(), 14);
  // April 2023 has the in-treatment and the registered deviation; the 2022 one is in another year.
  EXPECT_EQ(rows[4], (QStringList{U("April"), U("2"), U("1"), U("1"), U("2"), U(""), U("")}));

  // The lists a script reads: open deviations (or one status), available equipment (or all).
  insert(U("deviations"), {{U("deviationdate"), QDate(2023, 5, 1)}, {U("status"), 5}, {U("subject"), U("Ferdig")}});
  insert(U("asset"), {{"assetnumber", U("U-1")}, {"assetname", U("Drill")}, {"model", U("D1")}, {"serial", U("S1")},
                      {"status", 4}, {"location", U("Lager")}});
  insert(U("asset"), {{"assetnumber", U("U-2")}, {"assetname", U("Lift")}, {"status", 10}, {"location", U("Gård")}});
  r = cli({U("deviations"), U("list")}, reader);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // By default only open deviations are listed: the two from 2023 and the one from 2022, not the
  // finished one added just above.
  EXPECT_EQ(r.out.split(U("\n")).size(), 3);
  r = cli({U("deviations"), U("list"), U("--status"), U("Under behandling")}, reader);
  EXPECT_TRUE(r.out.contains(U("\t01.04.2023\tUnder behandling\tLekk tak"))) << r.out.toStdString();
  EXPECT_EQ(r.out.split(U("\n")).size(), 1);
  // By default only available equipment is listed; the scrapped U-2 appears only with --all.
  r = cli({U("assets"), U("list")}, reader);
  EXPECT_EQ(r.out, U("U-1\tDrill\tD1\tS1\tI drift\tLager"));
  r = cli({U("assets"), U("list"), U("--all")}, reader);
  EXPECT_EQ(r.out.split(U("\n")).size(), 2);
  EXPECT_TRUE(r.out.endsWith(U("U-2\tLift\t\t\tSkrotet\tGård"))) << r.out.toStdString();

  r = cli({U("certificates"), U("expiring")}, reader);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // Only B-1, five days from now, falls in the default window; the owner's name comes from the
  // users table.
  EXPECT_EQ(r.out, QDate::currentDate().addDays(5).toString(U("dd.MM.yyyy")) + U("\tKari Nordmann\t\tByggkort\t\tB-1"));
  r = cli({U("certificates"), U("expiring"), U("--days"), U("60")}, reader);
  // Sixty days also reaches B-2, fifty days out.
  EXPECT_EQ(r.out.split(U("\n")).size(), 2);

  const struct {
    QStringList args;
    int exit;
  } refused[] = {{{U("deviations"), U("export-csv"), U("--year"), U("tjue"), file}, 2},
                 {{U("deviations"), U("export-csv")}, 2},
                 {{U("certificates"), U("expiring"), U("--days"), U("-3")}, 2},
                 {{U("deviations"), U("list"), U("--status"), U("Lukket")}, 2},
                 {{U("assets"), U("list")}, 1},  // no right
                 {{U("deviations"), U("export-csv"), dir.filePath(U("x.csv"))}, 1},  // no right
                 {{U("certificates"), U("expiring")}, 1}};
  for (const auto& c : refused) {
    // The refusals expecting exit 1 are about rights, so they run as `nobody`; bad arguments give
    // exit 2 whichever user runs them.
    r = cli(c.args, c.exit == 1 ? nobody : reader);
    EXPECT_EQ(r.exit, c.exit) << c.args.join(U(" ")).toStdString() << ": " << r.err.toStdString();
  }
  // The refused export must not leave a file behind.
  EXPECT_FALSE(QFile::exists(dir.filePath(U("x.csv"))));
  test::DropAccount(*sql, reader);
  test::DropAccount(*sql, nobody);
}

// ---- The equipment list printout on the recording surface.

// A clean engine with the company of the page header in its own settings.
class AssetPrintout : public ::testing::Test {
 protected:
  // Each test starts from a reset engine, with settings in its own temporary folder holding the
  // company name for the page header.
  void SetUp() override {
    print::ResetEngine();
    settings_.SetSettingsFolder(dir_.path());
    print::SetSettings(&settings_);
    settings_.WriteString(U("Firma_Navn"), U("Fjordtre AS"));
  }
  // The settings pointer is cleared before the fixture's members are destroyed, so the engine does
  // not keep pointing at settings_.
  void TearDown() override {
    print::SetSettings(nullptr);
    print::ResetEngine();
  }
  QTemporaryDir dir_;
  // Declared after dir_, so it is destroyed before the folder it uses.
  print::MemorySettings settings_;
};

TEST_F(AssetPrintout, EveryPageStartsWithTheHeadsAndRowsComeInFives) {
  QList<quality::AssetPrintRow> rows;
  // Numbers are zero-padded to three digits, U-001 to U-130, so they sort and are found as text.
  for (int i = 1; i <= 130; ++i)
    rows.append({QStringLiteral("U-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Navn %1").arg(i),
                 QStringLiteral("Modell %1").arg(i), QStringLiteral("SN%1").arg(i)});
  quality::PrepareAssetListPrintout(rows);
  EXPECT_EQ(print::Engine().PrintTitle, U("Utstyrsliste"));
  print::RecordingSurface s(10);
  QString error;
  ASSERT_TRUE(print::RunReport(s, &error)) << error.toStdString();
  ASSERT_GE(s.PageCount(), 3);

  // Each row once, in order, with its four cells on one line.
  QStringList numbers;
  // Only row numbers start with "U-"; the other cells start with "Navn", "Modell" or "SN", so each
  // row is counted once.
  for (const print::RecordedItem& i : s.Items())
    if (i.kind == print::RecordedItem::TextItem && i.text.startsWith(U("U-"))) numbers << i.text;
  ASSERT_EQ(numbers.size(), 130);
  for (int i = 0; i < 130; ++i) EXPECT_EQ(numbers[i], rows[i].number);
  // All four cells of row 77 must share the y of its number, that is, sit on one line.
  for (const char* cell : {"Navn 77", "Modell 77", "SN77"})
    EXPECT_EQ(s.FindText(U(cell))->pos.y(), s.FindText(U("U-077"))->pos.y()) << cell;
  ASSERT_NE(s.FindText(U("Utstyrsliste"), 1), nullptr);
  EXPECT_EQ(s.FindText(U("Utstyrsliste"), 2), nullptr);  // later pages: heads only

  for (int page = 1; page <= s.PageCount(); ++page) {
    SCOPED_TRACE(page);
    const print::RecordedItem* head = s.FindText(U("Nr."), page);
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->font.bold() && head->font.underline());
    for (const char* h : {"Navn", "Modell", "Serienummer"}) ASSERT_NE(s.FindText(U(h), page), nullptr) << h;
    // The rows' tops on this page, the heads' first.
    QList<int> ys{head->pos.y()};
    for (const print::RecordedItem& i : s.Items())
      if (i.page == page && i.kind == print::RecordedItem::TextItem && i.text.startsWith(U("U-"))) ys << i.pos.y();
    // The heads plus at least six rows, so that the gap after the fifth row on the page is
    // checked.
    ASSERT_GE(ys.size(), 7);
    // The line pitch is measured between the first two rows on the page, which always fall inside
    // one group of five.
    const int line = ys[2] - ys[1];  // two rows inside a group of five
    // After the heads: one line on the first page, 1.75 on later ones.
    const int afterHeads = ys[1] - ys[0];
    if (page == 1)
      EXPECT_EQ(afterHeads, line);
    else
      EXPECT_GT(afterHeads, line + line / 2);
    // Within the page, every fifth row is followed by the extra space.
    for (int r = 1; r + 1 < ys.size(); ++r) {
      const int gap = ys[r + 1] - ys[r];
      if (r % 5 == 0)
        EXPECT_GT(gap, line + line / 2) << "after row " << r;
      else
        EXPECT_LE(std::abs(gap - line), 10) << "after row " << r;  // whole millimetres
    }
  }
}

}  // namespace
