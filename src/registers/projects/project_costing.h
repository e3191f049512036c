#pragma once
// The costing of a project ("Kalkulasjon"): hours from the calendar and goods cost from the
// line items of a period, for the project and each of its subprojects. It reads with its own
// aggregate queries, so the shared calendar and line-item datasets keep their filters.
#include <QList>
#include <QString>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::projects {

struct CostingChoice {
  QString from;  // YYYY.MM.DD, the report period by default
  QString to;    // YYYY.MM.DD; the whole day counts
  bool withOrders = false;     // "Ta med ordre": lines on an order count too
  bool withPurchases = false;  // "Ta med innkjøp": lines on a purchase order count too
};
// The run-wide report period with both boxes unticked.
CostingChoice ReportPeriodCosting();

struct CostingRow {
  int id = 0;
  QString number;
  QString name;
  double calcHours = 0, accHours = 0;  // "Kalkulert" and "Registrert hittil"
  double calcCost = 0, accCost = 0;
};

struct ProjectCosting {
  CostingRow project;
  QList<CostingRow> subprojects;  // in subproject number order
};

// Sums the period's hours (hours + hours_50 + hours_100, one for one, of every calendar row
// of the project whatever its kind) and the cost (sumcost) of its line items that are on no
// offer or invoice (nor order or purchase order unless chosen), for the project and each
// subproject, and writes them as acc_hours and acc_cost in one transaction. False with
// *error when the project is missing, the period is not two dates or the server refused.
bool CalculateProjectCosting(db::Connection& c, int projectId, const CostingChoice& choice, ProjectCosting* out,
                             QString* error);

// Text (a table) or CSV of a costing, as the command line prints it.
QString CostingText(const ProjectCosting& costing, const CostingChoice& choice);
QString CostingCsv(const ProjectCosting& costing);

}  // namespace bedrivo::projects
