#pragma once
// The company and contact registers, as descriptions for the list and record screens.
#include "shell/register_description.h"

namespace bedrivo::crm::ui {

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

}  // namespace bedrivo::crm::ui
