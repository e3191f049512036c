// The settings server as another database on the test server.
#include "db/settings_server.h"
#include "db/workstation_fixture.h"
#include "foundation/ini_file.h"
#include "foundation/password_scramble.h"
#include "support/database_suite.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace bedrivo;
using namespace bedrivo::db;
using bedrivo::test::Workstation;

namespace {

// Tests SettingsServer, which connects to a settings database, finds the company named by the
// workstation's Firma_Navn, and moves settings between the workstation's files and the
// userparameters and company tables. The fixture points each server at the suite's Settings test
// database and gives it a company, machine and user identity. AddParameter, Rows and RowCount read
// and write userparameters directly through the suite connection, so the server's work is checked
// independently of the server. The tests follow the lamp and status text through each connection
// state, then check which keys an upload skips, which downloaded keys are refused, how usertag
// scope numbers select and rank rows, and how whole settings files go up and come down with a
// backup and counters. The company name carries an apostrophe, so every query that uses it must
// quote it.
const QString kCompany = QStringLiteral("Rørlegger'n AS");
const QString kMachine = QStringLiteral("pc-lager");
const QString kUser = QStringLiteral("kari");
const QString kStd = QStringLiteral("STANDARD");

class SettingsServerTest : public test::DatabaseSuite<::testing::Test, test::TestDatabase::Settings> {
 protected:

  void SetUp() override {
    ASSERT_TRUE(db_->error().isEmpty()) << db_->error().toStdString();
    // Both tables are emptied for each test so that RowCount and the company lookup see only this
    // test's rows.
    sql().exec(QStringLiteral("DELETE FROM userparameters"));
    sql().exec(QStringLiteral("DELETE FROM company"));
    // inifile starts as an empty string rather than NULL; the last test sets it to NULL to reach
    // the case where the server has no file.
    ASSERT_TRUE(sql().execParams(QStringLiteral("INSERT INTO company (companyname, inifile) VALUES (?, '')"), {kCompany}));
    companyId_ = static_cast<int>(sql().lastInsertId());
    // The workstation names the same company as the inserted row, so Connect can find it.
    Workstation::Set(kStd, QStringLiteral("Firma_Navn"), kCompany);
  }

  static Connection& sql() { return db_->connection(); }

  // A settings server on the test database for this workstation.
  std::unique_ptr<SettingsServer> server(const QString& machine = kMachine, const QString& user = kUser) {
    auto s = std::make_unique<SettingsServer>();
    SettingsServerAddress a;
    // Without configured the server behaves as switched off, as the Off case in
    // ConnectionStatesAndLamp shows.
    a.configured = true;
    a.params = db_->params();
    s->setAddress(a);
    // The identity is company, machine and user, in that order; the defaults match the identity
    // that Rows filters on.
    s->setIdentity({kCompany, machine, user});
    return s;
  }

  // usertag is the row's scope number; an empty QVariant stores NULL, which the download tests use
  // for a row with no scope.
  static void AddParameter(const QString& machine, const QString& user, const QString& category, const QString& name,
                           const QString& value, const QVariant& usertag, const QString& company = kCompany) {
    ASSERT_TRUE(sql().execParams(QStringLiteral("INSERT INTO userparameters (company, machine, user, category, "
                                                 "parametername, parametervalue, usertag) VALUES (?,?,?,?,?,?,?)"),
                                 {company, machine, user, category, name, value, usertag}))
        << sql().lastError().toStdString();
  }

  // name -> value of this workstation's rows in one category.
  static QMap<QString, QString> Rows(const QString& category) {
    Result r;
    EXPECT_TRUE(sql().queryParams(QStringLiteral("SELECT parametername, parametervalue FROM userparameters WHERE "
                                                 "company=? AND machine=? AND user=? AND category=?"),
                                  {kCompany, kMachine, kUser, category}, r));
    QMap<QString, QString> out;
    // A later row with the same name overwrites an earlier one in the map, so duplicate names
    // would show only once.
    for (int i = 0; i < r.rowCount(); ++i) out.insert(r.value(i, 0).toString(), r.value(i, 1).toString());
    return out;
  }

  // Counts every row of the table, whatever its company or identity.
  static int RowCount() {
    Result r;
    sql().query(QStringLiteral("SELECT COUNT(*) FROM userparameters"), r);
    return r.value(0, 0).toInt();
  }

