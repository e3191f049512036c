// The product printouts on the recording surface: the stock value total in an explicit
// locale, separators after every fourth product, the barcode list two by two with page
// breaks only at row starts, labels (count, restored settings, barcode height) and
// barcodes that scan back to the product's EAN.
#include "../print/print_fixture.h"
#include "print/engine.h"
#include "print/recording_surface.h"
#include "registers/products/product_printouts.h"

#include <QProcess>
#include <QStandardPaths>
#include <stdexcept>

namespace bedrivo::products {
namespace {

using print::RecordedItem;
using print::RecordingSurface;
// This scale is given to every RecordingSurface. Distances the tests expect in layout units are
// multiplied by it before they are compared with recorded positions.
constexpr int kPpm = 10;

class ProductPrintoutsTest : public print::test::PrintTest {
 protected:
  // Plays the report set up by the last Prepare… call onto a fresh surface. A failed run is
  // reported with its error, but the surface is still returned for the checks that follow.
  RecordingSurface Run() {
    RecordingSurface s(kPpm);
    QString error;
    EXPECT_TRUE(print::RunReport(s, &error)) << error.toStdString();
    return s;
  }
  // Counts dashed line items, which is how the list's separators are recognised.
  static int Dashes(const RecordingSurface& s) {
    int n = 0;
    for (const RecordedItem& i : s.Items()) n += i.kind == RecordedItem::LineItem && i.penStyle == Qt::DashLine;
    return n;
  }
  // A fixed date and the C locale keep the printed date and numbers the same on every machine.
  ProductListOptions Options(ProductListMode mode) {
    ProductListOptions o;
    o.mode = mode;
    o.today = QDate(2026, 5, 4);
    o.locale = QLocale::c();
    return o;
  }
};

ProductPrintRow Product(const QString& code, double inStock, double realCost) {
  ProductPrintRow p;
  p.code = code;
  p.text = QStringLiteral("Vare ") + code;
  p.piece = QStringLiteral("STK");
  p.group = QStringLiteral("EL");
  p.ean = code;
  p.inStock = inStock;
  p.realCost = realCost;
  p.price = 1234.5;
  p.priceInclVat = 1543.125;
  p.value = 80;
  return p;
}

TEST_F(ProductPrintoutsTest, ListsShowTheirColumnsAndTheStockValueTotal) {
  // Stock value is stock on hand times real cost: 10 × 50 = 500.00 and 3 × 7.5 = 22.50, which
  // total 522.50 for the two products.
  PrepareProductListPrintout(Options(ProductListMode::StockValue), {Product(QStringLiteral("A1"), 10, 50), Product(QStringLiteral("B2"), 3, 7.5)});
  EXPECT_EQ(print::Engine().PrintTitle, QStringLiteral("Lagerverdi"));
  RecordingSurface s = Run();
  QStringList texts = s.Texts();
  for (const char* t : {"LAGERVERDI", "Utskrift dato: 04.05.2026", "Kostpris", "Pålager", "Totalt", "Gruppe", "500.00",
                        "22.50", "Total kostpris av totalt 2 vareslag:", "522.50"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;

  // The workstation's separators: Norwegian groups thousands and uses a decimal comma.
  ProductListOptions price = Options(ProductListMode::PriceList);
  // The expected text comes from the same locale object, so the check holds whatever separators
  // the installed locale data supplies.
  price.locale = QLocale(QLocale::NorwegianBokmal, QLocale::Norway);
  PrepareProductListPrintout(price, {Product(QStringLiteral("A1"), 10, 50)});
  texts = Run().Texts();
  EXPECT_TRUE(texts.contains(price.locale.toString(1234.5, 'f', 2))) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("inkl.mva")));
  // The price list prints no cost total.
  EXPECT_FALSE(texts.contains(QStringLiteral("Total kostpris av totalt 1 vareslag:")));
  // In the C locale, thousands are grouped with a comma and two decimals are kept.
  EXPECT_EQ(ProductListNumber(1234.5, QLocale::c()), QStringLiteral("1,234.50"));

  ProductListOptions stock = Options(ProductListMode::StockList);
  stock.separator = true;
  QList<ProductPrintRow> nine;
  // Nine products make two full groups of four and a last group of one, which gets no separator
  // after it.
  for (int i = 1; i <= 9; ++i) nine << Product(QStringLiteral("P%1").arg(i), i, 1);
  PrepareProductListPrintout(stock, nine);
  RecordingSurface sep = Run();
  EXPECT_EQ(Dashes(sep), 2);  // after the 4th and the 8th
  EXPECT_TRUE(sep.Texts().contains(QStringLiteral("80%")));
}

TEST_F(ProductPrintoutsTest, BarcodeListPutsTwoProductsOnARowAndBreaksAtRowStarts) {
  ProductListOptions o = Options(ProductListMode::Barcodes);
  PrepareProductListPrintout(o, {Product(QStringLiteral("A1"), 0, 0), Product(QStringLiteral("B2"), 0, 0), Product(QStringLiteral("C3"), 0, 0)});
  RecordingSurface s = Run();
  // With three products, A1 and B2 share the first row and C3 starts the next row in the left
  // column.
  const RecordedItem* a = s.FindText(QStringLiteral("A1"));
  const RecordedItem* b = s.FindText(QStringLiteral("B2"));
  const RecordedItem* c = s.FindText(QStringLiteral("C3"));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->pos.y(), b->pos.y());
  EXPECT_GE(b->pos.x(), a->pos.x() + 70 * kPpm);  // half the printable width further right
  EXPECT_GT(c->pos.y(), a->pos.y());
  EXPECT_EQ(c->pos.x(), a->pos.x());

