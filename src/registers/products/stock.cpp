/*
 * Runs the stock commands of the product register against one stock table: table-wide resets,
 * applying a counted-quantities file, the stock status with its printout, and the consumption
 * summary built from items. Each function that reads or writes the table first passes it through
 * StockTableProblem, then works through the Connection with bound parameters. The writing
 * functions do their work inside a TransactionGuard. ResetStock wraps RunStockReset with the
 * rights check, a pending edit, the question and a refresh of the product dataset.
 * ComputeStockStatus fills a StockStatus that StockStatusRows formats and
 * PrepareStockStatusPrintout hands to the print engine. RunConsumption opens ProductCountQuery on
 * the SQL that ConsumptionSql builds after checking the period and order column.
 */
#include "registers/products/stock.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "db/wait_cursor.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/date_text.h"
#include "foundation/encodings.h"
#include "foundation/input_checks.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "print/engine.h"
#include "registers/products/stock_tables.h"

#include <QRegularExpression>
#include <cmath>

namespace bedrivo::products {

using namespace Qt::StringLiterals;

namespace {

// Reads the first row's column as a double; the sum columns it is used on are wrapped in IFNULL,
// so an empty table gives 0.
double num(const db::Result& r, int column) { return r.value(0, column).toDouble(); }

// Text right-aligned so that it ends at column `col` (millimetres from the origin).
void TextRightAt(int col, const QString& text) {
  // The pixels-per-millimetre scale is measured over 1000 mm; a scale of 0 makes the text width
  // count as 0 mm, so the text then starts at col.
  const double pxPerMm = print::MmToPx(1000) / 1000.0;
  const double mm = pxPerMm > 0 ? print::TextWidthPx(text) / pxPerMm : 0;
  // Start column is col minus the text width, rounded, one millimetre further left; e.g. col 50
  // and a 12.3 mm text give lround(37.7) - 1 = 37.
  print::Text(static_cast<int>(std::lround(col - mm)) - 1, text);
}

}  // namespace

QString StockResetCaption(StockReset kind) {
  switch (kind) {
    case StockReset::MarkCounted: return u"Sett varelager som opptelt verdi"_s;
    case StockReset::ToZero: return u"Sett varelager til 0"_s;
    case StockReset::BackToCounted: return u"Sett varelager tilbake til opptelt verdi"_s;
  }
  // Reached only for a value outside the three enumerators.
  return QString();
}

QString StockResetQuestion(StockReset kind, qint64 rows, const QString& table) {
  QString q;
  switch (kind) {
    case StockReset::MarkCounted: q = u"Vil du sette varelageret som opptelt verdi?"_s; break;
    case StockReset::ToZero: q = u"Vil du sette varelageret til 0?"_s; break;
    case StockReset::BackToCounted: q = u"Vil du sette varelageret tilbake til opptelt verdi?"_s; break;
  }
  // The row count is the whole table's, matching the UPDATE, which has no WHERE.
  return q + u"\n\nDette gjelder alle %1 varer i tabellen %2, ikke bare de som vises i listen."_s.arg(rows).arg(table);
}

// Builds one UPDATE without WHERE, so every row of the table changes; only MarkCounted binds a
// parameter, today at midnight.
bool RunStockReset(db::Connection& c, const QString& table, StockReset kind, const QDate& today, qint64* changed,
                   QString* error) {
  const QString problem = StockTableProblem(c, table);
  if (!problem.isEmpty()) {
    *error = problem;
    return false;
  }
  const QString t = db::SqlIdent(table);
  QString sql;
  QVariantList params;
  switch (kind) {
    case StockReset::MarkCounted:
      sql = u"UPDATE "_s + t + u" SET inrecentstock=instock, inrecentstockdate=?"_s;
      params << QDateTime(today, QTime(0, 0));
      break;
    case StockReset::ToZero: sql = u"UPDATE "_s + t + u" SET instock=0"_s; break;
    // IFNULL makes a product that was never counted go to 0 instead of NULL.
    case StockReset::BackToCounted: sql = u"UPDATE "_s + t + u" SET instock=IFNULL(inrecentstock,0)"_s; break;
  }
  db::TransactionGuard tx(c);
  const bool ok = tx.ok() && c.execParams(sql, params);
  // The count is read before the commit and is 0 when execution failed; changed may be null.
  if (changed) *changed = ok ? static_cast<qint64>(c.affectedRows()) : 0;
  // A failed statement and a failed commit are handled alike: the connection's error is returned
  // and the SQL is logged.
  if (!ok || !tx.commit()) {
    *error = c.lastError();
    WriteLog(u"SQL ERROR: "_s + sql);
    return false;
  }
  WriteLog(StockResetCaption(kind) + u": "_s + table);
  return true;
}

bool ResetStock(db::DatabaseModule& dm, StockReset kind) {
  db::Dataset& products = dm.ProductTable();
  if (!db::CanAdmin(u"product"_s)) {
    ShowFailure(u"Du har ikke tilgang til lagerjusteringer (A på product)"_s);
    return false;
  }
  // A row still in edit state is posted first, so its values reach the table before the table-wide
  // UPDATE; a failed post stops everything.
  if (products.isEditing() && !products.post()) {
    ShowFailure(products.lastError());
    return false;
  }
  const QString table = products.tableName();
  db::Result r;
  qint64 rows = 0;
  // A failed count does not stop the command; the question then shows 0 products.
  if (dm.connection().query(u"SELECT COUNT(*) FROM "_s + db::SqlIdent(table), r)) rows = r.value(0, 0).toLongLong();
  bool ok = false;
  // The second argument makes No the default answer.
  if (AskYesNo(StockResetQuestion(kind, rows, table), false)) {
    QString error;
    db::WaitCursor wait;
    ok = RunStockReset(dm.connection(), table, kind, QDate::currentDate(), nullptr, &error);
    if (!ok) ShowFailure(StockResetCaption(kind) + u" feilet: "_s + error);
  }
  // The dataset is re-read after No and after a failure too, so the list matches the table.
  if (products.isOpen()) products.refresh();
  return ok;
}

bool CountStockFromFile(db::Connection& c, const QString& table, const QString& file, const QDate& today,
                        StockCountResult* result, QString* error) {
  *result = StockCountResult();
  const QString problem = StockTableProblem(c, table);
  if (!problem.isEmpty()) {
    *error = problem;
    return false;
  }
  QByteArray bytes;
  // ReadFileLimited fills error itself when the file is missing or too large.
  if (!ReadFileLimited(file, kMaxImportFile, &bytes, error)) return false;
  // Splitting on \n alone is enough for CRLF files, since each line is trimmed before use.
  const QStringList lines = DecodeText(bytes).split(QLatin1Char('\n'));
  static const QRegularExpression sep(u"[,;\t ]"_s);
  const QString t = db::SqlIdent(table);
  // All lines share one transaction: an SQL error returns before the commit, while bad lines are
  // only listed and skipped.
  db::TransactionGuard tx(c);
  if (!tx.ok()) {
    *error = c.lastError();
    return false;
  }
  const QDateTime counted(today, QTime(0, 0));
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty()) continue;
    const QString lineNo = u"linje %1: "_s.arg(i + 1);
    // The line's first separator is the file's; a decimal comma after ";" stays a comma.
    const qsizetype at = line.indexOf(sep);
    const QString code = at < 0 ? line : line.left(at).trimmed();
    // The quantity is the text after the separator up to the next occurrence of that same
    // character: "1234;2,5" gives code 1234 and "2,5", while "1234,2,5" gives "2".
    const QString qtyText = at < 0 ? QString() : line.mid(at + 1).section(line[at], 0, 0).trimmed();
    double qty = 0;
    QString why;
    // A line without a separator has an empty quantity and lands here.
    if (code.isEmpty() || qtyText.isEmpty()) {
      result->problems << lineNo + u"mangler varenummer eller antall: "_s + line;
      continue;
    }
    if (!ParseInputNumber(qtyText, &qty, &why)) {
      result->problems << lineNo + why;
      continue;
    }
    // Shared by the update by product code and the update by EAN; both bind qty twice, then the
    // date.
    const QString set = u"UPDATE "_s + t + u" SET instock=?, inrecentstock=?, inrecentstockdate=? WHERE "_s;
    if (!c.execParams(set + u"productcode=?"_s, {qty, qty, counted, code})) {
      *error = c.lastError();
      return false;
    }
    if (c.affectedRows() == 0) {
      // Unchanged or not there: the code decides, then the EAN.
      db::Result r;
      if (!c.queryParams(u"SELECT id FROM "_s + t + u" WHERE productcode=? LIMIT 1"_s, {code}, r)) {
        *error = c.lastError();
        return false;
      }
      if (r.rowCount() == 0) {
        // Only the lowest id with that EAN is updated; the inner SELECT is wrapped in a derived
        // table because MySQL does not let an UPDATE select from its own table directly.
        if (!c.execParams(set + u"id=(SELECT id FROM (SELECT MIN(id) AS id FROM "_s + t +
                              u" WHERE EAN=?) AS e)"_s,
                          {qty, qty, counted, code})) {
          *error = c.lastError();
          return false;
        }
        // When the EAN update changed nothing, a lookup decides between "already equal" and
        // "unknown"; a failed lookup also lists the line as unknown instead of aborting.
        if (c.affectedRows() == 0 &&
            (!c.queryParams(u"SELECT id FROM "_s + t + u" WHERE EAN=? LIMIT 1"_s, {code}, r) || r.rowCount() == 0)) {
          result->problems << lineNo + u"ukjent varenummer "_s + code;
          continue;
        }
      }
    }
    // Counts every line whose product was found, whether or not its values changed.
    ++result->counted;
  }
  if (!tx.commit()) {
    *error = c.lastError();
    return false;
  }
  // The summary and each problem line go to the log after the commit.
  WriteLog(u"Varetelling fra "_s + file + u": %1 varer talt, %2 linjer med feil"_s.arg(result->counted).arg(result->problems.size()));
  for (const QString& p : result->problems) WriteLog(u"ADVARSEL: varetelling "_s + p);
  return true;
}

