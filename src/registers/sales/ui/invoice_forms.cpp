/*
 * Builds the invoice screens on the shared document list and record forms. The list adds colour
 * flags, date-based filters and the pay and credited commands; the record form adds reminders,
 * EHF, the terminal and approval after printing; two dialogs handle payment and settings. Every
 * action that changes an invoice first leaves the current row and then hands the database work to
 * a sales-register call wrapped in ShowFailure. It then refreshes with keepShowing,
 * binder().load() and updateButtons or updateCommands, so the screen shows the stored result. The
 * settings dialog keeps its line edits in fields_, keyed by settings key, and load and save both
 * look them up there.
 */
#include "registers/sales/ui/invoice_forms.h"
#include "registers/sales/ui/ehf_form.h"
#include "registers/sales/ui/order_list_print_form.h"

#include "db/database_module.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/settings_store.h"
#include "print/database_document_source.h"
#include "print/document_printout.h"
#include "print/engine.h"
#include "print/print_settings.h"
#include "print/ui/print_now.h"
#include "registers/ledger/entries.h"
#include "registers/sales/document_filters.h"
#include "registers/sales/document_rules.h"
#include "registers/sales/due_date.h"
#include "registers/sales/invoice_settings.h"
#include "registers/sales/document_filters.h"
#include "registers/sales/sales_register.h"
#include "registers/sales/ui/payment_fields.h"
#include "shell/screen_registry.h"
#include "shell/ui/header_band.h"
#include "shell/ui/record_binder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace bedrivo::sales::ui {

namespace {

// An invoice is overdue when it has a valid due date strictly before today and payd is zero or
// less. Example: due yesterday with payd 0 gives true; due today gives false; an empty due date
// never counts.
bool Overdue(const db::Dataset& d) {
  const QDate due = d.value(QStringLiteral("paymentdate")).toDate();
  return due.isValid() && due < QDate::currentDate() && d.value(QStringLiteral("payd")).toInt() <= 0;
}

}  // namespace

