/*
 * Builds the ledger windows and wires them together: account and posting list/record forms, a
 * period band, and the posting-account settings dialog. LedgerScreens owns one instance of each
 * and connects them, so a list opens its record form, showing a posting reloads its choice boxes,
 * and the account list can open the posting list filtered to one account. The forms share the data
 * module's datasets, so each step that changes a filter or the current row first calls leaveRow()
 * to settle an unsaved edit. The printouts read their rows once and hand them to the print module.
 */
#include "registers/ledger/ui/ledger_screens.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "registers/ledger/accounts.h"
#include "registers/ledger/entries.h"
#include "registers/ledger/ledger_register.h"
#include "print/register_lists.h"
#include "print/ui/list_print.h"
#include "shell/screen_registry.h"
#include "shell/ui/header_band.h"
#include "shell/ui/menu_command.h"
#include "shell/ui/period_dialog.h"
#include "shell/ui/record_binder.h"
#include "shell/ui/related_lists.h"

#include <QAction>
#include <QToolButton>
#include <QCloseEvent>
#include <QDateTime>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace bedrivo::ledger::ui {

using namespace Qt::StringLiterals;

namespace {

QString ShownDay(const QString& sqlDay) {
  // A stored "yyyy.MM.dd" day is shown as "dd.MM.yyyy"; text that does not parse gives an empty
  // label.
  return QDate::fromString(sqlDay, u"yyyy.MM.dd"_s).toString(u"dd.MM.yyyy"_s);
}

// The ledger printouts. Each reads its rows once; the lists keep their filters.
void PrintAccountList(db::DatabaseModule& dm, QWidget* parent) {
  QList<print::AccountListRow> rows;
  QString error;
  // If the rows cannot be read, a message is shown and nothing is printed.
  if (!print::ReadAccountListRows(print::SourceOf(dm.AccountTable()), &rows, &error)) {
    ShowFailure(u"Kan ikke lese kontoplanen: "_s + error);
    return;
  }
  print::PrepareChartOfAccountsPrintout(std::move(rows));
  print::PrintListNow(parent);
}

void PrintResultReport(db::DatabaseModule& dm, QWidget* parent) {
  QList<print::AccountListRow> rows;
  QString error;
  // Unlike the account list printout, this source is built on the connection rather than on
  // AccountTable.
  if (!print::ReadAccountListRows({&dm.connection(), QString(), u"account"_s}, &rows, &error)) {
    ShowFailure(u"Kan ikke lese kontoplanen: "_s + error);
    return;
  }
  const PeriodContext& p = App().period;
  print::PrepareResultReportPrintout(std::move(rows), p.ReportPeriodFrom, p.ReportPeriodTo, p.CurrentYear,
                                     QDateTime::currentDateTime());
  print::PrintListNow(parent);
}

void PrintPostingList(db::DatabaseModule& dm, QWidget* parent) {
  QList<print::EntryListRow> rows;
  QString error;
  if (!print::ReadEntryListRows(print::SourceOf(dm.EntriesTable()), &rows, &error)) {
    ShowFailure(u"Kan ikke lese posteringene: "_s + error);
    return;
  }
  print::PreparePostingListPrintout(std::move(rows));
  print::PrintListNow(parent);
}

// Asks for the account, sets the entries list to its postings of the period and prints.
void PrintBalanceList(db::DatabaseModule& dm, QWidget* parent, const QString& suggestion) {
  const QString answer = AskText(u"Kontonummer"_s, suggestion);
  // ShowFailure is true when PrepareBalanceList reported nothing, so a blank answer or a message
  // ends the print here. The read below uses the entries dataset that PrepareBalanceList has just
  // set.
  if (answer.trimmed().isEmpty() || !ShowFailure(PrepareBalanceList(dm, answer))) return;
  QList<print::EntryListRow> rows;
  QString error;
  if (!print::ReadEntryListRows(print::SourceOf(dm.EntriesTable()), &rows, &error)) {
    ShowFailure(u"Kan ikke lese posteringene: "_s + error);
    return;
  }
  const PeriodContext& p = App().period;
  print::PrepareBalanceListPrintout(BalanceListAccount(), std::move(rows), p.ReportPeriodFrom, p.ReportPeriodTo,
                                    QDateTime::currentDateTime());
  print::PrintListNow(parent);
}

QList<shell::ChoiceItem> ChoicesFrom(db::Connection& c, const QString& sql, bool numberFirst) {
  // A leading empty item with a null value lets a choice box be set to nothing. A failed query
  // returns only this item, after logging.
  QList<shell::ChoiceItem> items{{QString(), QVariant()}};
  db::Result r;
  if (!c.query(sql, r)) {
    WriteLog(u"FEIL: kan ikke lese valgene: "_s + c.lastError());
    return items;
  }
  for (int i = 0; i < r.rowCount(); ++i) {
    // With numberFirst the caption is "number  name" (used for accounts); otherwise it is the name
    // alone. The value is always the first column.
    const QString text = numberFirst ? r.value(i, 0).toString() + u"  "_s + r.value(i, 1).toString()
                                     : r.value(i, 1).toString();
    items.append({text, r.value(i, 0)});
  }
  return items;
}

}  // namespace

