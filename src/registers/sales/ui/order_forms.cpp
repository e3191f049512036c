/*
 * Sets up the order list and order record screens on top of the shared document list and document
 * form. The list adds a grey flag for finished orders, customer and user filters, a set-finished
 * command and its own printout. The record screen adds delivery, duplication, printing, invoicing
 * and credit commands. Most commands need a current order and a successful leaveRow, and end by
 * re-summing or rereading so the screen matches what was stored. updateCommands and updateButtons
 * return early while their actions are not yet created.
 */
#include "registers/sales/ui/order_forms.h"

#include "db/database_module.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "registers/sales/delivery.h"
#include "registers/sales/document_filters.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/orders.h"
#include "registers/sales/document_filters.h"
#include "registers/sales/sales_register.h"
#include "registers/sales/ui/order_list_print_form.h"
#include "registers/sales/ui/order_print_forms.h"
#include "shell/screen_registry.h"
#include "shell/ui/header_band.h"
#include "shell/ui/record_binder.h"
#include "shell/ui/menu_command.h"
#include "shell/ui/related_lists.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace bedrivo::sales::ui {

OrderListForm::OrderListForm(db::DatabaseModule& dm, QWidget* parent)
    : DocumentListForm(dm, OrderDocument(), OrderListRegister(), parent) {
  // ListGrey may already exist on the dataset, so the calculated field and its rule are added only
  // once. Its value is 1 when the status equals kOrderFinished and 0 otherwise.
  db::Dataset& t = dataset();
  if (!t.hasField(QStringLiteral("ListGrey"))) {
    t.addCalculatedField(QStringLiteral("ListGrey"), db::FieldKind::Integer);
    t.rules().calcFields.push_back([](db::Dataset& d) {
      d.setValue(QStringLiteral("ListGrey"), d.value(QStringLiteral("status")).toString() == QString::fromUtf8(kOrderFinished) ? 1 : 0);
    });
  }
  setDynamicFilter(QStringLiteral("Denne kunden"), [this] {
    // An empty list has no customer: "companyid=0" shows the orders without one.
    const db::Dataset& o = dataset();
    return DocumentCompanyFilter(o.hasCurrent() ? o.value(QStringLiteral("companyid")).toLongLong() : 0);
  });
  setDynamicFilter(QStringLiteral("Mine pågående"), [] {
    return MyOrdersInProgressFilter(App().user.CurrentUserId, App().user.CurrentUserInitials);
  });
  // Unlike the dynamic filters, "Mine involverte" is a plain menu action that sets the list filter
  // when triggered.
  involved_ = new QAction(QStringLiteral("Mine involverte"), this);
  connect(involved_, &QAction::triggered, this, [this] {
    setListFilter(MyInvolvedOrdersFilter(App().user.CurrentUserId, App().user.CurrentUserInitials));
  });
  filterMenu()->addAction(involved_);
  finished_ = new QAction(QStringLiteral("Sett status som Ferdig"), this);
  connect(finished_, &QAction::triggered, this, &OrderListForm::setFinished);
  QMenu* advanced = menu()->addMenu(QStringLiteral("Avansert"));
  advanced->addAction(finished_);
  // The customer's name in the menu entry "Denne kunden".
  connect(&t, &db::Dataset::currentChanged, this, [this] { updateCommands(); });
  // The printout needs leaveRow to succeed first; otherwise nothing is printed.
  printList = [this] {
    if (!leaveRow()) return;
    OrderListPrintForm form(dataset(), this);
    form.exec();
  };
}

// The "Denne kunden" status action is found by its combo position minus kFirstStatusChoice. When
// the entry is absent, findText gives -1 and the bounds check skips it. Its text becomes the
// current company's name, or stays "Denne kunden" with no row or an empty name.
void OrderListForm::updateCommands() {
  DocumentListForm::updateCommands();
  if (!finished_) return;
  const db::Dataset& t = dataset();
  finished_->setEnabled(t.hasCurrent() && !t.isReadOnly());
  headerBand()->setCaption(t.isOpen() && t.isReadOnly() ? QStringLiteral("Ordrer (skrivebeskyttet)") : QStringLiteral("Ordrer"));
  const int customer = filterChoice()->findText(QStringLiteral("Denne kunden")) - shell::kFirstStatusChoice;
  if (customer >= 0 && customer < statusActions().size()) {
    const QString name = t.hasCurrent() ? t.value(QStringLiteral("companyname")).toString() : QString();
    statusActions()[customer]->setText(name.isEmpty() ? QStringLiteral("Denne kunden") : name);
  }
}

