// vCard and address-file export and vCard import against the real database: round trips
// of awkward data, old and broken files, companies named by ORG, and one exported file
// read by an independent vCard parser (ical.js under node).
#include "crm_db_fixture.h"
#include "registers/crm/contact_files.h"
#include "registers/crm/contact_register.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace bedrivo::crm {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// The compared columns leave out `id` and `companyid`, so rows re-created by an import compare
// equal despite their new ids. The company is compared by its name instead.
const char* const kColumns[] = {"realname",     "title",        "department",    "email",     "home_email",
                                "internalphone", "mobilephone", "homephone",     "homepage",  "object_text"};

class ContactFiles : public test::CrmDbTest {
 protected:
  // Every contact as "column=value" lines, by name, for comparing before and after.
  QMap<QString, QStringList> snapshot() {
    QMap<QString, QStringList> out;
    db::Result r;
    EXPECT_TRUE(sql->query(QStringLiteral("SELECT contact.*, companyname FROM contact LEFT JOIN company ON "
                                          "contact.companyid=company.id"),
                           r));
    for (int i = 0; i < r.rowCount(); ++i) {
      QStringList fields;
      for (const char* c : kColumns) fields << QLatin1String(c) + QLatin1Char('=') + r.value(i, QLatin1String(c)).toString();
      fields << QStringLiteral("companyname=") + r.value(i, QStringLiteral("companyname")).toString();
      out.insert(r.value(i, QStringLiteral("realname")).toString(), fields);
    }
    return out;
  }
  // Over 400 characters with separators, a backslash and multi-byte letters, so folding must split
  // lines without cutting a character.
  QString longNote() {
    QString note = U("Første linje med æøå ÆØÅ og € – «sitat»\r\nAndre linje; med semikolon, komma og \\ skråstrek\r\n");
    while (note.size() < 400) note += U("Lang tekst som må brettes over flere linjer uten å dele tegn. ");
    return note;
  }
};

