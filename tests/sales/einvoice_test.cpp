// Electronic invoices: every document written, for a table of invoices (mixed VAT, a
// discount, a credit note, a foreign currency, awkward texts, a fixed price), validates
// against its UBL schema (2.0 for EHF, 2.1 for Peppol BIS 3.0) with xmllint, and its sums
// add up the way the format's rules demand; missing values stop it; the command line writes
// the file whole or not at all.
#include "documents_fixture.h"
#include "registers/einvoice/einvoice.h"
#include "support/program_run.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>

using namespace bedrivo;

namespace {

// Non-ASCII literals such as Ø must be read as UTF-8; this keeps the long case tables short.
QString U(const char* s) { return QString::fromUtf8(s); }

// xmllint's verdict on a document against a schema of tests/data; empty when valid.
QString SchemaErrors(const QString& xml, const QString& schema) {
  // The XML goes through a temporary file because xmllint validates files; the folder is removed
  // on return.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("doc.xml"));
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write");
  f.write(xml.toUtf8());
  f.close();
  QProcess p;
  p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                       test::SourcePath(QStringLiteral("tests/data/") + schema), file});
  // Timeout or a write failure returns a non-empty text, so the caller's "empty means valid" check
  // fails too.
  if (!p.waitForFinished(60000)) return QStringLiteral("xmllint did not finish");
  // Only a normal exit with code 0 counts as valid; a crash or a non-zero code returns xmllint's
  // stderr.
  if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return QString();
  return QString::fromUtf8(p.readAllStandardError());
}

// The document's simple elements by path ("Invoice/cac:TaxTotal/cbc:TaxAmount"), in order,
// with their currencyID.
struct Element {
  // path joins qualified names from the root, prefixes included; currency is empty when the
  // element has no currencyID.
  QString path, text, currency;
};
// A stack of open element names builds each path. Every start element adds an entry, and non-blank
// text is appended to the entry added last, so text belongs to the innermost element opened before
// it. End elements pop the stack.
QList<Element> Elements(const QString& xml) {
  QList<Element> out;
  QXmlStreamReader r(xml);
  QStringList path;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      path << r.qualifiedName().toString();
      out.append({path.join(QLatin1Char('/')), QString(), r.attributes().value(QStringLiteral("currencyID")).toString()});
    } else if (r.isCharacters() && !r.isWhitespace() && !out.isEmpty()) {
      out.last().text += r.text().toString();
    } else if (r.isEndElement()) {
      path.removeLast();
    }
  }
  EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
  return out;
}
// Matching by suffix: "cac:TaxSubtotal/cbc:TaxAmount" finds subtotals at any depth, while a suffix
// that starts at the root, as in the document-level tax total below, excludes nested ones.
QStringList Values(const QList<Element>& e, const QString& pathEnd) {
  QStringList out;
  for (const Element& x : e)
    if (x.path.endsWith(pathEnd)) out << x.text;
  return out;
}
// Rounded to cents after adding, so sums of written two-decimal values compare exactly with
// EXPECT_DOUBLE_EQ; a text that is not a number adds 0.
double Sum(const QStringList& values) {
  double s = 0;
  for (const QString& v : values) s += v.toDouble();
  return std::round(s * 100) / 100;
}
double Cents(double v) { return std::round(v * 100) / 100; }

// Builds one line; sum is given separately from quantity × price, which is how a discount shows (3
// × 100 written as 270).
einvoice::Line L(qint64 id, const char* code, const char* text, double qty, double price, double sum, int vat,
                 const char* unit = "STK", const char* mark = "") {
  einvoice::Line l;
  l.id = id;
  l.code = U(code);
  l.text = U(text);
  l.quantity = qty;
  l.price = price;
  l.sum = sum;
  l.vatCode = vat;
  l.unit = U(unit);
  l.mark = U(mark);
  return l;
}

