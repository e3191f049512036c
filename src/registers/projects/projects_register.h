#pragma once
// The project register, top to bottom: its tables (projects, subprojects and their pick
// lists), the descriptions of its list and record screens, its record rules, and the
// costing of a project (project_costing.h).
#include "shell/register_description.h"

#include <QList>
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::projects {

// Status codes of projectstatus and systemstatus, as the "Status:" radio group shows them.
inline constexpr int kNotStarted = 5, kOngoing = 10, kPaused = 15, kFinished = 20;
const QList<shell::ChoiceItem>& ProjectStatuses();
// The text of a status code; empty for none.
QString ProjectStatusText(int status);
// A status from its code or text (not case sensitive); 0 when neither.
int ProjectStatusFromText(const QString& text);

// ProjectTable (project; "projectstatus=10" at start), SubProjectTable (subproject, the
// current project's) and the pick lists ProjectQS, SystemQS.
void AddProjectDatasets(db::DatabaseModule& dm);

// Project list "Prosjekter" (ProjectListForm) and record "Prosjektdata" (ProjectDataForm).
shell::RegisterDescription ProjectRegister();
// Subproject list and record (SubProjectListForm, SubProjectDataForm).
shell::RegisterDescription SubProjectRegister();

// New rows get the header defaults and no status; the pick lists follow their tables.
void InstallProjectRules(db::DatabaseModule& dm);

// The status filter "Mine" of the list for the logged-in user.
QString MineFilter();
// "Avdeling:" entries: "<Arbeid_Timekonto i>  <Avdeling i>" for each of the nine settings
// with an hour account.
QStringList DepartmentChoices();

}  // namespace bedrivo::projects
