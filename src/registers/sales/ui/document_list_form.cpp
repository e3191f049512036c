/*
 * Builds the list screen for one kind of sales document on the shared list framework, plus a small
 * status window over the rows the list shows. The constructor sends the filter band's choice box
 * and the status menu actions through chooseFilter. chooseFilter first looks among the filters
 * stored by setDynamicFilter and falls back to the framework's applyChoice only when none has that
 * index. setDynamicFilter can only be used after construction, because it looks up text the choice
 * box already holds. The "Status" command keeps one DocumentStatusForm child and refills it from
 * sums() each time it is shown.
 */
#include "registers/sales/ui/document_list_form.h"

#include "db/database_module.h"
#include "foundation/log.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace bedrivo::sales::ui {

DocumentListForm::DocumentListForm(db::DatabaseModule& dm, const DocumentDescriptor& kind,
                                   const shell::RegisterDescription& d, QWidget* parent)
    : ListForm(d, DocumentTable(dm, kind.kind), parent), dm_(dm), kind_(kind) {
  // The band and the menu go through chooseFilter, which knows the filters made at choice time.
  QObject::disconnect(filterChoice(), &QComboBox::activated, this, nullptr);
  connect(filterChoice(), &QComboBox::activated, this, [this](int choice) { chooseFilter(choice); });
  // Action i is sent as choice kFirstStatusChoice + i. Its earlier connection to this form is
  // dropped first, so a click runs chooseFilter alone.
  for (int i = 0; i < statusActions().size(); ++i) {
    QAction* a = statusActions()[i];
    QObject::disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [this, i] { chooseFilter(shell::kFirstStatusChoice + i); });
  }
  status_ = new QAction(QStringLiteral("Status"), this);
  connect(status_, &QAction::triggered, this, &DocumentListForm::showStatusWindow);
  addCommand(status_, QStringLiteral("Status"));
}

// Text not in the box gives -1 from findText, and nothing is stored. If the same text is stored
// twice, only the first entry is used, since chooseFilter returns on the first match.
void DocumentListForm::setDynamicFilter(const QString& choiceText, std::function<QString()> condition) {
  const int choice = filterChoice()->findText(choiceText);
  if (choice < 0) return;
  dynamic_ << DynamicFilter{choice, std::move(condition)};
}

void DocumentListForm::chooseFilter(int choice) {
  // The condition is built now, at choice time. If the current row cannot be left, neither the box
  // nor the filter changes.
  for (const DynamicFilter& f : dynamic_) {
    if (f.choice != choice) continue;
    if (!leaveRow()) return;
    filterChoice()->setCurrentIndex(choice);
    searchBox()->hide();
    // If the filter is refused, the error is shown, but the box keeps the new choice and the
    // commands are still updated.
    if (!dataset().setFilter(f.condition())) reportError(dataset().lastError());
    updateCommands();
    return;
  }
  applyChoice(choice);
}

bool DocumentListForm::chooseFilter(const QString& text) {
  // Returns false only when the text is not in the box. It returns true even when leaveRow or
  // setFilter then refused the filter.
  const int choice = filterChoice()->findText(text);
  if (choice < 0) return false;
  chooseFilter(choice);
  return true;
}

bool DocumentListForm::setListFilter(const QString& condition) {
  // Leaves the choice box and the search box as they are. Returns false when the row cannot be
  // left or the condition fails.
  if (!leaveRow()) return false;
  if (!dataset().setFilter(condition)) {
    reportError(dataset().lastError());
    return false;
  }
  updateCommands();
  return true;
}

DocumentStatusSums DocumentListForm::sums() const {
  DocumentStatusSums s;
  QString error;
  // Sums the kind's totalField column, "ordertotal" unless the descriptor names another. A closed
  // dataset gives zeros without a log line; after a failure, any partly filled sums are dropped.
  if (dataset().isOpen() && !SumStatus(dataset(), &s, &error, kind_.totalField)) {
    WriteLog(QStringLiteral("FEIL: ") + error);
    s = DocumentStatusSums();
  }
  return s;
}

void DocumentListForm::showStatusWindow() {
  // findChild finds the window made on an earlier call, so only one is created. The sums are read
  // again on each call, so they follow the list's current filter.
  auto* w = findChild<DocumentStatusForm*>();
  if (!w) {
    // The order title is the default for any kind not tested below.
    QString title = QStringLiteral("Ordrestatus");
    if (kind_.kind == DocumentKind::Invoice) title = QStringLiteral("Fakturastatus");
    if (kind_.kind == DocumentKind::Offer) title = QStringLiteral("Tilbudstatus");
    if (kind_.kind == DocumentKind::PurchaseOrder) title = QStringLiteral("Innkjøpsstatus");
    w = new DocumentStatusForm(title, kind_.kind, this);
  }
  w->showSums(sums());
  w->show();
  w->raise();
}

DocumentStatusForm::DocumentStatusForm(const QString& title, DocumentKind kind, QWidget* parent)
    : QWidget(parent, Qt::Window), kind_(kind) {
  setObjectName(title);
  setWindowTitle(title);
  auto* form = new QFormLayout(this);
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    // Object names let each label be looked up with findChild.
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  count_ = label("Count");
  total_ = label("Total");
  withVat_ = label("WithVat");
  profit_ = label("Profit");
  percent_ = label("Percent");
  form->addRow(count_);
  form->addRow(QStringLiteral("eks. mva"), total_);
  form->addRow(QStringLiteral("inkl. mva"), withVat_);
  // Offers and purchase orders show their sums only.
  if (kind == DocumentKind::Order || kind == DocumentKind::Invoice) {
    form->addRow(QStringLiteral("Forteneste:"), profit_);
    form->addRow(QString(), percent_);
  } else {
    // Hidden labels stay owned by the window, and showSums still writes to them.
    profit_->hide();
    percent_->hide();
  }
}

void DocumentStatusForm::showSums(const DocumentStatusSums& s) {
  switch (kind_) {
    case DocumentKind::Order: count_->setText(OrderStatusHeading(s.count)); break;
    case DocumentKind::Invoice: count_->setText(InvoiceStatusHeading(s.count)); break;
    case DocumentKind::Offer: count_->setText(OfferStatusHeading(s.count)); break;
    case DocumentKind::PurchaseOrder: count_->setText(PurchaseOrderStatusHeading(s.count)); break;
  }
  total_->setText(StatusMoney(s.total));
  withVat_->setText(StatusMoney(s.totalInclVat));
  profit_->setText(StatusMoney(s.profit));
  percent_->setText(StatusPercent(s.profitPercent));
}

}  // namespace bedrivo::sales::ui
