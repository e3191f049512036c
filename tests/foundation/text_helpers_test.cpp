// Number, date and text functions, password scrambling and encodings, as tables of cases.
#include "foundation/app_context.h"
#include "foundation/date_text.h"
#include "foundation/encodings.h"
#include "foundation/file_functions.h"
#include "foundation/ini_file.h"
#include "foundation/number_text.h"
#include "foundation/password_scramble.h"
#include "foundation/text_functions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bedrivo;

namespace {

// The tables hold UTF-8 literals; this turns them into QString so non-ASCII letters compare
// correctly.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Width 0 means no padding, and decimals 0 means as many as needed with trailing zeros dropped
// (12.0 gives "12", 1234567.891 gives at most two). Width pads on the left but never cuts (3 with
// 1234.5 gives "1234.50"), and 100 acts like no padding. Halves round away from zero (0.125 to
// "0.13", -2.675 to "-2.68"), while -0.001 gives "0.00" with no minus.
TEST(NumberTextTest, FormatNumber) {
  struct Case {
    int width, decimals;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, 12.5, "12.5"},           {0, 0, 12.0, "12"},          {0, 0, 10.0, "10"},
      {0, 0, 0.0, "0"},               {0, 0, -3.25, "-3.25"},      {0, 0, 1234567.891, "1234567.89"},
      {10, 2, 3.14159, "      3.14"}, {3, 2, 1234.5, "1234.50"},   {100, 2, 5.0, "5.00"},
      {6, 0, 42.0, "    42"},         {8, 3, -1.5, "  -1.500"},    {0, 2, -0.001, "0.00"},
      {0, 2, 0.125, "0.13"},          {0, 2, 0.285, "0.29"},       {0, 2, -2.675, "-2.68"},
      {0, 2, 1.004999, "1.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatNumber(c.width, c.decimals, c.value), S(c.expected))
        << c.width << "," << c.decimals << "," << c.value;
}

// FormatThousands inserts a space between groups of three digits, and FormatNumberTrim drops
// trailing fractional zeros along with a bare point, as in 1000.0 giving "1000".
TEST(NumberTextTest, FormatThousandsAndTrim) {
  struct Case {
    int width, decimals;
    double value;
    const char* thousands;
    const char* trimmed;
  };
  const Case cases[] = {
      {0, 2, 1234567.5, "1 234 567.50", "1234567.5"},
      {0, 2, 999.5, "999.50", "999.5"},
      {0, 2, 1000.0, "1 000.00", "1000"},
      {0, 0, 1234.5, "1 234.5", "1234.5"},
      {0, 0, 999.999, "1 000", "1000"},  // grouped as shown
      {0, 2, -1234.5, "-1234.50", "-1234.5"},
      {0, 2, 1234567890.12, "1234 567 890.12", "1234567890.12"},
      {12, 2, 1234.5, "     1 234.50", "     1234.5"},
      {100, 3, 7.1, "7.100", "7.1"},
      {10, 3, 2.0, "     2.000", "     2"},
      {0, 0, 1000000.0, "1 000 000", "1000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatThousands(c.width, c.decimals, c.value), S(c.thousands)) << c.value;
    EXPECT_EQ(FormatNumberTrim(c.width, c.decimals, c.value), S(c.trimmed)) << c.value;
  }
}

// Spaces, no-break spaces and trailing words such as "kr" are skipped, a comma is the decimal
// separator, dots before a comma are group marks ("1.234,50" gives 1234.5) and text with no number
// gives 0.
TEST(NumberTextTest, ParseNumber) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"1 234,50 kr", 1234.5}, {"abc", 0},        {"", 0},           {"1.234,50", 1234.5},
      {"-12,5", -12.5},        {"+7", 7},         {"1E3", 1000},     {"12-", 0},
      {"\xc2\xa0" "1\xc2\xa0" "000", 1000},      {"0,25", 0.25},    {"1.234.567", 1234.567},
      {"12,50 NOK", 12.5},    {"1e3", 13},       {"3.", 3},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseNumber(S(c.text)), c.expected) << c.text;
}