InvoiceListForm::InvoiceListForm(db::DatabaseModule& dm, QWidget* parent)
    : DocumentListForm(dm, InvoiceDocument(), InvoiceListRegister(), parent) {
  db::Dataset& t = dataset();
  // This check keeps a second construction over the same dataset from adding the fields, and
  // pushing the calc rule, a second time.
  if (!t.hasField(QStringLiteral("ListGrey"))) {
    t.addCalculatedField(QStringLiteral("ListGrey"), db::FieldKind::Integer);
    t.addCalculatedField(QStringLiteral("ListRed"), db::FieldKind::Integer);
    // Runs per row. A paid invoice gets ListGrey 1, and an unpaid one past its due date gets
    // ListRed 1. Because paid rules out red, a row is never both.
    t.rules().calcFields.push_back([](db::Dataset& d) {
      const bool paid = d.value(QStringLiteral("status")).toString() == QLatin1String(kInvoicePaid);
      d.setValue(QStringLiteral("ListGrey"), paid ? 1 : 0);
      d.setValue(QStringLiteral("ListRed"), !paid && Overdue(d) ? 1 : 0);
    });
  }
  // Each filter is passed as a function that reads QDate::currentDate() each time it is called, so
  // it uses the date of evaluation, not the date the list was built.
  setDynamicFilter(QStringLiteral("Utestående"), [] { return InvoicesOutstandingFilter(QDate::currentDate()); });
  setDynamicFilter(QStringLiteral("Forfalt"), [] { return InvoicesOverdueFilter(QDate::currentDate()); });
  // Uses the current row's company id; with no current row, 0 is passed.
  setDynamicFilter(QStringLiteral("Denne kunden"), [this] {
    const db::Dataset& i = dataset();
    return DocumentCompanyFilter(i.hasCurrent() ? i.value(QStringLiteral("companyid")).toLongLong() : 0);
  });
  setDynamicFilter(QStringLiteral("Siste uke"), [] { return LastWeekFilter(QDate::currentDate()); });

  // "Ny" and "Slett" follow the invoice rules.
  QObject::disconnect(newAction(), &QAction::triggered, this, nullptr);
  // The base class's handlers were disconnected just above, so each click on "Ny", "Slett" or the
  // new-image button runs only the invoice version.
  connect(newAction(), &QAction::triggered, this, [this] { newInvoice(); });
  QObject::disconnect(newImage(), &QToolButton::clicked, this, nullptr);
  connect(newImage(), &QToolButton::clicked, this, [this] { newInvoice(); });
  QObject::disconnect(deleteAction(), &QAction::triggered, this, nullptr);
  connect(deleteAction(), &QAction::triggered, this, [this] { deleteInvoice(); });

  pay_ = new QAction(QStringLiteral("Betal faktura"), this);
  connect(pay_, &QAction::triggered, this, [this] { payInvoice(); });
  addCommand(pay_);
  // The second action has its own command image. It only forwards to pay_, and it copies pay_'s
  // visibility and enabled state through QAction::changed, so updateCommands needs to set only
  // pay_.
  auto* payButton = new QAction(QStringLiteral("Merk faktura som betalt"), this);
  connect(payButton, &QAction::triggered, pay_, &QAction::trigger);
  connect(pay_, &QAction::changed, payButton, [this, payButton] {
    payButton->setVisible(pay_->isVisible());
    payButton->setEnabled(pay_->isEnabled());
  });
  addCommand(payButton, QStringLiteral("Merk faktura som betalt"));
  credited_ = new QAction(QStringLiteral("Merk som kreditert"), this);
  connect(credited_, &QAction::triggered, this, [this] { markCredited(); });
  addCommand(credited_);
  outstanding_ = new QAction(QStringLiteral("Utestående fordringer"), this);
  // The menu entry only selects the existing "Utestående" filter by name.
  connect(outstanding_, &QAction::triggered, this, [this] { chooseFilter(QStringLiteral("Utestående")); });
  filterMenu()->addAction(outstanding_);
  settings_ = new QAction(QStringLiteral("Fakturainnstillinger"), this);
  connect(settings_, &QAction::triggered, this, &InvoiceListForm::showSettings);
  addCommand(settings_, QStringLiteral("Fakturainnstillinger"));
  // Commands are recomputed on every change of current row, so the pay and credited states follow
  // the selection.
  connect(&t, &db::Dataset::currentChanged, this, [this] { updateCommands(); });
  // On close, the shared current-invoice id is reset to 0 and a visible record screen is closed.
  onClose = [this] {
    App().doc.CurrentInvoiceId = 0;
    if (record_ && record_->isVisible()) record_->closeRecord();
  };
  updateCommands();
  // Prints only when leaving the row succeeded, so pending edits are settled before the list is
  // printed.
  printList = [this] {
    if (leaveRow()) PrintInvoiceList(dataset(), this);
  };
}

void InvoiceListForm::setInvoiceForm(InvoiceDataForm* form) {
  // Kept here as well as in the base, so newInvoice and onClose can reach the invoice-specific
  // form.
  record_ = form;
  setRecordForm(form);
}

QToolButton* InvoiceListForm::payButton() const { return commandImage(QStringLiteral("Merk faktura som betalt")); }

void InvoiceListForm::updateCommands() {
  DocumentListForm::updateCommands();
  // pay_ is null until the constructor creates it; any call before then does only the base work.
  if (!pay_) return;
  const db::Dataset& t = dataset();
  const bool current = t.hasCurrent();
  // One rule for the menu entry and the button: approved and not paid.
  const bool payable = current && !t.isReadOnly() &&
                       InvoicePayable(t.value(QStringLiteral("status")).toString(), t.value(QStringLiteral("payd")).toInt());
  pay_->setVisible(payable);
  pay_->setEnabled(payable);
  credited_->setEnabled(current && !t.isReadOnly());
  // The status action for "Denne kunden" sits at its combo index minus kFirstStatusChoice.
  // findText returns -1 when the entry is absent, and the bounds check then skips renaming. The
  // entry is retitled with the current customer's name, or back to "Denne kunden" when there is no
  // row or no name.
  const int customer = filterChoice()->findText(QStringLiteral("Denne kunden")) - shell::kFirstStatusChoice;
  if (customer >= 0 && customer < statusActions().size()) {
    const QString name = current ? t.value(QStringLiteral("companyname")).toString() : QString();
    statusActions()[customer]->setText(name.isEmpty() ? QStringLiteral("Denne kunden") : name);
  }
}

