// The document printouts on the recording surface, fed from fixture rows: head block,
// sections, options, totals box, packing slips, offers and purchase orders.
#include "print/document_printout.h"
#include "print/engine.h"
#include "print/recording_surface.h"
#include "print_fixture.h"

namespace bedrivo::print::test {
namespace {

// Prints documents from MemoryDocumentSource rows onto a RecordingSurface and checks which texts
// are printed and where. The fixture adds two companies, each test adds documents and lines, and
// Print runs PrepareDocumentPrintout and then RunReport on a fresh surface. Positions on the
// surface are in units of kPpm per millimetre, so Mm divides by 10 to get millimetres. Some
// options are cleared by the printout itself, so tests set PrintOptions again before each print.
// Tests that loop call SetUp again on a new source, starting each pass from the same two companies
// and options.
constexpr int kPpm = 10;

// Builds one line row. sum applies the percentage discount to the price and multiplies by the
// count, for example 200 with a 10 % discount and a count of 2 gives (200 − 20) × 2 = 360. cost is
// half the price, itemremain is the count minus 1, and itemdelivered is always 1.
Row line(int id, const QString& mark, const QString& code, const QString& text, double price, double count,
         double discount = 0) {
  const double sum = (price - price / 100 * discount) * count;
  return Row{{QStringLiteral("id"), id},           {QStringLiteral("mark"), mark},
             {QStringLiteral("productcode"), code}, {QStringLiteral("producttext"), text},
             {QStringLiteral("price"), price},      {QStringLiteral("itemcount"), count},
             {QStringLiteral("discount"), discount}, {QStringLiteral("sum"), sum},
             {QStringLiteral("cost"), price / 2},   {QStringLiteral("sumcost"), price / 2 * count},
             {QStringLiteral("piece"), QStringLiteral("STK")}, {QStringLiteral("itemremain"), count - 1},
             {QStringLiteral("itemdelivered"), 1.0}};
}

class DocumentLayoutTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    PrintOptions() = DocPrintOptions();
    // Company 1 is Norwegian with a customer number; company 2 is Swedish, has no street address,
    // and is given the country name and code through SetCountry.
    src_.AddCompany(Row{{QStringLiteral("id"), 1},
                        {QStringLiteral("custno"), QStringLiteral("10023")},
                        {QStringLiteral("companyname"), QStringLiteral("Fjellbygg AS")},
                        {QStringLiteral("streetaddress"), QStringLiteral("Storgata 5")},
                        {QStringLiteral("postalcode"), QStringLiteral("0155")},
                        {QStringLiteral("city"), QStringLiteral("OSLO")},
                        {QStringLiteral("country"), 47}});
    src_.AddCompany(Row{{QStringLiteral("id"), 2},
                        {QStringLiteral("companyname"), QStringLiteral("Svensk Trä AB")},
                        {QStringLiteral("postalcode"), QStringLiteral("111 22")},
                        {QStringLiteral("city"), QStringLiteral("Stockholm")},
                        {QStringLiteral("country"), 752}});
    src_.SetCountry(752, QStringLiteral("Sweden"), QStringLiteral("SE"));
  }

  // Every document gets the order number 1000 + id and the same totals: 1000, VAT 250, cost 600
  // and profit 400. The entries in extra overwrite or add fields.
  void AddDoc(DocumentKind kind, int id, int company, std::initializer_list<std::pair<QString, QVariant>> extra = {}) {
    Row r{{QStringLiteral("id"), id},
          {QStringLiteral("ordernumber"), QString::number(1000 + id)},
          {QStringLiteral("companyid"), company},
          {QStringLiteral("orderdate"), QDate(2024, 3, 1)},
          {QStringLiteral("ordertotal"), 1000.0},
          {QStringLiteral("orderVAT"), 250.0},
          {QStringLiteral("ordercost"), 600.0},
          {QStringLiteral("profit"), 400.0}};
    for (const auto& e : extra) r.Set(e.first, e.second);
    src_.AddDocument(kind, r);
  }

