/*
 * Registers the project and subproject data with the shell. It sets up status choices, the
 * datasets and lookups, the list and record window descriptions, and the rules for new records.
 * AddProjectDatasets names the datasets and lookups. InstallProjectRules then adds new-record
 * hooks to the same-named tables and ties each to its lookup. The register descriptions point at
 * those datasets by name and carry filters that read the logged-in user when they are chosen.
 */
#include "registers/projects/projects_register.h"

#include "db/database_module.h"
#include "db/record_rules.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/settings_store.h"
#include "shell/query_choices.h"

namespace bedrivo::projects {

using namespace Qt::StringLiterals;
using shell::ChoiceItem;
using shell::RecordField;
using M = db::DatabaseModule;

// Built once on first call and shared. The record forms and the text/code conversions below use
// the same list.
const QList<ChoiceItem>& ProjectStatuses() {
  static const QList<ChoiceItem> statuses = {{u"Ikke startet"_s, kNotStarted},
                                             {u"Pågående"_s, kOngoing},
                                             {u"Midlertidig stoppet"_s, kPaused},
                                             {u"Ferdigstilt"_s, kFinished}};
  return statuses;
}

QString ProjectStatusText(int status) { return shell::ChoiceText(ProjectStatuses(), status); }

int ProjectStatusFromText(const QString& text) { return shell::ChoiceCodeFromText(ProjectStatuses(), text); }

void AddProjectDatasets(db::DatabaseModule& dm) {
  // The list opens on the filter projectstatus=10, ordered by start date and then project number.
  dm.addTable(u"ProjectTable"_s, u"project"_s, u"startdate,projectnumber"_s, u"projectstatus=10"_s,
              M::kRereadAfterSave);
  dm.addTable(u"SubProjectTable"_s, u"subproject"_s, u"systemnumber"_s, {}, M::kRereadAfterSave);
  dm.addLookup(u"ProjectQS"_s, u"select id,projectnumber,projectname from project order by projectnumber"_s,
               u"Henter prosjekt for oppslag..."_s);
  dm.addLookup(u"SystemQS"_s, u"select id,systemnumber,systemname from subproject order by systemnumber"_s,
               u"Henter system for oppslag..."_s);
}

// Matches ongoing projects where the user is the internal contact or the user's initials appear
// anywhere in persons. It is a substring match, so the initials "AB" also hit "ABC". With empty
// initials the pattern is "%%" and matches every project whose persons is not NULL.
QString MineFilter() {
  const CurrentUserValues& u = App().user;
  return u"projectstatus=10 and (internalcontact="_s + db::SqlInt(u.CurrentUserId) + u" OR persons like "_s +
         db::SqlLike(QLatin1Char('%') + u.CurrentUserInitials + QLatin1Char('%')) + u")"_s;
}

// Only slots 1 to 9 whose time account is set give an entry, as account, two spaces, department.
// For example, account "3000" with department "Service" gives "3000  Service".
QStringList DepartmentChoices() {
  QStringList out;
  for (int i = 1; i <= 9; ++i) {
    const QString account = SettingText(u"Arbeid_Timekonto"_s + QString::number(i));
    if (!account.isEmpty()) out << account + u"  "_s + SettingText(u"Avdeling"_s + QString::number(i));
  }
  return out;
}

shell::RegisterDescription ProjectRegister() {
  shell::RegisterDescription d;
  d.dataset = u"ProjectTable"_s;
  d.listWindowName = u"ProjectListForm"_s;
  d.recordWindowName = u"ProjectDataForm"_s;
  d.listCaption = u"Prosjekter"_s;
  d.recordCaption = u"Prosjektdata"_s;
  d.recordTitle = u"Prosjektdata"_s;
  d.gridName = u"ProjectGrid"_s;
  d.columns = {{u"Prosjektnr."_s, u"projectnumber"_s, 90},
               {u"Prosjektnavn"_s, u"projectname"_s, 220},
               {u"Startdato"_s, u"startdate"_s, 80},
               {u"Sluttdato"_s, u"enddate"_s, 80},
               {u"Avdeling"_s, u"department"_s, 120}};
  // "Mine" depends on who is logged in: the list builds it when chosen (MineFilter).
  d.statusFilters = {{u"Alle"_s, QString()},
                     {u"Mine"_s, QString()},
                     {u"Pågående"_s, u"projectstatus=10"_s},
                     {u"Midlertidig stoppet"_s, u"projectstatus=15"_s},
                     {u"Ferdigstilte"_s, u"Ferdigstilt"_s, u"projectstatus=20"_s},
                     {u"Oppstartet"_s, u"projectstatus<20"_s},
                     {u"Mine pågående"_s, QString()},
                     {u"Alle mine"_s, QString()}};
  // Reads the current user each time it is called, so these filters follow whoever is logged in.
  // "Mine pågående" adds projectstatus<20; "Alle mine" uses it alone, at any status.
  const auto responsible = [] { return u"internalcontact="_s + db::SqlInt(App().user.CurrentUserId); };
  d.statusFilters[1].made = MineFilter;
  d.statusFilters[6].made = [responsible] { return u"projectstatus<20 and "_s + responsible(); };
  d.statusFilters[7].made = responsible;
  d.searchColumns = {u"projectname"_s, u"department"_s, u"projectlocation"_s};
  d.searchKey = u"ProjectSearchStr"_s;
  d.searchPrompt = u"Filter på prosjekt:"_s;
  // Each entry names a caption, a table and a condition in which %1 stands for the project's id.
  d.related = {{u"Dokumenter"_s, u"documents"_s, u"document.projectid=%1"_s},
               {u"Varetransaksjoner"_s, u"items"_s, u"projectid=%1"_s},
               {u"Timeoppføringer"_s, u"timeregistrations"_s, u"projectid=%1"_s},
               {u"Tilbud"_s, u"offers"_s, u"projectid=%1"_s},
               {u"Ordrer"_s, u"orders"_s, u"projectid=%1"_s},
               {u"Innkjøp"_s, u"purchaseorders"_s, u"projectid=%1"_s},
               {u"Fakturaer"_s, u"invoices"_s, u"projectid=%1"_s},
               {u"Regnskapsposteringer"_s, u"entries"_s, u"projectid=%1"_s},
               {u"Utstyr"_s, u"assets"_s, u"projectid=%1"_s},
               {u"Avvik"_s, u"deviations"_s, u"projectid=%1"_s}};
  // Ten characters, as many as the related entries above.
  d.linkCodes = u"123456789A"_s;
  d.linkHeadingField = u"projectname"_s;
  d.fields = {
      RecordField::Line(u"Prosjektnummer:"_s, u"projectnumber"_s),
      RecordField::Line(u"Prosjektnavn:"_s, u"projectname"_s),
      RecordField::Line(u"Ansvarlig:"_s, u"internalcontact"_s),
      RecordField::Line(u"Avdeling:"_s, u"department"_s),
      RecordField::Line(u"Firma:"_s, u"projectcompany"_s),
      RecordField::Line(u"Kontaktperson:"_s, u"projectcontact"_s),
      RecordField::Choice(u"Status:"_s, u"projectstatus"_s, ProjectStatuses()),
      RecordField::Line(u"Startdato:"_s, u"startdate"_s),
      RecordField::Line(u"Sluttdato:"_s, u"enddate"_s),
      RecordField::Line(u"Personer:"_s, u"persons"_s),
      RecordField::Line(u"Skjema:"_s, u"schemafile"_s),
      RecordField::Memo(u"Notat:"_s, u"object_text"_s),
      RecordField::Memo(u"Prosjektadresse:"_s, u"projectlocation"_s),
      RecordField::Memo(u"Administrasjonsadresse:"_s, u"adminaddress"_s),
  };
  // Adjusts the fields after the list is built. The department line becomes a text choice fed by
  // DepartmentChoices, which is passed as a function rather than its result.
  for (RecordField& f : d.fields) {
    if (f.field == u"startdate"_s || f.field == u"enddate"_s) f.datePicker = true;
    if (f.field == u"projectcontact"_s) f.clearButton = true;
    if (f.field == u"department"_s) f = RecordField::TextChoice(f.caption, f.field, DepartmentChoices);
  }
  return d;
}

// Mirrors the project register, but with no status filters, saved search key or related lists.
shell::RegisterDescription SubProjectRegister() {
  shell::RegisterDescription d;
  d.dataset = u"SubProjectTable"_s;
  d.listWindowName = u"SubProjectListForm"_s;
  d.recordWindowName = u"SubProjectDataForm"_s;
  d.listCaption = u"Systemer"_s;
  d.recordCaption = u"System"_s;
  d.recordTitle = u"System"_s;
  d.gridName = u"SubProjectGrid"_s;
  d.columns = {{u"Nr."_s, u"systemnumber"_s, 80},
               {u"Navn"_s, u"systemname"_s, 220},
               {u"Startdato"_s, u"startdate"_s, 80},
               {u"Sluttdato"_s, u"enddate"_s, 80},
               {u"Avdeling"_s, u"department"_s, 120}};
  d.searchColumns = {u"systemnumber"_s, u"systemname"_s, u"department"_s};
  d.searchPrompt = u"Filter på system:"_s;
  d.linkCodes = u"123456789"_s;
  d.linkHeadingField = u"systemnumber"_s;
  d.fields = {
      RecordField::Line(u"Systemnummer:"_s, u"systemnumber"_s),
      RecordField::Line(u"Systemnavn:"_s, u"systemname"_s),
      RecordField::Line(u"Systemansvarlig:"_s, u"internalcontact"_s),
      RecordField::Line(u"Firma:"_s, u"systemcompany"_s),
      RecordField::Line(u"Kontaktperson:"_s, u"systemcontact"_s),
      RecordField::Line(u"Avdeling:"_s, u"department"_s),
      RecordField::Choice(u"Status:"_s, u"systemstatus"_s, ProjectStatuses()),
      RecordField::Line(u"Startdato:"_s, u"startdate"_s),
      RecordField::Line(u"Sluttdato:"_s, u"enddate"_s),
      RecordField::Memo(u"Notat:"_s, u"object_text"_s),
  };
  for (RecordField& f : d.fields)
    if (f.field == u"startdate"_s || f.field == u"enddate"_s) f.datePicker = true;
  return d;
}

// Each hook is appended, so on a new subproject the header defaults run before the project link.
// The second hook captures dm by reference, so dm must outlive the table's rules.
void InstallProjectRules(db::DatabaseModule& dm) {
  // No status of its own: a new project shows under "Pågående" only once one is chosen.
  for (db::Dataset* t : {&dm.ProjectTable(), &dm.SubProjectTable()})
    t->rules().newRecord.push_back([](db::Dataset& d) { db::ApplyHeaderDefaults(d); });
  // A subproject belongs to the project the user is on.
  dm.SubProjectTable().rules().newRecord.push_back([&dm](db::Dataset& d) {
    db::Dataset& projects = dm.ProjectTable();
    // The link is set only when the project table is open with a current row; otherwise the
    // project field keeps what the defaults gave it.
    if (projects.isOpen() && projects.hasCurrent()) d.setValue(u"project"_s, projects.currentId());
  });
  // Pairs each table with the lookup that lists its rows.
  dm.refreshLookupWith(dm.ProjectTable(), dm.ProjectQS());
  dm.refreshLookupWith(dm.SubProjectTable(), dm.SystemQS());
}

}  // namespace bedrivo::projects
