/*
 * Builds the offer and purchase-order list and record screens, and the payment dialog for a
 * purchase order, on top of DocumentListForm and DocumentForm. The list screens add calculated
 * status columns for row colours and filters computed by lambdas, and they rename the company
 * filter's menu entry each time the current row changes. The record screens add their own commands
 * through a local `make` helper and send the inherited "new" action to their own slot. They also
 * react to status choices: an accepted offer becomes an order, a status that books stock asks
 * about stock, and "Betalt" on a purchase order is sent to PoPaymentForm. After each business step
 * a screen returns to the record by its id, reloads the bound fields and sums the lines again.
 */
#include "registers/sales/ui/purchasing_forms.h"

#include "db/database_module.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/settings_store.h"
#include "print/document_printout.h"
#include "registers/sales/document_filters.h"
#include "registers/sales/offers.h"
#include "registers/sales/sales_register.h"
#include "registers/sales/status_rules.h"
#include "registers/sales/ui/order_print_forms.h"
#include "shell/register_description.h"
#include "shell/ui/header_band.h"
#include "shell/ui/menu_command.h"
#include "shell/ui/record_binder.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace bedrivo::sales::ui {

// The rule compares each row's "status" text with the list whenever calculated fields are
// computed. For example, with {kOfferRejected}, a rejected offer gets 1 and every other status
// gets 0.
void AddStatusMark(db::Dataset& table, const QString& field, const QStringList& statuses) {
  // A field that already exists is left alone, so a second call with the same name adds neither a
  // column nor a second rule.
  if (table.hasField(field)) return;
  table.addCalculatedField(field, db::FieldKind::Integer);
  table.rules().calcFields.push_back([field, statuses](db::Dataset& d) {
    d.setValue(field, statuses.contains(d.value(QStringLiteral("status")).toString()) ? 1 : 0);
  });
}

namespace {

// The current document's company for "Denne kunden" / "Denne leverandøren" ("companyid=0"
// on an empty list).
QString CurrentCompanyFilter(const db::Dataset& t) {
  return DocumentCompanyFilter(t.hasCurrent() ? t.value(QStringLiteral("companyid")).toLongLong() : 0);
}

// The filter entry (and its menu entry) that names the current document's company.
void NameCompanyEntry(DocumentListForm& list, const QString& choice) {
  const db::Dataset& t = list.dataset();
  // The combo index minus kFirstStatusChoice is the index into statusActions. A choice that is
  // missing (findText gives -1) or lies before the first status choice gives a negative entry and
  // is skipped.
  const int entry = list.filterChoice()->findText(choice) - shell::kFirstStatusChoice;
  if (entry < 0 || entry >= list.statusActions().size()) return;
  const QString name = t.hasCurrent() ? t.value(QStringLiteral("companyname")).toString() : QString();
  // With no current row, or with an empty company name, the entry keeps its generic caption.
  list.statusActions()[entry]->setText(name.isEmpty() ? choice : name);
}

// A tick setting that shows prices unless it was turned off.
bool PricesShown(const char* key) {
  const QString k = QString::fromLatin1(key);
  // An unset setting (empty text) counts as showing prices; once it is stored, its boolean
  // decides.
  return SettingText(k).isEmpty() || SettingBool(k);
}

void ShowPrintOptions(const QString& title, bool showPrices) {
  print::DocPrintOptions o;
  o.Title = title;
  o.ShowPrices = showPrices;
  // This replaces the whole options object with a new DocDocPrintOptions, so every option other
  // than Title and ShowPrices takes its default value.
  print::PrintOptions() = o;
}

}  // namespace

// ---------------------------------------------------------------------------- offers

OfferListForm::OfferListForm(db::DatabaseModule& dm, QWidget* parent)
    : DocumentListForm(dm, OfferDocument(), OfferListRegister(), parent) {
  AddStatusMark(dataset(), QStringLiteral("ListPurple"), {QString::fromUtf8(kOfferRejected)});
  // The lambda reads dataset() when it runs, so the filter uses whatever row is current at that
  // time.
  setDynamicFilter(QStringLiteral("Denne kunden"), [this] { return CurrentCompanyFilter(dataset()); });
  setDynamicFilter(QStringLiteral("Mine pågående"), [] { return MyOffersInProgressFilter(App().user.CurrentUserId); });
  // Each change of row runs updateCommands again, so the "Denne kunden" entry shows the new row's
  // company.
  connect(&dataset(), &db::Dataset::currentChanged, this, [this] { updateCommands(); });
}

void OfferListForm::updateCommands() {
  DocumentListForm::updateCommands();
  NameCompanyEntry(*this, QStringLiteral("Denne kunden"));
}

