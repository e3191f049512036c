#pragma once
// Recalculation of every product's cost and sales price.
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::products {

// The two statements of "Rekalkuler alle varer" for table T (a backticked name) and the
// current user and group: rows without mark-ups get price := cost, rows with a mark-up
// (either one non-zero, as the save rule tests) price := real_cost + addsum +
// real_cost / 100 * addpercent, computed from the whole cost expression; NULL inputs count
// as 0, rows with a locked price (usertag 1) are left alone, NULL usertag counts as 0.
// No krone rounding.
QStringList RecalculateStatements(const QString& table, int userId, int groupId);

// "Rekalkuler alle varer": both statements over the whole product table in one
// transaction, then the table is re-read. False (reported) on failure.
bool RecalculateAllProducts(db::DatabaseModule& dm);

// "Rekalkuler alle varer med kroneavrunding": every product of the current list is put in
// edit state and saved, so that the save rule with its rounding settings applies. Returns
// the rows saved, -1 on failure (reported).
int RecalculateListWithRounding(db::DatabaseModule& dm);

}  // namespace bedrivo::products
