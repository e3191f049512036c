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

// Opens the contact query with the user's rights when it is not open (the refusal shown).
bool EnsureContactsOpen(db::DatabaseModule& dm);

// Sets the contact filter (the run-wide condition of ContactQuery; empty = all) and
// rebuilds the query. A contact being edited is saved first; when that fails the message
// shows and nothing changes. False when the filter was not set or the rebuilt query could
// not open.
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

// "Vis kontakt" beside the company's "Kontakt": CurrentCompanyId := the company, and the
// contact query on the contact given. When the query's filter hides it (or no contact is
// given, or it is gone) the query is narrowed to the company's contacts as "Kontakter"
// does, and the cursor goes to the contact, else to the company's first contact. True
// when the cursor is on a contact; false for an unsaved company (id 0), and when the
// company has no contacts (the query is then narrowed to them, empty).
bool GoToCompanyContact(db::DatabaseModule& dm, qint64 companyId, const QString& companyName, qint64 contactId);

// The contact list closes: the filter is cleared, the query rebuilt, the caption back to
// "Kontakter" and CurrentCompanyId 0.
void ContactListClosed(db::DatabaseModule& dm);

}  // namespace bedrivo::crm
