// The cashier and the shop screen as real widgets (offscreen): a sale rung up by scanner and
// quick-button keys, paid in cash with the change shown and the receipt written by the PDF
// printer on 80 mm paper, a refused payment that shows nothing, the shop screen's cash
// rounding, cancel and browsing, and the quick-button setup refusing a bad VAT code.
#include "shop_fixture.h"

#include "print/engine.h"
#include "print/print_job.h"
#include "shop/ui/cashier_form.h"
#include "shop/ui/shop_dialogs.h"
#include "shop/ui/shop_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

using namespace bedrivo;
using namespace bedrivo::shop;
using namespace bedrivo::shop::ui;

namespace {

// Builds on the shop fixture so that printing lands in the temporary folder through the PDF
// printer, with a company name, two quick buttons and the product MELK with its EAN and a stock of
// 10.
class ShopScreens : public test::ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    if (HasFatalFailure()) return;
    const QString std = QStringLiteral("STANDARD");
    WriteSectionString(std, QStringLiteral("PDF-mappe"), pdfDir.path());
    WriteSectionString(std, QStringLiteral("SmallPrinterName"), print::PdfPrinterName());
    WriteSectionString(std, QStringLiteral("Firma_Navn"), QStringLiteral("Butikken AS"));
    // The fields are code, text, VAT code, default sum and cost percent. Button 2's default sum of
    // 2.5 is what F2 rings up when the amount field is empty.
    WriteQuickButton(1, {QStringLiteral("DIV"), QStringLiteral("Diverse"), 0, 0, 0});
    WriteQuickButton(2, {QStringLiteral("POSE"), QStringLiteral("Pose"), 0, 2.5, 0});
    // At VAT code 1 (15 %), the price of 20 becomes 23 in the cashier's total.
    product(QStringLiteral("MELK"), 10, QStringLiteral("EAN='7038010000737', price=20, VATcode=1, producttext='Melk'"));
    // A fatal failure here stops the test before any screen is built.
    ASSERT_TRUE(openProducts());
  }
  // Resets the print engine before the base teardown, so the small-printer state from one test
  // never reaches the next.
  void TearDown() override {
    print::ResetEngine();
    ShopTest::TearDown();
  }
  // Focuses the field, types the text and ends with one key. The default Return is what a scanner
  // sends after a code, while F1 and F2 choose quick buttons.
  static void type(QLineEdit* field, const QString& text, int key = Qt::Key_Return) {
    field->setFocus();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, static_cast<Qt::Key>(key));
  }
  // Waits up to 30 seconds. If pdfinfo is missing, the output is empty and the page-size match in
  // the test fails.
  QString pdfInfo(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // The folder and any receipt in it are removed when the fixture is destroyed.
  QTemporaryDir pdfDir;
};