  // A failed preparation or run is reported as a test failure, but the surface is still returned
  // so the checks that follow can run.
  RecordingSurface Print(Printout p, int id) {
    QString error;
    EXPECT_TRUE(PrepareDocumentPrintout(src_, p, id, &error)) << error.toStdString();
    RecordingSurface s(kPpm);
    EXPECT_TRUE(RunReport(s, &error));
    return s;
  }

  // Returns -1, after reporting a failure, when the text is not on the page.
  int Mm(const RecordingSurface& s, const QString& text, int page = 0) {
    const RecordedItem* i = s.FindText(text, page);
    EXPECT_NE(i, nullptr) << text.toStdString();
    return i ? i->pos.y() / kPpm : -1;
  }

  MemoryDocumentSource src_;
};

// The address block is printed line by line, one below the other, with the table starting just
// below it, all on one page.
TEST_F(DocumentLayoutTest, HeadBlockAndTheTableBelowIt) {
  AddDoc(DocumentKind::Order, 1, 1);
  src_.AddLine(DocumentKind::Order, 1, line(1, QString(), QStringLiteral("A-1"), QStringLiteral("Skrue"), 2, 100));
  const RecordingSurface s = Print(Printout::Order, 1);
  // The job title is the kind's letter before the order number 1000 + 1.
  EXPECT_EQ(Engine().PrintTitle, QStringLiteral("O1001"));
  // Address lines in order at column 2 of the left margin.
  const QStringList order = {QStringLiteral("10023"), QStringLiteral("Fjellbygg AS"), QStringLiteral("Storgata 5"),
                             QStringLiteral("0155 OSLO")};
  int previous = 0;
  for (const QString& t : order) {
    EXPECT_GT(Mm(s, t), previous) << t.toStdString();
    previous = Mm(s, t);
    // (25 + 3) mm times kPpm, which is 280 surface units, for every address line.
    EXPECT_EQ(s.FindText(t)->pos.x(), (25 + 3) * kPpm);
  }
  EXPECT_EQ(s.FindText(QStringLiteral("Nummer:"))->pos.y(), s.FindText(QStringLiteral("10023"))->pos.y());
  EXPECT_TRUE(s.FindText(QStringLiteral("1001"))->font.bold());
  // The table starts just below the address block: two lines on, not a margin further.
  const int heading = Mm(s, QStringLiteral("Varenr."));
  // Less than 20 mm below the last address line.
  EXPECT_GT(heading, previous);
  EXPECT_LT(heading, previous + 20);
  EXPECT_EQ(s.PageCount(), 1);
}

TEST_F(DocumentLayoutTest, MissingCompanyLeavesOutTheHeadBlock) {
  // No company with id 99 exists, so the head block is left out but the table is still printed.
  AddDoc(DocumentKind::Order, 1, 99);
  const RecordingSurface s = Print(Printout::Order, 1);
  EXPECT_EQ(s.FindText(QStringLiteral("Nummer:")), nullptr);
  EXPECT_NE(s.FindText(QStringLiteral("Varenr.")), nullptr);
}

