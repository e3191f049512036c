// News and web objects on the real database: a new news item's values, the publishing
// flags through the screens and through bedrivo-cli, the literal searches, the language
// drop-down (a code outside the five shows none and is kept), the web-object list, and the
// web windows and the labelling register's fetch into the equipment record under offscreen.
#include "crm/crm_db_fixture.h"
#include "comm/web_address.h"
#include "db/dataset.h"
#include "foundation/scripted_answers.h"
#include "registers/quality/ui/quality_screens.h"
#include "registers/web/ui/web_screens.h"
#include "registers/web/ui/web_windows.h"
#include "registers/web/web_register.h"
#include "shell/screen_registry.h"
#include "shell/ui/list_form.h"
#include "shell/ui/record_form.h"
#include "support/program_run.h"
#include "support/widgets.h"
#include "tools/ui/tfm_form.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace bedrivo;
using namespace Qt::StringLiterals;

namespace {

// Fixture on the real CRM database. Before each test it empties the news, banner and asset tables
// and adds user 7 with initials OL, so every test starts from known rows and a known author.
class WebTest : public test::CrmDbTest {
 protected:
  void SetUp() override {
    CrmDbTest::SetUp();
    // Stops here when the base fixture failed, because `sql` and `dm` would then not be usable for
    // the deletes and inserts below.
    if (HasFatalFailure()) return;
    for (const char* t : {"news", "banner", "asset"})
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
    insert(u"users"_s, {{"id", 7}, {"initials", u"OL"_s}, {"realname", u"Ola"_s}});
    db::Dataset& users = dm->UserQS();  // the author's initials come from the pick list
    // Refreshes an open pick list, or opens a closed one, so the user 7 just inserted is in it.
    // Without this, `news_initials` could not resolve to OL.
    ASSERT_TRUE(users.isOpen() ? users.refresh() : users.open());
  }
  // Inserts a news row and returns its id. Header, status and `rwx_all` come from the arguments
  // and override the same keys in `more`. `newsdate` defaults to 2024-05-01 12:00 unless `more`
  // gives one.
  qint64 news(const QString& header, int status, int published, const QVariantMap& more = {}) {
    QVariantMap v = more;
    v.insert(u"header"_s, header);
    v.insert(u"status"_s, status);
    v.insert(u"rwx_all"_s, published);
    // The fixed date keeps list output predictable. The command-line test expects 01.05.2024 for a
    // row created without a date.
    if (!v.contains(u"newsdate"_s)) v.insert(u"newsdate"_s, QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
    return insert(u"news"_s, v);
  }
};

// Only the header is set by hand, so every other checked value must come from the table's new-row
// defaults.
TEST_F(WebTest, ANewNewsItemIsActiveUnpublishedTodaysByTheUserInNorwegian) {
  db::Dataset& t = dm->NewsTable();
  ASSERT_TRUE(db::OpenTable(t));
  ASSERT_TRUE(t.insert());
  ASSERT_TRUE(t.setValue(u"header"_s, u"Ny butikk"_s));
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  // The six columns are packed into one string and read as: status 1, `rwx_all` 0, date is today
  // (1), author 7, `countrycode` 578, user 7. Both 7s are the user added in `SetUp`.
  EXPECT_EQ(one(u"SELECT CONCAT(status,'/',rwx_all,'/',DATE(newsdate)=CURDATE(),'/',author,'/',countrycode,'/',user) "
                "FROM news WHERE header='Ny butikk'"_s)
                .toString(),
            u"1/0/1/7/578/7"_s);
  // `news_initials` is read from the dataset, not the table. OL is looked up from the users pick
  // list refreshed in `SetUp`.
  EXPECT_EQ(t.value(u"news_initials"_s).toString(), u"OL"_s);

  // A banner posted with only a name must also start unpublished.
  db::Dataset& b = dm->BannerTable();
  ASSERT_TRUE(db::OpenTable(b));
  ASSERT_TRUE(b.insert());
  ASSERT_TRUE(b.setValue(u"object_name"_s, u"Sommersalg"_s));
  ASSERT_TRUE(b.post()) << b.lastError().toStdString();
  EXPECT_EQ(one(u"SELECT rwx_all FROM banner WHERE object_name='Sommersalg'"_s).toInt(), 0);
}

TEST_F(WebTest, PublishingSetsAndClearsTheMark) {
  const qint64 id = news(u"Åpningstider"_s, web::kNewsActive, 0);
  QString why;
  // Publishing writes 5 to `rwx_all` and unpublishing writes 0. `why` receives the failure text
  // when the call returns false.
  ASSERT_TRUE(web::SetPublished(*sql, u"news"_s, id, true, &why)) << why.toStdString();
  EXPECT_EQ(one(u"SELECT rwx_all FROM news WHERE id=?"_s, {id}).toInt(), 5);
  ASSERT_TRUE(web::SetPublished(*sql, u"news"_s, id, false, &why));
  EXPECT_EQ(one(u"SELECT rwx_all FROM news WHERE id=?"_s, {id}).toInt(), 0);
  // An id with no row fails, and the message must name that id (here id + 1000).
  EXPECT_FALSE(web::SetPublished(*sql, u"news"_s, id + 1000, true, &why));
  EXPECT_TRUE(why.contains(QString::number(id + 1000))) << why.toStdString();
  // Fails for the users table even though row 7 exists there.
  EXPECT_FALSE(web::SetPublished(*sql, u"users"_s, 7, true, &why));
  const qint64 banner = insert(u"banner"_s, {{"object_name", u"Topp"_s}, {"rwx_all", 0}});
  ASSERT_TRUE(web::SetPublished(*sql, u"banner"_s, banner, true, &why));
  EXPECT_EQ(one(u"SELECT rwx_all FROM banner WHERE id=?"_s, {banner}).toInt(), 5);
}

TEST_F(WebTest, SearchesTakeTheTextLiterally) {
  // Three rows, each reachable through a different column: header, topic and category.
  news(u"Tilbud 50%"_s, 1, 0);
  news(u"It's here"_s, 1, 0, {{"topic", u"Nytt"_s}});
  news(u"Annet"_s, 1, 0, {{"category", u"Sommer"_s}});
  db::Dataset& t = dm->NewsTable();
  ASSERT_TRUE(db::OpenTable(t));
  // Each search text with the headers it must match. The quote in "it's" must match literally. The
  // lowercase "sommer" and "nytt" find the category Sommer and the topic Nytt. The
  // quote-and-comment text and the lone backslash must match nothing.
  const struct {
    const char* text;
    QStringList headers;
  } cases[] = {
      {"it's", {u"It's here"_s}},
      {"sommer", {u"Annet"_s}},
      {"nytt", {u"It's here"_s}},
      {"' OR 1=1 -- ", {}},
      {"\\", {}},
  };
  for (const auto& c : cases) {
    t.setFilter(web::NewsSearchCondition(QString::fromUtf8(c.text)));
    // Asserting on `refresh` proves that the built condition is valid SQL for every text,
    // including the quotes and the backslash.
    ASSERT_TRUE(t.refresh()) << c.text << t.lastError().toStdString();
    EXPECT_EQ(values(t, u"header"_s), c.headers) << c.text;
  }
  // An empty search gives an empty condition, which leaves the dataset unfiltered.
  EXPECT_EQ(web::NewsSearchCondition(QString()), QString());
  insert(u"banner"_s, {{"object_name", u"Topp"_s}, {"object_url", u"https://x.no/?a='1'"_s}});
  db::Dataset& b = dm->BannerTable();
  ASSERT_TRUE(db::OpenTable(b));
  // The banner search must find quotes inside `object_url`.
  b.setFilter(web::BannerSearchCondition(u"a='1'"_s));
  ASSERT_TRUE(b.refresh());
  EXPECT_EQ(values(b, u"object_name"_s), QStringList{u"Topp"_s});
}

TEST_F(WebTest, TheListsPublishAndTheLanguageDropDownKeepsAnUnknownCode) {
  ScriptedAnswers answers;
  // Rows for the list filters: Hello is active and unpublished with code 826. Svensk is active and
  // published with code 752. Gammel has status 10 and is published. Their dates are 1, 2 and 3
  // May.
  const qint64 english = news(u"Hello"_s, 1, 0, {{"countrycode", 826}});
  const qint64 odd = news(u"Svensk"_s, 1, 5,
                          {{"countrycode", 752}, {"newsdate", QDateTime(QDate(2024, 5, 2), QTime(12, 0))}});
  const qint64 old = news(u"Gammel"_s, 10, 5, {{"newsdate", QDateTime(QDate(2024, 5, 3), QTime(12, 0))}});
  web::ui::WebScreens screens(*dm);
  // Constructing `WebScreens` is what makes these three screens available to `OpenScreen`.
  ASSERT_TRUE(shell::HasScreen(u"NewsList"_s));
  ASSERT_TRUE(shell::HasScreen(u"BannerList"_s));
  ASSERT_TRUE(shell::HasScreen(u"WebFolderSetup"_s));
  ASSERT_TRUE(shell::OpenScreen(u"NewsList"_s));
  test::ProcessEvents();
  bedrivo::ui::ListForm& list = *screens.newsList();
  db::Dataset& t = dm->NewsTable();
  // The default choice is Aktive, filtered on status=1. It shows Hello and Svensk, so the count is
  // 2.
  EXPECT_EQ(t.filter(), u"status=1"_s);
  EXPECT_EQ(list.filterChoice()->currentText(), u"Aktive"_s);
  EXPECT_EQ(values(t, u"header"_s).size(), 2);

  list.applyChoice(list.filterChoice()->findText(u"Publiserte"_s));
  // Publiserte selects on the publish mark regardless of status, so the status-10 row appears too.
  EXPECT_EQ(values(t, u"header"_s), (QStringList{u"Svensk"_s, u"Gammel"_s}));
  list.applyChoice(list.filterChoice()->findText(u"Historie"_s));
  // Historie shows only the status-10 row.
  EXPECT_EQ(values(t, u"header"_s), QStringList{u"Gammel"_s});
  // Back to Aktive, so that the rows located below are in the dataset.
  list.applyChoice(list.filterChoice()->findText(u"Aktive"_s));

  bedrivo::ui::RecordForm& record = *screens.newsRecord();
  // `locate` makes the English row current, and the edit action opens the record form on it.
  ASSERT_TRUE(t.locate(english));
  list.editAction()->trigger();
  test::ProcessEvents();
  ASSERT_TRUE(record.isVisible());
  auto* language = qobject_cast<QComboBox*>(record.editor(u"countrycode"_s));
  ASSERT_NE(language, nullptr);
  // Code 826 is shown by its name, Engelsk, in the drop-down.
  EXPECT_EQ(language->currentText(), u"Engelsk"_s);
  auto* published = qobject_cast<QCheckBox*>(record.editor(u"rwx_all"_s));
  ASSERT_NE(published, nullptr);
  EXPECT_FALSE(published->isChecked());
  published->click();
  record.saveAction()->trigger();
  test::ProcessEvents();
  // Ticking the box and saving stores 5, the same mark that `SetPublished` writes.
  EXPECT_EQ(one(u"SELECT rwx_all FROM news WHERE id=?"_s, {english}).toInt(), 5);

  ASSERT_TRUE(t.locate(odd));
  // Moving the dataset to another row reaches the open record form only after events are
  // processed.
  test::ProcessEvents();
  // Code 752 has no entry in the drop-down, so no item is selected.
  EXPECT_EQ(language->currentIndex(), -1) << language->currentText().toStdString();
  auto* history = qobject_cast<QCheckBox*>(record.editor(u"status"_s));
  ASSERT_NE(history, nullptr);
  history->click();
  record.saveAction()->trigger();
  test::ProcessEvents();
  // The status box is ticked and the record saved. Status becomes 10, while `countrycode` keeps
  // 752 even though the drop-down showed nothing.
  EXPECT_EQ(one(u"SELECT CONCAT(status,'/',countrycode) FROM news WHERE id=?"_s, {odd}).toString(), u"10/752"_s);
  record.closeRecord();
  list.close();
  // Gammel is used only by the list filters above.
  Q_UNUSED(old);

  // The web objects: a new one from the list, published from its record.
  ASSERT_TRUE(shell::OpenScreen(u"BannerList"_s));
  test::ProcessEvents();
  bedrivo::ui::ListForm& banners = *screens.bannerList();
  EXPECT_EQ(banners.windowTitle(), u"Reklame"_s);
  banners.newAction()->trigger();
  test::ProcessEvents();
  bedrivo::ui::RecordForm& banner = *screens.bannerRecord();
  ASSERT_TRUE(banner.isVisible());
  auto* name = qobject_cast<QLineEdit*>(banner.editor(u"object_name"_s));
  ASSERT_NE(name, nullptr);
  // The name is typed and the publish box ticked. Saving a new banner must then store 5 in
  // `rwx_all`.
  QTest::keyClicks(name, u"Vinter"_s);
  qobject_cast<QCheckBox*>(banner.editor(u"rwx_all"_s))->click();
  banner.saveAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(one(u"SELECT rwx_all FROM banner WHERE object_name='Vinter'"_s).toInt(), 5);
  banner.closeRecord();
}

TEST_F(WebTest, TheWebFolderWindowEnablesByItsTickAndStoresOnClose) {
  web::ui::WebFolderForm f;
  // Unticking the active box disables both the address field and the advanced button.
  f.activeBox()->setChecked(false);
  EXPECT_FALSE(f.addressField()->isEnabled());
  EXPECT_FALSE(f.advancedButton()->isEnabled());
  f.activeBox()->setChecked(true);
  EXPECT_TRUE(f.addressField()->isEnabled());
  f.addressField()->setText(u"http://web.example.no/dok/"_s);
  f.localField()->setText(u"/srv/dok/"_s);
  // `accept` stores the three values, and they are read back through `comm`.
  f.accept();
  const comm::WebFolderSettings s = comm::ReadWebFolderSettings();
  EXPECT_EQ(s.docUrl, u"http://web.example.no/dok/"_s);
  EXPECT_EQ(s.docLocal, u"/srv/dok/"_s);
  EXPECT_TRUE(s.active);

  web::ui::WebFolderAdvancedForm adv;
  // Row 3 of the grid holds a web address in column 0 and a local path in column 1.
  adv.grid()->item(3, 0)->setText(u"http://web.example.no/bilder"_s);
  adv.grid()->item(3, 1)->setText(u"/srv/bilder"_s);
  adv.accept();
  // Stored paths gain a trailing separator: a slash on the web address and a backslash on the
  // local path.
  EXPECT_EQ(comm::ReadWebFolderSettings().pairs[3].web, u"http://web.example.no/bilder/"_s);
  EXPECT_EQ(comm::ReadWebFolderSettings().pairs[3].local, u"/srv/bilder\\"_s);

  web::ui::ServerSetupForm server(u"Oppsett"_s, u"RDP"_s);
  server.field(u"Server:"_s)->setText(u"srv"_s);
  // Only the server is filled in, yet the stored RDP settings carry port 3389.
  server.accept();
  EXPECT_EQ(comm::LoadServerSettings(u"RDP"_s).port, u"3389"_s);
  EXPECT_EQ(web::ui::HaveBuiltInBrowser(), comm::HasBuiltInBrowser());
}

TEST_F(WebTest, TheLabellingRegisterHandsItsLabelToTheEquipmentRecord) {
  ScriptedAnswers answers;
  const qint64 drill = insert(u"asset"_s, {{"assetnumber", u"U-1"_s}, {"assetname", u"Drill"_s}, {"status", 1}});
  quality::ui::QualityScreens screens(*dm);
  ASSERT_TRUE(shell::OpenScreen(u"AssetList"_s));
  test::ProcessEvents();
  ASSERT_TRUE(dm->AssetTable().locate(drill));
  screens.assetList()->editAction()->trigger();
  test::ProcessEvents();
  bedrivo::ui::RecordForm& record = *screens.assetRecord();
  QToolButton* tfm = record.fieldButton(u"TfmNumber"_s);
  ASSERT_NE(tfm, nullptr);
  ASSERT_TRUE(tfm->isEnabled());

  // Closed without "Hent": the number stays.
  QTimer::singleShot(0, [] { tools::ui::TfmWindow()->reject(); });
  tfm->click();
  test::ProcessEvents();
  // Rejecting the window leaves the equipment number as U-1.
  EXPECT_EQ(qobject_cast<QLineEdit*>(record.editor(u"assetnumber"_s))->text(), u"U-1"_s);

  // Fills in location, system and component, ticks type-unique and presses "Hent", all after the
  // window opens.
  QTimer::singleShot(0, [] {
    tools::ui::TfmForm* w = tools::ui::TfmWindow();
    EXPECT_TRUE(w->fetchButton()->isVisible());
    w->locationBox()->setEditText(u"B1 BYGG 1"_s);
    w->systemBox()->setEditText(u"210 Grunn og fundamenter, generelt"_s);
    w->componentBox()->setEditText(u"AB Bjelker, Drager, Dip, Bæring"_s);
    w->typeUniqueBox()->setChecked(true);
    w->fetchButton()->click();
  });
  tfm->click();
  test::ProcessEvents();
  // After the fetch, the "Hent" button is no longer visible on the window.
  EXPECT_FALSE(tools::ui::TfmWindow()->fetchButton()->isVisible());
  record.saveAction()->trigger();
  test::ProcessEvents();
  // The number is built from the chosen fields: +B1 location, =210 system, .01 running number, -AB
  // component, 01 type running number and T for type-unique. This is the same breakdown the
  // command-line parse prints below.
  EXPECT_EQ(one(u"SELECT assetnumber FROM asset WHERE id=?"_s, {drill}).toString(), u"+B1=210.01-AB01T"_s);
  record.closeRecord();
  // Frees the shared labelling window so later tests create their own.
  tools::ui::DeleteTfmWindow();
}

TEST_F(WebTest, TheLabellingWindowBeepsAtNoNumberAndSurvivesHandEditedLines) {
  ScriptedAnswers answers;
  tools::ui::TfmForm w;
  w.showRegister();
  // `showRegister` fills the boxes: more than 10 systems and 8 main groups.
  EXPECT_GT(w.systemBox()->count(), 10);
  EXPECT_EQ(w.mainGroupBox()->count(), 8);
  w.numberField()->setText(u"09"_s);
  // `increment` adds one and keeps two digits, so 09 becomes 10.
  EXPECT_TRUE(w.increment(w.numberField()));
  EXPECT_EQ(w.numberField()->text(), u"10"_s);
  w.numberField()->setText(u"1x"_s);
  // Text that is not a number fails and is left unchanged.
  EXPECT_FALSE(w.increment(w.numberField()));
  EXPECT_EQ(w.numberField()->text(), u"1x"_s);

  // A system chosen sets the grouping; a subgroup chosen refills the systems.
  w.systemBox()->setEditText(u"223 Bjelker"_s);
  EXPECT_EQ(w.mainGroupBox()->currentText(), u"2. BYGNING"_s);
  EXPECT_EQ(w.subgroupBox()->currentText(), u"22. RÅBYGG"_s);

  w.numberField()->setText(u"01"_s);
  w.labelList()->addItem(u"+HA=223.02-AB07/3,Bjelke, nord"_s);
  w.labelList()->addItem(u"søppel uten merking"_s);
  w.labelList()->addItem(u",,,"_s);
  w.labelList()->setCurrentRow(0);
  // A list line splits at its first comma. The part before becomes the label, with its /3 suffix
  // going to the unique field, and the rest becomes the text.
  ASSERT_TRUE(w.takeFromList());
  EXPECT_EQ(w.label(), u"+HA=223.02-AB07/3"_s);
  EXPECT_EQ(w.textBox()->currentText(), u"Bjelke, nord"_s);
  EXPECT_EQ(w.uniqueField()->text(), u"/3"_s);
  // A line without a label, and a line of commas, are both refused.
  for (int row : {1, 2}) {
    w.labelList()->setCurrentRow(row);
    EXPECT_FALSE(w.takeFromList());
    EXPECT_EQ(w.label(), u"+HA=223.02-AB07/3"_s);  // the fields stay as they were
  }
  EXPECT_EQ(answers.messages().size(), 2);

  // The list as a file and back.
  QTemporaryDir dir;
  const QString file = dir.filePath(u"liste.csv"_s);
  // Saving and reopening keeps all three lines, commas included.
  ASSERT_TRUE(w.saveList(file));
  w.labelList()->clear();
  ASSERT_TRUE(w.openList(file));
  EXPECT_EQ(w.labelList()->count(), 3);
  EXPECT_EQ(w.labelList()->item(0)->text(), u"+HA=223.02-AB07/3,Bjelke, nord"_s);

  // A list file edited meanwhile comes back when the lists are read again.
  {
    // Appends a component line to the product list file in the labelling folder, written with
    // CRLF.
    QFile f(QDir(tools::TfmFolder()).filePath(u"tfm-produkt.txt"_s));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("ZZ Spesiell prosess\r\n");
  }
  // `reloadLists` rereads the files, so the appended component becomes selectable.
  w.reloadLists();
  EXPECT_GE(w.componentBox()->findText(u"ZZ Spesiell prosess"_s), 0);
  w.close();
  // Closing the window stores the chosen system, 223, under the TFM section.
  EXPECT_EQ(ReadSectionString(u"TFM"_s, u"System"_s), u"223"_s);
}

TEST_F(WebTest, TheCommandLinePublishesListsAndParses) {
  // Two staff accounts: `redaktor` with write access to news and `leser` with read access only.
  const QString editor = test::CreateStaffAccount(*sql, db_->name(), u"redaktor"_s, u"news=W;\r\n"_s);
  const QString reader = test::CreateStaffAccount(*sql, db_->name(), u"leser"_s, u"news=R;\r\n"_s);
  // Adds the socket, database and account arguments to each command-line call.
  auto cli = [&](QStringList args, const QString& user) {
    args << u"--socket"_s << test::TestServerSocket() << u"--database"_s << db_->name() << u"--user"_s << user
         << u"--password"_s << QString::fromUtf8(test::kStaffPassword);
    return test::RunProgram(QStringLiteral(BEDRIVO_CLI), args, env.path(u"cli"_s));
  };
  const qint64 a = news(u"Første"_s, 1, 0, {{"author", 7}, {"topic", u"Butikk"_s}});
  news(u"Andre"_s, 10, 5, {{"newsdate", QDateTime(QDate(2024, 6, 1), QTime(9, 0))}});

  test::ProgramRun r = cli({u"news"_s, u"publish"_s, QString::number(a)}, reader);
  // A reader's publish must fail and leave the row unpublished.
  EXPECT_NE(r.exit, 0);  // reading is not publishing
  EXPECT_EQ(one(u"SELECT rwx_all FROM news WHERE id=?"_s, {a}).toInt(), 0);
  r = cli({u"news"_s, u"publish"_s, QString::number(a)}, editor);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(one(u"SELECT rwx_all FROM news WHERE id=?"_s, {a}).toInt(), 5);
  r = cli({u"news"_s, u"publish"_s, u"99999"_s}, editor);
  // An unknown id exits with 1. A non-numeric id exits with 2.
  EXPECT_EQ(r.exit, 1);
  r = cli({u"news"_s, u"publish"_s, u"x"_s}, editor);
  EXPECT_EQ(r.exit, 2);

  r = cli({u"news"_s, u"list"_s}, reader);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // Expects two lines, with Andre (June) first. Columns are separated by tabs: id, date as
  // dd.MM.yyyy, initials, header, topic, an empty column, then the publish and status words. Andre
  // has no author, so its initials column is empty.
  const QStringList lines = r.out.split(u'\n');
  ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
  EXPECT_TRUE(lines[0].contains(u"\t01.06.2024\t\tAndre\t"_s)) << lines[0].toStdString();
  EXPECT_EQ(lines[1], QString::number(a) + u"\t01.05.2024\tOL\tFørste\tButikk\t\tpublisert\taktiv"_s);
  ASSERT_EQ(cli({u"news"_s, u"unpublish"_s, QString::number(a)}, editor).exit, 0);
  // After unpublishing, `--published` lists only Andre.
  r = cli({u"news"_s, u"list"_s, u"--published"_s}, reader);
  EXPECT_EQ(r.out.split(u'\n').size(), 1);
  EXPECT_TRUE(r.out.contains(u"Andre"_s));

  // `tfm parse` is run without database arguments.
  r = test::RunProgram(QStringLiteral(BEDRIVO_CLI), {u"tfm"_s, u"parse"_s, u"+B1=210.01-AB01T"_s}, env.path(u"cli"_s));
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, u"Lokalisering: B1\nSystem: 210\nLøpenummer: 01\nKomponent: AB\nLøpenummer (type): 01\nTYPE-unikt"_s);
  r = test::RunProgram(QStringLiteral(BEDRIVO_CLI), {u"tfm"_s, u"parse"_s, u"B1=210"_s}, env.path(u"cli"_s));
  // A number missing the leading + exits with 1, and the error message mentions the +.
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(u"+"_s)) << r.err.toStdString();
}

}  // namespace
