// Mail: the message as a MIME reader sees it, sending to real SMTP servers on 127.0.0.1
// (plain, STARTTLS, login), direct delivery through a domain's mail exchanger, the
// connection test, the stored settings and the forms handed to mail programs.
#include "comm/compose_mail.h"
#include "comm/mail_exchanger.h"
#include "comm/mail_sending.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "support/mail_servers.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace bedrivo;
using namespace bedrivo::comm;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class MailTest : public test::WithMailServers<::testing::Test> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(servers_->ok()) << servers_->error().toStdString();
    ResetSettingsStore();
    Settings().SetSettingsFolder(dir_.path());
    Settings().OpenSettingsFile(dir_.filePath(QStringLiteral("kvistel.ini")));
    route_.caFile = servers_->certificate();
  }
  // Settings that send to the given server port on 127.0.0.1.
  static MailSettings To(int port) {
    MailSettings s;
    s.personalEmail = QStringLiteral("salg@fjordtre.no");
    s.emailName = U("Fjordtre AS");
    s.serverName = QStringLiteral("127.0.0.1:%1").arg(port);
    return s;
  }
  static MailMessage Simple(const QString& to = QStringLiteral("kari@kunde.test")) {
    MailMessage m;
    m.to = QStringList{to};
    m.subject = QStringLiteral("Ordre 1001");
    m.body = QStringLiteral("Hei");
    return m;
  }
  QString writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(dir_.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }

  QTemporaryDir dir_;
  MailRoute route_;
};

QByteArray RandomBytes(int n) {
  QByteArray b(n, Qt::Uninitialized);
  for (char& c : b) c = static_cast<char>(QRandomGenerator::global()->bounded(256));
  return b;
}

QString Sha256(const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex()); }

TEST_F(MailTest, TheReceivedMessageReadsBackWhole) {
  const QByteArray pdf = "%PDF-1.4\n" + RandomBytes(150000);
  struct Case {
    QString subject, fromName, body, attachmentName;
    QByteArray attachment;
    QString expectedSubject, expectedBody;
  };
  const QString longSubject = U("Bestilling 2044 – takstoler, limtre og beslag til Ærøy skole, byggetrinn 2 (revidert)");
  const Case cases[] = {
      // Norwegian letters everywhere, a subject long enough to fold, a body with a lone dot
      // (the end mark of SMTP) and a PDF.
      {longSubject, U("Bjørn Ås"), U("Hei,\r\nvedlagt ordrebekreftelse.\n.\nMvh Bjørn"), QStringLiteral("O1001.PDF"), pdf,
       longSubject, U("Hei,\r\nvedlagt ordrebekreftelse.\r\n.\r\nMvh Bjørn")},
      // A typed line break in the subject cannot add a header.
      {U("Faktura 7\r\nBcc: hemmelig@annen.test"), QStringLiteral("Salg \"Nord\""), QString(), U("Tilbud æøå.pdf"),
       RandomBytes(10), QStringLiteral("Faktura 7 Bcc: hemmelig@annen.test"), QString()},
      // No attachment: a plain text message.
      {QStringLiteral("Loggfil"), QString(), U("Vedlagt ligg loggfila."), QString(), QByteArray(), QStringLiteral("Loggfil"),
       U("Vedlagt ligg loggfila.")},
  };
  int n = servers_->received();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject.toStdString());
    MailMessage m;
    m.fromName = c.fromName;
    m.to = QStringList{QStringLiteral("kari@kunde.test"), QStringLiteral("per@kunde.test")};
    m.subject = c.subject;
    m.body = c.body;
    if (!c.attachmentName.isEmpty()) m.attachment = writeFile(c.attachmentName, c.attachment);
    MailSettings s = To(servers_->plainPort());
    s.emailName.clear();
    const MailSendOutcome out = SendMail(s, m, {}, route_);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    const QJsonObject got = servers_->message(++n);
    ASSERT_FALSE(got.isEmpty());
    EXPECT_FALSE(got.contains(QStringLiteral("parse_error"))) << got.value(QStringLiteral("parse_error")).toString().toStdString();
    EXPECT_EQ(got.value(QStringLiteral("mail_from")).toString(), QStringLiteral("salg@fjordtre.no"));
    EXPECT_EQ(got.value(QStringLiteral("rcpt_tos")).toArray().size(), 2);
    const QJsonObject msg = got.value(QStringLiteral("message")).toObject();
    EXPECT_EQ(msg.value(QStringLiteral("subject")).toString(), c.expectedSubject);
    EXPECT_EQ(msg.value(QStringLiteral("from_name")).toString(), c.fromName);
    EXPECT_EQ(msg.value(QStringLiteral("from_address")).toString(), QStringLiteral("salg@fjordtre.no"));
    EXPECT_EQ(msg.value(QStringLiteral("to")).toArray().at(1).toString(), QStringLiteral("per@kunde.test"));
    EXPECT_EQ(msg.value(QStringLiteral("body")).toString(), c.expectedBody);
    EXPECT_EQ(msg.value(QStringLiteral("mime_version")).toString(), QStringLiteral("1.0"));
    EXPECT_FALSE(msg.value(QStringLiteral("date")).toString().isEmpty());
    EXPECT_TRUE(msg.value(QStringLiteral("message_id")).toString().endsWith(QStringLiteral("@fjordtre.no>")));
    EXPECT_TRUE(msg.value(QStringLiteral("defects")).toArray().isEmpty());
    const QJsonArray attachments = msg.value(QStringLiteral("attachments")).toArray();
    if (c.attachmentName.isEmpty()) {
      EXPECT_EQ(msg.value(QStringLiteral("content_type")).toString(), QStringLiteral("text/plain"));
      EXPECT_TRUE(attachments.isEmpty());
      continue;
    }
    EXPECT_EQ(msg.value(QStringLiteral("content_type")).toString(), QStringLiteral("multipart/mixed"));
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject a = attachments.at(0).toObject();
    EXPECT_EQ(a.value(QStringLiteral("filename")).toString(), c.attachmentName);
    EXPECT_EQ(a.value(QStringLiteral("sha256")).toString(), Sha256(c.attachment));
    if (c.attachmentName.endsWith(QStringLiteral(".PDF"))) {
      EXPECT_EQ(a.value(QStringLiteral("content_type")).toString(), QStringLiteral("application/pdf"));
    }
    // No header line the servers saw came from the subject.
    const QByteArray raw = servers_->raw(n);
    EXPECT_FALSE(raw.contains("\r\nBcc:"));
  }
  EXPECT_EQ(QString::fromLatin1(servers_->raw(n - 2).left(6)), QStringLiteral("From: "));
}

