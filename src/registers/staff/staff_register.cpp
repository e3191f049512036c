/*
 * Declares the staff table, the groups table and a staff pick-list query on the database module,
 * describes the screens built over them, and attaches record rules to the staff table.
 * InstallStaffRules works on the UserTable and UserQS datasets that AddStaffDatasets declares. The
 * rules keep the personal number scrambled in the column but plain while a record is edited. They
 * also refresh the pick list after the staff table is refreshed. FindUserId looks a person up by
 * initials or by full name, depending on how long the typed text is.
 */
#include "registers/staff/staff_register.h"

#include "db/database_module.h"
#include "db/record_rules.h"
#include "foundation/app_context.h"
#include "foundation/password_scramble.h"

namespace bedrivo::staff {

using namespace Qt::StringLiterals;
using shell::ChoiceItem;
using shell::RecordField;

void AddStaffDatasets(db::DatabaseModule& dm) {
  // Only the staff table is given kRereadAfterSave; the groups table is added with the default
  // behaviour.
  dm.addTable(u"UserTable"_s, u"users"_s, u"realname"_s, {}, db::DatabaseModule::kRereadAfterSave);
  dm.addTable(u"GroupTable"_s, u"groups"_s, u"group_id"_s, {});
  // The pick list is sorted by initials and carries id, realname and initials. The afterRefresh
  // rule in InstallStaffRules re-reads it.
  dm.addLookup(u"UserQS"_s, u"select id,realname,initials from users order by initials"_s,
               u"Henter brukerer for oppslag..."_s);
}

// List and record screens over UserTable, both modal. The grid columns and the record fields name
// users-table columns directly.
shell::RegisterDescription StaffRegister() {
  shell::RegisterDescription d;
  d.dataset = u"UserTable"_s;
  d.listWindowName = u"UserListForm"_s;
  d.recordWindowName = u"UserDataForm"_s;
  d.listCaption = u"Personal"_s;
  d.recordCaption = u"Personaldata"_s;
  d.recordTitle = u"Brukerdata"_s;
  d.modal = true;
  d.gridName = u"UserGrid"_s;
  d.columns = {{u"Initialer"_s, u"initials"_s, 60},
               {u"Navn"_s, u"realname"_s, 160},
               {u"Telefon"_s, u"homephone"_s, 90},
               {u"Mobiltelefon"_s, u"mobilephone"_s, 90},
               {u"Epost"_s, u"email"_s, 160},
               {u"Tittel"_s, u"title"_s, 110},
               {u"Avdeling"_s, u"department"_s, 110},
               {u"Brukernavn"_s, u"username"_s, 90}};
  // Each entry pairs a caption with a condition on the users table. "Aktive" keeps rows with
  // activ=1 and "Publiserte" keeps rows with rwx_all above zero. Only the first entry carries a
  // text between the caption and the condition.
  d.statusFilters = {{u"Aktive"_s, u"Aktive ansatte"_s, u"activ=1"_s},
                     {u"Ikke aktive"_s, u"activ=0"_s},
                     {u"Publiserte"_s, u"rwx_all>0"_s}};
  d.searchColumns = {u"realname"_s, u"department"_s, u"title"_s,
                     u"username"_s};
  d.searchKey = u"UserSearchStr"_s;
  d.searchPrompt = u"Filter på personal:"_s;
  // When the list closes, its filter goes back to activ=1, the same condition as the "Aktive"
  // entry.
  d.resetFilterOnClose = true;
  d.closeFilter = u"activ=1"_s;
  d.related = {{u"Dokumenter"_s, u"documents"_s, u"document.user=%1"_s}};
  d.fields = {
      RecordField::Line(u"Initialer:"_s, u"initials"_s),
      RecordField::Line(u"Navn:"_s, u"realname"_s),
      RecordField::Line(u"Epost:"_s, u"email"_s, QString::fromUtf8(kSendMailButton)),
      RecordField::Line(u"Mobiltelefon:"_s, u"mobilephone"_s),
      RecordField::Line(u"Hjemmetelefon:"_s, u"homephone"_s),
      RecordField::Line(u"Jobbtelefon:"_s, u"internalphone"_s),
      RecordField::Line(u"Nr.:"_s, u"usertag"_s),
      RecordField::Line(u"Hjemmeside:"_s, u"homepage"_s,
                        QString::fromUtf8(kOpenHomepageButton)),
      RecordField::Line(u"Stilling:"_s, u"title"_s),
      RecordField::Line(u"Avdeling:"_s, u"department"_s),
      RecordField::Line(u"Gateadresse:"_s, u"streetaddress"_s),
      RecordField::Line(u"Postadresse:"_s, u"postaladdress"_s),
      RecordField::Line(u"Poststed:"_s, u"city"_s),
      RecordField::Line(u"Fødselsdato:"_s, u"birth"_s),
      RecordField::Line(u"Personnummer:"_s, u"ssid"_s),
      RecordField::Choice(u"Kjønn:"_s, u"gender"_s,
                          {ChoiceItem{u"Ukjent"_s, 0}, ChoiceItem{u"Mann"_s, 1},
                           ChoiceItem{u"Kvinne"_s, 2}}),
      RecordField::Check(u"Publisert"_s, u"rwx_all"_s, 5, 0),
      RecordField::Memo(u"Notat:"_s, u"object_text"_s),
  };
  return d;
}

// Only a record window is named here: no list window, columns or fields, so this screen supplies
// its own layout over UserTable.
shell::RegisterDescription UserAccessRegister() {
  shell::RegisterDescription d;
  d.dataset = u"UserTable"_s;
  d.recordWindowName = u"UserAccessForm"_s;
  d.recordCaption = u"Brukertilgang"_s;
  d.recordTitle = u"Brukertilgang"_s;
  d.modal = true;
  return d;
}

// A list-only screen whose grid is edited in place. No record window is named and the filter band
// is switched off.
shell::RegisterDescription GroupRegister() {
  shell::RegisterDescription d;
  d.dataset = u"GroupTable"_s;
  d.listWindowName = u"GroupForm"_s;
  d.listCaption = u"Grupper"_s;
  d.modal = true;
  d.columns = {{u"Gruppe"_s, u"group_id"_s, 70},
               {u"Navn"_s, u"group_name"_s, 220}};
  d.filterBand = false;
  d.editableGrid = true;
  return d;
}

// Adds the staff table's rules. Each lambda is appended to the rule lists, so it runs alongside
// any rules already there.
void InstallStaffRules(db::DatabaseModule& dm) {
  db::Dataset& users = dm.UserTable();
  users.setRequiredFields({u"id"_s, u"user"_s, u"usergroup"_s, u"rwx_all"_s, u"activ"_s, u"ssid"_s});
  // Every new staff row starts with activ=1, so it falls under the "Aktive" filter and the close
  // filter.
  users.rules().newRecord.push_back([](db::Dataset& d) { d.setValue(u"activ"_s, 1); });
  users.rules().afterEdit.push_back([](db::Dataset& d) {
    // Decodes only while the record is being edited. A null ssid stays null.
    if (!d.isEditing()) return;
    const QVariant v = d.value(u"ssid"_s);
    // Only a value that IsScrambled recognises is decoded, so a repeated afterEdit leaves an
    // already plain value alone.
    if (!v.isNull() && db::IsScrambled(v.toString())) d.setValue(u"ssid"_s, DecodePassword(v.toString()));
  });
  users.rules().beforeSave.push_back([](db::Dataset& d) {
    const QVariant v = d.value(u"ssid"_s);
    // Scrambles only plain text, so an unchanged, still scrambled value is not scrambled twice.
    // The rule returns true, so it never blocks the save.
    if (!v.isNull() && !db::IsScrambled(v.toString())) d.setValue(u"ssid"_s, EncodePassword(v.toString()));
    return true;
  });
  // A pointer is captured because the lambda is stored in the rule list and runs long after this
  // function returns.
  db::Dataset* userQS = &dm.UserQS();
  users.rules().afterRefresh.push_back([userQS](db::Dataset&) {
    // Skipped while a login is in progress, when the pick list is closed, or when it is being
    // edited.
    if (!App().user.LoggingIn && userQS->isOpen() && !userQS->isEditing()) userQS->refresh();
  });
}

int FindUserId(db::DatabaseModule& dm, const QString& text) {
  // A text shorter than 4 characters is matched on initials, anything longer on realname. For
  // example, "AB" searches initials and "Anna" (4 characters) searches realname.
  return db::FindIdByNumber(dm.connection(), u"users"_s, text.size() < 4 ? u"initials"_s : u"realname"_s, text);
}

}  // namespace bedrivo::staff
