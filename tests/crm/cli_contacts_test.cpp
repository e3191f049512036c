// bedrivo-cli contacts export/import: the real program against the test database. The
// batch files must be the very files the import and export screen writes, and read back
// into the same register.
#include "crm_db_fixture.h"
#include "support/program_run.h"
#include "registers/crm/contact_files.h"
#include "registers/crm/contact_register.h"


namespace bedrivo::crm {
namespace {

// Turns a UTF-8 literal into a QString, so the Norwegian texts in the expectations compare
// correctly.
QString U(const char* s) { return QString::fromUtf8(s); }

using CliRun = test::ProgramRun;

// Each test runs the real bedrivo-cli program as a separate process against the fixture's
// database. The staff account made in `SetUp` is the default user, and `TearDown` drops it again.
class CliContacts : public test::CrmDbTest {
 protected:
  void SetUp() override {
    test::CrmDbTest::SetUp();
    // Grants the staff account rights on both the contact and the company registers. Tests that
    // need a user without company rights create their own account.
    clerk = test::CreateStaffAccount(*sql, db_->name(), U("kontor"), U("contact=RWDI;\r\ncompany=RWDI;\r\n"));
  }
  // The account is dropped before the fixture's teardown runs, which presumably drops the database
  // itself.
  void TearDown() override {
    test::DropAccount(*sql, clerk);
    test::CrmDbTest::TearDown();
  }
  // Runs bedrivo-cli on this suite's database as the staff user, with its own settings folder.
  CliRun cli(QStringList args, bool withDatabase = true, const QString& user = QString()) {
    // With `withDatabase` false the caller supplies its own socket and database arguments, which
    // is how a failed login is tested.
    if (withDatabase) args << U("--socket") << test::TestServerSocket() << U("--database") << db_->name();
    // An empty `user` means the suite's clerk. Every account made in these tests shares the staff
    // password.
    args << U("--user") << (user.isEmpty() ? clerk : user) << U("--password") << U(test::kStaffPassword);
    // `env.path("cli")` gives the program a settings folder of its own, apart from the test
    // process.
    return test::RunProgram(QStringLiteral(BEDRIVO_CLI), args, env.path(U("cli")));
  }
  QString clerk;
  // Every contact's texts and company name, by name.
  QMap<QString, QString> contacts() {
    // Columns 1 to 10 are joined with "|" and keyed by column 0, the name. COALESCE turns a
    // contact without a company into an empty company name rather than NULL, so such a contact
    // still compares equal.
    QMap<QString, QString> out;
    db::Result r;
    EXPECT_TRUE(sql->query(U("SELECT realname, title, department, contact.email, home_email, internalphone, "
                             "mobilephone, homephone, contact.homepage, contact.object_text, "
                             "COALESCE(companyname, '') FROM contact LEFT JOIN company ON contact.companyid=company.id"),
                           r));
    for (int i = 0; i < r.rowCount(); ++i) {
      QStringList fields;
      for (int c = 1; c < 11; ++c) fields << r.value(i, c).toString();
      out.insert(r.value(i, 0).toString(), fields.join(U("|")));
    }
    return out;
  }
};

TEST_F(CliContacts, ExportsTheScreensFilesAndImportsThemBack) {
  const qint64 acme = insert(U("company"), {{"companyname", U("Bygg, Rør & Co; AS")}, {"telefax", U("22 33 44 55")},
                                            {"homepage", U("http://bygg.no")}});
  // The note mixes separators, a backslash, multi-byte letters and a CR LF break, and is padded
  // past 300 characters so that the export has to fold its lines.
  QString note = U("Første linje: æøå ÆØÅ € \\ ; ,\r\nAndre linje");
  while (note.size() < 300) note += U(" lang tekst som brettes");
  insert(U("contact"), {{"realname", U("Kari Nordmann Hansen")}, {"title", U("Daglig leder")},
                        {"department", U("Salg; Øst")}, {"email", U("kari@bygg.no")}, {"mobilephone", U("998 87 766")},
                        {"homepage", U("http://kari.no")},
                        {"object_text", note}, {"companyid", acme}, {"postalcode", U("0010")}, {"city", U("OSLO")}});
  insert(U("contact"), {{"realname", U("José Müller")}, {"home_email", U("jose@hjem.no")}, {"companyid", 0}});
  // The register is captured before export so that the import can later be compared with it field
  // by field.
  const QMap<QString, QString> before = contacts();
  ASSERT_EQ(before.size(), 2);

  // The same bytes as the screen's export of the same register.
  ASSERT_TRUE(SetContactFilter(*dm, QString()));
  const QString screenVcf = env.path(U("screen.vcf")), screenAdr = env.path(U("screen.adr"));
  ASSERT_TRUE(ExportContactsVCard(*dm, screenVcf).ok);
  ASSERT_TRUE(ExportContactsAddressFile(*dm, screenAdr).ok);

  const QString vcf = env.path(U("batch.vcf")), adr = env.path(U("batch.adr"));
  CliRun r = cli({U("contacts"), U("export"), U("--vcf"), vcf});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, U("2 kontakter eksportert til ") + vcf);
  // The batch export must write byte for byte the same file as the screen's export of the same
  // register.
  EXPECT_EQ(test::ReadAll(vcf), test::ReadAll(screenVcf));
  // The company name and the department share one ORG line, with their commas and semicolons
  // escaped.
  EXPECT_TRUE(test::ReadAll(vcf).contains("ORG:Bygg\\, R\xC3\xB8r & Co\\; AS;Salg\\; \xC3\x98st\r\n"));

