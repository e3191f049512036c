// What only the screens do: the company list's pick mode and row colours, the postal town
// filled in when the code is left, the contact list's own filters and caption, and the
// persons chooser's check list.
#include "crm_db_fixture.h"
#include "db/dataset_model.h"
#include "registers/crm/company_register.h"
#include "registers/crm/contact_register.h"
#include "registers/crm/ui/company_screens.h"
#include "registers/crm/ui/contact_screens.h"
#include "registers/crm/ui/crm_screens.h"
#include "registers/crm/ui/persons_select_form.h"
#include "registers/crm/ui/reference_forms.h"
#include "shell/ui/header_band.h"
#include "shell/ui/link_form.h"
#include "shell/ui/related_lists.h"
#include "support/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTimer>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace bedrivo::crm::ui {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class CrmScreensTest : public test::CrmDbTest {
 protected:
  // The company list shown, the company made current and its record screen shown.
  CompanyDataForm& showCompany(CrmScreens& screens, qint64 id) {
    screens.ShowCompanyList();
    EXPECT_TRUE(dm->CompanyTable().locate(id));
    CompanyDataForm& form = *screens.companyData();
    form.showRecord();
    return form;
  }
};

// Scripted answers that also note where each folder chooser started.
struct FolderChooserWatch : ScriptedAnswers {
  QStringList starts;
  std::optional<QString> ChooseFolder(const QString& caption, const QString& start) override {
    starts << start;
    return ScriptedAnswers::ChooseFolder(caption, start);
  }
};

// Stands in for the lists of other registers: records what it was asked to show.
struct RelatedLists {
  explicit RelatedLists(const QStringList& targets) : targets(targets) {
    for (const QString& t : targets)
      bedrivo::ui::RegisterRelatedList(t, [this, t](const QString& condition, const QString& caption) {
        shown << t + U(": ") + condition + U(" / ") + caption;
      });
  }
  ~RelatedLists() {
    for (const QString& t : targets) bedrivo::ui::UnregisterRelatedList(t);
  }
  QStringList targets, shown;
};

// What the related-records chooser showed: entry texts with "-" for a disabled entry, and
// the heading. Clicks the entry named (when enabled) or closes the chooser.
struct ChooserSeen {
  QString heading;
  QStringList entries;
};
ChooserSeen RunChooser(const std::function<void()>& open, const QString& click) {
  ChooserSeen seen;
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<bedrivo::ui::LinkForm*>(QApplication::activeModalWidget());
    if (!chooser) return;
    seen.heading = chooser->headingLabel()->text();
    QToolButton* target = nullptr;
    for (int i = 0; i < chooser->entryTexts().size(); ++i) {
      QToolButton* t = chooser->entryTexts()[i];
      EXPECT_EQ(t->isEnabled(), chooser->entryPictures()[i]->isEnabled()) << t->text().toStdString();
      seen.entries << (t->isEnabled() ? QString() : U("-")) + t->text();
      if (t->text() == click) target = t;
    }
    if (target && target->isEnabled()) target->click();
    else chooser->closeImage()->click();
  });
  open();
  return seen;
}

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
  CompanyDataForm& form = showCompany(screens, acme);
  test::ProcessEvents();
  EXPECT_EQ(form.windowTitle(), U("Firmadata [%1]").arg(acme));
  EXPECT_EQ(App().doc.CurrentCompanyId, acme);
  form.updateCountryName();
  EXPECT_EQ(form.countryName()->text(), U("Norway"));
  // The code shows with three digits; what is stored stays the number.
  auto* country = qobject_cast<QLineEdit*>(form.editor(U("country")));
  ASSERT_NE(country, nullptr);
  EXPECT_EQ(country->text(), U("047"));
  EXPECT_FALSE(dm->CompanyTable().isEditing());
  country->setFocus();
  country->selectAll();
  QTest::keyClicks(country, U("8"));
  EXPECT_EQ(country->text(), U("8"));  // not while typing
  Q_EMIT country->editingFinished();
  EXPECT_EQ(country->text(), U("008"));
  EXPECT_EQ(dm->CompanyTable().value(U("country")).toInt(), 8);
  EXPECT_EQ(form.countryName()->text(), U("Albania"));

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

