/*
 * Works out a project's costing over a period, writes the totals back to the project and its
 * subprojects, and formats the result as text or CSV. CalculateProjectCosting reads the project
 * row and its subprojects. It sums calendar hours and line-item cost per subproject with grouped
 * queries, then stores the sums as acc_hours and acc_cost, all inside one RunTransaction call. It
 * fills a ProjectCosting that CostingText and CostingCsv only read. ReportPeriodCosting gives the
 * default choice from the app-wide report period.
 */
#include "registers/projects/project_costing.h"

#include "db/connection.h"
#include "db/transaction_retry.h"
#include "foundation/app_context.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

namespace bedrivo::projects {

using namespace Qt::StringLiterals;

namespace {

// Expects the columns id, number, name, calc_hours, calc_cost in that order; the project and
// subproject queries both select in that shape. The acc fields stay 0 here and are filled later
// from the sums.
CostingRow ReadRow(const db::Result& r, int row) {
  CostingRow c;
  c.id = r.value(row, 0).toInt();
  c.number = r.value(row, 1).toString();
  c.name = r.value(row, 2).toString();
  c.calcHours = r.value(row, 3).toDouble();
  c.calcCost = r.value(row, 4).toDouble();
  return c;
}

// Sums by subproject id (0 and NULL: none); *total gets the sum of every row.
bool SumsBySubproject(db::Connection& c, const QString& sql, const QVariantList& params, QHash<int, double>* sums,
                      double* total, QString* why) {
  db::Result r;
  if (!c.queryParams(sql, params, r)) {
    *why = c.lastError();
    return false;
  }
  *total = 0;
  // Each result row is (group key, sum). toInt turns a NULL key into 0, so NULL and 0 land in the
  // same bucket. *sums is added to, not cleared. *total takes every row, including the
  // no-subproject bucket, so rows (0, 2.0) and (5, 3.0) give sums {0: 2, 5: 3} and a total of 5.
  for (int i = 0; i < r.rowCount(); ++i) {
    const double v = r.value(i, 1).toDouble();
    (*sums)[r.value(i, 0).toInt()] += v;
    *total += v;
  }
  return true;
}

// Fixed notation with the given decimals, e.g. Figure(7, 1) gives "7.0" and Figure(1234.5, 2)
// gives "1234.50".
QString Figure(double v, int decimals) { return QString::number(v, 'f', decimals); }

}  // namespace

// Copies the period strings as they are. withOrders and withPurchases keep their default false.
CostingChoice ReportPeriodCosting() {
  CostingChoice c;
  c.from = App().period.ReportPeriodFrom;
  c.to = App().period.ReportPeriodTo;
  return c;
}

bool CalculateProjectCosting(db::Connection& c, int projectId, const CostingChoice& choice, ProjectCosting* out,
                             QString* error) {
  // Both ends must parse as yyyy.MM.dd. Anything else, including an empty string, is refused
  // before any query runs.
  const QDate from = QDate::fromString(choice.from, u"yyyy.MM.dd"_s);
  const QDate to = QDate::fromString(choice.to, u"yyyy.MM.dd"_s);
  if (!from.isValid() || !to.isValid()) {
    *error = u"Ugyldig periode: "_s + choice.from + u" - "_s + choice.to;
    return false;
  }
  // The span runs from midnight of the first day to 23:59:59 of the last. A calendar row counts
  // only if it starts and ends inside it, so a row crossing either edge is left out.
  const QDateTime start(from, QTime(0, 0));
  const QDateTime end(to, QTime(23, 59, 59));
  // Lines on an offer or an invoice never count; NULL counts as none.
  QString lineCondition = u" AND IFNULL(offerid,0)=0 AND IFNULL(invoiceid,0)=0"_s;
  // Each unticked box adds one more exclusion to the item condition, e.g. with neither ticked,
  // lines with a nonzero orderid or poid are also dropped.
  if (!choice.withOrders) lineCondition += u" AND IFNULL(orderid,0)=0"_s;
  if (!choice.withPurchases) lineCondition += u" AND IFNULL(poid,0)=0"_s;

  ProjectCosting result;
  // The body reports failure by setting *why and returning. It resets result first, so each run of
  // it starts from an empty costing and never appends subprojects twice.
  auto body = [&](QString* why) {
    result = ProjectCosting();
    db::Result r;
    if (!c.queryParams(u"SELECT id,projectnumber,projectname,calc_hours,calc_cost FROM project WHERE id=?"_s,
                       {projectId}, r)) {
      *why = c.lastError();
      return;
    }
    if (r.rowCount() == 0) {
      *why = u"Finner ikke prosjektet"_s;
      return;
    }
    result.project = ReadRow(r, 0);
    // The same Result is reused; the project row was copied out just above.
    if (!c.queryParams(u"SELECT id,systemnumber,systemname,calc_hours,calc_cost FROM subproject WHERE project=? "
                       "ORDER BY systemnumber,id"_s,
                       {projectId}, r)) {
      *why = c.lastError();
      return;
    }
    for (int i = 0; i < r.rowCount(); ++i) result.subprojects << ReadRow(r, i);

    QHash<int, double> hours, cost;
    // Every calendar row of the project counts, whatever its kind.
    if (!SumsBySubproject(c,
                          u"SELECT systemid,SUM(IFNULL(hours,0)+IFNULL(hours_50,0)+IFNULL(hours_100,0)) FROM calendar "
                          "WHERE projectid=? AND time_from>=? AND time_to<=? GROUP BY systemid"_s,
                          {projectId, start, end}, &hours, &result.project.accHours, why))
      return;
    // The cost query splices lineCondition in before GROUP BY so the grouping covers only the
    // lines that count.
    if (!SumsBySubproject(c,
                          u"SELECT subprojectid,SUM(sumcost) FROM items WHERE projectid=? AND date>=? AND date<=?"_s +
                              lineCondition + u" GROUP BY subprojectid"_s,
                          {projectId, start, end}, &cost, &result.project.accCost, why))
      return;
    // The project totals include rows with no subproject, so they can exceed the sum of the
    // subproject figures.
    if (!c.execParams(u"UPDATE project SET acc_hours=?,acc_cost=? WHERE id=?"_s,
                      {result.project.accHours, result.project.accCost, projectId})) {
      *why = c.lastError();
      return;
    }
    // A subproject with no rows gets 0 from the hash's default value. It is still written, which
    // clears any earlier acc figures.
    for (CostingRow& s : result.subprojects) {
      s.accHours = hours.value(s.id);
      s.accCost = cost.value(s.id);
      if (!c.execParams(u"UPDATE subproject SET acc_hours=?,acc_cost=? WHERE id=?"_s, {s.accHours, s.accCost, s.id})) {
        *why = c.lastError();
        return;
      }
    }
  };
  // *out is written only after the transaction succeeded; on failure it keeps its old content and
  // *error holds the reason.
  if (!db::RunTransaction(c, u"Kalkulasjon prosjekt"_s, body, {}, error)) return false;
  *out = result;
  return true;
}

QString CostingText(const ProjectCosting& k, const CostingChoice& choice) {
  // Column widths are 14, 31, 10, 10, 14, 14. The name is cut to 30 so at least one space follows
  // it. Hours show one decimal, costs two. rightJustified does not truncate, so a very wide figure
  // shifts the rest of the line.
  auto line = [](const QString& number, const QString& name, double ch, double ah, double cc, double ac) {
    return number.leftJustified(14) + name.left(30).leftJustified(31) + Figure(ch, 1).rightJustified(10) +
           Figure(ah, 1).rightJustified(10) + Figure(cc, 2).rightJustified(14) + Figure(ac, 2).rightJustified(14) +
           QLatin1Char('\n');
  };
  QString t = u"Kalkulasjon prosjekt "_s + k.project.number + QLatin1Char('\n');
  // The dates are parsed again from the choice only for display as dd.MM.yyyy. An unparseable
  // string prints as empty.
  const QDate from = QDate::fromString(choice.from, u"yyyy.MM.dd"_s);
  const QDate to = QDate::fromString(choice.to, u"yyyy.MM.dd"_s);
  t += u"Periode: "_s + from.toString(u"dd.MM.yyyy"_s) + u" - "_s + to.toString(u"dd.MM.yyyy"_s) + QLatin1Char('\n');
  t += u"Nr."_s.leftJustified(14) + u"Navn"_s.leftJustified(31) + u"Kalk. timer"_s.rightJustified(10) +
       u"Reg. timer"_s.rightJustified(10) + u"Kalk. kost."_s.rightJustified(14) + u"Reg. kost"_s.rightJustified(14) +
       QLatin1Char('\n');
  for (const CostingRow& s : k.subprojects)
    t += line(s.number, s.name, s.calcHours, s.accHours, s.calcCost, s.accCost);
  // The last line puts "Totalt" in the number column and the project's own name and figures beside
  // it.
  t += line(u"Totalt"_s, k.project.name, k.project.calcHours, k.project.accHours, k.project.calcCost,
            k.project.accCost);
  return t;
}

QString CostingCsv(const ProjectCosting& k) {
  // Quotes a field and doubles inner quotes, e.g. a"b becomes "a""b". The figures go unquoted with
  // two decimals and a point.
  auto quoted = [](QString s) { return QLatin1Char('"') + s.replace(u"\""_s, u"\"\""_s) + QLatin1Char('"'); };
  auto row = [&](const QString& kind, const CostingRow& r) {
    return kind + QLatin1Char(';') + quoted(r.number) + QLatin1Char(';') + quoted(r.name) + QLatin1Char(';') +
           Figure(r.calcHours, 2) + QLatin1Char(';') + Figure(r.accHours, 2) + QLatin1Char(';') +
           Figure(r.calcCost, 2) + QLatin1Char(';') + Figure(r.accCost, 2) + QLatin1Char('\n');
  };
  QString t = u"type;nummer;navn;kalk_timer;reg_timer;kalk_kost;reg_kost\n"_s;
  t += row(u"prosjekt"_s, k.project);
  for (const CostingRow& s : k.subprojects) t += row(u"system"_s, s);
  return t;
}

}  // namespace bedrivo::projects
