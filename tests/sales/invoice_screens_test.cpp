// The invoice screens driven as a user, offscreen, over the real database: credit notes and
// their reversed posting, reminders printed to PDF (and not recorded when the printout did
// not go out), the delete and pay rules of the list, its colours, and the due date that
// follows the terms typed on the record screen.
#include "comm/mail_settings.h"
#include "comm/ui/mail_forms.h"
#include "db/dataset_model.h"
#include "document_screens_fixture.h"
#include "print/engine.h"
#include "print/ui/preview_window.h"
#include "registers/sales/ui/ehf_form.h"
#include "shell/ui/related_lists.h"
#include "support/mail_servers.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTableView>
#include <QToolButton>

using namespace bedrivo;
using namespace bedrivo::sales::ui;

namespace {

class InvoiceScreensTest : public test::DocumentScreensTest {
 protected:
  qint64 invoice(const QString& extra) {
    return document(sales::DocumentKind::Invoice,
                    QStringLiteral("orderdate=CURDATE(), paymentdate=CURDATE() + INTERVAL 14 DAY, ") + extra);
  }
  void open(qint64 id) {
    db::Dataset& t = dm->InvoiceTable();
    ASSERT_TRUE(t.setFilter(QString()));
    if (!t.isOpen()) {
      ASSERT_TRUE(db::OpenTable(t));
    }
    if (!t.locate(id)) t.refresh();  // made since the table was last read
    ASSERT_TRUE(t.locate(id));
    screens->ShowInvoiceRecord();
    ASSERT_TRUE(invoiceForm().isVisible());
  }
};

TEST_F(InvoiceScreensTest, CreditNotePostsTheOtherWayAndKeepsItsStatus) {
  const qint64 customer = company(QStringLiteral("Kunde AS"));
  const qint64 id = invoice(QStringLiteral("status='Ikke fakturert', companyid=%1").arg(customer));
  line(QStringLiteral("invoiceid"), id, QStringLiteral("A1"), 3);
  line(QStringLiteral("invoiceid"), id, QStringLiteral("A2"), -1);
  open(id);
  InvoiceDataForm& form = invoiceForm();
  EXPECT_TRUE(form.headerEditable());

  choose(form.statusBox(), QStringLiteral("Kreditnota"));
  EXPECT_EQ(lineCount(QStringLiteral("invoiceid=%1 AND itemcount=-3").arg(id)), 1);
  EXPECT_EQ(lineCount(QStringLiteral("invoiceid=%1 AND itemcount=-1").arg(id)), 1);
  EXPECT_EQ(value(QStringLiteral("SELECT status FROM invoice WHERE id=%1").arg(id)).toString(), QStringLiteral("Kreditnota"));
  // Still shown, though the list's default filter leaves credit notes out.
  EXPECT_EQ(dm->InvoiceTable().currentId(), id);
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ordertotal FROM invoice WHERE id=%1").arg(id)).toDouble(), -40);

  answers->yes();
  ASSERT_TRUE(form.printDocument());
  EXPECT_EQ(answers->questions().last(), QStringLiteral("Godkjenne faktura?"));
  db::Result r;
  ASSERT_TRUE(sql->query(QStringLiteral("SELECT sum, from_account, to_account FROM entries"), r));
  ASSERT_EQ(r.rowCount(), 1);
  EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), 40);
  EXPECT_EQ(r.value(0, 1).toInt(), 1500);
  EXPECT_EQ(r.value(0, 2).toInt(), 3000);
  ASSERT_TRUE(sql->query(QStringLiteral("SELECT status, payd FROM invoice WHERE id=%1").arg(id), r));
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Kreditnota"));
  EXPECT_EQ(r.value(0, 1).toInt(), 1);
  // Approved once: printing again asks nothing.
  const int asked = answers->questions().size();
  ASSERT_TRUE(form.printDocument());
  EXPECT_EQ(answers->questions().size(), asked);
}