void InvoiceListForm::showInvoices(const QString& presetFilter) {
  showList();
  if (presetFilter.isEmpty()) {
    filterBand()->show();
    chooseFilter(QStringLiteral("Utestående"));
  } else {
    filterBand()->hide();
    setListFilter(presetFilter);
  }
  // Moves to the last row of whichever filter now applies, then refreshes the commands for it.
  dataset().last();
  updateCommands();
}

bool InvoiceListForm::newInvoice() {
  if (!leaveRow()) return false;
  // The list is switched to the last week before NewInvoice runs. A result of 0 means no invoice
  // was made, so the record screen is not opened.
  chooseFilter(QStringLiteral("Siste uke"));
  if (NewInvoice(dm_) == 0) return false;
  if (record_) record_->openDocument();
  updateCommands();
  return true;
}

bool InvoiceListForm::deleteInvoice() {
  db::Dataset& t = dataset();
  if (!t.hasCurrent() || !leaveRow()) return false;
  if (!InvoiceDeletable(t.value(QStringLiteral("status")).toString())) {
    WriteLog(QStringLiteral("FEIL: ") + QString::fromUtf8(kCannotDeleteInvoice));
    ShowMessage(QStringLiteral("FEIL"), QString::fromUtf8(kCannotDeleteInvoice));
    return false;
  }
  // A removal can fail. Only failures not marked as vetoed are reported here.
  if (!t.remove()) {
    if (!t.lastWasVetoed()) reportError(t.lastError());
    return false;
  }
  updateCommands();
  return true;
}

bool InvoiceListForm::payInvoice() {
  db::Dataset& t = dataset();
  if (!t.hasCurrent() || !leaveRow()) return false;
  // The rule is checked again here, not only through the hidden command, because this public slot
  // can be called directly. The result is true only when the payment window was accepted.
  if (!InvoicePayable(t.value(QStringLiteral("status")).toString(), t.value(QStringLiteral("payd")).toInt()))
    return false;
  InvoicePaymentForm form(dm_, this);
  const bool paid = form.exec() == QDialog::Accepted;
  updateCommands();
  return paid;
}

bool InvoiceListForm::markCredited() {
  db::Dataset& t = dataset();
  if (!t.hasCurrent() || !leaveRow()) return false;
  // The default answer is no. The result is ShowFailure's, and the commands are refreshed in both
  // cases.
  if (!AskYesNo(QString::fromUtf8(kMarkCreditedQuestion), false)) return false;
  const bool ok = ShowFailure(MarkInvoiceCredited(dm_));
  updateCommands();
  return ok;
}

void InvoiceListForm::showSettings() {
  InvoiceSettingsForm form(this);
  form.exec();
}