// Section marks are compared case-sensitively, so "Arbeid" and "arbeid" are separate sections, and
// each section's sum starts again from zero.
TEST_F(DocumentLayoutTest, SectionsOnInvoicesAreCaseSensitiveAndSumsReset) {
  AddDoc(DocumentKind::Invoice, 1, 1);
  src_.AddLine(DocumentKind::Invoice, 1, line(1, QStringLiteral("Arbeid"), QStringLiteral("A"), QStringLiteral("En"), 100, 1));
  src_.AddLine(DocumentKind::Invoice, 1, line(2, QStringLiteral("arbeid"), QStringLiteral("B"), QStringLiteral("To"), 200, 1));
  // A section whose sum is zero gets no sum line, and its lines do not spill into the next.
  src_.AddLine(DocumentKind::Invoice, 1, line(3, QStringLiteral("Info"), QStringLiteral("C"), QStringLiteral("Tekst"), 0, 1));
  src_.AddLine(DocumentKind::Invoice, 1, line(4, QStringLiteral("Utstyr"), QStringLiteral("D"), QStringLiteral("Fire"), 50, 2));
  PrintOptions() = InvoiceScreenOptions(false);
  const RecordingSurface s = Print(Printout::Invoice, 1);
  const QStringList texts = s.Texts();
  // Sums are right-justified to 16 characters, so "200.00" gets ten spaces in front.
  const auto sum16 = [](const char* v) { return QString::fromLatin1(v).rightJustified(16); };  // FormatThousands(16, 2)
  for (const char* heading : {"Arbeid:", "arbeid:", "Info:", "Utstyr:"}) EXPECT_TRUE(texts.contains(QLatin1String(heading))) << heading;
  EXPECT_TRUE(texts.contains(sum16("200.00")));
  EXPECT_FALSE(texts.contains(sum16("0.00")));
  EXPECT_EQ(texts.count(QStringLiteral("Info")), 0);       // no sum line for Info
  EXPECT_EQ(texts.count(QStringLiteral("Utstyr")), 1);     // its sum line: 2 x 50
  // Arbeid is 100 × 1 and Utstyr is 50 × 2, both printing 100.00; arbeid's 200.00 is a separate
  // sum.
  EXPECT_EQ(texts.count(sum16("100.00")), 2);  // Arbeid and Utstyr
}

TEST_F(DocumentLayoutTest, SkipNoPriceAndSectionHeadings) {
  // Runs once without and once with section headings on every section; each pass starts again from
  // fresh data.
  for (bool always : {false, true}) {
    src_ = MemoryDocumentSource();
    SetUp();
    AddDoc(DocumentKind::Order, 1, 1);
    src_.AddLine(DocumentKind::Order, 1, line(1, QStringLiteral("Tekst"), QString(), QStringLiteral("Bare tekst"), 0, 1));
    src_.AddLine(DocumentKind::Order, 1, line(2, QStringLiteral("Varer"), QStringLiteral("V"), QStringLiteral("Vare"), 10, 1));
    PrintOptions().Title = QStringLiteral("ORDRE");
    // The text-only line has a price of 0, so SkipNoPrice leaves it out.
    PrintOptions().SkipNoPrice = true;
    PrintOptions().AlwaysSectionHeading = always;
    const RecordingSurface s = Print(Printout::Order, 1);
    SCOPED_TRACE(always);
    EXPECT_EQ(s.FindText(QStringLiteral("Bare tekst")), nullptr);
    EXPECT_NE(s.FindText(QStringLiteral("Vare")), nullptr);
    EXPECT_EQ(s.FindText(QStringLiteral("Tekst:")) != nullptr, always);
    EXPECT_EQ(s.FindText(QStringLiteral("Varer:")) != nullptr, always);
    // The printout resets this option after the run, which is why the loop sets it again on each
    // pass.
    EXPECT_FALSE(PrintOptions().AlwaysSectionHeading);  // cleared after the printout
  }
}

