// TFM labels: composing from the fields, splitting again (round trips), refusing what is no
// label with a reason, the "+" beside the number fields, the code-list files and the
// grouping and search over them.
#include "foundation/foundation_env.h"
#include "foundation/folders.h"
#include "tools/tfm.h"

#include <QDir>
#include <QFile>

namespace bedrivo::tools {
namespace {

using namespace Qt::StringLiterals;

// Each label has the form "+location=system.number-component" followed by typeNumber and then "T"
// or the unique id. Location, system and component keep only the text before their first blank,
// and the whole text when there is none. When typeUnique is set, "T" replaces the unique id. Empty
// fields still keep their separators, as in "+=21.-".
TEST(TfmLabel, ComposedFromTheFields) {
  const struct {
    TfmFields f;
    const char* label;
  } cases[] = {
      {{u"B1 BYGG 1"_s, u"210 Grunn og fundamenter, generelt"_s, u"01"_s, u"AB Bjelker, Drager, Dip, Bæring"_s,
        u"01"_s, u"77"_s, true},
       "+B1=210.01-AB01T"},  // TYPE-unikt ignores the ID field
      {{u"LHT1"_s, u"433 Ventilasjon"_s, u"001"_s, u"A Alene"_s, u"02"_s, u"/9"_s, false},
       "+LHT1=433.001-A02/9"},  // no blank: the whole location; "A " gives one letter
      {{u""_s, u"21"_s, u""_s, u""_s, u""_s, u""_s, false}, "+=21.-"},
  };
  for (const auto& c : cases) EXPECT_EQ(ComposeLabel(c.f), QString::fromUtf8(c.label)) << c.label;
}

// ParseLabel must give back every composed part. uniqueId is compared only when the label is not
// type-unique, because otherwise it is not in the label.
TEST(TfmLabel, SplitBackIntoTheSameParts) {
  const struct {
    TfmFields f;
  } cases[] = {
      {{u"B1"_s, u"210"_s, u"01"_s, u"AB"_s, u"01"_s, QString(), true}},
      {{u"HA"_s, u"799"_s, u"12"_s, u"JV"_s, u"003"_s, u"/A-1"_s, false}},
      {{u"LHT1"_s, u"360"_s, u"001"_s, u"S"_s, u"1"_s, QString(), false}},  // a one-letter component
      {{u"Ø2"_s, u"433"_s, u"01"_s, u"ÆØ"_s, u""_s, u"X"_s, false}},
  };
  for (const auto& c : cases) {
    const QString label = ComposeLabel(c.f);
    const TfmLabel l = ParseLabel(label);
    ASSERT_TRUE(l.ok) << label.toStdString() << " " << l.reason.toStdString();
    EXPECT_EQ(l.location, c.f.location) << label.toStdString();
    EXPECT_EQ(l.system, c.f.system) << label.toStdString();
    EXPECT_EQ(l.number, c.f.number) << label.toStdString();
    EXPECT_EQ(l.component, c.f.component) << label.toStdString();
    EXPECT_EQ(l.typeNumber, c.f.typeNumber) << label.toStdString();
    EXPECT_EQ(l.typeUnique(), c.f.typeUnique) << label.toStdString();
    if (!c.f.typeUnique) {
      EXPECT_EQ(l.unique, c.f.uniqueId) << label.toStdString();
    }
    // Recomposing with typeUnique false must give the same text. For the first case
    // "+B1=210.01-AB01T", this means the parsed unique must be "T" while typeUnique() still
    // reports true.
    EXPECT_EQ(ComposeLabel({l.location, l.system, l.number, l.component, l.typeNumber, l.unique, false}), label);
  }
}

// The reasons show the order of the checks: empty, no leading "+", no "=", no ".", no "-", then
// the component must be one or two letters. The punctuation-only text fails at the second check.
// Only a fragment of the reason is compared.
TEST(TfmLabel, WhatIsNoLabelIsRefusedWithItsReason) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "tom"},
      {"B1=210.01-AB01", "begynner ikke med \"+\""},
      {"+B1 210.01-AB01", "mangler \"=\""},
      {"+B1=21001-AB01", "mangler \".\""},
      {"+B1=210.01AB01", "mangler \"-\""},
      {"+B1=210.01-1", "én eller to bokstaver"},
      {"+B1=210.01-", "én eller to bokstaver"},
      {",,,\t\"'%", "begynner ikke med \"+\""},
  };
  for (const auto& c : cases) {
    const TfmLabel l = ParseLabel(QString::fromUtf8(c.text));
    EXPECT_FALSE(l.ok) << c.text;
    EXPECT_TRUE(l.reason.contains(QString::fromUtf8(c.reason))) << c.text << ": " << l.reason.toStdString();
  }
}

// SplitListLine cuts only at the first comma, so the comma in "Bjelke, nord" stays in the text. A
// line without a comma is all label, with empty text.
TEST(TfmLabel, ListLinesSplitAtTheFirstComma) {
  QString label, text;
  SplitListLine(ListLine(u"+B1=210.01-AB01T"_s, u"Bjelke, nord"_s), &label, &text);
  EXPECT_EQ(label, u"+B1=210.01-AB01T"_s);
  EXPECT_EQ(text, u"Bjelke, nord"_s);
  SplitListLine(u"uten komma"_s, &label, &text);
  EXPECT_EQ(label, u"uten komma"_s);
  EXPECT_EQ(text, QString());
}

