#pragma once
// The company register's rules that are not screens: its filters, row colours, the
// address copied into an open document, the contact list of one company, and the vendor
// chooser's query.
#include <QColor>
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class DatabaseModule;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::crm {

// The company table's own rules, after the common ones: a new company shows the column
// defaults that are not empty (country 47, liable for VAT) at once, so what the screen
// shows is what is saved; the delete rules of companies and contacts (delete_rules.h).
// Installing twice changes nothing.
void InstallCompanyRules(db::DatabaseModule& dm);

// The free-text filter's columns ("Filtrer etter ...") and its remembered text.
const QStringList& CompanySearchColumns();
inline constexpr char kCompanySearchKey[] = "LastSearchCompany";

// "Kunder" customer=1, "Leverandører" vendor=1, "Utstyrleverandører" equipvendor=1,
// "Avtale eller partner" partner=1, "Svartelistet" blacklisted=1.
struct CompanyStatusFilter {
  const char* menu;
  const char* condition;
};
const QList<CompanyStatusFilter>& CompanyStatusFilters();

// Row text colour: green for a partner, blue for an equipment vendor, red when
// black-listed, the later rule winning; invalid (the grid's own colour) otherwise.
QColor CompanyRowColour(const QVariant& partner, const QVariant& equipVendor, const QVariant& blacklisted);

// The three lines of a delivery address, separated by CR LF.
QString DeliveryAddressText(const QString& companyName, const QString& streetAddress, const QString& postalCode,
                            const QString& city);

// The document the address of the current company goes to: the open order, else purchase
// order, else offer, else invoice (the first whose context id is not 0).
struct AddressTarget {
  db::Dataset* table = nullptr;
  int id = 0;
  QString kind;  // "ordre", "innkjøpsordre", "tilbud", "faktura"
};
AddressTarget FindAddressTarget(db::DatabaseModule& dm);

// "Kopier adresse til ordre": writes the current company's address into the target
// document's deliveryaddress, putting it into editing when it is browsing. Writes only
// when the target table is open, writable and on the target id (a new document that is
// still being inserted counts); otherwise nothing changes, and the reason is shown and
// logged. True when the address was written.
bool CopyAddressToDocument(db::DatabaseModule& dm);

// "Hjemmeside": "http://" in front of an address that holds no "://".
QString WebAddress(const QString& text);

// "Kontakter" of a saved company: CurrentCompanyId := id, the contact filter
// "companyid=" + id (the filter in force before is kept for RestoreContactFilter) and the
// caption "Kontakter for " + name; the contact query is rebuilt. Does nothing for an
// unsaved company (id 0) and returns false.
bool ShowContactsOfCompany(db::DatabaseModule& dm, qint64 companyId, const QString& companyName);
// When the company screen closes: the contact filter and caption it replaced come back.
void RestoreContactFilter(db::DatabaseModule& dm);

// The vendor chooser ("Firmanavn", "Antall"): opens CompanyMiniQuery, the vendors of the
// products with the number of products of each. The chosen row's vendor id, or -1.
bool OpenVendorCounts(db::DatabaseModule& dm);
int VendorIdOfRow(db::DatabaseModule& dm, int row);

}  // namespace bedrivo::crm