// For line counts from 30 to 109, the totals box never overlaps the lines above it; in at least
// one case it moves to a later page than the last invoice text.
TEST_F(DocumentLayoutTest, TotalsBoxMovesToANewPageRatherThanOverLines) {
  Set("FakturaTekst1", QStringLiteral("Takk for handelen!"));
  Set("FakturaTekst2", QStringLiteral("Betal innen forfall."));
  const QStringList boxTexts = {QStringLiteral("Inkl. mva"), QStringLiteral("Mva"), QStringLiteral("Total"),
                                QStringLiteral("1 000.00"), QStringLiteral("250.00"), QStringLiteral("1 250.00")};
  int moved = 0;
  // Line counts around a full page: the note and the invoice texts end at every height.
  for (int n = 30; n < 110; ++n) {
    src_ = MemoryDocumentSource();
    SetUp();
    // A two-line note adds to the height, so the end of the lines and texts lands at every point
    // of the page over the range of n.
    AddDoc(DocumentKind::Invoice, 1, 1, {{QStringLiteral("object_text"), QStringLiteral("Notat en\r\nNotat to")}});
    for (int i = 1; i <= n; ++i)
      src_.AddLine(DocumentKind::Invoice, 1, line(i, QString(), QStringLiteral("K%1").arg(i), QStringLiteral("Linje %1").arg(i), 1, 1));
    PrintOptions() = InvoiceScreenOptions(false);
    const RecordingSurface s = Print(Printout::Invoice, 1);
    const RecordedItem* box = s.FindText(QStringLiteral("Inkl. mva"));
    ASSERT_NE(box, nullptr);
    const RecordedItem* last = s.FindText(QStringLiteral("Betal innen forfall."));
    ASSERT_NE(last, nullptr);
    // Counts the cases where the box is printed on a later page than the invoice text before it.
    if (last->page < box->page) ++moved;
    // Nothing above the bottom margin of the box's page reaches into the box.
    for (const RecordedItem& i : s.Items()) {
      // Only texts on the box's page count, leaving out the box's own texts and empty items.
      if (i.kind != RecordedItem::TextItem || i.page != box->page || boxTexts.contains(i.text) || i.text.isEmpty()) continue;
      // 2970 − 250 surface units is 272 mm; anything below that is the company line under the
      // margin and is not compared.
      if (i.pos.y() > (2970 - 250)) continue;  // the company line below the margin
      EXPECT_LT(i.pos.y() + i.rect.height(), box->pos.y()) << n << " " << i.text.toStdString() << " page " << i.page << "/" << box->page;
    }
  }
  EXPECT_GT(moved, 0);
}

// A credit order with cost prices, for the Swedish company, shows cost instead of price, gives a
// section summary and a cost box, and prints a country-prefixed address.
TEST_F(DocumentLayoutTest, CreditOrderWithCostPrices) {
  AddDoc(DocumentKind::Order, 1, 2, {{QStringLiteral("status"), QStringLiteral("Kreditordre")}});
  src_.AddLine(DocumentKind::Order, 1, line(1, QStringLiteral("Retur"), QStringLiteral("R"), QStringLiteral("Retur"), 100, -2));
  PrintOptions() = OrderScreenOptions(QStringLiteral("Kreditordre"));
  PrintOptions().CostPrices = true;
  const RecordingSurface s = Print(Printout::Order, 1);
  const QStringList t = s.Texts();
  EXPECT_TRUE(t.contains(QStringLiteral("KREDITORDRE KOSTPRIS")));
  EXPECT_FALSE(t.contains(QStringLiteral("Rabatt")));
  // The line's sumcost: 100 / 2 × −2.
  EXPECT_TRUE(t.contains(QStringLiteral("-100.00")));  // sumcost, not sum
  EXPECT_TRUE(t.contains(QStringLiteral("50.00")));    // cost
  // Price 100 × −2 = −200, and profit −200 − (−100) = −100.
  EXPECT_TRUE(t.contains(QStringLiteral("SUM Retur:  Utpris: -200.00  Fortjeneste: -100.00")));
  // The cost box prints AddDoc's totals: cost 600, total 1000, profit 400.
  for (const char* title : {"Kostpris total", "Utpris", "Fortjeneste", "600.00", "1 000.00", "400.00"})
    EXPECT_TRUE(t.contains(QLatin1String(title))) << title;
  // The postal line is prefixed with the country's two-letter code from SetCountry, and the
  // country name is printed on its own line.
  EXPECT_TRUE(t.contains(QStringLiteral("SE-111 22 Stockholm")));
  EXPECT_TRUE(t.contains(QStringLiteral("Sweden")));
}

