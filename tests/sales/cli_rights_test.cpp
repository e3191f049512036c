// Every bedrivo-cli command that works a register logs in as a staff user and needs the
// rights its screen needs: a user without rights, and a MySQL login without a staff row
// (which the desktop gives only the staff and database tools), get "Ingen tilgang" and
// nothing is written.
#include "cli_fixture.h"
#include "registers/sales/document_open.h"

using namespace bedrivo;

namespace {

class CliRights : public test::CliTest {};

// The seller, with every right, makes the data; two staff logins without usable rights then try
// every register command and must each be refused with no change.
TEST_F(CliRights, EveryRegisterCommandNeedsItsScreensRights) {
  product(QStringLiteral("P1"), 10, 100);
  exec(QStringLiteral("INSERT INTO contact SET realname='Kari', companyid=") + QString::number(company));
  const QString seller = staff(QStringLiteral("selger"), allRights());
  // Two orders are made and only order 2 is invoiced, so order 1 stays open for the deliver and
  // invoice commands below and the invoice made gets number 1.
  for (const char* line : {"P1:2", "P1:3"})
    ASSERT_EQ(run(seller, {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"),
                           QString::number(company), QStringLiteral("--line"), QString::fromLatin1(line)})
                  .exit,
              0);
  ASSERT_EQ(run(seller, {QStringLiteral("orders"), QStringLiteral("invoice"), QStringLiteral("2")}).exit, 0);

  // nobody has a staff row with an empty rights text; noRow keeps its MySQL login but loses its
  // staff row.
  const QString nobody = staff(QStringLiteral("ingen"), QString());
  const QString noRow = staff(QStringLiteral("utenrad"), allRights());
  exec(QStringLiteral("DELETE FROM users WHERE username=") + db::SqlText(noRow));

  // The card file feeds the import command, and out must still be missing after the refused
  // export.
  const QString vcf = home.filePath(QStringLiteral("inn.vcf")), out = home.filePath(QStringLiteral("ut.vcf"));
  QFile card(vcf);
  ASSERT_TRUE(card.open(QIODevice::WriteOnly));
  card.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ola\r\nORG:Nytt Firma AS\r\nEND:VCARD\r\n");
  card.close();
  // Packs the row counts and the changeable columns of products, lines, orders and invoices into
  // one string, so any write by a refused command changes it.
  const auto state = [this] {
    return one(QStringLiteral(
                   "SELECT CONCAT_WS('/', (SELECT COUNT(*) FROM orders), (SELECT COUNT(*) FROM invoice), "
                   "(SELECT COUNT(*) FROM entries), (SELECT COUNT(*) FROM contact), (SELECT COUNT(*) FROM company), "
                   "(SELECT GROUP_CONCAT(CONCAT(instock, ':', price, ':', IFNULL(ean, '')) ORDER BY id) FROM product), "
                   "(SELECT GROUP_CONCAT(CONCAT(IFNULL(volume, 0), ':', IFNULL(itemdelivered, 0)) ORDER BY id) "
                   "FROM items), (SELECT GROUP_CONCAT(CONCAT(status, ':', IFNULL(ordertotal, 0)) ORDER BY id) "
                   "FROM orders), (SELECT GROUP_CONCAT(status) FROM invoice))"))
        .toString();
  };
  // With every total at zero, a recalculated order total would show up as a change in state.
  exec(QStringLiteral("UPDATE orders SET ordertotal=0"));
  const QString before = state();

  const QList<QStringList> commands = {
      {QStringLiteral("orders"), QStringLiteral("create"), QStringLiteral("--company"), QString::number(company),
       QStringLiteral("--line"), QStringLiteral("P1:1")},
      {QStringLiteral("orders"), QStringLiteral("deliver"), QStringLiteral("1")},
      {QStringLiteral("orders"), QStringLiteral("invoice"), QStringLiteral("1")},
      {QStringLiteral("invoices"), QStringLiteral("approve"), QStringLiteral("1")},
      {QStringLiteral("invoices"), QStringLiteral("pay"), QStringLiteral("1")},
      {QStringLiteral("products"), QStringLiteral("recalculate")},
      {QStringLiteral("products"), QStringLiteral("generate-ean")},
      {QStringLiteral("products"), QStringLiteral("fix-text")},
      {QStringLiteral("products"), QStringLiteral("weight-price"), QStringLiteral("--group"), QStringLiteral("A"),
       QStringLiteral("--kilo-price"), QStringLiteral("10")},
      {QStringLiteral("lines"), QStringLiteral("sum"), QStringLiteral("--order"), QStringLiteral("1")},
      {QStringLiteral("lines"), QStringLiteral("deliver"), QStringLiteral("--order"), QStringLiteral("1")},
      {QStringLiteral("contacts"), QStringLiteral("export"), QStringLiteral("--vcf"), out},
      {QStringLiteral("contacts"), QStringLiteral("import"), vcf, QStringLiteral("--create-companies")},
      {QStringLiteral("print"), QStringLiteral("order"), QStringLiteral("1"), QStringLiteral("--pdf"), home.path()},
  };
  // Each refused user runs every command and must exit with 1 and print "Ingen tilgang" on stderr.
  for (const QString& user : {nobody, noRow}) {
    for (const QStringList& args : commands) {
      const std::string what = (user + QLatin1Char(' ') + args.join(QLatin1Char(' '))).toStdString();
      const test::CliRun r = run(user, args);
      EXPECT_EQ(r.exit, 1) << what << ": " << r.err.toStdString();
      EXPECT_TRUE(r.err.contains(QStringLiteral("Ingen tilgang"))) << what << ": " << r.err.toStdString();
    }
  }
  EXPECT_EQ(state(), before);
  EXPECT_FALSE(QFile::exists(out));
  // The refused print command must not leave the order's PDF file in the folder.
  EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("O1.PDF"))));

  // The same commands go through for the seller (a sample that shows the table is not
  // refusing everyone).
  test::CliRun r = run(seller, {QStringLiteral("contacts"), QStringLiteral("export"), QStringLiteral("--vcf"), out});
  EXPECT_EQ(r.exit, 0) << r.err.toStdString();
  r = run(seller, {QStringLiteral("products"), QStringLiteral("fix-text")});
  EXPECT_EQ(r.exit, 0) << r.err.toStdString();
}

// A query that fails is an error with the server's text, never "not found".
TEST(DocumentLookup, AFailedQueryIsNotNotFound) {
  // A connection that was never opened makes the lookup's query fail; it must return -1 and leave
  // the server error readable.
  db::Connection closed;
  EXPECT_EQ(sales::FindDocumentId(closed, sales::DocumentKind::Order, QStringLiteral("10718")), -1);
  EXPECT_FALSE(closed.lastError().isEmpty());
}

}  // namespace