TEST_F(MailTest, TlsLoginAndRefusalsAsTheServerSays) {
  struct Case {
    const char* name;
    int port;
    bool requireTls;
    int login;  // 0 none, 1 right password, 2 wrong password
    bool trustCertificate;
    QString recipient;
    bool ok;
    bool tls;
    const char* errorPart;
  };
  const test::MailServers& s = *servers_;
  const Case cases[] = {
      {"STARTTLS when offered", s.tlsPort(), false, 0, true, QStringLiteral("kari@kunde.test"), true, true, ""},
      {"STARTTLS required and offered", s.tlsPort(), true, 0, true, QStringLiteral("kari@kunde.test"), true, true, ""},
      {"STARTTLS required, not offered", s.plainPort(), true, 0, true, QStringLiteral("kari@kunde.test"), false, false, ""},
      {"plain server without TLS", s.plainPort(), false, 0, true, QStringLiteral("kari@kunde.test"), true, false, ""},
      {"login after STARTTLS", s.loginPort(), false, 1, true, QStringLiteral("kari@kunde.test"), true, true, ""},
      {"wrong password", s.loginPort(), false, 2, true, QStringLiteral("kari@kunde.test"), false, false, "535"},
      {"login required, none set", s.loginPort(), false, 0, true, QStringLiteral("kari@kunde.test"), false, false, "530"},
      {"certificate not trusted", s.tlsPort(), false, 0, false, QStringLiteral("kari@kunde.test"), false, false, ""},
      {"unknown recipient", s.plainPort(), false, 0, true, QStringLiteral("ukjent@kunde.test"), false, false,
       "550 5.1.1 Ukjent mottaker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MailSettings settings = To(c.port);
    settings.requireTls = c.requireTls;
    if (c.login) {
      settings.authenticationType = 1;
      settings.serverUser = test::MailServers::user();
      settings.serverPassword = c.login == 1 ? test::MailServers::password() : QStringLiteral("feil");
    }
    MailRoute route = route_;
    if (!c.trustCertificate) route.caFile.clear();
    const int before = servers_->received();
    const MailSendOutcome out = SendMail(settings, Simple(c.recipient), {}, route);
    EXPECT_EQ(out.ok, c.ok) << out.error.toStdString();
    if (!c.ok) {
      EXPECT_FALSE(out.error.isEmpty());
      EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.errorPart))) << out.error.toStdString();
      EXPECT_FALSE(out.error.contains(test::MailServers::password()));
      EXPECT_EQ(servers_->received(), before);
      continue;
    }
    const QJsonObject got = servers_->message(before + 1);
    EXPECT_EQ(got.value(QStringLiteral("tls")).toBool(), c.tls);
    EXPECT_EQ(got.value(QStringLiteral("login")).toBool(), c.login == 1);
  }
}

