// Orders and invoices from a real database, printed by the PDF printer and read back
// with pdftotext and pdfinfo: texts, amounts, page count and file names; and the same
// through bedrivo-cli.
#include "print/database_document_source.h"
#include "print/document_printout.h"
#include "print/engine.h"
#include "print/print_job.h"
#include "print/ui/preview_window.h"
#include "print/ui/print_now.h"
#include "print/ui/printer_dialog.h"

#include <QComboBox>
#include "print_fixture.h"
#include "support/database_suite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace bedrivo::print::test {
namespace {

// Starts the program and waits up to 60 seconds for it to end. The exit code and stderr are handed
// back only when the caller passes pointers for them; stdout is always returned, decoded as UTF-8.
// Output is read after the wait, so a run that outlasts the wait returns only what it has written
// by then.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr, QString* err = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  if (exitCode) *exitCode = p.exitCode();
  if (err) *err = QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The "-" argument makes pdftotext write the text to stdout, not to a file. "-layout" keeps each
// table row on one text line, which lineWith and the row comparisons depend on.
QString pdfText(const QString& file) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}); }

// Reads the "Pages:" field from pdfinfo's report. It returns -1 when the field is missing, for
// example when the file was never written, so a page-count check fails instead of matching by
// chance.
int pdfPages(const QString& file) {
  const QString info = run(QStringLiteral("pdfinfo"), {file});
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The line of the text that holds needle, squeezed to single blanks.
QString lineWith(const QString& text, const QString& needle) {
  // Only the first line that matches counts, so needles are picked to be unique, such as an amount
  // or a word followed by a blank. simplified() turns the column padding from -layout into single
  // blanks.
  for (const QString& l : text.split(QLatin1Char('\n')))
    if (l.contains(needle)) return l.simplified();
  // An empty result means no line matched; the credit-note test relies on this to show that an
  // amount is absent.
  return QString();
}

// Each test prints from one database that the suite loads once. SetUp then resets the settings,
// the print options and the document source before every test.
class DocumentPdfTest : public bedrivo::test::DatabaseSuite<PrintTest> {
 protected:
  // The base class must set up db_ first. The fixture rows and the staff account are created once,
  // so every test sees the same rows.
  static void SetUpTestSuite() {
    bedrivo::test::DatabaseSuite<PrintTest>::SetUpTestSuite();
    // Stops the suite early if the database could not be set up, before any INSERT runs against
    // it.
    ASSERT_TRUE(db_->error().isEmpty()) << db_->error().toStdString();
    LoadFixture(db_->connection());
    // The rights string gives the account read access to orders, invoices and items; these are the
    // tables the batch tool prints from.
    printer_ = bedrivo::test::CreateStaffAccount(db_->connection(), db_->name(), QStringLiteral("skriver"),
                                                 QStringLiteral("orders=R;\r\ninvoice=R;\r\nitems=R;\r\n"));
  }
  // Drops the account the suite created, then lets the base class tear down the rest.
  static void TearDownTestSuite() {
    bedrivo::test::DropAccount(db_->connection(), printer_);
    bedrivo::test::DatabaseSuite<PrintTest>::TearDownTestSuite();
  }
  // The batch tool logs in as a staff user who may read orders and invoices.
  static QStringList login() {
    // printer_ holds the account name returned by CreateStaffAccount. kStaffPassword is its
    // password.
    return {QStringLiteral("--user"), printer_, QStringLiteral("--password"), QLatin1String(bedrivo::test::kStaffPassword)};
  }
  // Set in SetUpTestSuite and used both for login and for dropping the account.
  static inline QString printer_;

  // Runs before each test, so settings and options changed by one test do not carry over to the
  // next.
  void SetUp() override {
    PrintTest::SetUp();
    SetCompany();
    // The account number is printed both after "Bankgiro:" and inside FakturaTekst2.
    // InvoiceOfThreePages checks both places.
    Set("Firma_KontoNr", QStringLiteral("1234.56.78901"));
    Set("FakturaTekst1", QStringLiteral("Takk for handelen!"));
    Set("FakturaTekst2", QStringLiteral("Betal til konto 1234.56.78901"));
    Set("PurreTekst1", QStringLiteral("Vi har ikke mottatt betaling."));
    // The reminder test replaces PrintOptions and sets ReminderMode, so the options are reset here
    // to the document defaults.
    PrintOptions() = DocPrintOptions();
    source_ = std::make_unique<DatabaseDocumentSource>(db_->connection());
  }

  // Prints document number N of a kind into the test folder; returns the file.
  QString Print(Printout p, const QString& number, bool screenOptions = true) {
    // id starts at 0, so a lookup that leaves it unchanged is caught by the EXPECT_NE below.
    int id = 0;
    QString error;
    // Every printout other than Invoice is looked up as an order.
    const DocumentKind kind = p == Printout::Invoice ? DocumentKind::Invoice : DocumentKind::Order;
    // EXPECT rather than ASSERT lets Print still return a path; when a step fails the path may be
    // empty, and the caller's own checks then fail.
    EXPECT_TRUE(source_->FindDocumentId(kind, number, &id, &error)) << error.toStdString();
    EXPECT_NE(id, 0) << number.toStdString();
    // The reminder test passes false so that the options it set itself are used, instead of those
    // set up for a screen printout.
    const bool ok = screenOptions ? PrepareScreenPrintout(*source_, p, id, &error) : PrepareDocumentPrintout(*source_, p, id, &error);
    EXPECT_TRUE(ok) << error.toStdString();
    QString path;
    // The PDF printer chooses the file name; the tests check that it is the kind letter plus the
    // number, as in O1001.PDF or F5001.PDF.
    EXPECT_TRUE(PrintToPdfFolder(dir_.path(), &path, &error)) << error.toStdString();
    return path;
  }

  // A failed ASSERT returns only from Exec; the message shows the server error and the SQL text.
  static void Exec(db::Connection& c, const QString& sql, const QVariantList& params) {
    ASSERT_TRUE(c.execParams(sql, params)) << c.lastError().toStdString() << "\n" << sql.toStdString();
  }

  // idColumn names the key column, "orderid" or "invoiceid". It is spliced into the SQL with %1
  // because a column name cannot be a bound parameter. All other values are bound, in the order of
  // the placeholders.
  static void Line(db::Connection& c, const char* idColumn, int docId, const QString& mark, const QString& code,
                   const QString& text, double price, double count, double discount, int vat, const QString& piece = QStringLiteral("STK"),
                   const QString& serial = QString()) {
    // Works out the stored line sum from a percentage discount. Example: Montering, 650 at 10 %
    // for 2 units, gives (650 - 65) * 2 = 1170, printed as "1 170.00".
    const double sum = (price - price / 100 * discount) * count;
    // Cost is set to 60 % of the price and sumcost to that cost times the count. Every line gets
    // the same date.
    Exec(c,
         QStringLiteral("INSERT INTO items (%1, mark, productcode, producttext, price, itemcount, discount, VATcode, piece, "
                        "`sum`, cost, sumcost, serial, `date`) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?, '2024-03-01')")
             .arg(QLatin1String(idColumn)),
         {docId, mark, code, text, price, count, discount, vat, piece, sum, price * 0.6, price * 0.6 * count, serial});
  }

  // Rows use fixed ids because the tests refer to documents by these ids (order 1, invoice 1) and
  // by their numbers.
  static void LoadFixture(db::Connection& c) {
    // User 50 and contact 7 are printed as "Vår referanse" and "Deres referanse"; project 3 and
    // subproject 4 are printed as Prosjektnr and Systemnr.
    Exec(c, QStringLiteral("INSERT INTO users (id, username, realname) VALUES (50, 'kari', 'Kari Nordmann')"), {});
    Exec(c, QStringLiteral("INSERT INTO contact (id, realname) VALUES (7, 'Sven Svensson')"), {});
    Exec(c, QStringLiteral("INSERT INTO project (id, projectnumber) VALUES (3, 'P-100')"), {});
    Exec(c, QStringLiteral("INSERT INTO subproject (id, systemnumber) VALUES (4, 'S-7')"), {});
    // Company 2 has country 752, which the fixed-price test expects as the "SE-" prefix and a
    // "Sweden" line. Companies 1 and 3 get neither.
    Exec(c,
         QStringLiteral("INSERT INTO company (id, custno, companyname, streetaddress, postaladdress, postalcode, city, country) VALUES "
                        "(1, '10023', 'Fjellbygg AS', 'Storgata 5', 'Postboks 12', '0155', 'OSLO', 578),"
                        "(2, '20001', 'Svensk Trä AB', 'Kungsgatan 3', '', '111 22', 'Stockholm', 752),"
                        "(3, '30001', 'Heimebygg', 'Tunet 1', '', '6800', 'FØRDE', 0)"),
         {});
    // Order 1001: sections (one of them typed twice in different case), a note, a
    // discount, mixed VAT codes, a serial number, project and subproject.
    Exec(c,
         QStringLiteral("INSERT INTO orders (id, ordernumber, companyid, userid, external_contact, projectid, systemid, orderdate, "
                        "deliverydate, startdate, status, payment, deliverycondition, currency, department, subject, object_text, "
                        "deliveryaddress, ordertotal, orderVAT, ordercost, profit) VALUES (1, '1001', 1, 50, 7, 3, 4, '2024-03-01', "
                        "'2024-03-15', '2024-03-04', 'Pågående', '14 dager', 'DAP', 'NOK', 'Bergen', 'Tilbygg garasje', ?, ?, "
                        "4519, 1039.85, 2711.4, 1807.6)"),
         {QStringLiteral("Levering etter avtale.\r\nRing før levering."), QByteArray("Byggeplass\r\nVeien 1\r\n0155 OSLO")});
    // Units of "TIM" and "STK" are printed in the unit column.
    Line(c, "orderid", 1, QStringLiteral("Arbeid"), QStringLiteral("ARB"), QStringLiteral("Snekkerarbeid"), 650, 3, 0, 0, QStringLiteral("TIM"));
    Line(c, "orderid", 1, QStringLiteral("Arbeid"), QStringLiteral("ARB2"), QStringLiteral("Montering"), 650, 2, 10, 0, QStringLiteral("TIM"));
    // The same section name in lower case. OrderConfirmation expects it merged into the "Arbeid"
    // section.
    Line(c, "orderid", 1, QStringLiteral("arbeid"), QStringLiteral("ARB3"), QStringLiteral("Opprydding"), 500, 1, 0, 0, QStringLiteral("TIM"));
    // Only this line has VAT code 1 and a serial number; the serial shows as "# SN-778".
    Line(c, "orderid", 1, QStringLiteral("Materialer"), QStringLiteral("PL-48"), QStringLiteral("Planke 48x98"), 89.9, 10, 0, 1,
         QStringLiteral("STK"), QStringLiteral("SN-778"));
    // Order 1002: fixed price, Swedish customer.
    Exec(c,
         QStringLiteral("INSERT INTO orders (id, ordernumber, companyid, userid, orderdate, status, pricelock, lockedprice, "
                        "ordertotal, orderVAT) VALUES (2, '1002', 2, 50, '2024-03-02', 'Ikke startet', 1, 10000, 9000, 2500)"),
         {});
    Line(c, "orderid", 2, QString(), QStringLiteral("KJ-1"), QStringLiteral("Kjøkken komplett"), 9000, 1, 0, 0);
    // Invoice 5001: a foreign customer and enough lines for three pages.
    Exec(c,
         QStringLiteral("INSERT INTO invoice (id, ordernumber, companyid, userid, external_contact, orderdate, deliverydate, "
                        "paymentdate, status, payment, currency, ordertotal, orderVAT, object_text) VALUES (1, '5001', 2, 50, 7, "
                        "'2024-03-01', '2024-03-01', '2024-03-15', 'Ikke fakturert', '14 dager', 'SEK', 123456.78, 30864.2, "
                        "'Fakturanotat linje 1')"),
         {});
    // 120 lines with count 1, so each line sum is 100 + i. Codes are zero-padded to three digits
    // (V-001 to V-120), and the VAT code alternates with i % 2.
    for (int i = 1; i <= 120; ++i)
      Line(c, "invoiceid", 1, i <= 60 ? QStringLiteral("Del A") : QStringLiteral("Del B"), QStringLiteral("V-%1").arg(i, 3, 10, QLatin1Char('0')),
           QStringLiteral("Vare nummer %1").arg(i), 100 + i, 1, 0, i % 2);
    // Invoice 5002: a credit note for a customer with no country set; 5003: to remind.
    Exec(c,
         QStringLiteral("INSERT INTO invoice (id, ordernumber, companyid, orderdate, paymentdate, status, ordertotal, orderVAT, "
                        "remaindersum1, remainderdate1, remaindersum2, remainderdate2) VALUES "
                        "(2, '5002', 3, '2024-03-05', '2024-03-05', 'Kreditnota', -1000, -250, 0, NULL, 0, NULL),"
                        "(3, '5003', 1, '2024-02-01', '2024-02-15', 'Purring', 2000, 500, 62, '2024-03-01', 75, '2024-03-20')"),
         {});
    // A count of -1 makes the stored sum -1000, which matches the negative ordertotal.
    Line(c, "invoiceid", 2, QString(), QStringLiteral("RET"), QStringLiteral("Retur"), 1000, -1, 0, 0);
    Line(c, "invoiceid", 3, QString(), QStringLiteral("SERV"), QStringLiteral("Service"), 2000, 1, 0, 0);
  }

  // Built anew in each SetUp on the suite's connection.
  std::unique_ptr<DatabaseDocumentSource> source_;
};

TEST_F(DocumentPdfTest, OrderConfirmation) {
  // The name is the upper-case kind letter, the document number and ".PDF".
  const QString file = Print(Printout::Order, QStringLiteral("1001"));
  EXPECT_TRUE(file.endsWith(QStringLiteral("/O1001.PDF"))) << file.toStdString();
  EXPECT_EQ(pdfPages(file), 1);
  const QString t = pdfText(file);
  // The text is simplified before searching, so phrases split over layout columns still match. The
  // "Fjordtre AS" footer does not appear in any fixture row.
  for (const char* expected :
       {"ORDREBEKREFTELSE", "Fjordtre AS", "10023", "Fjellbygg AS", "Storgata 5", "Postboks 12", "0155 OSLO", "Vareadresse:",
        "Byggeplass", "Tilbygg garasje", "Nummer: 1001", "Dato: 01.03.2024", "Leveringsdato: 15.03.2024",
        "Vår referanse: Kari Nordmann", "Deres referanse: Sven Svensson", "Betalingsbetingelse: 14 dager",
        "Leveringsbetingelse: DAP", "Valuta: NOK", "Prosjektnr: P-100", "Systemnr: S-7", "Avdeling: Bergen",
        "Levering etter avtale.", "Ring før levering.", "# SN-778",
        "Fjordtre AS 5003 BERGEN Telefon: 55 11 22 33 Org.nr: 987 654 321 Epost:post@fjordtre.no"})
    EXPECT_TRUE(t.simplified().contains(QString::fromUtf8(expected))) << expected << "\n" << t.toStdString();
  // A confirmation leaves out the start date; a Norwegian customer gets no country line.
  EXPECT_FALSE(t.contains(QStringLiteral("Startdato:")));
  // Company 1 has country 578 and still gets no prefix.
  EXPECT_FALSE(t.contains(QStringLiteral("NO-")));
  // Line rows, left to right: code, text, discount, price, quantity, unit, total.
  EXPECT_EQ(lineWith(t, QStringLiteral("Montering")), QStringLiteral("ARB2 Montering 10 650.00 2 TIM 1 170.00"));
  EXPECT_EQ(lineWith(t, QStringLiteral("Snekkerarbeid")), QStringLiteral("ARB Snekkerarbeid 650.00 3 TIM 1 950.00"));
  EXPECT_EQ(lineWith(t, QStringLiteral("Planke")), QStringLiteral("PL-48 Planke 48x98 89.90 10 STK 899.00"));
  // 'Arbeid' and 'arbeid' are one section on an order: one heading, one sum.
  EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("Arbeid:"), QRegularExpression::CaseInsensitiveOption)), 1);
  // The sum is the needle because it is unique: 1950 + 1170 + 500 = 3620.
  EXPECT_EQ(lineWith(t, QStringLiteral("3 620.00")), QStringLiteral("Arbeid 3 620.00"));
  // The trailing blank skips the "Materialer:" heading and finds the sum row.
  EXPECT_EQ(lineWith(t, QStringLiteral("Materialer ")), QStringLiteral("Materialer 899.00"));
  // Totals box: incl. VAT, VAT, total.
  EXPECT_EQ(lineWith(t, QStringLiteral("Inkl. mva")), QStringLiteral("Total Mva Inkl. mva"));
  // 4519 + 1039.85 = 5558.85.
  EXPECT_EQ(lineWith(t, QStringLiteral("5 558.85")), QStringLiteral("4 519.00 1 039.85 5 558.85"));
}

