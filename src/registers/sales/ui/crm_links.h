#pragma once
// The document screens' ways into the company register: "Hent adresse fra
// firmaregisteret" (the company list in address pick mode) and the buttons that open the
// company's and the contact's record screens on the document's ids.
namespace bedrivo::db {
class DatabaseModule;
}
namespace bedrivo::crm::ui {
class CrmScreens;
}

namespace bedrivo::sales::ui {

class DocumentScreens;

// Connects the document screens to the company and contact windows (both outlive the
// connection's use: the program makes them once).
void LinkCrmScreens(db::DatabaseModule& dm, DocumentScreens& documents, crm::ui::CrmScreens& crm);

// The company record screen on the company; a list filter that hides it is cleared.
// False (and the user told) when there is no such company or the screen cannot leave the
// row it is on.
bool ShowCompanyRecord(db::DatabaseModule& dm, crm::ui::CrmScreens& crm, long long companyId);
// The contact record screen on the contact; a contact filter that hides it gives way to all
// contacts. False (and the user told) as above.
bool ShowContactRecord(db::DatabaseModule& dm, crm::ui::CrmScreens& crm, long long contactId);

}  // namespace bedrivo::sales::ui
