#pragma once
// The company and contact registers, top to bottom: their tables and pick lists, the
// descriptions of their list and record screens, and the one entry that installs their
// rules (company_register.h, contact_register.h and delete_rules.h hold the rules and
// operations themselves). The screens are in crm/ui.
#include "shell/register_description.h"

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::crm {

// CompanyTable (company), ContactQuery (contacts with their company's name, rebuilt from
// its parts) and the pick lists CompanyQS and ContactQS. The login builds the contact
// query anew from its parts.
void AddCrmDatasets(db::DatabaseModule& dm);

// "Firmaer" (CompanyListForm) and "Firmadata" (CompanyDataForm) over CompanyTable.
shell::RegisterDescription CompanyRegister();
// "Kontakter" (ContactListForm) and "Kontaktdata" (ContactDataForm) over ContactQuery.
shell::RegisterDescription ContactRegister();

// Names of the record screens' field buttons.
inline constexpr const char* kMailButton = "Send epost";
inline constexpr const char* kPrivateMailButton = "Send epost privat";
inline constexpr const char* kHomepageButton = "Åpne hjemmeside";
inline constexpr const char* kPostalCodeButton = "Vis postnummer";
inline constexpr const char* kCountryButton = "Vis land";
inline constexpr const char* kContactButton = "Vis kontakt";
inline constexpr const char* kDetachButton = "Fjern tilknytning til firma";
// The three buttons of the company's folder ("Mappe").
inline constexpr const char* kFolderButton = "Sett inn mappeplasering";
inline constexpr const char* kOpenLocalFolderButton = "Åpne lokal mappe";
inline constexpr const char* kOpenFolderInBrowserButton = "Åpne mappen i nettleser";

// The company rules (InstallCompanyRules), a new contact's company, the pick lists that
// follow their tables.
void InstallCrmRules(db::DatabaseModule& dm);

// A contact's id by its full name; 0 when none.
int FindContactId(db::DatabaseModule& dm, const QString& name);

}  // namespace bedrivo::crm