  Workstation ws_;
  int companyId_ = 0;
};

TEST_F(SettingsServerTest, ConnectionStatesAndLamp) {
  // Off: nothing contacted, nothing reported as an error.
  {
    SettingsServer off;
    // A default address has configured false.
    off.setAddress({});
    EXPECT_FALSE(off.Connect());
    EXPECT_EQ(off.lamp(), SettingsServer::Lamp::Off);
    // -1 is the download result when the server is off, distinct from a count of rows written.
    EXPECT_EQ(off.ParameterDownload(), -1);
    // Being off is a normal state, so no error line is logged.
    EXPECT_EQ(LogErrorCount(), 0);
  }
  // No server answering: blue lamp, the window's text and the log line.
  {
    auto s = server();
    SettingsServerAddress a;
    a.configured = true;
    // A socket path in the workstation folder that nothing listens on, so the connection attempt
    // fails.
    a.params.socket = ws_.folder() + QStringLiteral("nobody.sock");
    s->setAddress(a);
    QSignalSpy lamps(s.get(), &SettingsServer::lampChanged);
    EXPECT_FALSE(s->Connect());
    EXPECT_EQ(s->lamp(), SettingsServer::Lamp::Failed);
    // Exactly two lamp changes: Connecting first, then Failed.
    ASSERT_EQ(lamps.size(), 2);
    EXPECT_EQ(lamps[0][0].value<SettingsServer::Lamp>(), SettingsServer::Lamp::Connecting);
    EXPECT_EQ(s->statusText(), QStringLiteral("Kunne ikke koble til databasetjeneren."));
    EXPECT_TRUE(Workstation::Logged(QStringLiteral("SQLUNIT: kobler til database")));
    EXPECT_TRUE(Workstation::Logged(QStringLiteral("SQLUNIT: FEIL, KAN IKKE KOBLE TIL DATABASE")));
    // Without a connection an upload returns false.
    EXPECT_FALSE(s->ParameterUpload());
  }
  // A company the server does not know: red lamp, table closed, uploads and downloads do nothing.
  {
    auto s = server();
    // A company name with quotes and an OR clause must match no company row; if it were matched as
    // text, Connect would find a company.
    s->setIdentity({QStringLiteral("Ukjent AS' OR '1'='1"), kMachine, kUser});
    EXPECT_FALSE(s->Connect());
    EXPECT_EQ(s->lamp(), SettingsServer::Lamp::NoCompany);
    EXPECT_FALSE(s->parameterTableOpen());
    EXPECT_FALSE(s->ParameterUpload());
    EXPECT_EQ(s->ParameterDownload(), -1);
    // The refused upload and download wrote nothing to userparameters.
    EXPECT_EQ(RowCount(), 0);
  }
  // The company of "Firma_Navn" (an apostrophe in it): green, table open; closing is logged.
  {
    auto s = server();
    EXPECT_TRUE(s->Connect());
    EXPECT_EQ(s->lamp(), SettingsServer::Lamp::Ready);
    // companyId reports the row SetUp inserted, found through the name with the apostrophe.
    EXPECT_EQ(s->companyId(), companyId_);
    EXPECT_TRUE(Workstation::Logged(QStringLiteral("SQLUNIT: åpner parametertabell")));
    s->Disconnect();
    EXPECT_TRUE(Workstation::Logged(QStringLiteral("SQLUNIT: lukker database")));
  }
}

TEST_F(SettingsServerTest, AddressFromArgumentsAndSettings) {
  // A database name plus "test" gives the built-in connection on localhost with the program user,
  // without reading any settings.
  SettingsServerAddress test = SettingsServerConnectionParams({QStringLiteral("bedrivo"), QStringLiteral("test")});
  EXPECT_TRUE(test.configured);
  EXPECT_EQ(test.params.host, QStringLiteral("localhost"));
  EXPECT_EQ(test.params.database, QStringLiteral("bedrivo"));
  EXPECT_EQ(test.params.user, QStringLiteral("programuser"));

  // With one argument and no SQLUNIT_ keys in the settings, the address is not configured.
  EXPECT_FALSE(SettingsServerConnectionParams({QStringLiteral("bedrivo")}).configured);

  // Once SQLUNIT_ keys are in STANDARD, one argument is enough: the server value is split at the
  // colon into host and port, the password is decoded, and the database key is used instead of the
  // argument.
  Workstation::Set(kStd, QStringLiteral("SQLUNIT_server"), QStringLiteral("innstillinger.example.no:3307"));
  Workstation::Set(kStd, QStringLiteral("SQLUNIT_username"), QStringLiteral("firma"));
  Workstation::Set(kStd, QStringLiteral("SQLUNIT_password"), EncodePassword(QStringLiteral("hemmelig")));
  Workstation::Set(kStd, QStringLiteral("SQLUNIT_database"), QStringLiteral("kvistel"));
  const SettingsServerAddress own = SettingsServerConnectionParams({QStringLiteral("bedrivo")});
  EXPECT_TRUE(own.configured);
  EXPECT_EQ(own.params.host, QStringLiteral("innstillinger.example.no"));
  EXPECT_EQ(own.params.port, 3307u);
  EXPECT_EQ(own.params.user, QStringLiteral("firma"));
  EXPECT_EQ(own.params.password, QStringLiteral("hemmelig"));
  EXPECT_EQ(own.params.database, QStringLiteral("kvistel"));
}

TEST_F(SettingsServerTest, ParameterUploadRules) {
  // The main file is written by hand so that these exact line forms reach the uploader, rather
  // than what IniFile would write.
  QFile f(ws_.mainFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A key before any section, a section line with blanks around it, a value holding "[",
  // a comment, a line without "=", secrets, and a value too long for its column.
  f.write("Foran=ingen seksjon\r\n"
          "  [STANDARD]  \r\n"
          "Firma_Navn=Rørlegger'n AS\r\n"
          "Merknad=a=[b]\r\n"
          "; kommentar=ikke\r\n"
          "bare tekst\r\n"
          "LastInputStr=sist skrevet\r\n"
          "SQLUNIT_password=z123\r\n"
          "Lang=" + QByteArray(256, 'x') + "\r\n"
          "[FIRMA_SQL]\r\n"
          "Username=kari\r\n"
          "Password=zabc2\r\n"
          "[Skriver]\r\n"
          "Font=Arial\r\n");
  f.close();
  // The settings store is reopened on the hand-written file so that the upload reads it.
  Settings().OpenSettingsFile(ws_.mainFile());
  // Verbose logging makes the PARAMETER: lines appear that are checked below.
  SetVerboseLogging(true);

  auto s = server();
  ASSERT_TRUE(s->Connect());
  ASSERT_TRUE(s->ParameterUpload());
  EXPECT_EQ(s->statusText(), QStringLiteral("Innstillger er lastet opp."));
  const auto std = Rows(kStd);
  // Only the first '=' splits a line, so 'a=[b]' is the whole value, and a '[' inside a value does
  // not start a section.
  EXPECT_EQ(std.value(QStringLiteral("Merknad")), QStringLiteral("a=[b]"));
  EXPECT_EQ(std.value(QStringLiteral("Firma_Navn")), kCompany);
  // LastInputStr and SQLUNIT_password are never uploaded.
  EXPECT_FALSE(std.contains(QStringLiteral("LastInputStr")));
  EXPECT_FALSE(std.contains(QStringLiteral("SQLUNIT_password")));
  // 256 characters are too many for the value column, so the key is left out and a warning is
  // logged, as counted below.
  EXPECT_FALSE(std.contains(QStringLiteral("Lang")));
  EXPECT_FALSE(std.contains(QStringLiteral("; kommentar")));
  // The key before the first section has no category and is left out.
  EXPECT_FALSE(std.contains(QStringLiteral("Foran")));
  // The FIRMA_SQL password is left out, so Username is the only row in that category.
  EXPECT_EQ(Rows(QStringLiteral("FIRMA_SQL")), (QMap<QString, QString>{{QStringLiteral("Username"), kUser}}));
  EXPECT_EQ(Rows(QStringLiteral("Skriver")).value(QStringLiteral("Font")), QStringLiteral("Arial"));
  // One warning for the long value, naming its section and key.
  EXPECT_EQ(Workstation::CountStartingWith(QStringLiteral("ADVARSEL: PARAMETER: [STANDARD] Lang")), 1);
  EXPECT_TRUE(Workstation::Logged(QStringLiteral("PARAMETER: setter kategori til STANDARD")));
  EXPECT_TRUE(Workstation::Logged(QStringLiteral("PARAMETER: ny verdi Font=Arial")));
  // The file is open again afterwards.
  EXPECT_EQ(Workstation::Get(QStringLiteral("Skriver"), QStringLiteral("Font")), QStringLiteral("Arial"));

  // A second upload changes only what differs, remembering the previous value.
  const int rows = RowCount();
  Workstation::Set(QStringLiteral("Skriver"), QStringLiteral("Font"), QStringLiteral("Verdana"));
  // The log is cleared so the checks below see only the second upload's lines.
  Workstation::ClearLog();
  SetVerboseLogging(true);
  ASSERT_TRUE(s->ParameterUpload());
  EXPECT_EQ(RowCount(), rows);
  Result r;
  ASSERT_TRUE(sql().query(QStringLiteral("SELECT parametervalue, prev_value, usertag FROM userparameters "
                                         "WHERE category='Skriver' AND parametername='Font'"),
                          r));
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Verdana"));
  EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("Arial"));
  // Uploaded rows leave usertag NULL.
  EXPECT_TRUE(r.value(0, 2).isNull());
  // The file's own time stamp differs too when a second has passed between the uploads.
  const QStringList changed = Workstation::Messages().filter(QRegularExpression(
      QStringLiteral("^PARAMETER: setter verdien (?!MODIFIED_TIME=)")));
  EXPECT_EQ(changed.size(), 1) << changed.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(Workstation::Logged(QStringLiteral("PARAMETER: setter verdien Font=Verdana")));
}

TEST_F(SettingsServerTest, ParameterDownloadAtLoginWritesOnlyWhatMaySet) {
  // Scope 7 with this machine and user is downloaded.
  AddParameter(kMachine, kUser, QStringLiteral("Skriver"), QStringLiteral("Font"), QStringLiteral("Arial"), 7);
  // A row with no scope is downloaded at login too, until setScope narrows the download.
  AddParameter(kMachine, kUser, kStd, QStringLiteral("PDF-mappe"), QStringLiteral("/home/kari/pdf/"), QVariant());
  // Another user's row is not for this workstation and is skipped without a warning.
  AddParameter(kMachine, QStringLiteral("ola"), kStd, QStringLiteral("Annen"), QStringLiteral("ola sin"), 7);
  // What a server must never set on a workstation.
  AddParameter(kMachine, kUser, kStd, QStringLiteral("RunAtStartUp"), QStringLiteral("/tmp/x.sh"), 7);
  AddParameter(kMachine, kUser, kStd, QStringLiteral("runatexit"), QStringLiteral("/tmp/y.sh"), 7);
  AddParameter(kMachine, kUser, kStd, QStringLiteral("SQLUNIT_server"), QStringLiteral("evil.example"), 7);
  AddParameter(kMachine, kUser, QStringLiteral("FIRMA_SQL"), QStringLiteral("Servername"), QStringLiteral("evil"), 7);
  // A value that would add lines to the file, and a name that would become another key.
  AddParameter(kMachine, kUser, kStd, QStringLiteral("Inn"), QStringLiteral("a\r\n[STANDARD]\r\nRunAtExit=/tmp/z"), 7);
  // A name holding '=' would write a different key into the file if it were passed through.
  AddParameter(kMachine, kUser, kStd, QStringLiteral("RunAtExit=/tmp/w;x"), QStringLiteral("1"), 7);

  auto s = server();
  // Two rows pass, Font and PDF-mappe; each of the six refused rows logs one ADVARSEL line, as
  // counted below.
  EXPECT_EQ(s->ParameterDownload(), 2);  // connects by itself
  EXPECT_EQ(s->statusText(), QStringLiteral("Innstillinger er lastet ned."));
  EXPECT_EQ(Workstation::Get(QStringLiteral("Skriver"), QStringLiteral("Font")), QStringLiteral("Arial"));
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("PDF-mappe")), QStringLiteral("/home/kari/pdf/"));
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("Annen")), QString());
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("RunAtStartUp")), QString());
  // The lower-case runatexit row is refused as well, as this lookup of RunAtExit shows.
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("RunAtExit")), QString());
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("SQLUNIT_server")), QString());
  EXPECT_EQ(Workstation::Get(QStringLiteral("FIRMA_SQL"), QStringLiteral("Servername")), QString());
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("Inn")), QString());
  EXPECT_EQ(Workstation::CountStartingWith(QStringLiteral("ADVARSEL: ")), 6);
  // Flushing and reading the file back from disk show that no injected line reached the file.
  ASSERT_TRUE(Settings().Flush());
  IniFile reread;
  ASSERT_TRUE(reread.Load(ws_.mainFile()));
  EXPECT_EQ(reread.Value(kStd, QStringLiteral("RunAtExit")), QString());

  // The settings window's scope number narrows the download.
  ResetSettingsStore();
  Settings().SetSettingsFolder(ws_.folder() + QStringLiteral("annen/"));
  Settings().OpenSettingsFile(ws_.folder() + QStringLiteral("annen/kvistel.ini"));
  // Scope 7 keeps only rows tagged 7, so the untagged PDF-mappe row is left out and only Font is
  // counted.
  s->setScope(7);
  EXPECT_EQ(s->ParameterDownload(), 1);
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("PDF-mappe")), QString());
}

