#include "registers/crm/ui/crm_screens.h"

#include "shell/screen_registry.h"

#include "registers/crm/company_register.h"
#include "registers/crm/ui/company_screens.h"
#include "registers/crm/ui/company_select_form.h"
#include "registers/crm/ui/contact_import_export_form.h"
#include "registers/crm/ui/contact_screens.h"
#include "registers/crm/ui/format_form.h"
#include "registers/crm/ui/reference_forms.h"

namespace bedrivo::crm::ui {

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
  for (const char* key : {"CompanyList", "ContactList"}) shell::UnregisterScreen(QString::fromLatin1(key));
}

void CrmScreens::ShowCompanyList() { companyList_->showList(); }
void CrmScreens::ShowContactList() { contactList_->showList(); }

void CrmScreens::ShowCompanyContacts(qint64 companyId, const QString& name) {
  if (!ShowContactsOfCompany(dm_, companyId, name)) return;
  if (contactList_->isVisible()) contactList_->rebuild();
  else contactList_->showList();
}

void CrmScreens::PickCompany(CompanyPick purpose) {
  Crm().CompanyPickMode = purpose;
  companyList_->setWindowModality(Qt::ApplicationModal);
  companyList_->showList();
}

int CrmScreens::ChooseVendor() { return vendors_->chooseVendor(); }

}  // namespace bedrivo::crm::ui
