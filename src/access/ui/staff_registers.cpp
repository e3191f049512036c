/*
 * Fills in the descriptions the shell's list and record screens are built from: the staff list and
 * record, the user-access record over the same dataset, and the editable groups grid. Each
 * function returns a new description by value. The field buttons are later looked up by the texts
 * kSendMailButton and kOpenHomepageButton, so those strings tie this description to the record
 * form.
 */
#include "access/ui/staff_registers.h"

namespace bedrivo::access::ui {

using shell::ChoiceItem;
using shell::RecordField;

shell::RegisterDescription StaffRegister() {
  shell::RegisterDescription d;
  d.dataset = QStringLiteral("UserTable");
  d.listWindowName = QStringLiteral("UserListForm");
  d.recordWindowName = QStringLiteral("UserDataForm");
  d.listCaption = QStringLiteral("Personal");
  d.recordCaption = QStringLiteral("Personaldata");
  d.recordTitle = QStringLiteral("Brukerdata");
  d.modal = true;
  d.gridName = QStringLiteral("UserGrid");
  // Each column gives a caption, the field it shows and a width.
  d.columns = {{QStringLiteral("Initialer"), QStringLiteral("initials"), 60},
               {QStringLiteral("Navn"), QStringLiteral("realname"), 160},
               {QStringLiteral("Telefon"), QStringLiteral("homephone"), 90},
               {QStringLiteral("Mobiltelefon"), QStringLiteral("mobilephone"), 90},
               {QStringLiteral("Epost"), QStringLiteral("email"), 160},
               {QStringLiteral("Tittel"), QStringLiteral("title"), 110},
               {QStringLiteral("Avdeling"), QStringLiteral("department"), 110},
               {QStringLiteral("Brukernavn"), QStringLiteral("username"), 90}};
  // The last text of each filter is its condition on the staff table, e.g. "activ=1" for active
  // staff and "rwx_all>0" for published ones; the first filter carries one text more than the
  // others.
  d.statusFilters = {{QStringLiteral("Aktive"), QStringLiteral("Aktive ansatte"), QStringLiteral("activ=1")},
                     {QStringLiteral("Ikke aktive"), QStringLiteral("activ=0")},
                     {QStringLiteral("Publiserte"), QStringLiteral("rwx_all>0")}};
  d.searchColumns = {QStringLiteral("realname"), QStringLiteral("department"), QStringLiteral("title"),
                     QStringLiteral("username")};
  d.searchKey = QStringLiteral("UserSearchStr");
  d.searchPrompt = QStringLiteral("Filter på personal:");
  // Closing the list puts the filter back to "activ=1", so the next opening starts with active
  // staff and not the last chosen status.
  d.resetFilterOnClose = true;
  d.closeFilter = QStringLiteral("activ=1");
  // Related documents use a condition with %1, which stands for the current staff row.
  d.related = {{QStringLiteral("Dokumenter"), QStringLiteral("documents"), QStringLiteral("document.user=%1")}};
  d.fields = {
      RecordField::Line(QStringLiteral("Initialer:"), QStringLiteral("initials")),
      RecordField::Line(QStringLiteral("Navn:"), QStringLiteral("realname")),
      RecordField::Line(QStringLiteral("Epost:"), QStringLiteral("email"), QString::fromUtf8(kSendMailButton)),
      RecordField::Line(QStringLiteral("Mobiltelefon:"), QStringLiteral("mobilephone")),
      RecordField::Line(QStringLiteral("Hjemmetelefon:"), QStringLiteral("homephone")),
      RecordField::Line(QStringLiteral("Jobbtelefon:"), QStringLiteral("internalphone")),
      RecordField::Line(QStringLiteral("Nr.:"), QStringLiteral("usertag")),
      RecordField::Line(QStringLiteral("Hjemmeside:"), QStringLiteral("homepage"),
                        QString::fromUtf8(kOpenHomepageButton)),
      RecordField::Line(QStringLiteral("Stilling:"), QStringLiteral("title")),
      RecordField::Line(QStringLiteral("Avdeling:"), QStringLiteral("department")),
      RecordField::Line(QStringLiteral("Gateadresse:"), QStringLiteral("streetaddress")),
      RecordField::Line(QStringLiteral("Postadresse:"), QStringLiteral("postaladdress")),
      RecordField::Line(QStringLiteral("Poststed:"), QStringLiteral("city")),
      RecordField::Line(QStringLiteral("Fødselsdato:"), QStringLiteral("birth")),
      RecordField::Line(QStringLiteral("Personnummer:"), QStringLiteral("ssid")),
      RecordField::Choice(QStringLiteral("Kjønn:"), QStringLiteral("gender"),
                          {ChoiceItem{QStringLiteral("Ukjent"), 0}, ChoiceItem{QStringLiteral("Mann"), 1},
                           ChoiceItem{QStringLiteral("Kvinne"), 2}}),
      RecordField::Check(QStringLiteral("Publisert"), QStringLiteral("rwx_all"), 5, 0),
      RecordField::Memo(QStringLiteral("Notat:"), QStringLiteral("object_text")),
  };
  return d;
}

shell::RegisterDescription UserAccessRegister() {
  shell::RegisterDescription d;
  d.dataset = QStringLiteral("UserTable");
  // Only a record window is named, with no list window or columns; UserAccessForm builds its own
  // layout.
  d.recordWindowName = QStringLiteral("UserAccessForm");
  d.recordCaption = QStringLiteral("Brukertilgang");
  d.recordTitle = QStringLiteral("Brukertilgang");
  d.modal = true;
  return d;
}

shell::RegisterDescription GroupRegister() {
  shell::RegisterDescription d;
  d.dataset = QStringLiteral("GroupTable");
  d.listWindowName = QStringLiteral("GroupForm");
  d.listCaption = QStringLiteral("Grupper");
  d.modal = true;
  d.columns = {{QStringLiteral("Gruppe"), QStringLiteral("group_id"), 70},
               {QStringLiteral("Navn"), QStringLiteral("group_name"), 220}};
  // No filter band; rows are edited in place in the grid.
  d.filterBand = false;
  d.editableGrid = true;
  return d;
}

}  // namespace bedrivo::access::ui
