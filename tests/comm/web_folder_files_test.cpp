#include "comm/web_folders.h"

#include "foundation/log.h"
#include "foundation/scripted_answers.h"
#include "foundation/settings_store.h"
#include "support/http_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bedrivo::comm {
namespace {

using test::HttpReply;
using test::HttpServer;

// Settings as the web-folder screens store them (local prefixes ending in "\"), a mirror
// folder pair and the default web folder, all served by the loopback server.
class WebFolderFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listening());
    ASSERT_TRUE(dir.isValid());
    ResetSettingsStore();
    ResetLog();
    SetLogToFile(true);
    pairWeb = server.url(QStringLiteral("/docs/"));
    pairLocal = dir.filePath(QStringLiteral("mirror")) + QLatin1Char('/');
    docUrl = server.url(QStringLiteral("/dok/"));
    docLocal = dir.filePath(QStringLiteral("dok")) + QLatin1Char('/');
    WriteString(QStringLiteral("DOC_URL_TRANSELATE_0_1"), pairWeb);
    WriteString(QStringLiteral("DOC_URL_TRANSELATE_1_1"), QString(pairLocal).replace(QLatin1Char('/'), QLatin1Char('\\')));
    WriteString(QStringLiteral("DOC_URL"), docUrl);
    WriteString(QStringLiteral("DOC_LOCAL"), docLocal);
    WriteBool(QStringLiteral("DOC_URL_ACTIVE"), true);
    server.setReply("/docs/tegninger/hus%201.pdf", HttpReply::Ok("drawing"));
    server.setReply("/dok/prosjekt/notat.txt", HttpReply::Ok("note"));
    server.setReply("/dok/logo.png", HttpReply::Ok("png"));
  }
  void TearDown() override {
    ResetSettingsStore();
    ResetLog();
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  HttpServer server;
  QTemporaryDir dir;
  ScriptedAnswers answers;
  QString pairWeb, pairLocal, docUrl, docLocal;
};

TEST_F(WebFolderFilesTest, WithoutFetchingTheServerIsNeverAsked) {
  EXPECT_EQ(UrlToLocal(pairWeb + QStringLiteral("tegninger/hus 1.pdf"), true),
            pairLocal + QStringLiteral("tegninger/hus 1.pdf"));
  EXPECT_EQ(UrlToLocal(docUrl + QStringLiteral("prosjekt/notat.txt"), true), docLocal + QStringLiteral("prosjekt/notat.txt"));
  EXPECT_EQ(UrlToLocal(QStringLiteral("logo.png"), true), docLocal + QStringLiteral("logo.png"));
  EXPECT_EQ(LocalToUrl(pairLocal + QStringLiteral("tegninger/hus 1.pdf"), true), pairWeb + QStringLiteral("tegninger/hus 1.pdf"));
  EXPECT_EQ(server.requestCount(), 0);
  EXPECT_FALSE(QDir(pairLocal).exists());
  EXPECT_FALSE(QDir(docLocal).exists());
}

TEST_F(WebFolderFilesTest, MissingLocalCopiesAreFetchedIntoNewFolders) {
  SetVerboseLogging(true);
  const auto local = UrlToLocal(pairWeb + QStringLiteral("tegninger/hus 1.pdf"), false);
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(Read(*local), QByteArray("drawing"));
  EXPECT_TRUE(LogLines().filter(QStringLiteral("Oppretter mappen :") + pairLocal + QStringLiteral("tegninger (webdocument.downloaddocument)")).size() == 1)
      << LogLines().join(QLatin1Char('\n')).toStdString();
  // Present now: asked no more.
  EXPECT_EQ(UrlToLocal(pairWeb + QStringLiteral("tegninger/hus 1.pdf"), false), local);
  EXPECT_EQ(server.requestCount(), 1);

  // Under "DOC_URL", sub-folders kept; a relative address comes from "DOC_URL" too.
  EXPECT_EQ(Read(UrlToLocal(docUrl + QStringLiteral("prosjekt/notat.txt"), false).value()), QByteArray("note"));
  EXPECT_EQ(Read(UrlToLocal(QStringLiteral("logo.png"), false).value()), QByteArray("png"));
  EXPECT_TRUE(answers.messages().isEmpty());
}