// CleanNumberText keeps only the digits, turns a comma into a point and strips leading zeros
// ("007,50" gives "7.50", "0,5" gives ".5"), answering "0" when nothing is left. TrimNumberText
// removes spaces and trailing fractional zeros with the point, but "100" keeps its zeros because
// it has no point.
TEST(NumberTextTest, CleanAndTrimNumberText) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case clean[] = {
      {"007,50", "7.50"}, {"", "0"},         {"0", "0"},         {"abc", "0"},
      {"00", "0"},        {"1 200,5", "1200.5"}, {"-05", "-05"}, {"0,5", ".5"},
      {"kr 12", "12"},    {"12a3", "123"},
  };
  for (const Case& c : clean) EXPECT_EQ(CleanNumberText(S(c.text)), S(c.expected)) << c.text;
  const Case trim[] = {
      {" 12.500 ", "12.5"}, {"12.000", "12"}, {"1 200", "1200"}, {"100", "100"}, {"0.0", "0"}, {"", ""},
  };
  for (const Case& c : trim) EXPECT_EQ(TrimNumberText(S(c.text)), S(c.expected)) << c.text;
}

TEST(NumberTextTest, RoundUpAndPercentOf) {
  struct Case {
    double x, expected;
  };
  const Case cases[] = {
      {2.0, 2},  {2.1, 3},  {2.0000000001, 2}, {-1.5, -1},         {-2.0, -2}, {0, 0},
      {0.1 * 3, 1}, {2.9999999999, 3}, {-0.2, 0}, {1e12 + 0.5, 1e12 + 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundUp(c.x), c.expected) << c.x;
  EXPECT_DOUBLE_EQ(PercentOf(25, 200), 12.5);
  EXPECT_DOUBLE_EQ(PercentOf(0, 5), 0);
  EXPECT_DOUBLE_EQ(PercentOf(5, 0), 0);
}

// Day.month.year and year.month.day swap into each other with any time part kept, and the Dash
// variant writes dashes; single-digit parts, slashes or other text come back unchanged.
TEST(DateTextTest, SwapDateOrder) {
  struct Case {
    const char* text;
    const char* dots;
    const char* dashes;
  };
  const Case cases[] = {
      {"24.12.2013 18:00:00", "2013.12.24 18:00:00", "2013-12-24 18:00:00"},
      {"2013.12.24", "24.12.2013", "24-12-2013"},
      {"24.12.2013", "2013.12.24", "2013-12-24"},
      {"24/12/2013", "24/12/2013", "24/12/2013"},
      {"", "", ""},
      {"1.2.2013", "1.2.2013", "1.2.2013"},
      {"abcd.ef", "abcd.ef", "abcd.ef"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SwapDateOrder(S(c.text)), S(c.dots)) << c.text;
    EXPECT_EQ(SwapDateOrderDash(S(c.text)), S(c.dashes)) << c.text;
  }
}

// Only day.month.year with optional hh:mm or hh:mm:ss is accepted, with missing seconds or time
// filled with zeros, and anything else gives an empty string. CompactDateTime drops the time part
// at midnight.
TEST(DateTextTest, ICalAndCompactForms) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"24.12.2013 18:00:00", "20131224T180000"}, {"24.12.2013 18:05", "20131224T180500"},
      {"24.12.2013", "20131224T000000"},          {"2013.12.24 18:00", ""},
      {"", ""},                                   {"24.12.2013 1", ""},
      {"24.12.2013 ab:cd", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToICalDateTime(S(c.text)), S(c.expected)) << c.text;
  EXPECT_EQ(CompactDateTime(QDateTime(QDate(2013, 12, 24), QTime(18, 5, 9))), QStringLiteral("20131224180509"));
  EXPECT_EQ(CompactDateTime(QDateTime(QDate(2013, 12, 24), QTime(0, 0))), QStringLiteral("20131224"));
  EXPECT_EQ(CompactDate(QDate(2013, 1, 2)), QStringLiteral("20130102"));
  EXPECT_EQ(DateText(QDate(2013, 1, 2)), QStringLiteral("02.01.2013"));
}

// ISO weeks start on Monday, and week 1 holds the year's first Thursday, so Friday 1 January 2021
// falls in week 53 and Monday 30 December 2024 in week 1.
TEST(DateTextTest, WeekNumberIsIso8601) {
  struct Case {
    QDate date;
    int week;
  };
  const Case cases[] = {
      {QDate(2021, 1, 1), 53}, {QDate(2021, 1, 4), 1},    {QDate(2024, 12, 30), 1},
      {QDate(2013, 12, 24), 52}, {QDate(2020, 12, 31), 53}, {QDate(2023, 1, 1), 52},
  };
  for (const Case& c : cases) EXPECT_EQ(WeekNumber(c.date), c.week) << c.date.toString().toStdString();
}

