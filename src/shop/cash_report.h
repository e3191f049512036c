#pragma once
// The cash report: the counter-sale lines of a period summed by its own query (the line
// query and its filter are left alone). Cash is payment mark 1, card 2; lines without a
// mark (a sale rung up but not paid) are shown apart and are in neither.
#include <QDate>
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::shop {

struct CashReport {
  QDate from, to;
  int seller = 0;  // staff id of the lines' `user`; 0 every seller
  double sum = 0, total = 0;  // excluding and including VAT
  double cash = 0, card = 0, unpaid = 0;  // including VAT
  int sales = 0;                          // distinct sale numbers
  int lines = 0;
  qint64 lowest = 0, highest = 0;
  double items = 0;  // Σ itemcount
  double vat() const { return total - sum; }
};

// Reads the figures of the lines with usertag > 0 dated from..to (whole days), of one
// seller when `seller` > 0. False with *error when the query fails.
bool ReadCashReport(db::Connection& c, const QDate& from, const QDate& to, int seller, CashReport* report,
                    QString* error);

// The report as label/value rows, the way the printout and bedrivo-cli show it.
struct ReportRow {
  QString label, value;
};
QList<ReportRow> CashReportRows(const CashReport& r);
// "<from> - <to>", only "<from>" when both are the same day (DD.MM.YYYY).
QString CashReportPeriodText(const CashReport& r);

}  // namespace bedrivo::shop