TEST_F(WebFolderFilesTest, OutsideThePairsOnlyAnActiveWebFolderFetches) {
  WriteBool(QStringLiteral("DOC_URL_ACTIVE"), false);
  EXPECT_EQ(UrlToLocal(QStringLiteral("logo.png"), false), docLocal + QStringLiteral("logo.png"));
  EXPECT_EQ(LocalToUrl(docLocal + QStringLiteral("prosjekt/notat.txt"), false), docUrl + QStringLiteral("prosjekt/notat.txt"));
  EXPECT_EQ(server.requestCount(), 0);
  // Pairs fetch regardless.
  EXPECT_EQ(Read(UrlToLocal(pairWeb + QStringLiteral("tegninger/hus 1.pdf"), false).value()), QByteArray("drawing"));

  WriteBool(QStringLiteral("DOC_URL_ACTIVE"), true);
  EXPECT_EQ(LocalToUrl(docLocal + QStringLiteral("prosjekt/notat.txt"), false), docUrl + QStringLiteral("prosjekt/notat.txt"));
  EXPECT_EQ(Read(docLocal + QStringLiteral("prosjekt/notat.txt")), QByteArray("note"));
}

TEST_F(WebFolderFilesTest, OutsideEveryFolderTheOperationIsAbandoned) {
  EXPECT_EQ(LocalToUrl(QStringLiteral("/etc/passwd"), false), std::nullopt);
  EXPECT_EQ(UrlToLocal(docUrl + QStringLiteral("../../x.txt"), false), std::nullopt);
  const QString message1 = QStringLiteral("Oppsettet av WEB-mappe er feil, filen /etc/passwd ligger utenfor ") + docLocal + QStringLiteral(".");
  ASSERT_EQ(answers.messages().size(), 2);
  EXPECT_EQ(answers.messages()[0], QStringLiteral("FEIL: ") + message1);
  EXPECT_TRUE(answers.messages()[1].startsWith(QStringLiteral("FEIL: Oppsettet av WEB-mappe er feil, filen ")));
  EXPECT_EQ(LogLines().filter(QStringLiteral("FEIL: ") + message1).size(), 1);
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(WebFolderFilesTest, AFailedFetchIsReportedAndStillGivesThePath) {
  const QString address = pairWeb + QStringLiteral("mangler.pdf");
  EXPECT_EQ(UrlToLocal(address, false), pairLocal + QStringLiteral("mangler.pdf"));
  EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("FEIL: Feil i nedlasting av: ") + address});
  EXPECT_FALSE(QFile::exists(pairLocal + QStringLiteral("mangler.pdf")));
}

TEST_F(WebFolderFilesTest, RefreshLocalCopy) {
  const QString address = pairWeb + QStringLiteral("tegninger/hus 1.pdf");
  const QString local = pairLocal + QStringLiteral("tegninger/hus 1.pdf");
  EXPECT_EQ(RefreshLocalCopy(address, false), local);
  EXPECT_EQ(Read(local), QByteArray("drawing"));
  EXPECT_EQ(RefreshLocalCopy(address, false), local);  // present: left alone
  EXPECT_EQ(server.requestCount(), 1);

  server.setReply("/docs/tegninger/hus%201.pdf", HttpReply::Ok("drawing, revised"));
  EXPECT_EQ(RefreshLocalCopy(address, true), local);
  EXPECT_EQ(Read(local), QByteArray("drawing, revised"));

  // Outside the pairs: nothing, and nothing fetched.
  EXPECT_TRUE(RefreshLocalCopy(docUrl + QStringLiteral("prosjekt/notat.txt"), true).isEmpty());
  EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(WebFolderFilesTest, PairLocalPrefixFromTheSettings) {
  EXPECT_EQ(PairLocalPrefix(pairWeb.chopped(1)), pairLocal);
  EXPECT_TRUE(PairLocalPrefix(docUrl).isEmpty());
  // The reader leaves the caller's section as it was.
  PushSection(QStringLiteral("LastRecords"));
  PairLocalPrefix(pairWeb);
  EXPECT_EQ(CurrentSection(), QStringLiteral("LastRecords"));
}

}  // namespace
}  // namespace bedrivo::comm
