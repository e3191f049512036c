// The literal helpers, the SELECT analysis, the script splitter and password masking.
#include "db/select_shape.h"
#include "db/sql_literals.h"
#include "db/sql_script.h"
#include "support/test_database.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace bedrivo;
using namespace bedrivo::db;

namespace {

// The expected texts fix the literal rules: text is always quoted, so a null QString gives '' and
// not NULL, while NaN, infinity and an invalid date give the bare keyword NULL, and -0.0 prints as
// 0.
TEST(SqlLiterals, OrdinaryValuesGiveThePlainTexts) {
  EXPECT_EQ(SqlText(QStringLiteral("Ola Nordmann")), QStringLiteral("'Ola Nordmann'"));
  EXPECT_EQ(SqlText(QString()), QStringLiteral("''"));
  EXPECT_EQ(SqlLike(QStringLiteral("%Bygg%")), QStringLiteral("'%Bygg%'"));
  EXPECT_EQ(SqlLikePrefix(QStringLiteral("Bygg")), QStringLiteral("'Bygg%'"));
  EXPECT_EQ(SqlInt(-42), QStringLiteral("-42"));
  EXPECT_EQ(SqlNumber(1234.5), QStringLiteral("1234.5"));
  EXPECT_EQ(SqlNumber(0.1), QStringLiteral("0.1"));
  EXPECT_EQ(SqlNumber(-0.0), QStringLiteral("0"));
  EXPECT_EQ(SqlNumber(std::nan("")), QStringLiteral("NULL"));
  EXPECT_EQ(SqlNumber(std::numeric_limits<double>::infinity()), QStringLiteral("NULL"));
  EXPECT_EQ(SqlDate(QDate(2013, 12, 24)), QStringLiteral("'2013.12.24'"));
  EXPECT_EQ(SqlDate(QDate()), QStringLiteral("NULL"));
  EXPECT_EQ(SqlDateTime(QDateTime(QDate(2013, 12, 24), QTime(18, 5, 9))), QStringLiteral("'2013.12.24 18:05:09'"));
  // ContainsFilter writes one "like '%text%'" per column, joined by OR in the given column order;
  // an empty search text gives an empty string, so no condition is produced at all.
  EXPECT_EQ(ContainsFilter({QStringLiteral("realname"), QStringLiteral("department")}, QStringLiteral("ola")),
            QStringLiteral("realname like '%ola%' OR department like '%ola%'"));
  EXPECT_EQ(ContainsFilter({QStringLiteral("realname")}, QString()), QString());
}

// Every rejected name becomes the empty quoted identifier ``, so none of the bad text can reach
// the statement; the 65-character all-letter name is rejected, which shows a length limit applies
// as well.
TEST(SqlLiterals, IdentifiersOutsideTheSafeSetNeverReachSql) {
  EXPECT_EQ(SqlIdent(QStringLiteral("product_2")), QStringLiteral("`product_2`"));
  // The cases cover empty, whitespace, a backtick, a statement separator, a dotted name, a
  // non-ASCII letter and quote-plus-comment text.
  for (const char* bad : {"", "a b", "a`b", "t; DROP TABLE t", "a.b", "ærlig", "x'--"}) {
    EXPECT_FALSE(IsSqlIdent(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(SqlIdent(QString::fromUtf8(bad)), QStringLiteral("``")) << bad;
  }
  EXPECT_FALSE(IsSqlIdent(QString(65, QLatin1Char('a'))));
}

// Each side is bracketed so an OR inside one side cannot bind across the AND; an empty or
// whitespace-only side is dropped and the other side is returned without brackets.
TEST(SqlLiterals, AndConditionsBracketsBothSides) {
  EXPECT_EQ(AndConditions(QStringLiteral("a=1 OR b=2"), QStringLiteral("c=3")),
            QStringLiteral("(a=1 OR b=2) AND (c=3)"));
  EXPECT_EQ(AndConditions(QString(), QStringLiteral("c=3")), QStringLiteral("c=3"));
  EXPECT_EQ(AndConditions(QStringLiteral("a=1"), QStringLiteral("  ")), QStringLiteral("a=1"));
}

// Crafted texts through every helper against the real server: no SQL error, no extra row,
// and each text comes back exactly as it went in.
TEST(SqlLiterals, InjectionCorpusStaysData) {
  test::TestDatabase db(QStringLiteral("literals"), test::TestDatabase::Empty);
  Connection c;
  ASSERT_TRUE(c.open(db.params())) << c.lastError().toStdString();
  // utf8mb4 is needed so the emoji in the corpus is stored and read back unchanged.
  ASSERT_TRUE(c.exec(QStringLiteral(
      "CREATE TABLE t (id int AUTO_INCREMENT PRIMARY KEY, name varchar(80)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")));
  // The explicit size 5 keeps the embedded NUL and the character after it, which a plain C-string
  // conversion would cut off.
  const QStringList corpus = {
      QStringLiteral("O'Brien"),       QStringLiteral("back\\slash"),     QStringLiteral("' OR 1=1 --"),
      QStringLiteral("\\' OR '1'='1"), QStringLiteral("100%"),            QStringLiteral("a_b"),
      QStringLiteral("x\\"),           QStringLiteral("\"dobbel\""),      QStringLiteral("linje\r\nto"),
      QString::fromUtf8("nul\0x", 5),     QStringLiteral("a'; DROP TABLE t; --"), QStringLiteral("Ærø 😀 \x1a"),
  };
  for (const QString& s : corpus)
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES (") + SqlText(s) + QLatin1Char(')')))
        << s.toStdString() << ": " << c.lastError().toStdString();
  // These rows are decoys: "abb" matches "a_b" if the underscore acts as a wildcard, and "1000"
  // matches "100%" if the percent sign does.
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('plain'), ('abb'), ('1000')")));
  // Every contains check below must stay under this count, so a filter that matched the whole
  // table would fail.
  const int total = corpus.size() + 3;

  for (const QString& s : corpus) {
    SCOPED_TRACE(s.toStdString());
    Result r;
    // Equality: exactly the one row.
    ASSERT_TRUE(c.query(QStringLiteral("SELECT name FROM t WHERE name=") + SqlText(s), r)) << c.lastError().toStdString();
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toString(), s);
    // A prefix search: the row itself, wildcards in the text matching only themselves.
    ASSERT_TRUE(c.query(QStringLiteral("SELECT name FROM t WHERE name LIKE ") + SqlLikePrefix(s), r))
        << c.lastError().toStdString();
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toString(), s);
    // A contains filter as the lists build it: never more rows than the table has, no error.
    ASSERT_TRUE(c.query(QStringLiteral("SELECT COUNT(*) FROM t WHERE ") + ContainsFilter({QStringLiteral("name")}, s), r))
        << c.lastError().toStdString();
    // At least one, because the inserted row itself always contains its own text.
    EXPECT_GE(r.value(0, 0).toLongLong(), 1);
    EXPECT_LT(r.value(0, 0).toLongLong(), total);
  }
  // Typed wildcards keep their meaning in the lists' filter.
  Result r;
  ASSERT_TRUE(c.query(QStringLiteral("SELECT COUNT(*) FROM t WHERE ") +
                          ContainsFilter({QStringLiteral("name")}, QStringLiteral("a_b")), r));
  // The underscore stays a one-character wildcard in the filter.
  EXPECT_EQ(r.value(0, 0).toLongLong(), 2);  // "a_b" and "abb"
  // Escaped by the prefix helper, "a_" matches only "a_b".
  ASSERT_TRUE(c.query(QStringLiteral("SELECT COUNT(*) FROM t WHERE name LIKE ") + SqlLikePrefix(QStringLiteral("a_")), r));
  EXPECT_EQ(r.value(0, 0).toLongLong(), 1);
  // SqlLike passes its argument through unescaped, so the percent sign matches any tail.
  ASSERT_TRUE(c.query(QStringLiteral("SELECT COUNT(*) FROM t WHERE name LIKE ") + SqlLike(QStringLiteral("100%")), r));
  EXPECT_EQ(r.value(0, 0).toLongLong(), 2);  // "100%" and "1000"
  ASSERT_TRUE(c.query(QStringLiteral("SELECT COUNT(*) FROM t"), r));
  // An unchanged row count shows that no injected DROP or extra statement ran.
  EXPECT_EQ(r.value(0, 0).toLongLong(), total);
  // Numbers and dates as the server reads them.
  ASSERT_TRUE(c.query(QStringLiteral("SELECT ") + SqlNumber(1234.5) + QStringLiteral(" + 0, DATE(") +
                          SqlDate(QDate(2013, 12, 24)) + QStringLiteral(")"), r));
  EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), 1234.5);
  EXPECT_EQ(r.value(0, 1).toDate(), QDate(2013, 12, 24));
}

