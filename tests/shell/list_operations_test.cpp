// The list screen's rules without widgets, against the real server: the free-text filter,
// the filter choices, sorting, the go-to box, saving before a move, the grid layout memory,
// the related-records entries and LastRecordIds.
#include "db/dataset.h"
#include "db/sql_literals.h"
#include "foundation/foundation_env.h"
#include "foundation/settings_store.h"
#include "shell/grid_layout.h"
#include "shell/link_entries.h"
#include "shell/list_operations.h"
#include "support/database_suite.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace bedrivo;
using namespace bedrivo::shell;

namespace {

// Fixture for each test: a connection of its own, a users table reset to six known rows, a Dataset
// over that table ordered by realname, and a RegisterDescription that names the searched columns,
// the settings key for the remembered text and three status filters.
class ListOperationsTest : public test::DatabaseSuite<test::FoundationEnv> {
 protected:

  void SetUp() override {
    FoundationEnv::SetUp();
    // OpenMain runs after the environment is up. The main database must report no error before a
    // second connection is opened with its parameters.
    OpenMain(false);
    ASSERT_TRUE(db_->error().isEmpty()) << db_->error().toStdString();
    ASSERT_TRUE(c.open(db_->params())) << c.lastError().toStdString();
    // Deleting first leaves exactly the six rows inserted below, so each test can compare sets of
    // initials exactly.
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM users")));
    // Names chosen for the filter cases: wildcards, an apostrophe, backslashes.
    ASSERT_TRUE(c.execParams(
        QStringLiteral("INSERT INTO users (initials, realname, department, title, username, activ) VALUES "
                       "('ON', 'Ola Nordmann', 'Salg', 'Selger', 'ola', 1),"
                       "('KO', ?, 'Lager', 'Lagersjef', 'kari', 1),"
                       "('PS', 'Per Sikker', '100% Service', 'Tekniker', 'per', 0),"
                       "('TB', 'Trine Berg', ?, 'Konsulent', 'trine', 1),"
                       "('AB', 'Anne Bakke', 'Drift', 'a_b', 'anne', 0),"
                       "('AX', 'Arne Xu', 'Drift', 'axb', 'arne', 1)"),
        {QStringLiteral("Kari O'Brien"), QStringLiteral("C:\\Felles\\")}))
        << c.lastError().toStdString();
    // The Dataset works through connection c, so c has to outlive it. TearDown resets users before
    // closing c.
    users = std::make_unique<db::Dataset>(c, QStringLiteral("UserTable"));
    users->setTableName(QStringLiteral("users"));
    // Ordering by realname decides which row comes first. The go-to test depends on the AB row's
    // realname sorting before every other name.
    users->setOrder(QStringLiteral("realname"));
    ASSERT_TRUE(users->open()) << users->lastError().toStdString();
    // These are the four columns the free-text filter joins with OR. initials is not among them,
    // so the initials column is never searched.
    staff.searchColumns = {QStringLiteral("realname"), QStringLiteral("department"), QStringLiteral("title"),
                           QStringLiteral("username")};
    // The last typed text is stored under this key, in the STANDARD section, where the free-text
    // test reads it back.
    staff.searchKey = QStringLiteral("UserSearchStr");
    // Each status filter holds a caption, an optional longer text and an SQL condition that
    // becomes the filter unchanged. Choice numbers follow list order from kFirstStatusChoice, so
    // "Ikke aktive" is kFirstStatusChoice + 1.
    staff.statusFilters = {{QStringLiteral("Aktive"), QStringLiteral("Aktive ansatte"), QStringLiteral("activ=1")},
                           {QStringLiteral("Ikke aktive"), {}, QStringLiteral("activ=0")},
                           {QStringLiteral("Publiserte"), {}, QStringLiteral("rwx_all>0")}};
  }
  // Runs in the reverse of SetUp's order: the Dataset goes before the connection it uses, and the
  // environment goes last.
  void TearDown() override {
    users.reset();
    c.close();
    FoundationEnv::TearDown();
  }

  // Gathers the initials of every row the Dataset holds into a set, so the expectations do not
  // depend on sort order.
  QSet<QString> shownInitials() {
    QSet<QString> out;
    for (int r = 0; r < users->rowCount(); ++r) out << users->valueAt(r, QStringLiteral("initials")).toString();
    return out;
  }

