/*
 * Adds the CRM datasets to the database module and describes the company and contact registers for
 * the list and record screens. It then installs the rules that link them. AddCrmDatasets must run
 * before InstallCrmRules, because the rules reach the datasets through accessors such as
 * ContactQuery() and CompanyQS(). Each description names its dataset by the same string used when
 * it was added here. ContactQuery joins company so each contact row carries its company's name,
 * and its SQL is rebuilt from query parts whose filter the contact register rewrites.
 */
#include "registers/crm/crm_registers.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "registers/crm/company_register.h"
#include "registers/crm/contact_register.h"
#include "registers/crm/related_records.h"

namespace bedrivo::crm {

using namespace Qt::StringLiterals;
using shell::RecordField;

void AddCrmDatasets(db::DatabaseModule& dm) {
  using M = db::DatabaseModule;
  dm.addTable(u"CompanyTable"_s, u"company"_s, u"companyname"_s, {}, M::kRereadAfterSave);
  // These are the parts ContactQuery is rebuilt from. The literal SQL passed below is the same
  // select written out. The LEFT JOIN keeps contacts with companyid 0 or without a matching
  // company, with an empty companyname.
  const db::QueryParts contact = {u"contact.*, companyname"_s, u"contact"_s, u"company"_s,
                                  u"contact.companyid=company.id"_s, {}, {}, u"realname"_s};
  db::Dataset& contacts = dm.addRebuildableQuery(u"ContactQuery"_s, contact,
                                                 u"select contact.*, companyname from contact\n"
                                                 "LEFT JOIN company ON contact.companyid=company.id\n"
                                                 "ORDER BY realname"_s,
                                                 u"contact"_s, M::kRereadAfterSave | M::kDeleteQuestion);
  // At each login the parts are put back to this unfiltered value and the SQL rebuilt, so a filter
  // from an earlier session does not carry over. The parts are captured by value, so later changes
  // to the module's parts do not alter them.
  db::DatabaseModule* module = &dm;
  dm.setLoginSteps(contacts, [module, contact](db::Dataset& q) {
    module->queryParts(q) = contact;
    q.setSql(db::BuildSelect(contact));
  });
  // These are the id/name lists for the choice fields, each sorted by name. InstallCrmRules ties
  // each one to its source dataset.
  dm.addLookup(u"CompanyQS"_s, u"select id,companyname from company order by companyname"_s,
               u"Henter firmaer for oppslag..."_s);
  dm.addLookup(u"ContactQS"_s, u"select id, realname from contact order by realname"_s,
               u"Henter kontakter for oppslag..."_s);
}

shell::RegisterDescription CompanyRegister() {
  shell::RegisterDescription d;
  d.dataset = u"CompanyTable"_s;
  d.listWindowName = u"CompanyListForm"_s;
  d.recordWindowName = u"CompanyDataForm"_s;
  d.listCaption = u"Firmaer"_s;
  d.recordCaption = u"Firmadata"_s;
  d.recordTitle = u"Firmadata"_s;
  d.gridName = u"CompanyGrid"_s;
  d.columns = {{u"Firmanavn"_s, u"companyname"_s, 350},
               {u"Telefon"_s, u"phone"_s, 140},
               {u"Telefax"_s, u"telefax"_s, 140},
               {u"org. nr."_s, u"orgnumber"_s},
               {u"Epost"_s, u"email"_s, 300},
               {u"Hjemmeside"_s, u"homepage"_s, 271},
               {u"Postnr."_s, u"postalcode"_s, 45},
               {u"Poststed"_s, u"city"_s, 200}};
  // The grid takes the first flag that matches; the register's rule is that the later of
  // partner, equipment vendor, black-listed wins, so they are listed the other way round.
  d.rowColours = {{u"blacklisted"_s, QColor(0xFF, 0x00, 0x00)},
                  {u"equipvendor"_s, QColor(0x00, 0x00, 0xFF)},
                  {u"partner"_s, QColor(0x00, 0x80, 0x00)}};
  // The menu text is decoded as UTF-8 because it holds Norwegian letters. The SQL condition is
  // Latin-1.
  for (const CompanyStatusFilter& f : CompanyStatusFilters())
    d.statusFilters << shell::StatusFilter(QString::fromUtf8(f.menu), QString::fromLatin1(f.condition));
  d.searchColumns = CompanySearchColumns();
  d.searchKey = QString::fromLatin1(kCompanySearchKey);
  d.searchPrompt = u"Filter på firma:"_s;
  d.goToField = u"companyname"_s;
  // Only the company register sets this. The contact list resets its filter through
  // ContactListClosed's rules.
  d.resetFilterOnClose = true;
  // Each entry gives a caption, a target and a condition whose %1 is filled with the company
  // record.
  d.related = {
      {u"Dokumenter"_s, u"documents"_s, u"document.companyid=%1"_s},
      {u"Timeregistreringer"_s, u"timeregistrations"_s, u"external_company=%1"_s},
      {u"Varetransaksjoner"_s, u"items"_s, u"customerid=%1"_s},
      {u"Regnskapsposteringer"_s, u"entries"_s, u"companyid=%1"_s},
      {u"Tilbud"_s, u"offers"_s, u"companyid=%1"_s},
      {u"Ordrer"_s, u"orders"_s, u"companyid=%1"_s},
      {u"Innkjøp"_s, u"purchaseorders"_s, u"companyid=%1"_s},
      {u"Fakturaer"_s, u"invoices"_s, u"companyid=%1"_s},
  };
  d.linkCodes = QString::fromLatin1(kCompanyLinkCodes);
  d.linkHeadingField = u"companyname"_s;
  d.lastRecordKey = u"LastCompanyID"_s;
  d.fields = {
      RecordField::Line(u"Firmanavn:"_s, u"companyname"_s),
      RecordField::Line(u"Telefon:"_s, u"phone"_s),
      RecordField::Line(u"Telefax:"_s, u"telefax"_s),
      RecordField::Line(u"Mobiltelefon:"_s, u"company_wan"_s),
      RecordField::Line(u"Epost:"_s, u"email"_s, QString::fromUtf8(kMailButton)),
      RecordField::Line(u"Hjemmeside:"_s, u"homepage"_s, QString::fromUtf8(kHomepageButton)),
      RecordField::Choice(u"Kontakt:"_s, u"defaultcontact"_s, {}),
      RecordField::Line(u"Gateadresse:"_s, u"streetaddress"_s),
      RecordField::Line(u"Postadresse:"_s, u"postaladdress"_s),
      RecordField::Line(u"Postnr.:"_s, u"postalcode"_s, QString::fromUtf8(kPostalCodeButton)),
      RecordField::Line(u"Poststed:"_s, u"city"_s),
      RecordField::Line(u"Landskode:"_s, u"country"_s),
      // The country's name stands beside its code, before the button.
      RecordField::Label(u"countryName"_s).withButton(QString::fromUtf8(kCountryButton)),
      RecordField::Line(u"Kundenr.:"_s, u"custno"_s),
      RecordField::Line(u"Org. nr.:"_s, u"orgnumber"_s),
      RecordField::Line(u"Bransje:"_s, u"branch"_s),
      RecordField::Line(u"Bankkonto:"_s, u"bankaccount"_s),
      RecordField::Choice(u"Vår kontakt:"_s, u"mycontact"_s, {}),
      RecordField::Check(u"Kunde"_s, u"customer"_s),
      RecordField::Check(u"Leverandør"_s, u"vendor"_s),
      RecordField::Check(u"UtstyrLeverandør"_s, u"equipvendor"_s),
      RecordField::Check(u"Avtale eller partner"_s, u"partner"_s),
      RecordField::Check(u"Svartelistet"_s, u"blacklisted"_s),
      RecordField::Check(u"Momspliktig"_s, u"tax"_s),
      RecordField::Line(u"Mappe:"_s, u"companyfolder"_s, QString::fromUtf8(kFolderButton)),
      RecordField::Memo(u"Notat:"_s, u"object_text"_s),
  };
  // Extra buttons and placement are added by matching field names rather than positions, so
  // reordering the list above keeps them.
  for (RecordField& f : d.fields) {
    if (f.field == QLatin1String("defaultcontact")) f.button = QString::fromUtf8(kContactButton);
    if (f.field == QLatin1String("countryName")) f.beside = true;
    if (f.field == QLatin1String("companyfolder"))
      f.moreButtons = {QString::fromUtf8(kOpenLocalFolderButton), QString::fromUtf8(kOpenFolderInBrowserButton)};
  }
  return d;
}

shell::RegisterDescription ContactRegister() {
  shell::RegisterDescription d;
  d.dataset = u"ContactQuery"_s;
  d.listWindowName = u"ContactListForm"_s;
  d.recordWindowName = u"ContactDataForm"_s;
  d.listCaption = u"Kontakter"_s;
  d.recordCaption = u"Kontaktdata"_s;
  d.recordTitle = u"Kontakt"_s;
  d.gridName = u"ContactGrid"_s;
  d.columns = {{u"Navn"_s, u"realname"_s, 447},
               {u"Mobiltelefon"_s, u"mobilephone"_s, 150},
               {u"Jobbtelefon"_s, u"internalphone"_s, 150},
               {u"Hjemmetelefon"_s, u"homephone"_s, 150},
               {u"Epost"_s, u"email"_s, 300},
               {u"Firma"_s, u"companyname"_s, 300}};
  // The contact query's filter is a part of its SQL: the list sets it through the register's
  // own entries, not through the table filter of the filter band.
  d.filterBand = false;
  d.searchColumns = ContactSearchColumns();
  d.searchKey = QString::fromLatin1(kContactSearchKey);
  d.searchPrompt = u"Filter på kontakter:"_s;
  // A contact's documents are found through document.userid, not through a company column.
  d.related = {{u"Dokumenter"_s, u"documents"_s, u"document.userid=%1"_s}};
  d.linkCodes = QString::fromLatin1(kContactLinkCodes);
  d.linkHeadingField = u"realname"_s;
  d.goToField = u"realname"_s;
  d.lastRecordKey = u"LastContactID"_s;
  d.fields = {
      RecordField::Line(u"Navn:"_s, u"realname"_s),
      RecordField::Line(u"Jobbtelefon:"_s, u"internalphone"_s),
      RecordField::Line(u"Hjemmetelefon:"_s, u"homephone"_s),
      RecordField::Line(u"Mobiltelefon:"_s, u"mobilephone"_s),
      RecordField::Line(u"Epost jobb:"_s, u"email"_s, QString::fromUtf8(kMailButton)),
      RecordField::Line(u"Epost privat:"_s, u"home_email"_s,
                        QString::fromUtf8(kPrivateMailButton)),
      RecordField::Line(u"Hjemmeside:"_s, u"homepage"_s, QString::fromUtf8(kHomepageButton)),
      RecordField::Choice(u"Firma:"_s, u"companyid"_s, {}),
      RecordField::Line(u"Stilling:"_s, u"title"_s),
      RecordField::Line(u"Avdeling:"_s, u"department"_s),
      RecordField::Line(u"Gateadresse:"_s, u"streetaddress"_s),
      RecordField::Line(u"Postadresse:"_s, u"postaladdress"_s),
      RecordField::Line(u"Postnr.:"_s, u"postalcode"_s, QString::fromUtf8(kPostalCodeButton)),
      RecordField::Line(u"Poststed:"_s, u"city"_s),
      RecordField::Memo(u"Notat:"_s, u"object_text"_s),
  };
  // Index 7 is the "Firma:" companyid choice. Unlike CompanyRegister's name-matched loop, this
  // index must change if fields are inserted before it.
  d.fields[7].button = QString::fromUtf8(kDetachButton);
  return d;
}

// The new-record rule copies App().doc.CurrentCompanyId, which GoToCompanyContact sets and
// ContactListClosed zeroes. A contact created outside a company screen therefore gets companyid 0.
void InstallCrmRules(db::DatabaseModule& dm) {
  dm.ContactQuery().setRequiredFields({u"id"_s, u"companyid"_s});
  dm.ContactQuery().rules().newRecord.push_back(
      [](db::Dataset& d) { d.setValue(u"companyid"_s, App().doc.CurrentCompanyId); });
  dm.refreshLookupWith(dm.CompanyTable(), dm.CompanyQS());
  dm.refreshLookupWith(dm.ContactQuery(), dm.ContactQS());
  InstallCompanyRules(dm);
}

// Looks up the contact's id by its realname through db::FindIdByNumber on the module's connection.
int FindContactId(db::DatabaseModule& dm, const QString& name) {
  return db::FindIdByNumber(dm.connection(), u"contact"_s, u"realname"_s, name);
}

}  // namespace bedrivo::crm