TEST_F(InvoiceScreensTest, ReminderIsRecordedOnlyAfterItsPrintout) {
  WriteSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("PurreGebyr"), QStringLiteral("0"));
  const qint64 id = invoice(QStringLiteral("ordernumber='77', status='Fakturert', ordertotal=100, orderVAT=25, "
                                           "paymentdate=CURDATE() - INTERVAL 3 DAY"));
  line(QStringLiteral("invoiceid"), id, QStringLiteral("A1"), 10);
  open(id);
  InvoiceDataForm& form = invoiceForm();
  ASSERT_TRUE(form.reminderAction()->isVisible());
  EXPECT_EQ(form.reminderAction()->toolTip(), QStringLiteral("Purret:  "));

  // The printer dialog cancelled: nothing is recorded.
  printAnswer = false;
  EXPECT_FALSE(form.printReminder());
  EXPECT_EQ(value(QStringLiteral("SELECT status FROM invoice WHERE id=%1").arg(id)).toString(), QStringLiteral("Fakturert"));
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT remaindersum1 FROM invoice WHERE id=%1").arg(id)).toDouble(), 0);

  // Printed to PDF: the first reminder with the default fee, then the second.
  printAnswer = true;
  form.panelButton(QStringLiteral("Purring"))->click();
  test::ProcessEvents();
  ASSERT_TRUE(pdfFiles().contains(QStringLiteral("F77_PURRING.PDF"))) << pdfFiles().join(' ').toStdString();
  const QString printed = pdfText(pdfDir.path() + QStringLiteral("/F77_PURRING.PDF"));
  EXPECT_TRUE(printed.contains(QStringLiteral("PURRING"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("62.00"))) << printed.toStdString();
  db::Result r;
  ASSERT_TRUE(sql->query(QStringLiteral("SELECT status, remaindersum1, remainderdate1, remaindersum2 FROM invoice WHERE id=%1").arg(id), r));
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Purring"));
  EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), 62);
  EXPECT_EQ(r.value(0, 2).toDate(), QDate::currentDate());
  EXPECT_DOUBLE_EQ(r.value(0, 3).toDouble(), 0);
  EXPECT_TRUE(form.reminderAction()->toolTip().startsWith(QStringLiteral("Purret: ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
  ASSERT_TRUE(form.printReminder());
  ASSERT_TRUE(sql->query(QStringLiteral("SELECT remaindersum2, remainderdate2 FROM invoice WHERE id=%1").arg(id), r));
  EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), 62);
  EXPECT_EQ(r.value(0, 1).toDate(), QDate::currentDate());
  // A reminder never approves: no posting.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 0);
}