InvoiceDataForm::InvoiceDataForm(db::DatabaseModule& dm, QWidget* parent) : DocumentForm(dm, InvoiceDocument(), parent) {
  reminder_ = new QAction(QStringLiteral("Purring"), this);
  connect(reminder_, &QAction::triggered, this, [this] { printReminder(); });
  addCommand(reminder_);
  terminal_ = new QAction(QStringLiteral("Hent fra Håndterminal"), this);
  // F4 opens the terminal dialog when showTerminal has been set; otherwise the action does
  // nothing.
  terminal_->setShortcut(QKeySequence(Qt::Key_F4));
  connect(terminal_, &QAction::triggered, this, [this] {
    if (showTerminal) showTerminal();
  });
  addCommand(terminal_);
  settings_ = new QAction(QStringLiteral("Fakturainnstillinger"), this);
  connect(settings_, &QAction::triggered, this, [this] {
    InvoiceSettingsForm form(this);
    form.exec();
  });
  addCommand(settings_);
  ehf_ = new QAction(QStringLiteral("Elektronisk handelsaktura"), this);
  connect(ehf_, &QAction::triggered, this, [this] {
    // EHF opens only for a current invoice whose row could be left, so pending edits are settled
    // before the document is built.
    if (!dataset().hasCurrent() || !leaveRow()) return;
    EhfForm form(dm_, this);
    form.exec();
  });
  addCommand(ehf_);
  addPanelButton(reminder_);
  addPanelButton(terminal_);
  addPanelButton(settings_);
  addPanelButton(ehf_);
  addPanelButton(previewAction());
  // New terms while editing give a new due date, counted from the invoice date.
  connect(paymentBox(), &QComboBox::activated, this, [this] {
    db::Dataset& t = dataset();
    // Runs only while editing, so choosing terms never changes a record by itself. With no valid
    // order date nothing happens; otherwise binder().load() brings the new due date into the
    // edits.
    if (!t.isEditing()) return;
    const QDate date = t.value(QStringLiteral("orderdate")).toDate();
    if (!date.isValid()) return;
    t.setValue(QStringLiteral("paymentdate"), DueDate(date, t.value(QStringLiteral("payment")).toString()));
    binder().load();
  });
  updateButtons();
}

QString InvoiceDataForm::caption() const {
  const db::Dataset& t = dataset();
  // While inserting there is no current row yet, but the new number is shown. The plain caption is
  // used only when there is neither.
  if (!t.hasCurrent() && t.state() != db::Dataset::State::Insert) return QStringLiteral("Faktura");
  return QStringLiteral("Faktura nr. ") + t.value(QStringLiteral("ordernumber")).toString();
}

void InvoiceDataForm::updateButtons() {
  DocumentForm::updateButtons();
  // reminder_ is null until the constructor creates it; any call before then does only the base
  // work.
  if (!reminder_) return;
  const db::Dataset& t = dataset();
  const bool current = t.hasCurrent();
  const QString status = t.value(QStringLiteral("status")).toString();
  const bool remindable = current && !t.isReadOnly() &&
                          InvoiceRemindable(status, t.value(QStringLiteral("paymentdate")).toDate(),
                                            t.value(QStringLiteral("payd")).toInt());
  reminder_->setVisible(remindable);
  reminder_->setEnabled(remindable);
  // Formats each reminder date as dd.MM.yyyy, or as empty text when it is not set, so the tooltip
  // lists the reminders sent so far.
  const auto dateText = [&t](const char* field) {
    const QDate d = t.value(QString::fromLatin1(field)).toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
  };
  reminder_->setToolTip(QStringLiteral("Purret: ") + dateText("remainderdate1") + QLatin1Char(' ') +
                        dateText("remainderdate2"));
  // The terminal can add to the invoice only while the header is editable.
  terminal_->setEnabled(headerEditable());
}

bool InvoiceDataForm::printDocument() {
  db::Dataset& t = dataset();
  if (!t.hasCurrent()) return false;
  // Returns the print result when no approval is needed or the user declines. Otherwise it returns
  // the approval's result, and the ledger entry opens only when approval succeeded.
  if (!DocumentForm::printDocument()) return false;
  // Approval only after a printout that went through, and never a second posting.
  const QString status = t.value(QStringLiteral("status")).toString();
  if (!InvoiceNeedsApproval(status, t.value(QStringLiteral("payd")).toInt())) return true;
  if (!AskYesNo(QString::fromUtf8(kApproveQuestion), false)) return true;
  PostingResult posting;
  // The id is taken before ApproveInvoice changes the dataset, so keepShowing can return to this
  // invoice afterwards.
  const qint64 id = t.currentId();
  const bool ok = ShowFailure(ApproveInvoice(dm_, &posting));
  keepShowing(id);
  binder().load();
  updateButtons();
  if (ok && showEntry) showEntry(posting.entryId);
  return ok;
}