TEST_F(DocumentPdfTest, FixedPriceOrderForAForeignCustomer) {
  const QString t = pdfText(Print(Printout::Order, QStringLiteral("1002")));
  EXPECT_TRUE(t.contains(QStringLiteral("SE-111 22 Stockholm"))) << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("Sweden")));
  // A fixed price hides the line prices and the payment fields; the totals use it.
  EXPECT_FALSE(t.contains(QStringLiteral("Pris")));
  // 9000 is both the line price and the stored ordertotal, so its absence shows neither is
  // printed.
  EXPECT_FALSE(t.contains(QStringLiteral("9 000.00")));
  EXPECT_EQ(lineWith(t, QStringLiteral("Kjøkken")), QStringLiteral("KJ-1 Kjøkken komplett 1 STK"));
  // 10000 locked price + 2500 VAT = 12500.
  EXPECT_EQ(lineWith(t, QStringLiteral("12 500.00")), QStringLiteral("10 000.00 2 500.00 12 500.00"));
}

TEST_F(DocumentPdfTest, InvoiceOfThreePages) {
  const QString file = Print(Printout::Invoice, QStringLiteral("5001"));
  EXPECT_TRUE(file.endsWith(QStringLiteral("/F5001.PDF"))) << file.toStdString();
  EXPECT_EQ(pdfPages(file), 3);
  const QString t = pdfText(file);
  // pdftotext ends each page with a form feed. A trailing one can leave an extra empty element,
  // hence the check for at least three.
  const QStringList pages = t.split(QLatin1Char('\f'));
  ASSERT_GE(pages.size(), 3);
  // Every page has the header and the line table heading; the address block only the first.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(pages[i].contains(QStringLiteral("FAKTURA"))) << i;
    EXPECT_TRUE(pages[i].contains(QStringLiteral("Varetekst"))) << i;
    EXPECT_TRUE(pages[i].contains(QStringLiteral("Fjordtre AS 5003 BERGEN"))) << i;
  }
  // The address block is on page 1 and not on page 2.
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Svensk Trä AB")));
  EXPECT_FALSE(pages[1].contains(QStringLiteral("Svensk Trä AB")));
  for (const char* expected : {"Bankgiro: 1234.56.78901", "Foretaksregisteret: 987 654 321", "Forfallsdato: 15.03.2024",
                               "Valuta: SEK", "Takk for handelen!", "Betal til konto 1234.56.78901", "Fakturanotat linje 1"})
    EXPECT_TRUE(t.simplified().contains(QString::fromUtf8(expected))) << expected;
  // The trailing blank keeps "Vare nummer 1" from matching "Vare nummer 10" or "Vare nummer 100".
  for (int i = 1; i <= 120; ++i) EXPECT_TRUE(t.contains(QStringLiteral("Vare nummer %1 ").arg(i))) << i;
  // Two sections, each with its own sum: lines 1-60 and 61-120 at 100 + i.
  EXPECT_EQ(lineWith(t, QStringLiteral("Del A ")), QStringLiteral("Del A 7 830.00"));
  EXPECT_EQ(lineWith(t, QStringLiteral("Del B ")), QStringLiteral("Del B 11 430.00"));
  // 123456.78 + 30864.20 = 154320.98.
  EXPECT_EQ(lineWith(t, QStringLiteral("154 320.98")), QStringLiteral("123 456.78 30 864.20 154 320.98"));
  // The totals box is on the third and last page.
  EXPECT_TRUE(pages[2].contains(QStringLiteral("Inkl. mva")));
}

