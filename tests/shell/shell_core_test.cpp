// The main window's rules without a window: buttons by rights, dock sizes, remembered
// records, document quick-find, the company setup files and the program update.
#include "db/database_module.h"
#include "db/open_table.h"
#include "db/workstation_fixture.h"
#include "foundation/scripted_answers.h"
#include "shell/company_setup.h"
#include "shell/dock_sizes.h"
#include "shell/document_quick_find.h"
#include "shell/last_record_ids.h"
#include "shell/main_buttons.h"
#include "shell/program_update.h"
#include "shell/web_edition.h"
#include "support/http_server.h"
#include "support/database_suite.h"
#include "support/registered_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

using namespace bedrivo;
using namespace bedrivo::shell;
using bedrivo::test::Workstation;

namespace {

QSet<QString> AllowedItems() {
  QSet<QString> out;
  for (const QList<MainButton>* list : {&RegisterButtons(), &ToolItems()})
    for (const MainButton& b : *list)
      if (ButtonAllowed(b.rights)) out.insert(b.name);
  return out;
}

const QSet<QString> kAlwaysShown = {QStringLiteral("CalculatorItem"), QStringLiteral("ClockItem"),
                                    QStringLiteral("BrowserItem"),    QStringLiteral("TfmItem"),
                                    QStringLiteral("SystemInfoItem"), QStringLiteral("BackupItem")};

TEST(MainButtonsTest, RightsDecideWhatShows) {
  Workstation ws;
  struct Case {
    const char* rights;
    bool admin;
    QSet<QString> expected;  // beside the items that always show
  };
  const Case cases[] = {
      // Nothing granted: only the items without a rights condition.
      {"", false, {}},
      // Read without the menu letter hides the order button; read with it shows.
      {"orders=R;\r\ncompany=RF;\r\n", false, {QStringLiteral("CompanyButton")}},
      // The calendar and to-do buttons hang on "task"; "account" is the ledger's accounts.
      {"task=RF;\r\naccounts=RF;\r\n", false,
       {QStringLiteral("CalendarButton"), QStringLiteral("TodoButton"), QStringLiteral("AccountButton")}},
      // Letters beyond R: A+F, W+F, and "O" on file.
      {"items=RWAF;\r\nproduct=RF;\r\nfile=O;\r\n", false,
       {QStringLiteral("ItemsButton"), QStringLiteral("WithdrawalButton"), QStringLiteral("CashierButton"),
        QStringLiteral("ProductButton"), QStringLiteral("PdfFolderItem"), QStringLiteral("FilesItem")}},
      // "productview" never lends its letters to "product".
      {"productview=RAF;\r\n", false, {QStringLiteral("ProductGroupButton")}},
      // An administrator of the staff register: staff and database tools, and every letter
      // on keys the text does not mention, but no menu letters.
      {"users=RWDIAF;\r\n", false,
       {QStringLiteral("StaffButton"), QStringLiteral("DatabaseToolsItem"), QStringLiteral("PdfFolderItem"),
        QStringLiteral("FilesItem")}},
      // Administrator mode (no staff row).
      {"", true,
       {QStringLiteral("StaffButton"), QStringLiteral("DatabaseToolsItem"), QStringLiteral("PdfFolderItem"),
        QStringLiteral("FilesItem")}},
  };
  for (const Case& c : cases) {
    App().user.CurrentUserRights = QString::fromLatin1(c.rights);
    App().user.AdministratorMode = c.admin;
    EXPECT_EQ(AllowedItems(), c.expected + kAlwaysShown) << c.rights << " admin " << c.admin;
  }
}

TEST(MainButtonsTest, WebEditionNeedsBothPerUserSettings) {
  Workstation ws;
  const ButtonRights web = FindMainButton(QStringLiteral("WebButton"))->rights;
  // Per-user settings: the main file's values do not count.
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("StandardNettleser"), QStringLiteral("1"));
  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("BedrivoWEB"), QStringLiteral("https://web.firma.no"));
  EXPECT_FALSE(ButtonAllowed(web));
  auto setUser = [](const char* key, const char* value) {
    UseUserSettings();
    Workstation::Set(QStringLiteral("STANDARD"), QString::fromLatin1(key), QString::fromLatin1(value));
    UseMainSettings();
  };
  setUser("StandardNettleser", "1");
  EXPECT_FALSE(ButtonAllowed(web));
  setUser("BedrivoWEB", "https://web.firma.no");
  EXPECT_TRUE(ButtonAllowed(web));
  setUser("StandardNettleser", "0");
  EXPECT_FALSE(ButtonAllowed(web));

  EXPECT_EQ(WebEditionAddress(QStringLiteral("https://web.firma.no"), QStringLiteral("kari n"), QStringLiteral("p&ss=1/#")),
            QStringLiteral("https://web.firma.no/?bdvuser=kari%20n&bdvpasswd=p%26ss%3D1%2F%23"));
  EXPECT_EQ(WebEditionAddress(QString(), QStringLiteral("kari"), QStringLiteral("x")), QString());
}

