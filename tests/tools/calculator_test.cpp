// The tape calculator's engine: what an input line stands for, the entry texts, the figures
// beside the list, the list actions, the list files and the window's flag text.
#include "foundation/foundation_env.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/scripted_answers.h"
#include "tools/calculator.h"

#include <cmath>
#include <optional>

namespace bedrivo::tools {
namespace {

using test::FoundationEnv;

// Builds a list in the given order, with each value formatted by CalcEntryText as entering it
// would be, so list tests avoid enter() and its newest-first insertion.
QList<CalcEntry> Entries(std::initializer_list<std::pair<double, bool>> values) {
  QList<CalcEntry> out;
  for (const auto& [v, marked] : values) out.append(CalcEntry{CalcEntryText(v), marked});
  return out;
}

// Each case feeds one input line and a current sum, and an empty expected value means refusal. A
// zero result is refused along with bad syntax: "0", "0*5", "5*0" and "*3" against a sum of 0 all
// give nothing, while "*3" against 10 gives 30. A leading operator applies to the sum and two
// operands apply to each other. A comma is a decimal point and a space groups thousands, so "1
// 234,50" gives 1234.5. Division by zero, chained or doubled operators and a non-finite product
// are refused.
TEST(CalculatorInput, DocumentedFormsAndRefusals) {
  struct Case {
    const char* input;
    double sum;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"1234567.5", 0, 1234567.5},
      {"-5", 0, -5},
      {"1,5", 0, 1.5},
      {"1 234,50", 0, 1234.5},
      {"*3", 10, 30},
      {"/4", 10, 2.5},
      {"100/4", 0, 25},
      {"2*3", 0, 6},
      {"5*-2", 0, -10},
      // An operand of 0 is an operand, not a missing operator.
      {"0*5", 0, std::nullopt},
      {"0/5", 0, std::nullopt},
      {"5*0", 0, std::nullopt},
      {"0", 0, std::nullopt},
      {"", 0, std::nullopt},
      {"abc", 0, std::nullopt},
      {"5/0", 0, std::nullopt},
      {"/0", 10, std::nullopt},
      {"*3", 0, std::nullopt},  // 0 × 3
      {"2*3/4", 0, std::nullopt},
      {"**2", 10, std::nullopt},
      {"2//3", 0, std::nullopt},
      {"1E308*10", 0, std::nullopt},  // not finite
  };
  for (const Case& c : cases) {
    const std::optional<double> v = EvaluateCalcInput(QString::fromUtf8(c.input), c.sum);
    // Presence is compared first with ASSERT, so a value is dereferenced only when both sides have
    // one; the input text names the failing case.
    ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.input;
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *c.expected) << c.input;
    }
  }
}