  r = cli({U("contacts"), U("export"), U("--adr"), adr});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, U("2 kontakter eksportert til ") + adr);
  EXPECT_EQ(test::ReadAll(adr), test::ReadAll(screenAdr));
  EXPECT_TRUE(test::ReadAll(adr).startsWith("Opera Hotlist version 2.0\r\n"));

  // Into an empty register: the same contacts, tied to the same company by its name.
  ASSERT_TRUE(sql->exec(U("DELETE FROM contact")));
  r = cli({U("contacts"), U("import"), vcf});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, U("2 kontakter importert fra ") + vcf);
  EXPECT_EQ(contacts(), before);
  // The import did not create a second company, since the existing one matched the ORG name.
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM company")).toInt(), 1);
}

TEST_F(CliContacts, CreatesCompaniesOnlyWhenAsked) {
  const QString file = env.path(U("org.vcf"));
  // The card names a company that does not exist in the register.
  test::WriteAll(file, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ola\r\nORG:Ny Bedrift AS\r\nEND:VCARD\r\n");

  CliRun r = cli({U("contacts"), U("import"), file});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // Without `--create-companies` the contact is still imported, but with company id 0 and no new
  // company.
  EXPECT_EQ(one(U("SELECT companyid FROM contact WHERE realname='Ola'")).toInt(), 0);
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM company")).toInt(), 0);

  r = cli({U("contacts"), U("import"), file, U("--create-companies")});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // The count of created companies is printed on a second output line.
  EXPECT_EQ(r.out, U("1 kontakter importert fra ") + file + U("\n1 nye firmaer"));
  const qint64 company = one(U("SELECT id FROM company WHERE companyname='Ny Bedrift AS'")).toLongLong();
  ASSERT_NE(company, 0);
  EXPECT_EQ(one(U("SELECT companyid FROM contact WHERE realname='Ola' ORDER BY id DESC LIMIT 1")).toLongLong(),
            company);
}

TEST_F(CliContacts, FailuresAndWrongUsage) {
  insert(U("contact"), {{"realname", U("Kari")}});
  const QString rejected = env.path(U("rejected.vcf"));
  // The first card's name is 70 characters, too long for its column, so the database refuses it.
  // The second card imports normally.
  test::WriteAll(rejected, "BEGIN:VCARD\r\nFN:" + QByteArray(70, 'x') + "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Ok\r\n"
                           "END:VCARD\r\n");
  const QString missing = env.path(U("nope.vcf"));
  const QString unwritable = env.path(U("no/such/folder/x.vcf"));
  // Exit code 2 marks wrong usage, with the usage text on stderr. Exit code 1 marks a run that
  // started but failed.
  const struct {
    QStringList args;
    bool withDatabase;
    int code;
    const char* stderrHas;
  } cases[] = {
      {{U("contacts"), U("export"), U("--vcf"), U("a.vcf"), U("--adr"), U("a.adr")}, true, 2, "Bruk:"},
      {{U("contacts"), U("export")}, true, 2, "Bruk:"},
      {{U("contacts"), U("import")}, true, 2, "Bruk:"},
      {{U("contacts"), U("import"), U("a.vcf"), U("b.vcf")}, true, 2, "Bruk:"},
      {{U("contacts"), U("rename")}, true, 2, "Bruk:"},
      {{U("contacts"), U("import"), missing}, true, 1, "Feil under åpning av "},
      {{U("contacts"), U("export"), U("--vcf"), unwritable}, true, 1, "Feil under oppretting av ny fil: "},
      // One card the database refuses: the rest is imported, the run still fails.
      {{U("contacts"), U("import"), rejected}, true, 1, "1 kontakter ble ikke importert"},
      {{U("contacts"), U("export"), U("--vcf"), env.path(U("x.vcf")), U("--socket"), test::TestServerSocket(),
        U("--database"), U("finnes_ikke_db")},
       false, 1, "Innloggingen mislyktes"},
  };
  // Every run goes to the same database, so any contact a case imports stays for the cases after
  // it.
  for (const auto& c : cases) {
    const CliRun r = cli(c.args, c.withDatabase);
    const std::string what = c.args.join(U(" ")).toStdString();
    EXPECT_EQ(r.exit, c.code) << what << "\n" << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(U(c.stderrHas))) << what << "\n" << r.err.toStdString();
  }
  // A failed export leaves no partial file behind.
  EXPECT_FALSE(QFile::exists(unwritable));
  // Of all the runs, only the rejected file's valid card added a contact.
  EXPECT_EQ(column(U("SELECT realname FROM contact ORDER BY id")), (QStringList{U("Kari"), U("Ok")}));
}