TEST_F(InvoiceScreensTest, ListDeletesOnlyUnapprovedAndPaysOnlyApprovedUnpaid) {
  const qint64 approved = invoice(QStringLiteral("ordernumber='1', status='Fakturert', payd=0"));
  const qint64 draft = invoice(QStringLiteral("ordernumber='2', status='Ikke fakturert', payd=0"));
  const qint64 paid = invoice(QStringLiteral("ordernumber='3', status='Betalt', payd=1"));
  const qint64 overdue = invoice(QStringLiteral("ordernumber='4', status='Purring', payd=0, paymentdate=CURDATE() - INTERVAL 1 DAY"));
  screens->ShowInvoiceList();
  InvoiceListForm& list = invoiceList();
  db::Dataset& t = dm->InvoiceTable();
  list.chooseFilter(QStringLiteral("Alle"));
  ASSERT_EQ(t.rowCount(), 4);

  struct Case {
    qint64 id;
    bool payable;
  };
  for (const Case& c : {Case{approved, true}, Case{draft, false}, Case{paid, false}, Case{overdue, true}}) {
    ASSERT_TRUE(t.locate(c.id));
    test::ProcessEvents();
    EXPECT_EQ(list.payAction()->isVisible(), c.payable) << c.id;
    EXPECT_EQ(!list.payButton()->isHidden(), c.payable) << c.id;
  }

  // Colours: paid grey, overdue and unpaid red.
  const auto colour = [&](qint64 id) {
    return list.grid()->model()->index(t.rowOfId(id), 0).data(Qt::BackgroundRole).value<QBrush>().color();
  };
  EXPECT_EQ(colour(paid), db::DatasetModel::RowTint(Qt::gray));
  EXPECT_EQ(colour(overdue), db::DatasetModel::RowTint(Qt::red));
  EXPECT_NE(colour(approved), db::DatasetModel::RowTint(Qt::red));
  // A light red the black text reads on, not a saturated red row.
  EXPECT_EQ(colour(overdue).red(), 255);
  EXPECT_GE(colour(overdue).lightness(), 190);

  // Another register's "Vis tilhørende": the preset filter stands, the band is hidden.
  exec(QStringLiteral("UPDATE invoice SET companyid=5 WHERE id=%1").arg(paid));
  ASSERT_TRUE(bedrivo::ui::ShowRelatedList(QStringLiteral("invoices"), QStringLiteral("companyid=5"), QString()));
  EXPECT_EQ(t.filter(), QStringLiteral("companyid=5"));
  EXPECT_EQ(t.rowCount(), 1);
  EXPECT_TRUE(list.filterBand()->isHidden());
  screens->ShowInvoiceList();
  EXPECT_FALSE(list.filterBand()->isHidden());
  list.chooseFilter(QStringLiteral("Alle"));

  // "Slett": an approved invoice stays with the message; a draft goes after the question.
  ASSERT_TRUE(t.locate(approved));
  list.deleteAction()->trigger();
  EXPECT_EQ(answers->messages().last(), QStringLiteral("FEIL: Kan ikke slette denne fakturaen."));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM invoice WHERE id=%1").arg(approved)).toInt(), 1);
  ASSERT_TRUE(t.locate(draft));
  answers->yes();
  list.deleteAction()->trigger();
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM invoice WHERE id=%1").arg(draft)).toInt(), 0);

  // "Merk som kreditert": no leaves it, yes marks it.
  ASSERT_TRUE(t.locate(overdue));
  answers->no();
  list.creditedAction()->trigger();
  EXPECT_EQ(value(QStringLiteral("SELECT status FROM invoice WHERE id=%1").arg(overdue)).toString(), QStringLiteral("Purring"));
  answers->yes();
  list.creditedAction()->trigger();
  db::Result r;
  ASSERT_TRUE(sql->query(QStringLiteral("SELECT status, payd FROM invoice WHERE id=%1").arg(overdue), r));
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Kreditert"));
  EXPECT_EQ(r.value(0, 1).toInt(), 1);
}

TEST_F(InvoiceScreensTest, NewInvoiceIsNumberedDueByTheTermsAndReadOnlyOnceApproved) {
  invoice(QStringLiteral("ordernumber='41', status='Betalt', payd=1"));
  screens->ShowInvoiceList();
  ASSERT_TRUE(invoiceList().newInvoice());
  EXPECT_EQ(invoiceList().filterChoice()->currentText(), QStringLiteral("Siste uke"));
  InvoiceDataForm& form = invoiceForm();
  ASSERT_TRUE(form.isVisible());
  db::Dataset& t = dm->InvoiceTable();
  const qint64 id = t.currentId();
  EXPECT_EQ(value(QStringLiteral("SELECT ordernumber FROM invoice WHERE id=%1").arg(id)).toString(), QStringLiteral("42"));
  EXPECT_EQ(t.value(QStringLiteral("paymentdate")).toDate(), QDate::currentDate().addDays(14));

  // Terms chosen while editing: the due date follows from the invoice date.
  struct Case {
    QString terms;
    int days;
  };
  for (const Case& c : {Case{QStringLiteral("Omgående"), 0}, Case{QStringLiteral("30 dager"), 30},
                        Case{QStringLiteral("7 dager"), 7}}) {
    choose(form.paymentBox(), c.terms);
    EXPECT_EQ(t.value(QStringLiteral("paymentdate")).toDate(), QDate::currentDate().addDays(c.days)) << c.terms.toStdString();
  }
  form.saveAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(value(QStringLiteral("SELECT paymentdate FROM invoice WHERE id=%1").arg(id)).toDate(), QDate::currentDate().addDays(7));

  // Approved: the header, the lines and the terminal are closed to editing.
  exec(QStringLiteral("UPDATE invoice SET status='Fakturert' WHERE id=%1").arg(id));
  form.refreshAction()->trigger();
  test::ProcessEvents();
  EXPECT_FALSE(form.headerEditable());
  EXPECT_FALSE(form.linesEditable());
  EXPECT_FALSE(form.terminalAction()->isEnabled());
  EXPECT_TRUE(form.statusBox()->isEnabled());  // any status may still be chosen by hand
  EXPECT_TRUE(form.mailAction()->isEnabled());  // an approved invoice still goes by mail
}

