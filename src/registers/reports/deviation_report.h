#pragma once
// "Avvik": the report of one deviation, printed under the job title "D<id>" (the file the
// PDF printer leaves is the one "Send på epost" attaches).
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::reports {

struct DeviationReport {
  int id = 0;
  QString subject, statusText, date, dueDate, caseHandler, responsible, persons;
  QStringList types, causes, impacts, measures;  // the ticked entries of the four check lists
  QString grade;                                 // the severity's text, empty when none
  bool hasCustomer = false, hasVendor = false;
  QString customer, contact, order, invoice;
  QString vendor, purchaseOrder, creditNote, parcel;
  QString description, vendorText, customerSolution, correctiveText;
};

// Reads deviation `id` with the names of the ids it holds. *found false when no such row.
bool ReadDeviationReport(db::Connection& c, int id, DeviationReport* out, bool* found, QString* why);

// The job title: "D<id>".
QString DeviationPrintTitle(int id);

void PrintDeviationReport(const DeviationReport& r);
void PrepareDeviationPrintout(const DeviationReport& r);

}  // namespace bedrivo::reports