// If setting or posting the status fails, the change is cancelled so the row is not left
// half-edited, and only a failure that was not vetoed is reported. The refresh then rereads the
// stored row.
void OrderListForm::setFinished() {
  db::Dataset& t = dataset();
  if (!t.hasCurrent() || !leaveRow()) return;
  if (!t.setValue(QStringLiteral("status"), QString::fromUtf8(kOrderFinished)) || !t.post()) {
    if (!t.lastWasVetoed()) reportError(t.lastError());
    t.cancel();
    return;
  }
  if (!t.refresh()) reportError(t.lastError());
  updateCommands();
}

OrderDataForm::OrderDataForm(db::DatabaseModule& dm, QWidget* parent) : DocumentForm(dm, OrderDocument(), parent) {
  // make builds a menu command and registers it through addCommand, so each order command joins
  // the form's command set.
  auto make = [this](const QString& text, const QKeySequence& key, std::function<void()> run) {
    QAction* a = bedrivo::ui::MenuCommand(this, nullptr, text, key, std::move(run));
    addCommand(a);
    return a;
  };
  delete_ = make(QStringLiteral("Slett ordre"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { deleteOrder(); });
  terminal_ = make(QStringLiteral("Hent fra Håndterminal"), QKeySequence(Qt::Key_F4), [this] {
    if (showTerminal) showTerminal();
  });
  deliver_ = make(QStringLiteral("Lever ordre"), QKeySequence(), [this] { deliver(false); });
  deliverAll_ = make(QStringLiteral("Lever hele ordren"), QKeySequence(), [this] { deliver(true); });
  available_ = make(QStringLiteral("Lever tilgjengelige varer"), QKeySequence(), [this] { deliverAvailable(); });
  duplicate_ = make(QStringLiteral("Dupliser"), QKeySequence(), [this] { duplicate(); });
  packingSlip_ = make(QStringLiteral("Pakkseddel"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
                      [this] { printDelivery(false); });
  pickingList_ = make(QStringLiteral("Plukkliste"), QKeySequence(), [this] { printDelivery(true); });
  // The order's time registrations, as the related-records entry 3 shows them.
  hours_ = make(QStringLiteral("Vis timer på ordre"), QKeySequence(), [this] {
    // Nothing happens without a current order. The list is filtered to "orderid=<id>" and titled
    // with the order number.
    if (!dataset().hasCurrent()) return;
    bedrivo::ui::ShowRelatedList(QStringLiteral("hours"), QStringLiteral("orderid=") + db::SqlInt(dataset().currentId()),
                                 dataset().value(QStringLiteral("ordernumber")).toString());
  });
  printAction()->setText(QStringLiteral("Ordreutskrift"));
  // "Ny post" makes the order at once, as the list's "Ny" does.
  if (QAction* n = newAction()) {
    QObject::disconnect(n, &QAction::triggered, this, nullptr);
    connect(n, &QAction::triggered, this, [this] { newOrder(); });
  }
  // Panel buttons reuse the menu commands: "Lever alt" triggers deliverAll_, so it asks the same
  // confirmation.
  auto* all = new QAction(QStringLiteral("Lever alt"), this);
  connect(all, &QAction::triggered, deliverAll_, &QAction::trigger);
  addPanelButton(terminal_);
  addPanelButton(all);
  auto* deliveryPrint = new QAction(QStringLiteral("Utskrift pakkseddel og plukkliste"), this);
  connect(deliveryPrint, &QAction::triggered, packingSlip_, &QAction::trigger);
  addPanelButton(deliveryPrint);
  addPanelButton(duplicate_);
  addPanelButton(available_);
  updateButtons();
}

QString OrderDataForm::caption() const {
  return OrderCaption(dataset().isReadOnly(), !linesEditable() && dataset().hasCurrent());
}

// Header editability decides whether the terminal, deliver-all and deliver-available commands and
// the "Lever alt" button are visible, while a current order decides whether the delivery commands
// are enabled. Delete is also off while the order is being edited. The hours command stays
// disabled, with the comes-later tooltip, until a "hours" related list is registered.
void OrderDataForm::updateButtons() {
  DocumentForm::updateButtons();
  if (!deliver_) return;
  const bool editable = headerEditable();
  for (QAction* a : {terminal_, deliverAll_, available_}) a->setVisible(editable);
  const bool hoursBuilt = bedrivo::ui::HasRelatedList(QStringLiteral("hours"));
  hours_->setEnabled(hoursBuilt && dataset().hasCurrent());
  hours_->setToolTip(hoursBuilt ? QString() : shell::ComesLaterText());
  if (QToolButton* b = panelButton(QStringLiteral("Lever alt"))) b->setVisible(editable);
  const bool current = dataset().hasCurrent();
  deliver_->setEnabled(current);
  deliverAll_->setEnabled(current);
  available_->setEnabled(current);
  duplicate_->setEnabled(current && !dataset().isReadOnly());
  delete_->setEnabled(current && !dataset().isReadOnly() && !dataset().isEditing());
}

// Delivering everything asks for confirmation first. The lines are re-summed even when
// DeliverOrder fails, so the totals match what was stored.
bool OrderDataForm::deliver(bool all) {
  db::Dataset& t = dataset();
  if (!t.hasCurrent() || !leaveRow()) return false;
  if (all && !AskYesNo(QString::fromUtf8(kDeliverAllQuestion), true)) return false;
  const bool ok = DeliverOrder(dm_, all);
  sumLines();
  return ok;
}

// The lines are requeried whether or not delivery succeeded.
bool OrderDataForm::deliverAvailable() {
  if (!dataset().hasCurrent() || !leaveRow()) return false;
  const bool ok = DeliverAvailable(dm_);
  RefreshItems(dm_);
  return ok;
}

bool OrderDataForm::newOrder() { return newDocument(); }

bool OrderDataForm::printDocument() {
  if (!dataset().hasCurrent() || !leaveRow()) return false;
  OrderPrintForm dialog(dm_, this);
  return dialog.exec() == QDialog::Accepted;
}

bool OrderDataForm::printDelivery(bool pickingList) {
  if (!dataset().hasCurrent() || !leaveRow()) return false;
  OrderDeliveryPrintForm dialog(
      dm_, pickingList ? OrderDeliveryPrintForm::Kind::PickingList : OrderDeliveryPrintForm::Kind::PackingSlip, this);
  return dialog.exec() == QDialog::Accepted;
}

bool OrderDataForm::deleteOrder() { return deleteDocument(); }

// A result of 0 means no copy was made; otherwise openDocument shows the new current order.
bool OrderDataForm::duplicate() {
  if (!dataset().hasCurrent() || !leaveRow()) return false;
  // The copy becomes the current order (reported when it cannot be made).
  if (DuplicateOrder(dm_) == 0) return false;
  openDocument();
  return true;
}

// Only the invoiced and credit statuses act here; any other choice does nothing. orderId is read
// before the operation so keepShowing can return to this order afterwards. reread captures by
// reference and runs only before returning.
void OrderDataForm::statusChosen(const QString& status) {
  db::Dataset& t = dataset();
  const qint64 orderId = t.currentId();
  auto reread = [&] {
    // A failed operation rolled back: the screen shows the order as it is stored.
    if (t.isEditing()) t.cancel();
    t.refresh();
    keepShowing(orderId);
    binder().load();
  };
  if (status == QLatin1String(kOrderInvoiced)) {
    if (!AskYesNo(QString::fromUtf8(kCreateInvoiceQuestion), false)) return;
    OrderInvoiceResult result;
    if (!ShowFailure(InvoiceOrder(dm_, &result))) {
      reread();
      return;
    }
    // A successful run with invoiceId 0 made no invoice, so it gets the nothing-to-invoice message
    // instead of the offer to show one.
    if (result.invoiceId == 0) ShowMessage(QStringLiteral("Faktura"), QString::fromUtf8(kNothingToInvoice));
    keepShowing(orderId);
    sumLines();
    // The invoice list's default filter hides a new invoice: say that it was made, and
    // offer to show it.
    if (result.invoiceId != 0 && AskYesNo(InvoiceCreatedText(result.invoiceNumber), false) && showInvoice)
      showInvoice(result.invoiceId);
  } else if (status == QLatin1String(kOrderCredit)) {
    if (!AskYesNo(QString::fromUtf8(kCreditOrderQuestion), false)) return;
    if (!ShowFailure(MakeCreditOrder(dm_))) {
      reread();
      return;
    }
    keepShowing(orderId);
    sumLines();
  }
}

void OrderDataForm::closing() {
  db::Dataset& t = dataset();
  // Runs only with an open dataset and a current order, and the delivery result is not checked.
  if (!t.isOpen() || !t.hasCurrent()) return;
  // Closing delivers as registered, unless the order's totals are frozen.
  if (!OrderDeliveryFrozen(t.value(QStringLiteral("status")).toString())) DeliverOrder(dm_, false);
}

}  // namespace bedrivo::sales::ui
