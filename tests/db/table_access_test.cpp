// Record visibility, opening tables with the user's rights, and the current user from the
// staff table.
#include "db/current_user.h"
#include "db/open_table.h"
#include "db/record_filter.h"
#include "foundation/scripted_answers.h"
#include "foundation/workstation.h"
#include "module_fixture.h"

using namespace bedrivo;
using namespace bedrivo::db;

namespace {

// rights() switches off administrator mode so that the rights text alone decides; where() builds
// the database-qualified name that log lines and messages use.
class TableAccess : public test::ModuleTest {
 protected:
  void rights(const char* text) {
    App().user.AdministratorMode = false;
    App().user.CurrentUserRights = QString::fromLatin1(text);
  }
  QString where(const QString& table) { return db_->name() + QLatin1Char('.') + table; }
};

// The expected texts show the fixture user is id 7 in group 100 with initials OL; a row is visible
// if it is the user's own, if it is in the group with rwx_group above 3, or if rwx_all is above 3.
TEST_F(TableAccess, RecordFilterTexts) {
  EXPECT_EQ(RecordFilter(QStringLiteral("calendar"), false),
            QStringLiteral("(calendar.user=7 OR (calendar.usergroup=100 AND (calendar.rwx_group>3)) OR "
                           "(calendar.rwx_all>3))"));
  // With the persons flag, a FIND_IN_SET on the persons list with spaces removed is added, so "AB,
  // OL" matches whole initials.
  EXPECT_EQ(RecordFilter(QStringLiteral("document"), true),
            QStringLiteral("(document.user=7 OR (document.usergroup=100 AND (document.rwx_group>3)) OR "
                           "(document.rwx_all>3) OR FIND_IN_SET('OL', REPLACE(document.persons, ' ', ''))>0)"));
  // With no initials the persons clause is left out entirely.
  App().user.CurrentUserInitials.clear();
  EXPECT_EQ(RecordFilter(QStringLiteral("document"), true), RecordFilter(QStringLiteral("document"), false));
  // A quote in the initials is escaped with a backslash, and a table name that is not a valid
  // identifier becomes the empty identifier.
  App().user.CurrentUserInitials = QStringLiteral("O'L");
  EXPECT_TRUE(RecordFilter(QStringLiteral("document"), true).contains(QStringLiteral("FIND_IN_SET('O\\'L'")));
  EXPECT_TRUE(RecordFilter(QStringLiteral("x;y"), false).startsWith(QStringLiteral("(``.user=")));
}

// The rows sit on the boundaries: 3 is closed and 4 open, the group clause needs usergroup 100, a
// NULL rwx_all never compares true, and "OLA, COL" holds OL only as part of longer items, so it
// must not match.
TEST_F(TableAccess, RecordFilterSelectsExactlyTheVisibleRows) {
  clear({"calendar", "document"});
  ASSERT_TRUE(sql->exec(QStringLiteral(
      "INSERT INTO calendar (subject, user, usergroup, rwx_group, rwx_all) VALUES "
      "('own', 7, 200, 0, 0), ('group', 8, 100, 4, 0), ('group-closed', 8, 100, 3, 0), "
      "('all', 9, 200, 0, 4), ('all-closed', 9, 200, 7, 3), ('other-group', 9, 200, 7, NULL)")));
  ASSERT_TRUE(sql->exec(QStringLiteral(
      "INSERT INTO document (subject, user, usergroup, rwx_group, rwx_all, persons) VALUES "
      "('named', 9, 200, 0, 0, 'AB, OL, CD'), ('first', 9, 200, 0, 0, 'OL'), ('nospace', 9, 200, 0, 0, 'AB,OL'), "
      "('longer', 9, 200, 0, 0, 'OLA, COL'), ('none', 9, 200, 0, 0, NULL), ('own', 7, 200, 0, 0, '')")));
  struct Case {
    const char* table;
    bool persons;
    const char* initials;
    const char* expected;
  } cases[] = {
      {"calendar", false, "OL", "all,group,own"},
      {"document", true, "OL", "first,named,nospace,own"},
      {"document", false, "OL", "own"},
      {"document", true, "", "own"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.expected);
    App().user.CurrentUserInitials = QString::fromLatin1(k.initials);
    const QString t = QString::fromLatin1(k.table);
    // GROUP_CONCAT sorted by subject turns the visible rows into one comparable list.
    EXPECT_EQ(one(QStringLiteral("SELECT GROUP_CONCAT(subject ORDER BY subject) FROM %1 WHERE ").arg(t) +
                  RecordFilter(t, k.persons))
                  .toString(),
              QString::fromLatin1(k.expected));
  }
}

// As the test's comments describe, the second argument asks for a refresh and the third for
// positioning on the last row.
TEST_F(TableAccess, OpenTableFollowsTheRights) {
  clear({"orders", "product"});
  ASSERT_TRUE(sql->exec(QStringLiteral(
      "INSERT INTO orders (ordernumber, status) VALUES ('1', 'Ikke startet'), ('2', 'Ikke startet'), ('3', 'Ferdig')")));
  Dataset& orders = dm->OrderTable();

  // Read and write: open for writing, on the last row when asked.
  rights("orders=RW;\r\n");
  // ScriptedAnswers records the messages that would be shown, so refusals can be checked without a
  // dialog.
  ScriptedAnswers answers;
  ASSERT_TRUE(OpenTable(orders, false, true));
  EXPECT_FALSE(orders.isReadOnly());
  EXPECT_EQ(orders.recNo(), 1);
  // The log line names the qualified table and, in brackets, the name its rights are looked up
  // under.
  EXPECT_EQ(logLinesWith(QStringLiteral("Åpner tabellen ") + where(QStringLiteral("orders")) +
                         QStringLiteral(" [orders]"))
                .size(),
            1);

  // Read only: an open table for writing is reopened read-only, even when a refresh was asked.
  rights("orders=R;\r\n");
  ASSERT_TRUE(OpenTable(orders, true));
  EXPECT_TRUE(orders.isReadOnly());
  EXPECT_FALSE(orders.edit());
  EXPECT_EQ(orders.recNo(), 0);

  // A refresh of an open table keeps its row.
  ASSERT_TRUE(orders.last());
  ASSERT_TRUE(OpenTable(orders, true));
  EXPECT_EQ(orders.recNo(), 1);

  // No read right: the table is closed, the refusal logged and shown.
  rights("offer=RW;\r\n");
  EXPECT_FALSE(OpenTable(orders));
  EXPECT_FALSE(orders.isOpen());
  EXPECT_EQ(logLinesWith(QStringLiteral("INGEN TILGANG TIL ") + where(QStringLiteral("orders"))).size(), 1);
  EXPECT_EQ(answers.messages(),
            QStringList{QStringLiteral("Feil: Ingen tilgang til tabellen ") + where(QStringLiteral("orders"))});
  // ... without a message while the login runs.
  App().user.LoggingIn = true;
  EXPECT_FALSE(OpenTable(orders));
  EXPECT_EQ(answers.messages().size(), 1);
  App().user.LoggingIn = false;

  // The product table answers to "product" whatever table it uses.
  ASSERT_TRUE(sql->exec(QStringLiteral("CREATE TABLE product_b LIKE product")));
  dm->ProductTable().setTableName(QStringLiteral("product_b"));
  rights("product=R;\r\nproduct_b=RW;\r\n");
  ASSERT_TRUE(OpenTable(dm->ProductTable()));
  EXPECT_TRUE(dm->ProductTable().isReadOnly());
  EXPECT_EQ(logLinesWith(QStringLiteral("Åpner tabellen ") + where(QStringLiteral("product_b")) +
                         QStringLiteral(" [product]"))
                .size(),
            1);

  // A table that cannot be opened: logged and shown, the rest goes on.
  ASSERT_TRUE(sql->exec(QStringLiteral("DROP TABLE product_b")));
  EXPECT_FALSE(OpenTable(dm->ProductTable()));
  EXPECT_EQ(logLinesWith(QStringLiteral("FEIL: kan ikke åpne tabellen ") + where(QStringLiteral("product_b"))).size(),
            1);
  EXPECT_EQ(answers.messages().last(),
            QStringLiteral("Feil: Kan ikke åpne tabellen ") + where(QStringLiteral("product_b")));

  // Administrator mode, as after the staff list was shown: writable from then on.
  App().user.AdministratorMode = true;
  ASSERT_TRUE(OpenTable(orders));
  EXPECT_FALSE(orders.isReadOnly());
}

// The parameter column holds the rights text; the escaped \r\n in the SQL literal is stored as
// real CR LF.
TEST_F(TableAccess, CurrentUserFromTheStaffTable) {
  clear({"users"});
  ASSERT_TRUE(sql->exec(QStringLiteral(
      "INSERT INTO users (id, username, realname, initials, defaultgroup, department, companyid, passwd, "
      "parameter, logoncount) VALUES (3, 'ola', 'Ola Nordmann', 'ON', 100, 'Salg', 12, 'pw', "
      "'orders=RW;\\r\\nusers=R;\\r\\n', 4), (4, 'kari', 'Kari', 'KA', 149, 'Lager', 0, '', 'offer=R;', NULL)")));
  ResetAppContext();
  QString error;
  EXPECT_EQ(LoadCurrentUser(*sql, QStringLiteral("ola"), true, &error), UserLookup::Found);
  const CurrentUserValues& u = App().user;
  EXPECT_EQ(u.CurrentUserId, 3);
  EXPECT_EQ(u.CurrentGroupId, 100);
  EXPECT_EQ(u.CurrentUserInitials, QStringLiteral("ON"));
  EXPECT_EQ(u.CurrentUserRealName, QStringLiteral("Ola Nordmann"));
  EXPECT_EQ(u.CurrentUserName, QStringLiteral("ola"));
  EXPECT_EQ(u.CurrentUserDepartment, QStringLiteral("Salg"));
  EXPECT_EQ(u.OwnCompanyId, 12);
  EXPECT_EQ(u.CurrentUserPasswd, QStringLiteral("pw"));
  EXPECT_EQ(u.CurrentUserRights, QStringLiteral("orders=RW;\r\nusers=R;\r\n"));
  EXPECT_FALSE(u.AdministratorMode);
  EXPECT_EQ(WorkstationUser(), QStringLiteral("ola"));
  // logoncount is incremented on each lookup, and a NULL count becomes 1.
  EXPECT_EQ(one(QStringLiteral("SELECT logoncount FROM users WHERE id=3")).toInt(), 5);
  EXPECT_EQ(LoadCurrentUser(*sql, QStringLiteral("kari"), true, &error), UserLookup::Found);
  EXPECT_EQ(one(QStringLiteral("SELECT logoncount FROM users WHERE id=4")).toInt(), 1);
  // Kari's companyid is 0, so the 12 from the earlier lookup remains.
  EXPECT_EQ(App().user.OwnCompanyId, 12);  // only a non-zero company replaces it

  // "Bytt til denne brukeren" from the staff table's current row.
  ASSERT_TRUE(dm->UserTable().open());
  ASSERT_TRUE(dm->UserTable().locate(3));
  ASSERT_TRUE(TakeCurrentUserFrom(dm->UserTable()));
  EXPECT_EQ(App().user.CurrentUserId, 3);
  EXPECT_EQ(App().user.CurrentUserRights, QStringLiteral("orders=RW;\r\nusers=R;\r\n"));

  // A login without a staff row is administrator mode; a staff table that cannot be read is not.
  ResetAppContext();
  EXPECT_EQ(LoadCurrentUser(*sql, QStringLiteral("root"), true, &error), UserLookup::NoRow);
  EXPECT_TRUE(App().user.AdministratorMode);
  EXPECT_EQ(App().user.CurrentUserId, 0);
  ResetAppContext();
  // The staff table is renamed so the lookup fails, then renamed back before the checks.
  ASSERT_TRUE(sql->exec(QStringLiteral("RENAME TABLE users TO users_gone")));
  EXPECT_EQ(LoadCurrentUser(*sql, QStringLiteral("ola"), true, &error), UserLookup::Failed);
  ASSERT_TRUE(sql->exec(QStringLiteral("RENAME TABLE users_gone TO users")));
  EXPECT_FALSE(App().user.AdministratorMode);
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
