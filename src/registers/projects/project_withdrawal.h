#pragma once
// Goods withdrawn to a project ("Vareuttak"): lines on no document that carry the project
// (and subproject), taken out of stock as a delivery takes them.
#include "registers/sales/add_product_line.h"

#include <QList>
#include <QString>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::projects {

// The withdrawal screen's lines: the project's free lines (on no offer, order, purchase
// order or invoice, and not parked at the till), narrowed to the subproject when one is
// given (0: the whole project). `alias` names the items table in a join ("i").
QString WithdrawalLineFilter(int projectId, int subprojectId = 0, const QString& alias = {});

// While one lives, new lines go to the project and subproject given and to no document;
// the context before comes back when it ends (a project screen open beside keeps its own).
class ProjectLineContext {
 public:
  ProjectLineContext(int projectId, int subprojectId);
  ~ProjectLineContext();
  ProjectLineContext(const ProjectLineContext&) = delete;
  ProjectLineContext& operator=(const ProjectLineContext&) = delete;

 private:
  int project_, subproject_, order_, po_, offer_, invoice_, sale_;
};

struct WithdrawalResult {
  int lines = 0;   // lines made
  int booked = 0;  // lines whose stock moved (the new ones, and earlier ones not yet booked)
};

// New free lines for the goods on the project (subproject 0: none), then every free line of
// the project (or subproject) delivered whole: the stock goes down by what each line has
// not yet taken, with relative updates. One transaction: on failure nothing is written and
// *error says why. The subproject must belong to the project.
bool WithdrawToProject(db::DatabaseModule& dm, int projectId, int subprojectId,
                       const QList<sales::ProductQuantity>& goods, WithdrawalResult* result, QString* error);

// "Overfør til ordre": the free lines of the project (or subproject) move to the order, whose
// totals are summed again; one transaction. Refused for an order whose totals are frozen
// (invoiced, credit). *moved counts the lines. False with *error.
bool TransferLinesToOrder(db::Connection& c, int projectId, int subprojectId, qint64 orderId, int* moved,
                          QString* error);
// "Vil du overføre alle varene til ordre <nr>?"
QString TransferQuestion(const QString& orderNumber);

}  // namespace bedrivo::projects
