#pragma once
// Goods withdrawn to a project ("Vareuttak"): lines on no document that carry the project
// (and subproject), taken out of stock as a delivery takes them.
#include "registers/sales/add_product_line.h"

#include <QList>
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::projects {

// Lines on no offer, order, purchase order or invoice, and not parked at the till.
inline constexpr const char* kFreeLineCondition =
    " AND orderid=0 AND invoiceid=0 AND poid=0 AND offerid=0 and usertag=0";

// The withdrawal screen's lines: the project's free lines, narrowed to the subproject when
// one is given (0: the whole project).
QString WithdrawalLineFilter(int projectId, int subprojectId = 0);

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

}  // namespace bedrivo::projects