// Sorting the contacts rebuilds their query; the current contact stays current and the
// grid scrolls to it, wherever the new order puts it.
TEST_F(CrmScreensTest, SortingTheContactsScrollsToTheCurrentOne) {
  QStringList rows;
  for (int i = 1; i <= 300; ++i)
    rows << U("('Kontakt %1', '%2')").arg(i, 3, 10, QLatin1Char('0')).arg(90000000 + 301 - i);
  ASSERT_TRUE(sql->exec(U("INSERT INTO contact (realname, mobilephone) VALUES ") + rows.join(QLatin1Char(','))));
  CrmScreens screens(*dm);
  ContactListForm& list = *screens.contactList();
  list.resize(900, 300);
  screens.ShowContactList();
  test::ProcessEvents();
  QTableView* grid = list.grid();
  db::Dataset& contacts = list.dataset();
  const auto rowIsVisible = [&] {
    const QRect cell = grid->visualRect(grid->model()->index(contacts.recNo(), 0));
    return cell.isValid() && grid->viewport()->rect().contains(cell);
  };
  list.sortContacts(0);
  ASSERT_TRUE(contacts.locateWhere(U("realname='Kontakt 295'")));
  test::ProcessEvents();
  ASSERT_TRUE(rowIsVisible());
  const struct {
    int column;
    int row;
  } sorts[] = {{1, 5}, {0, 294}, {1, 5}};  // by mobile phone the row goes near the top
  for (const auto& s : sorts) {
    list.sortContacts(s.column);
    EXPECT_EQ(contacts.value(U("realname")).toString(), U("Kontakt 295")) << s.column;
    EXPECT_EQ(contacts.recNo(), s.row) << s.column;
    EXPECT_EQ(grid->currentIndex().row(), s.row) << s.column;
    test::ProcessEvents();
    EXPECT_TRUE(rowIsVisible()) << "column " << s.column << ": row " << s.row << ", scrolled to "
                                << grid->verticalScrollBar()->value();
  }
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

TEST_F(CrmScreensTest, RelatedRecordsOfACompanyOfferOnlyRegistersThatExist) {
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme AS")}});
  RelatedLists lists({U("items"), U("orders"), U("documents")});
  CrmScreens screens(*dm);
  CompanyListForm& list = *screens.companyList();
  CompanyDataForm& form = showCompany(screens, acme);
  ASSERT_NE(form.linkImage(), nullptr);

  ChooserSeen seen = RunChooser([&] { form.linkImage()->click(); }, U("Ordrer"));
  EXPECT_EQ(seen.heading, U("Acme AS"));
  EXPECT_EQ(seen.entries, (QStringList{U("Dokumenter"), U("Varetransaksjoner"), U("-Timeoppføringer"), U("-Tilbud"),
                                       U("Ordrer"), U("-Innkjøp"), U("-Fakturaer"), U("-Regnskapsposteringer"),
                                       U("-Utstyr"), U("-Avvik")}));
  seen = RunChooser([&] { form.showRelated(); }, U("Dokumenter"));
  // A disabled entry cannot be chosen: the chooser closes with nothing shown.
  RunChooser([&] { form.showRelated(); }, U("Avvik"));
  EXPECT_EQ(lists.shown, (QStringList{U("orders: companyid=%1 / Ordrer").arg(acme),
                                      U("documents: document.companyid=%1 / Dokument: Acme AS").arg(acme)}));

  // The record screen's menu entries go the same way.
  form.updateButtons();
  const QList<QAction*> menu = form.relatedActions();
  ASSERT_EQ(menu.size(), 2);
  EXPECT_EQ(menu[0]->text(), U("Timeregistreringer"));
  EXPECT_FALSE(menu[0]->isEnabled());
  EXPECT_TRUE(menu[1]->isEnabled());
  menu[1]->trigger();
  EXPECT_EQ(lists.shown.value(2), U("documents: document.companyid=%1 / Dokument: Acme AS").arg(acme));

  // The list has the chooser as a command, and "Vis tilhørende" opens with the same captions.
  lists.shown.clear();
  RunChooser([&] { list.linksAction()->trigger(); }, U("Varetransaksjoner"));
  list.relatedActions()[0]->trigger();  // "Dokumenter"
  EXPECT_EQ(lists.shown, (QStringList{U("items: customerid=%1 / Varetransaksjoner").arg(acme),
                                      U("documents: document.companyid=%1 / Dokument: Acme AS").arg(acme)}));
  list.updateCommands();
  EXPECT_TRUE(list.relatedActions()[0]->isEnabled());   // "Dokumenter"
  EXPECT_FALSE(list.relatedActions()[1]->isEnabled());  // "Timeregistreringer": not in the program

  // An unsaved company has no related records.
  lists.shown.clear();
  ASSERT_TRUE(form.newRecord());
  EXPECT_EQ(form.showRelated(), 0);
  form.cancelRecord();
  EXPECT_TRUE(lists.shown.isEmpty());
}

TEST_F(CrmScreensTest, ANewCompanyShowsTheDefaultsItIsSavedWith) {
  CrmScreens screens(*dm);
  const size_t rules = dm->CompanyTable().rules().newRecord.size();
  InstallCompanyRules(*dm);  // once is enough
  EXPECT_EQ(dm->CompanyTable().rules().newRecord.size(), rules);
  screens.ShowCompanyList();
  CompanyDataForm& form = *screens.companyData();
  screens.companyList()->newRow();
  ASSERT_TRUE(form.isVisible());
  auto* tax = qobject_cast<QCheckBox*>(form.editor(U("tax")));
  ASSERT_NE(tax, nullptr);
  EXPECT_TRUE(tax->isChecked());
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.editor(U("country")))->text(), U("047"));
  EXPECT_EQ(form.countryName()->text(), U("Norway"));
  QTest::keyClicks(qobject_cast<QLineEdit*>(form.editor(U("companyname"))), U("Fritak AS"));
  tax->click();  // not liable for VAT, as the screen shows
  ASSERT_TRUE(form.saveRecord());
  EXPECT_EQ(one(U("SELECT CONCAT(country, '/', tax) FROM company WHERE companyname='Fritak AS'")).toString(), U("47/0"));
  form.closeRecord();
}

