/*
 * Builds the contact list and the contact record screen. The list's filter and order are parts of
 * the contact query's SQL held by the database module, so the inherited filter, "show all", header
 * sort and related handlers are disconnected and replaced. Each replacement first leaves the
 * current row and then lets the CRM functions rebuild the query, after which the caption is
 * refreshed from Crm().ContactListCaption. The record screen fills its company drop-down on each
 * shown record, publishes Crm().CurrentContactId, and opens documents through related entry 1.
 */
#include "registers/crm/ui/contact_screens.h"

#include "comm/web_address.h"
#include "comm/compose_mail.h"
#include "db/database_module.h"
#include "db/dataset.h"
#include "foundation/ask.h"
#include "foundation/settings_store.h"
#include "registers/crm/company_register.h"
#include "registers/crm/contact_register.h"
#include "registers/crm/crm_context.h"
#include "registers/crm/postal_codes.h"
#include "registers/crm/related_records.h"
#include "registers/crm/crm_registers.h"
#include "registers/crm/ui/related_chooser.h"
#include "shell/ui/header_band.h"
#include "shell/ui/record_binder.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace bedrivo::crm::ui {

ContactListForm::ContactListForm(db::DatabaseModule& dm, QWidget* parent)
    : ListForm(ContactRegister(), dm.ContactQuery(), parent), dm_(dm) {
  setObjectName(QStringLiteral("ContactListForm"));
  // Filter and order are parts of the query's SQL: the list's own entries set them.
  disconnect(filterTextAction(), &QAction::triggered, this, nullptr);
  connect(filterTextAction(), &QAction::triggered, this, &ContactListForm::filterContactsByText);
  disconnect(showAllAction(), &QAction::triggered, this, nullptr);
  connect(showAllAction(), &QAction::triggered, this, [this] {
    // If the current row cannot be left (an edit fails to save), nothing changes.
    if (!leaveRow()) return;
    ShowAllContacts(dm_);
    headerBand()->setCaption(Crm().ContactListCaption);
  });
  // Header clicks sort by rewriting the query's order part, not through the grid model.
  disconnect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, nullptr);
  connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &ContactListForm::sortContacts);

  withCompany_ = new QAction(QStringLiteral("Tilknyttet et firma"), this);
  withoutCompany_ = new QAction(QStringLiteral("Ikke tilknyttet et firma"), this);
  connect(withCompany_, &QAction::triggered, this, [this] {
    if (leaveRow()) SetContactFilter(dm_, QString::fromLatin1(kWithCompanyCondition));
  });
  connect(withoutCompany_, &QAction::triggered, this, [this] {
    if (leaveRow()) SetContactFilter(dm_, QString::fromLatin1(kWithoutCompanyCondition));
  });
  // Both company filters go just before "show all" in the filter menu.
  filterMenu()->insertAction(showAllAction(), withCompany_);
  filterMenu()->insertAction(showAllAction(), withoutCompany_);

  attach_ = new QAction(QStringLiteral("Tilknytt til firma"), this);
  connect(attach_, &QAction::triggered, this, [this] { AttachContactToCompany(dm_); });
  addCommand(attach_);
  importExport_ = new QAction(QStringLiteral("Eksporter / Importer"), this);
  connect(importExport_, &QAction::triggered, this, &ContactListForm::importExportRequested);
  addCommand(importExport_);
  format_ = new QAction(QStringLiteral("Formatér kontakter"), this);
  connect(format_, &QAction::triggered, this, &ContactListForm::formatRequested);
  addCommand(format_);

  // The go-to box ("Gå til:") finds a name; the band's filter choice is not used, since
  // the contact filter is part of the query.
  filterBand()->show();
  filterChoice()->hide();
  searchBox()->hide();

  // "Dokumenter" opens with the contact's own caption ("Dokument: " + name).
  for (QAction* a : relatedActions()) {
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [this] {
      if (dataset().state() == db::Dataset::State::Insert || !dataset().hasCurrent()) return;
      OpenRelatedTarget(
          ContactRelatedTarget(1, dataset().currentId(), dataset().value(QStringLiteral("realname")).toString()));
    });
  }

  // The query is rebuilt on every show, so changes made while the list was hidden are picked up.
  onShow = [this] { rebuild(); };
  onClose = [this] {
    ContactListClosed(dm_);
    headerBand()->setCaption(Crm().ContactListCaption);
  };
}

// Stops when leaveRow fails, keeping the old query and caption.
void ContactListForm::rebuild() {
  // A rebuild drops the row being edited: what was typed is saved first.
  if (!leaveRow()) return;
  dm_.RebuildContactQuery();
  headerBand()->setCaption(Crm().ContactListCaption);
  updateCommands();
}

void ContactListForm::updateCommands() {
  ListForm::updateCommands();
  if (!attach_) return;
  // An empty caption from AttachMenuCaption restores the default text and disables the action. It
  // is also disabled without a current row or when the dataset is read-only.
  const QString caption = AttachMenuCaption(dm_);
  attach_->setText(caption.isEmpty() ? QStringLiteral("Tilknytt til firma") : caption);
  attach_->setEnabled(!caption.isEmpty() && dataset().hasCurrent() && !dataset().isReadOnly());
}

void ContactListForm::filterContactsByText() {
  if (!leaveRow()) return;
  // The prompt is filled in with the stored contact search text.
  const QString text = AskText(QStringLiteral("Filter på kontakter:"), ReadString(QString::fromLatin1(kContactSearchKey)));
  FilterContacts(dm_, text);
}