// A complete document without lines; each case copies it and changes only what it tests. The
// seller number's blanks and "NO…MVA" form are checked in the written output below.
einvoice::Document Base() {
  einvoice::Document d;
  d.number = U("10023");
  d.issueDate = QDate(2013, 9, 19);
  d.dueDate = QDate(2013, 10, 3);
  d.deliveryDate = QDate(2013, 9, 18);
  d.reference = U("Tilbygg Strandgata");
  d.paymentId = 523;
  d.seller = {U("Fjordtre AS"), U("Postboks 12"), U("Sjøgata 1"), U("BERGEN"), U("5003"), U("NO"), U("NO 923 456 783 MVA"),
              U("Ola Selger")};
  d.buyer = {U("Kunde AS"), QString(), U("Strandgata 4"), U("Bergen"), U("5013"), U("NO"), U("986064990"), U("Kari Nordmann")};
  d.deliveryAddress = {U("Kunde AS"), U("Byggeplass Nordnes"), U("5005 BERGEN")};
  d.account = U("1503.12.34567");
  return d;
}

struct Case {
  const char* name;
  einvoice::Document doc;
  bool credit = false;
};

// Order matters: TheDocumentsSayWhatTheInvoiceSays reaches the cases by index (0 mixed, 1 credit,
// 2 EUR, 3 awkward, 4 fixed, 5 empty).
QList<Case> Cases() {
  QList<Case> cases;
  {
    einvoice::Document d = Base();
    // VAT codes 0, 1 and 4 give three subtotals. Code 0 is taxed at 25 % on 270 + 975 − 50 = 1195
    // (298.75), code 1 at 15 % on 80 (12), and code 4 at 0 %.
    d.lines = {L(1, "A1", "Skrue", 3, 100, 270, 0, "STK", "1"),  // 10 % discount
               L(2, "M1", "Brød", 2, 40, 80, 1),
               L(3, "T1", "Arbeid", 1.5, 650, 975, 0, "TIM"),
               L(4, "F1", "Frakt uten moms", 1, 99.9, 99.9, 4),
               L(5, "R1", "Rabatt", 1, -50, -50, 0)};
    cases.append({"mixed VAT, a discount and a negative line", d});
  }
  {
    einvoice::Document d = Base();
    // Negative quantities and sums make this a credit note; it is written with positive amounts,
    // 300 × 1.25 + 50 × 1.15 = 432.50 payable.
    d.total = -350;
    d.lines = {L(1, "A1", "Skrue", -3, 100, -300, 0), L(2, "M1", "Brød", -1, 50, -50, 1)};
    cases.append({"credit note", d, true});
  }
  {
    einvoice::Document d = Base();
    d.currency = U("EUR");
    // 2.125 × 10.333 = 21.957625, given as 21.96; the price keeps three decimals, which is why
    // prices are exempt from the two-decimal check.
    d.lines = {L(1, "A1", "Skrue", 2.125, 10.333, 21.96, 0)};
    cases.append({"foreign currency and long decimals", d});
  }
  {
    einvoice::Document d = Base();
    d.seller.name = U("Smith & \"Sønner\" <AS> 'Norge'");
    d.buyer.name = U("Ærlig Øl & Å\u0001s");
    d.reference = U("Ref <1> & \u0007");
    d.lines = {L(1, "<A&1>", "Tekst med \"alt\" & 'mer' \U0001F600", 1, 10, 10, 0)};
    cases.append({"awkward texts", d});
  }
  {
    einvoice::Document d = Base();
    // The one line at 300 is replaced by the fixed 12500; at 25 % it becomes 15625 payable.
    d.fixedPrice = true;
    d.fixedAmount = 12500;
    d.fixedText = U("Fast pris etter avtale");
    d.lines = {L(1, "A1", "Skrue", 3, 100, 300, 0)};
    cases.append({"fixed price", d});
  }
  {
    einvoice::Document d = Base();
    d.deliveryDate = QDate();
    d.deliveryAddress = {};
    d.reference.clear();
    d.buyer.contact.clear();
    d.lines = {L(1, "", "Uten varenummer", 1, 0, 0, 0)};
    cases.append({"empty dates, no reference, a line without price", d});
  }
  return cases;
}

