// The order screens driven as a user, offscreen, over the real database: the whole way
// from "&Ordre" to a paid invoice with stock, totals and postings checked at each step;
// a credit order; "Dupliser"; the terminal dialog; the list's filters with awkward texts.
#include "document_screens_fixture.h"
#include "registers/sales/orders.h"
#include "registers/sales/ui/line_hooks.h"
#include "print/print_settings.h"
#include "registers/sales/ui/order_list_print_form.h"
#include "registers/sales/ui/order_print_forms.h"
#include "registers/sales/ui/terminal_form.h"

#include <QDialogButtonBox>

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using namespace bedrivo;
using namespace bedrivo::sales::ui;

namespace {

// Adds nothing to the document-screens fixture, so every test below uses its helpers and starts
// from the fixture's database and answer queue.
class OrderScreensTest : public test::DocumentScreensTest {};

// Each step builds on the state the step before it left behind. Lines must exist before "Lever
// alt", delivery comes before invoicing so the stock check after invoicing can show that stock is
// unchanged, and the invoice must be approved by printing before the pay button appears.
TEST_F(OrderScreensTest, NewOrderToPaidInvoiceAsAUser) {
  const qint64 customer = company(QStringLiteral("Kunde AS"));
  // Values are passed as SQL literals, so text carries its own quotes and numbers do not. Setting
  // companyid ties the contact to the customer, which lets the contact box narrow to it later.
  const qint64 person = insertRow(QStringLiteral("contact"),
                                  {{QStringLiteral("realname"), QStringLiteral("'Kari Kontakt'")},
                                   {QStringLiteral("companyid"), QString::number(customer)}},
                                  QString());
  // Making the contact the company's default is what lets choosing "Kunde AS" fill the contact box
  // with "Kari Kontakt" further down.
  exec(QStringLiteral("UPDATE company SET defaultcontact=%1 WHERE id=%2").arg(person).arg(customer));
  product(QStringLiteral("A1"), 10);
  product(QStringLiteral("B2"), 5);

  // "&Ordre" → "Ny": a numbered order in its record screen.
  ASSERT_TRUE(shell::OpenScreen(QStringLiteral("OrderList")));
  ASSERT_TRUE(orderList().isVisible());
  orderList().newAction()->trigger();
  // Events are processed so the record screen opened by "Ny" is shown before orderForm() is read.
  test::ProcessEvents();
  OrderDataForm& form = orderForm();
  ASSERT_TRUE(form.isVisible());
  db::Dataset& orders = dm->OrderTable();
  const qint64 orderId = orders.currentId();
  ASSERT_GT(orderId, 0);
  // In an otherwise empty orders table, the first order created through the screen gets number
  // "1".
  EXPECT_EQ(value(QStringLiteral("SELECT ordernumber FROM orders WHERE id=%1").arg(orderId)).toString(), QStringLiteral("1"));
  EXPECT_EQ(form.statusBox()->currentText(), QStringLiteral("Ikke startet"));
  EXPECT_EQ(App().doc.CurrentOrderId, orderId);
  EXPECT_TRUE(form.headerEditable());

  // The customer brings its address and default contact; the contacts narrow to it.
  choose(form.companyBox(), QStringLiteral("Kunde AS"));
  // The delivery address is built from the customer as three CRLF-separated lines: name, street,
  // then postcode and city.
  EXPECT_EQ(orders.value(QStringLiteral("deliveryaddress")).toString(),
            QStringLiteral("Kunde AS\r\nStorgata 1\r\n0155 OSLO"));
  EXPECT_EQ(form.contactBox()->currentText(), QStringLiteral("Kari Kontakt"));
  // The clear button empties the contact field to 0 in the dataset. The contact chosen just above
  // is therefore not saved.
  form.clearButton(QStringLiteral("external_contact"))->click();
  EXPECT_EQ(orders.value(QStringLiteral("external_contact")).toInt(), 0);
  // Saving writes the dataset row, so the companyid check below reads the database rather than the
  // edit buffer.
  form.saveAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(value(QStringLiteral("SELECT companyid FROM orders WHERE id=%1").arg(orderId)).toLongLong(), customer);

  // Lines through the line bar; the header sums them (price 100 each).
  addLines(form, {{QStringLiteral("A1"), QStringLiteral("3")}, {QStringLiteral("B2"), QStringLiteral("2")}});
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1").arg(orderId)), 2);
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ordertotal FROM orders WHERE id=%1").arg(orderId)).toDouble(), 500);
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ordercost FROM orders WHERE id=%1").arg(orderId)).toDouble(), 300);
  // The profit percent comes from the header sums: (500 − 300) / 500 = 0.40, shown with one
  // decimal as "40.0 %".
  EXPECT_EQ(form.profitPercentLabel()->text(), QStringLiteral("40.0 %"));

  // "Ordreutskrift" to the PDF printer: named "O<number>", with the heading chosen.
  onDialog<OrderPrintForm>([](OrderPrintForm& d) {
    d.headingBox()->setCurrentText(QStringLiteral("ORDRE"));
    d.findChild<QDialogButtonBox*>()->buttons().first()->click();
  });
  form.printAction()->trigger();
  test::ProcessEvents();
  ASSERT_TRUE(pdfFiles().contains(QStringLiteral("O1.PDF"))) << pdfFiles().join(' ').toStdString();
  const QString printed = pdfText(pdfDir.path() + QStringLiteral("/O1.PDF"));
  EXPECT_TRUE(printed.contains(QStringLiteral("ORDRE"))) << printed.toStdString();
  // Checking that the longer heading is absent proves the chosen "ORDRE" replaced any default, not
  // just that the text contains it.
  EXPECT_FALSE(printed.contains(QStringLiteral("ORDREBEKREFTELSE")));
  EXPECT_TRUE(printed.contains(QStringLiteral("Vare A1"))) << printed.toStdString();

  // "Lever alt": stock goes down, the delivery date is today.
  answers->yes();
  QToolButton* all = form.panelButton(QStringLiteral("Lever alt"));
  ASSERT_TRUE(all);
  all->click();
  test::ProcessEvents();
  EXPECT_EQ(answers->questions().last(), QStringLiteral("Levere alt i ordren?"));
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A1")), 7);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("B2")), 3);
  EXPECT_EQ(value(QStringLiteral("SELECT deliverydate FROM orders WHERE id=%1").arg(orderId)).toDate(), QDate::currentDate());

  // Status "Faktura", yes: the invoice with the order's lines; the order is read-only.
  // The new invoice is named, with the offer to open it (answered no here: the list below
  // shows it).
  answers->yes();
  // Answers are used in order: yes to "Opprette faktura?", then no to the offer to open the new
  // invoice, so the order screen stays in front.
  answers->no();
  choose(form.statusBox(), QStringLiteral("Faktura"));
  // The newest invoice row is taken by highest id, since invoicing is the only place in this test
  // that inserts one.
  const qint64 invoiceId = value(QStringLiteral("SELECT id FROM invoice ORDER BY id DESC LIMIT 1")).toLongLong();
  ASSERT_GT(invoiceId, 0);
  const QString madeNumber = value(QStringLiteral("SELECT ordernumber FROM invoice WHERE id=%1").arg(invoiceId)).toString();
  // The last two questions must be exactly the creation prompt and the created message, in that
  // order, with the message naming the invoice's own number.
  EXPECT_EQ(answers->questions().mid(answers->questions().size() - 2),
            (QStringList{QStringLiteral("Opprette faktura?"), sales::InvoiceCreatedText(madeNumber)}));
  EXPECT_TRUE(sales::InvoiceCreatedText(madeNumber).startsWith(QStringLiteral("Faktura ") + madeNumber +
                                                               QStringLiteral(" er opprettet.")));
  // Both lines of the order now carry the new invoice id, so the invoice holds exactly the order's
  // lines.
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1 AND invoiceid=%2").arg(orderId).arg(invoiceId)), 2);
  EXPECT_EQ(value(QStringLiteral("SELECT status FROM orders WHERE id=%1").arg(orderId)).toString(), QStringLiteral("Faktura"));
  // Once the status is "Faktura", header and lines lock together. The caption names the line lock
  // and "Lever alt" is hidden, so nothing can be delivered twice.
  EXPECT_FALSE(form.headerEditable());
  EXPECT_FALSE(form.linesEditable());
  EXPECT_EQ(form.headerBand()->captionLabel()->text(), QStringLiteral("Ordredata (varelinjer skrivebeskyttet)"));
  EXPECT_FALSE(form.deliverAllAction()->isVisible());
  // Delivered stock stays as it was.
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A1")), 7);
  // Both order screens are closed so the invoice list opens on its own defaults.
  form.closeRecord();
  orderList().closeList();

  // "&Faktura": the new invoice is not yet outstanding; "Ikke fakturert" shows it.
  ASSERT_TRUE(shell::OpenScreen(QStringLiteral("InvoiceList")));
  // The default filter "Utestående" leaves out an invoice that is not yet approved, so the list is
  // empty until "Ikke fakturert" is chosen.
  EXPECT_EQ(invoiceList().filterChoice()->currentText(), QStringLiteral("Utestående"));
  EXPECT_EQ(dm->InvoiceTable().rowCount(), 0);
  invoiceList().chooseFilter(QStringLiteral("Ikke fakturert"));
  ASSERT_EQ(dm->InvoiceTable().rowCount(), 1);
  // Paying is offered only for approved invoices, so the pay action is hidden here.
  EXPECT_FALSE(invoiceList().payAction()->isVisible());
  invoiceList().editAction()->trigger();
  test::ProcessEvents();
  InvoiceDataForm& invoice = invoiceForm();
  ASSERT_TRUE(invoice.isVisible());
  EXPECT_EQ(App().doc.CurrentInvoiceId, invoiceId);
  // Opening the invoice resets the current order id to 0; only one document is current at a time.
  EXPECT_EQ(App().doc.CurrentOrderId, 0);
  const QString number = dm->InvoiceTable().value(QStringLiteral("ordernumber")).toString();
  EXPECT_EQ(invoice.headerBand()->captionLabel()->text(), QStringLiteral("Faktura nr. ") + number);
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ordertotal FROM invoice WHERE id=%1").arg(invoiceId)).toDouble(), 500);

  // "Utskrift" to the PDF printer, then "Godkjenne faktura?" yes: the posting.
  printDialogs = 0;
  answers->yes();
  invoice.printAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(printDialogs, 1);
  EXPECT_TRUE(pdfFiles().contains(QStringLiteral("F") + number + QStringLiteral(".PDF"))) << pdfFiles().join(' ').toStdString();
  EXPECT_EQ(answers->questions().last(), QStringLiteral("Godkjenne faktura?"));
  EXPECT_EQ(value(QStringLiteral("SELECT status FROM invoice WHERE id=%1").arg(invoiceId)).toString(), QStringLiteral("Fakturert"));
  db::Result posted;
  // Entries are read by id so row 0 is the approval posting: 500 from account 3000 to 1500, tagged
  // with the invoice number and the customer.
  ASSERT_TRUE(sql->query(QStringLiteral("SELECT sum, from_account, to_account, invoiceno, companyid FROM entries ORDER BY id"), posted));
  ASSERT_EQ(posted.rowCount(), 1);
  EXPECT_DOUBLE_EQ(posted.value(0, 0).toDouble(), 500);
  EXPECT_EQ(posted.value(0, 1).toInt(), 3000);
  EXPECT_EQ(posted.value(0, 2).toInt(), 1500);
  EXPECT_EQ(posted.value(0, 3).toString(), number);
  EXPECT_EQ(posted.value(0, 4).toLongLong(), customer);
  // After approval the invoice header is locked as well.
  EXPECT_FALSE(invoice.headerEditable());

  // Printing again asks nothing more and posts nothing more.
  const int asked = answers->questions().size();
  invoice.printAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(answers->questions().size(), asked);
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 1);
  invoice.closeRecord();

