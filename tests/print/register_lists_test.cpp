// The register and ledger list printouts on the recording surface: their texts and
// figures, the profit and balance edge cases, the result groups, and the page rules (no
// row below the bottom margin, no page of heads only, dashed rules by five).
#include "print/engine.h"
#include "print/list_progress.h"
#include "print/recording_surface.h"
#include "print/register_lists.h"
#include "print_fixture.h"

namespace bedrivo::print::test {
namespace {

// Handed to every RecordingSurface that this fixture makes.
constexpr int kPpm = 10;

class RegisterListsTest : public PrintTest {
 protected:
  // Copies LandscapeOnce into Landscape and clears it, as a single print does, before RunReport
  // draws the prepared report onto a fresh surface. The order matters: clearing first would always
  // print portrait. A failing RunReport is reported with its error, but the surface is still
  // returned.
  RecordingSurface Run() {
    RecordingSurface s(kPpm);
    QString error;
    Engine().Landscape = Engine().LandscapeOnce;
    Engine().LandscapeOnce = false;
    EXPECT_TRUE(RunReport(s, &error)) << error.toStdString();
    return s;
  }
  // Every text but the company footer lies above the bottom margin, and every page has
  // more than its heads.
  static void ExpectPagesSound(const RecordingSurface& s, int bottomPx, const QString& rowPrefix) {
    // The company footer, found by "Telefon:", may stand below the margin.
    for (const RecordedItem& i : s.Items())
      if (i.kind == RecordedItem::TextItem && !i.text.contains(QStringLiteral("Telefon:"))) {
        EXPECT_LE(i.rect.bottom(), bottomPx) << i.text.toStdString() << " on page " << i.page;
      }
    // A page counts as sound only if at least one of its texts starts with the row prefix, so a
    // page holding only heads fails.
    for (int p = 1; p <= s.PageCount(); ++p) {
      bool row = false;
      for (const QString& t : s.Texts(p)) row = row || t.startsWith(rowPrefix);
      EXPECT_TRUE(row) << "page " << p << " has no row";
    }
  }
  static int Dashes(const RecordingSurface& s) {
    int n = 0;
    // The bool adds 1 for each dashed line and 0 for every other item.
    for (const RecordedItem& i : s.Items()) n += i.kind == RecordedItem::LineItem && i.penStyle == Qt::DashLine;
    return n;
  }
};

OrderListRow Order(const QString& number, double total, double cost) {
  OrderListRow r;
  r.number = number;
  r.orderDate = QStringLiteral("01.03.2026");
  r.company = QStringLiteral("Fjellbygg AS");
  r.subject = QStringLiteral("Tak");
  r.status = QStringLiteral("Ikke startet");
  r.total = total;
  r.cost = cost;
  // VAT is a quarter of the total: 1000 gives 250 and 200 gives 50.
  r.vat = total / 4;
  return r;
}

TEST_F(RegisterListsTest, OrderListTotalsAndProfit) {
  struct Case {
    OrderListKind kind;
    QList<OrderListRow> rows;
    QStringList expected, absent;
  } cases[] = {
      {OrderListKind::OrdersWithTotals,
       {Order(QStringLiteral("101"), 1000, 600), Order(QStringLiteral("102"), 500, 500)},
       {QStringLiteral("Total utpris eks. mva av totalt 2 poster:"), QStringLiteral("1 500.00"), QStringLiteral("Kostpris"),
        QStringLiteral("1 100.00"), QStringLiteral("Fortjeneste  (26.7%)"), QStringLiteral("400.00"),
        QStringLiteral("Pris eks. mva")},
       {}},
      // A zero total gives 0.0 %, not a division by zero.
      {OrderListKind::OrdersWithTotals,
       {Order(QStringLiteral("103"), 0, 0)},
       {QStringLiteral("Fortjeneste  (0.0%)"), QStringLiteral("0.00")},
       {}},
      {OrderListKind::Orders,
       {Order(QStringLiteral("101"), 1000, 600)},
       {QStringLiteral("Nummer"), QStringLiteral("101"), QStringLiteral("Fjellbygg AS"), QStringLiteral("Ikke startet")},
       {QStringLiteral("Kostpris"), QStringLiteral("Pris eks. mva"), QStringLiteral("1 000.00")}},
      {OrderListKind::Invoices,
       {Order(QStringLiteral("7"), 1000, 0), Order(QStringLiteral("8"), 200, 0)},
       {QStringLiteral("Total utpris eks. mva av totalt 2 poster:"), QStringLiteral("1 200.00"),
        QStringLiteral("Herav moms: "), QStringLiteral("300.00"), QStringLiteral("Total utpris inkl. mva "),
        QStringLiteral("1 500.00")},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    PrepareOrderListPrintout(c.kind, c.rows);
    // Each list kind sets LandscapeOnce, and Run then turns it into Landscape.
    const bool landscape = Engine().LandscapeOnce;
    EXPECT_TRUE(landscape);
    RecordingSurface s = Run();
    const QStringList texts = s.Texts();
    // Texts are matched whole, so when "1 000.00" is absent from the plain order list, no amount
    // was printed there.
    for (const QString& t : c.expected) EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    for (const QString& t : c.absent) EXPECT_FALSE(texts.contains(t)) << t.toStdString();
  }
  // A zero first argument gives 0, even when the second one is 100.
  EXPECT_DOUBLE_EQ(ProfitPercent(0, 100), 0);
}

TEST_F(RegisterListsTest, LongListsBreakBeforeRowsAndEndWithoutEmptyPages) {
  // Each count is a fresh printout. For each one, no row may fall below the bottom margin, no page
  // may lack a row, and both the last row and the total with the right count must be printed.
  for (int n : {1, 37, 38, 39, 400}) {
    SCOPED_TRACE(n);
    QList<OrderListRow> rows;
    for (int i = 1; i <= n; ++i) rows << Order(QStringLiteral("N%1").arg(i), 10, 5);
    PrepareOrderListPrintout(OrderListKind::OrdersWithTotals, rows);
    RecordingSurface s = Run();
    ExpectPagesSound(s, Engine().PageBottomPx, QStringLiteral("N"));
    EXPECT_NE(s.FindText(QStringLiteral("N%1").arg(n)), nullptr);
    EXPECT_NE(s.FindText(QStringLiteral("Total utpris eks. mva av totalt %1 poster:").arg(n)), nullptr);
  }
}

TEST_F(RegisterListsTest, ProductionListRulesEveryFifthOrder) {
  QList<OrderListRow> rows;
  // With twelve orders there is a rule after the fifth and after the tenth, so two dashed lines;
  // none follows the twelfth.
  for (int i = 1; i <= 12; ++i) rows << Order(QString::number(i), 0, 0);
  PrepareOrderListPrintout(OrderListKind::Production, rows);
  RecordingSurface s = Run();
  EXPECT_EQ(s.PageCount(), 1);
  EXPECT_EQ(Dashes(s), 2);
  EXPECT_NE(s.FindText(QStringLiteral("Produksjonsliste")), nullptr);
  EXPECT_NE(s.FindText(QStringLiteral("Lev. dato")), nullptr);
}

TEST_F(RegisterListsTest, ProgressCanStopALongList) {
  QList<SimpleListRow> rows;
  for (int i = 0; i < 3000; ++i) rows << SimpleListRow{QString::number(i), QStringLiteral("Dok")};
  int calls = 0;
  // The callback gets the number of rows done so far and stops the list by returning false once
  // 1000 are done.
  SetListProgress([&](int done, int) {
    ++calls;
    return done < 1000;
  });
  PrepareDocumentListPrintout(rows);
  RecordingSurface s = Run();
  // Cleared because the callback captures calls by reference.
  SetListProgress({});
  EXPECT_TRUE(ListCancelled());
  EXPECT_GT(calls, 1);
  // Rows after the stop are not drawn, while those before it are.
  EXPECT_EQ(s.FindText(QStringLiteral("2999")), nullptr);
  EXPECT_NE(s.FindText(QStringLiteral("999")), nullptr);
  // The next printout starts afresh.
  PrepareProjectListPrintout({{QStringLiteral("P1"), QStringLiteral("Hytte")}});
  RecordingSurface p = Run();
  EXPECT_FALSE(ListCancelled());
  EXPECT_NE(p.FindText(QStringLiteral("Prosjektnr.")), nullptr);
  EXPECT_NE(p.FindText(QStringLiteral("Hytte")), nullptr);
}

TEST_F(RegisterListsTest, ChartOfAccountsLeavesOutEmptyAccounts) {
  // Accounts whose figures are all zero, like 1930, are left out.
  PrepareChartOfAccountsPrintout({{1920, QStringLiteral("Bank"), 100, 0, 0, 0},
                                  {1930, QStringLiteral("Tom konto"), 0, 0, 0, 0},
                                  {3000, QStringLiteral("Salg"), 0, 5000, 0, 4}});
  RecordingSurface s = Run();
  const QStringList texts = s.Texts();
  EXPECT_TRUE(texts.contains(QStringLiteral("Bank")));
  EXPECT_FALSE(texts.contains(QStringLiteral("Tom konto")));
  EXPECT_TRUE(texts.contains(QStringLiteral("     5 000.00")));  // fixed width, blank between thousands
  EXPECT_TRUE(texts.contains(QStringLiteral("Forrige år")));
}

EntryListRow Entry(int no, const QDate& date, int to, int from, double sum) {
  EntryListRow r;
  r.entryNo = no;
  r.date = date;
  r.toAccount = to;
  r.fromAccount = from;
  r.sum = sum;
  r.company = QStringLiteral("Fjellbygg AS");
  return r;
}

TEST_F(RegisterListsTest, BalanceListRunsBalanceRangeAndInterest) {
  // Account 1920 takes in 100 on 1 March and pays out 40 on 11 March, so its balance is 100 for
  // ten days and then 60.
  const QList<EntryListRow> rows = {Entry(1, QDate(2026, 3, 1), 1920, 3000, 100), Entry(2, QDate(2026, 3, 11), 4000, 1920, 40)};
  const BalanceRange range = BalanceRangeOf(1920, rows);
  EXPECT_DOUBLE_EQ(range.lowest, 60);
  EXPECT_DOUBLE_EQ(range.highest, 100);
  // Without rows the range is 0 to 0; all negative balances give a negative highest.
  EXPECT_DOUBLE_EQ(BalanceRangeOf(1920, {}).lowest, 0);
  EXPECT_DOUBLE_EQ(BalanceRangeOf(1920, {}).highest, 0);
  // A single entry out of 1920 gives a balance of −10, and that is the highest: the range is not
  // stretched to take in 0.
  EXPECT_DOUBLE_EQ(BalanceRangeOf(1920, {Entry(1, QDate(2026, 1, 1), 3000, 1920, 10)}).highest, -10);

  PrepareBalanceListPrintout(1920, rows, QStringLiteral("2026.01.01"), QStringLiteral("2026.12.31"),
                             QDateTime(QDate(2026, 3, 12), QTime(10, 0)));
  RecordingSurface s = Run();
  const QStringList texts = s.Texts();
  EXPECT_TRUE(texts.contains(QStringLiteral("Saldoliste konto 1920")));
  EXPECT_TRUE(texts.contains(
      QStringLiteral("Posteringer for perioden 01.01.2026 til 31.12.2026, utskrift 12.03.2026 10:00:00")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Saldo fra 60.00 til 100.00, variasjon 40.00")));
  EXPECT_TRUE(texts.contains(QStringLiteral("      100.00")));
  EXPECT_TRUE(texts.contains(QStringLiteral("      -40.00")));
  EXPECT_TRUE(texts.contains(QStringLiteral("       60.00")));
  EXPECT_TRUE(texts.contains(QStringLiteral("        0.00")));  // one day's interest
  EXPECT_EQ(texts.last(), QStringLiteral("        0.03"));      // 10 days of 100 at 1 %
}

TEST_F(RegisterListsTest, PostingListCountsItsPages) {
  // With page numbers on, the first page shows "side 1" alone and the last shows "side N av N".
  Set("Skriver_BrevSidenummer", QStringLiteral("1"));
  SetCompany();
  QList<EntryListRow> rows;
  // 120 entries of 1920 against 3000, with sums from 1 to 120.
  for (int i = 1; i <= 120; ++i) rows << Entry(i, QDate(2026, 1, 1).addDays(i), 1920, 3000, i);
  PreparePostingListPrintout(rows);
  RecordingSurface s = Run();
  ASSERT_GE(s.PageCount(), 2);
  const int pages = s.PageCount();
  bool firstWithoutTotal = false, laterWithTotal = false;
  for (const RecordedItem& i : s.Items()) {
    if (i.page == 1 && i.text.endsWith(QStringLiteral("  -  side 1"))) firstWithoutTotal = true;
    if (i.page == pages && i.text.endsWith(QStringLiteral("  -  side %1 av %1").arg(pages))) laterWithTotal = true;
  }
  EXPECT_TRUE(firstWithoutTotal);
  EXPECT_TRUE(laterWithTotal);
  // Each row begins with the company name.
  ExpectPagesSound(s, Engine().PageBottomPx, QStringLiteral("Fjellbygg"));
}

TEST_F(RegisterListsTest, ResultReportGroupsOnceAndSumsVat) {
  PrepareResultReportPrintout({{3000, QStringLiteral("Salg"), 1000, 2000, 0, 4},
                               {4000, QStringLiteral("Varekjøp"), -400, 0, 0, 1},
                               {7500, QStringLiteral("Forsikring"), -100, 0, 0, 0},
                               {8100, QStringLiteral("Renter"), -50, 0, 0, 0},
                               {1920, QStringLiteral("Bank"), 700, 0, 0, 0},
                               {2400, QStringLiteral("Leverandørgjeld"), 200, 0, 0, 0}},
                              QStringLiteral("2026.01.01"), QStringLiteral("2026.12.31"), QStringLiteral("2026"),
                              QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
  // The title is set by the preparation, before anything is drawn.
  EXPECT_EQ(Engine().PrintTitle, QStringLiteral("Resultatregnskap"));
  RecordingSurface s = Run();
  const QStringList texts = s.Texts();
  EXPECT_TRUE(texts.contains(QStringLiteral("Regnskap")));
  // Each account is printed under one group only, so Forsikring appears once.
  EXPECT_EQ(texts.count(QStringLiteral("Forsikring")), 1);
  EXPECT_TRUE(texts.contains(QStringLiteral("50.0")));  // salg: 1000 of 2000 budgeted
  // The RESULTAT figure is the text drawn right after its label.
  const int result = static_cast<int>(texts.indexOf(QStringLiteral("RESULTAT")));
  ASSERT_GE(result, 0);
  EXPECT_EQ(texts[result + 1], QStringLiteral("450.00"));  // 1000 - 400 - 100 - 50
  EXPECT_TRUE(texts.contains(QStringLiteral("250.0")));    // out VAT of 1000
  EXPECT_TRUE(texts.contains(QStringLiteral("-100.0")));   // in VAT of -400
  EXPECT_TRUE(texts.contains(QStringLiteral("150.0")));    // due
  const int equity = static_cast<int>(texts.indexOf(QStringLiteral("EGENKAPITAL")));
  ASSERT_GE(equity, 0);
  EXPECT_EQ(texts[equity + 1], QStringLiteral("      350.00"));  // 700 - 200 - 150
  // Each group label is printed in lower case.
  for (const char* label : {"salg", "varekjøp", "andre kostnader", "finanskostnader", "eiendeler", "gjeld"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(label))) << label;
}

}  // namespace
}  // namespace bedrivo::print::test