TEST(EInvoice, EveryDocumentValidatesAndItsSumsAddUp) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The root decides both the schema file and the line element names.
    const QString root = c.credit ? U("CreditNote") : U("Invoice");
    const QString ehf = einvoice::EhfXml(c.doc), bis3 = einvoice::Bis3Xml(c.doc);
    // BEDRIVO_EINVOICE_DUMP=DIR keeps the documents, for the Peppol rule check
    // (../shared/tools/validate-bis3 DIR/*-bis3.xml).
    if (const QString dump = qEnvironmentVariable("BEDRIVO_EINVOICE_DUMP"); !dump.isEmpty()) {
      for (const auto& [suffix, xml] : {std::pair{U("-ehf.xml"), ehf}, std::pair{U("-bis3.xml"), bis3}}) {
        // File name from the case name, with blanks turned into underscores and commas removed.
        QFile f(dump + QLatin1Char('/') + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char(',')) + suffix);
        if (f.open(QIODevice::WriteOnly)) f.write(xml.toUtf8());
      }
    }
    EXPECT_EQ(SchemaErrors(ehf, U("ubl-2.0/xsd/maindoc/UBL-%1-2.0.xsd").arg(root)), QString()) << ehf.toStdString();
    EXPECT_EQ(SchemaErrors(bis3, U("ubl-2.1/xsd/maindoc/UBL-%1-2.1.xsd").arg(root)), QString()) << bis3.toStdString();

    // The same sum rules hold for both the EHF and the Peppol form.
    for (const QString& xml : {ehf, bis3}) {
      const QList<Element> e = Elements(xml);
      const QString line = c.credit ? U("cac:CreditNoteLine") : U("cac:InvoiceLine");
      // Every amount in the document's currency.
      for (const Element& x : e)
        if (!x.currency.isEmpty()) EXPECT_EQ(x.currency, c.doc.currency) << x.path.toStdString();
      const double lines = Sum(Values(e, line + U("/cbc:LineExtensionAmount")));
      const double lineExt = Sum(Values(e, U("cac:LegalMonetaryTotal/cbc:LineExtensionAmount")));
      const double exclusive = Sum(Values(e, U("cac:LegalMonetaryTotal/cbc:TaxExclusiveAmount")));
      const double inclusive = Sum(Values(e, U("cac:LegalMonetaryTotal/cbc:TaxInclusiveAmount")));
      const double payable = Sum(Values(e, U("cac:LegalMonetaryTotal/cbc:PayableAmount")));
      // Anchored at the root, so only the document-level tax total counts, not any nested
      // TaxAmount.
      const double tax = Sum(Values(e, QString(root + U("/cac:TaxTotal/cbc:TaxAmount"))));
      // Lines add up to the line total, which equals the tax-exclusive sum; that plus tax is the
      // inclusive sum, which is payable. The subtotals' taxes and taxable amounts add up to the
      // totals.
      EXPECT_DOUBLE_EQ(lines, lineExt);
      EXPECT_DOUBLE_EQ(exclusive, lineExt);
      EXPECT_DOUBLE_EQ(inclusive, Cents(exclusive + tax));
      EXPECT_DOUBLE_EQ(payable, inclusive);
      EXPECT_DOUBLE_EQ(tax, Sum(Values(e, U("cac:TaxSubtotal/cbc:TaxAmount"))));
      EXPECT_DOUBLE_EQ(Sum(Values(e, U("cac:TaxSubtotal/cbc:TaxableAmount"))), exclusive);
      // Each subtotal: its tax is its taxable amount at its rate; "S" above 0 %, "Z" at 0 %.
      const QStringList taxable = Values(e, U("cac:TaxSubtotal/cbc:TaxableAmount")),
                        subTax = Values(e, U("cac:TaxSubtotal/cbc:TaxAmount")),
                        percent = Values(e, U("cac:TaxSubtotal/cac:TaxCategory/cbc:Percent")),
                        category = Values(e, U("cac:TaxSubtotal/cac:TaxCategory/cbc:ID"));
      ASSERT_EQ(taxable.size(), percent.size());
      // Duplicate rates would mean one rate split over several subtotals.
      QStringList rates = percent;
      rates.removeDuplicates();
      EXPECT_EQ(rates.size(), percent.size()) << "one subtotal per rate";
      for (int i = 0; i < taxable.size(); ++i) {
        // Each subtotal's tax is its taxable amount at its rate, rounded to cents: 1195 at 25
        // gives 298.75.
        EXPECT_DOUBLE_EQ(subTax[i].toDouble(), Cents(taxable[i].toDouble() * percent[i].toDouble() / 100));
        EXPECT_EQ(category[i], percent[i].toDouble() > 0 ? U("S") : U("Z"));
      }
      // No amount has more than two decimals; no price is negative.
      for (const Element& x : e) {
        // The text after the first '.' may have at most two digits; with no '.' it is empty.
        // Prices are exempt, since a unit price like 10.333 is kept.
        if (!x.currency.isEmpty() && !x.path.endsWith(U("PriceAmount")))
          EXPECT_LE(x.text.section(QLatin1Char('.'), 1).size(), 2) << x.path.toStdString() << " " << x.text.toStdString();
        // The −50 discount line and the credit note must still have prices of 0 or more.
        if (x.path.endsWith(U("PriceAmount"))) EXPECT_GE(x.text.toDouble(), 0);
      }
    }
    // Peppol: each line's amount is its quantity at its price less its allowance (plus charge).
    const QList<Element> e = Elements(bis3);
    const QString line = c.credit ? U("cac:CreditNoteLine") : U("cac:InvoiceLine");
    const QStringList qty = Values(e, line + (c.credit ? U("/cbc:CreditedQuantity") : U("/cbc:InvoicedQuantity")));
    const QStringList price = Values(e, line + U("/cac:Price/cbc:PriceAmount"));
    const QStringList net = Values(e, line + U("/cbc:LineExtensionAmount"));
    ASSERT_EQ(qty.size(), price.size());
    double allowances = 0;
    // Each line's quantity × price, rounded to cents, minus its written net gives the allowance it
    // implies: 300 − 270 = 30 on the discounted line.
    for (int i = 0; i < qty.size(); ++i) allowances += Cents(qty[i].toDouble() * price[i].toDouble()) - net[i].toDouble();
    double written = 0;
    QStringList indicators = Values(e, line + U("/cac:AllowanceCharge/cbc:ChargeIndicator"));
    QStringList amounts = Values(e, line + U("/cac:AllowanceCharge/cbc:Amount"));
    for (int i = 0; i < amounts.size(); ++i)
      written += indicators[i] == U("false") ? amounts[i].toDouble() : -amounts[i].toDouble();
    // Half a cent of tolerance absorbs the rounding of each product.
    EXPECT_NEAR(allowances, written, 0.005);
    // The seller's endpoint is the bare nine digits of "NO 923 456 783 MVA"; the tax scheme id
    // below keeps the letters and drops the blanks.
    EXPECT_EQ(Values(e, U("cac:AccountingSupplierParty/cac:Party/cbc:EndpointID")), QStringList{U("923456783")});
    EXPECT_EQ(Values(e, U("cac:PartyTaxScheme/cbc:CompanyID")).value(0), U("NO923456783MVA"));
  }
}

