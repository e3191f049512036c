// Dumps and restores with the server's own tools: a full dump (plain and gzip) restores into
// a new database with the same CHECKSUM TABLE for every table; a failed or cancelled dump
// keeps the previous file; a single table must exist; a restore refuses a database with
// data unless told to replace it; the row counting of the dump's INSERT lines.
#include "backup/database_dump.h"
#include "db/sql_literals.h"
#include "support/database_suite.h"
#include "support/program_run.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace bedrivo;

namespace {

// Converts UTF-8 literals so the Norwegian letters in names and messages arrive intact.
QString U(const char* s) { return QString::fromUtf8(s); }

class Backup : public test::DatabaseSuite<> {
 protected:
  db::Connection& sql() { return db_->connection(); }
  // Fails with the server error and the statement. As an ASSERT inside a void helper, it ends only
  // the helper, not the calling test.
  void exec(const QString& s) { ASSERT_TRUE(sql().exec(s)) << sql().lastError().toStdString() << " in " << s.toStdString(); }
  // Every base table's checksum in a database, by name.
  QMap<QString, QString> checksums(const QString& database) {
    QMap<QString, QString> out;
    db::Result tables;
    EXPECT_TRUE(sql().queryParams(U("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=? AND "
                                    "TABLE_TYPE='BASE TABLE'"),
                                  {database}, tables));
    // Column 1 of a CHECKSUM TABLE row holds the checksum and column 0 the table name. Views are
    // left out by the BASE TABLE filter and are compared by count instead.
    for (int i = 0; i < tables.rowCount(); ++i) {
      db::Result c;
      const QString t = tables.value(i, 0).toString();
      EXPECT_TRUE(sql().query(QStringLiteral("CHECKSUM TABLE `%1`.`%2`").arg(database, t), c));
      out.insert(t, c.value(0, 1).toString());
    }
    return out;
  }
  // The company rows put a quote, a backslash, a newline, "),(" and ";" inside string values, plus
  // a NULL. Dump, restore and row counting must treat these as data, and the 300 product rows give
  // a count to check.
  void fill() {
    exec(U("DELETE FROM company"));
    exec(U("INSERT INTO company (companyname, city, object_text) VALUES ('Fjord & Sønn AS', 'Bergen', "
           "'Linje 1\\nLinje 2 med \\'sitat\\' og \\\\ og ),( og ;'), ('Ærlig Ål', 'Ås', NULL)"));
    exec(U("DELETE FROM product"));
    for (int i = 0; i < 300; ++i)
      exec(QStringLiteral("INSERT INTO product (productcode, producttext, price) VALUES ('P%1', 'Vare «%1»', %1.25)").arg(i));
  }
  // Failures are ignored, so this also works when the database is absent.
  void dropDatabase(const QString& name) { sql().exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name)); }
};

TEST_F(Backup, AFullDumpRestoresIntoANewDatabaseWithTheSameChecksums) {
  if (backup::DumpTool().isEmpty()) GTEST_SKIP() << "no mariadb-dump";
  fill();
  QTemporaryDir dir;
  for (const bool gzip : {false, true}) {
    SCOPED_TRACE(gzip ? "gzip" : "plain");
    const QString file = dir.filePath(gzip ? U("full.sql.gz") : U("full.sql"));
    backup::DumpOptions o;
    o.compress = gzip;
    QList<int> seen;
    // Records each reported step. Returning true lets the dump go on; the cancel test returns
    // false instead.
    o.progress = [&](int done, int total) {
      seen << done;
      EXPECT_LE(done, total);
      return true;
    };
    backup::DumpResult made;
    QString why;
    ASSERT_TRUE(backup::DumpDatabase(db_->params(), file, o, &made, &why)) << why.toStdString();
    // After a successful dump, no file with the ".part" suffix is left next to the target.
    EXPECT_FALSE(QFile::exists(file + U(".part")));
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_EQ(made.rows.value(U("product")), 300);
    EXPECT_EQ(made.rows.value(U("company")), 2);
    // Counting the INSERT lines of the written file, plain or gzip, must give the same per-table
    // rows the dump reported.
    EXPECT_EQ(backup::DumpRowCounts(file), made.rows);

    const QString target = db_->name() + (gzip ? U("_gz") : U("_sql"));
    dropDatabase(target);
    backup::RestoreOptions ro;
    // The target is dropped first, so the restore creates it. Every base table's checksum and the
    // view count must then match the source.
    ASSERT_TRUE(backup::RestoreDump(test::RootParams(), file, target, ro, &why)) << why.toStdString();
    const QMap<QString, QString> before = checksums(db_->name()), after = checksums(target);
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(after, before);
    db::Result views;
    ASSERT_TRUE(sql().queryParams(U("SELECT COUNT(*) FROM information_schema.VIEWS WHERE TABLE_SCHEMA=?"), {target}, views));
    db::Result sourceViews;
    ASSERT_TRUE(sql().queryParams(U("SELECT COUNT(*) FROM information_schema.VIEWS WHERE TABLE_SCHEMA=?"), {db_->name()},
                                  sourceViews));
    EXPECT_EQ(views.value(0, 0), sourceViews.value(0, 0));

    // Into a database with data only when told to replace it.
    EXPECT_FALSE(backup::RestoreDump(test::RootParams(), file, target, ro, &why));
    EXPECT_TRUE(why.contains(U("har data"))) << why.toStdString();
    ro.replace = true;
    ASSERT_TRUE(backup::RestoreDump(test::RootParams(), file, target, ro, &why)) << why.toStdString();
    EXPECT_EQ(checksums(target), before);
    dropDatabase(target);
  }
}

