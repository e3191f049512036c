/*
 * Runs the order and invoice screens offscreen, on top of LinesTest. SetUp writes the settings,
 * makes the current user an administrator, installs the printer-dialog hook and then builds
 * DocumentScreens over dm. Tests reach the four forms through the accessors and drive widgets with
 * choose, type, addLines and onDialog. printAnswer decides whether the printer dialog is accepted
 * and printDialogs counts its showings; pdfFiles and pdfText read back what was printed into
 * pdfDir. TearDown destroys the screens before dropping the hook and the base state.
 */
#pragma once
// The order and invoice screens offscreen over a fresh business database: the data module
// with the sales, product and ledger rules, the screens as the program makes them, an
// administrator, posting accounts, and the printer dialog answered with the built-in PDF
// printer writing into a temporary folder.
#include "lines_fixture.h"
#include "print/print_job.h"
#include "print/ui/print_now.h"
#include "print/ui/printer_dialog.h"
#include "registers/ledger/entries.h"
#include "registers/sales/ui/document_form.h"
#include "registers/sales/ui/document_screens.h"
#include "registers/sales/ui/invoice_forms.h"
#include "registers/sales/ui/line_editor_bar.h"
#include "registers/sales/ui/items_add_form.h"
#include "registers/sales/ui/order_forms.h"
#include "shell/screen_registry.h"
#include "shell/ui/header_band.h"
#include "support/widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace bedrivo::test {

class DocumentScreensTest : public LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    // Nothing is built when the base setup failed fatally, so a broken database stops here.
    if (HasFatalFailure()) return;
    // Settings are read from the per-test appData folder, given with a trailing slash.
    Settings().SetSettingsFolder(appData.path() + QStringLiteral("/"));
    ledger::ResetLedgerState();
    clear({"entries", "accounts", "contact"});
    App().user.AdministratorMode = true;
    App().user.CurrentUserId = 1;
    App().user.CurrentUserInitials = QStringLiteral("AB");
    const QString std = QString::fromLatin1(kStandardSection);
    WriteSectionString(std, QStringLiteral("PosteringKontoFaktura"), QStringLiteral("3000"));
    WriteSectionString(std, QStringLiteral("PosteringKontoFordring"), QStringLiteral("1500"));
    WriteSectionString(std, QStringLiteral("PosteringKontoBank"), QStringLiteral("1920"));
    WriteSectionString(std, QStringLiteral("FakturaDager"), QStringLiteral("14 dager"));
    // PDF output goes to this test's temporary folder; the trailing slash is part of the value.
    WriteSectionString(std, QStringLiteral("PDF-mappe"), pdfDir.path() + QStringLiteral("/"));
    // Runs instead of the printer dialog and counts every showing. With printAnswer false it
    // declines, and the print is then cancelled. Otherwise it selects the built-in PDF printer and
    // accepts.
    print::SetPrinterDialogAnswer([this](print::PrinterDialog& d) {
      ++printDialogs;
      if (!printAnswer) return false;
      d.PrinterBox()->setCurrentText(print::PdfPrinterName());
      return true;
    });
    // Built last, after the settings and hook it may use are in place.
    screens = std::make_unique<sales::ui::DocumentScreens>(*dm);
  }
  void TearDown() override {
    // Screens go first, while dm and the hook they may call still exist. Then the hook is cleared
    // so no later test calls a lambda holding this.
    screens.reset();
    print::SetPrinterDialogAnswer({});
    LinesTest::TearDown();
  }

  // The accessors dereference without checking; they assume DocumentScreens has created each form.
  sales::ui::OrderListForm& orderList() { return *screens->orderList(); }
  sales::ui::OrderDataForm& orderForm() { return *screens->orderData(); }
  sales::ui::InvoiceListForm& invoiceList() { return *screens->invoiceList(); }
  sales::ui::InvoiceDataForm& invoiceForm() { return *screens->invoiceData(); }

  // A company row with a fixed address; extra is passed on unchanged as insertRow's last argument.
  qint64 company(const QString& name, const QString& extra = QString()) {
    return insertRow(QStringLiteral("company"),
                     {{QStringLiteral("companyname"), db::SqlText(name)},
                      {QStringLiteral("streetaddress"), QStringLiteral("'Storgata 1'")},
                      {QStringLiteral("postalcode"), QStringLiteral("'0155'")},
                      {QStringLiteral("city"), QStringLiteral("'OSLO'")}},
                     extra);
  }
  // Chooses the entry of a bound drop-down by its text, as a click would.
  static void choose(QComboBox* box, const QString& text) {
    // A missing text fails the assertion and returns early. setCurrentIndex alone does not emit
    // activated(), so it is emitted by hand to reach handlers that listen only for user choices.
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
    ProcessEvents();
  }
  // Select all so the typed text replaces the old text, then Return to commit it, and let the
  // queued events run.
  static void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
    ProcessEvents();
  }
  // Lines through the line bar's "add by code" dialog.
  void addLines(sales::ui::DocumentForm& form, const QList<QPair<QString, QString>>& lines) {
    // The dialog is prepared in code mode; each pair is a product code followed by its quantity.
    sales::ui::ItemsAddForm& add = *form.lineBar()->addForm();
    add.prepare(sales::ui::ItemsAddForm::Mode::Code);
    for (const auto& l : lines) {
      type(add.codeEdit(), l.first);
      type(add.quantityEdit(), l.second);
    }
    // Closing the dialog does not refresh the form, so refresh is triggered to show the added
    // lines.
    add.reject();
    ProcessEvents();
    form.refreshAction()->trigger();
    ProcessEvents();
  }
  // Runs `step` on the modal dialog of that class once it shows (then exec() returns).
  template <typename Dialog>
  void onDialog(std::function<void(Dialog&)> step) {
    // A zero timer fires once the modal exec() runs its event loop. Only one attempt is made: if
    // no visible dialog of that class exists then, step never runs.
    QTimer::singleShot(0, [step] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) {
          step(*d);
          return;
        }
    });
  }
  QVariant value(const QString& sql) { return one(sql); }
  // Sorted by name so tests can index the printed files in a stable order.
  QStringList pdfFiles() { return QDir(pdfDir.path()).entryList({QStringLiteral("*.PDF")}, QDir::Files, QDir::Name); }
  // Runs pdftotext with layout kept and output to stdout ("-"), waiting up to 30 s; the result is
  // empty if the tool is missing or prints nothing.
  static QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  QTemporaryDir pdfDir;
  std::unique_ptr<sales::ui::DocumentScreens> screens;
  // Read by the printer hook on each showing, so a test can change it between prints.
  bool printAnswer = true;
  int printDialogs = 0;
};

}  // namespace bedrivo::test