TEST(EInvoice, TheDocumentsSayWhatTheInvoiceSays) {
  const QList<Case> cases = Cases();
  const QString mixed = einvoice::EhfXml(cases[0].doc);
  // The date as year-month-day; nested elements two blanks deeper per level.
  EXPECT_TRUE(mixed.contains(U("\n  <cbc:IssueDate>2013-09-19</cbc:IssueDate>\n")));
  EXPECT_TRUE(mixed.contains(U("\n  <cac:AccountingSupplierParty>\n    <cac:Party>\n      <cac:PartyName>\n")));
  // A discounted line's tax is on its discounted amount: 270 at 25 %.
  EXPECT_TRUE(mixed.contains(U("<cbc:LineExtensionAmount currencyID=\"NOK\">270.00</cbc:LineExtensionAmount>")));
  EXPECT_TRUE(mixed.contains(U("<cbc:TaxAmount currencyID=\"NOK\">67.50</cbc:TaxAmount>")));
  // The food line in a subtotal of its own at 15 %, the line without VAT at 0 % ("Z").
  const QList<einvoice::VatGroup> groups = einvoice::VatBreakdown(cases[0].doc);
  ASSERT_EQ(groups.size(), 3);
  EXPECT_EQ(groups[0].percent, 25);
  EXPECT_DOUBLE_EQ(groups[0].taxable, 270 + 975 - 50);
  EXPECT_DOUBLE_EQ(groups[1].tax, 12);
  EXPECT_EQ(groups[2].category, U("Z"));
  // Foreign currency on every amount, the payable one included.
  EXPECT_TRUE(einvoice::EhfXml(cases[2].doc).contains(U("<cbc:PayableAmount currencyID=\"EUR\">")));
  // Texts escaped, characters XML does not take left out.
  const QString awkward = einvoice::Bis3Xml(cases[3].doc);
  EXPECT_TRUE(awkward.contains(U("Smith &amp; &quot;Sønner&quot; &lt;AS&gt; &apos;Norge&apos;")));
  EXPECT_TRUE(awkward.contains(U("Ærlig Øl &amp; Ås")));
  EXPECT_TRUE(awkward.contains(U("\U0001F600")));
  // The credit note's amounts are positive.
  EXPECT_TRUE(einvoice::Bis3Xml(cases[1].doc).contains(U("<cbc:PayableAmount currencyID=\"NOK\">432.50</cbc:PayableAmount>")));
  // A fixed price is one line at the fixed amount.
  const QString fixed = einvoice::Bis3Xml(cases[4].doc);
  // A fixed price gives a single invoice line with the fixed text as its name and 12500 × 1.25
  // payable.
  EXPECT_EQ(fixed.count(U("<cac:InvoiceLine>")), 1);
  EXPECT_TRUE(fixed.contains(U("<cbc:Name>Fast pris etter avtale</cbc:Name>")));
  EXPECT_TRUE(fixed.contains(U("<cbc:PayableAmount currencyID=\"NOK\">15625.00</cbc:PayableAmount>")));
  // Empty dates are left out.
  EXPECT_FALSE(einvoice::EhfXml(cases[5].doc).contains(U("ActualDeliveryDate")));
}