TEST_F(SettingsServerTest, FirstShowDownloadScopesAndPrecedence) {
  const QString other = QStringLiteral("pc-kontor");
  // Company-wide, this user anywhere, this machine for anyone, this user on this machine.
  AddParameter(QString(), QString(), kStd, QStringLiteral("Felles"), QStringLiteral("firma"), 1);
  AddParameter(other, kUser, kStd, QStringLiteral("Bruker"), QStringLiteral("kari overalt"), 3);
  AddParameter(kMachine, QStringLiteral("ola"), kStd, QStringLiteral("Maskin"), QStringLiteral("lagermaskin"), 5);
  AddParameter(kMachine, kUser, kStd, QStringLiteral("Begge"), QStringLiteral("kari på lager"), 7);
  // Not for this workstation.
  AddParameter(kMachine, QStringLiteral("ola"), kStd, QStringLiteral("OlaHer"), QStringLiteral("x"), 3);
  AddParameter(other, QStringLiteral("ola"), kStd, QStringLiteral("AnnenMaskin"), QStringLiteral("x"), 5);
  AddParameter(other, kUser, kStd, QStringLiteral("KariAnnenMaskin"), QStringLiteral("x"), 7);
  // A NULL usertag is not fetched at first show, unlike the login download.
  AddParameter(kMachine, kUser, kStd, QStringLiteral("UtenOmfang"), QStringLiteral("x"), QVariant());
  // A company-wide row, but for another company.
  AddParameter(QString(), QString(), kStd, QStringLiteral("AnnetFirma"), QStringLiteral("x"), 1, QStringLiteral("Annet AS"));
  // One key in every scope, inserted most specific first: the most specific still wins.
  const QString k = QStringLiteral("Skriver_Font");
  // Key k has a row in all four scopes; the expected winner is scope 7 even though the least
  // specific row is inserted last.
  AddParameter(kMachine, kUser, kStd, k, QStringLiteral("bruker på maskin"), 7);
  AddParameter(other, kUser, kStd, k, QStringLiteral("bruker"), 3);
  AddParameter(kMachine, QString(), kStd, k, QStringLiteral("maskin"), 5);
  AddParameter(QString(), QString(), kStd, k, QStringLiteral("firma"), 1);
  // k2 has no scope 7 row, so scope 3, the user anywhere, must win over scope 5.
  const QString k2 = QStringLiteral("Skriver_Storrelse");
  AddParameter(other, kUser, kStd, k2, QStringLiteral("bruker"), 3);
  AddParameter(kMachine, QString(), kStd, k2, QStringLiteral("maskin"), 5);
  const QString k3 = QStringLiteral("Skriver_Farge");
  // k3 only has scopes 5 and 1, and the machine row wins.
  AddParameter(kMachine, QString(), kStd, k3, QStringLiteral("maskin"), 5);
  AddParameter(QString(), QString(), kStd, k3, QStringLiteral("firma"), 1);

  auto s = server();
  // Twelve rows match: Felles, Bruker, Maskin and Begge, four for k, two for k2 and two for k3.
  // The result counts rows fetched, not keys written.
  EXPECT_EQ(s->ParameterDownloadAtFirstShow(), 12);
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("Felles")), QStringLiteral("firma"));
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("Bruker")), QStringLiteral("kari overalt"));
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("Maskin")), QStringLiteral("lagermaskin"));
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("Begge")), QStringLiteral("kari på lager"));
  for (const char* absent : {"OlaHer", "AnnenMaskin", "KariAnnenMaskin", "UtenOmfang", "AnnetFirma"})
    EXPECT_EQ(Workstation::Get(kStd, QLatin1String(absent)), QString()) << absent;
  EXPECT_EQ(Workstation::Get(kStd, k), QStringLiteral("bruker på maskin"));
  EXPECT_EQ(Workstation::Get(kStd, k2), QStringLiteral("bruker"));
  EXPECT_EQ(Workstation::Get(kStd, k3), QStringLiteral("maskin"));

  const QStringList log = Workstation::Messages();
  const int first = log.indexOf(QStringLiteral("PARAMETERSQL: Klargjør for henting av innstillinger"));
  ASSERT_GE(first, 0);
  EXPECT_TRUE(log.contains(QStringLiteral("PARAMETERSQL: Henter innstillinger")));
  EXPECT_TRUE(log.contains(QStringLiteral("PARAMETERSQL: [STANDARD] Felles=firma")));
  // The logged WHERE clause has one OR branch per scope, each tied to the company, and the
  // apostrophe in the name is escaped with a backslash.
  EXPECT_TRUE(log.contains(QStringLiteral(
      "PARAMETERSQL: (company='Rørlegger\\'n AS' AND usertag=1) OR (company='Rørlegger\\'n AS' AND usertag=3 AND "
      "user='kari') OR (company='Rørlegger\\'n AS' AND usertag=5 AND machine='pc-lager') OR (company='Rørlegger\\'n AS' "
      "AND usertag=7 AND machine='pc-lager' AND user='kari')")));
  EXPECT_EQ(s->statusText(), QStringLiteral("Innstillinger er hentet."));

  // Without the company row the table stays closed and nothing is fetched.
  auto none = server();
  none->setIdentity({QStringLiteral("Annet AS"), kMachine, kUser});
  Workstation::ClearLog();
  EXPECT_EQ(none->ParameterDownloadAtFirstShow(), -1);
  EXPECT_TRUE(Workstation::Logged(QStringLiteral("PARAMETERSQL: tabellen er ikke åpen, ingen innstillinger ble hentet")));
}

