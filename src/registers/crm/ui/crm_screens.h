#pragma once
// The company and contact windows, created once and hidden when closed, and the small
// windows they open. The main window's "Fir&maer" and "&Kontakter" call ShowCompanyList()
// and ShowContactList(); document screens call PickCompany() for
// "Hent adresse fra firmaregisteret", the price update ChooseVendor().
#include "registers/crm/crm_context.h"

#include <QObject>
#include <memory>

class QWidget;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::crm::ui {

class CompanyDataForm;
class CompanyListForm;
class CompanySelectForm;
class ContactDataForm;
class ContactImportExportForm;
class ContactListForm;
class CountryUnitForm;
class FormatForm;
class PostnummerForm;

class CrmScreens : public QObject {
  Q_OBJECT
 public:
  explicit CrmScreens(db::DatabaseModule& dm, QObject* parent = nullptr);
  ~CrmScreens() override;

  CompanyListForm* companyList() const { return companyList_.get(); }
  CompanyDataForm* companyData() const { return companyData_.get(); }
  ContactListForm* contactList() const { return contactList_.get(); }
  ContactDataForm* contactData() const { return contactData_.get(); }
  PostnummerForm* postnummer() const { return postnummer_.get(); }
  CountryUnitForm* countryUnit() const { return country_.get(); }
  FormatForm* companyFormat() const { return companyFormat_.get(); }
  FormatForm* contactFormat() const { return contactFormat_.get(); }
  ContactImportExportForm* importExport() const { return importExport_.get(); }

 public Q_SLOTS:
  void ShowCompanyList();
  void ShowContactList();
  // "Kontakter" of a company: the contact list narrowed to it.
  void ShowCompanyContacts(qint64 companyId, const QString& name);
  // "Vis kontakt" of a company: its contact (0: its first) on the contact record screen; a
  // company without contacts gets a new one.
  void ShowCompanyContact(qint64 companyId, const QString& name, qint64 contactId);
  // Opens the company list to pick a company, for the purpose given (the list is modal).
  void PickCompany(CompanyPick purpose);
  int ChooseVendor();

 private:
  db::DatabaseModule& dm_;
  std::unique_ptr<CompanyListForm> companyList_;
  std::unique_ptr<CompanyDataForm> companyData_;
  std::unique_ptr<ContactListForm> contactList_;
  std::unique_ptr<ContactDataForm> contactData_;
  std::unique_ptr<PostnummerForm> postnummer_;
  std::unique_ptr<CountryUnitForm> country_;
  std::unique_ptr<FormatForm> companyFormat_, contactFormat_;
  std::unique_ptr<ContactImportExportForm> importExport_;
  std::unique_ptr<CompanySelectForm> vendors_;
};

}  // namespace bedrivo::crm::ui