TEST_F(DocumentLayoutTest, PackingSlipAndPickingList) {
  AddDoc(DocumentKind::Order, 1, 1, {{QStringLiteral("department"), QStringLiteral("Lager")}});
  src_.AddLine(DocumentKind::Order, 1, line(1, QStringLiteral("A"), QStringLiteral("P1"), QStringLiteral("Første"), 10, 5));
  src_.AddLine(DocumentKind::Order, 1, line(2, QStringLiteral("A"), QStringLiteral("P2"), QStringLiteral("Andre"), 10, 3));
  src_.AddLine(DocumentKind::Order, 1, line(3, QStringLiteral("B"), QStringLiteral("P3"), QStringLiteral("Tredje"), 10, 7));
  // Type 0 prints every line with its remainder (5 − 1 = 4), the picking list (type 1) prints only
  // section A with blanks to fill in, and type 2 prints only the current line and no totals. The
  // job title adds "P" or "PL" after the kind's letter.
  struct Case {
    Printout p;
    int type;
    QStringList present, absent;
    const char* job;
  } cases[] = {
      {Printout::PackingSlip, 0, {"PAKKSEDDEL", "Første", "Andre", "Tredje", "4", "Rest", "Levert", "Ordrenummer:", "Avdeling:"}, {"__________"}, "OP1001"},
      {Printout::PickingList, 1, {"PLUKKLISTE", "Første", "Andre", "__________"}, {"Tredje"}, "OPL1001"},
      {Printout::PackingSlip, 2, {"Andre"}, {"Første", "Tredje", "Total", "Inkl. mva"}, "OP1001"},
  };
  for (const Case& c : cases) {
    // Reset for each case, since the printout may change the options.
    PrintOptions() = DocPrintOptions();
    PrintOptions().DeliveryPrintType = c.type;
    PrintOptions().CurrentLineId = 2;
    const RecordingSurface s = Print(c.p, 1);
    SCOPED_TRACE(c.job);
    EXPECT_EQ(Engine().PrintTitle, QLatin1String(c.job));
    for (const QString& t : c.present) EXPECT_TRUE(s.Texts().contains(t)) << t.toStdString();
    for (const QString& t : c.absent) EXPECT_FALSE(s.Texts().contains(t)) << t.toStdString();
  }
}

// An offer with day and week conversion, details and a standard text, then a purchase order that
// strips code prefixes and mentions the confirmation address.
TEST_F(DocumentLayoutTest, OfferAndPurchaseOrder) {
  const QDate today = QDate::currentDate();
  // Ten days out, which DayWeekConvert prints as "1 til 2 uker".
  AddDoc(DocumentKind::Offer, 1, 1, {{QStringLiteral("deliverydate"), today.addDays(10)}});
  src_.AddLine(DocumentKind::Offer, 1, line(1, QString(), QStringLiteral("T1"), QStringLiteral("Tilbudsvare"), 10, 1));
  // The text stored for product T1 is printed because ShowDetails is set.
  src_.SetInternalText(QStringLiteral("T1"), QStringLiteral("Intern merknad"));
  PrintOptions().Title = QStringLiteral("TILBUD");
  PrintOptions().DayWeekConvert = true;
  PrintOptions().ShowDetails = true;
  PrintOptions().AddStandardText = true;
  PrintOptions().StandardText = {QStringLiteral("Tilbudet gjelder i 30 dager.")};
  RecordingSurface s = Print(Printout::Offer, 1);
  EXPECT_EQ(Engine().PrintTitle, QStringLiteral("T1001"));
  for (const char* t : {"TILBUD", "Leveringstid:", "1 til 2 uker", "Intern merknad", "Tilbudet gjelder i 30 dager."})
    EXPECT_TRUE(s.Texts().contains(QString::fromUtf8(t))) << t;
  // ShowDetails is cleared after the offer has printed.
  EXPECT_FALSE(PrintOptions().ShowDetails);

  Set("UseOrderConfirmMail", QStringLiteral("1"));
  Set("OrderConfirmMail", QStringLiteral("innkjop@fjordtre.no"));
  AddDoc(DocumentKind::PurchaseOrder, 1, 1);
  src_.AddLine(DocumentKind::PurchaseOrder, 1, line(1, QString(), QStringLiteral("LEV.4711"), QStringLiteral("Bjelke"), 80, 2));
  PrintOptions() = DocPrintOptions();
  PrintOptions().StripCodePrefix = true;
  // "LEV.4711" is printed as "4711", and "40.00" is the line's cost, 80 / 2.
  s = Print(Printout::PurchaseOrder, 1);
  EXPECT_EQ(Engine().PrintTitle, QStringLiteral("B1001"));
  for (const char* t : {"BESTILLING", "4711", "80.00", "40.00", "Ordrebekreftelse sendes til innkjop@fjordtre.no", "Total:"})
    EXPECT_TRUE(s.Texts().contains(QString::fromUtf8(t))) << t;
  EXPECT_FALSE(s.Texts().contains(QStringLiteral("LEV.4711")));
  EXPECT_FALSE(s.Texts().contains(QStringLiteral("Rabatt")));
  // Like ShowDetails, StripCodePrefix is reset by the printout.
  EXPECT_FALSE(PrintOptions().StripCodePrefix);
}