PeriodBand::PeriodBand(QWidget* parent) : QWidget(parent) {
  setObjectName(u"PeriodBand"_s);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(4, 0, 4, 0);
  from_ = new QLabel(this);
  from_->setObjectName(u"PeriodFrom"_s);
  to_ = new QLabel(this);
  to_->setObjectName(u"PeriodTo"_s);
  // Both labels act as one button that opens the period choice.
  for (QLabel* l : {from_, to_}) {
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(u"Klikk for å velge periode"_s);
    l->installEventFilter(this);
  }
  h->addWidget(new QLabel(u"Fra:"_s, this));
  h->addWidget(from_);
  h->addSpacing(12);
  h->addWidget(new QLabel(u"Til:"_s, this));
  h->addWidget(to_);
  h->addStretch();
  showPeriod();
}

void PeriodBand::showPeriod() {
  from_->setText(ShownDay(App().period.ReportPeriodFrom));
  to_->setText(ShownDay(App().period.ReportPeriodTo));
}

bool PeriodBand::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease && (watched == from_ || watched == to_)) {
    Q_EMIT periodClicked();
    // The release is consumed, so the label does nothing else with it.
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

// ---- Accounts.

AccountDataForm::AccountDataForm(db::DatabaseModule& dm, QWidget* parent)
    : RecordForm(AccountRegister(), dm.AccountTable(), parent) {
  setObjectName(u"AccountDataForm"_s);
  connect(&binder(), &bedrivo::ui::RecordBinder::edited, this, [this](const QString& field) {
    // Toggling the check box shows or hides the bank rows at once, before the record is saved.
    if (field == u"bankaccount"_s) showBankFields();
  });
  connect(this, &RecordForm::recordShown, this, [this] { showBankFields(); });
}

bool AccountDataForm::bankFieldsShown() const {
  const QWidget* e = editor(QString::fromLatin1(kBankFields[0]));
  // The first bank field's editor stands for all three.
  return e && e->isVisibleTo(this);
}

void AccountDataForm::showBankFields() {
  // With no current record the account counts as not a bank account, so the rows are hidden.
  const bool bank = dataset().hasCurrent() && dataset().value(u"bankaccount"_s).toInt() == 1;
  for (const char* field : kBankFields) {
    // The form row holding the field's editor, caption included.
    for (QWidget* w = editor(QString::fromLatin1(field)); w && w->parentWidget(); w = w->parentWidget()) {
      auto* form = qobject_cast<QFormLayout*>(w->parentWidget()->layout());
      int row = -1;
      QFormLayout::ItemRole role;
      if (form) form->getWidgetPosition(w, &row, &role);
      // Not a row of a form layout at this level: try the parent.
      if (row < 0) continue;
      form->setRowVisible(row, bank);
      break;
    }
  }
}

AccountListForm::AccountListForm(db::DatabaseModule& dm, QWidget* parent)
    : ListForm(AccountRegister(), dm.AccountTable(), parent), dm_(dm), period_(new PeriodBand(this)) {
  setObjectName(u"AccountListForm"_s);
  setWindowTitle(u"Kontoplan"_s);
  addBand(period_);
  connect(period_, &PeriodBand::periodClicked, this, &AccountListForm::choosePeriod);
  // "Oppdater" also works the balances out.
  disconnect(refreshAction(), &QAction::triggered, this, nullptr);
  connect(refreshAction(), &QAction::triggered, this, &AccountListForm::refreshBalances);
  periodAction_ = new QAction(u"Etter dato ..."_s, this);
  connect(periodAction_, &QAction::triggered, this, &AccountListForm::choosePeriod);
  filterMenu()->addAction(periodAction_);

  showEntries_ = new QAction(u"Vis posteringer for denne konto"_s, this);
  connect(showEntries_, &QAction::triggered, this, [this] {
    // Leaving the row first settles any edit before the posting list changes its filter.
    if (!dataset().hasCurrent() || !leaveRow()) return;
    Q_EMIT entriesRequested(
        AccountEntriesFilter(dataset().value(u"account"_s).toInt(), App().period.YearEntriesFilter));
  });
  addCommand(showEntries_, u"Posteringer"_s);
  transfer_ = new QAction(u"Overfør summer til forrige år"_s, this);
  connect(transfer_, &QAction::triggered, this, [this] {
    if (!leaveRow()) return;
    int count = 0;
    // The count is logged only when the transfer gave no message.
    if (ShowFailure(TransferSumsToLastYear(dm_, &count)))
      WriteLog(u"Overført summer til forrige år for %1 kontoer"_s.arg(count));
  });
  addCommand(transfer_);
  settings_ = new QAction(u"Kontoinnstillinger"_s, this);
  connect(settings_, &QAction::triggered, this, &AccountListForm::settingsRequested);
  addCommand(settings_, u"Kontoinnstillinger"_s);
  // The same three print actions appear under both menus.
  for (QMenu* m : {menu()->addMenu(u"Utskrift"_s), menu()->addMenu(u"Rapporter"_s)}) {
    connect(m->addAction(u"Resultatregnskap"_s), &QAction::triggered, this, [this] {
      if (leaveRow()) PrintResultReport(dm_, this);
    });
    connect(m->addAction(u"Kontoliste"_s), &QAction::triggered, this, [this] {
      if (leaveRow()) PrintAccountList(dm_, this);
    });
    connect(m->addAction(u"Saldoliste"_s), &QAction::triggered, this, [this] {
      if (leaveRow()) PrintBalanceList(dm_, this, dataset().value(u"account"_s).toString());
    });
  }
  printList = [this] {
    if (leaveRow()) PrintAccountList(dm_, this);
  };
  onShow = [this] { period_->showPeriod(); };
}

void AccountListForm::refreshBalances() {
  if (!leaveRow()) return;
  refreshList();
  // Without write rights on accounts the list is only reloaded, and balances are not recalculated.
  if (!db::CanWrite(u"account"_s)) return;
  const qint64 id = dataset().currentId();
  ShowFailure(RecalculateAccounts(dm_));
  // The remembered row is located again after the recalculation; 0 means there was no row.
  if (id != 0) dataset().locate(id);
}

void AccountListForm::choosePeriod() {
  if (!bedrivo::ui::RunPeriodDialog(this)) return;
  db::Dataset& entries = dm_.EntriesTable();
  // The entries dataset is refiltered to the new period only when no edit is open on it, so typed
  // changes are kept.
  if (!entries.isEditing()) entries.setFilter(App().period.YearEntriesFilter);
  refreshBalances();
  period_->showPeriod();
}

// ---- Postings.

EntriesDataForm::EntriesDataForm(db::DatabaseModule& dm, QWidget* parent)
    : RecordForm(EntriesRegister(), dm.EntriesTable(), parent), dm_(dm) {
  setObjectName(u"EntriesDataForm"_s);
  connect(this, &RecordForm::recordShown, this, [this](qint64 id) {
    // Makes the shown posting the program's current one; it is cleared again when the record
    // closes.
    App().doc.CurrentEntryId = static_cast<int>(id);
    updateButtons();
  });
  connect(this, &RecordForm::recordClosed, this, [] { App().doc.CurrentEntryId = 0; });
  // The calculator, where the program has one; its figures can be dragged onto "Sum:".
  if (QToolButton* calculator = fieldButton(u"CalculatorButton"_s)) {
    // Connected only when the form has the button.
    connect(calculator, &QToolButton::clicked, this, [] { shell::OpenScreen(u"Calculator"_s); });
  }
  // "Inkl. MVA:" follows the amount and the code as they are typed.
  connect(&binder(), &bedrivo::ui::RecordBinder::edited, this, [this](const QString& field) {
    if (field != u"sum"_s && field != u"vatcode"_s) return;
    double vatsum = 0;
    // The same formula as the save rule, so the labels show what beforeSave will store; an invalid
    // code leaves them unchanged. Example: sum 1000 at a rate of 25 shows "250.00" and "1250.00".
    if (EntryVatSum(dataset().value(u"sum"_s).toDouble(), dataset().value(u"vatcode"_s), &vatsum)) {
      if (auto* shown = qobject_cast<QLabel*>(editor(u"inclvat"_s)))
        shown->setText(QString::number(dataset().value(u"sum"_s).toDouble() + vatsum, 'f', 2));
      if (auto* shown = qobject_cast<QLabel*>(editor(u"vatsum"_s))) shown->setText(QString::number(vatsum, 'f', 2));
    }
  });
}

void EntriesDataForm::loadChoices() {
  db::Connection& c = dm_.connection();
  const auto fill = [this](const QString& field, const QList<shell::ChoiceItem>& items) {
    if (auto* box = qobject_cast<QComboBox*>(editor(field))) binder().setChoiceItems(box, items);
  };
  fill(u"companyid"_s, ChoicesFrom(c, u"SELECT id, companyname FROM company ORDER BY companyname"_s, false));
  // Every account number of the plans, and those the posting names without a row.
  const QList<shell::ChoiceItem> accounts = ChoicesFrom(
      c,
      u"SELECT account, MIN(accountname) FROM accounts WHERE account IS NOT NULL GROUP BY account "
      u"UNION SELECT a, '(ikke i kontoplanen)' FROM (SELECT to_account AS a FROM entries WHERE id="_s +
          db::SqlInt(dataset().currentId()) + u" UNION SELECT from_account FROM entries WHERE id="_s +
          db::SqlInt(dataset().currentId()) +
          u") named WHERE a IS NOT NULL AND a NOT IN (SELECT account FROM accounts WHERE account IS NOT NULL) "
          u"ORDER BY 1"_s,
      true);
  // The list holds each account number once, with one of its names (MIN over all plans). It also
  // holds the current posting's own to and from accounts that no plan has, captioned as outside
  // the chart, so their stored values still show. One list serves both boxes.
  fill(u"to_account"_s, accounts);
  fill(u"from_account"_s, accounts);
  fill(u"projectid"_s, ChoicesFrom(c, u"SELECT id, projectname FROM project ORDER BY projectname"_s, false));
  fill(u"subprojectid"_s, ChoicesFrom(c, u"SELECT id, systemname FROM subproject ORDER BY systemname"_s, false));
  // Reloads the record after the items change, so the boxes select the posting's stored values.
  binder().load();
}

void EntriesDataForm::updateButtons() {
  RecordForm::updateButtons();
  // A posting of an approved invoice or a payment is shown, not changed.
  const bool locked = dataset().hasCurrent() && !dataset().isEditing() && EntryLocked(dataset());
  // The fields stay closed for a locked posting that is shown but not being edited, and for a
  // read-only dataset.
  setFieldsEditable(!locked && !dataset().isReadOnly());
}

EntriesListForm::EntriesListForm(db::DatabaseModule& dm, QWidget* parent)
    : ListForm(EntriesRegister(), dm.EntriesTable(), parent), dm_(dm), period_(new PeriodBand(this)) {
  setObjectName(u"EntriesListForm"_s);
  setWindowTitle(u"Posteringsliste"_s);
  addBand(period_);
  connect(period_, &PeriodBand::periodClicked, this, &EntriesListForm::choosePeriod);
  periodAction_ = new QAction(u"Etter dato ..."_s, this);
  connect(periodAction_, &QAction::triggered, this, &EntriesListForm::choosePeriod);
  filterMenu()->addAction(periodAction_);
  QAction* balance = new QAction(u"Saldoliste"_s, this);
  balance->setObjectName(u"BalanceListAction"_s);
  connect(balance, &QAction::triggered, this, [this] {
    // The current posting's to-account ("INN:") is offered as the account.
    if (leaveRow()) PrintBalanceList(dm_, this, dataset().value(u"to_account"_s).toString());
  });
  QMenu* print = menu()->addMenu(u"Utskrift"_s);
  connect(print->addAction(u"Posteringsliste"_s), &QAction::triggered, this, [this] {
    if (leaveRow()) PrintPostingList(dm_, this);
  });
  print->addAction(balance);
  printList = [this] {
    if (leaveRow()) PrintPostingList(dm_, this);
  };
  onShow = [this] { period_->showPeriod(); };
}

void EntriesListForm::choosePeriod() {
  // Short-circuit order: the filter changes only when the dialog was accepted and the current row
  // could be left. A failed filter reports the dataset's error.
  if (bedrivo::ui::RunPeriodDialog(this) && leaveRow() && !dataset().setFilter(App().period.YearEntriesFilter))
    reportError(dataset().lastError());
  // The band and the commands are refreshed in every case.
  period_->showPeriod();
  updateCommands();
}

void EntriesListForm::updateCommands() {
  ListForm::updateCommands();
  // Only greys out the action for a locked posting; the beforeDelete rule refuses such a deletion
  // on its own as well.
  if (deleteAction() && dataset().hasCurrent() && !dataset().isEditing() && EntryLocked(dataset()))
    deleteAction()->setEnabled(false);
}

// ---- Settings.

namespace {

struct RateSetting {
  const char* key;
  const char* label;
};
// Five rate settings stored beside the posting accounts in kStandardSection; save() writes them
// without checking.
constexpr RateSetting kRates[] = {{"Satser_MVA", "Merverdi avgift 1 %"},
                                  {"Satser_MVA12", "Merverdi avgift 2 %"},
                                  {"Satser_MVA3", "Merverdi avgift 3 %"},
                                  {"Satser_MVA4", "Merverdi avgift 4 %"},
                                  {"Satser_ARBAVG", "Arbeidgiveravgift %"}};

}  // namespace

AccountSetupForm::AccountSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(u"AccountSetupForm"_s);
  setWindowTitle(u"Kontoinnstillinger"_s);
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(u"Kontoinnstillinger"_s, this);
  QFont f = heading->font();
  f.setBold(true);
  heading->setFont(f);
  layout->addWidget(heading);
  const auto group = [this, layout](const QString& title) {
    auto* box = new QGroupBox(title, this);
    layout->addWidget(box);
    return new QFormLayout(box);
  };
  const auto add = [this](QFormLayout* form, const char* key, const char* label) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromUtf8(key));
    // fields_ maps each setting key to its editor, for load() and save().
    fields_.insert(QString::fromUtf8(key), e);
    form->addRow(QString::fromUtf8(label), e);
  };
  QFormLayout* accounts = group(u" Standard kontoer: "_s);
  int count = 0;
  const PostingAccountSetting* settings = PostingAccountSettings(&count);
  for (int i = 0; i < count; ++i) add(accounts, settings[i].key, settings[i].label);
  QFormLayout* rates = group(u" Avgifter: "_s);
  for (const RateSetting& r : kRates) add(rates, r.key, r.label);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close goes through rejected to close(), which runs closeEvent and so save().
  connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
  layout->addWidget(buttons);
}

