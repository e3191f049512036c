// The calculator from the invoice payment window, over the real database: the window's
// "Kalkulator" lends the calculator to the modal payment window and takes it back after.
#include "sales/document_screens_fixture.h"
#include "tools/ui/calculator_form.h"
#include "tools/ui/tool_screens.h"

using namespace bedrivo;
using namespace bedrivo::sales::ui;

namespace {

class PaymentCalculatorTest : public test::DocumentScreensTest {};

TEST_F(PaymentCalculatorTest, PaymentWindowLendsItselfTheCalculator) {
  const qint64 customer = company(QStringLiteral("Kunde AS"));
  const qint64 id = document(sales::DocumentKind::Invoice,
                             QStringLiteral("orderdate=CURDATE(), paymentdate=CURDATE() + INTERVAL 14 DAY, "
                                            "ordernumber='5', status='Ikke fakturert', companyid=%1")
                                 .arg(customer));
  line(QStringLiteral("invoiceid"), id, QStringLiteral("A1"), 2);
  db::Dataset& t = dm->InvoiceTable();
  ASSERT_TRUE(t.setFilter(QString()));
  if (!t.isOpen()) {
    ASSERT_TRUE(db::OpenTable(t));
  }
  if (!t.locate(id)) t.refresh();
  ASSERT_TRUE(t.locate(id));
  screens->ShowInvoiceRecord();

  tools::ui::ToolScreens tools;
  tools::ui::KalkulatorForm* calculator = tools.calculator();
  bool usable = false;
  onDialog<InvoicePaymentForm>([&](InvoicePaymentForm& d) {
    auto* button = d.findChild<QPushButton*>(QStringLiteral("Kalkulator"));
    ASSERT_NE(button, nullptr);
    button->click();
    // Inside the modal payment window, so it can be used while that is open.
    usable = calculator->isVisible() && calculator->parentWidget() == &d;
    d.reject();
  });
  choose(invoiceForm().statusBox(), QStringLiteral("Betalt"));
  EXPECT_TRUE(usable);
  // The window is the program's again once the payment window is gone.
  EXPECT_EQ(calculator->parentWidget(), nullptr);
  EXPECT_TRUE(calculator->isVisible());
}

}  // namespace