bool ComputeStockStatus(db::Connection& c, const QString& table, const QString& filter, StockStatus* s,
                        QString* error) {
  *s = StockStatus();
  const QString problem = StockTableProblem(c, table);
  if (!problem.isEmpty()) {
    *error = problem;
    return false;
  }
  const QString t = db::SqlIdent(table);
  db::Result f, a;
  // The filter is inserted as SQL text inside parentheses; a blank filter means no WHERE.
  const QString where = filter.trimmed().isEmpty() ? QString() : u" WHERE ("_s + filter + u")"_s;
  // The first query sums the filtered rows, including zero and negative stock; the second runs
  // over the whole table, and its stock sums keep only instock > 0. Comparisons inside SUM count
  // the rows where they are true. For the stock value, real_cost 200, value 80 and instock 3 give
  // 200/100*80*3 = 480; with value 0 or NULL they give 600.
  if (!c.query(u"SELECT COUNT(*), IFNULL(SUM(instock*real_cost),0), IFNULL(SUM(instock*weight),0) FROM "_s + t +
                   where,
               f) ||
      !c.query(u"SELECT COUNT(*), IFNULL(SUM(user_favorite=1),0), IFNULL(SUM(minstock>0),0), "
               "IFNULL(SUM(instock>0),0), "
               "IFNULL(SUM(IF(instock>0, instock*real_cost, 0)),0), "
               "IFNULL(SUM(IF(instock>0, real_cost/100*IF(IFNULL(value,0)=0,100,value)*instock, 0)),0), "
               "IFNULL(SUM(IF(instock>0, instock*price, 0)),0), "
               "IFNULL(SUM(IF(instock>0, instock*weight, 0)),0) FROM "_s +
                   t,
               a)) {
    *error = c.lastError();
    return false;
  }
  s->filterRows = f.value(0, 0).toLongLong();
  s->filterCost = num(f, 1);
  s->filterWeight = num(f, 2);
  s->all = a.value(0, 0).toLongLong();
  s->favourites = a.value(0, 1).toLongLong();
  s->stocked = a.value(0, 2).toLongLong();
  s->inStock = a.value(0, 3).toLongLong();
  s->stockCost = num(a, 4);
  s->stockValue = num(a, 5);
  s->saleValue = num(a, 6);
  s->stockWeight = num(a, 7);
  return true;
}