// Deleting from scripts follows the registers' rules: a company with documents stays
// (exit 1, the message on stderr), its contacts go only with --with-contacts, a contact on
// documents only with --unlink.
TEST_F(CliContacts, DeletesFollowTheRegistersRules) {
  // These tables are emptied first, so the only documents tied to the new company and contact are
  // the orders inserted below.
  for (const char* t : {"invoice", "po", "entries", "project"}) ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
  const qint64 busy = insert(U("company"), {{U("companyname"), U("Travel AS")}});
  // `busy` gets one order, which is what makes the refusal say "1 ordre".
  insert(U("orders"), {{U("companyid"), busy}});
  const qint64 firm = insert(U("company"), {{U("companyname"), U("Fjord Sjømat AS")}});
  const qint64 kari = insert(U("contact"), {{U("realname"), U("Kari")}, {U("companyid"), firm}});
  insert(U("orders"), {{U("external_contact"), kari}});
  const auto id = [](qint64 n) { return QString::number(n); };

  CliRun r = cli({U("companies"), U("delete"), id(busy)});
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(U("Firmaet har 1 ordre og kan ikke slettes."))) << r.err.toStdString();
  // `firm` has no documents, but it still has Kari as a contact, so it is refused without
  // `--with-contacts`.
  r = cli({U("companies"), U("delete"), id(firm)});
  EXPECT_EQ(r.exit, 1) << r.err.toStdString();
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM company")).toInt(), 2);
  // Kari is the external contact on an order, so a plain delete is refused and the contact count
  // stays at 1.
  r = cli({U("contacts"), U("delete"), id(kari)});
  EXPECT_EQ(r.exit, 1) << r.err.toStdString();
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM contact")).toInt(), 1);
  // `--unlink` clears Kari from the order and then deletes her.
  r = cli({U("contacts"), U("delete"), id(kari), U("--unlink")});
  EXPECT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM orders WHERE external_contact=%1").arg(kari)).toInt(), 0);
  // With Kari gone, `firm` has neither contacts nor documents left, and deleting it succeeds.
  r = cli({U("companies"), U("delete"), id(firm)});
  EXPECT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM company WHERE id=%1").arg(firm)).toInt(), 0);
  // An id that is not a number is wrong usage (2). An unknown number is a failure (1).
  EXPECT_EQ(cli({U("companies"), U("delete"), U("x")}).exit, 2);
  EXPECT_EQ(cli({U("companies"), U("delete"), U("999999")}).exit, 1);
}

// What the import could not do is reported and fails the run; a UTF-16 file is read, a
// binary or endless one is refused by name.
TEST_F(CliContacts, ReportsWhatItDidNotImport) {
  const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Åse Ødegård\r\nORG:Ukjent Firma AS\r\nEND:VCARD\r\n";
  const QString utf16 = env.path(U("utf16.vcf")), binary = env.path(U("bilde.vcf")), org = env.path(U("org.vcf"));
  // The file starts with the UTF-16 little-endian byte order mark.
  QByteArray wide("\xFF\xFE");
  for (const QChar ch : QString::fromUtf8(card)) {
    // Each QChar is written low byte first, then high byte. Every character of the card fits in
    // one code unit.
    wide.append(static_cast<char>(ch.unicode() & 0xFF)).append(static_cast<char>(ch.unicode() >> 8));
  }
  test::WriteAll(utf16, wide);
  // A short binary header followed by 4000 zero bytes, which the import must refuse rather than
  // scan for cards.
  test::WriteAll(binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(4000, '\0'));
  test::WriteAll(org, card);
  // Asked to create the company, by a user who may not: the contact is not imported either.
  const QString noCompanies = test::CreateStaffAccount(*sql, db_->name(), U("kun"), U("contact=RWDI;\r\n"));

  // The UTF-16 file is read like any UTF-8 one, and its one card is imported.
  CliRun r = cli({U("contacts"), U("import"), utf16});
  EXPECT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, U("1 kontakter importert fra ") + utf16);
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM contact WHERE realname='Åse Ødegård'")).toInt(), 1);

  const struct {
    QStringList args;
    QString user;
    const char* says;
  } cases[] = {
      {{U("contacts"), U("import"), binary}, QString(), "er ikke en vCard-fil (binære data)"},
      {{U("contacts"), U("import"), U("/dev/zero")}, QString(), "/dev/zero er større enn 64 MB"},
      {{U("contacts"), U("import"), org, U("--create-companies")}, noCompanies,
       "firmaet Ukjent Firma AS finnes ikke, og brukeren har ikke skrivetilgang til firmaregisteret"},
  };
  for (const auto& c : cases) {
    // The third case runs as the account without company rights, so `--create-companies` cannot be
    // honoured.
    r = cli(c.args, true, c.user);
    EXPECT_EQ(r.exit, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(U(c.says))) << r.err.toStdString();
  }
  // After the three refused runs, only the contact from the UTF-16 file is in the register, and no
  // company was created.
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM contact")).toInt(), 1);
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM company")).toInt(), 0);
  test::DropAccount(*sql, noCompanies);
}

}  // namespace
}  // namespace bedrivo::crm
