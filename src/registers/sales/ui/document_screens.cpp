/*
 * Creates the four record forms and four list forms of the sales documents once and ties each list
 * to its record form. It then offers them through the screen registry, the related-list registry
 * and the line hooks. The constructor replaces the lists' "Ny" handlers and passes the record
 * forms' address, company and contact requests on to this object's callbacks. When one record form
 * opens, the others are closed. Jumps between documents go through ShowDocument, or through the
 * modal showDocument hook, which first find the row in the kind's table. The destructor removes
 * each registration the constructor made.
 */
#include "registers/sales/ui/document_screens.h"

#include "db/database_module.h"
#include "db/open_table.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/orders.h"
#include "registers/sales/ui/invoice_forms.h"
#include "registers/sales/ui/line_hooks.h"
#include "registers/sales/ui/order_forms.h"
#include "registers/sales/ui/purchasing_forms.h"
#include "registers/sales/status_rules.h"
#include "registers/sales/ui/terminal_form.h"
#include "shell/screen_registry.h"
#include "shell/ui/related_lists.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QToolButton>

namespace bedrivo::sales::ui {

namespace {
// Must hold every name given to shell::RegisterScreen below, since the destructor unregisters
// exactly these.
const char* const kScreens[] = {"OrderList",   "InvoiceList", "OfferList", "POList",        "OrderRecord",
                                "InvoiceRecord", "OfferRecord", "PORecord", "HandheldSetup"};
// The keys given to RegisterRelatedList below; the destructor unregisters them.
const char* const kRelatedLists[] = {"orders", "invoices", "offers", "purchaseorders"};
}

DocumentScreens::DocumentScreens(db::DatabaseModule& dm, QObject* parent)
    : QObject(parent),
      dm_(dm),
      orderData_(std::make_unique<OrderDataForm>(dm)),
      orderList_(std::make_unique<OrderListForm>(dm)),
      invoiceData_(std::make_unique<InvoiceDataForm>(dm)),
      invoiceList_(std::make_unique<InvoiceListForm>(dm)),
      offerData_(std::make_unique<OfferDataForm>(dm)),
      offerList_(std::make_unique<OfferListForm>(dm)),
      poData_(std::make_unique<PurchaseOrderDataForm>(dm)),
      poList_(std::make_unique<PurchaseOrderListForm>(dm)) {
  orderList_->setRecordForm(orderData_.get());
  offerList_->setRecordForm(offerData_.get());
  poList_->setRecordForm(poData_.get());
  // The invoice list takes its record form through its own setter.
  invoiceList_->setInvoiceForm(invoiceData_.get());
  // The order list's "Ny" makes the order at once, as the record screen's "Ny post" does.
  auto newOrder = [this] {
    // An unleavable row, such as an edit that cannot be saved, stops the new order.
    if (!orderList_->leaveRow()) return;
    orderData_->newOrder();
  };
  // Drops every connection from the action and the toolbar button to the list form, so "Ny" runs
  // only the lambda.
  QObject::disconnect(orderList_->newAction(), &QAction::triggered, orderList_.get(), nullptr);
  connect(orderList_->newAction(), &QAction::triggered, this, newOrder);
  QObject::disconnect(orderList_->newImage(), &QToolButton::clicked, orderList_.get(), nullptr);
  connect(orderList_->newImage(), &QToolButton::clicked, this, newOrder);
  // The offer list's "Ny" first shows the new offers ("Ikke utsendt"), then makes one.
  auto newOffer = [this] {
    if (!offerList_->leaveRow()) return;
    // If the text is not in the box, chooseFilter returns false, and the offer is still made.
    offerList_->chooseFilter(QString::fromUtf8(kOfferNotSent));
    offerData_->newOffer();
  };
  QObject::disconnect(offerList_->newAction(), &QAction::triggered, offerList_.get(), nullptr);
  connect(offerList_->newAction(), &QAction::triggered, this, newOffer);
  QObject::disconnect(offerList_->newImage(), &QToolButton::clicked, offerList_.get(), nullptr);
  connect(offerList_->newImage(), &QToolButton::clicked, this, newOffer);
  auto newPo = [this] {
    if (!poList_->leaveRow()) return;
    poData_->newPurchaseOrder();
  };
  QObject::disconnect(poList_->newAction(), &QAction::triggered, poList_.get(), nullptr);
  connect(poList_->newAction(), &QAction::triggered, this, newPo);
  QObject::disconnect(poList_->newImage(), &QToolButton::clicked, poList_.get(), nullptr);
  connect(poList_->newImage(), &QToolButton::clicked, this, newPo);
  for (DocumentForm* f : forms()) {
    // The callbacks are tested when called, so the program may set them after construction. An
    // empty one does nothing.
    f->pickAddress = [this] {
      if (pickAddress) pickAddress();
    };
    f->showCompany = [this](qint64 id) {
      if (showCompany) showCompany(id);
    };
    f->showContact = [this](qint64 id) {
      if (showContact) showContact(id);
    };
    // Every record form's opening closes the other three.
    connect(f, &DocumentForm::opening, this, [this, f] { closeOthers(f); });
  }
  orderData_->showTerminal = [this] { ShowTerminal(DocumentKind::Order); };
  orderData_->showInvoice = [this](qint64 id) { ShowDocument(DocumentKind::Invoice, id); };
  invoiceData_->showTerminal = [this] { ShowTerminal(DocumentKind::Invoice); };
  poData_->showTerminal = [this] { ShowTerminal(DocumentKind::PurchaseOrder); };
  offerData_->showOrder = [this](qint64 id) { ShowDocument(DocumentKind::Order, id); };
  // "Lag innkjøp": the purchase order on its record screen (which closes the offer's).
  offerData_->showPurchaseOrder = [this](qint64 id) { ShowDocument(DocumentKind::PurchaseOrder, id); };

  // The related-records chooser of the record screens ("136A" and "1A"); registers not in
  // this build leave their entries without effect.
  connect(orderData_.get(), &bedrivo::ui::RecordForm::linkChosen, this, [this](int entry) {
    // Entry numbers are the chooser's positions: 1 documents, 3 hours, 6 purchase orders, 10
    // deviations; any other entry does nothing. For current id 42 the condition is "orderid=42",
    // and the caption is the order number.
    db::Dataset& t = dm_.OrderTable();
    const QString id = QString::number(t.currentId()), number = t.value(QStringLiteral("ordernumber")).toString();
    if (entry == 1) bedrivo::ui::ShowRelatedList(QStringLiteral("documents"), QStringLiteral("document.orderid=") + id,
                                                 QStringLiteral("Ordre: ") + number);
    if (entry == 3) bedrivo::ui::ShowRelatedList(QStringLiteral("hours"), QStringLiteral("orderid=") + id, number);
    if (entry == 6) bedrivo::ui::ShowRelatedList(QStringLiteral("purchaseorders"), QStringLiteral("orderid=") + id, number);
    if (entry == 10) bedrivo::ui::ShowRelatedList(QStringLiteral("deviations"), QStringLiteral("orderid=") + id, number);
  });
  connect(invoiceData_.get(), &bedrivo::ui::RecordForm::linkChosen, this, [this](int entry) {
    // Invoices answer only entries 1 and 10.
    db::Dataset& t = dm_.InvoiceTable();
    const QString id = QString::number(t.currentId()), number = t.value(QStringLiteral("ordernumber")).toString();
    if (entry == 1) bedrivo::ui::ShowRelatedList(QStringLiteral("documents"), QStringLiteral("document.invoiceid=") + id,
                                                 QStringLiteral("Faktura: ") + number);
    if (entry == 10) bedrivo::ui::ShowRelatedList(QStringLiteral("deviations"), QStringLiteral("invoiceid=") + id, number);
  });
  connect(offerData_.get(), &bedrivo::ui::RecordForm::linkChosen, this, [this](int entry) {
    db::Dataset& t = dm_.OfferTable();
    if (entry == 1)
      bedrivo::ui::ShowRelatedList(QStringLiteral("documents"), QStringLiteral("document.offerid=") + QString::number(t.currentId()),
                                   QStringLiteral("Tilbud: ") + t.value(QStringLiteral("ordernumber")).toString());
  });
  connect(poData_.get(), &bedrivo::ui::RecordForm::linkChosen, this, [this](int entry) {
    // Purchase orders answer only entries 1 and 10. Their document condition uses
    // "document.poid=".
    db::Dataset& t = dm_.POTable();
    const QString id = QString::number(t.currentId()), number = t.value(QStringLiteral("ordernumber")).toString();
    if (entry == 1) bedrivo::ui::ShowRelatedList(QStringLiteral("documents"), QStringLiteral("document.poid=") + id,
                                                 QStringLiteral("Innkjøp: ") + number);
    if (entry == 10) bedrivo::ui::ShowRelatedList(QStringLiteral("deviations"), QStringLiteral("poid=") + id, number);
  });
  // Other registers' "Vis tilhørende": the documents of a condition.
  bedrivo::ui::RegisterRelatedList(QStringLiteral("orders"), [this](const QString& condition, const QString&) {
    // The list is shown before filtering. If setListFilter fails because the row cannot be left,
    // the list stays on its earlier filter. The second argument is ignored by all four handlers.
    orderList_->showList();
    orderList_->setListFilter(condition);
  });
  bedrivo::ui::RegisterRelatedList(QStringLiteral("invoices"), [this](const QString& condition, const QString&) {
    // Invoices filter through their own showInvoices(condition).
    invoiceList_->showInvoices(condition);
  });
  bedrivo::ui::RegisterRelatedList(QStringLiteral("offers"), [this](const QString& condition, const QString&) {
    offerList_->showList();
    offerList_->setListFilter(condition);
  });
  bedrivo::ui::RegisterRelatedList(QStringLiteral("purchaseorders"), [this](const QString& condition, const QString&) {
    poList_->showList();
    poList_->setListFilter(condition);
  });

  shell::RegisterScreen(QStringLiteral("OrderList"), [this] { ShowOrderList(); });
  shell::RegisterScreen(QStringLiteral("InvoiceList"), [this] { ShowInvoiceList(); });
  shell::RegisterScreen(QStringLiteral("OrderRecord"), [this] { ShowOrderRecord(); });
  shell::RegisterScreen(QStringLiteral("InvoiceRecord"), [this] { ShowInvoiceRecord(); });
  shell::RegisterScreen(QStringLiteral("OfferList"), [this] { ShowOfferList(); });
  shell::RegisterScreen(QStringLiteral("POList"), [this] { ShowPurchaseOrderList(); });
  shell::RegisterScreen(QStringLiteral("OfferRecord"), [this] { ShowOfferRecord(); });
  shell::RegisterScreen(QStringLiteral("PORecord"), [this] { ShowPurchaseOrderRecord(); });
  // "Håndterminal" of the settings window: the terminal's file and how it is read.
  shell::RegisterScreen(QStringLiteral("HandheldSetup"), [] {
    // A modal dialog on the stack, owned by whatever window is active, possibly none.
    TerminalSetupForm f(QApplication::activeWindow());
    f.exec();
  });
  // A line's document, from the transactions list: its record screen, modal. The call
  // returns when the screen closes, since the caller puts the table's view back then.
  LineHooks().showDocument = [this](DocumentKind kind, qint64 id) {
    // Gives up silently when the table cannot be opened or the id is not found even unfiltered.
    DocumentForm* form = this->form(kind);
    db::Dataset& t = DocumentTable(dm_, kind);
    if (!t.isOpen() && !db::OpenTable(t)) return;
    // The table's filter may leave the document out: then it shows all.
    if (!t.locate(id) && !(t.setFilter(QString()) && t.locate(id))) return;
    // A form that is already open is closed, so that it can reopen as application-modal.
    if (form->isVisible()) form->closeRecord();
    if (form->isVisible()) return;  // it could not leave its row: the user has been told
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The loop quits when the record closes. It is connected before openDocument so that the close
    // cannot be missed.
    const auto closed = connect(form, &bedrivo::ui::RecordForm::recordClosed, &loop, &QEventLoop::quit);
    form->openDocument();
    // If the form did not show, the loop is skipped, since nothing would ever quit it.
    if (form->isVisible()) loop.exec();
    disconnect(closed);
    // Restores normal modality, so later ordinary opens do not block the program.
    form->setWindowModality(Qt::NonModal);
  };
}

DocumentScreens::~DocumentScreens() {
  // Unregisters the same names the constructor registered, and empties the line hook that captures
  // this.
  for (const char* key : kScreens) shell::UnregisterScreen(QString::fromLatin1(key));
  LineHooks().showDocument = nullptr;
  for (const char* key : kRelatedLists) bedrivo::ui::UnregisterRelatedList(QString::fromLatin1(key));
}

void DocumentScreens::ShowOrderList() { orderList_->showList(); }
void DocumentScreens::ShowInvoiceList() { invoiceList_->showInvoices(); }

void DocumentScreens::ShowOfferList() { offerList_->showList(); }
void DocumentScreens::ShowPurchaseOrderList() { poList_->showList(); }

void DocumentScreens::ShowOrderRecord() { orderData_->openDocument(); }
void DocumentScreens::ShowInvoiceRecord() { invoiceData_->openDocument(); }
void DocumentScreens::ShowOfferRecord() { offerData_->openDocument(); }
void DocumentScreens::ShowPurchaseOrderRecord() { poData_->openDocument(); }

// Not modal: it returns as soon as the form opens. If the id is hidden by the current filter, the
// filter is cleared and stays cleared. The call fails silently when the table cannot open or the
// id does not exist.
void DocumentScreens::ShowDocument(DocumentKind kind, qint64 id) {
  db::Dataset& t = DocumentTable(dm_, kind);
  if (!t.isOpen() && !db::OpenTable(t)) return;
  // The table's filter may leave the document out: then it shows all.
  if (!t.locate(id) && !(t.setFilter(QString()) && t.locate(id))) return;
  form(kind)->openDocument();
}

QList<DocumentForm*> DocumentScreens::forms() const {
  return {orderData_.get(), invoiceData_.get(), offerData_.get(), poData_.get()};
}

// Order, and any value not listed, fall through to the order form.
DocumentForm* DocumentScreens::form(DocumentKind kind) const {
  switch (kind) {
    case DocumentKind::Invoice: return invoiceData_.get();
    case DocumentKind::Offer: return offerData_.get();
    case DocumentKind::PurchaseOrder: return poData_.get();
    case DocumentKind::Order: break;
  }
  return orderData_.get();
}

// The result of closeRecord is not checked. A form that cannot leave its row stays visible beside
// the new one.
void DocumentScreens::closeOthers(DocumentForm* keep) {
  for (DocumentForm* f : forms())
    if (f != keep && f->isVisible()) f->closeRecord();
}

void DocumentScreens::ShowTerminal(DocumentKind kind) {
  DocumentForm* form = this->form(kind);
  // The open record form is the dialog's parent.
  TerminalForm dialog(dm_, kind, false, form);
  // Lines are summed after each import. They are summed again after run() returns, so the totals
  // are fresh even if no import signal came.
  connect(&dialog, &TerminalForm::imported, form, &DocumentForm::sumLines);
  dialog.run();
  form->sumLines();
}

}  // namespace bedrivo::sales::ui