TEST_F(DocumentPdfTest, CreditNoteAndReminder) {
  const QString credit = pdfText(Print(Printout::Invoice, QStringLiteral("5002")));
  EXPECT_TRUE(credit.contains(QStringLiteral("KREDITNOTA")));
  // The credit note leaves out the invoice text FakturaTekst1.
  EXPECT_FALSE(credit.contains(QStringLiteral("Takk for handelen!")));
  // Country 0 is Norway: no prefix, no country line.
  EXPECT_TRUE(credit.contains(QStringLiteral("6800 FØRDE")));
  EXPECT_EQ(lineWith(credit, QStringLiteral("-1 250.00")).isEmpty(), true);  // negative amounts get no blanks
  // -1000 + -250 = -1250, printed without group blanks.
  EXPECT_EQ(lineWith(credit, QStringLiteral("-1250.00")), QStringLiteral("-1000.00 -250.00 -1250.00"));

  // These options replace the defaults from SetUp, and ReminderMode turns the invoice into a
  // reminder.
  PrintOptions() = InvoiceScreenOptions(false);
  PrintOptions().ReminderMode = true;
  const QString file = Print(Printout::Invoice, QStringLiteral("5003"), false);
  EXPECT_TRUE(file.endsWith(QStringLiteral("/F5003_PURRING.PDF"))) << file.toStdString();
  // The printout clears ReminderMode again, so the next print is an ordinary invoice.
  EXPECT_FALSE(PrintOptions().ReminderMode);  // one printout only
  const QString t = pdfText(file);
  EXPECT_TRUE(t.contains(QStringLiteral("PURRING")));
  // The due date is shown as OMGÅENDE, followed by the invoice's paymentdate.
  EXPECT_TRUE(t.simplified().contains(QStringLiteral("Forfallsdato: OMGÅENDE (15.02.2024)")));
  // Both earlier fees and this reminder's fee (62 when the setting is 0), each on a line.
  EXPECT_EQ(lineWith(t, QStringLiteral("Purregebyr 01.03")), QStringLiteral("Purregebyr 01.03.2024 62.00"));
  EXPECT_EQ(lineWith(t, QStringLiteral("Purregebyr 20.03")), QStringLiteral("Purregebyr 20.03.2024 75.00"));
  EXPECT_EQ(lineWith(t, QStringLiteral("PURREGEBYR")), QStringLiteral("PURREGEBYR 62.00"));
  EXPECT_TRUE(t.contains(QStringLiteral("Vi har ikke mottatt betaling.")));
  // 2000 + 62 + 62 + 75 = 2199; with VAT 2699.
  EXPECT_EQ(lineWith(t, QStringLiteral("2 699.00")), QStringLiteral("2 199.00 500.00 2 699.00"));
}

