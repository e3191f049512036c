// bedrivo-cli mail: a document printed by the PDF printer and sent to a real SMTP server on
// 127.0.0.1 as the staff user's mail settings say; the connection test.
#include "cli_fixture.h"
#include "support/mail_servers.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

using namespace bedrivo;

namespace {

// Each test runs the command-line tool as the staff user made in SetUp, sending to the plain port
// of the test mail servers, with PDFs written into this fixture's own temporary folder.
class MailCli : public test::WithMailServers<test::CliTest> {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // Stops here if the base setup already failed, so nothing below runs on a half-built database
    // or home folder.
    if (HasFatalFailure()) return;
    // The mail servers must be up before any test relies on them; their own error message explains
    // a failed start.
    ASSERT_TRUE(servers_->ok()) << servers_->error().toStdString();
    // Offers, purchase orders and contacts are emptied so that the documents and contacts made
    // below are the only ones the tool can find.
    for (const char* t : {"offer", "po", "contact"}) exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
    QFile ini(home.filePath(QStringLiteral("kvistel.ini")));
    // Append keeps the settings already in the ini file; the PDF folder line ends in a slash and
    // CRLF, like the rest of that file.
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write((QStringLiteral("PDF-mappe=") + pdfs.path() + QStringLiteral("/\r\n")).toUtf8());
    ini.close();
    // The seller gets every right plus full offer and po rights; its returned name also names the
    // user's own settings file in mailSettings.
    seller = staff(QStringLiteral("selger"), allRights() + QStringLiteral("offer=RWDI;\r\npo=RWDI;\r\n"));
    mailSettings(servers_->plainPort());
    // Two contacts: one with an address, used as the default recipient, and one with an empty
    // address, which drives the missing-address refusal and forces --to on po 6.
    kari = exec(QStringLiteral("INSERT INTO contact SET companyid=%1, realname='Kari Nordmann', email='kari@kunde.test'").arg(company));
    nobody = exec(QStringLiteral("INSERT INTO contact SET companyid=%1, realname='Uten Adresse', email=''").arg(company));
    product(QStringLiteral("P1"), 10, 250);
  }
  // The staff user's own settings file, as the setup window writes it.
  void mailSettings(int port) {
    QFile user(home.filePath(seller + QStringLiteral(".INI")));
    // Truncate lets a later call replace the server line completely, as the connection test does
    // when it switches to port 1.
    ASSERT_TRUE(user.open(QIODevice::WriteOnly | QIODevice::Truncate));
    user.write(QStringLiteral("[Email]\r\nPersonalEmail=salg@fjordtre.no\r\nEmailName=Fjordtre Salg\r\n[Smtp]\r\n"
                              "ServerName=127.0.0.1:%1\r\nSMTPAuthenticationType=0\r\n")
                   .arg(port)
                   .toUtf8());
  }
  // Inserts a document header with number, company, contact and status, plus one line of product
  // P1 with count 2, price 250 and sum 500.
  qint64 document(const char* table, const QString& number, qint64 contact, const QString& status) {
    const qint64 id = exec(QStringLiteral("INSERT INTO `%1` SET ordernumber=%2, companyid=%3, external_contact=%4, status=%5")
                               .arg(QLatin1String(table), db::SqlText(number))
                               .arg(company)
                               .arg(contact)
                               .arg(db::SqlText(status)));
    // Picks the item column that links the line to its document; any table other than orders,
    // invoice and po falls through to offerid.
    const char* link = QByteArray(table) == "orders" ? "orderid" : QByteArray(table) == "invoice" ? "invoiceid"
                       : QByteArray(table) == "po" ? "poid" : "offerid";
    exec(QStringLiteral("INSERT INTO items SET %1=%2, productcode='P1', producttext='Takstol', itemcount=2, price=250, "
                        "sum=500")
             .arg(QLatin1String(link))
             .arg(id));
    return id;
  }
  // Hex SHA-256 of the bytes, in the same form as the attachment digest the server reports.
  static QString sha256(const QByteArray& b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
  }

  QTemporaryDir pdfs;
  QString seller;
  qint64 kari = 0, nobody = 0;
};

