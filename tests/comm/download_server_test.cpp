/*
 * Checks how the client reaches the download server. Pure helpers build flag and language paths
 * and server URLs, and reject language codes that are not plain names. A local HTTP server then
 * serves the update tool. EnsureUpdateTool fetches it when missing; when forced, it compares sizes
 * with a HEAD request and fetches only on a mismatch, and it verifies a published SHA-256 file
 * when there is one. Every failure keeps an existing tool and leaves no new files. Reference-file
 * downloads read the server address from the settings store and report failures through
 * ScriptedAnswers.
 */
#include "comm/download_server.h"

#include "comm/http_download.h"
#include "foundation/scripted_answers.h"
#include "foundation/settings_store.h"
#include "support/http_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bedrivo::comm {
namespace {

using test::HttpReply;
using test::HttpServer;

TEST(DownloadServerPaths, FixedPathsAndNames) {
  // Flag numbers are padded to three digits. 1000 and -1 lie outside that and give empty paths.
  EXPECT_EQ(FlagFilePath(76), QStringLiteral("/ftp/images/Flag076.png"));
  EXPECT_EQ(FlagFilePath(578), QStringLiteral("/ftp/images/Flag578.png"));
  EXPECT_EQ(FlagFileName(4), QStringLiteral("Flag004.png"));
  EXPECT_TRUE(FlagFilePath(1000).isEmpty());
  EXPECT_TRUE(FlagFilePath(-1).isEmpty());
  EXPECT_EQ(LanguageFilePath(QStringLiteral("en")), QStringLiteral("/ftp/textfiles/language.en"));
  EXPECT_EQ(LanguageFileName(QStringLiteral("no")), QStringLiteral("language.no"));
  // The base address is trimmed and joined to the path with a single slash. An empty base gives an
  // empty URL.
  EXPECT_EQ(DownloadServerUrl(QStringLiteral("http://h/"), QString::fromLatin1(kPostalCodeFilePath)),
            QStringLiteral("http://h/ftp/textfiles/postnummer.txt"));
  EXPECT_EQ(DownloadServerUrl(QStringLiteral(" http://h "), QString::fromLatin1(kCountryFilePath)),
            QStringLiteral("http://h/ftp/textfiles/ISO-3166.txt"));
  EXPECT_TRUE(DownloadServerUrl(QString(), QString::fromLatin1(kUpdateToolPath)).isEmpty());
}

TEST(DownloadServerPaths, LanguageCodes) {
  // As these cases show, accepted codes are 1 to 16 characters of ASCII letters, digits, '_' and
  // '-'. A 17th character, dots, slashes, spaces, '%' or non-ASCII letters make a code invalid and
  // give an empty path.
  for (const char* good : {"no", "en", "nb_NO", "sv-SE", "x", "0123456789abcdef"}) {
    EXPECT_TRUE(IsValidLanguageCode(QString::fromLatin1(good))) << good;
  }
  for (const char* bad : {"", "../etc", "a/b", "no.txt", "en ", "æø", "0123456789abcdefg", "a%2f"}) {
    EXPECT_FALSE(IsValidLanguageCode(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(LanguageFilePath(QString::fromUtf8(bad)).isEmpty()) << bad;
  }
}

class DownloadServerTest : public ::testing::Test {
 protected:
  // The settings store is reset before and after each test, so a configured server address never
  // leaks between tests.
  void SetUp() override {
    ASSERT_TRUE(server.listening());
    ResetSettingsStore();
    tool = dir.filePath(QStringLiteral("kvupdate.exe"));
  }
  void TearDown() override { ResetSettingsStore(); }

  // The optional checksum file uses the sha256sum layout: hex digest, two spaces, file name.
  void serveTool(const QByteArray& body, bool publishSha = false) {
    server.setReply("/ftp/kvupdate.exe", HttpReply::Ok(body));
    if (publishSha) {
      server.setReply("/ftp/kvupdate.exe.sha256",
                      HttpReply::Ok(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "  kvupdate.exe\n"));
    }
  }
  void writeLocal(const QByteArray& data) {
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
  }
  QByteArray local() const {
    QFile f(tool);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // GET requests are counted as all requests for the tool path minus the HEAD ones.
  int gets() const { return server.requestsFor("/ftp/kvupdate.exe").size() - heads(); }
  int heads() const {
    int n = 0;
    for (const auto& r : server.requestsFor("/ftp/kvupdate.exe")) n += r.method == "HEAD";
    return n;
  }

  HttpServer server;
  QTemporaryDir dir;
  QString tool;
  ScriptedAnswers answers;
};

// A missing tool costs one HEAD and one GET. The file is written in full and made executable.
TEST_F(DownloadServerTest, AMissingToolIsFetched) {
  serveTool("#!/bin/sh\necho new\n");
  const UpdateToolStatus st = EnsureUpdateTool(server.url(), tool, false);
  EXPECT_TRUE(st.usable);
  EXPECT_TRUE(st.downloaded);
  EXPECT_EQ(local(), QByteArray("#!/bin/sh\necho new\n"));
  EXPECT_TRUE(QFileInfo(tool).isExecutable());
  EXPECT_EQ(heads(), 1);
  EXPECT_EQ(gets(), 1);
}

// Without force, a present tool triggers no request. "new version" and "old version" are both 11
// bytes, so a forced check sees equal sizes and keeps the local file.
TEST_F(DownloadServerTest, APresentToolIsOnlyCheckedWhenForced) {
  serveTool("new version");
  writeLocal("old version");  // same size
  EXPECT_TRUE(EnsureUpdateTool(server.url(), tool, false).usable);
  EXPECT_EQ(server.requestCount(), 0);

  // Forced, same size: HEAD only.
  UpdateToolStatus st = EnsureUpdateTool(server.url(), tool, true);
  EXPECT_TRUE(st.usable);
  EXPECT_FALSE(st.downloaded);
  EXPECT_EQ(heads(), 1);
  EXPECT_EQ(gets(), 0);
  EXPECT_EQ(local(), QByteArray("old version"));

  // Forced, size differs: fetched.
  serveTool("newer version!");
  // "newer version!" is 14 bytes. The size differs from the local 11, so the tool is downloaded.
  st = EnsureUpdateTool(server.url(), tool, true);
  EXPECT_TRUE(st.downloaded);
  EXPECT_EQ(local(), QByteArray("newer version!"));
}

TEST_F(DownloadServerTest, PublishedChecksumIsVerified) {
  serveTool("tool with a checksum", true);
  EXPECT_TRUE(EnsureUpdateTool(server.url(), tool, false).downloaded);
  EXPECT_EQ(local(), QByteArray("tool with a checksum"));

  // A checksum that does not fit the file: the old tool stays.
  server.setReply("/ftp/kvupdate.exe", HttpReply::Ok("tampered tool, longer"));
  // The served file changed but the checksum file still holds the old digest. The download is
  // rejected, the old tool is kept and no ".part" file remains.
  const UpdateToolStatus st = EnsureUpdateTool(server.url(), tool, true);
  EXPECT_TRUE(st.usable);  // the old one is still there and complete
  EXPECT_FALSE(st.downloaded);
  EXPECT_EQ(local(), QByteArray("tool with a checksum"));
  EXPECT_FALSE(QFile::exists(tool + QStringLiteral(".part")));
}

// Each case breaks a different step: HEAD status, missing or false length, or a bad or unreachable
// checksum file.
TEST_F(DownloadServerTest, FailuresKeepTheLocalTool) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"HEAD answers 404", [&] { server.setReply("/ftp/kvupdate.exe", HttpReply::Status(404)); }},
      {"HEAD answers 500", [&] { server.setReply("/ftp/kvupdate.exe", HttpReply::Status(500)); }},
      {"no size told",
       [&] {
         HttpReply r = HttpReply::Ok("sizeless tool");
         r.length = HttpReply::Length::Omitted;
         server.setReply("/ftp/kvupdate.exe", r);
       }},
      {"body shorter than announced",
       [&] {
         HttpReply r = HttpReply::Ok("short");
         r.declaredLength = 500;
         server.setReply("/ftp/kvupdate.exe", r);
       }},
      {"checksum file broken",
       [&] {
         serveTool("fine tool");
         server.setReply("/ftp/kvupdate.exe.sha256", HttpReply::Ok("not a digest"));
       }},
      {"checksum file unreachable",
       [&] {
         serveTool("fine tool");
         server.setReply("/ftp/kvupdate.exe.sha256", HttpReply::Status(500));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests and replies from the previous case are cleared before arranging the next.
    server.clear();
    c.arrange();
    // With an old tool in place it stays, and may still be started.
    writeLocal("old");
    // Forced with an old tool present: still usable, nothing downloaded, and a message explains
    // why.
    UpdateToolStatus st = EnsureUpdateTool(server.url(), tool, true);
    EXPECT_TRUE(st.usable);
    EXPECT_FALSE(st.downloaded);
    EXPECT_FALSE(st.message.isEmpty());
    EXPECT_EQ(local(), QByteArray("old"));
    // Without one nothing may be started.
    QFile::remove(tool);
    // Without a local tool, the same failure leaves it unusable and the directory empty, so no
    // partial file survives.
    st = EnsureUpdateTool(server.url(), tool, false);
    EXPECT_FALSE(st.usable);
    EXPECT_FALSE(QFile::exists(tool));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
  }
}

TEST_F(DownloadServerTest, NoServerByDefault) {
  // With no address configured, the tool is unusable and a download returns 0 after one error
  // message.
  EXPECT_TRUE(DownloadServerAddress().isEmpty());
  const UpdateToolStatus st = EnsureUpdateTool(DownloadServerAddress(), tool, true);
  EXPECT_FALSE(st.usable);
  EXPECT_EQ(DownloadPostalCodeFile(dir.path()), 0);
  EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("FEIL: Det er ikke satt opp noen nedlastingsserver.")});
}

TEST_F(DownloadServerTest, ReferenceFilesFromTheConfiguredServer) {
  // The address is written under the download server key. Each file is saved under the last part
  // of its server path, and each successful download returns 1.
  WriteString(QString::fromLatin1(kDownloadServerKey), server.url(QStringLiteral("/")));
  server.setReply("/ftp/textfiles/postnummer.txt", HttpReply::Ok("0001\tOSLO"));
  server.setReply("/ftp/textfiles/ISO-3166.txt", HttpReply::Ok("NO;NOR;578"));
  server.setReply("/ftp/images/Flag578.png", HttpReply::Ok("\x89PNG"));
  server.setReply("/ftp/textfiles/language.en", HttpReply::Ok("Faktura=Invoice"));

  EXPECT_EQ(DownloadPostalCodeFile(dir.path()), 1);
  EXPECT_EQ(DownloadCountryFile(dir.path()), 1);
  EXPECT_EQ(DownloadFlag(578, dir.path()), 1);
  EXPECT_EQ(DownloadLanguageFile(QStringLiteral("en"), dir.path()), 1);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("Flag578.png"), QStringLiteral("ISO-3166.txt"), QStringLiteral("language.en"),
                         QStringLiteral("postnummer.txt")}));
  EXPECT_TRUE(answers.messages().isEmpty());

  // A code that is not a plain name never reaches the server.
  server.clearRequests();
  // A path-like language code is rejected before any request is made, and the message quotes it.
  EXPECT_EQ(DownloadLanguageFile(QStringLiteral("../../kvistel.ini"), dir.path()), 0);
  EXPECT_EQ(server.requestCount(), 0);
  EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("FEIL: Ugyldig språkkode: ../../kvistel.ini")});

  // A missing file on the server: the message names the address, the old file stays.
  answers.clear();
  // A flag the server has no reply for returns 0. The message gives the full URL, and no file is
  // created.
  EXPECT_EQ(DownloadFlag(752, dir.path()), 0);
  EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("FEIL: Feil i nedlasting av: ") +
                                            server.url(QStringLiteral("/ftp/images/Flag752.png"))});
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Flag752.png"))));
}

}  // namespace
}  // namespace bedrivo::comm
