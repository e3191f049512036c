/*
 * Tests the current user's rights text: how ParseRights splits it into key and letter entries, how
 * HasRight and the CanRead, CanWrite and CanAdmin helpers answer from it and from administrator
 * mode, how the menu right differs, and how ComposeRightsText writes ticked letters back as text.
 * Each test sets the shared app context's rights text and mode through given(). SetUp and TearDown
 * reset that context, so no test inherits another's user.
 */
#include "db/rights.h"
#include "db/table_keys.h"
#include "foundation/app_context.h"

#include <gtest/gtest.h>

using namespace bedrivo;
using namespace bedrivo::db;

namespace {

class RightsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAppContext(); }
  void TearDown() override { ResetAppContext(); }
  // Both fields are written on every call, so a later given() without admin turns off the
  // administrator mode an earlier call in the same test set (316 after 312).
  static void given(const char* rights, bool admin = false) {
    App().user.CurrentUserRights = QString::fromUtf8(rights);
    App().user.AdministratorMode = admin;
  }
};

TEST_F(RightsTest, ParsesEntriesOnSemicolonsAndLineEnds) {
  // The text mixes "\r\n", a bare "\n", spaces around key and letters, and an item "junk" with no
  // '='. Five entries come out, so "junk" gives none and " users = R " is trimmed to key "users",
  // letters "R". The order is offer, orders, users, file, productview.
  const QList<RightsEntry> e =
      ParseRights(QStringLiteral("offer=RWD;\r\norders=RWDIAF;\r\n users = R ;junk;file=O\nproductview=RF;"));
  ASSERT_EQ(e.size(), 5);
  EXPECT_EQ(e[0].key, QStringLiteral("offer"));
  EXPECT_EQ(e[0].letters, QStringLiteral("RWD"));
  EXPECT_EQ(e[2].key, QStringLiteral("users"));
  EXPECT_EQ(e[2].letters, QStringLiteral("R"));
  EXPECT_EQ(e[3].key, QStringLiteral("file"));
  EXPECT_EQ(e[3].letters, QStringLiteral("O"));
  EXPECT_TRUE(ParseRights(QString()).isEmpty());
}

TEST_F(RightsTest, ChecksAsATable) {
  struct Case {
    const char* rights;
    bool admin;
    const char* key;
    char letter;
    bool expected;
  } cases[] = {
      // Empty rights, not administrator: nothing.
      {"", false, "orders", 'R', false},
      {"", false, "users", 'A', false},
      // Administrator mode: everything.
      {"", true, "orders", 'W', true},
      {"orders=R;", true, "orders", 'D', true},
      // Plain entries.
      {"orders=RW;\r\n", false, "orders", 'W', true},
      {"orders=RW;\r\n", false, "orders", 'D', false},
      {"orders=;\r\n", false, "orders", 'R', false},
      // Exact keys: "product" never takes "productview"'s letters, nor "user" a "username=" entry.
      {"productview=RF;\r\n", false, "product", 'R', false},
      {"productview=RF;\r\nproduct=W;\r\n", false, "product", 'R', false},
      {"productview=RF;\r\nproduct=W;\r\n", false, "productview", 'R', true},
      {"documentation=RWDIAF;\r\n", false, "document", 'R', false},
      // Aliases keep callers that say "user" and "account" working.
      {"users=RA;\r\n", false, "user", 'A', true},
      {"accounts=R;\r\n", false, "account", 'R', true},
      // A key the text does not mention: granted only to an administrator of the staff register.
      {"users=RWDIAF;\r\n", false, "orders", 'W', true},
      {"users=RWDIF;\r\n", false, "orders", 'W', false},
      {"users=RWDIAF;\r\norders=R;\r\n", false, "orders", 'W', false},
      {"orders=R;\r\n", false, "users", 'R', false},
      // The first entry of a key counts.
      {"orders=R;\r\norders=RW;\r\n", false, "orders", 'W', false},
  };
  // Traced from the table: "users=RWDIAF" with no orders entry grants orders 'W', but
  // "users=RWDIF" lacks 'A' and does not. Once orders is written at all, only its own first entry
  // decides.
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.rights) + " / " + k.key + " " + k.letter + (k.admin ? " admin" : ""));
    given(k.rights, k.admin);
    EXPECT_EQ(HasRight(QString::fromLatin1(k.key), QLatin1Char(k.letter)), k.expected);
  }
  // 'R', 'W' and 'A' answer CanRead, CanWrite and CanAdmin. offer is unwritten and users has no
  // 'A', so no fallback applies and CanRead is false.
  given("orders=RWA;\r\n");
  EXPECT_TRUE(CanRead(QStringLiteral("orders")));
  EXPECT_TRUE(CanWrite(QStringLiteral("orders")));
  EXPECT_TRUE(CanAdmin(QStringLiteral("orders")));
  EXPECT_FALSE(CanRead(QStringLiteral("offer")));
}