TEST_F(ShopScreens, CashierSaleByScannerAndKeysPaidInCashWithReceipt) {
  CashierForm f(*dm);
  f.show();
  // No sale is open yet, so nothing can be typed.
  ASSERT_FALSE(f.amountField()->isEnabled());
  f.button(QStringLiteral("NewSaleButton"))->click();
  const qint64 sale = f.sale();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Kassetransaksjon nr. %1").arg(sale));
  ASSERT_TRUE(f.amountField()->isEnabled());
  // Ticking this also sets PrintBong, which is why paying below writes a receipt.
  f.receiptTick()->click();  // on, and written to "PrintBong"
  EXPECT_TRUE(SettingBool(QStringLiteral("PrintBong")));

  type(f.amountField(), QStringLiteral("7038010000737"));  // the scanner: code and Enter
  EXPECT_TRUE(f.amountField()->text().isEmpty());
  type(f.amountField(), QStringLiteral("0000"));  // no such product: nothing added, text kept
  EXPECT_EQ(f.amountField()->text(), QStringLiteral("0000"));
  f.amountField()->clear();
  type(f.amountField(), QStringLiteral("100*3"), Qt::Key_F1);  // quick button 1
  type(f.amountField(), QString(), Qt::Key_F2);                // button 2 with its default sum
  // The three lines are the scanned MELK, button 1 and button 2.
  EXPECT_EQ(lineCount(QStringLiteral("usertag=%1").arg(sale)), 3);
  EXPECT_EQ(f.totalLabel()->text(), QStringLiteral("325.50"));  // 23 + 300 + 2.50

  f.button(QStringLiteral("CashButton"))->click();
  // Payment books the stock at once: MELK goes from 10 to 9.
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("MELK")), 9);
  EXPECT_TRUE(f.cashPanel()->isVisibleTo(&f));
  EXPECT_FALSE(f.button(QStringLiteral("CashButton"))->isEnabled());
  EXPECT_TRUE(f.button(QStringLiteral("NewSaleButton"))->isVisibleTo(&f));
  // No Enter is sent, so the change label follows the typed amount as it changes.
  QTest::keyClicks(f.tenderedField(), QStringLiteral("500"));
  EXPECT_EQ(f.changeLabel()->text(), QStringLiteral("174.00"));  // 325.50 paid as 326
  const QString receipt = pdfDir.filePath(QStringLiteral("KVITTERING.PDF"));
  ASSERT_TRUE(QFile::exists(receipt));
  // pdfinfo prints "Page size: W x H pts". At 80 mm, W is 80 / 25.4 × 72 ≈ 226.77 points, checked
  // to within half a point.
  const auto width = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x")).match(pdfInfo(receipt));
  EXPECT_NEAR(width.captured(1).toDouble(), 80 / 25.4 * 72, 0.5) << pdfInfo(receipt).toStdString();
  // The engine leaves small-printer mode once the receipt is written.
  EXPECT_FALSE(print::Engine().SmallPrinterMode);
  f.close();
  // Closing the form releases the open sale number.
  EXPECT_EQ(App().doc.CurrentSaleNumber, 0);
}

TEST_F(ShopScreens, RefusedPaymentShowsNoChangePanelAndPrintsNothing) {
  WriteSectionString(QStringLiteral("STANDARD"), QStringLiteral("PrintBong"), QStringLiteral("1"));
  CashierForm f(*dm);
  f.show();
  f.button(QStringLiteral("NewSaleButton"))->click();
  type(f.amountField(), QStringLiteral("7038010000737"));
  // The till account is cleared after the scan, so the line goes in and the refusal comes at
  // payment. The message names the missing key, the stock stays at 10, and no receipt is written
  // even though PrintBong is on.
  WriteSectionString(QStringLiteral("STANDARD"), QStringLiteral("PosteringKontoKasse"), QString());
  f.button(QStringLiteral("CashButton"))->click();
  EXPECT_FALSE(f.cashPanel()->isVisibleTo(&f));
  EXPECT_TRUE(f.button(QStringLiteral("CashButton"))->isEnabled());
  EXPECT_FALSE(QFile::exists(pdfDir.filePath(QStringLiteral("KVITTERING.PDF"))));
  ASSERT_FALSE(answers->messages().isEmpty());
  EXPECT_TRUE(answers->messages().last().contains(QStringLiteral("PosteringKontoKasse")));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("MELK")), 10);
}

