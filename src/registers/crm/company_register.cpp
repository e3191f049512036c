/*
 * Holds the company register's table rules and lookups that sit outside its screens.
 * InstallCompanyRules hooks the new-record defaults and delete rules onto the shared company table
 * once. CopyAddressToDocument uses FindAddressTarget and DeliveryAddressText to put the current
 * company's address into whichever document screen is open. ShowContactsOfCompany narrows the
 * contact list to one company and keeps the earlier filter in CrmContext until
 * RestoreContactFilter puts it back. OpenVendorCounts and VendorIdOfRow serve the vendor chooser
 * through CompanyMiniQuery.
 */
#include "registers/crm/company_register.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "db/wait_cursor.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "registers/crm/contact_register.h"
#include "registers/crm/crm_context.h"
#include "registers/crm/delete_rules.h"

namespace bedrivo::crm {

void InstallCompanyRules(db::DatabaseModule& dm) {
  db::Dataset& t = dm.CompanyTable();
  static const char kInstalled[] = "bedrivoCompanyRules";
  // The marker is a property on the dataset object itself, so a second call returns before adding
  // a second new-record rule or repeating the delete rules.
  if (t.property(kInstalled).toBool()) return;
  t.setProperty(kInstalled, true);
  t.rules().newRecord.push_back([](db::Dataset& d) {
    d.setValue(QStringLiteral("country"), 47);
    d.setValue(QStringLiteral("tax"), 1);
  });
  InstallCrmDeleteRules(dm);
}

const QStringList& CompanySearchColumns() {
  static const QStringList kColumns = {QStringLiteral("companyname"),   QStringLiteral("postaladdress"),
                                       QStringLiteral("streetaddress"), QStringLiteral("city"),
                                       QStringLiteral("object_text"),   QStringLiteral("company_domain"),
                                       QStringLiteral("postalcode")};
  return kColumns;
}

const QList<CompanyStatusFilter>& CompanyStatusFilters() {
  static const QList<CompanyStatusFilter> kFilters = {
      {"Kunder", "customer=1"},
      {"Leverandører", "vendor=1"},
      {"Utstyrleverandører", "equipvendor=1"},
      {"Avtale eller partner", "partner=1"},
      {"Svartelistet", "blacklisted=1"},
  };
  return kFilters;
}

// The checks run in sequence and a later match overwrites an earlier one: partner plus blacklisted
// gives red. A null value reads as 0, and with no match the colour stays invalid.
QColor CompanyRowColour(const QVariant& partner, const QVariant& equipVendor, const QVariant& blacklisted) {
  QColor c;
  if (partner.toInt() == 1) c = QColor(0x00, 0x80, 0x00);
  if (equipVendor.toInt() == 1) c = QColor(0x00, 0x00, 0xFF);
  if (blacklisted.toInt() == 1) c = QColor(0xFF, 0x00, 0x00);
  return c;
}

QString DeliveryAddressText(const QString& companyName, const QString& streetAddress, const QString& postalCode,
                            const QString& city) {
  // Company "A", street "Gate 1", postal code "0150" and city "Oslo" become "A\r\nGate 1\r\n0150
  // Oslo".
  return companyName + QStringLiteral("\r\n") + streetAddress + QStringLiteral("\r\n") + postalCode +
         QLatin1Char(' ') + city;
}

// Only the context ids are tested, in this fixed order; when all are 0, the result's table is null
// and callers must check it.
AddressTarget FindAddressTarget(db::DatabaseModule& dm) {
  const CurrentDocumentContext& d = App().doc;
  if (d.CurrentOrderId != 0) return {&dm.OrderTable(), d.CurrentOrderId, QStringLiteral("ordre")};
  if (d.CurrentPOId != 0) return {&dm.POTable(), d.CurrentPOId, QStringLiteral("innkjøpsordre")};
  if (d.CurrentOfferId != 0) return {&dm.OfferTable(), d.CurrentOfferId, QStringLiteral("tilbud")};
  if (d.CurrentInvoiceId != 0) return {&dm.InvoiceTable(), d.CurrentInvoiceId, QStringLiteral("faktura")};
  return {};
}

bool CopyAddressToDocument(db::DatabaseModule& dm) {
  db::Dataset& company = dm.CompanyTable();
  if (!company.isOpen() || !company.hasCurrent()) {
    ShowFailure(QStringLiteral("Ingen firma er valgt."), QStringLiteral("Feil"));
    return false;
  }
  const AddressTarget target = FindAddressTarget(dm);
  if (!target.table) {
    ShowFailure(QStringLiteral("Det er ingen åpen ordre, innkjøpsordre, tilbud eller faktura å kopiere adressen til."), QStringLiteral("Feil"));
    return false;
  }
  db::Dataset& doc = *target.table;
  // The id of a document still being inserted is the one its screen saved first; either
  // way the row under the cursor must be the document whose screen is open.
  const bool onTarget = doc.isOpen() && doc.hasCurrent() && doc.currentId() == target.id;
  if (!onTarget || doc.isReadOnly()) {
    ShowFailure(QStringLiteral("Adressen kan ikke kopieres: ") + target.kind + QStringLiteral(" ") +
           QString::number(target.id) +
           (doc.isReadOnly() ? QStringLiteral(" er skrivebeskyttet.") : QStringLiteral(" er ikke åpen.")), QStringLiteral("Feil"));
    return false;
  }
  const QString address = DeliveryAddressText(
      company.value(QStringLiteral("companyname")).toString(), company.value(QStringLiteral("streetaddress")).toString(),
      company.value(QStringLiteral("postalcode")).toString(), company.value(QStringLiteral("city")).toString());
  // Editing is started only when needed, and nothing is posted here: the document is left in
  // editing for its screen to save.
  if (!doc.isEditing() && !doc.edit()) {
    ShowFailure(QStringLiteral("Adressen kan ikke kopieres: ") + doc.lastError(), QStringLiteral("Feil"));
    return false;
  }
  if (!doc.setValue(QStringLiteral("deliveryaddress"), address)) {
    ShowFailure(QStringLiteral("Adressen kan ikke kopieres: ") + doc.lastError(), QStringLiteral("Feil"));
    return false;
  }
  return true;
}

QString WebAddress(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.contains(QLatin1String("://"))) return t;
  return QStringLiteral("http://") + t;
}

