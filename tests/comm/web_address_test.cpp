// Opening web addresses: which schemes pass, what "http://" is added to, that an address
// with a query never reaches the log, and where it goes (the desktop's browser through
// QDesktopServices, caught here with its own URL handlers, or the built-in browser).
#include "comm/web_address.h"
#include "comm/web_setup.h"
#include "foundation/foundation_env.h"
#include "foundation/scripted_answers.h"

#include <QDesktopServices>
#include <QUrl>

namespace bedrivo::comm {
namespace {

using namespace Qt::StringLiterals;

class Catcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public Q_SLOTS:
  void open(const QUrl& url) { opened << url; }
};

class WebAddress : public test::FoundationEnv {
 protected:
  void SetUp() override {
    FoundationEnv::SetUp();
    OpenMain(false, QString());
    SetLogToFile(true);
    for (const char* s : {"http", "https", "ftp", "file"}) QDesktopServices::setUrlHandler(QLatin1String(s), &catcher, "open");
  }
  void TearDown() override {
    for (const char* s : {"http", "https", "ftp", "file"}) QDesktopServices::unsetUrlHandler(QLatin1String(s));
    SetBuiltInBrowser({});
    FoundationEnv::TearDown();
  }
  static void builtIn(bool on) { StoreBrowserSettings({QString(), QString(), on}); }
  Catcher catcher;
};

TEST(WebTargets, OnlyHttpHttpsAndFtpPass) {
  const struct {
    const char* address;
    const char* desktop;  // the address the desktop gets; "" when refused
    const char* browser;  // the address the built-in browser goes to; "" when refused
  } cases[] = {
      {"www.example.no", "http://www.example.no", "http://www.example.no"},
      {"example.no/a b", "http://example.no/a%20b", "http://example.no/a%20b"},
      {"https://example.no/side?x=1", "https://example.no/side?x=1", "https://example.no/side?x=1"},
      {"HTTP://EXAMPLE.NO/", "http://example.no/", "http://example.no/"},
      {"ftp://ftp.example.no/fil.txt", "ftp://ftp.example.no/fil.txt", "ftp://ftp.example.no/fil.txt"},
      {"localhost:8080", "http://localhost:8080", "http://localhost:8080"},
      {"file:///etc/passwd", "", ""},
      {"smb://server/share", "", ""},
      {"javascript:alert(1)", "", ""},
      {"data:text/html,<b>x</b>", "", ""},
      {"", "", ""},
      {"   ", "", ""},
  };
  for (const auto& c : cases) {
    const QString address = QString::fromUtf8(c.address);
    const WebTarget d = DesktopWebTarget(address);
    EXPECT_EQ(d.ok() ? d.url.toString(QUrl::FullyEncoded) : QString(), QString::fromUtf8(c.desktop)) << c.address;
    EXPECT_NE(d.ok(), !d.refusal.isEmpty()) << c.address;
    const WebTarget b = BrowserWebTarget(address);
    EXPECT_EQ(b.ok() ? b.url.toString(QUrl::FullyEncoded) : QString(), QString::fromUtf8(c.browser)) << c.address;
  }
}

TEST(WebTargets, QueriesAndPasswordsStayOutOfTheLogText) {
  const struct {
    const char* address;
    const char* logged;
  } cases[] = {
      {"http://web.example.no/?bdvuser=ola&bdvpasswd=hemmelig", "http://web.example.no/?..."},
      {"https://ola:hemmelig@web.example.no/a", "https://web.example.no/a"},
      {"https://web.example.no/a@b", "https://web.example.no/a@b"},
      {"www.example.no/side", "www.example.no/side"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoggableAddress(QString::fromUtf8(c.address)), QString::fromUtf8(c.logged));
}

TEST_F(WebAddress, TheDesktopGetsHttpAddedAndOtherSchemesAreRefused) {
  ScriptedAnswers answers;
  EXPECT_TRUE(OpenWebAddress(u"www.example.no/side"_s));
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0].toString(), u"http://www.example.no/side"_s);

  // The web edition's address carries the password in its query.
  EXPECT_TRUE(OpenWebAddress(u"https://web.example.no/?bdvuser=ola&bdvpasswd=hemmelig"_s));
  ASSERT_EQ(catcher.opened.size(), 2);
  EXPECT_EQ(catcher.opened[1].query(), u"bdvuser=ola&bdvpasswd=hemmelig"_s);

  EXPECT_FALSE(OpenWebAddress(u"file:///etc/passwd"_s));
  EXPECT_EQ(catcher.opened.size(), 2);
  ASSERT_EQ(answers.messages().size(), 1);
  EXPECT_TRUE(answers.messages()[0].contains(u"file:///etc/passwd"_s)) << answers.messages()[0].toStdString();
  EXPECT_FALSE(OpenWebAddress(u"javascript:alert(1)?pw=hemmelig"_s));
  EXPECT_EQ(catcher.opened.size(), 2);

  const QString log = LogLines().join(u'\n');
  EXPECT_FALSE(log.contains(u"hemmelig"_s)) << log.toStdString();
  EXPECT_TRUE(log.contains(u"https://web.example.no/?..."_s)) << log.toStdString();
  EXPECT_TRUE(log.contains(u"FEIL: Nettadressen åpnes ikke: file:///etc/passwd"_s)) << log.toStdString();
}