TEST_F(DocumentPdfTest, ScreensPrintAndPreviewFromTheDatabase) {
  // The preview of the three-page invoice holds its three sheets.
  ASSERT_TRUE(PreviewDocument(db_->connection(), Printout::Invoice, 1));
  PreviewWindow& w = PreviewWindow::Instance();
  EXPECT_EQ(w.PageCount(), 3);
  // The extra argument 3 is passed to FindText only for the last item line.
  EXPECT_NE(w.Recording().FindText(QStringLiteral("Vare nummer 120"), 3), nullptr);
  EXPECT_NE(w.Recording().FindText(QStringLiteral("Fakturanotat linje 1")), nullptr);
  // The job title "F5001" is what the PDF printer later uses as the file name.
  EXPECT_EQ(Engine().PrintTitle, QStringLiteral("F5001"));
  // "Utskrift" from the preview: the PDF printer names the file after the job, not "FAKTURA".
  Set("PDF-mappe", dir_.path());
  // Simulates the printer dialog: it selects the PDF printer and accepts.
  SetPrinterDialogAnswer([](PrinterDialog& d) {
    d.PrinterBox()->setCurrentIndex(d.PrinterBox()->findText(PdfPrinterName()));
    return true;
  });
  EXPECT_TRUE(PrintNow(&w));
  EXPECT_EQ(pdfPages(dir_.filePath(QStringLiteral("F5001.PDF"))), 3);
  EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("FAKTURA.PDF"))));
  // An order as its confirmation.
  ASSERT_TRUE(PrintDocumentNow(db_->connection(), Printout::Order, 1));
  EXPECT_TRUE(pdfText(dir_.filePath(QStringLiteral("O1001.PDF"))).contains(QStringLiteral("ORDREBEKREFTELSE")));
  // Clears the stored dialog answer and hides the preview window, so later tests start without
  // them.
  SetPrinterDialogAnswer({});
  w.hide();
  // A document that is not there is reported, nothing printed.
  EXPECT_FALSE(PrintDocumentNow(db_->connection(), Printout::Order, 999));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("FEIL: Finner ikke dokumentet"))) << messages_[0].toStdString();
}