// IncrementNumber adds one to a run of ASCII digits and keeps the width, so "009" becomes "010". A
// carry out of the top adds a digit, so "99" becomes "100". The 20-digit case lies above the
// 64-bit range and must still count on exactly. Empty gives Empty; a letter, sign, blank or
// non-ASCII digit gives NotNumber. In both cases the field is left unchanged.
TEST(TfmLabel, PlusCountsOnAndKeepsTheWidth) {
  const struct {
    const char* before;
    const char* after;
    IncrementResult result;
  } cases[] = {
      {"01", "02", IncrementResult::Done},     {"09", "10", IncrementResult::Done},
      {"009", "010", IncrementResult::Done},   {"99", "100", IncrementResult::Done},
      {"0", "1", IncrementResult::Done},       {"99999999999999999999", "100000000000000000000", IncrementResult::Done},
      {"", "", IncrementResult::Empty},        {"1a", "1a", IncrementResult::NotNumber},
      {"-1", "-1", IncrementResult::NotNumber}, {" 1", " 1", IncrementResult::NotNumber},
      {"１", "１", IncrementResult::NotNumber},  // a full-width digit is no number here
  };
  for (const auto& c : cases) {
    QString field = QString::fromUtf8(c.before);
    EXPECT_EQ(IncrementNumber(&field), c.result) << c.before;
    EXPECT_EQ(field, QString::fromUtf8(c.after)) << c.before;
  }
}

TEST(TfmLists, GroupingAndSearch) {
  const QStringList groups = BuiltInSystemGroups();
  // GroupingFor returns indexes into the main groups, into the given subgroup list and into the
  // component classes. "223" falls under "2." and "22.", and component "AB" falls under class
  // "A.". Inputs that match nothing or are too short give -1 for all three.
  TfmGrouping g = GroupingFor(u"223 Bjelker"_s, u"AB Bjelker"_s, groups);
  EXPECT_EQ(SystemMainGroups().value(g.mainGroup), u"2. BYGNING"_s);
  EXPECT_EQ(groups.value(g.subgroup), u"22. RÅBYGG"_s);
  EXPECT_EQ(ComponentClasses().value(g.componentClass), u"A. BÆRENDE / ROMDANNENDE"_s);
  g = GroupingFor(u"8"_s, u"Q"_s, groups);  // nothing matches, or too short: kept as they are
  EXPECT_EQ(g.mainGroup, -1);
  EXPECT_EQ(g.subgroup, -1);
  EXPECT_EQ(g.componentClass, -1);

  // EntriesStartingLike compares only the first 2 characters of the pattern ("22") with the start
  // of each entry; ten built-in systems match. A pattern shorter than that gives an empty list.
  EXPECT_EQ(EntriesStartingLike(BuiltInSystems(), u"22. RÅBYGG"_s, 2).size(), 10);
  EXPECT_EQ(EntriesStartingLike(BuiltInSystems(), u"2"_s, 2), QStringList());

  const QStringList systems = BuiltInSystems();
  // FindEntry looks from a start index for an entry containing the text, ignoring case, and
  // returns its index. Restarting at first+1 finds the next match. The last entry also matches, so
  // starting there returns it. Starting past the end, or searching for empty text, gives -1.
  const int first = FindEntry(systems, u"spesialSYSTEM"_s, 0);
  EXPECT_EQ(systems.value(first), u"219 Spesialsystem"_s);
  const int second = FindEntry(systems, u"spesialsystem"_s, first + 1);
  EXPECT_EQ(systems.value(second), u"229 Spesialsystem"_s);
  EXPECT_EQ(FindEntry(systems, u"spesialsystem"_s, systems.size() - 1), systems.size() - 1);
  EXPECT_EQ(FindEntry(systems, u"spesialsystem"_s, systems.size()), -1);  // past the last: nothing
  EXPECT_EQ(FindEntry(systems, QString(), 0), -1);
}

class TfmFiles : public test::FoundationEnv {};

// WriteMissingListFiles creates each absent list file with its built-in content and returns the
// paths it wrote: five at first, none on a second call. ReadListFile returns a file's lines
// without blank lines and handles CR LF and Windows-1252 text. While a file is missing, it returns
// the built-in list.
TEST_F(TfmFiles, MissingListsAreWrittenAgainAndHandEditedOnesRead) {
  OpenMain(false, QString());
  const QString folder = TfmFolder();
  EXPECT_EQ(WriteMissingListFiles(folder).size(), 5);
  EXPECT_EQ(ReadListFile(folder, kLocationList), BuiltInLocations());
  EXPECT_EQ(ReadListFile(folder, kTextList), BuiltInTexts());
  EXPECT_TRUE(WriteMissingListFiles(folder).isEmpty());

  // Edited in Windows-1252 with blank lines and CR LF; then deleted and written again.
  const QString path = QDir(folder).filePath(u"tfm-lokalisering.txt"_s);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("B9 BYGG 9\r\n\r\nK\xD8 K\xD8 NORD\r\n");
  }
  EXPECT_EQ(ReadListFile(folder, kLocationList), (QStringList{u"B9 BYGG 9"_s, u"KØ KØ NORD"_s}));
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(ReadListFile(folder, kLocationList), BuiltInLocations());  // the built-in content meanwhile
  EXPECT_EQ(WriteMissingListFiles(folder), QStringList{path});
  EXPECT_EQ(ReadListFile(folder, kLocationList), BuiltInLocations());
}

}  // namespace
}  // namespace bedrivo::tools