TEST_F(CrmScreensTest, TheCompanyFolderIsStoredAsItsWebAddress) {
  const QString local = env.path(U("dok/"));
  ASSERT_TRUE(QDir().mkpath(local + U("Acme")));
  WriteString(U("DOC_LOCAL"), local);
  WriteString(U("DOC_URL"), U("http://web.example/dok/"));
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme")}});
  CrmScreens screens(*dm);
  CompanyDataForm& form = showCompany(screens, acme);
  ASSERT_NE(form.folderButton(), nullptr);
  ASSERT_NE(form.openLocalFolderButton(), nullptr);
  ASSERT_NE(form.openFolderInBrowserButton(), nullptr);
  EXPECT_EQ(form.openLocalFolderButton()->text(), U("Åpne lokal mappe"));
  EXPECT_EQ(form.openFolderInBrowserButton()->text(), U("Åpne mappen i nettleser"));

  // The chooser starts at the local form of what is stored (the document folder when
  // nothing is); the folder chosen is stored as its address.
  FolderChooserWatch watch;
  watch.folder(local + U("Acme"));
  form.folderButton()->click();
  EXPECT_EQ(dm->CompanyTable().value(U("companyfolder")).toString(), U("http://web.example/dok/Acme/"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.editor(U("companyfolder")))->text(), U("http://web.example/dok/Acme/"));
  ASSERT_TRUE(form.saveRecord());
  watch.cancelFolder();
  form.folderButton()->click();  // cancelled: nothing changes
  EXPECT_FALSE(dm->CompanyTable().isEditing());
  watch.folder(U("/somewhere/else"));
  form.folderButton()->click();  // outside the web folder: the set-up message, nothing changes
  EXPECT_EQ(watch.starts, (QStringList{local, local + U("Acme/"), local + U("Acme/")}));
  EXPECT_FALSE(dm->CompanyTable().isEditing());
  EXPECT_EQ(one(U("SELECT companyfolder FROM company WHERE id=?"), {acme}).toString(), U("http://web.example/dok/Acme/"));
  ASSERT_EQ(watch.messages().size(), 1);
  EXPECT_TRUE(watch.messages()[0].contains(U("Oppsettet av WEB-mappe er feil"))) << watch.messages()[0].toStdString();

  // Opening refuses what is no folder here and what is no web address, and says so. A
  // stored text without a scheme is a name inside the local web folder, never a path of
  // its own.
  watch.clear();
  for (const char* stored : {"http://web.example/dok/Borte/", "/usr/bin/"}) {
    ASSERT_TRUE(dm->CompanyTable().edit());
    ASSERT_TRUE(dm->CompanyTable().setValue(U("companyfolder"), U(stored)));
    form.openLocalFolderButton()->click();
    form.openFolderInBrowserButton()->click();
    dm->CompanyTable().cancel();
  }
  EXPECT_EQ(watch.messages(),
            (QStringList{U("FEIL: Finner ikke mappen ") + local + U("Borte/"),
                         U("FEIL: Finner ikke mappen ") + local + U("usr/bin/"),
                         U("FEIL: Mappen er ingen nettadresse: /usr/bin/")}));
}