bool ShowContactsOfCompany(db::DatabaseModule& dm, qint64 companyId, const QString& companyName) {
  if (companyId <= 0) return false;
  CrmContext& crm = Crm();
  // The filter is saved only on the first call, so moving between companies keeps the filter from
  // before any company, not the previous company's.
  if (!crm.ContactFilterSaved) {
    crm.ContactFilterSaved = true;
    crm.SavedContactFilter = dm.ContactQueryParts().filter;
    crm.SavedContactCaption = crm.ContactListCaption;
  }
  App().doc.CurrentCompanyId = static_cast<int>(companyId);
  crm.ContactListCaption = QStringLiteral("Kontakter for ") + companyName;
  return SetContactFilter(dm, QStringLiteral("companyid=") + QString::number(companyId));
}

void RestoreContactFilter(db::DatabaseModule& dm) {
  CrmContext& crm = Crm();
  // The flag is cleared before the filter is set, so a second call does nothing.
  if (!crm.ContactFilterSaved) return;
  crm.ContactFilterSaved = false;
  crm.ContactListCaption = crm.SavedContactCaption;
  SetContactFilter(dm, crm.SavedContactFilter);
  crm.SavedContactFilter.clear();
  crm.SavedContactCaption.clear();
}

bool OpenVendorCounts(db::DatabaseModule& dm) {
  db::WaitCursor wait;
  db::Dataset& q = dm.CompanyMiniQuery();
  // An open query is refreshed rather than reopened, and the wait cursor lasts for either path.
  if (q.isOpen()) return q.refresh();
  if (!q.open()) {
    WriteLog(QStringLiteral("SQL ERROR: ") + q.sql());
    WriteLog(QStringLiteral("DB: ") + q.lastError());
    return false;
  }
  return true;
}

int VendorIdOfRow(db::DatabaseModule& dm, int row) {
  db::Dataset& q = dm.CompanyMiniQuery();
  // The result is -1 for a closed query, an out-of-range row or a NULL vendor.
  if (!q.isOpen() || row < 0 || row >= q.rowCount()) return -1;
  const QVariant v = q.valueAt(row, QStringLiteral("vendor"));
  return v.isNull() ? -1 : v.toInt();
}

}  // namespace bedrivo::crm