// Texts are right-aligned to 16 characters with two decimals and a space between thousand groups.
// 999.999 becomes "1 000.00", so rounding happens before grouping.
TEST(CalculatorInput, EntryTextsAreGroupedInSixteenCharacters) {
  const std::pair<double, const char*> cases[] = {
      {1234567.5, "    1 234 567.50"},
      {5, "            5.00"},
      {1000, "        1 000.00"},
      {999.999, "        1 000.00"},
      {-3, "           -3.00"},
      {123456789.1, "  123 456 789.10"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(CalcEntryText(value), QString::fromUtf8(text)) << value;
  // Wider values keep every digit.
  EXPECT_EQ(CalcEntryText(12345678901234.0).remove(QLatin1Char(' ')), QStringLiteral("12345678901234.00"));
}

// Refused inputs return false and leave the single entry untouched, and an accepted entry starts
// marked. "/2" then divides the sum 1234567.5 by 2, and the result 617283.75 becomes the new entry
// at index 0.
TEST(CalculatorInput, EnteringRefusedLeavesTheList) {
  Calculator calc;
  ASSERT_TRUE(calc.enter(QStringLiteral("1234567.5")));
  ASSERT_EQ(calc.entries().size(), 1);
  EXPECT_EQ(calc.entries()[0].text, QStringLiteral("    1 234 567.50"));
  EXPECT_EQ(calc.entries()[0].text.size(), 16);
  EXPECT_TRUE(calc.entries()[0].marked);
  EXPECT_FALSE(calc.enter(QStringLiteral("2*3/4")));
  EXPECT_FALSE(calc.enter(QStringLiteral("/0")));
  EXPECT_EQ(calc.entries().size(), 1);
  // "/" + 4 divides the sum; the newest entry is on top.
  ASSERT_TRUE(calc.enter(QStringLiteral("/2")));
  EXPECT_EQ(calc.entries()[0].text.trimmed(), QStringLiteral("617 283.75"));
}

// With singleMode, the sum after each enter equals the newest entry alone, read back from its text
// with ParseNumber. After "10", "20", "*2" and "7" the list is newest first: 7, 40, 20, 10, so
// index 1 holds the product 40.
TEST(CalculatorInput, SingleModeCountsOnlyTheNewest) {
  Calculator calc;
  calc.flags().singleMode = true;
  for (const char* in : {"10", "20", "*2", "7"}) {
    ASSERT_TRUE(calc.enter(QString::fromUtf8(in))) << in;
    EXPECT_DOUBLE_EQ(calc.sum(), ParseNumber(calc.entries()[0].text)) << in;
  }
  // "*2" took the sum at that moment (20), not the whole list.
  EXPECT_EQ(calc.entries()[1].text.trimmed(), QStringLiteral("40.00"));
}

// Each case sets entries and flags directly, then checks every figure text; only marked entries
// feed sum and count. The amount adds 25 percent: 10 gives 12.50 and 2.50. With vatIncluded it
// splits 125 into 100 and 25 and flips the caption. The base is the sum, or the other calculation
// when otherPanel shows it: 200 × 3 = 600 gives 750 and 150. Other is a percentage by default (10
// of 200 is 20), a quotient (200 / 4 = 50), or 0 for operand 0. A negative sum leaves square and
// root empty.
TEST(CalculatorFigures, SumsAverageVatAndOtherCalculation) {
  struct Case {
    const char* what;
    QList<CalcEntry> entries;
    CalcFlags flags;
    const char *sum, *count, *average, *square, *root, *other, *amount, *vat, *caption;
  };
  CalcFlags plain;
  CalcFlags included;
  included.vatIncluded = true;
  CalcFlags divideByZero;
  divideByZero.op = CalcOperator::Divide;
  divideByZero.operand = QStringLiteral("0");
  CalcFlags percent;
  percent.operand = QStringLiteral("10");
  CalcFlags multiplyShown;
  multiplyShown.op = CalcOperator::Multiply;
  multiplyShown.operand = QStringLiteral("3");
  multiplyShown.otherPanel = true;
  CalcFlags divide;
  divide.op = CalcOperator::Divide;
  divide.operand = QStringLiteral("4");
  const Case cases[] = {
      {"only marked entries count", Entries({{10, true}, {20, false}}), plain, "10.00", "1", "10.00", "100.00", "3.16",
       "0.00", "12.50", "2.50", "inkl. mva"},
      {"VAT included", Entries({{125, true}}), included, "125.00", "1", "125.00", "15 625.00", "11.18", "0.00",
       "100.00", "25.00", "eks. mva"},
      {"VAT added", Entries({{125, true}}), plain, "125.00", "1", "125.00", "15 625.00", "11.18", "0.00", "156.25",
       "31.25", "inkl. mva"},
      {"divide by operand 0 gives 0", Entries({{200, true}}), divideByZero, "200.00", "1", "200.00", "40 000.00",
       "14.14", "0.00", "250.00", "50.00", "inkl. mva"},
      {"percent", Entries({{150, true}, {50, true}}), percent, "200.00", "2", "100.00", "40 000.00", "14.14", "20.00",
       "250.00", "50.00", "inkl. mva"},
      {"divide", Entries({{200, true}}), divide, "200.00", "1", "200.00", "40 000.00", "14.14", "50.00", "250.00",
       "50.00", "inkl. mva"},
      {"VAT of the shown other calculation", Entries({{200, true}}), multiplyShown, "200.00", "1", "200.00",
       "40 000.00", "14.14", "600.00", "750.00", "150.00", "inkl. mva"},
      {"negative sum has no root", Entries({{-16, true}}), plain, "-16.00", "1", "-16.00", "", "", "0.00", "-20.00",
       "-4.00", "inkl. mva"},
      {"empty list shows 0", {}, plain, "0.00", "0", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "inkl. mva"},
      {"nothing marked", Entries({{7, false}}), plain, "0.00", "0", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
       "inkl. mva"},
  };
  for (const Case& c : cases) {
    Calculator calc;
    calc.setEntries(c.entries);
    calc.flags() = c.flags;
    const CalcFigures f = calc.figures();
    // SCOPED_TRACE names the case in every failure below it, because the field checks carry no
    // message of their own.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.sumText.trimmed(), QString::fromUtf8(c.sum));
    EXPECT_EQ(f.countText, QString::fromUtf8(c.count));
    EXPECT_EQ(f.averageText.trimmed(), QString::fromUtf8(c.average));
    EXPECT_EQ(f.squareText.trimmed(), QString::fromUtf8(c.square));
    EXPECT_EQ(f.rootText.trimmed(), QString::fromUtf8(c.root));
    EXPECT_EQ(f.otherText.trimmed(), QString::fromUtf8(c.other));
    EXPECT_EQ(f.amountText.trimmed(), QString::fromUtf8(c.amount));
    EXPECT_EQ(f.vatText.trimmed(), QString::fromUtf8(c.vat));
    EXPECT_EQ(f.amountCaption, QString::fromUtf8(c.caption));
  }
}

// Each case applies one action and compares the resulting marks by position. markMinMax unmarks
// the smallest and the largest entry and keeps the rest, so 5, -3, 8 leaves only 5 marked. With
// ties only the first occurrence of each is unmarked, and a single entry counts as both. toggle
// flips one index and ignores an index outside the list. markMinMax on an empty list returns
// false.
TEST(CalculatorList, MarkActions) {
  struct Case {
    const char* what;
    QList<CalcEntry> entries;
    void (*action)(Calculator&);
    QList<bool> marks;
  };
  const Case cases[] = {
      {"min and max", Entries({{5, true}, {-3, true}, {8, true}}), [](Calculator& c) { c.markMinMax(); },
       {true, false, false}},
      {"first of equal values", Entries({{2, true}, {9, true}, {2, true}, {9, true}}),
       [](Calculator& c) { c.markMinMax(); }, {false, false, true, true}},
      {"one entry is both", Entries({{4, true}}), [](Calculator& c) { c.markMinMax(); }, {false}},
      {"all", Entries({{1, false}, {2, true}}), [](Calculator& c) { c.markAll(); }, {true, true}},
      {"none", Entries({{1, false}, {2, true}}), [](Calculator& c) { c.markNone(); }, {false, false}},
      {"invert", Entries({{1, false}, {2, true}}), [](Calculator& c) { c.invertMarks(); }, {true, false}},
      {"toggle", Entries({{1, false}, {2, true}}), [](Calculator& c) { c.toggle(1); }, {false, false}},
      {"toggle outside the list", Entries({{1, false}}), [](Calculator& c) { c.toggle(5); }, {false}},
  };
  for (const Case& c : cases) {
    Calculator calc;
    calc.setEntries(c.entries);
    c.action(calc);
    QList<bool> marks;
    for (const CalcEntry& e : calc.entries()) marks << e.marked;
    EXPECT_EQ(marks, c.marks) << c.what;
  }
  Calculator empty;
  EXPECT_FALSE(empty.markMinMax());
}

// deleteUnmarked returns the number removed, here 2 of 4, and the survivors 1 and 3 keep their
// relative order.
TEST(CalculatorList, DeleteUnmarkedKeepsOrder) {
  Calculator calc;
  calc.setEntries(Entries({{1, true}, {2, false}, {3, true}, {4, false}}));
  EXPECT_EQ(calc.deleteUnmarked(), 2);
  ASSERT_EQ(calc.entries().size(), 2);
  EXPECT_EQ(calc.entries()[0].text.trimmed(), QStringLiteral("1.00"));
  EXPECT_EQ(calc.entries()[1].text.trimmed(), QStringLiteral("3.00"));
}

// The key helpers read a comma as a decimal point, so "1,5" squares to "2.25". Square and sine
// drop trailing zeros, while root and pi keep eight decimals. Sine takes degrees, and a negative
// root gives nothing. The clipboard text drops the group spaces and the padding.
TEST(CalculatorKeys, InputKeys) {
  EXPECT_EQ(CalcSquareText(QStringLiteral("12")), QStringLiteral("144"));
  EXPECT_EQ(CalcSquareText(QStringLiteral("1,5")), QStringLiteral("2.25"));
  EXPECT_EQ(CalcPiText(), QStringLiteral("3.14159265"));
  EXPECT_EQ(CalcRootText(QStringLiteral("16")), QStringLiteral("4.00000000"));
  EXPECT_EQ(CalcRootText(QStringLiteral("-4")), std::nullopt);
  EXPECT_EQ(CalcSineText(QStringLiteral("30")), QStringLiteral("0.5"));
  EXPECT_EQ(CalcSineText(QStringLiteral("90")), QStringLiteral("1"));
  EXPECT_EQ(CalcClipboardText(QStringLiteral("      1 234.50")), QStringLiteral("1234.50"));
}

// Each tuple holds base height, entry count, screen height and expected height. Each entry adds
// 14, so 3 entries give 200 + 42 = 242. The screen height caps the result, so 100 entries stop at
// 800. A negative count adds nothing, and a screen height of 0 sets no cap, so 5 entries give 270.
TEST(CalculatorWindow, HeightFollowsTheEntries) {
  const std::tuple<int, int, int, int> cases[] = {
      {200, 0, 800, 200}, {200, 3, 800, 242}, {200, 100, 800, 800}, {200, -1, 800, 200}, {200, 5, 0, 270}};
  for (const auto& [base, entries, screen, expected] : cases)
    EXPECT_EQ(CalcWindowHeight(base, entries, screen), expected) << entries << " " << screen;
}

// The flag text round-trips through ParseCalcFlagText and CalcFlagText. Its sixth character picks
// the operator: "1" is Divide, "2" is Multiply, and other characters such as "x" or "9" fall back
// to Percent. The characters after the tenth form the operand, "15" here. An empty text therefore
// rebuilds as ten zeros followed by the operand "0", eleven characters in all.
TEST(CalculatorWindow, FlagText) {
  const CalcFlags f = ParseCalcFlagText(QStringLiteral("110002001115"));
  EXPECT_TRUE(f.averagePanel);
  EXPECT_TRUE(f.vatPanel);
  EXPECT_FALSE(f.otherPanel);
  EXPECT_FALSE(f.vatIncluded);
  EXPECT_FALSE(f.keyboard);
  EXPECT_EQ(f.op, CalcOperator::Multiply);
  EXPECT_TRUE(f.singleMode);
  EXPECT_TRUE(f.alwaysOnTop);
  EXPECT_EQ(f.operand, QStringLiteral("15"));
  EXPECT_EQ(CalcFlagText(f), QStringLiteral("110002001115"));

  const std::pair<const char*, CalcOperator> operators[] = {
      {"000001", CalcOperator::Divide}, {"00000x", CalcOperator::Percent}, {"000009", CalcOperator::Percent}};
  for (const auto& [text, op] : operators) EXPECT_EQ(ParseCalcFlagText(QString::fromUtf8(text)).op, op) << text;
  // Short or empty texts are padded with "0"; the operand starts as "0".
  const CalcFlags empty = ParseCalcFlagText(QString());
  EXPECT_FALSE(empty.averagePanel);
  EXPECT_EQ(empty.operand, QStringLiteral("0"));
  EXPECT_EQ(CalcFlagText(empty), QStringLiteral("00000000000"));
}

class CalculatorFiles : public FoundationEnv {};

// CalcListFile appends its suffix to "liste.kalkulator" in the data folder. Each saved line is the
// mark as "1" or "0", then the 16-character entry text, then CRLF.
TEST_F(CalculatorFiles, SavedAndLoadedWithMarks) {
  OpenMain(false);
  const QString file = CalcListFile(QStringLiteral("3"));
  EXPECT_EQ(file, FolderPath(QStringLiteral("data")) + QStringLiteral("liste.kalkulator3"));
  Calculator calc;
  calc.setEntries(Entries({{1234567.5, true}, {-2, false}}));
  ASSERT_TRUE(calc.saveList(file));
  EXPECT_EQ(ReadFile(file), QStringLiteral("1    1 234 567.50\r\n0           -2.00\r\n"));

  // Loading replaces the existing entry 9 instead of appending to it. It keeps each text and mark,
  // and it recomputes the sum from the marked entry only.
  Calculator other;
  other.setEntries(Entries({{9, true}}));
  ASSERT_TRUE(other.loadList(file));
  ASSERT_EQ(other.entries().size(), 2);
  EXPECT_EQ(other.entries()[0].text, QStringLiteral("    1 234 567.50"));
  EXPECT_TRUE(other.entries()[0].marked);
  EXPECT_EQ(other.entries()[1].text, QStringLiteral("           -2.00"));
  EXPECT_FALSE(other.entries()[1].marked);
  EXPECT_DOUBLE_EQ(other.sum(), 1234567.5);

  // A missing file is no list: what is shown stays.
  EXPECT_FALSE(other.loadList(CalcListFile(QStringLiteral("7"))));
  EXPECT_EQ(other.entries().size(), 2);
}

// saveList into a folder that does not exist returns false and reports exactly one message through
// the scripted answers, beginning with the FEIL prefix.
TEST_F(CalculatorFiles, UnwritableFileIsReported) {
  OpenMain(false);
  ScriptedAnswers answers;
  Calculator calc;
  calc.setEntries(Entries({{1, true}}));
  EXPECT_FALSE(calc.saveList(appData() + QStringLiteral("/no/such/folder/liste.kalkulator")));
  ASSERT_EQ(answers.messages().size(), 1);
  EXPECT_TRUE(answers.messages()[0].startsWith(QStringLiteral("FEIL: Feil under oppretting av ny fil:")));
}

}  // namespace
}  // namespace bedrivo::tools