TEST_F(InvoiceScreensTest, PreviewShowsThePrintoutUnderTheJobTitleWithoutApproving) {
  const qint64 id = invoice(QStringLiteral("ordernumber='88', status='Ikke fakturert'"));
  for (int i = 0; i < 60; ++i) line(QStringLiteral("invoiceid"), id, QStringLiteral("L%1").arg(i), 1);
  open(id);
  invoiceForm().panelButton(QStringLiteral("Forhåndsvis utskrift"))->click();
  test::ProcessEvents();
  print::PreviewWindow* preview = print::PreviewWindow::Existing();
  ASSERT_TRUE(preview);
  EXPECT_TRUE(preview->isVisible());
  EXPECT_GE(preview->PageCount(), 2);
  EXPECT_EQ(print::Engine().PrintTitle, QStringLiteral("F88"));
  // A preview is no printout: nothing is asked or posted.
  EXPECT_TRUE(answers->questions().isEmpty());
  EXPECT_EQ(value(QStringLiteral("SELECT status FROM invoice WHERE id=%1").arg(id)).toString(), QStringLiteral("Ikke fakturert"));
  preview->close();
}

// "Elektronisk handelsaktura": a missing organisation number is named and nothing is made;
// with it, "Lag EHF-faktura" fills the text area once however often it is pressed, and
// both documents are written to files.
TEST_F(InvoiceScreensTest, TheEhfWindowMakesSavesAndWritesPeppol) {
  const qint64 customer = company(QStringLiteral("Kunde & Co AS"), QStringLiteral("orgnumber='986064990'"));
  const qint64 id = invoice(QStringLiteral("ordernumber='91', status='Fakturert', companyid=%1").arg(customer));
  line(QStringLiteral("invoiceid"), id, QStringLiteral("A1"), 3);
  const QString std = QString::fromLatin1(kStandardSection);
  WriteSectionString(std, QStringLiteral("Firma_Navn"), QStringLiteral("Fjordtre AS"));
  WriteSectionString(std, QStringLiteral("Firma_PostNr"), QStringLiteral("5003"));
  WriteSectionString(std, QStringLiteral("Firma_PostSted"), QStringLiteral("BERGEN"));
  WriteSectionString(std, QStringLiteral("Firma_KontoNr"), QStringLiteral("1503.12.34567"));
  WriteSectionString(std, QStringLiteral("Firma_OrgNr"), QString());
  open(id);
  QTemporaryDir dir;
  bool checked = false;
  onDialog<EhfForm>([&](EhfForm& f) {
    EXPECT_FALSE(f.makeDocument());
    ASSERT_FALSE(answers->messages().isEmpty());
    EXPECT_TRUE(answers->messages().last().contains(QStringLiteral("Firmaets org.nr."))) << answers->messages().last().toStdString();
    EXPECT_TRUE(f.textArea()->toPlainText().isEmpty());
    EXPECT_FALSE(f.saveButton()->isEnabled());
    WriteSectionString(std, QStringLiteral("Firma_OrgNr"), QStringLiteral("923 456 783 MVA"));
    f.makeButton()->click();
    f.makeButton()->click();
    const QString text = f.textArea()->toPlainText();
    EXPECT_EQ(text.count(QStringLiteral("<Invoice ")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("<cbc:Name>Kunde &amp; Co AS</cbc:Name>")));
    EXPECT_TRUE(f.saveDocument(dir.filePath(QStringLiteral("ehf.xml"))));
    EXPECT_TRUE(f.writeBis3(dir.filePath(QStringLiteral("bis3.xml"))));
    checked = true;
    f.reject();
  });
  invoiceForm().ehfAction()->trigger();
  test::ProcessEvents();
  ASSERT_TRUE(checked);
  QFile ehf(dir.filePath(QStringLiteral("ehf.xml"))), bis3(dir.filePath(QStringLiteral("bis3.xml")));
  ASSERT_TRUE(ehf.open(QIODevice::ReadOnly) && bis3.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ehf.readAll().contains("urn:www.cenbii.eu:profile:bii05:ver1.0"));
  EXPECT_TRUE(bis3.readAll().contains("<cbc:EndpointID schemeID=\"0192\">986064990</cbc:EndpointID>"));
}