// The cases show that joins and index hints still count as simple, that a semicolon or ORDER BY
// inside a quoted value does not end the WHERE, and that a trailing semicolon is left out of the
// tail; grouping, DISTINCT, UNION, several statements, comments and non-SELECT statements are not
// simple.
TEST(SelectAnalysis, FindsThePartsOfPlainSelects) {
  struct Case {
    const char* sql;
    bool simple;
    const char* table;
    const char* alias;
    const char* where;
    const char* tail;
  } cases[] = {
      {"select * from jobs", true, "jobs", "", "", ""},
      {"select contact.*, companyname from contact\nLEFT JOIN company ON contact.companyid=company.id\nORDER BY realname",
       true, "contact", "", "", "ORDER BY realname"},
      {"SELECT a.x FROM `items` a WHERE (a.id=1 OR a.id=2) AND a.note='; ORDER BY' ORDER BY a.x LIMIT 10;", true,
       "items", "a", "(a.id=1 OR a.id=2) AND a.note='; ORDER BY'", "ORDER BY a.x LIMIT 10"},
      {"SELECT document.id FROM document ignore key(document_type_index)  LEFT JOIN users ON document.user=users.id",
       true, "document", "", "", ""},
      {"select productcode,COUNT(*) AS antall from items group by productcode", false, "", "", "", ""},
      {"select distinct name from t", false, "", "", "", ""},
      {"select id from t union select id from u", false, "", "", "", ""},
      {"select id from t; delete from t", false, "", "", "", ""},
      {"select id from t -- comment", false, "", "", "", ""},
      {"update t set a=1", false, "", "", "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sql);
    const SelectShape s = AnalyseSelect(QString::fromLatin1(k.sql));
    EXPECT_EQ(s.simple, k.simple);
    // The parts are only checked for simple shapes.
    if (!k.simple) continue;
    EXPECT_EQ(s.table, QString::fromLatin1(k.table));
    EXPECT_EQ(s.alias, QString::fromLatin1(k.alias));
    EXPECT_EQ(s.where, QString::fromLatin1(k.where));
    EXPECT_EQ(s.tail, QString::fromLatin1(k.tail));
  }
}

// The script checks that delimiters inside quotes, doubled or escaped quotes, backticks and
// comments do not split it, and that DELIMITER lines switch the delimiter without becoming
// statements themselves.
TEST(SqlScript, SplitsOnDelimitersOutsideQuotesAndComments) {
  const QString script = QStringLiteral(
      "-- a comment; with a semicolon\n"
      "CREATE TABLE a (x varchar(10) DEFAULT ';');\n"
      "/* block; comment */ INSERT INTO a VALUES ('it''s; fine'), (\"q\\\";\"), (`b;c`);\n"
      "# hash comment;\n"
      "/*!40101 SET NAMES utf8mb4 */;\n"
      "   ;\n"
      "DELIMITER //\n"
      "CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END//\n"
      "DELIMITER ;\n"
      "SELECT 3");
  const QList<SqlStatement> st = SplitSqlScript(script);
  // Five, because the whitespace-only ";" and the two DELIMITER lines give no statement.
  ASSERT_EQ(st.size(), 5);
  EXPECT_EQ(st[0].text, QStringLiteral("-- a comment; with a semicolon\nCREATE TABLE a (x varchar(10) DEFAULT ';')"));
  // A leading comment stays in the statement's text, but the line given is that of the first
  // non-comment text (2, not 1).
  EXPECT_EQ(st[0].line, 2);
  EXPECT_TRUE(st[1].text.endsWith(QStringLiteral("(`b;c`)")));
  EXPECT_EQ(st[1].line, 3);
  EXPECT_EQ(st[2].text, QStringLiteral("# hash comment;\n/*!40101 SET NAMES utf8mb4 */"));
  EXPECT_EQ(st[2].line, 5);
  // The custom "//" delimiter is removed, and the semicolons inside the procedure body do not
  // split it.
  EXPECT_EQ(st[3].text, QStringLiteral("CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END"));
  EXPECT_EQ(st[3].line, 8);
  // The last statement is returned even though no delimiter ends it.
  EXPECT_EQ(st[4].text, QStringLiteral("SELECT 3"));
  EXPECT_EQ(st[4].line, 10);
  // A script holding only comments and an empty statement gives no statements.
  EXPECT_TRUE(SplitSqlScript(QStringLiteral("-- nothing\n /* at all */ ;")).isEmpty());
}

// Only the quoted password values are replaced by '***', including one with an escaped quote; the
// rest of the text and any following statements stay as they are, and an ordinary comparison on a
// passwd column is left alone.
TEST(SqlScript, PasswordsAreMaskedInLoggedSql) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"CREATE USER 'ola'@'%' IDENTIFIED BY 'hemmelig';\n\rGRANT DELETE ON *.* TO 'ola'@'%';",
       "CREATE USER 'ola'@'%' IDENTIFIED BY '***';\n\rGRANT DELETE ON *.* TO 'ola'@'%';"},
      {"SET PASSWORD = PASSWORD('it\\'s')", "SET PASSWORD = PASSWORD('***')"},
      {"SET PASSWORD FOR 'a'@'%' = 'x'", "SET PASSWORD FOR 'a'@'%' = '***'"},
      {"ALTER USER a IDENTIFIED VIA mysql_native_password USING PASSWORD('p')",
       "ALTER USER a IDENTIFIED VIA mysql_native_password USING PASSWORD('***')"},
      {"select * from users where passwd='x'", "select * from users where passwd='x'"},
  };
  for (const Case& k : cases) EXPECT_EQ(MaskPasswords(QString::fromLatin1(k.in)), QString::fromLatin1(k.out)) << k.in;
}

}  // namespace