TEST_F(ContactFiles, RoundTripOfAwkwardData) {
  const qint64 acme = insert(U("company"), {{"companyname", U("Bygg, Rør & Co; AS")}, {"telefax", U("22 33 44 55")},
                                            {"homepage", U("http://bygg.no")}});
  insert(U("contact"), {{"realname", U("Kari Nordmann Hansen")}, {"title", U("Daglig leder")},
                        {"department", U("Salg; Øst")}, {"email", U("kari@bygg.no")}, {"home_email", U("kari@hjem.no")},
                        {"internalphone", U("+47 22 33 44 55")}, {"mobilephone", U("998 87 766")},
                        {"homephone", U("12 34 56 78")}, {"homepage", U("http://kari.no")},
                        {"object_text", longNote()}, {"companyid", acme}});
  // A contact with company id 0, so its card has no company lines. Its one-word name also becomes
  // the family name alone.
  insert(U("contact"), {{"realname", U("Madonna")}, {"object_text", U("a;b")}, {"companyid", 0}});
  // Backslashes in the title and the three different line-break forms in the note all have to
  // survive the round trip.
  insert(U("contact"), {{"realname", U("José Müller-Øvrebø, jr.")}, {"title", U("C:\\temp\\n")},
                        {"object_text", U("linje1\nlinje2\rlinje3")}});
  const QMap<QString, QStringList> before = snapshot();
  ASSERT_TRUE(SetContactFilter(*dm, QString()));

  const QString file = env.exportFolder() + U("contacts.vcf");
  EXPECT_EQ(DefaultVCardFile(), file);
  QStringList written;
  const ContactFileResult out =
      ExportContactsVCard(*dm, file, [&](const QString& name, int, int total) {
        written << name;
        EXPECT_EQ(total, 3);
      });
  ASSERT_TRUE(out.ok) << out.error.toStdString();
  EXPECT_EQ(out.contacts, 3);
  EXPECT_EQ(written.size(), 3);

  const QByteArray bytes = test::ReadAll(file);
  // UTF-8 throughout; lines end in CR LF and none is longer than 75 octets.
  EXPECT_TRUE(bytes.contains("FN:Kari Nordmann Hansen\r\nN:Hansen;Kari Nordmann;;;\r\n"));
  EXPECT_TRUE(bytes.contains("FN:Madonna\r\nN:Madonna;;;;\r\n"));
  EXPECT_TRUE(bytes.contains("NOTE:a\\;b\r\n"));
  EXPECT_TRUE(bytes.contains("ORG:Bygg\\, R\xC3\xB8r & Co\\; AS;Salg\\; \xC3\x98st\r\n"));
  EXPECT_TRUE(bytes.contains("TEL;TYPE=WORK;TYPE=FAX:22 33 44 55\r\nURL;TYPE=WORK:http://bygg.no\r\n"));
  EXPECT_TRUE(bytes.contains("\xC3\xA6\xC3\xB8\xC3\xA5 \xC3\x86\xC3\x98\xC3\x85 og \xE2\x82\xAC"));
  EXPECT_TRUE(bytes.contains("TITLE:C:\\\\temp\\\\n\r\n"));
  // Splitting on LF leaves the CR on each line, so the 75-octet limit shows up here as 76.
  for (const QByteArray& line : bytes.split('\n')) EXPECT_LE(line.size(), 76) << line.constData();
  // If every "\n " is also "\r\n ", every folded continuation line follows a full CR LF.
  EXPECT_EQ(bytes.count("\r\n "), bytes.count("\n ")) << "continuations follow CR LF";

  // Back in, into an empty register: the same contacts, tied to the same company again.
  ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM contact")));
  const ContactFileResult in = ImportContactsVCard(*dm, file, false);
  ASSERT_TRUE(in.ok) << in.error.toStdString();
  EXPECT_EQ(in.contacts, 3);
  EXPECT_TRUE(in.rejected.isEmpty()) << in.rejected.join(U("\n")).toStdString();
  EXPECT_EQ(in.companiesCreated, 0);
  QMap<QString, QStringList> expected = before;
  // Stored texts keep line breaks as CR LF.
  for (QStringList& fields : expected)
    for (QString& f : fields) f.replace(U("\r\n"), U("\n")).replace(U("\r"), U("\n")).replace(U("\n"), U("\r\n"));
  EXPECT_EQ(snapshot(), expected);
  // The import also reloaded the screen's contact list.
  EXPECT_EQ(dm->ContactQuery().rowCount(), 3);
  // A clean import shows no message to the user.
  EXPECT_TRUE(env.answers->messages().isEmpty()) << env.answers->messages().join(U("\n")).toStdString();
}

TEST_F(ContactFiles, OldAndBrokenFiles) {
  // Windows-1252 text with the Norwegian letters in UTF-8 (as older exports wrote), a card
  // without END:VCARD followed by another one, and a last card cut off at the end.
  const QByteArray file =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bj\xC3\xB8rn Caf\xE9\r\nTEL;TYPE=CELL:90000000\r\n"
      "BEGIN:VCARD\r\nFN:Second\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:Last \x80\r\nNOTE:cut off\r\n";
  const QString path = env.path(U("old.vcf"));
  test::WriteAll(path, file);
  ASSERT_TRUE(SetContactFilter(*dm, QString()));
  // With no open company, cards without ORG get company id 0.
  App().doc.CurrentCompanyId = 0;
  const ContactFileResult r = ImportContactsVCard(*dm, path, false);
  ASSERT_TRUE(r.ok);
  // All three cards are imported: the first ends where the next BEGIN starts, and the last ends at
  // the end of the file.
  EXPECT_EQ(r.contacts, 3);
  EXPECT_EQ(column(U("SELECT realname FROM contact ORDER BY id")),
            (QStringList{U("Bjørn Café"), U("Second"), U("Last €")}));
  EXPECT_EQ(one(U("SELECT mobilephone FROM contact WHERE realname=?"), {U("Bjørn Café")}).toString(), U("90000000"));
  EXPECT_EQ(one(U("SELECT object_text FROM contact WHERE realname='Last €'")).toString(), U("cut off"));

  // No card at all: nothing happens.
  test::WriteAll(path, "just text\r\n");
  const ContactFileResult none = ImportContactsVCard(*dm, path, false);
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(none.contacts, 0);
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM contact")).toInt(), 3);

  // A missing file: the file error.
  const ContactFileResult missing = ImportContactsVCard(*dm, env.path(U("nope.vcf")), false);
  EXPECT_FALSE(missing.ok);
  ASSERT_EQ(env.answers->messages().size(), 1);
  EXPECT_TRUE(env.answers->messages()[0].startsWith(U("FEIL: Feil under åpning av ") + env.path(U("nope.vcf")) +
                                                   U("  (FEILNR.: ")));

  // A card the database refuses (a name longer than the column) is reported and skipped.
  env.answers->clear();
  // The same two cards as in the command-line test: one refused, one imported.
  test::WriteAll(path, "BEGIN:VCARD\r\nFN:" + QByteArray(70, 'x') + "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Ok\r\nEND:VCARD\r\n");
  const ContactFileResult partly = ImportContactsVCard(*dm, path, false);
  EXPECT_TRUE(partly.ok);
  EXPECT_EQ(partly.contacts, 1);
  ASSERT_EQ(partly.rejected.size(), 1);
  // The rejected entry is prefixed with the line on which its card begins.
  EXPECT_TRUE(partly.rejected[0].startsWith(U("Linje 1: "))) << partly.rejected[0].toStdString();
  EXPECT_EQ(env.answers->messages().size(), 1);
}