// Each table row feeds settings sizes to DocksFromSettings; in these rows a size of 1 or below,
// negative included, gives a closed dock of 1 with nothing remembered, while 300 and 120 open at
// that size and are remembered.
TEST(DockSizesTest, SettingsToggleAndBar) {
  struct FromSettings {
    int bottom, right;
    DockSizes expected;
  } fromSettings[] = {
      {0, 0, {1, 1, 0, 0}},
      {-5, 1, {1, 1, 0, 0}},
      {300, 120, {300, 120, 300, 120}},
  };
  for (const auto& c : fromSettings) {
    const DockSizes d = DocksFromSettings(c.bottom, c.right);
    EXPECT_EQ(d.bottom, c.expected.bottom);
    EXPECT_EQ(d.right, c.expected.right);
    EXPECT_EQ(d.rememberedBottom, c.expected.rememberedBottom);
    EXPECT_EQ(d.rememberedRight, c.expected.rememberedRight);
  }
  // Opening closed docks takes its sizes from the area; the last three rows exceed 1280x728 by 0,
  // 10 and 11 pixels, and only the 11-pixel row leaves the 250 fallback.
  struct Toggle {
    QSize area;
    int bottom, right;
  } toggles[] = {
      {{1920, 1080}, 349, 637},
      {{1280, 728}, 250, 250},   // nothing to spare
      {{1290, 738}, 250, 250},   // exactly 10 to spare is still too little
      {{1291, 739}, 8, 8},
  };
  // Each row opens from closed docks and toggles again: opening remembers the opened bottom size,
  // and closing sets the bottom to 1 and forgets both remembered sizes.
  for (const auto& t : toggles) {
    const DockSizes open = ToggleDocks(DocksFromSettings(0, 0), t.area);
    EXPECT_EQ(open.bottom, t.bottom) << t.area.width();
    EXPECT_EQ(open.right, t.right) << t.area.width();
    EXPECT_EQ(open.rememberedBottom, t.bottom);
    const DockSizes closed = ToggleDocks(open, t.area);
    EXPECT_EQ(closed.bottom, 1);
    EXPECT_EQ(closed.rememberedBottom, 0);
    EXPECT_EQ(closed.rememberedRight, 0);
  }
  // A docked window height under 50 falls back to 250, while 50 is kept as given.
  EXPECT_EQ(BottomHeightForDockedWindow(1), 250);
  EXPECT_EQ(BottomHeightForDockedWindow(49), 250);
  EXPECT_EQ(BottomHeightForDockedWindow(50), 50);
  // Splitters are bevelled for the value 2 but not for 1.
  EXPECT_FALSE(DockSplittersBevelled(1));
  EXPECT_TRUE(DockSplittersBevelled(2));

  // The bar sits at the top edge, right-aligned: with a width of 1024 it is at x = 10 + 1024 - 110
  // = 924, but with 299 the 1920 is used instead, giving x = 1820; y stays 20 in both.
  EXPECT_EQ(OverBarPosition(10, 20, 1024, 1920, 110), QPoint(10 + 1024 - 110, 20));
  EXPECT_EQ(OverBarPosition(10, 20, 299, 1920, 110), QPoint(10 + 1920 - 110, 20));
}