// A company saved with what the list's filter leaves out (renamed past a search, a flag
// unticked) stays on the record screen; the list's filter goes and its band says so.
TEST_F(CrmScreensTest, ACompanySavedOutOfTheListsFilterStaysShown) {
  const struct {
    const char* what;
    int choice;
    const char* search;
    std::function<void(CompanyDataForm&)> change;
  } cases[] = {
      {"renamed past the search", shell::kChoiceFreeText, "Acme",
       [](CompanyDataForm& form) {
         auto* name = qobject_cast<QLineEdit*>(form.editor(U("companyname")));
         name->selectAll();
         QTest::keyClicks(name, U("Zeta AS"));
       }},
      {"customer unticked", shell::kFirstStatusChoice,  // "Kunder"
       "", [](CompanyDataForm& form) { qobject_cast<QCheckBox*>(form.editor(U("customer")))->click(); }},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(sql->exec(U("DELETE FROM company")));
    const qint64 acme = insert(U("company"), {{"companyname", U("Acme")}, {"customer", 1}});
    insert(U("company"), {{"companyname", U("Acme Two")}, {"customer", 1}});
    insert(U("company"), {{"companyname", U("Beta")}, {"customer", 0}});
    CrmScreens screens(*dm);
    CompanyListForm& list = *screens.companyList();
    screens.ShowCompanyList();
    list.applyChoice(c.choice);
    list.searchBox()->clear();
    if (*c.search) QTest::keyClicks(list.searchBox(), U(c.search));
    ASSERT_EQ(list.dataset().rowCount(), 2) << c.what;
    ASSERT_TRUE(dm->CompanyTable().locate(acme));
    CompanyDataForm& form = *screens.companyData();
    form.showRecord();
    test::ProcessEvents();

    c.change(form);
    ASSERT_TRUE(dm->CompanyTable().isEditing()) << c.what;
    ASSERT_TRUE(form.saveRecord()) << c.what;
    test::ProcessEvents();
    EXPECT_EQ(dm->CompanyTable().currentId(), acme) << c.what;
    EXPECT_EQ(form.shownId(), acme) << c.what;
    EXPECT_EQ(form.windowTitle(), U("Firmadata [%1]").arg(acme)) << c.what;
    EXPECT_EQ(App().doc.CurrentCompanyId, acme) << c.what;
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.editor(U("companyname")))->text(),
              one(U("SELECT companyname FROM company WHERE id=?"), {acme}).toString())
        << c.what;
    EXPECT_TRUE(dm->CompanyTable().filter().isEmpty()) << c.what;
    EXPECT_EQ(list.dataset().rowCount(), 3) << c.what;
    EXPECT_EQ(list.filterChoice()->currentIndex(), shell::kChoiceAll) << c.what;
    EXPECT_EQ(list.grid()->currentIndex().row(), dm->CompanyTable().recNo()) << c.what;
    form.closeRecord();
    list.closeList();
  }
  EXPECT_EQ(column(U("SELECT CONCAT(companyname, '/', customer) FROM company ORDER BY id")),
            (QStringList{U("Acme/0"), U("Acme Two/1"), U("Beta/0")}));
}