TEST_F(ContactFiles, CompaniesNamedByOrg) {
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme AS")}});
  insert(U("company"), {{"companyname", U("Sor AS")}});
  const qint64 other = insert(U("company"), {{"companyname", U("Other")}});
  // The company table is filtered and positioned on `other`, so the test can check afterwards that
  // the ORG look-ups left it where it was.
  db::Dataset& companies = dm->CompanyTable();
  ASSERT_TRUE(db::OpenTable(companies));
  ASSERT_TRUE(companies.setFilter(U("id=%1").arg(other)));
  ASSERT_TRUE(companies.locate(other));
  const QString path = env.path(U("org.vcf"));
  test::WriteAll(path,
                 "BEGIN:VCARD\r\nFN:A\r\nORG:ACME as;Lager\r\nEND:VCARD\r\n"
                 "BEGIN:VCARD\r\nFN:B\r\nORG:S\xC3\xB8r AS\r\nEND:VCARD\r\n"
                 "BEGIN:VCARD\r\nFN:C\r\nORG:s\xC3\xB8r as\r\nEND:VCARD\r\n"
                 "BEGIN:VCARD\r\nFN:D\r\nORG:\r\nEND:VCARD\r\n"
                 "BEGIN:VCARD\r\nFN:E\r\nEND:VCARD\r\n");
  ASSERT_TRUE(SetContactFilter(*dm, QString()));
  // Cards without ORG go to the open company. Card D has an empty ORG and still gets 0.
  App().doc.CurrentCompanyId = static_cast<int>(other);  // E has no ORG: it belongs to the open company

  // Not creating: the unknown company gives 0 ("Sør" is not "Sor").
  ContactFileResult r = ImportContactsVCard(*dm, path, false);
  ASSERT_TRUE(r.ok);
  const auto companyOf = [this](const char* name) {
    return one(U("SELECT companyid FROM contact WHERE realname=? ORDER BY id DESC LIMIT 1"), {U(name)}).toLongLong();
  };
  // The name is matched ignoring case ("ACME as" finds "Acme AS"), and the second ORG part becomes
  // the department.
  EXPECT_EQ(companyOf("A"), acme);
  EXPECT_EQ(one(U("SELECT department FROM contact WHERE realname='A'")).toString(), U("Lager"));
  EXPECT_EQ(companyOf("B"), 0);
  EXPECT_EQ(companyOf("C"), 0);
  EXPECT_EQ(companyOf("D"), 0);
  EXPECT_EQ(companyOf("E"), other);
  // The shared company table was not moved by the look-ups.
  EXPECT_EQ(companies.filter(), U("id=%1").arg(other));
  EXPECT_EQ(companies.currentId(), other);

  // Creating without the right to write companies: still none created.
  readOnlyUser(U("company"));
  App().user.CurrentUserRights += U("contact=RWI;\n");
  r = ImportContactsVCard(*dm, path, true);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.companiesCreated, 0);
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM company")).toInt(), 3);

  // With the right: one company for both spellings, with the new-record header values.
  App().user.AdministratorMode = true;
  r = ImportContactsVCard(*dm, path, true);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.companiesCreated, 1);
  // The binary collation finds the exact spelling from card B, which was the one used to create
  // the company.
  const qint64 sor = one(U("SELECT id FROM company WHERE companyname=? COLLATE utf8mb4_bin"), {U("Sør AS")}).toLongLong();
  ASSERT_NE(sor, 0);
  EXPECT_EQ(companyOf("B"), sor);
  EXPECT_EQ(companyOf("C"), sor);
  EXPECT_EQ(one(U("SELECT CONCAT(user,'/',usergroup,'/',rwx_all) FROM company WHERE id=?"), {sor}).toString(),
            U("7/100/0"));
}