TEST_F(ShopScreens, ShopScreenRoundsCashCancelsAndBrowses) {
  // At the default VAT code, 79.68 × 1.25 = 99.60. Cash due rounds this to 100, so 200 tendered
  // gives 100 in change.
  product(QStringLiteral("OST"), 10, QStringLiteral("price=79.68"));  // 99.60 with VAT
  ShopForm f(*dm);
  f.show();
  // F4 opens a sale. Back is disabled because this is the first sale.
  QTest::keyClick(&f, Qt::Key_F4);
  ASSERT_TRUE(f.saleOpen());
  const qint64 first = f.sale();
  EXPECT_FALSE(f.button(QStringLiteral("BackButton"))->isEnabled());
  type(f.codeField(), QStringLiteral("OST"));
  EXPECT_EQ(f.sumLabel()->text(), QStringLiteral("99.60"));
  // F9 pays in cash, and F10 below pays by card.
  QTest::keyClick(&f, Qt::Key_F9);
  EXPECT_EQ(f.paymentText()->text(), QStringLiteral("BETALT KONTANT"));
  EXPECT_EQ(f.cashDueLabel()->text(), QStringLiteral("100.00"));
  QTest::keyClicks(f.tenderedField(), QStringLiteral("200"));
  EXPECT_EQ(f.changeLabel()->text(), QStringLiteral("100.00"));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("OST")), 9);

  // A sale opened and cancelled: its lines go, its number comes back.
  QTest::keyClick(&f, Qt::Key_F4);
  const qint64 second = f.sale();
  EXPECT_EQ(second, first + 1);
  // The quantity is set before the code, so the line is two OST. Stock stays at 9 after the cancel
  // because the unpaid line never booked any.
  f.quantityField()->setText(QStringLiteral("2"));
  type(f.codeField(), QStringLiteral("OST"));
  EXPECT_EQ(lineCount(QStringLiteral("usertag=%1").arg(second)), 1);
  f.button(QStringLiteral("CancelButton"))->click();
  EXPECT_EQ(lineCount(QStringLiteral("usertag=%1").arg(second)), 0);
  // The cancel shows the previous sale again and puts ShopTransaction back to it, so the next F4
  // draws the cancelled number again.
  EXPECT_EQ(f.sale(), first);
  EXPECT_EQ(SettingText(QStringLiteral("ShopTransaction")), QString::number(first));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("OST")), 9);
  QTest::keyClick(&f, Qt::Key_F4);
  EXPECT_EQ(f.sale(), second);
  // Card with cash back.
  type(f.codeField(), QStringLiteral("7038010000737"));
  QTest::keyClick(&f, Qt::Key_F10);
  EXPECT_EQ(f.paymentText()->text(), QStringLiteral("BETALT MED KORT"));
  // Cash back is added to the card sum: 23 + 100 = 123.
  QTest::keyClicks(f.extraField(), QStringLiteral("100"));
  EXPECT_EQ(f.cardSumLabel()->text(), QStringLiteral("123.00"));

  // Browsing back to the first sale and not beyond the last.
  f.button(QStringLiteral("BackButton"))->click();
  EXPECT_EQ(f.sale(), first);
  EXPECT_EQ(f.sumLabel()->text(), QStringLiteral("99.60"));
  // Forward is clicked twice but stops at the last sale.
  f.button(QStringLiteral("ForwardButton"))->click();
  f.button(QStringLiteral("ForwardButton"))->click();
  EXPECT_EQ(f.sale(), second);
  f.button(QStringLiteral("TodayButton"))->click();
  // The day's lines are OST from the first sale and MELK from the second, since the cancelled
  // lines are gone: 99.60 + 23 = 122.60.
  EXPECT_EQ(dm->ItemsQuery().rowCount(), 2);
  EXPECT_EQ(f.sumLabel()->text(), QStringLiteral("122.60"));
}

// Row 0 of the grid is button 1. Column 1 is the text, 2 the VAT code and 3 the default sum, and a
// comma decimal such as "29,50" is saved as 29.5. A VAT code of 9 refuses the whole save, names
// the row and leaves the stored code at 0.
TEST_F(ShopScreens, QuickButtonSetupRefusesABadVatCode) {
  CashierSetupForm f;
  f.show();
  EXPECT_EQ(f.grid()->item(0, 1)->text(), QStringLiteral("Diverse"));
  f.grid()->item(2, 1)->setText(QStringLiteral("Kaffe"));
  f.grid()->item(2, 3)->setText(QStringLiteral("29,50"));
  ASSERT_TRUE(f.save());
  EXPECT_EQ(ReadQuickButton(3).text, QStringLiteral("Kaffe"));
  EXPECT_DOUBLE_EQ(ReadQuickButton(3).defaultSum, 29.5);
  f.grid()->item(2, 2)->setText(QStringLiteral("9"));
  EXPECT_FALSE(f.save());
  EXPECT_TRUE(answers->messages().last().contains(QStringLiteral("Rad 3")));
  EXPECT_EQ(ReadQuickButton(3).vatCode, 0);
}

}  // namespace