TEST(CompanySetupTest, FilesAndSettingsRoundTrip) {
  Workstation ws;
  // Nothing there yet: empty lists, no error.
  bool error = true;
  // The error flag is set to true first, so the check proves that the read clears it.
  CompanySetup s = ReadCompanySetup(QStringLiteral("bedrivo"), &error);
  EXPECT_FALSE(error);
  // There is one text list per file, in the order CompanyTextFiles gives: two names are built from
  // the company name and the three middle ones are fixed.
  ASSERT_EQ(s.texts.size(), 5);
  for (const QStringList& t : s.texts) EXPECT_TRUE(t.isEmpty());
  EXPECT_EQ(CompanyTextFiles(QStringLiteral("bedrivo")),
            (QStringList{QStringLiteral("bedrivo.txt"), QStringLiteral("FIRMA.TXV"), QStringLiteral("FIRMA.TXP"),
                         QStringLiteral("FIRMA.TXB"), QStringLiteral("bedrivo.txl")}));

  // The letter ø and the apostrophe check that non-ASCII and quoted text survive the round trip.
  s.settings[QStringLiteral("Firma_Navn")] = QStringLiteral("Rørlegger'n AS");
  s.settings[QStringLiteral("Arbeid_Sykelønnskonto")] = QStringLiteral("9050");
  s.texts[0] = {QStringLiteral("Takk for handelen!"), QStringLiteral("Levering: 14 dager")};
  s.texts[4] = {QStringLiteral("Posten"), QStringLiteral("Hentes")};
  // Each entry is written as one line ending in CRLF, the last line included.
  ASSERT_TRUE(WriteCompanySetup(s, QStringLiteral("bedrivo")));
  EXPECT_EQ(Workstation::FileText(ws.folder() + QStringLiteral("bedrivo.txt")),
            QStringLiteral("Takk for handelen!\r\nLevering: 14 dager\r\n"));
  // Flushed with the files.
  EXPECT_TRUE(Workstation::FileText(ws.mainFile()).contains(QStringLiteral("Arbeid_Sykelønnskonto=9050")));
  const CompanySetup back = ReadCompanySetup(QStringLiteral("bedrivo"), &error);
  EXPECT_FALSE(error);
  EXPECT_EQ(back.settings.value(QStringLiteral("Firma_Navn")), QStringLiteral("Rørlegger'n AS"));
  EXPECT_EQ(back.texts[0], s.texts[0]);
  EXPECT_EQ(back.texts[4], s.texts[4]);

  // A standard-text file that cannot be read is an error; the others are not.
  QFile::remove(ws.folder() + QStringLiteral("bedrivo.txt"));
  QDir().mkpath(ws.folder() + QStringLiteral("bedrivo.txt"));
  QDir().mkpath(ws.folder() + QStringLiteral("FIRMA.TXV"));
  ReadCompanySetup(QStringLiteral("bedrivo"), &error);
  EXPECT_TRUE(error);
  QDir(ws.folder() + QStringLiteral("bedrivo.txt")).removeRecursively();
  ReadCompanySetup(QStringLiteral("bedrivo"), &error);
  EXPECT_FALSE(error);
}

// Administrator mode keeps rights from blocking lookups, and the remembered ids are cleared before
// and after each test, so no id carries over from one test to the next.
class RecordsTest : public test::DatabaseSuite<> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_->error().isEmpty());
    App().user.AdministratorMode = true;
    ASSERT_TRUE(module_.Connect(db_->params()));
    LastRecordIds().clear();
  }
  void TearDown() override { LastRecordIds().clear(); }
  static db::Connection& sql() { return db_->connection(); }
  Workstation ws_;
  // Collects the messages the code shows, which the tests compare in order.
  ScriptedAnswers answers_;
  test::RegisteredModule module_;
};