// Only the month is passed; the year comes from InitDateContext, and the counts are plain
// Monday-to-Friday days (February 2024 has 29 days, 21 of them weekdays). ResetAppContext keeps
// the set date from reaching other tests.
TEST(DateTextTest, WorkingDaysInMonthOfTheCurrentYear) {
  InitDateContext(QDate(2013, 12, 10));
  EXPECT_EQ(WorkingDaysInMonth(12), 22);
  EXPECT_EQ(WorkingDaysInMonth(6), 20);
  InitDateContext(QDate(2024, 5, 1));
  EXPECT_EQ(WorkingDaysInMonth(2), 21);
  ResetAppContext();
}

// Fields are numbered from 1 and split on semicolons, with 0 treated like 1, and a field out of
// range or empty gives an empty string.
TEST(TextFunctionsTest, FieldsCaseAndPadding) {
  EXPECT_EQ(SplitField(QStringLiteral("a;b;c"), 2), QStringLiteral("b"));
  EXPECT_EQ(SplitField(QStringLiteral("a;b;c"), 5), QString());
  EXPECT_EQ(SplitField(QStringLiteral("a;b;c"), 0), QStringLiteral("a"));
  EXPECT_EQ(SplitField(QStringLiteral("a;;c"), 2), QString());

  struct Case {
    const char* text;
    const char* expected;
  };
  // Each word gets a capital first letter and lower-case rest, and hyphen, apostrophe, brackets
  // and the other listed symbols start a new word, while a tab does not.
  const Case proper[] = {
      {"OLA NORDMANN", "Ola Nordmann"},       {"per-olav o'brien", "Per-Olav O'Brien"},
      {"bjørn ås(as)", "Bjørn Ås(As)"},       {"æble", "Æble"},
      {"a.b/c_d{e}f[g]h^i\\j=k+l*m", "A.B/C_D{E}F[G]H^I\\J=K+L*M"},
      {"", ""},                               {"x\ty", "X\ty"},
  };
  for (const Case& c : proper) EXPECT_EQ(ProperCase(S(c.text)), S(c.expected)) << c.text;

  // Text longer than the width is cut to its first characters rather than overflowing, and
  // TrimSpaces removes spaces only, leaving tabs.
  EXPECT_EQ(PadLeft(QStringLiteral("abc"), 5), QStringLiteral("  abc"));
  EXPECT_EQ(PadLeft(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
  EXPECT_EQ(PadRight(QStringLiteral("ab"), 4), QStringLiteral("ab  "));
  EXPECT_EQ(PadRight(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
  EXPECT_EQ(TrimSpaces(QStringLiteral("  a b  ")), QStringLiteral("a b"));
  EXPECT_EQ(TrimSpaces(QStringLiteral("\ta\t")), QStringLiteral("\ta\t"));
  EXPECT_EQ(TrimRight(QStringLiteral("  a  ")), QStringLiteral("  a"));
  EXPECT_EQ(AfterLastSlash(QStringLiteral("a/b/c.txt")), QStringLiteral("c.txt"));
  EXPECT_EQ(AfterLastSlash(QStringLiteral("c.txt")), QStringLiteral("c.txt"));
  // A path ending in a slash has an empty file name.
  EXPECT_EQ(AfterLastSlash(QStringLiteral("a/")), QString());
}

// Tab stops fall every nine columns: from column 0 a tab gives nine spaces, after "ab" seven to
// reach column 9, and two tabs reach column 18.
TEST(TextFunctionsTest, ExpandTabs) {
  struct Case {
    const char* text;
    QString expected;
  };
  const Case cases[] = {
      {"\tx", QString(9, QLatin1Char(' ')) + QStringLiteral("x")},
      {"ab\tc", QStringLiteral("ab") + QString(7, QLatin1Char(' ')) + QStringLiteral("c")},
      {"12345678\tx", QStringLiteral("12345678") + QString(10, QLatin1Char(' ')) + QStringLiteral("x")},
      {"\t\t", QString(18, QLatin1Char(' '))},
      {"ingen", QStringLiteral("ingen")},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandTabs(S(c.text)), c.expected) << c.text;
}

// Code page 865 bytes decoded as Windows-1252 show the wrong letters, and FixDosLetters maps them
// back; DecodeCp865 and EncodeCp865 convert the same bytes directly both ways.
TEST(TextFunctionsTest, DosLettersReadAsWindowsTextAreRepaired) {
  const QByteArray dos("\x8f\x9d\xf8\x91\x92\x86\x9b", 7);  // ÅØ°æÆåø in code page 865
  EXPECT_EQ(FixDosLetters(DecodeWindows1252(dos)), S("ÅØ°æÆåø"));
  EXPECT_EQ(DecodeCp865(dos), S("ÅØ°æÆåø"));
  EXPECT_EQ(EncodeCp865(S("ÅØ°æÆåø")), dos);
  EXPECT_EQ(FixDosLetters(QStringLiteral("vanlig tekst")), QStringLiteral("vanlig tekst"));
}

// DecodeText uses UTF-8 only when the whole byte string is valid UTF-8, dropping a leading BOM,
// and otherwise reads each byte as Windows-1252; cut-off, overlong and surrogate sequences count
// as invalid.
TEST(EncodingsTest, Utf8ElseWindows1252) {
  struct Case {
    QByteArray bytes;
    bool utf8;
    const char* text;
  };
  const Case cases[] = {
      {"abc", true, "abc"},
      {"\xc3\xb8stfold", true, "østfold"},
      {"\xd8stfold", false, "Østfold"},
      {"pris \x80 10", false, "pris € 10"},
      {"\xc3", false, "Ã"},                 // cut off
      {"\xc0\xaf", false, "À¯"},            // overlong
      {"\xed\xa0\x80", false, "í\xc2\xa0\xe2\x82\xac"},  // surrogate
      {"\xf0\x9f\x98\x80", true, "\xf0\x9f\x98\x80"},
      {"\xef\xbb\xbfmed BOM", true, "med BOM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.utf8) << c.bytes.toHex().constData();
    EXPECT_EQ(DecodeText(c.bytes), S(c.text)) << c.bytes.toHex().constData();
  }
  // Characters the code page lacks are written as "?".
  EXPECT_EQ(EncodeWindows1252(S("Æ€ ✓")), QByteArray("\xc6\x80 ?"));
}

// Encoded text is framed by "z" and "2", so the empty password is just "z2", and DecodePassword
// gives an empty string for input too short to carry content. Each sample must also survive a save
// and reload through IniFile, read back with section and key in lower case.
TEST(PasswordScrambleTest, EncodeDecode) {
  EXPECT_EQ(EncodePassword(QString()), QStringLiteral("z2"));
  EXPECT_EQ(EncodePassword(QStringLiteral("abc")), QStringLiteral("zbdf2"));
  EXPECT_EQ(DecodePassword(QStringLiteral("zbdf2")), QStringLiteral("abc"));
  for (const char* shortText : {"", "z", "z2"}) EXPECT_EQ(DecodePassword(S(shortText)), QString()) << shortText;

  QTemporaryDir dir;
  const QString longText = QString(300, QLatin1Char('~')) + QStringLiteral("x");
  const QString texts[] = {QStringLiteral("admin"), S("æøå ÆØÅ"), QStringLiteral("Passord123!~~~"), longText,
                           QStringLiteral(" mellom rom "), S("\xf0\x9f\x98\x80")};
  for (const QString& t : texts) {
    const QString encoded = EncodePassword(t);
    EXPECT_EQ(DecodePassword(encoded), t);
    EXPECT_TRUE(encoded.startsWith(QLatin1Char('z')) && encoded.endsWith(QLatin1Char('2')));
    // Stored in a settings file and read back.
    IniFile ini;
    ini.SetValue(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password"), encoded);
    ASSERT_TRUE(ini.Save(dir.filePath(QStringLiteral("p.ini"))));
    IniFile back;
    ASSERT_TRUE(back.Load(dir.filePath(QStringLiteral("p.ini"))));
    EXPECT_EQ(DecodePassword(back.Value(QStringLiteral("firma_sql"), QStringLiteral("password"))), t);
  }
}

// The new extension replaces everything after the first dot of the file name, dots in folder names
// (slash or backslash) are ignored, a missing extension is appended and a leading dot on the new
// one is not doubled.
TEST(FileNameTest, ChangeExtension) {
  struct Case {
    const char* file;
    const char* extension;
    const char* expected;
  };
  const Case cases[] = {
      {"report.v2.txt", "pdf", "report.pdf"},
      {"/home/a/.local/x/O1.ps", "pdf", "/home/a/.local/x/O1.pdf"},
      {"bedrivo", "log", "bedrivo.log"},
      {"F123", "PDF", "F123.PDF"},
      {"/opt/bedrivo/bin/bedrivo", ".log", "/opt/bedrivo/bin/bedrivo.log"},
      {"C:\\Data.1\\x.y.txt", "pdf", "C:\\Data.1\\x.pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChangeExtension(S(c.file), S(c.extension)), S(c.expected)) << c.file;
}

}  // namespace