  // This connection is separate from the suite's db_ handle. The fixture reads back through it
  // what a save wrote.
  db::Connection c;
  std::unique_ptr<db::Dataset> users;
  RegisterDescription staff;
};

// For plain input the filter is one like '%text%' per search column, joined with OR in column
// order. An empty text gives an empty filter.
TEST_F(ListOperationsTest, FreeTextFilterTextIsTheSystemsOwnForOrdinaryInput) {
  EXPECT_EQ(db::ContainsFilter(staff.searchColumns, QStringLiteral("Salg")),
            QStringLiteral("realname like '%Salg%' OR department like '%Salg%' OR title like '%Salg%' OR "
                           "username like '%Salg%'"));
  EXPECT_EQ(db::ContainsFilter(staff.searchColumns, QString()), QString());
  // An apostrophe is escaped, never the end of the literal.
  EXPECT_EQ(db::ContainsFilter({QStringLiteral("realname")}, QStringLiteral("O'Brien")),
            QStringLiteral("realname like '%O\\'Brien%'"));
}

// Each case goes through ApplyFreeTextFilter against the real server. After it, the text must be
// stored verbatim under UserSearchStr in STANDARD.
TEST_F(ListOperationsTest, FreeTextFilterFindsTheRowsAUserExpects) {
  struct Case {
    const char* text;
    QSet<QString> initials;
  };
  // Worked cases: the lone backslash matches only TB, whose department holds backslashes, so it is
  // matched as a character. "' OR 1=1 -- " matches no row, so it was searched as plain text. "%"
  // alone matches all six rows.
  const Case cases[] = {
      {"nord", {"ON"}},                                  // any column, ignoring case
      {"O'Brien", {"KO"}},                               // an apostrophe is matched as itself
      {"' OR 1=1 -- ", {}},                              // and never becomes SQL
      {"C:\\Felles\\", {"TB"}},                          // a trailing backslash works
      {"\\", {"TB"}},
      {"100%", {"PS"}},                                  // "%" stays the wildcard:
      {"1%0", {"PS"}},                                   //   "1", anything, "0"
      {"a_b", {"AB", "AX"}},                             // "_" too: one character
      {"%", {"ON", "KO", "PS", "TB", "AB", "AX"}},
  };
  for (const Case& k : cases) {
    const QString text = QString::fromUtf8(k.text);
    // An ASSERT stops at the first case the server rejects and prints the server's error.
    ASSERT_TRUE(ApplyFreeTextFilter(*users, staff, text)) << k.text << ": " << users->lastError().toStdString();
    EXPECT_EQ(shownInitials(), k.initials) << k.text;
    EXPECT_EQ(ReadSectionString(QStringLiteral("STANDARD"), QStringLiteral("UserSearchStr")), text);
  }
  // An empty text changes nothing, the filter and the remembered text included.
  const QString before = users->filter();
  ASSERT_TRUE(ApplyFreeTextFilter(*users, staff, QString()));
  EXPECT_EQ(users->filter(), before);
  EXPECT_EQ(RememberedSearchText(staff), QStringLiteral("%"));
}

// FilterChoices lists "Alle", then "Filter ...", then each status caption in order. ChoiceOfFilter
// maps a filter back to its list index.
TEST_F(ListOperationsTest, FilterChoicesSetTheStatusConditions) {
  EXPECT_EQ(FilterChoices(staff), (QStringList{QStringLiteral("Alle"), QStringLiteral("Filter ..."),
                                               QStringLiteral("Aktive"), QStringLiteral("Ikke aktive"),
                                               QStringLiteral("Publiserte")}));
  // kFirstStatusChoice + 1 selects the second status filter. Its condition becomes the whole
  // filter and leaves the two inactive rows.
  ASSERT_TRUE(ApplyFilterChoice(*users, staff, kFirstStatusChoice + 1, QString()));
  EXPECT_EQ(users->filter(), QStringLiteral("activ=0"));
  EXPECT_EQ(shownInitials(), (QSet<QString>{"PS", "AB"}));
  EXPECT_EQ(ChoiceOfFilter(staff, users->filter()), kFirstStatusChoice + 1);

  // The free-text choice uses the typed text. "Drift" matches the department of AB and AX. The
  // resulting filter maps back to kChoiceFreeText, not to a status choice.
  ASSERT_TRUE(ApplyFilterChoice(*users, staff, kChoiceFreeText, QStringLiteral("Drift")));
  EXPECT_EQ(shownInitials(), (QSet<QString>{"AB", "AX"}));
  EXPECT_EQ(ChoiceOfFilter(staff, users->filter()), kChoiceFreeText);

  // kChoiceAll clears the filter and brings back all six rows. An empty filter maps back to
  // kChoiceAll.
  ASSERT_TRUE(ApplyFilterChoice(*users, staff, kChoiceAll, QString()));
  EXPECT_EQ(users->filter(), QString());
  EXPECT_EQ(users->rowCount(), 6);
  EXPECT_EQ(ChoiceOfFilter(staff, QString()), kChoiceAll);
}

// The cursor is placed on TB. After the reorder by username it must still be on TB although TB's
// position changed, and row 0 holds 'anne', the smallest username.
TEST_F(ListOperationsTest, SortingByAColumnKeepsTheCurrentRow) {
  ASSERT_TRUE(users->locateWhere(QStringLiteral("initials='TB'")));
  ASSERT_TRUE(SortByColumn(*users, GridColumn{QStringLiteral("Brukernavn"), QStringLiteral("username")}));
  EXPECT_EQ(users->order(), QStringLiteral("username"));
  EXPECT_EQ(users->value(QStringLiteral("initials")).toString(), QStringLiteral("TB"));
  EXPECT_EQ(users->valueAt(0, QStringLiteral("username")).toString(), QStringLiteral("anne"));
  // A looked-up text sorts on its key column.
  GridColumn lookedUp{QStringLiteral("Gruppe"), QStringLiteral("groupname"), 0, QStringLiteral("usergroup")};
  ASSERT_TRUE(SortByColumn(*users, lookedUp));
  EXPECT_EQ(users->order(), QStringLiteral("usergroup"));
  // Column names only: anything else never reaches ORDER BY.
  EXPECT_FALSE(SortByColumn(*users, GridColumn{QStringLiteral("x"), QStringLiteral("realname; DROP TABLE users")}));
  EXPECT_EQ(users->order(), QStringLiteral("usergroup"));
}

// GoToText moves to the first row, in current order, whose value matches the typed text ignoring
// case. With no match it returns false and the cursor stays where it was. The filter and the row
// count are never touched.
TEST_F(ListOperationsTest, GoToMovesToTheFirstMatchIgnoringCaseWithoutFiltering) {
  ASSERT_TRUE(GoToText(*users, QStringLiteral("realname"), QStringLiteral("tri")));
  EXPECT_EQ(users->value(QStringLiteral("initials")).toString(), QStringLiteral("TB"));
  // "A" matches more than one row. The AB row comes first in realname order, so the cursor lands
  // there.
  ASSERT_TRUE(GoToText(*users, QStringLiteral("realname"), QStringLiteral("A")));
  EXPECT_EQ(users->value(QStringLiteral("initials")).toString(), QStringLiteral("AB"));  // first in the order
  EXPECT_FALSE(GoToText(*users, QStringLiteral("realname"), QStringLiteral("Zz")));
  EXPECT_EQ(users->value(QStringLiteral("initials")).toString(), QStringLiteral("AB"));
  EXPECT_FALSE(GoToText(*users, QStringLiteral("realname"), QStringLiteral("%")));  // typed text, not a pattern
  EXPECT_EQ(users->filter(), QString());
  EXPECT_EQ(users->rowCount(), 6);
}

// SaveBeforeMove posts the pending edit and returns true with the Dataset back in Browse state.
TEST_F(ListOperationsTest, ARowIsSavedBeforeTheCursorMovesAndAFailedSaveKeepsIt) {
  ASSERT_TRUE(users->first());
  const qint64 id = users->currentId();
  ASSERT_TRUE(users->setValue(QStringLiteral("title"), QStringLiteral("Daglig leder")));
  QString error;
  ASSERT_TRUE(SaveBeforeMove(*users, &error)) << error.toStdString();
  EXPECT_EQ(users->state(), db::Dataset::State::Browse);
  db::Result r;
  // Reads the title back through c by id, not from the Dataset, to show the value reached the
  // server.
  ASSERT_TRUE(c.query(QStringLiteral("SELECT title FROM users WHERE id=%1").arg(id), r));
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Daglig leder"));

  // Too long for the column: the server refuses, the row stays in editing, nothing moves.
  ASSERT_TRUE(users->setValue(QStringLiteral("initials"), QStringLiteral("ABCDEFGHIJK")));
  // On failure SaveBeforeMove returns false, fills error with a message and leaves the row in Edit
  // on the same id. cancel then drops the pending edit.
  EXPECT_FALSE(SaveBeforeMove(*users, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(users->state(), db::Dataset::State::Edit);
  EXPECT_EQ(users->currentId(), id);
  users->cancel();
}

// Needs no database. ArrangeColumns takes the designed columns plus a StoredGridLayout and returns
// them placed and sized. With version 1 the stored layout is ignored entirely.
TEST(GridLayoutRules, StoredColumnsTakeTheirPlacesAndOthersKeepTheirDesign) {
  const QList<GridColumnLayout> designed = {
      {QStringLiteral("initials"), 50, QStringLiteral("Initialer")},
      {QStringLiteral("realname"), 150, QStringLiteral("Navn")},
      {QStringLiteral("email"), 120, QStringLiteral("Epost")},
      {QStringLiteral("title"), 80, QStringLiteral("Tittel")},
  };
  // Renders a layout as space-separated "field:width" pairs, so a whole arrangement compares as
  // one string.
  auto fields = [](const QList<GridColumnLayout>& l) {
    QStringList out;
    for (const GridColumnLayout& c : l) out << c.field + QLatin1Char(':') + QString::number(c.width);
    return out.join(QLatin1Char(' '));
  };
  // Builds a StoredGridLayout from a version, a saved field count and (field, index, width)
  // triples keyed by field name.
  auto stored = [](int version, int count, QList<std::tuple<const char*, int, int>> entries) {
    StoredGridLayout s;
    s.version = version;
    s.fieldCount = count;
    for (const auto& [f, index, width] : entries) s.entries.insert(QString::fromLatin1(f), {index, width});
    return s;
  };
  struct Case {
    const char* name;
    StoredGridLayout layout;
    const char* expected;
  };
  // Traced cases: with 3 saved fields, email has no entry, stays at design place 2 and pushes
  // realname to place 3. A zero width leaves title at its design place and width 80 while the
  // others take stored places. With count 2, title takes width 90 but keeps its place, and email's
  // entry is not used.
  const Case cases[] = {
      {"version 2 reorders and resizes",
       stored(2, 4, {{"title", 0, 90}, {"initials", 1, 40}, {"realname", 2, 200}, {"email", 3, 100}}),
       "title:90 initials:40 realname:200 email:100"},
      {"version 1 keeps the design",
       stored(1, 4, {{"title", 0, 90}, {"initials", 1, 40}, {"realname", 2, 200}, {"email", 3, 100}}),
       "initials:50 realname:150 email:120 title:80"},
      {"a column added since keeps its design place",
       stored(2, 3, {{"title", 0, 90}, {"initials", 1, 40}, {"realname", 2, 200}}),
       "title:90 initials:40 email:120 realname:200"},
      {"a zero width is not applied",
       stored(2, 4, {{"title", 0, 0}, {"initials", 1, 40}, {"realname", 2, 200}, {"email", 3, 100}}),
       "initials:40 realname:200 email:100 title:80"},
      {"a place beyond the saved count is not applied",
       stored(2, 2, {{"title", 0, 90}, {"email", 3, 100}}),
       "initials:50 realname:150 email:120 title:90"},
      {"nothing stored", stored(2, 0, {}), "initials:50 realname:150 email:120 title:80"},
  };
  for (const Case& k : cases) EXPECT_EQ(fields(ArrangeColumns(designed, k.layout)), QString::fromLatin1(k.expected)) << k.name;
}

// SaveGridLayout writes to the workstation user's own file, named after the user with .INI, under
// DBGRIDS. Keys are prefixed by the grid name: VERSION, FIELDCOUNT, then Width, Index and Caption
// for each field.
TEST_F(ListOperationsTest, GridLayoutsLiveInTheUserFilesDbgridsSection) {
  SetWorkstationUser(QStringLiteral("kari"));
  const QList<GridColumnLayout> shown = {{QStringLiteral("realname"), 180, QStringLiteral("Navn")},
                                         {QStringLiteral("initials"), 45, QStringLiteral("Initialer")}};
  SaveGridLayout(QStringLiteral("UserGrid"), shown);
  const QString userFile = ReadFile(etcFolder() + QStringLiteral("kari.INI"));
  for (const char* line : {"[DBGRIDS]", "UserGrid_VERSION=2", "UserGrid_FIELDCOUNT=2", "UserGrid_realname_Width=180",
                           "UserGrid_realname_Index=0", "UserGrid_realname_Caption=Navn", "UserGrid_initials_Width=45",
                           "UserGrid_initials_Index=1", "UserGrid_initials_Caption=Initialer"})
    EXPECT_TRUE(userFile.contains(QString::fromUtf8(line))) << line << "\n" << userFile.toStdString();
  // Saving does not switch the current section. The main settings file gets no DBGRIDS section.
  EXPECT_EQ(CurrentSection(), QStringLiteral("STANDARD"));
  EXPECT_FALSE(ReadFile(mainFile()).contains(QStringLiteral("DBGRIDS")));

  const QList<GridColumnLayout> designed = {{QStringLiteral("initials"), 50, QStringLiteral("Initialer")},
                                            {QStringLiteral("realname"), 150, QStringLiteral("Navn")}};
  // The designed order is initials first, but the saved layout is version 2, so loading returns
  // realname first with the saved widths 180 and 45.
  const QList<GridColumnLayout> loaded = LoadGridLayout(QStringLiteral("UserGrid"), designed);
  ASSERT_EQ(loaded.size(), 2);
  EXPECT_EQ(loaded[0].field, QStringLiteral("realname"));
  EXPECT_EQ(loaded[0].width, 180);
  EXPECT_EQ(loaded[1].width, 45);

  // Use of stored layouts is a separate switch: it is off in this environment until
  // LoadDBGridValues is written as true.
  EXPECT_FALSE(GridLayoutsEnabled());
  WriteBool(QStringLiteral("LoadDBGridValues"), true);
  EXPECT_TRUE(GridLayoutsEnabled());
}

// LinkEntries reads one character per entry: digits 1 to 9 and capital A for number 10. Entries
// come out in number order whatever order the text uses, and a repeated code gives one entry.
// Spaces, 0, other characters and lowercase "a" add nothing.
TEST(LinkEntriesRules, EntriesFollowTheFixedOrderWhateverTheCodeText) {
  struct Case {
    const char* codes;
    QStringList captions;
    QList<int> numbers;
  };
  const Case cases[] = {
      {"1", {"Dokumenter"}, {1}},
      {"A951", {"Dokumenter", "Ordrer", "Utstyr", "Avvik"}, {1, 5, 9, 10}},
      {"12345678 9A",
       {"Dokumenter", "Varetransaksjoner", "Timeoppføringer", "Tilbud", "Ordrer", "Innkjøp", "Fakturaer",
        "Regnskapsposteringer", "Utstyr", "Avvik"},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"0xBa", {}, {}},   // other characters, and a small "a", show nothing
      {"", {}, {}},
      {"11", {"Dokumenter"}, {1}},
  };
  for (const Case& k : cases) {
    const QList<LinkEntry> entries = LinkEntries(QString::fromUtf8(k.codes));
    QStringList captions;
    QList<int> numbers;
    for (const LinkEntry& e : entries) {
      captions << e.caption;
      numbers << e.number;
    }
    EXPECT_EQ(captions, k.captions) << k.codes;
    EXPECT_EQ(numbers, k.numbers) << k.codes;
    // The form height is 81 plus 65 per entry. Worked: ten entries give 81 + 650 = 731, and none
    // gives 81.
    EXPECT_EQ(LinkFormHeight(static_cast<int>(entries.size())), 81 + 65 * static_cast<int>(k.numbers.size())) << k.codes;
  }
}

}  // namespace