  // Outstanding now; the pay button pays it through the payment window.
  invoiceList().chooseFilter(QStringLiteral("Utestående"));
  ASSERT_EQ(dm->InvoiceTable().rowCount(), 1);
  ASSERT_TRUE(invoiceList().payAction()->isVisible());
  ASSERT_TRUE(invoiceList().payButton());
  // The payment window opens with 1920 in, 1500 out and the full 500.00. Approving it without
  // edits posts exactly those values.
  onDialog<InvoicePaymentForm>([](InvoicePaymentForm& d) {
    EXPECT_EQ(d.field(QStringLiteral("INN:"))->text(), QStringLiteral("1920"));
    EXPECT_EQ(d.field(QStringLiteral("UT:"))->text(), QStringLiteral("1500"));
    EXPECT_EQ(d.field(QStringLiteral("Sum:"))->text(), QStringLiteral("500.00"));
    d.approveButton()->click();
  });
  invoiceList().payButton()->click();
  test::ProcessEvents();
  db::Result paid;
  // Payment sets the status to "Betalt", the payd flag to 1, the amount paid to the invoice total
  // and the payment date to today.
  ASSERT_TRUE(sql->query(QStringLiteral("SELECT status, payd, sum_paid, paymentdate FROM invoice WHERE id=%1").arg(invoiceId), paid));
  EXPECT_EQ(paid.value(0, 0).toString(), QStringLiteral("Betalt"));
  EXPECT_EQ(paid.value(0, 1).toInt(), 1);
  EXPECT_DOUBLE_EQ(paid.value(0, 2).toDouble(), 500);
  EXPECT_EQ(paid.value(0, 3).toDate(), QDate::currentDate());
  ASSERT_TRUE(sql->query(QStringLiteral("SELECT sum, from_account, to_account FROM entries ORDER BY id"), posted));
  ASSERT_EQ(posted.rowCount(), 2);
  EXPECT_DOUBLE_EQ(posted.value(1, 0).toDouble(), 500);
  // The second entry moves 500 from account 1500, the first entry's to-account, on to 1920.
  EXPECT_EQ(posted.value(1, 1).toInt(), 1500);
  EXPECT_EQ(posted.value(1, 2).toInt(), 1920);
  // Paid: out of the outstanding list, no pay button.
  invoiceList().chooseFilter(QStringLiteral("Utestående"));
  EXPECT_EQ(dm->InvoiceTable().rowCount(), 0);
  EXPECT_FALSE(invoiceList().payAction()->isVisible());
  // The answer helper recorded no mismatch between the queued answers and the questions actually
  // asked.
  EXPECT_TRUE(answers->mismatches().isEmpty()) << answers->mismatches().join(' ').toStdString();
}