OfferDataForm::OfferDataForm(db::DatabaseModule& dm, QWidget* parent) : DocumentForm(dm, OfferDocument(), parent) {
  // Creates a command with no menu, registers it on the form and returns it so the caller can keep
  // it.
  auto make = [this](const QString& text, const QKeySequence& key, std::function<void()> run) {
    QAction* a = bedrivo::ui::MenuCommand(this, nullptr, text, key, std::move(run));
    addCommand(a);
    return a;
  };
  purchase_ = make(QStringLiteral("Lag innkjøp"), QKeySequence(), [this] { makePurchaseOrder(); });
  delete_ = make(QStringLiteral("Slett tilbud"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { deleteOffer(); });
  if (QAction* n = newAction()) {
    // Disconnects every connection from the inherited new action to this form first, so triggering
    // it runs only newOffer and not the base handler as well.
    QObject::disconnect(n, &QAction::triggered, this, nullptr);
    connect(n, &QAction::triggered, this, [this] { newOffer(); });
  }
  addPanelButton(purchase_);
  updateButtons();
}

void OfferDataForm::updateButtons() {
  DocumentForm::updateButtons();
  // Until the constructor has created the actions, only the base buttons are updated.
  if (!purchase_) return;
  const bool current = dataset().hasCurrent();
  // Only for users who may write purchase orders.
  purchase_->setVisible(db::CanWrite(QStringLiteral("po")));
  purchase_->setEnabled(current && db::CanWrite(QStringLiteral("po")));
  // Delete needs a current row, a writable dataset and no edit in progress.
  delete_->setEnabled(current && !dataset().isReadOnly() && !dataset().isEditing());
}

bool OfferDataForm::newOffer() { return newDocument(); }

bool OfferDataForm::deleteOffer() { return deleteDocument(); }

bool OfferDataForm::makePurchaseOrder() {
  db::Dataset& t = dataset();
  // leaveRow has to succeed first, so pending edits are dealt with before any lines are copied.
  if (!t.hasCurrent() || !leaveRow()) return false;
  // The id is taken before the step so that keepShowing can return to this offer afterwards.
  const qint64 offerId = t.currentId();
  // When lines are already on purchase orders, the user must confirm; the default answer is No.
  if (LinesOnPurchaseOrders(dm_.connection(), DocumentKind::Offer, offerId) > 0 &&
      !AskYesNo(QString::fromUtf8(kLinesOnPurchaseQuestion), false))
    return false;
  PurchaseFromResult result;
  if (!ShowFailure(MakePurchaseOrder(dm_, DocumentKind::Offer, &result))) return false;
  keepShowing(offerId);
  sumLines();
  // The new purchase order opens only when the screen has set the callback.
  if (showPurchaseOrder) showPurchaseOrder(result.poId);
  return true;
}

void OfferDataForm::statusChosen(const QString& status) {
  // Only a change to the accepted status does anything here; other statuses are saved as ordinary
  // edits.
  if (status != QString::fromUtf8(kOfferAccepted)) return;
  db::Dataset& t = dataset();
  const qint64 offerId = t.currentId();
  // When the saved status was already accepted, a different question is asked; both questions
  // default to No.
  const bool again = t.oldValue(QStringLiteral("status")).toString() == QString::fromUtf8(kOfferAccepted);
  if (again ? !AskYesNo(QString::fromUtf8(kSecondOrderQuestion), false)
            : !AskYesNo(QString::fromUtf8(kCreateOrderQuestion), false))
    return;  // the offer keeps "Tilsagn" as typed, saved as any other edit
  OfferOrderResult result;
  const bool ok = ShowFailure(AcceptOffer(dm_, &result));
  // The offer is found again, reloaded and summed even when the step fails, so the screen shows
  // what is stored.
  keepShowing(offerId);
  binder().load();
  sumLines();
  if (!ok) return;
  // The order list's default filter shows it, but the user is on the offer: offer to go there.
  if (AskYesNo(QStringLiteral("Ordre %1 er laget. Vise ordren?").arg(result.orderNumber), true) && showOrder)
    showOrder(result.orderId);
}

bool OfferDataForm::printDocument() {
  if (!dataset().hasCurrent() || !leaveRow()) return false;
  // Modal; the result is true only when the dialog is accepted.
  OfferPrintForm dialog(dm_, this);
  return dialog.exec() == QDialog::Accepted;
}

void OfferDataForm::setPrintOptions() {
  // A price lock of 1 hides prices whatever the setting says.
  const bool locked = dataset().value(QStringLiteral("pricelock")).toInt() == 1;
  ShowPrintOptions(QStringLiteral("TILBUD"), !locked && PricesShown("ShowPriceInOrder"));
}

// ------------------------------------------------------------------- purchase orders

PurchaseOrderListForm::PurchaseOrderListForm(db::DatabaseModule& dm, QWidget* parent)
    : DocumentListForm(dm, PurchaseOrderDocument(), PurchaseOrderListRegister(), parent) {
  // Received purchase orders get grey rows, ordered ones dark red.
  AddStatusMark(dataset(), QStringLiteral("ListGrey"), {QString::fromUtf8(kPoReceived)});
  AddStatusMark(dataset(), QStringLiteral("ListDarkRed"), {QString::fromUtf8(kPoOrdered)});
  setDynamicFilter(QStringLiteral("Mine ikke mottatt"),
                   [] { return MyPurchaseOrdersNotReceivedFilter(App().user.CurrentUserId); });
  setDynamicFilter(QStringLiteral("Denne leverandøren"), [this] { return CurrentCompanyFilter(dataset()); });
  setDynamicFilter(QStringLiteral("Alle mine"), [] { return MyDocumentsFilter(App().user.CurrentUserId); });
  QMenu* set = menu()->addMenu(QStringLiteral("Sett status"));
  ordered_ = bedrivo::ui::MenuCommand(this, set, QString::fromUtf8(kPoOrdered), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B),
                                      [this] { setStatus(QString::fromUtf8(kPoOrdered)); });
  confirmed_ = bedrivo::ui::MenuCommand(this, set, QString::fromUtf8(kPoConfirmed),
                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
                                        [this] { setStatus(QString::fromUtf8(kPoConfirmed)); });
  connect(&dataset(), &db::Dataset::currentChanged, this, [this] { updateCommands(); });
}