TEST_F(InvoiceScreensTest, ReceivablesFiltersOfTheList) {
  invoice(QStringLiteral("ordernumber='1', status='Fakturert', payd=0"));
  invoice(QStringLiteral("ordernumber='2', status='Ikke fakturert', payd=0"));
  invoice(QStringLiteral("ordernumber='3', status='Ikke fakturert', payd=0, paymentdate=CURDATE() - INTERVAL 2 DAY"));
  invoice(QStringLiteral("ordernumber='4', status='Kreditnota', payd=0, paymentdate=CURDATE() - INTERVAL 2 DAY"));
  invoice(QStringLiteral("ordernumber='5', status='Betalt', payd=1, paymentdate=CURDATE() - INTERVAL 2 DAY"));
  invoice(QStringLiteral("ordernumber='6', status='Purring', payd=0, paymentdate=CURDATE() - INTERVAL 2 DAY, "
                         "orderdate=CURDATE() - INTERVAL 30 DAY"));
  screens->ShowInvoiceList();
  db::Dataset& t = dm->InvoiceTable();
  struct Case {
    QString choice;
    QStringList numbers;
  };
  const QList<Case> cases = {
      {QStringLiteral("Utestående"), {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("6")}},
      {QStringLiteral("Forfalt"), {QStringLiteral("3"), QStringLiteral("6")}},
      {QStringLiteral("Ikke fakturert"), {QStringLiteral("2"), QStringLiteral("3")}},
      {QStringLiteral("Siste uke"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}},
  };
  for (const Case& c : cases) {
    invoiceList().chooseFilter(c.choice);
    QStringList got;
    for (int i = 0; i < t.rowCount(); ++i) got << t.valueAt(i, QStringLiteral("ordernumber")).toString();
    EXPECT_EQ(got, c.numbers) << c.choice.toStdString() << ": " << t.filter().toStdString();
    EXPECT_EQ(invoiceList().filterChoice()->currentText(), c.choice);
  }
}

}  // namespace

