/*
 * Builds the two register descriptions that drive the shell's list and record screens: one over
 * CompanyTable, one over ContactQuery. Each function fills a fresh RegisterDescription field by
 * field and returns it by value, so every call yields an independent description. Those fields are
 * dataset and window names, grid columns, search setup, related-record entries, link codes and the
 * record screen's fields. The company register also adds status filters, row colours and extra
 * field buttons once its field list is built. The contact register turns the filter band off and
 * sets its one extra button by position.
 */
#include "registers/crm/ui/crm_registers.h"

#include "registers/crm/company_register.h"
#include "registers/crm/contact_register.h"
#include "registers/crm/related_records.h"

namespace bedrivo::crm::ui {

using shell::RecordField;

shell::RegisterDescription CompanyRegister() {
  shell::RegisterDescription d;
  d.dataset = QStringLiteral("CompanyTable");
  d.listWindowName = QStringLiteral("CompanyListForm");
  d.recordWindowName = QStringLiteral("CompanyDataForm");
  d.listCaption = QStringLiteral("Firmaer");
  d.recordCaption = QStringLiteral("Firmadata");
  d.recordTitle = QStringLiteral("Firmadata");
  d.gridName = QStringLiteral("CompanyGrid");
  // Each column is caption, field and width in that order. The list order is the grid's column
  // order, and "org. nr." gives no width, so it keeps the column type's default.
  d.columns = {{QStringLiteral("Firmanavn"), QStringLiteral("companyname"), 350},
               {QStringLiteral("Telefon"), QStringLiteral("phone"), 140},
               {QStringLiteral("Telefax"), QStringLiteral("telefax"), 140},
               {QStringLiteral("org. nr."), QStringLiteral("orgnumber")},
               {QStringLiteral("Epost"), QStringLiteral("email"), 300},
               {QStringLiteral("Hjemmeside"), QStringLiteral("homepage"), 271},
               {QStringLiteral("Postnr."), QStringLiteral("postalcode"), 45},
               {QStringLiteral("Poststed"), QStringLiteral("city"), 200}};
  // The grid takes the first flag that matches; the register's rule is that the later of
  // partner, equipment vendor, black-listed wins, so they are listed the other way round.
  d.rowColours = {{QStringLiteral("blacklisted"), QColor(0xFF, 0x00, 0x00)},
                  {QStringLiteral("equipvendor"), QColor(0x00, 0x00, 0xFF)},
                  {QStringLiteral("partner"), QColor(0x00, 0x80, 0x00)}};
  // Each entry of CompanyStatusFilters() becomes one status filter, kept in the source order. Its
  // menu text is read as UTF-8 and its condition as Latin-1.
  for (const CompanyStatusFilter& f : CompanyStatusFilters())
    d.statusFilters << shell::StatusFilter(QString::fromUtf8(f.menu), QString::fromLatin1(f.condition));
  d.searchColumns = CompanySearchColumns();
  d.searchKey = QString::fromLatin1(kCompanySearchKey);
  d.searchPrompt = QStringLiteral("Filter på firma:");
  d.goToField = QStringLiteral("companyname");
  // Only the company register sets this. The contact register below leaves the field at its
  // default.
  d.resetFilterOnClose = true;
  // Each entry is caption, target and condition, with %1 left for a key value. Each condition
  // names the column its own target uses, so the column differs: document.companyid,
  // external_company, customerid or companyid.
  d.related = {
      {QStringLiteral("Dokumenter"), QStringLiteral("documents"), QStringLiteral("document.companyid=%1")},
      {QStringLiteral("Timeregistreringer"), QStringLiteral("timeregistrations"), QStringLiteral("external_company=%1")},
      {QStringLiteral("Varetransaksjoner"), QStringLiteral("items"), QStringLiteral("customerid=%1")},
      {QStringLiteral("Regnskapsposteringer"), QStringLiteral("entries"), QStringLiteral("companyid=%1")},
      {QStringLiteral("Tilbud"), QStringLiteral("offers"), QStringLiteral("companyid=%1")},
      {QStringLiteral("Ordrer"), QStringLiteral("orders"), QStringLiteral("companyid=%1")},
      {QStringLiteral("Innkjøp"), QStringLiteral("purchaseorders"), QStringLiteral("companyid=%1")},
      {QStringLiteral("Fakturaer"), QStringLiteral("invoices"), QStringLiteral("companyid=%1")},
  };
  d.linkCodes = QString::fromLatin1(kCompanyLinkCodes);
  d.linkHeadingField = QStringLiteral("companyname");
  d.lastRecordKey = QStringLiteral("LastCompanyID");
  // The list order is the order of the fields on the record screen. Both Choice fields start with
  // an empty choice list here.
  d.fields = {
      RecordField::Line(QStringLiteral("Firmanavn:"), QStringLiteral("companyname")),
      RecordField::Line(QStringLiteral("Telefon:"), QStringLiteral("phone")),
      RecordField::Line(QStringLiteral("Telefax:"), QStringLiteral("telefax")),
      RecordField::Line(QStringLiteral("Mobiltelefon:"), QStringLiteral("company_wan")),
      RecordField::Line(QStringLiteral("Epost:"), QStringLiteral("email"), QString::fromUtf8(kMailButton)),
      RecordField::Line(QStringLiteral("Hjemmeside:"), QStringLiteral("homepage"), QString::fromUtf8(kHomepageButton)),
      RecordField::Choice(QStringLiteral("Kontakt:"), QStringLiteral("defaultcontact"), {}),
      RecordField::Line(QStringLiteral("Gateadresse:"), QStringLiteral("streetaddress")),
      RecordField::Line(QStringLiteral("Postadresse:"), QStringLiteral("postaladdress")),
      RecordField::Line(QStringLiteral("Postnr.:"), QStringLiteral("postalcode"), QString::fromUtf8(kPostalCodeButton)),
      RecordField::Line(QStringLiteral("Poststed:"), QStringLiteral("city")),
      RecordField::Line(QStringLiteral("Landskode:"), QStringLiteral("country")),
      // The country's name stands beside its code, before the button.
      RecordField::Label(QStringLiteral("countryName")).withButton(QString::fromUtf8(kCountryButton)),
      RecordField::Line(QStringLiteral("Kundenr.:"), QStringLiteral("custno")),
      RecordField::Line(QStringLiteral("Org. nr.:"), QStringLiteral("orgnumber")),
      RecordField::Line(QStringLiteral("Bransje:"), QStringLiteral("branch")),
      RecordField::Line(QStringLiteral("Bankkonto:"), QStringLiteral("bankaccount")),
      RecordField::Choice(QStringLiteral("Vår kontakt:"), QStringLiteral("mycontact"), {}),
      RecordField::Check(QStringLiteral("Kunde"), QStringLiteral("customer")),
      RecordField::Check(QStringLiteral("Leverandør"), QStringLiteral("vendor")),
      RecordField::Check(QStringLiteral("UtstyrLeverandør"), QStringLiteral("equipvendor")),
      RecordField::Check(QStringLiteral("Avtale eller partner"), QStringLiteral("partner")),
      RecordField::Check(QStringLiteral("Svartelistet"), QStringLiteral("blacklisted")),
      RecordField::Check(QStringLiteral("Momspliktig"), QStringLiteral("tax")),
      RecordField::Line(QStringLiteral("Mappe:"), QStringLiteral("companyfolder"), QString::fromUtf8(kFolderButton)),
      RecordField::Memo(QStringLiteral("Notat:"), QStringLiteral("object_text")),
  };
  // These settings are matched by field name, not position, so reordering the list above keeps
  // them, but renaming one of these fields drops its setting without notice. For example, the
  // "countryName" label already carries kCountryButton from withButton(), and here it also gets
  // beside = true. The folder line gets two more buttons after its own kFolderButton.
  for (RecordField& f : d.fields) {
    if (f.field == QLatin1String("defaultcontact")) f.button = QString::fromUtf8(kContactButton);
    if (f.field == QLatin1String("countryName")) f.beside = true;
    if (f.field == QLatin1String("companyfolder"))
      f.moreButtons = {QString::fromUtf8(kOpenLocalFolderButton), QString::fromUtf8(kOpenFolderInBrowserButton)};
  }
  return d;
}

// Built the same way as the company register, but with no row colours, status filters or
// close-time filter reset.
shell::RegisterDescription ContactRegister() {
  shell::RegisterDescription d;
  d.dataset = QStringLiteral("ContactQuery");
  d.listWindowName = QStringLiteral("ContactListForm");
  d.recordWindowName = QStringLiteral("ContactDataForm");
  d.listCaption = QStringLiteral("Kontakter");
  d.recordCaption = QStringLiteral("Kontaktdata");
  d.recordTitle = QStringLiteral("Kontakt");
  d.gridName = QStringLiteral("ContactGrid");
  d.columns = {{QStringLiteral("Navn"), QStringLiteral("realname"), 447},
               {QStringLiteral("Mobiltelefon"), QStringLiteral("mobilephone"), 150},
               {QStringLiteral("Jobbtelefon"), QStringLiteral("internalphone"), 150},
               {QStringLiteral("Hjemmetelefon"), QStringLiteral("homephone"), 150},
               {QStringLiteral("Epost"), QStringLiteral("email"), 300},
               {QStringLiteral("Firma"), QStringLiteral("companyname"), 300}};
  // The contact query's filter is a part of its SQL: the list sets it through the register's
  // own entries, not through the table filter of the filter band.
  d.filterBand = false;
  d.searchColumns = ContactSearchColumns();
  d.searchKey = QString::fromLatin1(kContactSearchKey);
  d.searchPrompt = QStringLiteral("Filter på kontakter:");
  // A contact has only documents as related records, matched on document.userid.
  d.related = {{QStringLiteral("Dokumenter"), QStringLiteral("documents"), QStringLiteral("document.userid=%1")}};
  d.linkCodes = QString::fromLatin1(kContactLinkCodes);
  d.linkHeadingField = QStringLiteral("realname");
  d.goToField = QStringLiteral("realname");
  d.lastRecordKey = QStringLiteral("LastContactID");
  d.fields = {
      RecordField::Line(QStringLiteral("Navn:"), QStringLiteral("realname")),
      RecordField::Line(QStringLiteral("Jobbtelefon:"), QStringLiteral("internalphone")),
      RecordField::Line(QStringLiteral("Hjemmetelefon:"), QStringLiteral("homephone")),
      RecordField::Line(QStringLiteral("Mobiltelefon:"), QStringLiteral("mobilephone")),
      RecordField::Line(QStringLiteral("Epost jobb:"), QStringLiteral("email"), QString::fromUtf8(kMailButton)),
      RecordField::Line(QStringLiteral("Epost privat:"), QStringLiteral("home_email"),
                        QString::fromUtf8(kPrivateMailButton)),
      RecordField::Line(QStringLiteral("Hjemmeside:"), QStringLiteral("homepage"), QString::fromUtf8(kHomepageButton)),
      RecordField::Choice(QStringLiteral("Firma:"), QStringLiteral("companyid"), {}),
      RecordField::Line(QStringLiteral("Stilling:"), QStringLiteral("title")),
      RecordField::Line(QStringLiteral("Avdeling:"), QStringLiteral("department")),
      RecordField::Line(QStringLiteral("Gateadresse:"), QStringLiteral("streetaddress")),
      RecordField::Line(QStringLiteral("Postadresse:"), QStringLiteral("postaladdress")),
      RecordField::Line(QStringLiteral("Postnr.:"), QStringLiteral("postalcode"), QString::fromUtf8(kPostalCodeButton)),
      RecordField::Line(QStringLiteral("Poststed:"), QStringLiteral("city")),
      RecordField::Memo(QStringLiteral("Notat:"), QStringLiteral("object_text")),
  };
  // This is set by index, counting from 0: realname 0 through homepage 6, so index 7 is the
  // "Firma:" choice on companyid. Inserting or removing a field before it moves the detach button
  // onto another field.
  d.fields[7].button = QString::fromUtf8(kDetachButton);
  return d;
}

}  // namespace bedrivo::crm::ui