void PurchaseOrderListForm::updateCommands() {
  DocumentListForm::updateCommands();
  // This is null until the constructor has created the status commands.
  if (!ordered_) return;
  // Both status commands need a current row in a writable dataset.
  const bool may = dataset().hasCurrent() && !dataset().isReadOnly();
  ordered_->setEnabled(may);
  confirmed_->setEnabled(may);
  NameCompanyEntry(*this, QStringLiteral("Denne leverandøren"));
}

bool PurchaseOrderListForm::setStatus(const QString& status) {
  db::Dataset& t = dataset();
  if (!t.hasCurrent() || !leaveRow()) return false;
  // The id is kept so that the same row can be found again after the save.
  const qint64 id = t.currentId();
  // Without the stock question: only the status is saved.
  const bool ok = ShowFailure(SetPurchaseOrderStatus(dm_, status, false));
  // Finds the row again by id after the save, then refreshes which commands are enabled.
  t.locate(id);
  updateCommands();
  return ok;
}

PurchaseOrderDataForm::PurchaseOrderDataForm(db::DatabaseModule& dm, QWidget* parent)
    : DocumentForm(dm, PurchaseOrderDocument(), parent) {
  auto make = [this](const QString& text, const QKeySequence& key, std::function<void()> run) {
    QAction* a = bedrivo::ui::MenuCommand(this, nullptr, text, key, std::move(run));
    addCommand(a);
    return a;
  };
  delete_ = make(QStringLiteral("Slett bestilling"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                 [this] { deletePurchaseOrder(); });
  terminal_ = make(QStringLiteral("Hent fra Håndterminal"), QKeySequence(Qt::Key_F4), [this] {
    if (showTerminal) showTerminal();
  });
  if (QAction* n = newAction()) {
    QObject::disconnect(n, &QAction::triggered, this, nullptr);
    connect(n, &QAction::triggered, this, [this] { newPurchaseOrder(); });
  }
  addPanelButton(terminal_);
  updateButtons();
}

QString PurchaseOrderDataForm::caption() const {
  const db::Dataset& t = dataset();
  return t.isOpen() && t.hasCurrent() ? QStringLiteral("Bestilling [%1]").arg(t.currentId()) : kind_.recordCaption;
}

void PurchaseOrderDataForm::updateButtons() {
  DocumentForm::updateButtons();
  if (!delete_) return;
  const bool current = dataset().hasCurrent();
  delete_->setEnabled(current && !dataset().isReadOnly() && !dataset().isEditing());
  terminal_->setEnabled(current && linesEditable());
}

bool PurchaseOrderDataForm::newPurchaseOrder() { return newDocument(); }

bool PurchaseOrderDataForm::deletePurchaseOrder() { return deleteDocument(); }

void PurchaseOrderDataForm::statusChosen(const QString& status) {
  db::Dataset& t = dataset();
  const qint64 id = t.currentId();
  const QString before = t.oldValue(QStringLiteral("status")).toString();
  // Shows what is stored: it cancels any open edit, refreshes, returns to this purchase order,
  // reloads the fields and sums the lines. It captures `t` and `id` by reference.
  const auto showStored = [&] {
    if (t.isEditing()) t.cancel();
    t.refresh();
    keepShowing(id);
    binder().load();
    sumLines();
  };
  if (StatusBooksStock(status)) {
    const QString table = dm_.ProductTable().tableName();
    // For statuses that book stock, the user chooses whether to update the product table's stock;
    // the default is No.
    const bool book = AskYesNo(UpdateStockQuestion(table), false);
    // More received than ordered is booked only when the user says so.
    if (book && status == QString::fromUtf8(kPoPartlyReceived) && OverReceivedLines(dm_.connection(), id) > 0 &&
        !AskYesNo(QString::fromUtf8(kOverReceiptQuestion), false)) {
      // Answering No to booking an over-receipt puts the previous status back in the field, and
      // nothing is saved.
      t.setValue(QStringLiteral("status"), before);
      binder().load();
      return;
    }
    PoStatusResult result;
    // A failure is shown, but the stored state is displayed either way.
    ShowFailure(SetPurchaseOrderStatus(dm_, status, book, &result));
    if (result.alreadyOrdered) ShowMessage(QString::fromUtf8(kPoOrdered), QString::fromUtf8(kAlreadyOrdered));
    showStored();
    return;
  }
  // Only a change to "Betalt" from some other status goes on from here.
  if (status != QString::fromUtf8(kPoPaid) || before == QString::fromUtf8(kPoPaid)) return;
  // "Betalt" is the payment's posting, never just a word: the status goes back (what else
  // is typed is saved) and the payment window decides.
  t.setValue(QStringLiteral("status"), before);
  // If saving the other edits fails, the stored row is shown and no payment window opens.
  if (t.isEditing() && !saveRecord()) {
    showStored();
    return;
  }
  keepShowing(id);
  // The payment window takes its values from the current purchase order, so it opens only when
  // this same row is current again.
  if (!t.hasCurrent() || t.currentId() != id) return;
  PoPaymentForm form(dm_, this);
  form.exec();
  // Whether the payment was approved or cancelled, the screen then shows what is stored.
  showStored();
}

bool PurchaseOrderDataForm::printDocument() {
  if (!dataset().hasCurrent() || !leaveRow()) return false;
  PurchaseOrderPrintForm dialog(dm_, this);
  return dialog.exec() == QDialog::Accepted;
}

void PurchaseOrderDataForm::setPrintOptions() {
  const db::Dataset& t = dataset();
  // The price-request status changes the printed title.
  const bool request = t.value(QStringLiteral("status")).toString() == QString::fromUtf8(kPoPriceRequest);
  const bool locked = t.value(QStringLiteral("pricelock")).toInt() == 1;
  ShowPrintOptions(request ? QStringLiteral("PRISFORESPØRSEL") : QStringLiteral("BESTILLING"),
                   !locked && PricesShown("ShowPriceInPO"));
}

// -------------------------------------------------------------------------- payment

PoPaymentForm::PoPaymentForm(db::DatabaseModule& dm, QWidget* parent) : PaymentDialog(dm, parent) {
  setObjectName(QStringLiteral("PoPaymentForm"));
  payment_ = PoPaymentDefaults(dm_);
  db::Dataset& po = dm_.POTable();
  setWindowTitle(PoPaymentCaption(po.value(QStringLiteral("ordernumber")).toString()));
  PaymentFieldValues v = PaymentFieldsOf(payment_, po.value(QStringLiteral("companyname")).toString());
  // Adds the field for the supplier's invoice number.
  v.invoiceField = true;
  build(v);
}

bool PoPaymentForm::approvePayment() {
  // Works on a copy, so a failed check or posting leaves payment_ as it was when built.
  PoPayment p = payment_;
  PaymentFieldValues typed;
  if (!ReadPaymentFields(fields_, &typed)) return false;
  TakeTypedPayment(typed, &p);
  // A typed supplier invoice number replaces invoiceno; an empty field keeps the default.
  if (!typed.invoiceNumber.isEmpty()) p.invoiceno = typed.invoiceNumber;
  // Saved together with the purchase order's new status, or not at all.
  if (!ShowFailure(PayPurchaseOrder(dm_, p, &posting_))) return false;
  // The window closes only after the posting succeeds.
  accept();
  return true;
}

}  // namespace bedrivo::sales::ui