namespace {

// "Fakturert" and "Betalt" chosen by hand are the postings, never just a word: "Fakturert"
// approves (after the question), "Betalt" opens the payment window, whose "Avbryt" puts
// the status back. The window refuses an amount that is not one and keeps open.
TEST_F(InvoiceScreensTest, HandChosenApprovedAndPaidRunTheirPostings) {
  const qint64 customer = company(QStringLiteral("Kunde AS"));
  const auto draft = [&](const char* number) {
    const qint64 id = invoice(QStringLiteral("ordernumber='%1', status='Ikke fakturert', companyid=%2").arg(QLatin1String(number)).arg(customer));
    line(QStringLiteral("invoiceid"), id, QStringLiteral("A1"), 2);  // 2 x 10
    return id;
  };
  const auto status = [&](qint64 id) { return value(QStringLiteral("SELECT status FROM invoice WHERE id=%1").arg(id)).toString(); };
  const auto entries = [&] { return value(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(); };
  InvoiceDataForm& form = invoiceForm();

  // "Fakturert": the question; no leaves it as it was.
  const qint64 a = draft("1");
  open(a);
  answers->no();
  choose(form.statusBox(), QStringLiteral("Fakturert"));
  EXPECT_EQ(answers->questions().last(), QStringLiteral("Godkjenne faktura?"));
  EXPECT_EQ(status(a), QStringLiteral("Ikke fakturert"));
  EXPECT_EQ(form.statusBox()->currentText(), QStringLiteral("Ikke fakturert"));
  EXPECT_EQ(entries(), 0);
  answers->yes();
  choose(form.statusBox(), QStringLiteral("Fakturert"));
  EXPECT_EQ(status(a), QStringLiteral("Fakturert"));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM entries WHERE from_account=3000 AND to_account=1500 AND sum=20")).toInt(), 1);

  // "Betalt" on a draft: "Avbryt" puts the status back and posts nothing.
  const qint64 b = draft("2");
  open(b);
  bool stayedOpen = false;
  onDialog<InvoicePaymentForm>([&](InvoicePaymentForm& d) {
    EXPECT_EQ(d.field(QStringLiteral("Sum:"))->text(), QStringLiteral("20.00"));
    for (const char* bad : {"abc", "", "-5"}) {
      d.field(QStringLiteral("Sum:"))->setText(QString::fromUtf8(bad));
      EXPECT_FALSE(d.approvePayment()) << bad;
    }
    stayedOpen = d.isVisible();
    d.reject();
  });
  choose(form.statusBox(), QStringLiteral("Betalt"));
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(answers->messages().last().contains(QString::fromUtf8(sales::kBadPaymentAmount)))
      << answers->messages().last().toStdString();
  EXPECT_EQ(status(b), QStringLiteral("Ikke fakturert"));
  EXPECT_EQ(form.statusBox()->currentText(), QStringLiteral("Ikke fakturert"));
  EXPECT_EQ(entries(), 1);

  // A part payment: approved and posted, still outstanding; the window then offers the rest.
  onDialog<InvoicePaymentForm>([&](InvoicePaymentForm& d) {
    d.field(QStringLiteral("Sum:"))->setText(QString());
    QTest::keyClicks(d.field(QStringLiteral("Sum:")), QStringLiteral("5,50"));
    EXPECT_EQ(d.field(QStringLiteral("MVA:"))->text(), QStringLiteral("1.38"));  // the VAT follows
    EXPECT_EQ(d.inclVatLabel()->text(), QStringLiteral("6.88"));
    EXPECT_TRUE(d.approvePayment());
  });
  choose(form.statusBox(), QStringLiteral("Betalt"));
  EXPECT_EQ(status(b), QStringLiteral("Fakturert"));
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT sum_paid FROM invoice WHERE id=%1").arg(b)).toDouble(), 5.5);
  EXPECT_EQ(entries(), 3);
  // An overpayment asks first; no keeps the window open.
  QString offered;
  onDialog<InvoicePaymentForm>([&](InvoicePaymentForm& d) {
    offered = d.field(QStringLiteral("Sum:"))->text();
    d.field(QStringLiteral("Sum:"))->setText(QStringLiteral("100"));
    answers->no();
    EXPECT_FALSE(d.approvePayment());
    EXPECT_TRUE(d.isVisible());
    d.field(QStringLiteral("Sum:"))->setText(offered);
    EXPECT_TRUE(d.approvePayment());
  });
  choose(form.statusBox(), QStringLiteral("Betalt"));
  EXPECT_EQ(offered, QStringLiteral("14.50"));
  EXPECT_EQ(status(b), QStringLiteral("Betalt"));
  EXPECT_EQ(value(QStringLiteral("SELECT payd FROM invoice WHERE id=%1").arg(b)).toInt(), 1);
  EXPECT_EQ(entries(), 4);

  // Other statuses stay free: no posting.
  const qint64 c = draft("3");
  open(c);
  choose(form.statusBox(), QStringLiteral("Feil"));
  form.saveAction()->trigger();
  EXPECT_EQ(status(c), QStringLiteral("Feil"));
  EXPECT_EQ(entries(), 4);
}

}  // namespace

namespace {

// The job title belongs to its job: after a printout, one that names no title of its own
// is not written over the last document's PDF. The preview prints under its own title.
TEST_F(InvoiceScreensTest, TheJobTitleIsClearedAfterEachPrintoutButThePreviewKeepsIts) {
  const qint64 id = invoice(QStringLiteral("ordernumber='91', status='Ikke fakturert'"));
  line(QStringLiteral("invoiceid"), id, QStringLiteral("A1"), 1);
  open(id);
  answers->no();  // "Godkjenne faktura?"
  ASSERT_TRUE(invoiceForm().printDocument());
  EXPECT_EQ(pdfFiles(), QStringList{QStringLiteral("F91.PDF")});
  EXPECT_EQ(print::Engine().PrintTitle, QStringLiteral("utskrift"));

  // A printout without a title of its own.
  ASSERT_TRUE(print::PrintNow(nullptr));
  EXPECT_EQ(pdfFiles(), (QStringList{QStringLiteral("F91.PDF"), QStringLiteral("utskrift.PDF")}));

  // The preview, printed from, names the job as it was shown; the engine's title is cleared again.
  QFile::remove(pdfDir.filePath(QStringLiteral("F91.PDF")));
  invoiceForm().panelButton(QStringLiteral("Forhåndsvis utskrift"))->click();
  test::ProcessEvents();
  print::PreviewWindow* preview = print::PreviewWindow::Existing();
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->JobTitle(), QStringLiteral("F91"));
  print::Engine().PrintTitle = QStringLiteral("noe annet");
  ASSERT_TRUE(preview->PrintShown());
  EXPECT_TRUE(pdfFiles().contains(QStringLiteral("F91.PDF"))) << pdfFiles().join(' ').toStdString();
  EXPECT_EQ(print::Engine().PrintTitle, QStringLiteral("utskrift"));
  preview->close();
}

}  // namespace

