/*
 * Keeps the shared contact query's filter, stored in dm.ContactQueryParts().filter, and changes it
 * by rebuilding the query. It also ties the current contact to CompanyTable's current company and
 * resets the run-wide state when the contact list closes. Every path that rebuilds or moves the
 * query first posts a row being edited, so typed changes are not lost. The state shared with other
 * code is Crm()'s caption and saved-filter fields and App().doc.CurrentCompanyId, which the
 * contact query's new-record rule reads.
 */
#include "registers/crm/contact_register.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "registers/crm/company_register.h"
#include "registers/crm/crm_context.h"

namespace bedrivo::crm {

namespace {

void Tell(const QString& text) { ShowFailure(text); }

}  // namespace

// The columns shared with company (homepage, city, object_text, email) are qualified with
// "contact." because ContactQuery joins company. The list is built once per run and returned by
// reference.
const QStringList& ContactSearchColumns() {
  static const QStringList kColumns = {QStringLiteral("realname"),         QStringLiteral("department"),
                                       QStringLiteral("contact.homepage"), QStringLiteral("contact.city"),
                                       QStringLiteral("contact.object_text"), QStringLiteral("contact.email")};
  return kColumns;
}

// An open query returns true at once, whatever the user's rights are now.
bool EnsureContactsOpen(db::DatabaseModule& dm) {
  db::Dataset& q = dm.ContactQuery();
  if (q.isOpen()) return true;
  if (!db::CanRead(q.rightsKey())) return db::OpenTable(q);  // says why
  // The rebuild keeps the read-only flag: the user's write right decides it first.
  q.setReadOnly(!db::CanWrite(q.rightsKey()));
  return dm.RebuildContactQuery();
}

bool SetContactFilter(db::DatabaseModule& dm, const QString& condition) {
  db::Dataset& q = dm.ContactQuery();
  // Rebuilding drops the row being edited: what was typed is saved first.
  if (q.isEditing() && !q.post()) {
    Tell(QStringLiteral("Kontakten som redigeres kan ikke lagres: ") + q.lastError());
    return false;
  }
  // The condition is stored in the query parts before the rebuild, and the rebuild reads it from
  // there.
  dm.ContactQueryParts().filter = condition;
  if (dm.RebuildContactQuery()) return true;
  // A failed rebuild is only logged, with its SQL and database error, not shown to the user.
  WriteLog(QStringLiteral("SQL ERROR: ") + dm.ContactQuery().sql());
  WriteLog(QStringLiteral("DB: ") + dm.ContactQuery().lastError());
  return false;
}

bool FilterContacts(db::DatabaseModule& dm, const QString& text) {
  // The text is saved under kContactSearchKey before the filter is tried, so it is remembered even
  // when the rebuild fails.
  if (text.isEmpty()) return true;
  WriteString(QString::fromLatin1(kContactSearchKey), text);
  return SetContactFilter(dm, db::ContainsFilter(ContactSearchColumns(), text));
}

bool ShowAllContacts(db::DatabaseModule& dm) {
  Crm().ContactListCaption = QStringLiteral("Kontakter");
  return SetContactFilter(dm, QString());
}

QString AttachMenuCaption(db::DatabaseModule& dm) {
  db::Dataset& company = dm.CompanyTable();
  if (!company.isOpen() || !company.hasCurrent()) return QString();
  return QStringLiteral("Tilknytt til ") + company.value(QStringLiteral("companyname")).toString();
}

bool AttachContactToCompany(db::DatabaseModule& dm) {
  db::Dataset& company = dm.CompanyTable();
  db::Dataset& contact = dm.ContactQuery();
  if (!company.isOpen() || !company.hasCurrent() || !contact.isOpen() || !contact.hasCurrent()) return false;
  const qint64 companyId = company.currentId();
  if (!contact.isEditing() && !contact.edit()) return false;
  if (!contact.setValue(QStringLiteral("companyid"), companyId) || !contact.post()) {
    Tell(contact.lastError());
    return false;
  }
  // companyname comes from the join, not from the contact row, so the row is read again after the
  // post.
  contact.refresh();
  return true;
}

bool DetachContactFromCompany(db::DatabaseModule& dm) {
  db::Dataset& contact = dm.ContactQuery();
  if (!contact.isOpen() || !contact.hasCurrent()) return false;
  if (!contact.isEditing() && !contact.edit()) return false;
  // Nothing is posted here: the row stays in editing, and the screen's own save or cancel decides
  // it.
  return contact.setValue(QStringLiteral("companyid"), 0);
}

bool GoToCompanyContact(db::DatabaseModule& dm, qint64 companyId, const QString& companyName, qint64 contactId) {
  if (companyId <= 0) return false;
  if (!EnsureContactsOpen(dm)) return false;
  db::Dataset& q = dm.ContactQuery();
  if (q.isEditing() && !q.post()) {
    Tell(QStringLiteral("Kontakten som redigeres kan ikke lagres: ") + q.lastError());
    return false;
  }
  // This is set before any locate, even if the later steps fail, so a contact created next gets
  // this company through the new-record rule. Example: contact 12 hidden by a "companyid=0" filter
  // fails the first locate, so the query is narrowed to the company and the locate is tried again.
  App().doc.CurrentCompanyId = static_cast<int>(companyId);
  if (contactId > 0 && q.locate(contactId)) return true;
  if (!ShowContactsOfCompany(dm, companyId, companyName)) return false;
  if (contactId > 0 && q.locate(contactId)) return true;
  return q.first() && q.hasCurrent();
}

// The saved filter is dropped before the rebuild so nothing restores it later. CurrentCompanyId is
// zeroed last.
void ContactListClosed(db::DatabaseModule& dm) {
  CrmContext& crm = Crm();
  crm.ContactListCaption = QStringLiteral("Kontakter");
  // A company screen that narrowed the list has nothing left to restore.
  crm.ContactFilterSaved = false;
  crm.SavedContactFilter.clear();
  crm.SavedContactCaption.clear();
  SetContactFilter(dm, QString());
  App().doc.CurrentCompanyId = 0;
}

}  // namespace bedrivo::crm