TEST_F(RecordsTest, RememberedIdsAndTheirWindowEntries) {
  // ReadLastRecordIds copies the LastRecords section into memory; a key that was never stored
  // reads as 0.
  Workstation::Set(QStringLiteral("LastRecords"), QStringLiteral("LastOrderID"), QStringLiteral("12"));
  ReadLastRecordIds();
  EXPECT_EQ(LastRecordId(QStringLiteral("LastOrderID")), 12);
  EXPECT_EQ(LastRecordId(QStringLiteral("LastPOID")), 0);
  // The record entry Ordredata shows only while its id is non-zero, whereas the two list entries
  // show in both checks.
  QStringList captions;
  for (const RecentEntry& e : VisibleRecentEntries()) captions << e.caption;
  EXPECT_EQ(captions, (QStringList{QStringLiteral("Ordredata"), QStringLiteral("Ordreliste"), QStringLiteral("Innkjøpsliste")}));

  SetLastRecordId(QStringLiteral("LastOrderID"), 0);
  captions.clear();
  for (const RecentEntry& e : VisibleRecentEntries()) captions << e.caption;
  EXPECT_EQ(captions, (QStringList{QStringLiteral("Ordreliste"), QStringLiteral("Innkjøpsliste")}));

  // Writing stores every remembered key, including those set to 0, so the stored 12 is overwritten
  // with 0.
  SetLastRecordId(QStringLiteral("LastAssetID"), 7);
  WriteLastRecordIds();
  EXPECT_EQ(Workstation::Get(QStringLiteral("LastRecords"), QStringLiteral("LastAssetID")), QStringLiteral("7"));
  EXPECT_EQ(Workstation::Get(QStringLiteral("LastRecords"), QStringLiteral("LastOrderID")), QStringLiteral("0"));
}

TEST_F(RecordsTest, RecordBehindTheFilterIsFoundAndAGoneOneForgotten) {
  ASSERT_TRUE(sql().exec(QStringLiteral("INSERT INTO orders (ordernumber, status) VALUES (1001, 'Faktura')")));
  const int invoiced = static_cast<int>(sql().lastInsertId());
  ASSERT_TRUE(sql().exec(QStringLiteral("INSERT INTO orders (ordernumber, status) VALUES (1002, 'Ikke startet')")));
  ASSERT_TRUE(db::OpenTable(module_.OrderTable()));
  // The test depends on the first recent entry being the order record.
  const RecentEntry& orders = RecentEntries().first();
  ASSERT_EQ(orders.key, QStringLiteral("LastOrderID"));

  // The default filter hides invoiced orders: it is cleared and the order found.
  SetLastRecordId(orders.key, invoiced);
  // On success the filter is left cleared, the current row is on the id, and no message is shown.
  ASSERT_TRUE(LocateRecentRecord(module_, orders));
  EXPECT_EQ(module_.OrderTable().currentId(), invoiced);
  EXPECT_TRUE(module_.OrderTable().filter().isEmpty());
  EXPECT_TRUE(answers_.messages().isEmpty());

  // Deleted since: nothing opens, the message shows, the entry is forgotten.
  ASSERT_TRUE(sql().exec(QStringLiteral("DELETE FROM orders WHERE id=") + QString::number(invoiced)));
  EXPECT_FALSE(LocateRecentRecord(module_, orders));
  EXPECT_EQ(answers_.messages(), QStringList{QStringLiteral("FEIL: Finner ingen post med dette ID-nummeret.")});
  EXPECT_EQ(LastRecordId(orders.key), 0);

  // A document outside the ten newest is found by its id.
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(sql().exec(QStringLiteral("INSERT INTO document (subject, user) VALUES ('d%1', 0)").arg(i)));
  // The oldest update time on d0 places it outside the ten newest rows of the twelve.
  ASSERT_TRUE(sql().exec(QStringLiteral("UPDATE document SET updated='2001-01-01 00:00:00' WHERE subject='d0'")));
  db::Result r;
  ASSERT_TRUE(sql().query(QStringLiteral("SELECT id FROM document WHERE subject='d0'"), r));
  const int oldDoc = r.value(0, 0).toInt();
  // Rebuilding the query loads only the ten newest documents, so d0 is not among the rows before
  // the lookup.
  module_.RebuildDocumentQuery();
  ASSERT_EQ(module_.DocumentQuery().rowCount(), 10);
  const RecentEntry* docs = nullptr;
  // The entry is found by key rather than by position.
  for (const RecentEntry& e : RecentEntries())
    if (e.key == QLatin1String("LastDocumentID")) docs = &e;
  ASSERT_NE(docs, nullptr);
  SetLastRecordId(docs->key, oldDoc);
  ASSERT_TRUE(LocateRecentRecord(module_, *docs));
  EXPECT_EQ(module_.DocumentQuery().currentId(), oldDoc);
}