TEST_F(DocumentPdfTest, CliPrintsByNumberAsThePdfPrinterNamesThem) {
  // The batch tool reads its company settings from this file, not from the test's settings. The
  // file is written with CRLF line ends under a [STANDARD] section.
  const QString ini = dir_.filePath(QStringLiteral("kvistel.ini"));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[STANDARD]\r\nFirma_Navn=Kli Firma AS\r\nFirma_OrgNr=111 222 333\r\n");
  f.close();
  const QString out = dir_.filePath(QStringLiteral("batch"));
  int code = -1;
  QString err;
  // Connection, database, settings, output folder and login are shared by both runs below.
  const QStringList common = QStringList{QStringLiteral("--socket"), bedrivo::test::TestServerSocket(),
                                         QStringLiteral("--database"), db_->name(), QStringLiteral("--settings"), ini,
                                         QStringLiteral("--pdf"), out} +
                             login();
  QString stdOut = run(QStringLiteral(BEDRIVO_CLI), QStringList{QStringLiteral("print"), QStringLiteral("order"),
                                                                QStringLiteral("1001"), QStringLiteral("1002")} + common,
                       &code, &err);
  // Exit code 0 means every number was printed.
  EXPECT_EQ(code, 0) << err.toStdString();
  EXPECT_TRUE(QFile::exists(out + QStringLiteral("/O1001.PDF")));
  EXPECT_TRUE(QFile::exists(out + QStringLiteral("/O1002.PDF")));
  // The company name comes from the settings file, "Kli Firma AS", not from the suite's settings.
  EXPECT_TRUE(pdfText(out + QStringLiteral("/O1001.PDF")).contains(QStringLiteral("Kli Firma AS")));

  // A number that does not exist is reported; the others are still printed.
  stdOut = run(QStringLiteral(BEDRIVO_CLI), QStringList{QStringLiteral("print"), QStringLiteral("invoice"),
                                                        QStringLiteral("9999"), QStringLiteral("5001")} + common,
               &code, &err);
  // Exit code 1 reports the missing number, while 5001 is still printed and listed on stdout.
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(err.contains(QStringLiteral("Finner ikke faktura 9999"))) << err.toStdString();
  EXPECT_EQ(pdfPages(out + QStringLiteral("/F5001.PDF")), 3);
  EXPECT_TRUE(stdOut.contains(QStringLiteral("F5001.PDF")));

  // With no numbers and no connection options the tool exits with code 2.
  run(QStringLiteral(BEDRIVO_CLI), {QStringLiteral("print"), QStringLiteral("order")}, &code);
  EXPECT_EQ(code, 2);
}