void ContactListForm::sortContacts(int column) {
  const QList<shell::GridColumn>& columns = description().columns;
  // Out-of-range columns are ignored before the row is left.
  if (column < 0 || column >= columns.size() || !leaveRow()) return;
  // The current id is kept so the same contact can be found again after the rebuild; an id of 0 is
  // not located.
  const qint64 keep = dataset().currentId();
  dm_.ContactQueryParts().order = columns[column].orderBy();
  dm_.RebuildContactQuery();
  if (keep != 0) dataset().locate(keep);
}

ContactDataForm::ContactDataForm(db::DatabaseModule& dm, QWidget* parent)
    : RecordForm(ContactRegister(), dm.ContactQuery(), parent), dm_(dm) {
  setObjectName(QStringLiteral("ContactDataForm"));
  if (QToolButton* t = fieldButton(QString::fromUtf8(kPostalCodeButton))) t->setText(QStringLiteral("?"));
  if (QToolButton* t = fieldButton(QString::fromUtf8(kDetachButton))) t->setText(QStringLiteral("X"));
  if (auto* code = qobject_cast<QLineEdit*>(editor(QStringLiteral("postalcode"))))
    connect(code, &QLineEdit::editingFinished, this, &ContactDataForm::postalCodeLeft);
  connect(fieldButton(QString::fromUtf8(kPostalCodeButton)), &QToolButton::clicked, this, [this] {
    Q_EMIT postalCodeRequested(dataset().value(QStringLiteral("postalcode")).toString());
  });
  // The editors are reloaded only when the detach succeeds.
  connect(fieldButton(QString::fromUtf8(kDetachButton)), &QToolButton::clicked, this, [this] {
    if (DetachContactFromCompany(dm_)) binder().load();
  });
  // Both mail buttons share one handler; each captures its own field name as a QString.
  for (const auto& [button, field] : {std::pair{kMailButton, "email"}, std::pair{kPrivateMailButton, "home_email"}})
    connect(fieldButton(QString::fromUtf8(button)), &QToolButton::clicked, this, [this, field = QString::fromLatin1(field)] {
      const QString address = dataset().value(field).toString().trimmed();
      if (!address.isEmpty()) comm::ComposeMail(address, QString(), QString(), QString());
    });
  connect(fieldButton(QString::fromUtf8(kHomepageButton)), &QToolButton::clicked, this, [this] {
    const QString page = WebAddress(dataset().value(QStringLiteral("homepage")).toString());
    if (!page.isEmpty()) comm::OpenWebAddress(page);
  });
  connect(this, &RecordForm::recordShown, this, [this](qint64 id) {
    // Unlike the company screen, the id is stored even for a record being inserted.
    Crm().CurrentContactId = static_cast<int>(id);
    loadCompanies();
  });
  // The related-records image offers only what this program has.
  if (linkImage()) {
    disconnect(linkImage(), &QToolButton::clicked, this, nullptr);
    connect(linkImage(), &QToolButton::clicked, this, &ContactDataForm::showRelated);
  }
  documents_ = new QAction(QStringLiteral("Dokumenter"), this);
  connect(documents_, &QAction::triggered, this, [this] {
    if (dataset().state() == db::Dataset::State::Insert || !dataset().hasCurrent()) return;
    OpenRelatedTarget(
        ContactRelatedTarget(1, dataset().currentId(), dataset().value(QStringLiteral("realname")).toString()));
  });
  addCommand(documents_);
}

void ContactDataForm::updateButtons() {
  RecordForm::updateButtons();
  // Enabled only for a saved current contact whose documents register is available.
  if (documents_)
    documents_->setEnabled(dataset().hasCurrent() && dataset().state() != db::Dataset::State::Insert &&
                           RelatedTargetAvailable(ContactRelatedTarget(1, 0, QString())));
}

// Returns the chosen entry, or 0 for an unsaved contact. The contact codes offer entries 1 and 3.
int ContactDataForm::showRelated() {
  const qint64 id = dataset().state() == db::Dataset::State::Insert ? 0 : dataset().currentId();
  if (id <= 0) return 0;
  const QString name = dataset().value(QStringLiteral("realname")).toString();
  return ShowRelatedChooser(QString::fromLatin1(kContactLinkCodes), name,
                            [id, name](int entry) { return ContactRelatedTarget(entry, id, name); }, this);
}

void ContactDataForm::postalCodeLeft() {
  if (!dataset().isEditing()) return;
  const QString code = dataset().value(QStringLiteral("postalcode")).toString();
  // Works as on the company screen: only in edit mode, only for a four-character code, and only
  // when the postal code file exists.
  if (code.size() != 4 || !PostalCodeFileAvailable()) return;
  dataset().setValue(QStringLiteral("city"), CityFromPostalCode(code));
  binder().load();
}

void ContactDataForm::loadCompanies() {
  auto* box = qobject_cast<QComboBox*>(editor(QStringLiteral("companyid")));
  if (!box) return;
  // The leading empty entry has the value 0, so "no company" can be chosen. A failed query leaves
  // only that entry.
  QList<shell::ChoiceItem> items{{QString(), 0}};
  db::Result r;
  if (dm_.connection().query(QStringLiteral("SELECT id, companyname FROM company ORDER BY companyname"), r))
    for (int i = 0; i < r.rowCount(); ++i) items << shell::ChoiceItem{r.value(i, 1).toString(), r.value(i, 0)};
  binder().setChoiceItems(box, items);
}

}  // namespace bedrivo::crm::ui
