#include "registers/sales/ui/document_screens.h"

#include "db/database_module.h"
#include "db/open_table.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/orders.h"
#include "registers/sales/ui/invoice_forms.h"
#include "registers/sales/ui/line_hooks.h"
#include "registers/sales/ui/order_forms.h"
#include "registers/sales/ui/terminal_form.h"
#include "shell/screen_registry.h"
#include "shell/ui/related_lists.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QToolButton>

namespace bedrivo::sales::ui {

namespace {
const char* const kScreens[] = {"OrderList", "InvoiceList", "OrderRecord", "InvoiceRecord", "HandheldSetup"};
}

DocumentScreens::DocumentScreens(db::DatabaseModule& dm, QObject* parent)
    : QObject(parent),
      dm_(dm),
      orderData_(std::make_unique<OrderDataForm>(dm)),
      orderList_(std::make_unique<OrderListForm>(dm)),
      invoiceData_(std::make_unique<InvoiceDataForm>(dm)),
      invoiceList_(std::make_unique<InvoiceListForm>(dm)) {
  orderList_->setRecordForm(orderData_.get());
  invoiceList_->setInvoiceForm(invoiceData_.get());
  // The order list's "Ny" makes the order at once, as the record screen's "Ny post" does.
  auto newOrder = [this] {
    if (!orderList_->leaveRow()) return;
    orderData_->newOrder();
  };
  QObject::disconnect(orderList_->newAction(), &QAction::triggered, orderList_.get(), nullptr);
  connect(orderList_->newAction(), &QAction::triggered, this, newOrder);
  QObject::disconnect(orderList_->newImage(), &QToolButton::clicked, orderList_.get(), nullptr);
  connect(orderList_->newImage(), &QToolButton::clicked, this, newOrder);
  for (DocumentForm* f : {static_cast<DocumentForm*>(orderData_.get()), static_cast<DocumentForm*>(invoiceData_.get())}) {
    f->pickAddress = [this] {
      if (pickAddress) pickAddress();
    };
    f->showCompany = [this](qint64 id) {
      if (showCompany) showCompany(id);
    };
    f->showContact = [this](qint64 id) {
      if (showContact) showContact(id);
    };
    connect(f, &DocumentForm::opening, this, [this, f] { closeOthers(f); });
  }
  orderData_->showTerminal = [this] { ShowTerminal(DocumentKind::Order); };
  orderData_->showInvoice = [this](qint64 id) {
    db::Dataset& t = dm_.InvoiceTable();
    if (!t.isOpen() && !db::OpenTable(t)) return;
    // The table's filter may leave the invoice out: then it shows all.
    if (!t.locate(id) && !(t.setFilter(QString()) && t.locate(id))) return;
    invoiceData_->openDocument();
  };
  invoiceData_->showTerminal = [this] { ShowTerminal(DocumentKind::Invoice); };

  // The related-records chooser of the record screens ("136A" and "1A"); registers not in
  // this build leave their entries without effect.
  connect(orderData_.get(), &bedrivo::ui::RecordForm::linkChosen, this, [this](int entry) {
    db::Dataset& t = dm_.OrderTable();
    const QString id = QString::number(t.currentId()), number = t.value(QStringLiteral("ordernumber")).toString();
    if (entry == 1) bedrivo::ui::ShowRelatedList(QStringLiteral("documents"), QStringLiteral("document.orderid=") + id,
                                                 QStringLiteral("Ordre: ") + number);
    if (entry == 3) bedrivo::ui::ShowRelatedList(QStringLiteral("hours"), QStringLiteral("orderid=") + id, number);
    if (entry == 6) bedrivo::ui::ShowRelatedList(QStringLiteral("purchaseorders"), QStringLiteral("orderid=") + id, number);
    if (entry == 10) bedrivo::ui::ShowRelatedList(QStringLiteral("deviations"), QStringLiteral("orderid=") + id, number);
  });
  connect(invoiceData_.get(), &bedrivo::ui::RecordForm::linkChosen, this, [this](int entry) {
    db::Dataset& t = dm_.InvoiceTable();
    const QString id = QString::number(t.currentId()), number = t.value(QStringLiteral("ordernumber")).toString();
    if (entry == 1) bedrivo::ui::ShowRelatedList(QStringLiteral("documents"), QStringLiteral("document.invoiceid=") + id,
                                                 QStringLiteral("Faktura: ") + number);
    if (entry == 10) bedrivo::ui::ShowRelatedList(QStringLiteral("deviations"), QStringLiteral("invoiceid=") + id, number);
  });
  // Other registers' "Vis tilhørende": the orders or invoices of a condition.
  bedrivo::ui::RegisterRelatedList(QStringLiteral("orders"), [this](const QString& condition, const QString&) {
    orderList_->showList();
    orderList_->setListFilter(condition);
  });
  bedrivo::ui::RegisterRelatedList(QStringLiteral("invoices"), [this](const QString& condition, const QString&) {
    invoiceList_->showInvoices(condition);
  });

  shell::RegisterScreen(QStringLiteral("OrderList"), [this] { ShowOrderList(); });
  shell::RegisterScreen(QStringLiteral("InvoiceList"), [this] { ShowInvoiceList(); });
  shell::RegisterScreen(QStringLiteral("OrderRecord"), [this] { ShowOrderRecord(); });
  shell::RegisterScreen(QStringLiteral("InvoiceRecord"), [this] { ShowInvoiceRecord(); });
  // "Håndterminal" of the settings window: the terminal's file and how it is read.
  shell::RegisterScreen(QStringLiteral("HandheldSetup"), [] {
    TerminalSetupForm f(QApplication::activeWindow());
    f.exec();
  });
  // A line's document, from the transactions list: its record screen, modal. The call
  // returns when the screen closes, since the caller puts the table's view back then.
  LineHooks().showDocument = [this](DocumentKind kind, qint64 id) {
    DocumentForm* form = kind == DocumentKind::Order     ? static_cast<DocumentForm*>(orderData_.get())
                         : kind == DocumentKind::Invoice ? static_cast<DocumentForm*>(invoiceData_.get())
                                                         : nullptr;
    if (!form) return;
    db::Dataset& t = DocumentTable(dm_, kind);
    if (!t.isOpen() && !db::OpenTable(t)) return;
    if (!t.locate(id)) return;
    if (form->isVisible()) form->closeRecord();
    if (form->isVisible()) return;  // it could not leave its row: the user has been told
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    const auto closed = connect(form, &bedrivo::ui::RecordForm::recordClosed, &loop, &QEventLoop::quit);
    form->openDocument();
    if (form->isVisible()) loop.exec();
    disconnect(closed);
    form->setWindowModality(Qt::NonModal);
  };
}

DocumentScreens::~DocumentScreens() {
  for (const char* key : kScreens) shell::UnregisterScreen(QString::fromLatin1(key));
  LineHooks().showDocument = nullptr;
  bedrivo::ui::UnregisterRelatedList(QStringLiteral("orders"));
  bedrivo::ui::UnregisterRelatedList(QStringLiteral("invoices"));
}

void DocumentScreens::ShowOrderList() { orderList_->showList(); }
void DocumentScreens::ShowInvoiceList() { invoiceList_->showInvoices(); }

void DocumentScreens::ShowOrderRecord() { orderData_->openDocument(); }
void DocumentScreens::ShowInvoiceRecord() { invoiceData_->openDocument(); }

void DocumentScreens::closeOthers(DocumentForm* keep) {
  for (DocumentForm* f : {static_cast<DocumentForm*>(orderData_.get()), static_cast<DocumentForm*>(invoiceData_.get())})
    if (f != keep && f->isVisible()) f->closeRecord();
}

void DocumentScreens::ShowTerminal(DocumentKind kind) {
  DocumentForm* form = kind == DocumentKind::Order ? static_cast<DocumentForm*>(orderData_.get())
                                                   : static_cast<DocumentForm*>(invoiceData_.get());
  TerminalForm dialog(dm_, kind, false, form);
  connect(&dialog, &TerminalForm::imported, form, &DocumentForm::sumLines);
  dialog.run();
  form->sumLines();
}

}  // namespace bedrivo::sales::ui
