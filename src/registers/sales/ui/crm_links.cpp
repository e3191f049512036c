/*
 * Connects the document screens to the company and contact screens, and opens those record screens
 * on a given id. LinkCrmScreens stores three callbacks in the document screens, and each captures
 * dm and crm by reference. ShowCompanyRecord and ShowContactRecord follow the same path. They
 * reject ids of zero or below and make the visible record screen or list leave its row. Then they
 * move the dataset's cursor to the id, widen the dataset once if the id is not found, and give up
 * through NotFound if the second attempt also fails.
 */
#include "registers/sales/ui/crm_links.h"

#include "db/database_module.h"
#include "db/open_table.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "registers/crm/contact_register.h"
#include "registers/crm/crm_context.h"
#include "registers/crm/ui/company_screens.h"
#include "registers/crm/ui/contact_screens.h"
#include "registers/crm/ui/crm_screens.h"
#include "registers/sales/ui/document_screens.h"
#include "shell/ui/header_band.h"

namespace bedrivo::sales::ui {

namespace {

// Writes the miss to the log and shows the user a message; each caller returns false right after
// calling it.
void NotFound(const QString& what, long long id) {
  WriteLog(QStringLiteral("FEIL: ") + what + QStringLiteral(" med id ") + QString::number(id) +
           QStringLiteral(" finnes ikke"));
  ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Finner ingen post med dette ID-nummeret."));
}

}  // namespace

void LinkCrmScreens(db::DatabaseModule& dm, DocumentScreens& documents, crm::ui::CrmScreens& crm) {
  // The lambdas hold references, not copies, so dm and crm must stay alive for as long as
  // documents can run these callbacks.
  documents.pickAddress = [&crm] { crm.PickCompany(crm::CompanyPick::CopyAddress); };
  documents.showCompany = [&dm, &crm](qint64 id) { ShowCompanyRecord(dm, crm, id); };
  documents.showContact = [&dm, &crm](qint64 id) { ShowContactRecord(dm, crm, id); };
}

bool ShowCompanyRecord(db::DatabaseModule& dm, crm::ui::CrmScreens& crm, long long companyId) {
  // An id of zero or below means there is no company, so nothing is touched and false comes back
  // without a message.
  if (companyId <= 0) return false;
  // Whatever was typed into the company shown now is saved before the cursor moves.
  if (crm.companyData()->isVisible() ? !crm.companyData()->leaveRow() : !crm.companyList()->leaveRow()) return false;
  db::Dataset& t = dm.CompanyTable();
  if (!t.isOpen() && !db::OpenTable(t)) return false;  // says why
  // A failed locate may only mean that the list's filter hides the company. The filter is cleared
  // and the locate is tried once more; if the filter cannot be cleared, the dataset's own error is
  // shown.
  if (!t.locate(companyId)) {
    if (!t.setFilter(QString())) {
      ShowFailure(t.lastError());
      return false;
    }
    if (!t.locate(companyId)) {
      NotFound(QStringLiteral("Firma"), companyId);
      return false;
    }
  }
  // Reached only with the cursor on the wanted company.
  crm.companyData()->showRecord();
  return true;
}

bool ShowContactRecord(db::DatabaseModule& dm, crm::ui::CrmScreens& crm, long long contactId) {
  if (contactId <= 0) return false;
  if (crm.contactData()->isVisible() ? !crm.contactData()->leaveRow() : !crm.contactList()->leaveRow()) return false;
  // A false result here returns without a message of this file's own.
  if (!crm::EnsureContactsOpen(dm)) return false;
  db::Dataset& q = dm.ContactQuery();
  if (!q.locate(contactId)) {
    // Rebuilding the query saves a contact being edited first, or refuses and says so.
    if (!crm::ShowAllContacts(dm)) return false;
    // After ShowAllContacts the query holds every contact, so a visible list gets the caption for
    // all contacts to match.
    if (crm.contactList()->isVisible()) crm.contactList()->headerBand()->setCaption(crm::Crm().ContactListCaption);
    if (!q.locate(contactId)) {
      NotFound(QStringLiteral("Kontakt"), contactId);
      return false;
    }
  }
  crm.contactData()->showRecord();
  return true;
}

}  // namespace bedrivo::sales::ui