// The order starts "Pågående" with one A1 line of 4, so both the declined invoice and the credit
// order act on a known quantity.
TEST_F(OrderScreensTest, AnsweringNoCreatesNoInvoiceAndCreditOrderBooksStockBack) {
  product(QStringLiteral("A1"), 10);
  const qint64 orderId = document(sales::DocumentKind::Order, QStringLiteral("status='Pågående'"));
  line(QStringLiteral("orderid"), orderId, QStringLiteral("A1"), 4);
  ASSERT_TRUE(db::OpenTable(dm->OrderTable()));
  ASSERT_TRUE(dm->OrderTable().locate(orderId));
  screens->ShowOrderRecord();
  OrderDataForm& form = orderForm();
  ASSERT_TRUE(form.isVisible());

  // Answering no to "Opprette faktura?" must leave the invoice table empty.
  answers->no();
  choose(form.statusBox(), QStringLiteral("Faktura"));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt(), 0);

  // "Kreditordre", yes: quantities negated once; delivering books them back into stock.
  form.cancelAction()->trigger();
  answers->yes();
  choose(form.statusBox(), QStringLiteral("Kreditordre"));
  // Choosing "Kreditordre" negates each line once: 4 becomes −4.
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT itemcount FROM items WHERE orderid=%1").arg(orderId)).toDouble(), -4);
  answers->yes();
  choose(form.statusBox(), QStringLiteral("Kreditordre"));
  // Choosing it a second time must not negate again. A second flip would give 4, but the count
  // stays −4.
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT itemcount FROM items WHERE orderid=%1").arg(orderId)).toDouble(), -4);
  answers->yes();
  form.deliverAllAction()->trigger();
  test::ProcessEvents();
  // Delivering a negative count books it back in: stock 10 − (−4) = 14. The order total follows
  // the negated quantity and is negative.
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("A1")), 14);
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ordertotal FROM orders WHERE id=%1").arg(orderId)).toDouble(), -40);
}