// The batch tool loads the outlines it embeds unhinted (its own FreeType entry point);
// the pages must still look exactly as those of the desktop program's PDF printer.
TEST_F(DocumentPdfTest, CliPagesLookLikeThePdfPrinters) {
  // The file holds the same settings as SetUp, so the batch text can be compared with the desktop
  // printout.
  const QString ini = dir_.filePath(QStringLiteral("same.ini"));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[STANDARD]\r\nFirma_Navn=Fjordtre AS\r\nFirma_PostNr=5003\r\nFirma_PostSted=BERGEN\r\n"
          "Firma_Telefon=55 11 22 33\r\nFirma_OrgNr=987 654 321\r\nFirma_Epost=post@fjordtre.no\r\n"
          "Firma_KontoNr=1234.56.78901\r\nFakturaTekst1=Takk for handelen!\r\n"
          "FakturaTekst2=Betal til konto 1234.56.78901\r\nPurreTekst1=Vi har ikke mottatt betaling.\r\n");
  f.close();
  const QString ours = Print(Printout::Invoice, QStringLiteral("5001"));
  const QString out = dir_.filePath(QStringLiteral("same"));
  int code = -1;
  QString err;
  run(QStringLiteral(BEDRIVO_CLI),
      {QStringLiteral("print"), QStringLiteral("invoice"), QStringLiteral("5001"), QStringLiteral("--socket"),
       bedrivo::test::TestServerSocket(), QStringLiteral("--database"), db_->name(), QStringLiteral("--settings"), ini,
       QStringLiteral("--pdf"), out, QStringLiteral("--user"), printer_, QStringLiteral("--password"),
       QLatin1String(bedrivo::test::kStaffPassword)},
      &code, &err);
  ASSERT_EQ(code, 0) << err.toStdString();
  const QString batch = out + QStringLiteral("/F5001.PDF");
  // The texts must be identical before the pixels are compared.
  ASSERT_EQ(pdfText(batch), pdfText(ours));
  // Every page as a grey picture at 150 dpi, where a changed outline shows.
  for (int page = 1; page <= 3; ++page) {
    const auto picture = [page](const QString& file) {
      QProcess p;
      // With no output root given, pdftoppm writes the image to stdout, and the lambda captures
      // it.
      p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"),
                                          QString::number(page), QStringLiteral("-l"), QString::number(page), file});
      p.waitForFinished(60000);
      return p.readAllStandardOutput();
    };
    const QByteArray a = picture(batch), b = picture(ours);
    // The size check makes sure a real image was made, so two empty outputs cannot pass as equal.
    EXPECT_GT(a.size(), 100000) << page;
    EXPECT_TRUE(a == b) << "page " << page;
  }
}