TEST_F(MailTest, SendingCanBeCancelledAndRefusesWhatItCannotSend) {
  // "Avbryt" in the progress window: nothing arrives.
  const int before = servers_->received();
  MailMessage big = Simple();
  big.attachment = writeFile(QStringLiteral("stor.pdf"), RandomBytes(2000000));
  int calls = 0;
  const MailSendOutcome cancelled =
      SendMail(To(servers_->plainPort()), big, [&](qint64, qint64) { return ++calls < 3; }, route_);
  EXPECT_FALSE(cancelled.ok);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(servers_->received(), before);

  struct Case {
    const char* name;
    MailSettings settings;
    MailMessage message;
    const char* errorPart;
  };
  MailSettings noSender = To(servers_->plainPort());
  noSender.personalEmail.clear();
  MailSettings noServer = To(servers_->plainPort());
  noServer.serverName.clear();
  MailSettings badServer = To(servers_->plainPort());
  badServer.serverName = QStringLiteral("smtp.fjordtre.no; rm -rf");
  MailMessage missingFile = Simple();
  missingFile.attachment = dir_.filePath(QStringLiteral("F404.PDF"));
  const Case cases[] = {
      {"no sender address", noSender, Simple(), "Avsenderadressen mangler"},
      {"no server", noServer, Simple(), "Ingen utgående epost server"},
      {"server field not a host", badServer, Simple(), "Ugyldig SMTP-server"},
      {"attachment missing", To(servers_->plainPort()), missingFile, "F404.PDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MailSendOutcome out = SendMail(c.settings, c.message, {}, route_);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.errorPart))) << out.error.toStdString();
  }
  EXPECT_EQ(servers_->received(), before);
}

TEST_F(MailTest, SmartSendingFindsEachDomainsMailExchanger) {
  const QString dns = QStringLiteral("127.0.0.1:%1").arg(servers_->dnsPort());
  QList<MailExchanger> mx;
  QString why;
  ASSERT_TRUE(LookupMailExchangers(QStringLiteral("kunde.test"), dns, &mx, &why)) << why.toStdString();
  ASSERT_EQ(mx.size(), 2);
  EXPECT_EQ(mx[0].host, QStringLiteral("localhost"));  // preference 10 before 20
  EXPECT_EQ(mx[1].host, QStringLiteral("reserve.kunde.test"));
  EXPECT_TRUE(LookupMailExchangers(QStringLiteral("ingenmx.test"), dns, &mx, &why));
  EXPECT_TRUE(mx.isEmpty());
  EXPECT_FALSE(LookupMailExchangers(QStringLiteral("finnesikke.test"), dns, &mx, &why));
  EXPECT_TRUE(why.contains(QStringLiteral("finnesikke.test")));

  SetLogToFile(true);
  MailSettings s = To(0);
  s.serverName.clear();  // not used by smart sending
  s.smartSmtp = true;
  s.logSmtp = true;
  MailRoute route = route_;
  route.dnsServers = QStringList{dns};
  route.exchangerPort = servers_->plainPort();
  const int before = servers_->received();
  MailMessage m = Simple();
  m.to << QStringLiteral("per@kunde.test");
  const MailSendOutcome out = SendMail(s, m, {}, route);
  ASSERT_TRUE(out.ok) << out.error.toStdString();
  EXPECT_EQ(out.via, QStringLiteral("localhost"));
  const QJsonObject got = servers_->message(before + 1);
  EXPECT_EQ(got.value(QStringLiteral("rcpt_tos")).toArray().size(), 2);
  EXPECT_TRUE(LogLines().join(QLatin1Char('\n')).contains(QStringLiteral("SMTP: DNS server=") + dns));

  // No DNS server on the machine: "mail." + the first recipient's domain.
  route.dnsServers.clear();
  route.useGivenDns = true;
  m.to = QStringList{QStringLiteral("kari@kunde.test"), QStringLiteral("ola@annen.test")};
  const MailSendOutcome fallback = SendMail(s, m, {}, route);
  EXPECT_FALSE(fallback.ok);
  EXPECT_EQ(fallback.via, QStringLiteral("mail.kunde.test"));
  EXPECT_TRUE(LogLines().join(QLatin1Char('\n')).contains(U("SMTP: Fant ikke DNS server, prøver med SMTP=mail.kunde.test")));

  // Logging off: not one line.
  s.logSmtp = false;
  const int lines = static_cast<int>(LogLines().size());
  SendMail(s, m, {}, route);
  EXPECT_EQ(LogLines().size(), lines);
  SetLogToFile(false);
}

TEST_F(MailTest, TheConnectionTestTellsTheTruth) {
  struct Case {
    const char* name;
    int port;
    int login;
    bool ok;
    const char* errorPart;
  };
  const Case cases[] = {
      {"server answers", servers_->plainPort(), 0, true, ""},
      {"login accepted", servers_->loginPort(), 1, true, ""},
      {"login refused", servers_->loginPort(), 2, false, "535"},
      {"nothing listens", 1, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MailSettings s = To(c.port);
    if (c.login) {
      s.authenticationType = 1;
      s.serverUser = test::MailServers::user();
      s.serverPassword = c.login == 1 ? test::MailServers::password() : QStringLiteral("feil");
    }
    const int before = servers_->received();
    const SmtpResult r = TestMailServer(s, {}, route_);
    EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.errorPart))) << r.error.toStdString();
    EXPECT_EQ(servers_->received(), before);
  }
}