// A file of many cards goes to the server in statements of many rows: a card the server
// refuses in the middle of one is reported by its line and the others of that statement
// are imported; a failure that is not a card's own (another workstation holding a row the
// import waits for) keeps nothing of the import, companies made by it included.
TEST_F(ContactFiles, ABadCardInTheMiddleOfALargeFile) {
  // 1200 cards with three bad ones spread far apart, which gives a failing row inside more than
  // one multi-row statement.
  constexpr int kCards = 1200;
  const QSet<int> bad = {1, 700, 1101};  // too long a name for its column
  QByteArray file;
  for (int k = 0; k < kCards; ++k) {
    const QByteArray name = bad.contains(k) ? QByteArray(70, 'x') : "Kontakt " + QByteArray::number(k);
    // Card k belongs to "Firma k%10", so the import has to create ten companies.
    file += "BEGIN:VCARD\r\nFN:" + name + "\r\nORG:Firma " + QByteArray::number(k % 10) + "\r\nEND:VCARD\r\n";
  }
  const QString path = env.path(U("mange.vcf"));
  test::WriteAll(path, file);
  ASSERT_TRUE(SetContactFilter(*dm, QString()));
  App().user.AdministratorMode = true;
  int progressed = 0;
  const ContactFileResult r =
      ImportContactsVCard(*dm, path, true, [&](const QString&, int done, int total) {
        // Progress comes once per card, counted from 1, always with the full card count as total.
        EXPECT_EQ(done, ++progressed);
        EXPECT_EQ(total, kCards);
      });
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(progressed, kCards);
  EXPECT_EQ(r.contacts, kCards - 3);
  EXPECT_EQ(r.companiesCreated, 10);
  ASSERT_EQ(r.rejected.size(), 3);
  int i = 0;
  for (const int k : {1, 700, 1101}) {
    EXPECT_TRUE(r.rejected[i++].startsWith(U("Linje %1: Data too long for column 'realname'").arg(4 * k + 1)))
        << r.rejected[i - 1].toStdString();
  }
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM contact")).toInt(), kCards - 3);
  EXPECT_EQ(one(U("SELECT COUNT(DISTINCT realname) FROM contact WHERE realname LIKE 'Kontakt %'")).toInt(), kCards - 3);
  // SUBSTRING from position 9 drops "Kontakt " and leaves the number. For example, "Kontakt 57"
  // gives 57 % 10 = 7, which must be the contact of "Firma 7".
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM contact c JOIN company f ON f.id=c.companyid WHERE "
                  "f.companyname=CONCAT('Firma ', SUBSTRING(c.realname, 9) % 10)")).toInt(),
            kCards - 3);
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM company")).toInt(), 10);
  // The list was read again once the import was done.
  EXPECT_EQ(dm->ContactQuery().rowCount(), kCards - 3);

  // The second import waits for a row another workstation holds at its 900th card, in its
  // second statement, until the server gives up: nothing of it is kept.
  ASSERT_TRUE(sql->exec(U("CREATE TABLE held (id int PRIMARY KEY) ENGINE=InnoDB")));
  ASSERT_TRUE(sql->exec(U("INSERT INTO held VALUES (1)")));
  // Inserting card 900 makes the trigger update the row held by the other connection, so the
  // import's statement waits on that lock.
  ASSERT_TRUE(sql->exec(U("CREATE TRIGGER contact_waits BEFORE INSERT ON contact FOR EACH ROW "
                          "IF NEW.realname='Kontakt 900' THEN UPDATE held SET id=1 WHERE id=1; END IF")));
  db::Connection other;
  ASSERT_TRUE(other.open(db_->params()));
  ASSERT_TRUE(other.exec(U("START TRANSACTION")));
  ASSERT_TRUE(other.exec(U("UPDATE held SET id=1 WHERE id=1")));
  // Only the import's own session waits at most one second before the server gives up.
  ASSERT_TRUE(dm->connection().exec(U("SET SESSION innodb_lock_wait_timeout=1")));
  // New company names make the second import create companies, so the test can check that these
  // are rolled back too.
  test::WriteAll(path, file.replace("Firma ", "Nytt firma "));
  env.answers->clear();
  const ContactFileResult failed = ImportContactsVCard(*dm, path, true);
  // The other connection releases its lock only after the import has returned, and then the
  // trigger and table are dropped.
  ASSERT_TRUE(other.exec(U("ROLLBACK")));
  ASSERT_TRUE(sql->exec(U("DROP TRIGGER contact_waits")));
  ASSERT_TRUE(sql->exec(U("DROP TABLE held")));
  EXPECT_FALSE(failed.ok);
  EXPECT_TRUE(failed.error.startsWith(U("Importen kunne ikke lagres: Lock wait timeout"))) << failed.error.toStdString();
  ASSERT_EQ(env.answers->messages().size(), 1);
  // The counts are unchanged from the first import: neither the contacts nor the companies of the
  // failed import were kept.
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM contact")).toInt(), kCards - 3);
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM company")).toInt(), 10);
}