QList<StockStatusRow> StockStatusRows(const StockStatus& s) {
  const auto count = [](qint64 n) { return QString::number(n); };
  // FormatThousands pads to width 12, which trimmed() removes; amounts get two decimals, weights
  // none.
  const auto kr = [](double v) { return FormatThousands(12, 2, v).trimmed(); };
  const auto kg = [](double v) { return FormatThousands(12, 0, v).trimmed(); };
  // The labels double as keys that the printout looks up with find.
  return {{u"Varer i filterutvalg"_s, count(s.filterRows), u"stk"_s},
          {u"Kostpris filterutvalg"_s, kr(s.filterCost), u"Kr"_s},
          {u"Vekt filterutvalg"_s, kg(s.filterWeight), u"Kg"_s},
          {u"Varer i vareregisteret"_s, count(s.all), u"stk"_s},
          {u"Favorittvarer"_s, count(s.favourites), u"stk"_s},
          {u"Lagervare"_s, count(s.stocked), u"stk"_s},
          {u"Varer på lager"_s, count(s.inStock), u"stk"_s},
          {u"Kostpris varelager"_s, kr(s.stockCost), u"Kr"_s},
          {u"Varelagerverdi"_s, kr(s.stockValue), u"Kr"_s},
          {u"Salgsverdi varelager"_s, kr(s.saleValue), u"Kr"_s},
          {u"Vekt varelager"_s, kg(s.stockWeight), u"Kg"_s}};
}