// The source order carries non-default currency, price lock, locked price, status and subject, so
// each copied field can be told apart from a default.
TEST_F(OrderScreensTest, DuplicateCopiesHeaderAndLinesIntoANewNumber) {
  const qint64 customer = company(QStringLiteral("Kunde AS"));
  const qint64 orderId = document(sales::DocumentKind::Order,
                                  QStringLiteral("companyid=%1, currency='EUR', pricelock=1, lockedprice=999, "
                                                 "status='Pågående', subject='Montering'")
                                      .arg(customer));
  line(QStringLiteral("orderid"), orderId, QStringLiteral("A1"), 2);
  line(QStringLiteral("orderid"), orderId, QStringLiteral("B2"), 3);
  ASSERT_TRUE(db::OpenTable(dm->OrderTable()));
  ASSERT_TRUE(dm->OrderTable().locate(orderId));
  screens->ShowOrderRecord();
  OrderDataForm& form = orderForm();
  form.panelButton(QStringLiteral("Dupliser"))->click();
  test::ProcessEvents();

  db::Dataset& orders = dm->OrderTable();
  const qint64 copy = orders.currentId();
  // "Dupliser" moves the dataset to a new row, and the current-document id follows it.
  ASSERT_NE(copy, orderId);
  EXPECT_EQ(App().doc.CurrentOrderId, copy);
  db::Result r;
  ASSERT_TRUE(sql->query(QStringLiteral("SELECT ordernumber, companyid, currency, pricelock, lockedprice, status, subject "
                                        "FROM orders WHERE id=%1").arg(copy), r));
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("1002"));
  EXPECT_EQ(r.value(0, 1).toLongLong(), customer);
  EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("EUR"));
  EXPECT_EQ(r.value(0, 3).toInt(), 1);
  EXPECT_DOUBLE_EQ(r.value(0, 4).toDouble(), 999);
  // Every header field is copied except the status, which restarts at "Ikke startet".
  EXPECT_EQ(r.value(0, 5).toString(), QStringLiteral("Ikke startet"));
  EXPECT_EQ(r.value(0, 6).toString(), QStringLiteral("Montering"));
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1").arg(copy)), 2);
  // Lines are copied, not moved: both orders now have two lines.
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1").arg(orderId)), 2);
  // The window title switches to the copy's id.
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Ordredata [%1]").arg(copy));
}