TEST_F(Backup, AFailedOrCancelledDumpKeepsThePreviousFile) {
  if (backup::DumpTool().isEmpty()) GTEST_SKIP() << "no mariadb-dump";
  QTemporaryDir dir;
  const QString file = dir.filePath(U("backup.sql"));
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("forrige kopi");
  old.close();
  const auto content = [&] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  QString why;
  // A login the server refuses: the tool's own message.
  db::ConnectionParams wrong = db_->params();
  wrong.user = U("finnes_ikke");
  wrong.password = U("feil \"passord\" \\ ;");
  EXPECT_FALSE(backup::DumpTable(wrong, U("product"), file, {}, nullptr, &why));
  EXPECT_FALSE(why.isEmpty());
  // Cancelled at the first table.
  backup::DumpOptions o;
  // Returning false at the first progress report cancels the dump, with the reason "Avbrutt".
  o.progress = [](int, int) { return false; };
  EXPECT_FALSE(backup::DumpDatabase(db_->params(), file, o, nullptr, &why));
  EXPECT_EQ(why, U("Avbrutt"));
  // A table that is not in the database.
  EXPECT_FALSE(backup::DumpTable(db_->params(), U("product; DROP TABLE users"), file, {}, nullptr, &why));
  EXPECT_EQ(why, U("Tabellen «product; DROP TABLE users» finnes ikke i databasen"));
  EXPECT_EQ(content(), QByteArray("forrige kopi"));
  EXPECT_FALSE(QFile::exists(file + U(".part")));

  // One table: only that table, counted.
  backup::DumpResult made;
  // "PRODUCT" is accepted, and the result is keyed by the table's stored name "product". Only that
  // table's CREATE is in the file.
  ASSERT_TRUE(backup::DumpTable(db_->params(), U("PRODUCT"), file, {}, &made, &why)) << why.toStdString();
  EXPECT_EQ(made.rows.keys(), QStringList{U("product")});
  EXPECT_TRUE(content().contains("CREATE TABLE `product`"));
  EXPECT_FALSE(content().contains("CREATE TABLE `company`"));
}

// The command line: dumps as a staff user with "A" on the staff register (others are
// refused), the restore with the server account.
TEST_F(Backup, TheCommandLineDumpsAndRestores) {
  if (backup::DumpTool().isEmpty()) GTEST_SKIP() << "no mariadb-dump";
  fill();
  const QString admin = test::CreateStaffAccount(sql(), db_->name(), U("kopi"), U("users=RWDIA;\r\n"));
  const QString clerk = test::CreateStaffAccount(sql(), db_->name(), U("ansatt"), U("product=RW;\r\n"));
  QTemporaryDir dir;
  // Appends the test server socket and, when a user is given, that user with the shared staff
  // password. An empty user runs the command with no login of its own, as the restores do.
  const auto cli = [&](const QStringList& args, const QString& user) {
    QStringList all = args + QStringList{U("--socket"), test::TestServerSocket()};
    if (!user.isEmpty()) all += QStringList{U("--user"), user, U("--password"), U(test::kStaffPassword)};
    return test::RunProgram(QStringLiteral(BEDRIVO_CLI), all, dir.path());
  };
  const QString file = dir.filePath(U("kopi.sql.gz"));
  // The clerk has no A on users, so the full dump exits with 1 and writes no file.
  test::ProgramRun r = cli({U("backup"), U("full"), file, U("--compress"), U("--database"), db_->name()}, clerk);
  EXPECT_EQ(r.exit, 1);
  EXPECT_FALSE(QFile::exists(file));
  r = cli({U("backup"), U("full"), file, U("--compress"), U("--database"), db_->name()}, admin);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(U("tabeller"))) << r.out.toStdString();
  const QString target = db_->name() + U("_cli");
  dropDatabase(target);
  // The first restore creates the target. The second, into the same database now holding data,
  // exits with 1 and "har data" on stderr.
  r = cli({U("backup"), U("restore"), file, U("--database"), target}, QString());
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(checksums(target), checksums(db_->name()));
  r = cli({U("backup"), U("restore"), file, U("--database"), target}, QString());
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(U("har data"))) << r.err.toStdString();
  r = cli({U("backup"), U("table"), U("finnes_ikke"), dir.filePath(U("t.sql")), U("--database"), db_->name()}, admin);
  EXPECT_EQ(r.exit, 1);
  dropDatabase(target);
  test::DropAccount(sql(), admin);
  test::DropAccount(sql(), clerk);
}