bool InvoiceDataForm::printReminder() {
  db::Dataset& t = dataset();
  if (!t.hasCurrent() || !leaveRow()) return false;
  const qint64 id = t.currentId();
  // Overwrites the stored font-size setting with 8 on every reminder.
  print::Settings().WriteInteger(QStringLiteral("Salgutskrift_Or_FontSize"), 8);
  print::DatabaseDocumentSource source(dm_.connection());
  // PrintOptions() is replaced as a whole, so options from an earlier printout do not carry over.
  // ReminderMode is then set on the fresh options, and it is cleared again when preparing fails.
  print::PrintOptions() = print::InvoiceScreenOptions(t.value(QStringLiteral("pricelock")).toInt() == 1);
  print::PrintOptions().ReminderMode = true;
  QString error;
  if (!print::PrepareDocumentPrintout(source, print::Printout::Invoice, static_cast<int>(id), &error)) {
    print::PrintOptions().ReminderMode = false;
    reportError(error);
    return false;
  }
  // The reminder is recorded only when its printout went out.
  if (!print::PrintNow(this)) return false;
  const bool ok = ShowFailure(RecordReminder(dm_));
  keepShowing(id);
  binder().load();
  updateButtons();
  return ok;
}

void InvoiceDataForm::statusChosen(const QString& status) {
  db::Dataset& t = dataset();
  const qint64 id = t.currentId();
  // oldValue gives the status as stored before this edit, so the rules compare against what was
  // saved, not what was just chosen.
  const QString before = t.oldValue(QStringLiteral("status")).toString();
  const int payd = t.value(QStringLiteral("payd")).toInt();
  // "Fakturert" and "Betalt" are postings, never just a word in the status column: the
  // chosen status goes back, the rest typed is saved, and the posting step decides.
  const bool approve = status == QLatin1String(kInvoiceApproved) && before == QLatin1String(kInvoiceNew);
  // Example: stored "Ikke fakturert" with payd 0, and "Betalt" is chosen, so pay is true and the
  // payment window posts the approval first. A stored "Betalt" never qualifies again.
  const bool pay = status == QLatin1String(kInvoicePaid) && payd <= 0 && before != QLatin1String(kInvoicePaid) &&
                   (before == QLatin1String(kInvoiceNew) || InvoicePayable(before, payd));
  if (approve || pay) {
    if (t.isEditing()) {
      // The chosen status is reverted and the rest is posted, so other typed edits are saved. A
      // post that fails is cancelled, which drops those edits before the posting step runs.
      t.setValue(QStringLiteral("status"), before);
      if (!t.post()) {
        if (!t.lastWasVetoed()) reportError(t.lastError());
        t.cancel();
      }
    }
    PostingResult posting;
    bool ok = false;
    // When the approval question is answered no, ok stays false, but the record is still reloaded
    // below.
    if (approve && AskYesNo(QString::fromUtf8(kApproveQuestion), false)) {
      ok = ShowFailure(ApproveInvoice(dm_, &posting));
    } else if (pay) {
      InvoicePaymentForm form(dm_, this, before == QLatin1String(kInvoiceNew));
      ok = form.exec() == QDialog::Accepted;
      posting = form.posting();
    }
    // refresh rereads the row, so the posted status, due amounts and lines show as stored.
    t.refresh();
    keepShowing(id);
    binder().load();
    sumLines();
    updateButtons();
    // Only approval opens the ledger entry; a payment's posting is read from the form but not
    // shown here.
    if (ok && approve && showEntry) showEntry(posting.entryId);
    return;
  }
  // Any other status is left as an ordinary edit of the record.
  if (status != QLatin1String(kInvoiceCreditNote)) return;
  if (!ShowFailure(MakeCreditNote(dm_))) {
    // Refused or answered no: the invoice stays as stored.
    if (t.isEditing()) t.cancel();
    t.refresh();
  }
  keepShowing(id);
  binder().load();
  sumLines();
}