TEST_F(OrderScreensTest, ListFiltersKeepAwkwardSearchTextsLiteral) {
  const qint64 a = company(QStringLiteral("A"));
  document(sales::DocumentKind::Order, QStringLiteral("ordernumber='1', subject='O\\'Brien', status='Pågående', companyid=%1").arg(a));
  document(sales::DocumentKind::Order, QStringLiteral("ordernumber='2', subject='C:\\\\temp', status='Ferdig', userid=1"));
  document(sales::DocumentKind::Order, QStringLiteral("ordernumber='3', subject='50% rabatt', status='Ikke startet', persons='XAB'"));
  document(sales::DocumentKind::Order, QStringLiteral("ordernumber='4', subject='Vanlig', status='Faktura', userid=1"));
  ASSERT_TRUE(shell::OpenScreen(QStringLiteral("OrderList")));
  db::Dataset& orders = dm->OrderTable();
  // The list opens on the open orders.
  EXPECT_EQ(orders.rowCount(), 2);

  // One search: the text typed into the prompt and the order numbers expected in list order.
  struct Case {
    QString typed;
    QStringList numbers;
  };
  // Orders 2 and 4 appear in results, so a text search covers all statuses, not just the open
  // view. A lone "%" matches all four, "50%" only order 3, and the quote-laden text matches none.
  const QList<Case> cases = {
      {QStringLiteral("O'Brien"), {QStringLiteral("1")}},
      {QStringLiteral("C:\\temp"), {QStringLiteral("2")}},
      {QStringLiteral("50%"), {QStringLiteral("3")}},
      {QStringLiteral("%"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}},
      {QStringLiteral("' OR '1'='1"), {}},
  };
  for (const Case& c : cases) {
    // The typed text is queued as the answer to the prompt the filter action opens. On failure the
    // message shows the dataset's filter for diagnosis.
    answers->text(c.typed);
    orderList().filterTextAction()->trigger();
    test::ProcessEvents();
    QStringList got;
    for (int i = 0; i < orders.rowCount(); ++i) got << orders.valueAt(i, QStringLiteral("ordernumber")).toString();
    EXPECT_EQ(got, c.numbers) << c.typed.toStdString() << " -> " << orders.filter().toStdString();
    // Each search is also stored as OrderSearchStr in the standard settings section, exactly as
    // typed.
    EXPECT_EQ(ReadSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("OrderSearchStr")), c.typed);
  }

  // "Mine pågående": open orders that are mine or name my initials.
  orderList().chooseFilter(QStringLiteral("Mine pågående"));
  QStringList mine;
  for (int i = 0; i < orders.rowCount(); ++i) mine << orders.valueAt(i, QStringLiteral("ordernumber")).toString();
  EXPECT_EQ(mine, QStringList{QStringLiteral("3")});
  // "Denne kunden" on an empty list: the orders without a customer.
  orderList().setListFilter(QStringLiteral("id<0"));
  orderList().chooseFilter(QStringLiteral("Denne kunden"));
  EXPECT_EQ(orders.filter(), QStringLiteral("companyid=0"));
  orderList().chooseFilter(QStringLiteral("Alle"));
  // With order 1 current, "Denne kunden" filters on its company a and finds only that order.
  ASSERT_TRUE(orders.locateWhere(QStringLiteral("ordernumber='1'")));
  orderList().chooseFilter(QStringLiteral("Denne kunden"));
  EXPECT_EQ(orders.filter(), QStringLiteral("companyid=%1").arg(a));
  EXPECT_EQ(orders.rowCount(), 1);

  // The status window over what the list shows.
  orderList().chooseFilter(QStringLiteral("Alle"));
  // With "Alle" chosen, the status window counts all four orders; the expected percent is 0.00%.
  orderList().statusAction()->trigger();
  test::ProcessEvents();
  auto* status = orderList().findChild<DocumentStatusForm*>();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->countLabel()->text(), QStringLiteral("Sum 4 ordrer:"));
  EXPECT_EQ(status->percentLabel()->text(), QStringLiteral("0.00%"));
}