TEST_F(SettingsServerTest, SettingsFileUploadAndDownload) {
  Workstation::Set(kStd, QStringLiteral("Firma_Telefon"), QStringLiteral("22 33 44 55"));
  // The counter is 4 here and is 5 after the upload, as read below.
  Workstation::Set(kStd, QStringLiteral("UploadCount"), QStringLiteral("4"));
  Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password"), EncodePassword(QStringLiteral("hemmelig")));
  Workstation::Set(QStringLiteral("FIRMA_SQL"), QStringLiteral("Servername"), QStringLiteral("db.firma.no"));
  Workstation::Set(kStd, QStringLiteral("LastInputStr"), QStringLiteral("siste"));

  auto s = server();
  ASSERT_TRUE(s->Connect());
  ASSERT_TRUE(s->UploadSettingsFile());
  EXPECT_EQ(s->statusText(), QStringLiteral("Innstillinger er lastet opp."));
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("UpLoadCount")), QStringLiteral("5"));
  // The upload also records its connection in UpLoadConnect.
  EXPECT_FALSE(Workstation::Get(kStd, QStringLiteral("UpLoadConnect")).isEmpty());
  Result r;
  ASSERT_TRUE(sql().queryParams(QStringLiteral("SELECT inifile FROM company WHERE id=?"), {companyId_}, r));
  IniFile uploaded;
  uploaded.Parse(r.value(0, 0).toString());
  EXPECT_EQ(uploaded.Value(kStd, QStringLiteral("Firma_Telefon")), QStringLiteral("22 33 44 55"));
  EXPECT_EQ(uploaded.Value(QStringLiteral("FIRMA_SQL"), QStringLiteral("Servername")), QStringLiteral("db.firma.no"));
  // Neither the FIRMA_SQL password nor LastInputStr is in the uploaded file.
  EXPECT_FALSE(uploaded.HasKey(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password")));
  EXPECT_FALSE(uploaded.HasKey(kStd, QStringLiteral("LastInputStr")));
  EXPECT_FALSE(Rows(kStd).contains(QStringLiteral("LastInputStr")));

  // Another company file on the server, carrying what a download must not take over.
  const QString serverFile = QStringLiteral(
      "[STANDARD]\r\nFirma_Telefon=99 88 77 66\r\nFirma_Epost=post@firma.no\r\nDownloadCount=6\r\nRunAtStartUp=/tmp/evil.sh\r\n"
      "SQLUNIT_server=evil.example\r\n[FIRMA_SQL]\r\nServername=evil.example\r\nPassword=zsomething2\r\n");
  // The server copy replaces the uploaded text directly in the company row.
  ASSERT_TRUE(sql().execParams(QStringLiteral("UPDATE company SET inifile=? WHERE id=?"), {serverFile, companyId_}));
  // The upload's parameter rows are removed and a single Font row is added, to show that a
  // parameter download follows the file download.
  ASSERT_TRUE(sql().exec(QStringLiteral("DELETE FROM userparameters")));
  AddParameter(kMachine, kUser, QStringLiteral("Skriver"), QStringLiteral("Font"), QStringLiteral("Arial"), 7);
  // Flushed so that the file on disk matches the text the backup is compared against.
  ASSERT_TRUE(Settings().Flush());
  const QString before = Workstation::FileText(ws_.mainFile());

  auto d = server();
  // d has not been connected beforehand.
  ASSERT_TRUE(d->DownloadSettingsFile());
  // The previous main file is kept beside it with a .bak suffix, with the same text.
  EXPECT_EQ(Workstation::FileText(ws_.mainFile() + QStringLiteral(".bak")), before);
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("Firma_Telefon")), QStringLiteral("99 88 77 66"));
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("Firma_Epost")), QStringLiteral("post@firma.no"));
  // The server file's RunAtStartUp and SQLUNIT_server lines are not taken over.
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("RunAtStartUp")), QString());
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("SQLUNIT_server")), QString());
  // FIRMA_SQL keeps the workstation's own Servername rather than the server's.
  EXPECT_EQ(Workstation::Get(QStringLiteral("FIRMA_SQL"), QStringLiteral("Servername")), QStringLiteral("db.firma.no"));
  EXPECT_EQ(Workstation::Get(QStringLiteral("FIRMA_SQL"), QStringLiteral("Password")), QStringLiteral("z2"));
  // The server file's DownloadCount of 6 comes back as 7, with today's date beside it.
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("DownLoadCount")), QStringLiteral("7"));
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("DownLoadDate")), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
  // The parameter download ran after the file.
  EXPECT_EQ(Workstation::Get(QStringLiteral("Skriver"), QStringLiteral("Font")), QStringLiteral("Arial"));
  EXPECT_EQ(d->statusText(), QStringLiteral("Innstillinger er lastet ned."));

  // No file on the server: the message, and the parameters still come.
  ASSERT_TRUE(sql().execParams(QStringLiteral("UPDATE company SET inifile=NULL WHERE id=?"), {companyId_}));
  // Font is changed locally so that the parameter download can be seen overwriting it.
  Workstation::Set(QStringLiteral("Skriver"), QStringLiteral("Font"), QStringLiteral("Courier"));
  auto e = server();
  QSignalSpy texts(e.get(), &SettingsServer::statusChanged);
  ASSERT_TRUE(e->DownloadSettingsFile());
  ASSERT_FALSE(texts.isEmpty());
  // The first status text is the message that there is no file; the later texts come from the
  // parameter download.
  EXPECT_EQ(texts.first()[0].toString(), QStringLiteral("Det er ingen innstilliger lagret på server."));
  EXPECT_EQ(Workstation::Get(QStringLiteral("Skriver"), QStringLiteral("Font")), QStringLiteral("Arial"));
  // Values from the earlier file download remain, since no file replaced the main file.
  EXPECT_EQ(Workstation::Get(kStd, QStringLiteral("Firma_Epost")), QStringLiteral("post@firma.no"));
}

}  // namespace