TEST_F(MailTest, SettingsKeepThePasswordScrambledInAPrivateFile) {
  MailSettings s = To(2525);
  s.externalProgram = true;
  s.mailProgram = QStringLiteral("Thunderbird");
  s.authenticationType = 1;
  s.serverUser = QStringLiteral("ola");
  s.serverPassword = U("hemmelig ø&1");
  s.requireTls = true;
  s.logSmtp = true;
  WriteMailSettings(s);
  QFile file(Settings().UserFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_FALSE(text.contains(U("hemmelig")));
  EXPECT_TRUE(text.contains(QStringLiteral("ServerPassword=z")));
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(file.fileName()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const MailSettings back = ReadMailSettings();
  EXPECT_EQ(back.serverPassword, s.serverPassword);
  EXPECT_EQ(back.serverName, s.serverName);
  EXPECT_EQ(back.mailProgram, s.mailProgram);
  EXPECT_TRUE(back.externalProgram && back.requireTls && back.logSmtp && !back.smartSmtp);
  EXPECT_EQ(back.authenticationType, 1);

  // A password an older file kept as typed still logs in.
  UseUserSettings();
  PushSection(QStringLiteral("Smtp"));
  WriteString(QStringLiteral("ServerPassword"), QStringLiteral("klartekst"));
  ResetSection();
  UseMainSettings();
  EXPECT_EQ(ReadMailSettings().serverPassword, QStringLiteral("klartekst"));
}

TEST(MailForms, RecipientsServersAndHeaders) {
  struct Split {
    const char* text;
    QStringList addresses;
    bool ok;
  };
  const Split splits[] = {
      {"kari@kunde.no", {QStringLiteral("kari@kunde.no")}, true},
      {" kari@kunde.no; per@kunde.no ,", {QStringLiteral("kari@kunde.no"), QStringLiteral("per@kunde.no")}, true},
      {"Kari Nordmann <kari@kunde.no>", {QStringLiteral("kari@kunde.no")}, true},
      {"", {}, false},
      {"kari", {}, false},
      {"kari@kunde.no\r\nRCPT TO:<x@y.no>", {}, false},
      {"kari@@kunde.no", {}, false},
      {"kari@kunde..no", {}, false},
  };
  for (const Split& c : splits) {
    SCOPED_TRACE(c.text);
    QStringList got;
    QString why;
    EXPECT_EQ(SplitRecipients(QString::fromUtf8(c.text), &got, &why), c.ok) << why.toStdString();
    if (c.ok) {
      EXPECT_EQ(got, c.addresses);
    }
  }
  struct Server {
    const char* text;
    const char* host;
    int port;
    bool ok;
  };
  const Server servers[] = {{"smtp.fjordtre.no", "smtp.fjordtre.no", 25, true},
                            {"smtp.fjordtre.no:587", "smtp.fjordtre.no", 587, true},
                            {"[::1]:2525", "::1", 2525, true},
                            {"smtp.fjordtre.no:0", "", 0, false},
                            {"smtp.fjordtre.no:99999", "", 0, false},
                            {"smtp fjordtre", "", 0, false}};
  for (const Server& c : servers) {
    SCOPED_TRACE(c.text);
    QString host;
    int port = 0;
    EXPECT_EQ(ParseServerAddress(QString::fromUtf8(c.text), &host, &port), c.ok);
    if (c.ok) {
      EXPECT_EQ(host, QString::fromUtf8(c.host));
      EXPECT_EQ(port, c.port);
    }
  }
  // Encoded words stay within the line length and split no character.
  const QByteArray folded = EncodeHeaderText(QString(60, QChar(0x00F8)));
  for (const QByteArray& line : folded.split('\n')) EXPECT_LE(line.size(), 76);
  EXPECT_EQ(EncodeHeaderText(QStringLiteral("Ordre 12")), QByteArray("Ordre 12"));
}

TEST(MailForms, WhatTheMailProgramsGet) {
  const QString pdf = QStringLiteral("/home/kari/PDF/O1001.PDF");
  struct Case {
    const char* program;
    QString recipient, subject, body, attachment, xdg;
    QString expectProgram;
    QStringList expectArgs;
    QString expectAddress;
  };
  const Case cases[] = {
      // Any other program without xdg-email: the mailto address, "?" always there.
      {"Outlook", QStringLiteral("kari@kunde.no"), {}, {}, {}, {}, {}, {}, QStringLiteral("mailto:kari@kunde.no?")},
      // All three, in the order subject, body, attachment, percent-encoded.
      {"Standardprogram for operativsystemet", QStringLiteral("kari@kunde.no"), U("Ordre 1001 & co"), U("Hei\nmvh Åse"),
       pdf, {}, {}, {},
       QStringLiteral("mailto:kari@kunde.no?subject=Ordre%201001%20%26%20co&body=Hei%0D%0Amvh%20%C3%85se&attachment=/home/kari/PDF/O1001.PDF")},
      {"", QStringLiteral("kari@kunde.no?cc=x@y.no"), QStringLiteral("a=b"), {}, {}, {}, {}, {},
       QStringLiteral("mailto:kari@kunde.no%3Fcc%3Dx@y.no?subject=a%3Db")},
      // With xdg-email: an argument list, no shell.
      {"Outlook", QStringLiteral("kari@kunde.no"), U("Faktura 7; rm -rf ~"), QStringLiteral("$(id)"), pdf,
       QStringLiteral("/usr/bin/xdg-email"), QStringLiteral("/usr/bin/xdg-email"),
       {QStringLiteral("--utf8"), QStringLiteral("--subject"), U("Faktura 7; rm -rf ~"), QStringLiteral("--body"),
        QStringLiteral("$(id)"), QStringLiteral("--attach"), pdf, QStringLiteral("kari@kunde.no")},
       {}},
      {"Lotus Notes", QStringLiteral("kari@kunde.no"), QStringLiteral("Ordre 1"), QStringLiteral("x"), pdf, {},
       QStringLiteral("notes"), {QStringLiteral("mailto:kari@kunde.no")}, {}},
      {"Thunderbird", QStringLiteral("kari@kunde.no"), QStringLiteral("Ordre 1"), {}, QStringLiteral("C:\\PDF\\O1.PDF"), {},
       QStringLiteral("thunderbird"),
       {QStringLiteral("-compose"), QStringLiteral("to='kari@kunde.no',subject='Ordre 1',attachment='C:\\PDF\\O1.PDF'")}, {}},
      {"SeaMonkey", QStringLiteral("kari@kunde.no"), QStringLiteral("Ordre 1"), QStringLiteral("Hei"),
       QStringLiteral("C:\\PDF\\O1.PDF"), {}, QStringLiteral("seamonkey"),
       {QStringLiteral("-compose"),
        QStringLiteral("to='kari@kunde.no',subject=Ordre 1,body='Hei',attachment='file:///C:/PDF/O1.PDF'")},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.recipient.toStdString());
    const MailProgramLaunch l =
        MailProgramCommand(QString::fromUtf8(c.program), c.recipient, c.subject, c.body, c.attachment, c.xdg);
    EXPECT_EQ(l.program, c.expectProgram);
    EXPECT_EQ(l.arguments, c.expectArgs);
    EXPECT_EQ(l.address, c.expectAddress);
  }
}

}  // namespace