namespace {

// "Send på epost" on the invoice screen: the invoice printed by the PDF printer goes to the
// invoice contact through the send window and a real SMTP server, the very file attached.
class InvoiceMailTest : public test::WithMailServers<InvoiceScreensTest> {};

TEST_F(InvoiceMailTest, TheInvoiceGoesAsItsPdfToItsContact) {
  ASSERT_TRUE(servers_->ok()) << servers_->error().toStdString();
  comm::ui::InstallMailWindows();
  comm::MailSettings mail;
  mail.personalEmail = QStringLiteral("faktura@fjordtre.no");
  mail.serverName = QStringLiteral("127.0.0.1:%1").arg(servers_->plainPort());
  comm::WriteMailSettings(mail);
  const qint64 customer = company(QStringLiteral("Kunde AS"));
  const qint64 kari = insertRow(QStringLiteral("contact"), {{QStringLiteral("companyid"), QString::number(customer)},
                                                            {QStringLiteral("realname"), QStringLiteral("'Kari Nordmann'")},
                                                            {QStringLiteral("email"), QStringLiteral("'kari@kunde.test'")}},
                               QString());
  const qint64 id = invoice(QStringLiteral("ordernumber='91', status='Ikke fakturert', companyid=%1, external_contact=%2")
                                .arg(customer)
                                .arg(kari));
  line(QStringLiteral("invoiceid"), id, QStringLiteral("A1"), 2);
  open(id);
  const int before = servers_->received();
  comm::ui::SendMailForm* send = comm::ui::SendWindow();
  QString shownSubject;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, send, &shownSubject] {
    if (!send->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    shownSubject = send->subjectField()->text();
    send->sendAction()->trigger();
  });
  timer->start(10);
  invoiceForm().mailAction()->trigger();
  EXPECT_EQ(shownSubject, QStringLiteral("Faktura 91"));
  const QJsonObject got = servers_->message(before + 1);
  EXPECT_EQ(got.value(QStringLiteral("rcpt_tos")).toArray().at(0).toString(), QStringLiteral("kari@kunde.test"));
  const QJsonObject msg = got.value(QStringLiteral("message")).toObject();
  EXPECT_EQ(msg.value(QStringLiteral("subject")).toString(), QStringLiteral("Faktura 91"));
  const QJsonObject a = msg.value(QStringLiteral("attachments")).toArray().at(0).toObject();
  EXPECT_EQ(a.value(QStringLiteral("filename")).toString(), QStringLiteral("F91.PDF"));
  QFile pdf(pdfDir.filePath(QStringLiteral("F91.PDF")));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.value(QStringLiteral("sha256")).toString(),
            QString::fromLatin1(QCryptographicHash::hash(pdf.readAll(), QCryptographicHash::Sha256).toHex()));
  // Mailing is not approving: the invoice keeps its status.
  EXPECT_EQ(value(QStringLiteral("SELECT status FROM invoice WHERE id=%1").arg(id)).toString(),
            QStringLiteral("Ikke fakturert"));
}

}  // namespace