InvoicePaymentForm::InvoicePaymentForm(db::DatabaseModule& dm, QWidget* parent, bool approveFirst)
    : PaymentDialog(dm, parent) {
  setObjectName(QStringLiteral("InvoicePaymentForm"));
  // The window starts from PaymentDefaults; approvePayment works on a copy, so a refused attempt
  // leaves these defaults intact.
  payment_ = PaymentDefaults(dm_);
  payment_.approveFirst = approveFirst;
  db::Dataset& invoice = dm_.InvoiceTable();
  setWindowTitle(PaymentCaption(invoice.value(QStringLiteral("ordernumber")).toString()));
  build(PaymentFieldsOf(payment_, invoice.value(QStringLiteral("companyname")).toString()));
  // The calculator, where the program has one; its figures can be dragged onto "Sum:".
  if (auto* buttons = findChild<QDialogButtonBox*>(); buttons && shell::HasScreen(QStringLiteral("Calculator"))) {
    QPushButton* calculator = buttons->addButton(QStringLiteral("Kalkulator"), QDialogButtonBox::ActionRole);
    calculator->setObjectName(QStringLiteral("Kalkulator"));
    calculator->setAutoDefault(false);
    connect(calculator, &QPushButton::clicked, this, [] { shell::OpenScreen(QStringLiteral("Calculator")); });
  }
}

bool InvoicePaymentForm::approvePayment() {
  InvoicePayment p = payment_;
  PaymentFieldValues typed;
  // Fields that cannot be read stop here, and the window stays open.
  if (!ReadPaymentFields(fields_, &typed)) return false;
  TakeTypedPayment(typed, &p);
  const bool over = p.overpays();
  // Overpayment needs a yes (the default is no), and the over flag is passed on to PayInvoice.
  if (over && !AskYesNo(QString::fromUtf8(kOverpaymentQuestion), false)) return false;
  // Saved together with the invoice's new state, or not at all.
  if (!ShowFailure(PayInvoice(dm_, p, &posting_, over))) return false;
  // The dialog closes only after a successful posting, so exec() returns Accepted only then.
  accept();
  return true;
}