TEST_F(ContactFiles, AddressFile) {
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme")}, {"telefax", U("22 00 00 00")}});
  insert(U("contact"), {{"realname", U("Åse Ås")}, {"initials", U("ÅÅ")}, {"homepage", U("http://aase.no")},
                        {"object_text", U("to\r\nlinjer")}, {"email", U("a@b.no")}, {"home_email", U("a@hjem.no")},
                        {"mobilephone", U("900")}, {"postaladdress", U("")}, {"streetaddress", U("Gata 1")},
                        {"postalcode", U("0010")}, {"city", U("OSLO")}, {"companyid", acme}});
  // The exported ID is the contact's database id, so it is read back for the expected bytes.
  const qint64 id = one(U("SELECT id FROM contact")).toLongLong();
  ASSERT_TRUE(SetContactFilter(*dm, QString()));
  const QString file = DefaultAddressFile();
  const ContactFileResult r = ExportContactsAddressFile(*dm, file);
  ASSERT_TRUE(r.ok);
  // The expected bytes are fixed, down to the empty fields. The empty postal address still leaves
  // its separator before the street.
  const QByteArray expected = "Opera Hotlist version 2.0\r\nOptions: encoding = utf8, version=3\r\n\r\n#CONTACT\r\n"
                              "\tID=" + QByteArray::number(id) + "\r\n"
                              "\tNAME=\xC3\x85se \xC3\x85s\r\n\tURL=http://aase.no\r\n\tCREATED=\r\n"
                              "\tDESCRIPTION=to\x02\x02linjer\r\n\tSHORTNAME=\xC3\x85\xC3\x85\r\n\tACTIVE=YES\r\n"
                              "\tMAIL=a@b.no\x02\x02" "a@hjem.no\r\n\tPHONE=900\r\n\tFAX=22 00 00 00\r\n"
                              "\tPOSTALADDRESS=\x02\x02Gata 1\x02\x02" "0010 OSLO\r\n"
                              "\tPICTUREURL=\r\n\tICON=\r\n\tM2INDEXID=\r\n";
  EXPECT_EQ(test::ReadAll(file), expected);

  // A file that cannot be created.
  const ContactFileResult bad = ExportContactsAddressFile(*dm, env.path(U("no/such/folder/x.adr")));
  EXPECT_FALSE(bad.ok);
  ASSERT_EQ(env.answers->messages().size(), 1);
  EXPECT_TRUE(env.answers->messages()[0].startsWith(U("FEIL: Feil under oppretting av ny fil: ") +
                                                   env.path(U("no/such/folder/x.adr")) + U("  (")));
}