  QList<ProductPrintRow> many;
  // 61 products take more than one page. Every odd product and the one after it must land on the
  // same page and at the same height, so no page break splits a row.
  for (int i = 1; i <= 61; ++i) many << Product(QStringLiteral("K%1").arg(i), 0, 0);
  PrepareProductListPrintout(o, many);
  RecordingSurface m = Run();
  ASSERT_GT(m.PageCount(), 1);
  for (int i = 1; i < 61; i += 2) {
    const RecordedItem* left = m.FindText(QStringLiteral("K%1").arg(i));
    const RecordedItem* right = m.FindText(QStringLiteral("K%1").arg(i + 1));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->page, right->page) << i;
    EXPECT_EQ(left->pos.y(), right->pos.y()) << i;
  }
  // No text item may start below the engine's page bottom.
  for (const RecordedItem& i : m.Items())
    if (i.kind == RecordedItem::TextItem) {
      EXPECT_LE(i.rect.top(), print::Engine().PageBottomPx) << i.text.toStdString();
    }
}

TEST_F(ProductPrintoutsTest, LabelRunPrintsEachLabelAndRestoresTheDialogSetting) {
  QList<ProductPrintRow> five;
  for (int i = 1; i <= 5; ++i) five << Product(QStringLiteral("L%1").arg(i), 0, 0);
  Set("Skriver_VisDialog", QStringLiteral("0"));
  int jobs = 0;
  bool directDuringRun = true;
  // Five products with 2 copies each call the callback ten times. Inside every call, the dialog
  // setting must read 1 and both label mode and one-time landscape must be on.
  const int printed = PrintLabels(ReadLabelOptions(), five, 2, [&] {
    ++jobs;
    directDuringRun = directDuringRun && print::Settings().ReadInteger(QStringLiteral("Skriver_VisDialog")) == 1 &&
                      print::Engine().LabelMode && print::Engine().LandscapeOnce;
    return true;
  });
  EXPECT_EQ(printed, 10);
  EXPECT_EQ(jobs, 10);
  EXPECT_TRUE(directDuringRun);
  // After the run, the setting is back to the "0" stored before it, and label mode is off.
  EXPECT_EQ(print::Settings().ReadString(QStringLiteral("Skriver_VisDialog")), QStringLiteral("0"));
  EXPECT_FALSE(print::Engine().LabelMode);

  // A stopped run and a failing printer put it back as well.
  EXPECT_EQ(PrintLabels(ReadLabelOptions(), five, 1, [] { return false; }), 0);
  EXPECT_EQ(print::Settings().ReadString(QStringLiteral("Skriver_VisDialog")), QStringLiteral("0"));
  // An exception from the callback passes out of PrintLabels, and the checks after it show that
  // the setting and label mode were still restored.
  EXPECT_THROW(PrintLabels(ReadLabelOptions(), five, 1, []() -> bool { throw std::runtime_error("printer"); }),
               std::runtime_error);
  EXPECT_EQ(print::Settings().ReadString(QStringLiteral("Skriver_VisDialog")), QStringLiteral("0"));
  EXPECT_FALSE(print::Engine().LabelMode);
}