InvoiceSettingsForm::InvoiceSettingsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("InvoiceSettingsForm"));
  setWindowTitle(QStringLiteral("Fakturainnstillinger"));
  auto* form = new QFormLayout;
  days_ = new QComboBox(this);
  days_->setObjectName(QString::fromUtf8(kInvoiceDaysKey));
  days_->addItems(InvoiceDaysChoices());
  form->addRow(QStringLiteral("Antall dager til forfall"), days_);
  // Each line edit is registered in fields_ under its settings key; load and save find it there.
  auto add = [&](const char* key, const QString& caption) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromUtf8(key));
    fields_.insert(QString::fromUtf8(key), e);
    form->addRow(caption, e);
  };
  add(kInvoiceFeeKey, QStringLiteral("Fakturagebyr"));
  add(kInvoiceFeeUnderKey, QStringLiteral("Fakturagebyr under..."));
  add(kReminderFeeKey, QStringLiteral("Purregebyr"));
  add(kInvoiceText1Key, QStringLiteral("Tekst på faktura"));
  // The second text line has no caption, so it reads as a continuation of the line above.
  add(kInvoiceText2Key, QString());
  add(kReminderText1Key, QStringLiteral("Tekst på purring"));
  add(kReminderText2Key, QString());
  add(kInterestPercentKey, QStringLiteral("Rentenota prosent"));
  askFee_ = new QCheckBox(QStringLiteral("Spør etter gebyr"), this);
  askFee_->setObjectName(QString::fromUtf8(kAskForFeeKey));
  form->addRow(askFee_);
  // The posting accounts of approval and payment: without them nothing can be posted.
  auto* accounts = new QGroupBox(QStringLiteral(" Standard kontoer: "), this);
  auto* accountForm = new QFormLayout(accounts);
  int count = 0;
  // PostingAccountSettings returns an array and gives its length through count. Each entry gets an
  // edit in the group, stored in fields_ like the others.
  const ledger::PostingAccountSetting* settings = ledger::PostingAccountSettings(&count);
  for (int i = 0; i < count; ++i) {
    auto* e = new QLineEdit(accounts);
    e->setObjectName(QString::fromUtf8(settings[i].key));
    fields_.insert(QString::fromUtf8(settings[i].key), e);
    accountForm->addRow(QString::fromUtf8(settings[i].label), e);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (save()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(accounts);
  layout->addWidget(buttons);
  // load runs last because it looks up every field by key; fields_.value returns null for a key
  // not yet inserted.
  load();
}

void InvoiceSettingsForm::load() {
  const InvoiceSettingsValues v = ReadInvoiceSettings();
  // An editable combo shows a stored day count even when it is not one of the choices.
  days_->setEditable(true);
  days_->setCurrentText(v.invoiceDays);
  fields_.value(QString::fromUtf8(kInvoiceFeeKey))->setText(v.invoiceFee);
  fields_.value(QString::fromUtf8(kInvoiceFeeUnderKey))->setText(v.invoiceFeeUnder);
  fields_.value(QString::fromUtf8(kReminderFeeKey))->setText(v.reminderFee);
  fields_.value(QString::fromUtf8(kInvoiceText1Key))->setText(v.invoiceText1);
  fields_.value(QString::fromUtf8(kInvoiceText2Key))->setText(v.invoiceText2);
  fields_.value(QString::fromUtf8(kReminderText1Key))->setText(v.reminderText1);
  fields_.value(QString::fromUtf8(kReminderText2Key))->setText(v.reminderText2);
  fields_.value(QString::fromUtf8(kInterestPercentKey))->setText(v.interestPercent);
  askFee_->setChecked(v.askForFee);
  int count = 0;
  const ledger::PostingAccountSetting* settings = ledger::PostingAccountSettings(&count);
  // Each account text is read from kStandardSection under the same key it is edited with.
  for (int i = 0; i < count; ++i)
    fields_.value(QString::fromUtf8(settings[i].key))
        ->setText(ReadSectionString(QString::fromLatin1(kStandardSection), QString::fromUtf8(settings[i].key)));
}

bool InvoiceSettingsForm::save() {
  int count = 0;
  const ledger::PostingAccountSetting* settings = ledger::PostingAccountSettings(&count);
  // All accounts are checked before anything is written. An empty field passes. The first text
  // ValidPostingAccountText refuses stops the save with a message and focus on that field, and
  // nothing is written.
  for (int i = 0; i < count; ++i) {
    QLineEdit* e = fields_.value(QString::fromUtf8(settings[i].key));
    int account = 0;
    if (e->text().trimmed().isEmpty() || ledger::ValidPostingAccountText(e->text(), &account)) continue;
    const QString text = QStringLiteral("%1 må være et kontonummer (et helt tall større enn 0): «%2»")
                             .arg(QString::fromUtf8(settings[i].label), e->text());
    WriteLog(QStringLiteral("FEIL: ") + text);
    ShowMessage(QStringLiteral("FEIL"), text);
    e->setFocus();
    return false;
  }
  // Account texts are stored trimmed; the other fields below are written exactly as typed.
  for (int i = 0; i < count; ++i)
    WriteSectionString(QString::fromLatin1(kStandardSection), QString::fromUtf8(settings[i].key),
                       fields_.value(QString::fromUtf8(settings[i].key))->text().trimmed());
  InvoiceSettingsValues v;
  v.invoiceDays = days_->currentText();
  v.invoiceFee = fields_.value(QString::fromUtf8(kInvoiceFeeKey))->text();
  v.invoiceFeeUnder = fields_.value(QString::fromUtf8(kInvoiceFeeUnderKey))->text();
  v.reminderFee = fields_.value(QString::fromUtf8(kReminderFeeKey))->text();
  v.invoiceText1 = fields_.value(QString::fromUtf8(kInvoiceText1Key))->text();
  v.invoiceText2 = fields_.value(QString::fromUtf8(kInvoiceText2Key))->text();
  v.reminderText1 = fields_.value(QString::fromUtf8(kReminderText1Key))->text();
  v.reminderText2 = fields_.value(QString::fromUtf8(kReminderText2Key))->text();
  v.interestPercent = fields_.value(QString::fromUtf8(kInterestPercentKey))->text();
  v.askForFee = askFee_->isChecked();
  WriteInvoiceSettings(v);
  return true;
}

}  // namespace bedrivo::sales::ui