// A company deleted elsewhere before its screen saw the re-read is not brought back, and
// the list keeps its filter.
TEST_F(CrmScreensTest, ACompanyDeletedElsewhereIsNotKeptShown) {
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme")}, {"customer", 1}});
  insert(U("company"), {{"companyname", U("Beta")}, {"customer", 1}});
  CrmScreens screens(*dm);
  CompanyListForm& list = *screens.companyList();
  screens.ShowCompanyList();
  list.applyChoice(shell::kFirstStatusChoice);
  ASSERT_TRUE(dm->CompanyTable().locate(acme));
  CompanyDataForm& form = *screens.companyData();
  form.showRecord();
  ASSERT_TRUE(sql->execParams(U("DELETE FROM company WHERE id=?"), {acme}));
  ASSERT_TRUE(dm->CompanyTable().refresh());
  test::ProcessEvents();
  EXPECT_FALSE(dm->CompanyTable().hasCurrent());
  EXPECT_EQ(dm->CompanyTable().filter(), U("customer=1"));
  EXPECT_EQ(list.filterChoice()->currentIndex(), shell::kFirstStatusChoice);
  form.closeRecord();
}

// Without a web-folder set-up the folder buttons say which setting is missing (never a
// message about an empty folder), and the chooser is not offered for a folder that could
// not be stored.
TEST_F(CrmScreensTest, FolderButtonsWithoutAWebFolderSetUpNameTheMissingSetting) {
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme")}});
  CrmScreens screens(*dm);
  CompanyDataForm& form = showCompany(screens, acme);
  FolderChooserWatch watch;
  watch.folder(env.path(U("dok/Acme")));
  const QString missing = U("FEIL: WEB-mappe er ikke satt opp: innstillingen DOC_LOCAL (seksjon STANDARD) mangler.");

  form.folderButton()->click();
  EXPECT_TRUE(watch.starts.isEmpty());
  EXPECT_FALSE(dm->CompanyTable().isEditing());
  EXPECT_EQ(watch.messages(), QStringList{missing});

  // A folder stored elsewhere (another workstation's set-up) has no local form here.
  watch.clear();
  ASSERT_TRUE(sql->execParams(U("UPDATE company SET companyfolder='http://web.example/dok/Acme/' WHERE id=?"), {acme}));
  ASSERT_TRUE(dm->CompanyTable().refresh());
  form.openLocalFolderButton()->click();
  form.folderButton()->click();
  EXPECT_TRUE(watch.starts.isEmpty());
  EXPECT_EQ(watch.messages(), (QStringList{missing, missing}));
  for (const QString& m : watch.messages()) EXPECT_FALSE(m.contains(U("ligger utenfor"))) << m.toStdString();
  EXPECT_EQ(one(U("SELECT companyfolder FROM company WHERE id=?"), {acme}).toString(), U("http://web.example/dok/Acme/"));
  form.closeRecord();
}