TEST_F(RecordsTest, DocumentQuickFind) {
  ASSERT_TRUE(sql().exec(QStringLiteral("INSERT INTO document (subject, user) VALUES ('kvittering', 0)")));
  const int id = static_cast<int>(sql().lastInsertId());

  // A number selects the document and leaves document.id=N as the query's extra condition.
  EXPECT_EQ(DocumentQuickFind(module_, QString::number(id)), QuickFindResult::Found);
  EXPECT_EQ(module_.DocumentQuery().currentId(), id);
  EXPECT_EQ(module_.DocumentQueryParts().extra, QStringLiteral("document.id=") + QString::number(id));

  // 0 re-runs the query as it was.
  EXPECT_EQ(DocumentQuickFind(module_, QStringLiteral("0")), QuickFindResult::Found);
  EXPECT_EQ(module_.DocumentQueryParts().extra, QStringLiteral("document.id=") + QString::number(id));

  // NotFound and NotANumber each add one message in the order of the calls, and "12a" is not read
  // as 12.
  EXPECT_EQ(DocumentQuickFind(module_, QString::number(id + 1000)), QuickFindResult::NotFound);
  EXPECT_EQ(DocumentQuickFind(module_, QStringLiteral("12a")), QuickFindResult::NotANumber);
  EXPECT_EQ(answers_.messages(), (QStringList{QStringLiteral("FEIL: Finner ingen dokument med dette ID-nummeret"),
                                              QStringLiteral("Feil: '12a' er ikke et gyldig heltall.")}));
}

// Each test gets a local HTTP server and a program folder under the workstation folder.
class ProgramUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(http_.listening());
    folder_ = ws_.folder() + QStringLiteral("program/");
    QDir().mkpath(folder_);
  }
  // Starts nothing; remembers what would have been started.
  ProgramStarter Recorder(bool result) {
    return [this, result](const QString& program, const QStringList& args) {
      started_ << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
      return result;
    };
  }
  Workstation ws_;
  ScriptedAnswers answers_;
  test::HttpServer http_;
  QString folder_;
  QStringList started_;
};

TEST_F(ProgramUpdateTest, ToolStartsOnlyWhenCompleteAndSettingsCloseOnlyThen) {
  const QString program = folder_ + QStringLiteral("bedrivo");
  // No download server set up (the default).
  EXPECT_EQ(UpdateProgram(program, folder_, Recorder(true)), UpdateResult::NoServer);
  EXPECT_EQ(answers_.messages(), QStringList{QStringLiteral("FEIL: Det er ikke satt opp noen nedlastingsserver.")});
  EXPECT_FALSE(SettingsClosed());

  Workstation::Set(QStringLiteral("STANDARD"), QStringLiteral("DownloadServerURL"), http_.url());
  // The server has no tool and there is none here: nothing starts, the settings stay open.
  answers_.clear();
  // Neither the server nor the folder has a tool, so the result is NoTool.
  EXPECT_EQ(UpdateProgram(program, folder_, Recorder(true)), UpdateResult::NoTool);
  EXPECT_TRUE(started_.isEmpty());
  EXPECT_FALSE(SettingsClosed());
  EXPECT_EQ(answers_.messages(), QStringList{QStringLiteral("FEIL: Kan ikke hente oppdateringsprogrammet.")});

  // A tool that will not start.
  const QByteArray tool = "#!/bin/sh\nexit 0\n";
  // The tool is served at /ftp/kvupdate.exe; the downloaded copy ends up executable even when
  // starting it fails.
  http_.setReply("/ftp/kvupdate.exe", test::HttpReply::Ok(tool));
  answers_.clear();
  EXPECT_EQ(UpdateProgram(program, folder_, Recorder(false)), UpdateResult::StartFailed);
  EXPECT_FALSE(SettingsClosed());
  EXPECT_TRUE(QFileInfo(UpdateToolPath(folder_)).isExecutable());

  // A tool that starts: with the program's path, and the settings are closed after it.
  started_.clear();
  // The tool is started with the program path as its only argument, and only this outcome closes
  // the settings.
  EXPECT_EQ(UpdateProgram(program, folder_, Recorder(true)), UpdateResult::Started);
  EXPECT_EQ(started_, QStringList{UpdateToolPath(folder_) + QLatin1Char(' ') + program});
  EXPECT_TRUE(SettingsClosed());
}

}  // namespace