TEST(EInvoice, MissingValuesAreNamed) {
  const struct {
    const char* what;
    std::function<void(einvoice::Document&)> change;
    const char* named;
  } cases[] = {
      {"seller's number", [](einvoice::Document& d) { d.seller.orgNumber = U("MVA"); }, "Firmaets org.nr."},
      {"buyer's number", [](einvoice::Document& d) { d.buyer.orgNumber.clear(); }, "Kundens org.nr."},
      {"account", [](einvoice::Document& d) { d.account = U(" "); }, "Firmaets kontonummer"},
      {"no lines", [](einvoice::Document& d) { d.lines.clear(); }, "Varelinjer"},
  };
  for (const auto& c : cases) {
    // Each change starts from the complete mixed document, which must have nothing missing, so the
    // single message comes from that change alone.
    einvoice::Document d = Cases()[0].doc;
    EXPECT_TRUE(einvoice::MissingValues(d, true).isEmpty());
    c.change(d);
    const QStringList missing = einvoice::MissingValues(d, true);
    ASSERT_EQ(missing.size(), 1) << c.what;
    // Each message begins with the label of the missing value.
    EXPECT_TRUE(missing[0].startsWith(U(c.named))) << missing[0].toStdString();
  }
}

class EInvoiceDb : public test::DocumentsTest {};

