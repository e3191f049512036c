// What only the screens do: the company list's pick mode and row colours, the postal town
// filled in when the code is left, the contact list's own filters and caption, and the
// persons chooser's check list.
#include "crm_db_fixture.h"
#include "db/dataset_model.h"
#include "registers/crm/ui/company_screens.h"
#include "registers/crm/ui/contact_screens.h"
#include "registers/crm/ui/crm_screens.h"
#include "registers/crm/ui/persons_select_form.h"
#include "registers/crm/ui/reference_forms.h"
#include "shell/ui/header_band.h"
#include "support/widgets.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace bedrivo::crm::ui {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class CrmScreensTest : public test::CrmDbTest {};

TEST_F(CrmScreensTest, PickModeCopiesTheAddressIntoTheOpenOrder) {
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme AS")}, {"streetaddress", U("Storgata 1")},
                                            {"postalcode", U("0010")}, {"city", U("OSLO")}, {"partner", 1},
                                            {"blacklisted", 1}});
  insert(U("company"), {{"companyname", U("Beta")}, {"equipvendor", 1}});
  const qint64 order = insert(U("orders"), {{"status", U("Ikke startet")}});
  ASSERT_TRUE(db::OpenTable(dm->OrderTable()));
  ASSERT_TRUE(dm->OrderTable().locate(order));
  App().doc.CurrentOrderId = static_cast<int>(order);

  CrmScreens screens(*dm);
  CompanyListForm& list = *screens.companyList();
  screens.PickCompany(CompanyPick::CopyAddress);
  test::ProcessEvents();
  EXPECT_TRUE(list.isVisible());
  EXPECT_TRUE(list.pickButton()->isVisible());
  EXPECT_TRUE(list.copyAddressAction()->isVisible());
  // A black-listed partner is drawn red, an equipment vendor blue.
  EXPECT_EQ(list.rowTextColour(0), QColor(0xFF, 0, 0));
  EXPECT_EQ(list.rowTextColour(1), QColor(0, 0, 0xFF));

  ASSERT_TRUE(dm->CompanyTable().locate(acme));
  list.pickButton()->click();
  test::ProcessEvents();
  EXPECT_FALSE(list.isVisible());
  EXPECT_EQ(Crm().CompanyPickMode, CompanyPick::None);
  ASSERT_TRUE(dm->OrderTable().post());
  EXPECT_EQ(one(U("SELECT deliveryaddress FROM orders WHERE id=?"), {order}).toByteArray(),
            QByteArray("Acme AS\r\nStorgata 1\r\n0010 OSLO"));

  // A vendor choice never writes an address; closing the list ends any pick mode.
  screens.PickCompany(CompanyPick::Choose);
  ASSERT_TRUE(list.pick());
  EXPECT_EQ(dm->CompanyTable().currentId(), acme);
  screens.PickCompany(CompanyPick::CopyAddress);
  list.closeList();
  EXPECT_EQ(Crm().CompanyPickMode, CompanyPick::None);
  EXPECT_TRUE(list.dataset().filter().isEmpty());
}

