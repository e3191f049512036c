#pragma once
// The project report ("Prosjekt <nr>"): the project's data, its costing, its account plan
// with budgets, and one sheet per subproject.
#include <QList>
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::reports {

// The print dialog's ticks ("Prosjektdata", "Kalkulasjon", "Kontoplan", "Systemdetaljer").
struct ProjectReportChoices {
  bool data = true, costing = true, accounts = false, subprojects = false;
};

// The part a project and a subproject sheet share.
struct ProjectSheet {
  QString heading;                 // project name, or "<systemnumber> <systemname>"
  QString start, end, status;      // dates dd.MM.yyyy, status text
  bool hasResponsible = false;
  QString responsible;             // "<initials>  <realname>, <mobile>"
  QString department, persons;
  bool hasCompany = false, hasContact = false;
  QString company, contact;        // contact: "<realname>, <mobile>"
  QString location, adminAddress, note;
  double calcHours = 0, accHours = 0, calcCost = 0, accCost = 0;
};

struct ProjectAccount {
  int account = 0;
  QString name;
  double budget = 0;
};

struct ProjectReport {
  QString number;
  ProjectSheet project;
  QList<ProjectSheet> subprojects;    // "Prosjektsystemer", in number order
  QStringList subprojectLines;        // "<systemnumber> <systemname>"
  QList<ProjectAccount> accounts;     // the project's account plan, by account
  ProjectReportChoices choices;
};

// Reads project `id` with its subprojects and account plan by queries of their own (the
// shared tables keep their filters). *found false when there is no such project.
bool ReadProjectReport(db::Connection& c, int id, ProjectReport* out, bool* found, QString* why);
// The project id of a project number (0 when none).
bool FindProjectByNumber(db::Connection& c, const QString& number, int* id, QString* why);

// "Prosjekt <nr>".
QString ProjectPrintTitle(const QString& number);
void PrintProjectReport(const ProjectReport& r);
void PrepareProjectPrintout(const ProjectReport& r);

}  // namespace bedrivo::reports
