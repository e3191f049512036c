// The catalogue the registers add to the data module and its common record rules, on the
// real schema.
#include "db/record_rules.h"
#include "db/sql_literals.h"
#include "foundation/password_scramble.h"
#include "foundation/scripted_answers.h"
#include "module_fixture.h"
#include "registers/register_list.h"

#include <QDate>
#include <QSignalSpy>

using namespace bedrivo;
using namespace bedrivo::db;

namespace {

class DataModule : public test::ModuleTest {};

TEST_F(DataModule, EveryComponentOfTheCatalogueOpens) {
  ASSERT_TRUE(sql->exec(QStringLiteral(
      "INSERT INTO users (username, realname, initials) VALUES ('ola', 'Ola Nordmann', 'ON'), ('kari', 'Kari', 'KA')")));
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO document (subject, user) VALUES ('a', 1), ('b', 2), ('c', 9)")));
  EXPECT_EQ(dm->tables().size(), 21);
  EXPECT_EQ(dm->queries().size(), 7);
  ASSERT_EQ(dm->lookupQueries().size(), 10);
  EXPECT_EQ(dm->lookupQueries().first()->name(), QStringLiteral("UserQS"));  // in the register list's order
  EXPECT_EQ(dm->lookupQueries().last()->name(), QStringLiteral("InvoiceQS"));
  for (const QList<Dataset*>* list : {&dm->tables(), &dm->queries(), &dm->lookupQueries()}) {
    for (Dataset* d : *list) {
      SCOPED_TRACE(d->name().toStdString());
      EXPECT_EQ(dm->component(d->name()), d);
      ASSERT_TRUE(d->open()) << d->lastError().toStdString() << "\n" << d->selectText().toStdString();
    }
  }
  // Tables and plain queries are read by id; summaries whole.
  for (Dataset* d : dm->tables()) EXPECT_TRUE(d->isPaged()) << d->name().toStdString();
  for (Dataset* d : {&dm->ContactQuery(), &dm->DocumentQuery(), &dm->JobQuery(), &dm->ItemsQuery(), &dm->UserQS()})
    EXPECT_TRUE(d->isPaged()) << d->name().toStdString();
  for (Dataset* d : {&dm->CompanyMiniQuery(), &dm->ProductCountQuery(), &dm->CalProQuery()})
    EXPECT_FALSE(d->isPaged()) << d->name().toStdString();
  // The document query orders on a column both joined tables have; its rows still come by id,
  // with the owner's initials from the join.
  EXPECT_EQ(dm->DocumentQuery().rowCount(), 3);
  EXPECT_TRUE(dm->DocumentQuery().locateWhere(QStringLiteral("document.subject='b'")));
  EXPECT_EQ(dm->DocumentQuery().value(QStringLiteral("initials")).toString(), QStringLiteral("KA"));
  EXPECT_EQ(dm->UserQS().value(QStringLiteral("initials")).toString(), QStringLiteral("KA"));  // ordered by initials
  EXPECT_EQ(dm->ProductTable().rightsKey(), QStringLiteral("product"));
  EXPECT_EQ(dm->ContactQuery().rightsKey(), QStringLiteral("contact"));
  EXPECT_EQ(dm->component(QStringLiteral("NoSuchTable")), nullptr);
}

// The register list: every area adds its datasets once, the login opens all but the ones
// only a screen or operation opens, and installing again adds nothing.
TEST_F(DataModule, TheRegisterListInstallsOnce) {
  QStringList notAtLogin;
  for (Dataset* d : dm->catalogue())
    if (!dm->opensAtLogin(*d)) notAtLogin << d->name();
  notAtLogin.sort();
  EXPECT_EQ(notAtLogin, (QStringList{"CalProQuery", "CertificateTable", "CompanyMiniQuery", "DeviationTable",
                                     "DocumentTable", "ProductCountQuery"}));
  for (Dataset* q : dm->lookupQueries()) EXPECT_FALSE(dm->loginText(*q).isEmpty()) << q->name().toStdString();
  const qsizetype datasets = dm->catalogue().size();
  const size_t lineRules = dm->ItemsQuery().rules().beforeSave.size();
  const size_t orderRules = dm->OrderTable().rules().newRecord.size();
  registers::InstallRegisters(*dm);
  EXPECT_EQ(dm->catalogue().size(), datasets);
  EXPECT_EQ(dm->ItemsQuery().rules().beforeSave.size(), lineRules);
  EXPECT_EQ(dm->OrderTable().rules().newRecord.size(), orderRules);
}

TEST_F(DataModule, NewRecordsGetTheHeaderValues) {
  App().doc.CurrentCompanyId = 55;
  struct Case {
    Dataset* table;
    const char* name;  // a column to set, so the row is not empty
    const char* value;
  } cases[] = {
      {&dm->CompanyTable(), "companyname", "Firma AS"},   {&dm->GroupTable(), "group_name", "Salg"},
      {&dm->ProjectTable(), "projectname", "Hytte"},      {&dm->OrderTable(), "subject", "Ordre"},
      {&dm->AccountTable(), "account", "4711"},           {&dm->CalendarTable(), "subject", "Møte"},
      {&dm->UserTable(), "realname", "Ny Bruker"},        {&dm->ContactQuery(), "realname", "Kontakt"},
      {&dm->DocumentQuery(), "subject", "Tegning"},       {&dm->JobQuery(), "subject", "Jobb"},
  };
  const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  for (const Case& k : cases) {
    Dataset& d = *k.table;
    SCOPED_TRACE(d.name().toStdString());
    ASSERT_TRUE(d.open()) << d.lastError().toStdString();
    ASSERT_TRUE(d.insert());
    ASSERT_TRUE(d.setValue(QString::fromLatin1(k.name), QString::fromUtf8(k.value)));
    ASSERT_TRUE(d.post()) << d.lastError().toStdString();
    const QString where = QStringLiteral(" FROM %1 WHERE %2=").arg(d.tableName(), QString::fromLatin1(k.name)) +
                          SqlText(QString::fromUtf8(k.value));
    EXPECT_EQ(one(QStringLiteral("SELECT user") + where).toInt(), 7);
    EXPECT_EQ(one(QStringLiteral("SELECT usergroup") + where).toInt(), 100);
    EXPECT_EQ(one(QStringLiteral("SELECT rwx_all") + where).toInt(), 0);
    EXPECT_EQ(one(QStringLiteral("SELECT rwx_user") + where).toInt(), 7);
    EXPECT_EQ(one(QStringLiteral("SELECT rwx_group") + where).toInt(), 7);
    if (&d == &dm->CalendarTable()) {
      EXPECT_EQ(one(QStringLiteral("SELECT created") + where).toString(), today);
      EXPECT_EQ(one(QStringLiteral("SELECT user_created") + where).toInt(), 7);
    } else {
      EXPECT_TRUE(one(QStringLiteral("SELECT created") + where).isNull());
      EXPECT_TRUE(one(QStringLiteral("SELECT user_created") + where).isNull());
    }
  }
  EXPECT_EQ(one(QStringLiteral("SELECT activ FROM users WHERE realname='Ny Bruker'")).toInt(), 1);
  EXPECT_EQ(one(QStringLiteral("SELECT companyid FROM contact WHERE realname='Kontakt'")).toInt(), 55);
  EXPECT_EQ(one(QStringLiteral("SELECT DATE(document_created) FROM document WHERE subject='Tegning'")).toDate(),
            QDate::currentDate());
  EXPECT_EQ(one(QStringLiteral("SELECT dataincluded FROM document WHERE subject='Tegning'")).toInt(), 0);
  EXPECT_FALSE(one(QStringLiteral("SELECT updated FROM document WHERE subject='Tegning'")).isNull());

  // Administrator mode without a staff row: owner 0.
  App().user.CurrentUserId = 0;
  ASSERT_TRUE(dm->CompanyTable().insert());
  ASSERT_TRUE(dm->CompanyTable().setValue(QStringLiteral("companyname"), QStringLiteral("Admin AS")));
  ASSERT_TRUE(dm->CompanyTable().post());
  EXPECT_EQ(one(QStringLiteral("SELECT user FROM company WHERE companyname='Admin AS'")).toInt(), 0);
}

TEST_F(DataModule, DeleteAsksUnlessConfirmDeletesIsOff) {
  clear({"groups", "product"});
  // Groups have no rules of their own (companies ask a question naming the company).
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO `groups` (group_name) VALUES ('A'), ('B'), ('C'), ('D'), ('E')")));
  Dataset& t = dm->GroupTable();
  ASSERT_TRUE(t.open());
  struct Case {
    const char* how;
    bool deleted;
  } cases[] = {{"yes", true}, {"no", false}, {"closed", false}, {"off", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    const QString how = QString::fromLatin1(k.how);
    ScriptedAnswers answers;
    if (how == QLatin1String("yes")) answers.yes();
    else if (how == QLatin1String("no")) answers.no();
    else if (how == QLatin1String("closed")) answers.closeYesNo();
    const int before = t.rowCount();
    ASSERT_TRUE(t.first());
    const QString name = t.value(QStringLiteral("group_name")).toString();
    bool removed;
    if (how == QLatin1String("off")) {
      ConfirmDeletesOff off;
      removed = t.remove();
    } else {
      removed = t.remove();
    }
    EXPECT_EQ(removed, k.deleted);
    EXPECT_EQ(t.rowCount(), before - (k.deleted ? 1 : 0));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM `groups` WHERE group_name=") + SqlText(name)).toInt(),
              k.deleted ? 0 : 1);
    EXPECT_EQ(answers.questions(),
              how == QLatin1String("off") ? QStringList() : QStringList{QStringLiteral("Vil du slette denne posten?")});
    if (!answers.yesNoDefaults().isEmpty()) {
      EXPECT_FALSE(answers.yesNoDefaults().first());  // "Nei" is the default
    }
    EXPECT_TRUE(App().rules.ConfirmDeletes);  // back on after the guard
  }
  // The guard restores on any way out, and restores what was there before.
  App().rules.ConfirmDeletes = false;
  try {
    ConfirmDeletesOff off;
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(App().rules.ConfirmDeletes);
  App().rules.ConfirmDeletes = true;

  // Products have a question of their own (naming the product): the common one is not asked.
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO product (productcode, web) VALUES ('P1', 1)")));
  ASSERT_TRUE(dm->ProductTable().open());
  ScriptedAnswers answers;
  answers.yes();
  EXPECT_TRUE(dm->ProductTable().remove());
  ASSERT_EQ(answers.questions().size(), 1);
  EXPECT_TRUE(answers.questions().first().contains(QStringLiteral("P1")));
}

TEST_F(DataModule, SavesReReadAndRefreshTheLookupQueries) {
  clear({"orders", "company", "users"});
  ASSERT_TRUE(dm->OrderQS().open());
  ASSERT_TRUE(dm->CompanyQS().open());
  ASSERT_TRUE(dm->UserQS().open());
  ASSERT_TRUE(dm->OrderTable().open());
  EXPECT_EQ(dm->OrderQS().rowCount(), 0);

  Dataset& orders = dm->OrderTable();
  ASSERT_TRUE(orders.insert());
  ASSERT_TRUE(orders.setValue(QStringLiteral("status"), QStringLiteral("Ikke startet")));
  ASSERT_TRUE(orders.post());
  // The new number (drawn by the order register's rule) is in every pick list at once; the
  // saved row shows server values.
  const QString number = orders.value(QStringLiteral("ordernumber")).toString();
  ASSERT_FALSE(number.isEmpty());
  ASSERT_EQ(dm->OrderQS().rowCount(), 1);
  EXPECT_EQ(dm->OrderQS().value(QStringLiteral("ordernumber")).toString(), number);
  EXPECT_EQ(dm->OrderQS().lookup(QStringLiteral("id"), orders.currentId(), QStringLiteral("ordernumber")).toString(),
            number);
  EXPECT_FALSE(orders.value(QStringLiteral("updated")).isNull());

  // Another workstation's order shows after the next save of ours.
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO orders (ordernumber, status) VALUES ('1002', 'Ikke startet')")));
  ASSERT_TRUE(orders.setValue(QStringLiteral("subject"), QStringLiteral("endret")));
  ASSERT_TRUE(orders.post());
  EXPECT_EQ(orders.rowCount(), 2);
  EXPECT_EQ(dm->OrderQS().rowCount(), 2);

  // A save that takes the order out of the view: no other order takes its place.
  const qint64 id = orders.currentId();
  ASSERT_TRUE(orders.setValue(QStringLiteral("status"), QStringLiteral("Faktura")));
  ASSERT_TRUE(orders.post());
  EXPECT_EQ(orders.lostId(), id);
  EXPECT_FALSE(orders.hasCurrent());
  EXPECT_EQ(orders.rowCount(), 1);

  // Companies likewise; users refresh their pick list except while the login runs.
  ASSERT_TRUE(dm->CompanyTable().open());
  ASSERT_TRUE(dm->CompanyTable().insert());
  ASSERT_TRUE(dm->CompanyTable().setValue(QStringLiteral("companyname"), QStringLiteral("Ny AS")));
  ASSERT_TRUE(dm->CompanyTable().post());
  EXPECT_EQ(dm->CompanyQS().rowCount(), 1);
  ASSERT_TRUE(dm->UserTable().open());
  App().user.LoggingIn = true;
  ASSERT_TRUE(dm->UserTable().insert());
  ASSERT_TRUE(dm->UserTable().setValue(QStringLiteral("initials"), QStringLiteral("NY")));
  ASSERT_TRUE(dm->UserTable().post());
  EXPECT_EQ(dm->UserQS().rowCount(), 0);
  App().user.LoggingIn = false;
  ASSERT_TRUE(dm->UserTable().refresh());
  EXPECT_EQ(dm->UserQS().rowCount(), 1);
}

TEST_F(DataModule, PersonalNumbersAreStoredScrambledExactlyOnce) {
  clear({"users"});
  Dataset& u = dm->UserTable();
  ASSERT_TRUE(u.open());
  const QString plain = QStringLiteral("01017012345");
  const QString scrambled = EncodePassword(plain);
  ASSERT_TRUE(u.insert());
  ASSERT_TRUE(u.setValue(QStringLiteral("username"), QStringLiteral("ola")));
  ASSERT_TRUE(u.setValue(QStringLiteral("ssid"), plain));
  ASSERT_TRUE(u.post());
  const QString stored = QStringLiteral("SELECT ssid FROM users WHERE username='ola'");
  EXPECT_EQ(one(stored).toString(), scrambled);
  EXPECT_TRUE(scrambled.startsWith(QLatin1Char('z')) && scrambled.endsWith(QLatin1Char('2')));

  // Editing shows the plain digits; saving unchanged leaves the stored text alone.
  ASSERT_TRUE(u.edit());
  EXPECT_EQ(u.value(QStringLiteral("ssid")).toString(), plain);
  ASSERT_TRUE(u.setValue(QStringLiteral("realname"), QStringLiteral("Ola")));
  ASSERT_TRUE(u.post());
  EXPECT_EQ(one(stored).toString(), scrambled);

  // A save that fails after the scrambling and is tried again does not scramble twice.
  bool refuse = true;
  u.rules().beforeSave.push_back([&refuse](Dataset&) { return !refuse; });
  ASSERT_TRUE(u.edit());
  EXPECT_FALSE(u.post());
  refuse = false;
  ASSERT_TRUE(u.post());
  EXPECT_EQ(one(stored).toString(), scrambled);

  // Code that sets an already scrambled value, and a legacy plain value in the table.
  ASSERT_TRUE(u.edit());
  ASSERT_TRUE(u.setValue(QStringLiteral("ssid"), scrambled));
  ASSERT_TRUE(u.post());
  EXPECT_EQ(one(stored).toString(), scrambled);
  ASSERT_TRUE(sql->exec(QStringLiteral("UPDATE users SET ssid='12345' WHERE username='ola'")));
  ASSERT_TRUE(u.refresh());
  ASSERT_TRUE(u.edit());
  EXPECT_EQ(u.value(QStringLiteral("ssid")).toString(), QStringLiteral("12345"));
  ASSERT_TRUE(u.post());
  EXPECT_EQ(one(stored).toString(), EncodePassword(QStringLiteral("12345")));
  EXPECT_EQ(DecodePassword(one(stored).toString()), QStringLiteral("12345"));
}

TEST_F(DataModule, StateChangesReachTheScreens) {
  clear({"groups"});
  QSignalSpy spy(dm.get(), &DatabaseModule::recordStateChanged);
  Dataset& g = dm->GroupTable();
  ASSERT_TRUE(g.open());
  ASSERT_TRUE(g.insert());
  ASSERT_TRUE(g.setValue(QStringLiteral("group_id"), 100));
  ASSERT_TRUE(g.post());
  ASSERT_GE(spy.count(), 3);  // browse (open), insert, browse
  EXPECT_EQ(spy.at(spy.count() - 2).at(0).value<Dataset*>(), &g);
  EXPECT_EQ(spy.at(spy.count() - 2).at(1).value<Dataset::State>(), Dataset::State::Insert);
  EXPECT_EQ(spy.last().at(1).value<Dataset::State>(), Dataset::State::Browse);
}

}  // namespace