TEST_F(RightsTest, MenuRightFollowsTheTextOnly) {
  given("users=RWDIAF;\r\n", true);
  EXPECT_TRUE(HasMenuRight(QStringLiteral("users")));
  // HasRight still grants it through administrator mode, as the next line shows; the menu check
  // ignores both.
  EXPECT_FALSE(HasMenuRight(QStringLiteral("orders")));  // neither fallback nor administrator mode
  EXPECT_TRUE(HasRight(QStringLiteral("orders"), QLatin1Char('W')));
  given("productview=RF;\r\n");
  EXPECT_FALSE(HasMenuRight(QStringLiteral("product")));
  EXPECT_TRUE(HasMenuRight(QStringLiteral("productview")));
  given("");
  EXPECT_FALSE(HasMenuRight(QStringLiteral("orders")));
}

// A display name for any key outside the table, even a key spelled "unknown", is "Ukjent".
TEST_F(RightsTest, KeyTablesAndTheMatrixText) {
  ASSERT_EQ(TableKeys().size(), 25);
  EXPECT_EQ(TableDisplayName(QStringLiteral("po")), QStringLiteral("Innkjøp"));
  EXPECT_EQ(TableDisplayName(QStringLiteral("subproject")), QStringLiteral("System"));
  EXPECT_EQ(TableDisplayName(QStringLiteral("nonsense")), QStringLiteral("Ukjent"));
  EXPECT_EQ(TableDisplayName(QStringLiteral("unknown")), QStringLiteral("Ukjent"));
  ASSERT_EQ(RightsKeys().size(), 26);
  EXPECT_EQ(RightsKeys().first().key, QStringLiteral("offer"));
  EXPECT_EQ(RightsKeys().last().name, QStringLiteral("Sertifikat"));

  const QString old = QStringLiteral("orders=R;\r\nfile=O;\r\nmail=RW;\r\nbogus=X;\r\n");
  const QHash<QString, QString> ticked = {{QStringLiteral("users"), QStringLiteral("FAR")},
                                          {QStringLiteral("offer"), QStringLiteral("WR")},
                                          {QStringLiteral("orders"), QString()}};
  // Traced: "FAR" becomes "RAF" and "WR" becomes "RW". The empty orders tick drops orders=R from
  // the old text. file=O and mail=RW are carried over after the ticked keys, and bogus=X is
  // dropped.
  const QString text = ComposeRightsText(ticked, old);
  EXPECT_EQ(text, QStringLiteral("offer=RW;\r\nusers=RAF;\r\nfile=O;\r\nmail=RW;\r\n"));
  // Saving twice gives the same text.
  QHash<QString, QString> again;
  // Parsing the composed text back and composing it over itself must give the same text, so a
  // second save changes nothing.
  for (const RightsEntry& e : ParseRights(text)) again.insert(e.key, e.letters);
  EXPECT_EQ(ComposeRightsText(again, text), text);
}

}  // namespace
