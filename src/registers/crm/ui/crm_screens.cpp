/*
 * Owns the company and contact windows and their small helper windows, creates them all once and
 * wires them together. Each list gets its record form, and the company screens' requests for
 * contacts go through the slots here. Those slots first ask the contact list to leave its current
 * row and only then change the contact query's filter through the register functions. Two screen
 * keys are registered with the shell on construction and removed in the destructor.
 */
#include "registers/crm/ui/crm_screens.h"

#include "shell/screen_registry.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "registers/crm/company_register.h"
#include "registers/crm/contact_register.h"
#include "shell/ui/header_band.h"

#include <QLineEdit>
#include "registers/crm/ui/company_screens.h"
#include "registers/crm/ui/company_select_form.h"
#include "registers/crm/ui/contact_import_export_form.h"
#include "registers/crm/ui/contact_screens.h"
#include "registers/crm/ui/format_form.h"
#include "registers/crm/ui/reference_forms.h"

namespace bedrivo::crm::ui {

// The members are created in declaration order, which matches this list. Each form receives the
// same database module that dm_ keeps.
CrmScreens::CrmScreens(db::DatabaseModule& dm, QObject* parent)
    : QObject(parent),
      dm_(dm),
      companyList_(std::make_unique<CompanyListForm>(dm)),
      companyData_(std::make_unique<CompanyDataForm>(dm)),
      contactList_(std::make_unique<ContactListForm>(dm)),
      contactData_(std::make_unique<ContactDataForm>(dm)),
      postnummer_(std::make_unique<PostnummerForm>()),
      country_(std::make_unique<CountryUnitForm>()),
      companyFormat_(std::make_unique<FormatForm>(dm, FormatForm::Register::Companies)),
      contactFormat_(std::make_unique<FormatForm>(dm, FormatForm::Register::Contacts)),
      importExport_(std::make_unique<ContactImportExportForm>(dm)),
      vendors_(std::make_unique<CompanySelectForm>(dm)) {
  companyList_->setRecordForm(companyData_.get());
  contactList_->setRecordForm(contactData_.get());
  connect(companyList_.get(), &CompanyListForm::contactsRequested, this, &CrmScreens::ShowCompanyContacts);
  connect(companyData_.get(), &CompanyDataForm::contactsRequested, this, &CrmScreens::ShowCompanyContacts);
  connect(companyData_.get(), &CompanyDataForm::contactRequested, this, &CrmScreens::ShowCompanyContact);
  // The contact filter the company screen set gives way to the one before it.
  connect(companyData_.get(), &bedrivo::ui::RecordForm::recordClosed, this, [this] {
    // If the contact list refuses to leave its row, the filter the company screen set stays in
    // place.
    if (!contactList_->leaveRow()) return;
    RestoreContactFilter(dm_);
    // The caption is only refreshed on a visible list. A hidden list gets its caption when it is
    // next shown.
    if (contactList_->isVisible()) contactList_->headerBand()->setCaption(Crm().ContactListCaption);
  });
  connect(companyList_.get(), &CompanyListForm::formatRequested, companyFormat_.get(), &QWidget::show);
  connect(contactList_.get(), &ContactListForm::formatRequested, contactFormat_.get(), &QWidget::show);
  connect(contactList_.get(), &ContactListForm::importExportRequested, importExport_.get(), &QWidget::show);
  connect(companyData_.get(), &CompanyDataForm::postalCodeRequested, postnummer_.get(), &PostnummerForm::showCode);
  connect(contactData_.get(), &ContactDataForm::postalCodeRequested, postnummer_.get(), &PostnummerForm::showCode);
  connect(companyData_.get(), &CompanyDataForm::countryRequested, country_.get(), &CountryUnitForm::showCurrent);
  // The main window's "Fir&maer" and "&Kontakter".
  shell::RegisterScreen(QStringLiteral("CompanyList"), [this] { ShowCompanyList(); });
  shell::RegisterScreen(QStringLiteral("ContactList"), [this] { ShowContactList(); });
}

CrmScreens::~CrmScreens() {
  // These keys must match the two registered in the constructor exactly.
  for (const char* key : {"CompanyList", "ContactList"}) shell::UnregisterScreen(QString::fromLatin1(key));
}

namespace {

// The lists open with the typing going into their go-to box (the list framework gives
// the grid the focus last thing when it shows).
void ShowWithGoToFocus(bedrivo::ui::ListForm& list) {
  // Focus is set after showList() so that it overrides the grid focus the framework gives on
  // showing. Without a go-to box, the grid keeps the focus.
  list.showList();
  if (list.goToBox()) list.goToBox()->setFocus();
}

}  // namespace

void CrmScreens::ShowCompanyList() { ShowWithGoToFocus(*companyList_); }
void CrmScreens::ShowContactList() { ShowWithGoToFocus(*contactList_); }

void CrmScreens::ShowCompanyContacts(qint64 companyId, const QString& name) {
  // Because || short-circuits, the filter is not changed at all when leaveRow() refuses. A visible
  // list is rebuilt to apply the new filter and caption; a hidden one is shown.
  if (!contactList_->leaveRow() || !ShowContactsOfCompany(dm_, companyId, name)) return;
  if (contactList_->isVisible()) contactList_->rebuild();
  else ShowWithGoToFocus(*contactList_);
}

void CrmScreens::ShowCompanyContact(qint64 companyId, const QString& name, qint64 contactId) {
  // A company id of 0 or below does nothing.
  if (companyId <= 0 || !contactList_->leaveRow()) return;
  const bool found = GoToCompanyContact(dm_, companyId, name, contactId);
  db::Dataset& q = dm_.ContactQuery();
  if (!q.isOpen() || q.isEditing()) return;  // refused or not saved: already told
  if (contactList_->isVisible()) contactList_->headerBand()->setCaption(Crm().ContactListCaption);
  contactData_->showRecord();
  // A company without contacts gets its first one (it belongs to the company).
  if (!found && !q.isReadOnly()) contactData_->newRecord();
}

void CrmScreens::PickCompany(CompanyPick purpose) {
  // The purpose is stored before the list opens. Modality is set before showing because Qt applies
  // a change of modality only when a window is shown.
  Crm().CompanyPickMode = purpose;
  companyList_->setWindowModality(Qt::ApplicationModal);
  ShowWithGoToFocus(*companyList_);
}

int CrmScreens::ChooseVendor() { return vendors_->chooseVendor(); }

}  // namespace bedrivo::crm::ui
