#pragma once
// The contact register's rules that are not screens: the filters of the contact query,
// tying a contact to a company and what closing the list resets.
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::crm {

const QStringList& ContactSearchColumns();
inline constexpr char kContactSearchKey[] = "LastSearchContact";
// "Tilknyttet et firma" and "Ikke tilknyttet et firma" (an empty companyid counts as none).
inline constexpr char kWithCompanyCondition[] = "companyid<>0";
inline constexpr char kWithoutCompanyCondition[] = "(companyid=0 OR companyid IS NULL)";

// Sets the contact filter (the run-wide condition of ContactQuery; empty = all) and
// rebuilds the query. False when the rebuilt query could not open.
bool SetContactFilter(db::DatabaseModule& dm, const QString& condition);
// "Filtrer etter ...": an empty text changes nothing; otherwise the filter becomes the
// free-text condition over ContactSearchColumns and the text is remembered.
bool FilterContacts(db::DatabaseModule& dm, const QString& text);
// "Vis alle": no filter, caption "Kontakter".
bool ShowAllContacts(db::DatabaseModule& dm);

// "Tilknytt til " + the current company's name; empty when CompanyTable has no current row.
QString AttachMenuCaption(db::DatabaseModule& dm);
// "Tilknytt til firma": the current contact gets the current company of CompanyTable and is
// saved. Nothing happens (false) when CompanyTable is closed or has no current row.
bool AttachContactToCompany(db::DatabaseModule& dm);
// "X" ("Fjern tilknytning til firma"): puts the contact into editing with companyid 0.
bool DetachContactFromCompany(db::DatabaseModule& dm);

// The contact list closes: the filter is cleared, the query rebuilt, the caption back to
// "Kontakter" and CurrentCompanyId 0.
void ContactListClosed(db::DatabaseModule& dm);

}  // namespace bedrivo::crm