TEST_F(ContactFiles, IndependentParserReadsTheExport) {
  const QString node = QStandardPaths::findExecutable(U("node"));
  // Without node the parser check is skipped, not failed.
  if (node.isEmpty()) GTEST_SKIP() << "node is not installed: the check with an independent vCard parser is skipped";
  const QString npmDir = QStringLiteral(BEDRIVO_TEST_JS_DIR);
  QProcess install;
  install.start(U("bash"), {test::SourcePath(U("scripts/install-test-js")), npmDir});
  // The install script may take up to five minutes.
  ASSERT_TRUE(install.waitForFinished(300000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

  const qint64 acme = insert(U("company"), {{"companyname", U("Bygg, Rør; AS")}, {"telefax", U("22 33 44 55")}});
  // The postal address holds a comma, so the parser must keep it inside one ADR component.
  insert(U("contact"), {{"realname", U("Kåre Øst, jr. Ærlig")}, {"email", U("k@x.no")}, {"mobilephone", U("998 87 766")},
                        {"object_text", longNote().remove(QLatin1Char(';'))}, {"companyid", acme},
                        {"streetaddress", U("Gate 1")}, {"postaladdress", U("Pb 5, Sentrum")}, {"city", U("OSLO")},
                        {"postalcode", U("0010")}});
  ASSERT_TRUE(SetContactFilter(*dm, QString()));
  const QString file = env.path(U("check.vcf"));
  ASSERT_TRUE(ExportContactsVCard(*dm, file).ok);

  QProcess check;
  check.start(node, {test::SourcePath(U("tests/crm/vcard_check.cjs")), npmDir, file});
  ASSERT_TRUE(check.waitForFinished(60000));
  ASSERT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
  const QJsonArray cards = QJsonDocument::fromJson(check.readAllStandardOutput()).array();
  ASSERT_EQ(cards.size(), 1);
  const QJsonObject card = cards[0].toObject();
  // Reads the `value` of the i-th occurrence of a property from the JSON written by the check
  // script.
  const auto value = [&card](const char* name, int i = 0) {
    return card.value(QLatin1String(name)).toArray().at(i).toObject().value(U("value"));
  };
  const auto type = [&card](const char* name, int i = 0) {
    return card.value(QLatin1String(name)).toArray().at(i).toObject().value(U("type")).toString();
  };
  EXPECT_EQ(value("fn").toString(), U("Kåre Øst, jr. Ærlig"));
  // The N value lists the family name first and the given names second.
  EXPECT_EQ(value("n").toArray().at(0).toString(), U("Ærlig"));
  EXPECT_EQ(value("n").toArray().at(1).toString(), U("Kåre Øst, jr."));
  QString note = longNote().remove(QLatin1Char(';'));
  note.replace(U("\r\n"), U("\n"));
  EXPECT_EQ(value("note").toString(), note);
  EXPECT_EQ(value("org").toString(), U("Bygg, Rør; AS"));
  EXPECT_EQ(value("email").toString(), U("k@x.no"));
  EXPECT_EQ(type("email"), U("INTERNET,WORK"));
  ASSERT_EQ(card.value(U("tel")).toArray().size(), 2);
  EXPECT_EQ(value("tel", 0).toString(), U("998 87 766"));
  EXPECT_EQ(type("tel", 0), U("CELL"));
  EXPECT_EQ(value("tel", 1).toString(), U("22 33 44 55"));
  EXPECT_EQ(type("tel", 1), U("WORK,FAX"));
  const QJsonArray adr = value("adr").toArray();
  // The seven ADR components: post-office box, extended address, street, locality, region, postal
  // code and country.
  ASSERT_EQ(adr.size(), 7);
  EXPECT_EQ(adr.at(0).toString(), U("Pb 5, Sentrum"));
  EXPECT_EQ(adr.at(2).toString(), U("Gate 1"));
  EXPECT_EQ(adr.at(3).toString(), U("OSLO"));
  EXPECT_EQ(adr.at(5).toString(), U("0010"));
  // The UID is "BDV6-" followed by the contact's database id.
  EXPECT_EQ(value("uid").toString(), U("BDV6-%1").arg(one(U("SELECT id FROM contact")).toLongLong()));
}

}  // namespace
}  // namespace bedrivo::crm