void AccountSetupForm::load() {
  for (auto it = fields_.cbegin(); it != fields_.cend(); ++it)
    it.value()->setText(ReadSectionString(QString::fromLatin1(kStandardSection), it.key()));
}

bool AccountSetupForm::save() {
  int count = 0;
  const PostingAccountSetting* settings = PostingAccountSettings(&count);
  for (int i = 0; i < count; ++i) {
    QLineEdit* e = fields_.value(QString::fromUtf8(settings[i].key));
    int account = 0;
    // An empty posting account is allowed (PostingAccount then gives 0); an invalid one stops the
    // save.
    if (e->text().trimmed().isEmpty() || ValidPostingAccountText(e->text(), &account)) continue;
    ShowFailure(u"%1 må være et kontonummer (et helt tall større enn 0): «%2»"_s.arg(QString::fromUtf8(settings[i].label),
                                                                                   e->text()));
    e->setFocus();
    // Nothing is written until every posting account passes; focus goes to the first bad one.
    return false;
  }
  for (auto it = fields_.cbegin(); it != fields_.cend(); ++it)
    WriteSectionString(QString::fromLatin1(kStandardSection), it.key(), it.value()->text().trimmed());
  return true;
}

void AccountSetupForm::closeEvent(QCloseEvent* e) {
  if (!save()) {
    // A refused save keeps the dialog open.
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// ---- The windows together.

LedgerScreens::LedgerScreens(db::DatabaseModule& dm, QObject* parent)
    : QObject(parent),
      dm_(dm),
      accountData_(std::make_unique<AccountDataForm>(dm)),
      accountList_(std::make_unique<AccountListForm>(dm)),
      entriesData_(std::make_unique<EntriesDataForm>(dm)),
      entriesList_(std::make_unique<EntriesListForm>(dm)),
      setup_(std::make_unique<AccountSetupForm>()) {
  accountList_->setRecordForm(accountData_.get());
  entriesList_->setRecordForm(entriesData_.get());
  // Choices are reloaded for every posting shown, because the account list depends on that
  // posting's own accounts.
  connect(entriesData_.get(), &bedrivo::ui::RecordForm::recordShown, this, [this] { entriesData_->loadChoices(); });
  connect(accountList_.get(), &AccountListForm::entriesRequested, this,
          [this](const QString& condition) { ShowEntriesWhere(condition); });
  connect(accountList_.get(), &AccountListForm::settingsRequested, this, [this] {
    // Loaded before showing, so the fields hold the current settings.
    setup_->load();
    setup_->show();
    setup_->raise();
  });
  // The registered callbacks capture this; the destructor unregisters them.
  shell::RegisterScreen(u"AccountList"_s, [this] { ShowAccountList(); });
  shell::RegisterScreen(u"EntriesList"_s, [this] { ShowEntryList(); });
  bedrivo::ui::RegisterRelatedList(u"entries"_s, [this](const QString& condition, const QString& caption) {
    ShowEntriesWhere(condition, caption);
  });
}

LedgerScreens::~LedgerScreens() {
  // Unregistering stops the registry from calling into a destroyed object.
  for (const char* key : {"AccountList", "EntriesList"}) shell::UnregisterScreen(QString::fromLatin1(key));
  bedrivo::ui::UnregisterRelatedList(u"entries"_s);
}

void LedgerScreens::ShowAccountList() { accountList_->showList(); }

void LedgerScreens::ShowEntryList() {
  entriesList_->showList();
  // The caption is reset because ShowEntriesWhere may have set another one.
  entriesList_->headerBand()->setCaption(u"Posteringsliste"_s);
}

void LedgerScreens::ShowEntriesWhere(const QString& condition, const QString& caption) {
  if (!entriesList_->leaveRow()) return;
  db::Dataset& entries = dm_.EntriesTable();
  // When the filter fails, the list keeps its previous rows.
  if (!entries.setFilter(condition)) return ShowFailure(entries.lastError());
  entriesList_->showList();
  entriesList_->headerBand()->setCaption(caption.isEmpty() ? u"Posteringsliste"_s : caption);
}

void LedgerScreens::ShowEntry(qint64 id) {
  // Nothing happens for id 0 or when an unsaved edit cannot be left.
  if (id == 0 || !entriesData_->leaveRow()) return;
  db::Dataset& entries = dm_.EntriesTable();
  // Tries the current view first, then the reopened year filter, then a filter on this one id,
  // which also finds a posting outside the year.
  if (!entries.isOpen() || !entries.locate(id)) {
    entries.setFilter(App().period.YearEntriesFilter);
    if (!db::OpenTable(entries, true)) return;
    if (!entries.locate(id)) {
      entries.setFilter(u"id="_s + db::SqlInt(id));
      if (!entries.locate(id)) return ShowFailure(u"Finner ingen post med dette ID-nummeret."_s);
    }
  }
  entriesData_->showRecord();
  entriesData_->raise();
}

void LedgerScreens::ShowProjectAccounts(qint64 projectId, const QString& heading) {
  // Created on first use and reused afterwards.
  if (!projectAccounts_)
    projectAccounts_ = std::make_unique<bedrivo::ui::ListForm>(ProjectAccountRegister(), dm_.AccountTable());
  // The project stays current while its account list is open.
  App().doc.CurrentProjectId = static_cast<int>(projectId);
  db::Dataset& accounts = dm_.AccountTable();
  if (!accounts.setFilter(u"projectid="_s + db::SqlInt(projectId))) return ShowFailure(accounts.lastError());
  projectAccounts_->setWindowTitle(u"Prosjektkontoer"_s);
  projectAccounts_->showList();
  projectAccounts_->headerBand()->setCaption(u"Kontoer for prosjekt "_s + heading);
  // Each call adds one connection that fires at the next close and then disconnects itself, so
  // these resets do not pile up.
  connect(projectAccounts_.get(), &bedrivo::ui::ListForm::listClosed, this, [] { App().doc.CurrentProjectId = 0; },
          Qt::SingleShotConnection);
}

}  // namespace bedrivo::ledger::ui