TEST_F(WebAddress, WithoutABuiltInBrowserTheDesktopShowsEvenWhenChosen) {
  builtIn(true);
  ASSERT_TRUE(UseBuiltInBrowser());
  ASSERT_FALSE(HasBuiltInBrowser());
  EXPECT_TRUE(OpenWebAddress(u"www.example.no"_s));
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0].toString(), u"http://www.example.no"_s);
}

TEST_F(WebAddress, TheBuiltInBrowserGetsTheAddressUnchanged) {
  ScriptedAnswers answers;
  QStringList shown;
  SetBuiltInBrowser([&shown](const QString& a) { shown << a; });
  builtIn(false);
  EXPECT_TRUE(OpenWebAddress(u"www.example.no"_s));
  EXPECT_TRUE(shown.isEmpty());  // not chosen: the desktop's browser
  EXPECT_EQ(catcher.opened.size(), 1);

  builtIn(true);
  EXPECT_TRUE(OpenWebAddress(u"www.example.no"_s));
  EXPECT_EQ(shown, QStringList{u"www.example.no"_s});
  EXPECT_FALSE(OpenWebAddress(u"file:///etc/passwd"_s));
  EXPECT_EQ(shown.size(), 1);
  EXPECT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(answers.messages().size(), 1);
}

TEST_F(WebAddress, WebFolderPairsAreStoredWithTheirEndingsAndEmptyRowsKeepTheirPair) {
  WebFolderAdvanced a;
  a.pairs[0] = {u"http://web.example.no/dok"_s, u"/srv/dok"_s};
  a.pairs[1] = {u"http://web.example.no/bilder/"_s, u""_s};
  a.pairs[2] = {u"http://web.example.no/x/"_s, u"/srv/x\\"_s};
  a.translate = true;
  a.pullAddress = u" http://web.example.no/pull.php "_s;
  StoreWebFolderAdvanced(a);
  WebFolderAdvanced back = LoadWebFolderAdvanced();
  EXPECT_EQ(back.pairs[0].web, u"http://web.example.no/dok/"_s);
  EXPECT_EQ(back.pairs[0].local, u"/srv/dok\\"_s);
  EXPECT_EQ(back.pairs[1].web, u"http://web.example.no/bilder/"_s);
  EXPECT_EQ(back.pairs[1].local, QString());
  EXPECT_EQ(back.pairs[2].local, u"/srv/x\\"_s);
  EXPECT_TRUE(back.translate);
  EXPECT_EQ(back.pullAddress, u"http://web.example.no/pull.php"_s);

  // Emptying row 1's web cell leaves its stored pair alone.
  back.pairs[0].web.clear();
  back.pairs[0].local = u"/annet"_s;
  StoreWebFolderAdvanced(back);
  const WebFolderAdvanced again = LoadWebFolderAdvanced();
  EXPECT_EQ(again.pairs[0].web, u"http://web.example.no/dok/"_s);
  EXPECT_EQ(again.pairs[0].local, u"/srv/dok\\"_s);
  // And the mapping reads the stored pair.
  const WebFolderSettings s = ReadWebFolderSettings();
  EXPECT_EQ(MapLocalToUrl(s, u"/srv/dok/a/b.pdf"_s).address, u"http://web.example.no/dok/a/b.pdf"_s);
}

TEST_F(WebAddress, TheWebFolderWindowFillsItsEmptyFields) {
  WriteSectionString(u"FIRMA_SQL"_s, u"Servername"_s, u"db.example.no"_s);
  const WebFolderForm f = LoadWebFolderForm();
  EXPECT_EQ(f.address, u"http://db.example.no/"_s);
  EXPECT_TRUE(f.localFolder.endsWith(u"data/docs/"_s)) << f.localFolder.toStdString();
  StoreWebFolderForm({u"http://web.example.no/dok/"_s, u"/srv/dok/"_s, true, true});
  EXPECT_EQ(ReadWebFolderSettings().docUrl, u"http://web.example.no/dok/"_s);
  EXPECT_TRUE(ReadWebFolderSettings().active);
}

TEST_F(WebAddress, AServerWithoutPortGetsItsTagsPortAndThePasswordIsScrambled) {
  const struct {
    const char* tag;
    const char* typed;
    const char* stored;
  } cases[] = {{"RDP", "", "3389"}, {"FTP", "", "21"}, {"SMB", "", "445"}, {"LOG", "", "80"},
               {"RDP", "3390", "3390"}, {"ANNET", "", ""}};
  for (const auto& c : cases) {
    ServerSettings s;
    s.server = u"srv"_s;
    s.password = u"hemmelig"_s;
    s.port = QString::fromUtf8(c.typed);
    StoreServerSettings(QString::fromUtf8(c.tag), s);
    const ServerSettings back = LoadServerSettings(QString::fromUtf8(c.tag));
    EXPECT_EQ(back.port, QString::fromUtf8(c.stored)) << c.tag;
    EXPECT_EQ(back.password, u"hemmelig"_s);
    EXPECT_NE(ReadSectionString(u"SERVER-SETTING-"_s + QString::fromUtf8(c.tag), u"password"_s), u"hemmelig"_s);
  }
}

}  // namespace
}  // namespace bedrivo::comm

#include "web_address_test.moc"