TEST_F(Backup, TheAccountsTravelWithAFullDumpAndAreMadeOnlyWhenAsked) {
  if (backup::DumpTool().isEmpty()) GTEST_SKIP() << "no mariadb-dump";
  fill();
  const QString clerk = test::CreateStaffAccount(sql(), db_->name(), U("selger"), U("product=RW;\r\n"));
  QTemporaryDir dir;
  const QString file = dir.filePath(U("med-brukere.sql"));
  backup::DumpResult done;
  QString why;
  ASSERT_TRUE(backup::DumpDatabase(db_->params(), file, {}, &done, &why)) << why.toStdString();
  EXPECT_TRUE(done.accountsNote.isEmpty()) << done.accountsNote.toStdString();
  EXPECT_GE(done.accounts, 1);
  // The dump carries account statements, so group and others must not be able to read it.
  EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions{});
  QString dumped;
  const QStringList statements = backup::DumpAccountStatements(file, &dumped);
  EXPECT_EQ(dumped, db_->name());
  const QString account = U("`") + clerk + U("`@`localhost`");
  ASSERT_TRUE(statements.filter(U("CREATE USER IF NOT EXISTS ") + account).size() == 1) << statements.join(U("\n")).toStdString();
  EXPECT_FALSE(statements.filter(U(" ON `") + db_->name() + U("`.* TO ") + account).isEmpty());

  // Loaded without the flag, nothing happens to accounts (they are comments to the client).
  test::DropAccount(sql(), clerk);
  const QString target = db_->name() + U("_brukere");
  dropDatabase(target);
  ASSERT_TRUE(backup::RestoreDump(db_->params(), file, target, {}, &why)) << why.toStdString();
  db::Result r;
  ASSERT_TRUE(sql().queryParams(U("SELECT COUNT(*) FROM mysql.user WHERE User=?"), {clerk}, r));
  EXPECT_EQ(r.value(0, 0).toInt(), 0);
  // Asked for: made again, with its rights on the restored database.
  backup::RestoreOptions o;
  o.replace = true;
  o.accounts = true;
  ASSERT_TRUE(backup::RestoreDump(db_->params(), file, target, o, &why)) << why.toStdString();
  ASSERT_TRUE(sql().query(U("SHOW GRANTS FOR ") + db::SqlText(clerk) + U("@'localhost'"), r));
  QStringList grants;
  for (int i = 0; i < r.rowCount(); ++i) grants << r.value(i, 0).toString();
  EXPECT_FALSE(grants.filter(U(" ON `") + target + U("`.*")).isEmpty()) << grants.join(U("\n")).toStdString();
  EXPECT_TRUE(grants.filter(U(" ON `") + db_->name() + U("`.*")).isEmpty()) << grants.join(U("\n")).toStdString();
  dropDatabase(target);
  test::DropAccount(sql(), clerk);

  // A login that may not read the accounts still makes the dump, and says why they are missing.
  const QString admin = test::CreateStaffAccount(sql(), db_->name(), U("kopi2"), U("users=RWDIA;\r\n"));
  db::ConnectionParams staff = db_->params();
  staff.user = admin;
  staff.password = U(test::kStaffPassword);
  ASSERT_TRUE(backup::DumpDatabase(staff, dir.filePath(U("uten.sql")), {}, &done, &why)) << why.toStdString();
  EXPECT_FALSE(done.accountsNote.isEmpty());
  EXPECT_TRUE(backup::DumpAccountStatements(dir.filePath(U("uten.sql")), &dumped).isEmpty());
  test::DropAccount(sql(), admin);
}

// Each case pairs an INSERT line with its table and row count. Brackets, commas, semicolons,
// escaped quotes and backslashes inside quoted strings do not split rows, so the second case gives
// 4, and a comment line gives 0 with no table.
TEST(BackupRows, InsertLinesAreCountedWithTheirStrings) {
  const struct {
    const char* line;
    const char* table;
    qint64 rows;
  } cases[] = {
      {"INSERT INTO `items` VALUES (1,'a'),(2,'b');", "items", 2},
      {"INSERT INTO `t` VALUES (1,'),(','x'),(2,'it\\'s (ok)'),(3,'\\\\'),(4,NULL);", "t", 4},
      {"INSERT INTO `t` VALUES (1,'(((');", "t", 1},
      {"INSERT INTO `t` VALUES\n(1,'a;b'),\n(2,'c\\n(');", "t", 2},
      {"-- Dumping data for table `t`", "", 0},
  };
  for (const auto& c : cases) {
    QString table;
    // InsertRows returns the row count and writes the table name it found into the out parameter.
    EXPECT_EQ(backup::InsertRows(QByteArray(c.line), &table), c.rows) << c.line;
    EXPECT_EQ(table, U(c.table)) << c.line;
  }
}

}  // namespace
