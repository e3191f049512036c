#include "registers/crm/contact_register.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "registers/crm/crm_context.h"

namespace bedrivo::crm {

const QStringList& ContactSearchColumns() {
  static const QStringList kColumns = {QStringLiteral("realname"),         QStringLiteral("department"),
                                       QStringLiteral("contact.homepage"), QStringLiteral("contact.city"),
                                       QStringLiteral("contact.object_text"), QStringLiteral("contact.email")};
  return kColumns;
}

bool SetContactFilter(db::DatabaseModule& dm, const QString& condition) {
  dm.ContactQueryParts().filter = condition;
  if (dm.RebuildContactQuery()) return true;
  WriteLog(QStringLiteral("SQL ERROR: ") + dm.ContactQuery().sql());
  WriteLog(QStringLiteral("DB: ") + dm.ContactQuery().lastError());
  return false;
}

bool FilterContacts(db::DatabaseModule& dm, const QString& text) {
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
    WriteLog(QStringLiteral("FEIL: ") + contact.lastError());
    return false;
  }
  contact.refresh();
  return true;
}

bool DetachContactFromCompany(db::DatabaseModule& dm) {
  db::Dataset& contact = dm.ContactQuery();
  if (!contact.isOpen() || !contact.hasCurrent()) return false;
  if (!contact.isEditing() && !contact.edit()) return false;
  return contact.setValue(QStringLiteral("companyid"), 0);
}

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