TEST_F(OrderScreensTest, TerminalDialogImportsLinesAndListsWhatItCouldNotFind) {
  // Product 456 is found only through its EAN, so the file's barcode line tests lookup by EAN.
  product(QStringLiteral("123"), 0);
  product(QStringLiteral("456"), 0, QStringLiteral("EAN='7070000000017'"));
  const qint64 orderId = document(sales::DocumentKind::Order, QStringLiteral("status='Pågående'"));
  const QString folder = appData.path() + QStringLiteral("/terminal/");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString std = QString::fromLatin1(kStandardSection);
  // The path ends in a slash because file names are appended to it directly; merging is switched
  // on.
  WriteSectionString(std, QStringLiteral("ProductTerminalFilePath"), folder);
  WriteSectionString(std, QStringLiteral("MergeTerminalData"), QStringLiteral("1"));
  QFile data(folder + QStringLiteral("FORM.DAT"));
  ASSERT_TRUE(data.open(QIODevice::WriteOnly));
  // Four code,count lines: 123 appears twice (2 and 3), the barcode once, and UKJENT matches no
  // product.
  data.write("123,2\r\n7070000000017,1\r\nUKJENT,4\r\n123,3\r\n");
  data.close();
  ASSERT_TRUE(db::OpenTable(dm->OrderTable()));
  ASSERT_TRUE(dm->OrderTable().locate(orderId));
  screens->ShowOrderRecord();

  TerminalForm dialog(*dm, sales::DocumentKind::Order, false, &orderForm());
  ASSERT_EQ(dialog.modeButtons().size(), 3);
  EXPECT_EQ(dialog.modeButtons()[0]->text(), QStringLiteral("Bruk som ordreantall"));
  // The dialog offers three modes and starts on the third.
  EXPECT_TRUE(dialog.modeButtons()[2]->isChecked());
  bool imported = false;
  QObject::connect(&dialog, &TerminalForm::imported, [&] { imported = true; });
  dialog.readButton()->click();
  EXPECT_TRUE(imported);
  // With merging on, both 123 rows become one line of 2 + 3 = 5. The barcode gives one 456 line,
  // for two lines in all.
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1 AND productcode='123' AND itemcount=5").arg(orderId)), 1);
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1 AND productcode='456'").arg(orderId)), 1);
  EXPECT_EQ(lineCount(QStringLiteral("orderid=%1").arg(orderId)), 2);
  // The unmatched code is listed in the dialog, and its raw line is written to FORM_ERROR.DAT next
  // to the data file.
  EXPECT_FALSE(dialog.errorList()->isHidden());
  ASSERT_EQ(dialog.errorList()->count(), 1);
  EXPECT_TRUE(dialog.errorList()->item(0)->text().contains(QStringLiteral("UKJENT"))) << dialog.errorList()->item(0)->text().toStdString();
  QFile errors(folder + QStringLiteral("FORM_ERROR.DAT"));
  ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(errors.readAll()).contains(QStringLiteral("UKJENT,4")));
  // The file view shows the merged count "123,5" rather than the two raw rows.
  EXPECT_TRUE(dialog.fileText()->toPlainText().contains(QStringLiteral("123,5")));
}

// Each case gives non-administrator rights to orders and items and expects the caption, the
// editable parts and the header-bound controls to follow them.
TEST_F(OrderScreensTest, RightsMakeTheScreenReadOnlyAndSayWhy) {
  const qint64 orderId = document(sales::DocumentKind::Order, QStringLiteral("status='Pågående'"));
  line(QStringLiteral("orderid"), orderId, QStringLiteral("A1"), 1);
  struct Case {
    QString rights;
    QString caption;
    bool header, lines;
  };
  const QList<Case> cases = {
      {QStringLiteral("orders=RW;items=RW;"), QStringLiteral("Ordredata"), true, true},
      {QStringLiteral("orders=R;items=RW;"), QStringLiteral("Ordredata (skrivebeskyttet)"), false, true},
      {QStringLiteral("orders=RW;items=R;"), QStringLiteral("Ordredata (varelinjer skrivebeskyttet)"), true, false},
  };
  for (const Case& c : cases) {
    // Administrator mode is switched off so the rights string is what decides access.
    App().user.AdministratorMode = false;
    App().user.CurrentUserRights = c.rights;
    db::Dataset& orders = dm->OrderTable();
    // The dataset is closed and its read-only flag cleared before reopening, so a lock from the
    // previous case cannot carry over.
    orders.close();
    orders.setReadOnly(false);
    ASSERT_TRUE(db::OpenTable(orders));
    ASSERT_TRUE(orders.locate(orderId));
    screens->ShowOrderRecord();
    OrderDataForm& form = orderForm();
    EXPECT_EQ(form.headerBand()->captionLabel()->text(), c.caption) << c.rights.toStdString();
    EXPECT_EQ(form.headerEditable(), c.header) << c.rights.toStdString();
    EXPECT_EQ(form.linesEditable(), c.lines) << c.rights.toStdString();
    // "Lever alt" and the address button follow the header right, not the line right.
    EXPECT_EQ(form.deliverAllAction()->isVisible(), c.header) << c.rights.toStdString();
    EXPECT_EQ(form.addressButton()->isEnabled(), c.header) << c.rights.toStdString();
    // The list caption follows the orders right, so it is marked read-only only when the header
    // is.
    orderList().showList();
    EXPECT_EQ(orderList().headerBand()->captionLabel()->text(),
              c.header ? QStringLiteral("Ordrer") : QStringLiteral("Ordrer (skrivebeskyttet)"));
    orderList().closeList();
    form.closeRecord();
  }
}