// The fields right of the address box, per printout and options, on a document with every
// optional field set and on one with none.
TEST_F(DocumentLayoutTest, HeaderFieldsPerPrintout) {
  // Order 1 has every optional header field set, including project 7, whose number SetProject sets
  // to "P-7"; order 2 has none of them.
  AddDoc(DocumentKind::Order, 1, 1,
         {{QStringLiteral("startdate"), QDate(2024, 3, 4)}, {QStringLiteral("deliverydate"), QDate(2024, 3, 8)},
          {QStringLiteral("payment"), QStringLiteral("14 dager")}, {QStringLiteral("deliverycondition"), QStringLiteral("EXW")},
          {QStringLiteral("currency"), QStringLiteral("NOK")}, {QStringLiteral("department"), QStringLiteral("Salg")},
          {QStringLiteral("projectid"), 7}, {QStringLiteral("paymentdate"), QDate(2024, 3, 15)}});
  src_.SetProject(7, QStringLiteral("P-7"));
  AddDoc(DocumentKind::Order, 2, 1);
  // The other kinds get an id 1 with delivery date, payment terms, currency and payment date set,
  // and a bare id 2.
  for (DocumentKind kind : {DocumentKind::Invoice, DocumentKind::Offer, DocumentKind::PurchaseOrder}) {
    AddDoc(kind, 1, 1, {{QStringLiteral("deliverydate"), QDate::currentDate().addDays(10)},
                        {QStringLiteral("payment"), QStringLiteral("14 dager")}, {QStringLiteral("currency"), QStringLiteral("NOK")},
                        {QStringLiteral("paymentdate"), QDate(2024, 3, 15)}});
    AddDoc(kind, 2, 1);
  }
  // The account number the invoice prints next to "Bankgiro:".
  Set("Firma_KontoNr", QStringLiteral("1234.56.78901"));
  struct Case {
    const char* name;
    Printout printout;
    int id;
    const char* title;
    bool prices, reminder;
    QStringList shown, left;
  };
  // Turns UTF-8 literals into a QStringList, so the tables can hold Norwegian letters.
  const auto L = [](std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts) out << QString::fromUtf8(t);
    return out;
  };
  // Each case names the texts that must be printed and those that must not, for one printout,
  // document and set of options.
  const Case cases[] = {
      {"confirmation", Printout::Order, 1, "ORDREBEKREFTELSE", true, false,
       L({"Nummer:", "Dato:", "Leveringsdato:", "Vår referanse:", "Betalingsbetingelse:", "Leveringsbetingelse:",
          "Valuta:", "Prosjektnr:", "P-7", "Avdeling:"}),
       L({"Startdato:", "Leveringstid:", "Bankgiro:", "Forfallsdato:"})},
      {"order without prices", Printout::Order, 1, "ARBEIDSORDRE", false, false,
       L({"Startdato:", "Leveringsdato:", "Avdeling:"}), L({"Betalingsbetingelse:", "Leveringsbetingelse:", "Valuta:"})},
      {"order with nothing set", Printout::Order, 2, "ARBEIDSORDRE", true, false, L({"Nummer:", "Dato:"}),
       L({"Startdato:", "Leveringsdato:", "Betalingsbetingelse:", "Valuta:", "Prosjektnr:", "Avdeling:"})},
      {"invoice", Printout::Invoice, 1, "", true, false,
       L({"Leveringstid:", "Betalingsbetingelse:", "Bankgiro:", "1234.56.78901", "Foretaksregisteret:", "Forfallsdato:",
          "15.03.2024", "Valuta:"}),
       L({"Leveringsbetingelse:", "Leveringsdato:"})},
      {"reminder", Printout::Invoice, 1, "", true, true, L({"OMGÅENDE (15.03.2024)"}), L({"15.03.2024"})},
      {"invoice with nothing set", Printout::Invoice, 2, "", true, false,
       L({"Leveringstid:", "Betalingsbetingelse:", "Valuta:"}), L({"Leveringsbetingelse:", "Avdeling:"})},
      {"offer", Printout::Offer, 1, "TILBUD", true, false,
       L({"Leveringstid:", "1 til 2 uker", "Betalingsbetingelse:", "Leveringsbetingelse:", "Valuta:"}), L({})},
      {"offer without prices, nothing set", Printout::Offer, 2, "TILBUD", false, false, L({"Nummer:"}),
       L({"Leveringstid:", "Betalingsbetingelse:", "Leveringsbetingelse:"})},
      {"purchase order", Printout::PurchaseOrder, 2, "BESTILLING", true, false,
       L({"Leveringstid:", "Betalingsbetingelse:", "Leveringsbetingelse:"}), L({"Valuta:"})},
      {"purchase order without prices", Printout::PurchaseOrder, 1, "BESTILLING", false, false, L({"Leveringstid:"}),
       L({"Betalingsbetingelse:", "Valuta:"})},
      {"packing slip", Printout::PackingSlip, 1, "", false, false,
       L({"Ordrenummer:", "Leveringstid:", "Leveringsbetingelse:", "Avdeling:"}), L({"Nummer:", "Valuta:"})},
      {"packing slip with nothing set", Printout::PackingSlip, 2, "", false, false, L({"Leveringsbetingelse:"}),
       L({"Avdeling:"})},
  };
  // Options are reset for each case, with DayWeekConvert always on, so the delivery dates print as
  // spans.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintOptions() = DocPrintOptions();
    PrintOptions().Title = QString::fromUtf8(c.title);
    PrintOptions().ShowPrices = c.prices;
    PrintOptions().ReminderMode = c.reminder;
    PrintOptions().DayWeekConvert = true;
    // Only the set of texts is compared; positions are not checked here.
    const QStringList texts = Print(c.printout, c.id).Texts();
    for (const QString& t : c.shown) EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    for (const QString& t : c.left) EXPECT_FALSE(texts.contains(t)) << t.toStdString();
  }
}

// The delivery time in words: from 0 days up to 60 a text, and beyond 60 days, before today or
// with the conversion off, the date.
TEST(DeliveryTime, DaysAndWeeks) {
  const QDate today(2024, 3, 1);
  struct Case {
    int days;
    const char* text;  // nullptr: the date
  } cases[] = {{0, "Omgående"}, {1, "1 dager"}, {6, "6 dager"}, {7, "1 uke"}, {10, "1 til 2 uker"}, {14, "2 uker"},
               {20, "2 til 3 uker"}, {21, "3 uker"}, {27, "3 til 4 uker"}, {28, "4 uker"}, {41, "En måned"},
               {42, "6 uker"}, {60, "2 måneder"}, {61, nullptr}, {90, nullptr}, {-3, nullptr}};
  for (const Case& c : cases) {
    const QDate d = today.addDays(c.days);
    const QString expected = c.text ? QString::fromUtf8(c.text) : d.toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(DeliveryTimeText(d, true, today), expected) << c.days;
  }
  // With conversion off, even 10 days is printed as the date.
  EXPECT_EQ(DeliveryTimeText(today.addDays(10), false, today), QStringLiteral("11.03.2024"));
}

}  // namespace
}  // namespace bedrivo::print::test