TEST_F(CrmScreensTest, PostalTownAndCountryOnTheCompanyScreen) {
  env.installPostalCodes();
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme")}, {"city", U("Før")}, {"country", 47}});
  CrmScreens screens(*dm);
  screens.ShowCompanyList();
  ASSERT_TRUE(dm->CompanyTable().locate(acme));
  CompanyDataForm& form = *screens.companyData();
  form.showRecord();
  test::ProcessEvents();
  EXPECT_EQ(form.windowTitle(), U("Firmadata [%1]").arg(acme));
  EXPECT_EQ(App().doc.CurrentCompanyId, acme);
  form.updateCountryName();
  EXPECT_EQ(form.countryName()->text(), U("Norway"));

  auto* code = qobject_cast<QLineEdit*>(form.editor(U("postalcode")));
  ASSERT_NE(code, nullptr);
  const auto type = [code](const char* text) {
    code->selectAll();
    QTest::keyClicks(code, U(text));
    Q_EMIT code->editingFinished();
  };
  for (const char* typed : {"001", "00100"}) {  // not four characters: the town stays
    type(typed);
    EXPECT_EQ(dm->CompanyTable().value(U("city")).toString(), U("Før")) << typed;
  }
  type("5003");
  EXPECT_EQ(dm->CompanyTable().value(U("city")).toString(), U("BERGEN"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.editor(U("city")))->text(), U("BERGEN"));
  ASSERT_TRUE(form.saveRecord());
  EXPECT_EQ(one(U("SELECT city FROM company WHERE id=?"), {acme}).toString(), U("BERGEN"));

  // The "?" beside the code shows the postal code window.
  screens.postnummer()->showCode(U("0018"));
  EXPECT_EQ(screens.postnummer()->shownValues(),
            (QStringList{U("OSLO"), U("0301"), U("OSLO"), U("OSLO"), U("Gateadresse")}));
  screens.postnummer()->showCode(U("9999"));
  EXPECT_EQ(screens.postnummer()->shownValues(), QStringList(5, U("?")));
  Crm().CurrentCountryCode = U("752");
  screens.countryUnit()->showCurrent();
  EXPECT_EQ(screens.countryUnit()->shownValues(),
            (QStringList{U("Sweden"), U("SE"), U("SWE"), U("752"), U("+46"), U("SEK")}));
  EXPECT_FALSE(screens.countryUnit()->flag()->pixmap().isNull());
  screens.countryUnit()->searchEdit()->setText(U("DENMARK"));
  screens.countryUnit()->search();
  EXPECT_EQ(screens.countryUnit()->shownValues().value(0), U("Denmark"));
  EXPECT_TRUE(screens.countryUnit()->searchEdit()->text().isEmpty());

  form.closeRecord();
  EXPECT_EQ(App().doc.CurrentCompanyId, 0);
}

TEST_F(CrmScreensTest, ContactListFiltersCaptionAndClose) {
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme")}});
  insert(U("contact"), {{"realname", U("Kari")}, {"companyid", acme}});
  insert(U("contact"), {{"realname", U("Per")}});
  CrmScreens screens(*dm);
  ContactListForm& list = *screens.contactList();
  screens.ShowContactList();
  test::ProcessEvents();
  EXPECT_EQ(list.dataset().rowCount(), 2);
  list.withoutCompanyAction()->trigger();
  EXPECT_EQ(values(list.dataset(), U("realname")), QStringList{U("Per")});
  list.showAllAction()->trigger();
  EXPECT_EQ(list.dataset().rowCount(), 2);
  list.sortContacts(5);  // "Firma"
  EXPECT_EQ(dm->ContactQueryParts().order, U("companyname"));
  EXPECT_EQ(values(list.dataset(), U("realname")), (QStringList{U("Per"), U("Kari")}));

  screens.ShowCompanyContacts(acme, U("Acme"));
  EXPECT_EQ(values(list.dataset(), U("realname")), QStringList{U("Kari")});
  EXPECT_EQ(list.headerBand()->findChild<QLabel*>()->text(), U("Kontakter for Acme"));
  list.closeList();
  EXPECT_TRUE(dm->ContactQueryParts().filter.isEmpty());
  EXPECT_EQ(App().doc.CurrentCompanyId, 0);
  EXPECT_EQ(Crm().ContactListCaption, U("Kontakter"));
}

TEST_F(CrmScreensTest, PersonsChooserCheckList) {
  insert(U("users"), {{"initials", U("CD")}, {"realname", U("Carl")}, {"activ", 1}});
  insert(U("users"), {{"initials", U("AB")}, {"realname", U("Anne")}, {"activ", 1}});
  PersonsSelectForm form(*sql);
  form.load(U("CD"));
  ASSERT_EQ(form.list()->count(), 2);
  EXPECT_EQ(form.list()->item(0)->text(), U("AB, Anne"));
  EXPECT_EQ(form.list()->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(form.list()->item(1)->checkState(), Qt::Checked);
  form.list()->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(form.result(), U("AB, CD"));
}

}  // namespace
}  // namespace bedrivo::crm::ui