void PrepareStockStatusPrintout(const StockStatus& s, const QDate& today) {
  print::Engine().PrintTitle = u"Varelagerstatus"_s;
  // s and today are captured by value, so the callback still works after the caller returns.
  print::Engine().ReportProc = [s, today] {
    const QList<StockStatusRow> rows = StockStatusRows(s);
    // An unknown label yields an empty row, which prints blank text.
    const auto find = [&rows](const QString& label) {
      for (const StockStatusRow& r : rows)
        if (r.label == label) return r;
      return StockStatusRow();
    };
    const auto group = [&find](const QStringList& labels) {
      for (int i = 0; i < labels.size(); ++i) {
        const StockStatusRow r = find(labels[i]);
        print::Text(0, r.label);
        // The value ends at 50 mm and the unit starts at 53 mm, so values line up on their right
        // edge.
        TextRightAt(50, r.value);
        print::Text(53, r.unit);
        // The gap comes only between rows, not after the last row of a group.
        if (i + 1 < labels.size()) print::NewLine(2);
      }
    };
    print::PageHeader(u"Varelagerstatus"_s, true);
    print::NewLine(2);
    print::Text(2, u"Dato: "_s + today.toString(u"dd.MM.yyyy"_s));
    print::NewLine(5);
    // The printout shows only these seven rows; the filter and weight rows appear only in the rows
    // list.
    group({u"Varer i vareregisteret"_s, u"Favorittvarer"_s, u"Varer på lager"_s, u"Lagervare"_s});
    print::NewLine(4);
    group({u"Kostpris varelager"_s, u"Varelagerverdi"_s, u"Salgsverdi varelager"_s});
  };
}

QString ConsumptionCaption(ConsumptionLink link) {
  switch (link) {
    case ConsumptionLink::All: return u"Forbruk av varer"_s;
    case ConsumptionLink::Invoice: return u"Forbruk fakturerte varer"_s;
    case ConsumptionLink::Purchase: return u"Forbruk innkjøpte varer"_s;
    case ConsumptionLink::Offer: return u"Forbruk tilbudte varer"_s;
    case ConsumptionLink::Order: return u"Forbruk varer i ordre"_s;
  }
  return QString();
}

QString ConsumptionSql(const QString& from, const QString& to, ConsumptionLink link, const QString& orderColumn) {
  static const QStringList orders = {u"varenummer"_s, u"varelinjer"_s, u"antall"_s, u"tekst"_s};
  // Both dates must parse as yyyy.MM.dd; any other form makes the function return empty.
  const QDate f = QDate::fromString(from, u"yyyy.MM.dd"_s), t = QDate::fromString(to, u"yyyy.MM.dd"_s);
  if (!f.isValid() || !t.isValid() || !orders.contains(orderColumn)) return QString();
  // Indexed by the enum's value, so the order must stay All, Invoice, Purchase, Offer, Order; All
  // maps to an empty column and adds no link condition.
  static const char* links[] = {"", "invoiceid", "poid", "offerid", "orderid"};
  const QString column = QString::fromLatin1(links[static_cast<int>(link)]);
  // The to-date is bound as text with 23:59:59, so items from the whole last day are included.
  // orderColumn is appended verbatim, which is why it must be one of the four aliases.
  return u"select productcode as varenummer,COUNT(*) as varelinjer, sum(itemcount) as antall, producttext as tekst "
         "from items WHERE (date>="_s +
         db::SqlDate(f) + u" AND date<="_s + db::SqlText(t.toString(u"yyyy.MM.dd"_s) + u" 23:59:59"_s) + u") "_s +
         (column.isEmpty() ? QString() : u"AND "_s + column + u">0 "_s) + u"GROUP by productcode ORDER by "_s +
         orderColumn + u" DESC"_s;
}

bool RunConsumption(db::DatabaseModule& dm, ConsumptionLink link, const QString& orderColumn, QString* error) {
  const PeriodContext& p = App().period;
  const QString sql = ConsumptionSql(p.ReportPeriodFrom, p.ReportPeriodTo, link, orderColumn);
  if (sql.isEmpty()) {
    *error = u"Ugyldig periode "_s + p.ReportPeriodFrom + u" - "_s + p.ReportPeriodTo;
    return false;
  }
  db::Dataset& q = dm.ProductCountQuery();
  // The query is closed before setSql, so the new SQL is used when it reopens.
  q.close();
  q.setSql(sql);
  if (q.open()) return true;
  *error = q.lastError();
  return false;
}

}  // namespace bedrivo::products