// The batch reads documents on one thread while it prints on another: a long list keeps
// its order, a missing number in the middle does not stop it, and a server that cannot
// be reached ends the run instead of leaving the printing side waiting.
TEST_F(DocumentPdfTest, CliKeepsTheOrderOfALongBatch) {
  const QString out = dir_.filePath(QStringLiteral("long"));
  // No file is written at this path, so the run has no company settings.
  const QString ini = dir_.filePath(QStringLiteral("empty.ini"));
  // The list repeats numbers and has the missing 9998 in the middle, to show that order is kept
  // and that the gap is skipped.
  const QStringList numbers = {QStringLiteral("1002"), QStringLiteral("1001"), QStringLiteral("9998"), QStringLiteral("1002"),
                               QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1001")};
  int code = -1;
  QString err;
  const QString stdOut = run(QStringLiteral(BEDRIVO_CLI),
                             QStringList{QStringLiteral("print"), QStringLiteral("order")} + numbers +
                                 QStringList{QStringLiteral("--socket"), bedrivo::test::TestServerSocket(), QStringLiteral("--database"),
                                             db_->name(), QStringLiteral("--settings"), ini, QStringLiteral("--pdf"), out} +
                                 login(),
                             &code, &err);
  // Exit code 1 comes from 9998, and the error must be reported once.
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err.count(QStringLiteral("Finner ikke ordre 9998")), 1) << err.toStdString();
  QStringList printed;
  // Each stdout line is a path; only the file name is kept. The six names follow the input order
  // without 9998.
  for (const QString& line : stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) printed << QFileInfo(line).fileName();
  EXPECT_EQ(printed, (QStringList{QStringLiteral("O1002.PDF"), QStringLiteral("O1001.PDF"), QStringLiteral("O1002.PDF"),
                                  QStringLiteral("O1001.PDF"), QStringLiteral("O1002.PDF"), QStringLiteral("O1001.PDF")}));
  EXPECT_TRUE(pdfText(out + QStringLiteral("/O1001.PDF")).contains(QStringLiteral("ORDREBEKREFTELSE")));
  // The batch tool packs the streams at zlib's fastest level (zlib header 78 01), which
  // only works while its own zlib entry points are the ones Qt's writer binds to.
  QFile pdf(out + QStringLiteral("/O1001.PDF"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  // More than two streams must start with the fastest-level header, and none with 78 9c.
  EXPECT_GT(bytes.count(QByteArray("stream\n\x78\x01")), 2);
  EXPECT_EQ(bytes.count(QByteArray("stream\n\x78\x9c")), 0);

  // The socket path has no server, so login fails and the run ends with exit code 1.
  run(QStringLiteral(BEDRIVO_CLI),
      QStringList{QStringLiteral("print"), QStringLiteral("order"), QStringLiteral("1001"), QStringLiteral("--socket"),
                  dir_.filePath(QStringLiteral("no-server.sock")), QStringLiteral("--database"), db_->name(),
                  QStringLiteral("--settings"), ini, QStringLiteral("--pdf"), out} +
          login(),
      &code, &err);
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(err.contains(QStringLiteral("Innloggingen mislyktes"))) << err.toStdString();
}

}  // namespace
}  // namespace bedrivo::print::test