// Departments come from numbered settings pairs. Pairs 1 and 3 are set and 2 is absent, so the
// list must skip the gap.
TEST_F(OrderScreensTest, HeaderOffersActiveProjectsTheDepartmentListAndClearsWithX) {
  const QString std = QString::fromLatin1(kStandardSection);
  WriteSectionString(std, QStringLiteral("Arbeid_Timekonto1"), QStringLiteral("3000"));
  WriteSectionString(std, QStringLiteral("Avdeling1"), QStringLiteral("Salg"));
  WriteSectionString(std, QStringLiteral("Arbeid_Timekonto3"), QStringLiteral("3100"));
  WriteSectionString(std, QStringLiteral("Avdeling3"), QStringLiteral("Service"));
  const qint64 active = insertRow(QStringLiteral("project"),
                                  {{QStringLiteral("projectnumber"), QStringLiteral("'P1'")},
                                   {QStringLiteral("projectname"), QStringLiteral("'Aktiv'")},
                                   {QStringLiteral("projectstatus"), QStringLiteral("10")}},
                                  QString());
  const qint64 closed = insertRow(QStringLiteral("project"),
                                  {{QStringLiteral("projectnumber"), QStringLiteral("'P2'")},
                                   {QStringLiteral("projectname"), QStringLiteral("'Avsluttet'")},
                                   {QStringLiteral("projectstatus"), QStringLiteral("20")}},
                                  QString());
  const qint64 orderId = document(sales::DocumentKind::Order, QStringLiteral("status='Pågående', vatcode=1"));
  line(QStringLiteral("orderid"), orderId, QStringLiteral("A1"), 1, QStringLiteral("vatcode=0"));
  ASSERT_TRUE(db::OpenTable(dm->OrderTable()));
  ASSERT_TRUE(dm->OrderTable().locate(orderId));
  screens->ShowOrderRecord();
  OrderDataForm& form = orderForm();
  auto* project = qobject_cast<QComboBox*>(form.editor(QStringLiteral("projectid")));
  ASSERT_TRUE(project);
  // Only projects with status 10 are offered; the one with 20 is not.
  EXPECT_GE(project->findText(QStringLiteral("P1 Aktiv")), 0);
  EXPECT_LT(project->findText(QStringLiteral("P2 Avsluttet")), 0);
  QStringList departments;
  for (int i = 0; i < form.departmentBox()->count(); ++i) departments << form.departmentBox()->itemText(i);
  // Each department entry is the hour account, two spaces, then the name.
  EXPECT_EQ(departments, (QStringList{QStringLiteral("3000  Salg"), QStringLiteral("3100  Service")}));

  choose(project, QStringLiteral("P1 Aktiv"));
  EXPECT_EQ(dm->OrderTable().value(QStringLiteral("projectid")).toLongLong(), active);
  // The X button sets projectid to 0.
  form.clearButton(QStringLiteral("projectid"))->click();
  EXPECT_EQ(dm->OrderTable().value(QStringLiteral("projectid")).toInt(), 0);
  form.saveAction()->trigger();
  // An order already on a closed project still shows it.
  exec(QStringLiteral("UPDATE orders SET projectid=%1 WHERE id=%2").arg(closed).arg(orderId));
  form.refreshAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(project->currentText(), QStringLiteral("P2 Avsluttet"));

  // The order's VAT code onto every line.
  form.findChild<QToolButton*>(QStringLiteral("VatToLinesButton"))->click();
  EXPECT_EQ(value(QStringLiteral("SELECT vatcode FROM items WHERE orderid=%1").arg(orderId)).toInt(), 1);
}

TEST_F(OrderScreensTest, LineScreensOpenTheDocumentModallyUntilItCloses) {
  const qint64 orderId = document(sales::DocumentKind::Order, QStringLiteral("status='Pågående'"));
  // The hook must be set before it is called.
  ASSERT_TRUE(sales::ui::LineHooks().showDocument);
  bool shown = false;
  // The timer is queued before the call because showDocument does not return until the form
  // closes. At zero delay it fires inside that modal wait, checks the form and then closes it.
  QTimer::singleShot(0, [&] {
    shown = orderForm().isVisible() && orderForm().isModal() && App().doc.CurrentOrderId == orderId;
    orderForm().closeRecord();
  });
  sales::ui::LineHooks().showDocument(sales::DocumentKind::Order, orderId);
  EXPECT_TRUE(shown);
  // After return the form is hidden and no longer modal, and the current order id is reset to 0.
  EXPECT_FALSE(orderForm().isVisible());
  EXPECT_FALSE(orderForm().isModal());
  EXPECT_EQ(App().doc.CurrentOrderId, 0);
}

}  // namespace

