// Deleting companies and contacts against the real database: nothing is left pointing to a
// deleted row, and every question names the record.
#include "crm_db_fixture.h"
#include "registers/crm/company_register.h"
#include "registers/crm/delete_rules.h"

using namespace bedrivo;

namespace {

// Also empties the document tables the base fixture leaves alone, and opens the module's company
// table so its rows can be located and removed.
class CrmDeletes : public test::CrmDbTest {
 protected:
  void SetUp() override {
    CrmDbTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so going on would work with a
    // module that may not be connected.
    if (HasFatalFailure()) return;
    for (const char* t : {"invoice", "po", "entries", "project"})
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
    ASSERT_TRUE(db::OpenTable(dm->CompanyTable()));
  }
  qint64 company(const QString& name) {
    const qint64 id = insert(QStringLiteral("company"), {{QStringLiteral("companyname"), name}});
    // The row is written through `sql`, so the dataset is refreshed to see it; otherwise locate()
    // in removeCompany would miss it.
    dm->CompanyTable().refresh();
    return id;
  }
  bool removeCompany(qint64 id) {
    EXPECT_TRUE(dm->CompanyTable().locate(id));
    return dm->CompanyTable().remove();
  }
  // The text is the table plus an optional condition: "company WHERE id=5" becomes SELECT COUNT(*)
  // FROM company WHERE id=5.
  int rows(const QString& where) { return one(QStringLiteral("SELECT COUNT(*) FROM ") + where).toInt(); }
  test::CrmEnv& e() { return env; }
};

// A company that documents, postings or projects refer to stays, and the message says what
// refers to it.
TEST_F(CrmDeletes, ACompanyWithDocumentsIsNotDeleted) {
  // One row is inserted per entry, so the message counts them: three orders and one invoice give
  // "3 ordre og 1 faktura".
  const struct {
    QList<QPair<const char*, const char*>> rowsOf;  // table, link column
    const char* message;
  } cases[] = {
      {{{"orders", "companyid"}, {"orders", "companyid"}, {"orders", "companyid"}, {"invoice", "companyid"}},
       "Firmaet har 3 ordre og 1 faktura og kan ikke slettes."},
      {{{"offer", "companyid"}, {"po", "companyid"}, {"po", "companyid"}, {"entries", "companyid"}},
       "Firmaet har 1 tilbud, 2 innkjøpsordrer og 1 postering og kan ikke slettes."},
      {{{"project", "projectcompany"}}, "Firmaet har 1 prosjekt og kan ikke slettes."},
  };
  // Each case gets a new company, so rows from earlier cases never link to it.
  for (const auto& c : cases) {
    const qint64 id = company(QStringLiteral("Fjord Sjømat AS"));
    for (const auto& [table, column] : c.rowsOf)
      insert(QString::fromLatin1(table), {{QString::fromLatin1(column), id}});
    // The answers are cleared so the checks see only this attempt: no question at all, and exactly
    // one FEIL message.
    e().answers->clear();
    EXPECT_FALSE(removeCompany(id)) << c.message;
    EXPECT_EQ(rows(QStringLiteral("company WHERE id=%1").arg(id)), 1) << c.message;
    EXPECT_EQ(e().answers->questions(), QStringList()) << c.message;
    EXPECT_EQ(e().answers->messages(), QStringList{QStringLiteral("FEIL: ") + QString::fromUtf8(c.message)});
  }
}

TEST_F(CrmDeletes, ACompanyWithOnlyContactsTakesThemAlongWhenTheUserSaysSo) {
  const qint64 id = company(QStringLiteral("Fjord Sjømat AS"));
  for (const char* name : {"Kari Nordmann", "Ola Nordmann"})
    insert(QStringLiteral("contact"), {{QStringLiteral("realname"), QString::fromUtf8(name)}, {QStringLiteral("companyid"), id}});
  // Per has no company, so he must survive the company's deletion.
  const qint64 other = insert(QStringLiteral("contact"), {{QStringLiteral("realname"), QStringLiteral("Per")}});
  e().answers->no();
  // The "no" refuses the deletion, so all three contacts stay.
  EXPECT_FALSE(removeCompany(id));
  EXPECT_EQ(e().answers->questions(),
            QStringList{QStringLiteral("Firmaet «Fjord Sjømat AS» har 2 kontakter. Slette firmaet og kontaktene?")});
  EXPECT_EQ(rows(QStringLiteral("contact")), 3);
  e().answers->yes();
  EXPECT_TRUE(removeCompany(id));
  EXPECT_EQ(rows(QStringLiteral("company WHERE id=%1").arg(id)), 0);
  EXPECT_EQ(rows(QStringLiteral("contact")), 1);
  EXPECT_EQ(rows(QStringLiteral("contact WHERE id=%1").arg(other)), 1);

  // Nothing refers to it: the question names it.
  const qint64 plain = company(QStringLiteral("Tom AS"));
  // The answers are cleared before the "yes" so the questions list holds only this company's plain
  // question.
  e().answers->clear();
  e().answers->yes();
  EXPECT_TRUE(removeCompany(plain));
  EXPECT_EQ(e().answers->questions(), QStringList{crm::DeleteCompanyQuestion(QStringLiteral("Tom AS"))});
  EXPECT_EQ(crm::DeleteCompanyQuestion(QStringLiteral("Tom AS")), QStringLiteral("Slette firmaet «Tom AS»?"));
}

// A contact that documents name: on the user's word it is taken off them and deleted, in
// one transaction; "no" changes nothing.
TEST_F(CrmDeletes, AContactOnDocumentsIsTakenOffThemOnConfirmation) {
  const qint64 firm = company(QStringLiteral("Fjord Sjømat AS"));
  const qint64 kari = insert(QStringLiteral("contact"),
                             {{QStringLiteral("realname"), QStringLiteral("Kari Nordmann")}, {QStringLiteral("companyid"), firm}});
  // The statement has no WHERE, but SetUp emptied the company table, so only `firm` gets Kari as
  // its default contact; that is the "1 firma" in the question.
  sql->exec(QStringLiteral("UPDATE company SET defaultcontact=%1").arg(kari));
  const qint64 o1 = insert(QStringLiteral("orders"), {{QStringLiteral("external_contact"), kari}});
  insert(QStringLiteral("orders"), {{QStringLiteral("external_contact"), kari}});
  const qint64 inv = insert(QStringLiteral("invoice"), {{QStringLiteral("external_contact"), kari}});
  db::Dataset& contacts = dm->ContactQuery();
  // The query is rebuilt so it holds Kari, who was inserted through `sql` after it was built.
  ASSERT_TRUE(dm->RebuildContactQuery());
  ASSERT_TRUE(contacts.locate(kari));
  const QString question =
      QStringLiteral("Kontakten «Kari Nordmann» er kontakt på 2 ordre, 1 faktura og 1 firma. Slette kontakten og fjerne "
                     "den derfra?");
  e().answers->no();
  EXPECT_FALSE(contacts.remove());
  EXPECT_EQ(e().answers->questions(), QStringList{question});
  // After "no", the order still points to Kari.
  EXPECT_EQ(one(QStringLiteral("SELECT external_contact FROM orders WHERE id=%1").arg(o1)).toLongLong(), kari);
  e().answers->yes();
  // The current row is set to Kari again before the second remove.
  ASSERT_TRUE(contacts.locate(kari));
  EXPECT_TRUE(contacts.remove());
  EXPECT_EQ(rows(QStringLiteral("contact WHERE id=%1").arg(kari)), 0);
  // After "yes", every link to Kari is cleared to 0 or gone: no order, invoice or company default
  // still names her.
  EXPECT_EQ(rows(QStringLiteral("orders WHERE external_contact=%1").arg(kari)), 0);
  EXPECT_EQ(one(QStringLiteral("SELECT external_contact FROM invoice WHERE id=%1").arg(inv)).toInt(), 0);
  EXPECT_EQ(one(QStringLiteral("SELECT defaultcontact FROM company WHERE id=%1").arg(firm)).toInt(), 0);
}

}  // namespace