TEST_F(MailCli, DocumentsGoAsTheirPdfWithTheStandardSubject) {
  document("orders", QStringLiteral("1001"), kari, QStringLiteral("Ikke startet"));
  document("invoice", QStringLiteral("7"), kari, QStringLiteral("Ikke fakturert"));
  document("offer", QStringLiteral("12"), kari, QStringLiteral("Ikke utsendt"));
  // The two purchase orders differ only in status and contact; the expected subjects show that
  // status "Prisforespørsel" gives that subject, while "Bestilt" gives "Bestilling 6".
  document("po", QStringLiteral("5"), kari, QStringLiteral("Prisforespørsel"));
  document("po", QStringLiteral("6"), nobody, QStringLiteral("Bestilt"));
  struct Case {
    const char* kind;
    const char* number;
    QStringList extra;
    const char* subject;
    const char* recipient;
    const char* file;
    const char* pdfText;
  };
  const Case cases[] = {
      {"order", "1001", {}, "Ordre 1001", "kari@kunde.test", "O1001.PDF", "ORDREBEKREFTELSE"},
      {"invoice", "7", {QStringLiteral("--to"), QStringLiteral("regnskap@kunde.test")}, "Faktura 7", "regnskap@kunde.test",
       "F7.PDF", "FAKTURA"},
      {"offer", "12", {}, "Tilbud 12", "kari@kunde.test", "T12.PDF", "TILBUD"},
      {"po", "5", {}, "Prisforespørsel", "kari@kunde.test", "B5.PDF", "Takstol"},
      {"po", "6", {QStringLiteral("--to"), QStringLiteral("lager@leverandor.test")}, "Bestilling 6", "lager@leverandor.test",
       "B6.PDF", "Takstol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    // The count is taken before each run, so message before+1 is the one this run sent.
    const int before = servers_->received();
    const test::CliRun r =
        run(seller, QStringList{QStringLiteral("mail"), QString::fromLatin1(c.kind), QString::fromLatin1(c.number)} + c.extra);
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    const QJsonObject got = servers_->message(before + 1);
    EXPECT_EQ(got.value(QStringLiteral("rcpt_tos")).toArray().at(0).toString(), QString::fromUtf8(c.recipient));
    const QJsonObject msg = got.value(QStringLiteral("message")).toObject();
    EXPECT_EQ(msg.value(QStringLiteral("subject")).toString(), QString::fromUtf8(c.subject));
    EXPECT_EQ(msg.value(QStringLiteral("from_name")).toString(), QStringLiteral("Fjordtre Salg"));
    const QJsonObject a = msg.value(QStringLiteral("attachments")).toArray().at(0).toObject();
    EXPECT_EQ(a.value(QStringLiteral("filename")).toString(), QString::fromLatin1(c.file));
    // The very file the PDF printer wrote, and a real document.
    QFile pdf(pdfs.filePath(QString::fromLatin1(c.file)));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Matching digests prove the attachment is the exact file the PDF printer left in the PDF
    // folder.
    EXPECT_EQ(a.value(QStringLiteral("sha256")).toString(), sha256(pdf.readAll()));
    // With "-" as its output, pdftotext writes the text to stdout, which is searched for the
    // document's heading or product text.
    const QString text =
        test::RunProgram(QStringLiteral("pdftotext"), {pdf.fileName(), QStringLiteral("-")}, home.path(), home.path()).out;
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.pdfText))) << text.toStdString();
  }
}

// Runtime refusals exit with 1; an unknown document kind is a usage error and exits with 2.
TEST_F(MailCli, RefusalsAreReportedAndNothingIsSent) {
  document("orders", QStringLiteral("1"), nobody, QStringLiteral("Ikke startet"));
  // The reader has only read rights on companies, so order 1 is refused with no access even though
  // an explicit recipient is given.
  const QString reader = staff(QStringLiteral("leser"), QStringLiteral("company=R;\r\n"));
  struct Case {
    const char* name;
    QString user;
    QStringList args;
    int exit;
    const char* errorPart;
  };
  const auto mail = [](QStringList more) { return QStringList{QStringLiteral("mail")} + more; };
  const Case cases[] = {
      {"contact without address", seller, mail({QStringLiteral("order"), QStringLiteral("1")}), 1, "har ingen epostadresse"},
      {"no such order", seller, mail({QStringLiteral("order"), QStringLiteral("999")}), 1, "Finner ikke ordre 999"},
      {"recipient refused", seller,
       mail({QStringLiteral("order"), QStringLiteral("1"), QStringLiteral("--to"), QStringLiteral("ukjent@kunde.test")}), 1,
       "550 5.1.1 Ukjent mottaker"},
      {"bad address", seller,
       mail({QStringLiteral("order"), QStringLiteral("1"), QStringLiteral("--to"), QStringLiteral("kari@")}), 1,
       "Ugyldig epostadresse"},
      {"no read right", reader, mail({QStringLiteral("order"), QStringLiteral("1"), QStringLiteral("--to"),
                                      QStringLiteral("kari@kunde.test")}),
       1, "Ingen tilgang"},
      {"unknown kind", seller, mail({QStringLiteral("ordre"), QStringLiteral("1")}), 2, "Bruk"},
  };
  // The count is taken once before all six runs, so an equal count afterwards shows that none of
  // them sent a message, including the one the server refuses with 550.
  const int before = servers_->received();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::CliRun r = run(c.user, c.args);
    EXPECT_EQ(r.exit, c.exit) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errorPart))) << r.err.toStdString();
  }
  EXPECT_EQ(servers_->received(), before);
}

TEST_F(MailCli, TheConnectionTestSaysWhetherTheServerAnswers) {
  test::CliRun r = run(seller, {QStringLiteral("mail"), QStringLiteral("test")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("Tilkoblet 127.0.0.1:"))) << r.out.toStdString();
  // Points the settings at port 1, where the connection is expected to fail; the error names both
  // host and port.
  mailSettings(1);
  r = run(seller, {QStringLiteral("mail"), QStringLiteral("test")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Kan ikke koble til: 127.0.0.1:1: "))) << r.err.toStdString();
}

}  // namespace