TEST_F(EInvoiceDb, TheInvoiceIsReadAndTheCommandLineWritesItWholeOrNotAtAll) {
  // Blanks in the buyer's number are accepted; MissingValues below must find nothing.
  exec(QStringLiteral("UPDATE company SET orgnumber='986 064 990' WHERE id=%1").arg(customer));
  // An invoice row tied to the fixture's customer and contact; the two item lines use VAT codes 0
  // and 1.
  const qint64 invoice = exec(QStringLiteral(
      "INSERT INTO invoice SET ordernumber='7001', orderdate='2013-09-19', paymentdate='2013-10-03', currency='NOK', "
      "subject='Tilbygg', companyid=%1, external_contact=%2, ordertotal=370, orderVAT=86, "
      "deliveryaddress='Kunde AS\\nStrandgata 4\\n5013 Bergen'").arg(customer).arg(contact));
  exec(QStringLiteral("INSERT INTO items (invoiceid, productcode, producttext, itemcount, price, sum, VATcode, mark, piece) "
                      "VALUES (%1,'A1','Skrue',3,100,270,0,'1','STK'), (%1,'M1','Brød',2,50,100,1,'2','STK')")
           .arg(invoice));
  const QString std = QString::fromLatin1(kStandardSection);
  // The seller's values as key=value, written to the settings here and reused for the command
  // line's ini file.
  const QStringList settings = {U("Firma_Navn=Fjordtre AS"), U("Firma_GateAdresse=Sjøgata 1"), U("Firma_PostNr=5003"),
                                U("Firma_PostSted=BERGEN"), U("Firma_OrgNr=923456783 MVA"), U("Firma_KontoNr=1503.12.34567")};
  // Split at the first '=', so a value may contain one.
  for (const QString& s : settings) WriteSectionString(std, s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1));
  einvoice::Document d;
  QString why;
  // ReadInvoice assembles the document from the invoice row, its lines, the customer, the contact
  // and the settings.
  ASSERT_TRUE(einvoice::ReadInvoice(dm->connection(), invoice, &d, &why)) << why.toStdString();
  EXPECT_EQ(d.number, U("7001"));
  EXPECT_EQ(d.buyer.name, U("Fjordkraft Bygg AS"));
  EXPECT_EQ(d.buyer.contact, U("Kari Nordmann"));
  EXPECT_EQ(d.seller.name, U("Fjordtre AS"));
  ASSERT_EQ(d.lines.size(), 2);
  EXPECT_EQ(d.lines[1].vatCode, 1);
  EXPECT_TRUE(einvoice::MissingValues(d, true).isEmpty());

  // The command line, as a staff user with the read right.
  const QString user = test::CreateStaffAccount(*sql, db_->name(), U("ehf"), U("invoice=R;\r\n"));
  QTemporaryDir home;
  QFile ini(home.filePath(U("bedrivo.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // The same settings as an ini section with CRLF line ends, for the separate program.
  ini.write(("[STANDARD]\r\n" + settings.join(U("\r\n")) + U("\r\n")).toUtf8());
  ini.close();
  // Every run gets the same settings, socket, database and login, plus its own arguments.
  const auto cli = [&](const QStringList& args) {
    return test::RunProgram(QStringLiteral(BEDRIVO_CLI),
                            args + QStringList{U("--settings"), ini.fileName(), U("--socket"), test::TestServerSocket(),
                                               U("--database"), db_->name(), U("--user"), user, U("--password"),
                                               U(test::kStaffPassword)},
                            home.path());
  };
  const QString out = home.filePath(U("7001.xml"));
  // With --bis3 the output is validated against the UBL 2.1 invoice schema.
  test::ProgramRun r = cli({U("invoices"), U("ehf"), U("7001"), U("--bis3"), U("--out"), out});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  QFile written(out);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(SchemaErrors(QString::fromUtf8(written.readAll()), U("ubl-2.1/xsd/maindoc/UBL-Invoice-2.1.xsd")), QString());
  written.close();
  // Without --bis3 the EHF form is written; only the exit code is checked.
  r = cli({U("invoices"), U("ehf"), U("7001"), U("--out"), home.filePath(U("ehf.xml"))});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  // Without the customer's number nothing is written.
  exec(QStringLiteral("UPDATE company SET orgnumber='' WHERE id=%1").arg(customer));
  const QString none = home.filePath(U("none.xml"));
  r = cli({U("invoices"), U("ehf"), U("7001"), U("--out"), none});
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(r.err.contains(U("Kundens org.nr."))) << r.err.toStdString();
  // No partial file may be left at the requested path.
  EXPECT_FALSE(QFile::exists(none));
  test::DropAccount(*sql, user);
}

}  // namespace