TEST_F(ProductPrintoutsTest, LabelLayoutAndBarcodeHeight) {
  for (int height : {10, 0}) {
    SCOPED_TRACE(height);
    Set("ProductLabelBarcodeHeight", QString::number(height));
    Set("ProductLabelPrintPrice", QStringLiteral("1"));
    Set("ProductLabelPrintExtraText", QStringLiteral("1"));
    // Text that is not a number reads as a margin of 0.
    Set("ProductLabelMarginLeft", QStringLiteral("x"));  // unreadable: 0
    const LabelOptions o = ReadLabelOptions();
    EXPECT_EQ(o.marginLeft, 0);
    ProductPrintRow p = Product(QStringLiteral("ETI-7"), 0, 0);
    p.internalText = QStringLiteral("Hylle 3");
    PrepareLabelPrintout(o, p);
    EXPECT_EQ(print::Engine().PrintTitle, QStringLiteral("ProduktEtikett"));
    RecordingSurface s = Run();
    const QStringList texts = s.Texts();
    for (const char* t : {"ETI-7", "Varegruppe: EL", "Pris:     1 234.50", "Vare ETI-7", "Hylle 3"})
      EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << " in " << texts.join(u'|').toStdString();
    // top and bottom start at opposite extremes, so the first rectangle sets both. The span over
    // all rectangle items is then compared with the configured height.
    int top = INT_MAX, bottom = 0;
    for (const RecordedItem& i : s.Items())
      if (i.kind == RecordedItem::RectItem) {
        top = std::min(top, i.rect.top());
        bottom = std::max(bottom, i.rect.bottom());
      }
    // A height of 0 falls back to three line heights, while 10 is used as given. Both are scaled
    // by kPpm and allowed 2 pixels of tolerance.
    const int expected = height > 0 ? height : 3 * print::Engine().LineHeight;
    EXPECT_NEAR(bottom - top, expected * kPpm, 2);
  }
}

TEST_F(ProductPrintoutsTest, ListBarcodesScanBackToTheEan) {
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) << "zbar-tools is missing";
  ProductListOptions o = Options(ProductListMode::PriceList);
  o.barcode = true;
  o.barcodeEan = true;
  PrepareProductListPrintout(o, {Product(QStringLiteral("VARE-4711"), 0, 0)});
  RecordingSurface s = Run();
  const QString png = dir_.filePath(QStringLiteral("liste.png"));
  ASSERT_TRUE(s.RenderPage(1).save(png));
  QProcess zbar;
  // --raw prints only the decoded data, without the symbology prefix. Any 0x1d characters are
  // removed before the comparison.
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
  zbar.waitForFinished(30000);
  EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed().remove(QChar(0x1d)), QStringLiteral("VARE-4711"));
  EXPECT_EQ(s.Texts().count(QStringLiteral("VARE-4711")), 2);  // the code and the EAN text
}

}  // namespace
}  // namespace bedrivo::products
