#pragma once
// The run-wide values of the company and contact registers (CurrentCompanyId itself lives
// in the program's AppContext, since documents and lines read it too).
#include <QString>

namespace bedrivo::crm {

// Why another screen opened the company list: the pick mode carries its purpose, so a
// vendor choice can never write an address into an open order.
enum class CompanyPick {
  None,
  CopyAddress,  // "Hent adresse fra firmaregisteret": the address goes into the open document
  Choose,       // the caller reads the chosen row of CompanyTable (vendor choice)
};

struct CrmContext {
  CompanyPick CompanyPickMode = CompanyPick::None;
  int CurrentContactId = 0;
  // The contact list's caption: "Kontakter", or "Kontakter for " + company name.
  QString ContactListCaption = QStringLiteral("Kontakter");
  // The country the country screen shows on its next show.
  QString CurrentCountryCode = QStringLiteral("578");
  // The contact filter in force before the company screen narrowed the contact list to
  // its company, restored when the company screen closes.
  bool ContactFilterSaved = false;
  QString SavedContactFilter;
  QString SavedContactCaption;
};

CrmContext& Crm();
// Back to the start values (tests).
void ResetCrmContext();

}  // namespace bedrivo::crm