namespace {

// "Faktura <nr> er opprettet.": yes opens the new invoice, which the invoice list's
// default filter would hide.
TEST_F(OrderScreensTest, TheNewInvoiceIsNamedAndOpensOnRequest) {
  product(QStringLiteral("A1"), 10);
  const qint64 orderId = document(sales::DocumentKind::Order, QStringLiteral("status='Pågående'"));
  line(QStringLiteral("orderid"), orderId, QStringLiteral("A1"), 2);
  ASSERT_TRUE(db::OpenTable(dm->OrderTable()));
  ASSERT_TRUE(dm->OrderTable().locate(orderId));
  screens->ShowOrderRecord();
  ASSERT_TRUE(orderForm().isVisible());
  // Both yes answers are used in turn: one creates the invoice and one accepts opening it.
  answers->yes();
  answers->yes();
  choose(orderForm().statusBox(), QStringLiteral("Faktura"));
  test::ProcessEvents();
  const qint64 invoiceId = value(QStringLiteral("SELECT id FROM invoice")).toLongLong();
  ASSERT_GT(invoiceId, 0);
  // Opening the invoice hides the order screen and makes the invoice current in both the dataset
  // and the document context.
  EXPECT_TRUE(invoiceForm().isVisible());
  EXPECT_FALSE(orderForm().isVisible());
  EXPECT_EQ(dm->InvoiceTable().currentId(), invoiceId);
  EXPECT_EQ(App().doc.CurrentInvoiceId, invoiceId);
}

}  // namespace

namespace {

// "Utskrift av listen" on the order list (its dialog) and the invoice list (at once): the
// rows the list shows, to the PDF printer, with the lists' totals.
TEST_F(OrderScreensTest, ListPrintoutsPrintWhatTheListsShow) {
  const qint64 customer = company(QStringLiteral("Listekunde AS"));
  // Order totals 1000 + 500 = 1 500.00 and costs 600 + 500 = 1100, so the margin is 400 / 1500 =
  // 26.7%.
  exec(QStringLiteral("INSERT INTO orders (ordernumber, orderdate, companyid, subject, status, ordertotal, ordercost) VALUES "
                      "('501', '2026-02-01', %1, 'Bad', 'Ikke startet', 1000, 600), "
                      "('502', '2026-02-02', %1, 'Kjøkken', 'Ikke startet', 500, 500)")
           .arg(customer));
  exec(QStringLiteral("INSERT INTO invoice (ordernumber, orderdate, companyid, subject, status, ordertotal, orderVAT) "
                      "VALUES ('9001', '2026-03-01', %1, 'Bad', 'Ikke fakturert', 1000, 250)")
           .arg(customer));
  ASSERT_TRUE(shell::OpenScreen(QStringLiteral("OrderList")));
  onDialog<OrderListPrintForm>([](OrderListPrintForm& d) {
    d.choice(1)->setChecked(true);  // "Ordreliste med ordretotal"
    d.findChild<QDialogButtonBox*>()->buttons().first()->click();
  });
  orderList().printAction()->trigger();
  test::ProcessEvents();
  // The order list prints as Ordreliste.PDF and must show the customer, a subject and the totals
  // worked out above.
  ASSERT_TRUE(pdfFiles().contains(QStringLiteral("Ordreliste.PDF"))) << pdfFiles().join(' ').toStdString();
  const QString orders = pdfText(pdfDir.path() + QStringLiteral("/Ordreliste.PDF"));
  for (const char* t : {"Listekunde AS", "Kjøkken", "Total utpris eks. mva av totalt 2 poster:", "1 500.00", "26.7%"})
    EXPECT_TRUE(orders.contains(QString::fromUtf8(t))) << t << " in " << orders.toStdString();
  // The chosen printout kind is remembered in the print settings as index 1.
  EXPECT_EQ(print::Settings().ReadInteger(QStringLiteral("OrderListPrintIndex")), 1);

  ASSERT_TRUE(shell::OpenScreen(QStringLiteral("InvoiceList")));
  // The invoice is "Ikke fakturert", which the default filter hides, so "show all" is needed
  // before printing. This print opens no dialog.
  invoiceList().showAllAction()->trigger();
  test::ProcessEvents();
  invoiceList().printAction()->trigger();
  test::ProcessEvents();
  ASSERT_TRUE(pdfFiles().contains(QStringLiteral("Fakturaliste.PDF"))) << pdfFiles().join(' ').toStdString();
  const QString invoices = pdfText(pdfDir.path() + QStringLiteral("/Fakturaliste.PDF"));
  // The invoice list shows the VAT line, 250.00, and the total including VAT: 1000 + 250 = 1
  // 250.00.
  for (const char* t : {"Fakturaliste", "9001", "Herav moms:", "250.00", "1 250.00"})
    EXPECT_TRUE(invoices.contains(QString::fromUtf8(t))) << t << " in " << invoices.toStdString();
}

}  // namespace