TEST_F(CrmScreensTest, ShowContactBesideTheCompanysContact) {
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme")}});
  const qint64 empty = insert(U("company"), {{"companyname", U("Tom AS")}});
  insert(U("contact"), {{"realname", U("Anne")}, {"companyid", acme}});
  const qint64 kari = insert(U("contact"), {{"realname", U("Kari")}, {"companyid", acme}});
  insert(U("contact"), {{"realname", U("Per")}});
  ASSERT_TRUE(sql->execParams(U("UPDATE company SET defaultcontact=? WHERE id=?"), {kari, acme}));
  CrmScreens screens(*dm);
  CompanyDataForm& form = showCompany(screens, acme);
  auto* choice = qobject_cast<QComboBox*>(form.editor(U("defaultcontact")));
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->currentText(), U("Kari"));
  ASSERT_NE(form.contactButton(), nullptr);
  EXPECT_EQ(form.contactButton()->text(), U("Vis kontakt"));

  // The chosen contact, even when the contact list is narrowed to another company.
  ASSERT_TRUE(SetContactFilter(*dm, U("companyid=%1").arg(empty)));
  form.contactButton()->click();
  ContactDataForm& contact = *screens.contactData();
  EXPECT_TRUE(contact.isVisible());
  EXPECT_EQ(dm->ContactQuery().value(U("realname")).toString(), U("Kari"));
  EXPECT_EQ(App().doc.CurrentCompanyId, acme);
  contact.closeRecord();
  form.closeRecord();
  EXPECT_EQ(dm->ContactQueryParts().filter, U("companyid=%1").arg(empty));  // the filter before is back

  // A company without contacts: a new contact that belongs to it.
  ASSERT_TRUE(dm->CompanyTable().locate(empty));
  form.showRecord();
  form.contactButton()->click();
  EXPECT_TRUE(contact.isVisible());
  EXPECT_EQ(dm->ContactQuery().state(), db::Dataset::State::Insert);
  QTest::keyClicks(qobject_cast<QLineEdit*>(contact.editor(U("realname"))), U("Ny Person"));
  ASSERT_TRUE(contact.saveRecord());
  EXPECT_EQ(one(U("SELECT companyid FROM contact WHERE realname='Ny Person'")).toLongLong(), empty);
  // The new contact is in the company's drop-down at once.
  EXPECT_GE(choice->findText(U("Ny Person")), 0);
  contact.closeRecord();
  form.closeRecord();
}

TEST_F(CrmScreensTest, ContactTypedIntoIsNotLostWhenTheContactFilterChanges) {
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme")}});
  const qint64 kari = insert(U("contact"), {{"realname", U("Kari")}, {"companyid", acme}});
  CrmScreens screens(*dm);
  screens.ShowCompanyList();
  ASSERT_TRUE(dm->CompanyTable().locate(acme));
  CompanyDataForm& company = *screens.companyData();
  company.showRecord();
  company.contactsButton()->click();  // the contact list narrowed to Acme
  ContactListForm& list = *screens.contactList();
  ASSERT_TRUE(list.isVisible());
  ASSERT_TRUE(dm->ContactQuery().locate(kari));
  list.editRow();
  ContactDataForm& contact = *screens.contactData();
  auto* title = qobject_cast<QLineEdit*>(contact.editor(U("title")));
  ASSERT_NE(title, nullptr);
  QTest::keyClicks(title, U("Sjef"));
  ASSERT_TRUE(dm->ContactQuery().isEditing());
  company.closeRecord();  // gives the contact list its earlier filter back
  EXPECT_EQ(one(U("SELECT title FROM contact WHERE id=?"), {kari}).toString(), U("Sjef"));
  QTest::keyClicks(title, U("!"));
  list.showAllAction()->trigger();
  EXPECT_EQ(one(U("SELECT title FROM contact WHERE id=?"), {kari}).toString(), U("Sjef!"));
  contact.closeRecord();
  list.closeList();
}

TEST_F(CrmScreensTest, GoToBoxOfTheContactList) {
  for (const char* name : {"Anne", "Kari Nordmann", "karl", "O'Brien", "Per"}) insert(U("contact"), {{"realname", U(name)}});
  CrmScreens screens(*dm);
  ContactListForm& list = *screens.contactList();
  screens.ShowContactList();
  test::ProcessEvents();
  QLineEdit* goTo = list.goToBox();
  ASSERT_NE(goTo, nullptr);
  EXPECT_TRUE(goTo->isVisible());
  EXPECT_FALSE(list.filterChoice()->isVisible());
  // Both lists open with the typing going into the go-to box.
  EXPECT_EQ(list.focusWidget(), goTo);
  screens.ShowCompanyList();
  EXPECT_EQ(screens.companyList()->focusWidget(), screens.companyList()->goToBox());
  const struct {
    const char* typed;
    const char* at;
  } cases[] = {{"kar", "Kari Nordmann"}, {"KARL", "karl"}, {"o'b", "O'Brien"}, {"%", "O'Brien"}, {"p", "Per"}};
  for (const auto& c : cases) {
    goTo->clear();
    QTest::keyClicks(goTo, U(c.typed));
    EXPECT_EQ(list.dataset().value(U("realname")).toString(), U(c.at)) << c.typed;
  }
  list.closeList();
}

}  // namespace
}  // namespace bedrivo::crm::ui
