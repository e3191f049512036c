/*
 * Reads the rows of the order, invoice, document, project, account and posting lists from the
 * database and turns them into engine printouts. Each Read function builds a SELECT from the
 * source's connection, filter and order and copies the result into plain row structs; each Prepare
 * function stores a title, sometimes LandscapeOnce, and a ReportProc lambda that holds its own
 * copy of the rows. When the engine runs ReportProc, the Print function clears the cancel mark,
 * draws the heads and walks the rows through the engine's text and page calls, starting a new page
 * when too few lines are left. Progress and stopping go through ListProgress, and ListCancelled
 * then keeps totals off a stopped list.
 */
#include "print/register_lists.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "foundation/date_text.h"
#include "foundation/number_text.h"
#include "print/engine.h"
#include "print/print_settings.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace bedrivo::print {

using namespace Qt::StringLiterals;

namespace {

// Rows between two progress reports.
constexpr int kProgressStep = 500;

QString dateText(const QVariant& v) {
  const QDate d = v.toDate();
  // A valid date prints with two-digit day and month and a four-digit year; anything else falls
  // back to the variant's own text.
  return d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : v.toString();
}

}  // namespace

bool ReadListRows(const ListSource& source, const QString& columns, const QString& table, db::Result* r, QString* error) {
  // The filter and order are put into the SQL as given, and left out when blank.
  QString sql = u"SELECT "_s + columns + u" FROM "_s + table;
  if (!source.filter.trimmed().isEmpty()) sql += u" WHERE "_s + source.filter;
  if (!source.order.trimmed().isEmpty()) sql += u" ORDER BY "_s + source.order;
  if (!source.connection || !source.connection->query(sql, *r)) {
    // With no connection there is no query: the fixed message takes the place of the connection's
    // last error.
    if (error) *error = source.connection ? source.connection->lastError() : u"Ingen forbindelse til databasen"_s;
    return false;
  }
  return true;
}

namespace {

bool readTwoColumns(const ListSource& source, const QString& columns, const QString& table, QList<SimpleListRow>* rows,
                    QString* error) {
  db::Result r;
  if (!ReadListRows(source, columns, table, &r, error)) return false;
  rows->clear();
  // Only the first two result columns are used, both as text.
  for (int i = 0; i < r.rowCount(); ++i) rows->append({r.value(i, 0).toString(), r.value(i, 1).toString()});
  return true;
}

QString money(double v) { return FormatThousands(100, 2, v); }
QString bodyFont() { return Settings().ReadString(u"Skriver_Font"_s); }

// Draws a text cut to the room before the next column.
void Fitted(int col, int room, const QString& text) { Text(col, FitText(text, room)); }

// The shaded heads of the order, production and invoice lists.
void ShadedHeading(const std::function<void()>& titles) {
  // The heads are bold 8 point in the body font from "Skriver_Font"; the font style is plain again
  // after the titles.
  SetFont(bodyFont(), 8);
  SetTextColour(Qt::black);
  SetFontStyle(true, false, false);
  NewLine(1);
  FrameToPageBottom();
  ShadeLine();
  titles();
  SetFillColour(Qt::white);
  SetFontStyle(false, false, false);
  NewLine(2);
}

// Walks n rows with the page-break rule of the lists: before every row but the first,
// when `linesNeeded` more lines do not fit, a new page with its heads. draw(i) prints
// row i; false from the progress stops the walk.
void WalkRows(int n, double linesNeeded, const std::function<void()>& newPageHeads, const std::function<void(int)>& draw) {
  // Reports (0, n) before the first row and (n, n) after the last one; in between every 500th row.
  ListProgress(0, n);
  for (int i = 0; i < n; ++i) {
    // With 1200 rows progress is asked before rows 500 and 1000; a stop returns before that row is
    // drawn and skips the final report, so callers check ListCancelled.
    if (i % kProgressStep == 0 && i > 0 && !ListProgress(i, n)) return;
    // No break is ever made before the first row, so the first page always gets at least that row
    // under its heads.
    if (i > 0 && PageFull(linesNeeded)) {
      NewPage();
      newPageHeads();
    }
    draw(i);
  }
  ListProgress(n, n);
}

// ---------------------------------------------------------------- order lists

void OrderHeads(OrderListKind kind) {
  const QString title = kind == OrderListKind::Production ? u"Produksjonsliste"_s
                        : kind == OrderListKind::Invoices ? u"Fakturaliste"_s
                                                          : u"Ordreliste"_s;
  PageHeader(title, true);
  ShadedHeading([kind] {
    if (kind == OrderListKind::Production) {
      Text(2, u"Nr."_s);
      Text(15, u"Startdato"_s);
      Text(32, u"Lev. dato"_s);
      Text(100, u"Navn"_s);
      Text(50, u"Personer"_s);
      Text(180, u"Tekst"_s);
      Text(145, u"Status"_s);
      return;
    }
    Text(2, u"Nummer"_s);
    Text(20, u"Dato"_s);
    Text(40, u"Navn"_s);
    Text(85, u"Tekst"_s);
    Text(140, u"Status"_s);
    // Only the kinds other than the plain order list show the price column.
    if (kind != OrderListKind::Orders) TextFromRight(2, u"Pris eks. mva"_s);
  });
}

void PrintOrderList(OrderListKind kind, const QList<OrderListRow>& rows) {
  ListStarted();
  OrderHeads(kind);
  double total = 0, cost = 0, vat = 0;
  int count = 0;
  // On the first page the rule falls before the 6th, 11th and later orders: row 0 leaves counter
  // at 1, and the check sees 5 at row 5.
  int counter = 1;  // production list: a dashed rule after every fifth order of a page
  const bool production = kind == OrderListKind::Production;
  WalkRows(
      static_cast<int>(rows.size()), 3,
      [kind, &counter] {
        OrderHeads(kind);
        counter = 1;
      },
      [&](int i) {
        const OrderListRow& r = rows[i];
        if (production) {
          if (i > 0) {
            if (counter % 5 == 0) DashedRule(0, 0);
            ++counter;
          }
          Fitted(2, 12, r.number);
          Text(15, r.startDate);
          Text(32, r.deliveryDate);
          Fitted(100, 44, r.company);
          // The persons column is one point smaller than the current font, never below 1, and the
          // size goes back to 8 afterwards.
          SetFontSize(std::max(1, Engine().Font.pointSize() - 1));
          Fitted(50, 49, r.persons);
          SetFontSize(8);
          Text(180, r.subject);
          Fitted(145, 34, r.status);
          NewLine(1);
          return;
        }
        const bool prices = kind != OrderListKind::Orders;
        Fitted(2, 17, r.number);
        Text(20, r.orderDate);
        Fitted(40, 44, r.company);
        Fitted(85, 54, r.subject);
        // Without a price column the status gets 60 of room instead of 30.
        Fitted(140, prices ? 30 : 60, r.status);
        if (prices) TextFromRight(2, money(r.total));
        // Sums are kept for every non-production kind but only printed below for the kinds that
        // get totals.
        total += r.total;
        cost += r.cost;
        vat += r.vat;
        ++count;
        NewLine(1);
      });
  // A stopped list gets no totals.
  if (ListCancelled()) return;
  NewLine(2);
  // The plain order list and the production list end here without totals.
  if (kind == OrderListKind::Orders || production) return;
  // The totals stay on the page of the rows they sum.
  if (PageFull(4)) {
    NewPage();
    OrderHeads(kind);
  }
  SetFontStyle(true, false, false);
  if (kind == OrderListKind::OrdersWithTotals) {
    Text(40, u"Total utpris eks. mva av totalt %1 poster:"_s.arg(count));
    TextFromRight(2, money(total));
    NewLine(1);
    Text(40, u"Kostpris"_s);
    TextFromRight(2, money(cost));
    NewLine(1);
    // The profit percent is of the selling total: total 2000 and cost 1500 give 25.0 %.
    Text(40, u"Fortjeneste  ("_s + FormatThousands(100, 1, ProfitPercent(total, cost)) + u"%)"_s);
    TextFromRight(2, money(total - cost));
  } else {
    // The other kinds with prices, the invoice list among them, show the VAT and the total
    // including VAT.
    Text(20, u"Total utpris eks. mva av totalt %1 poster:"_s.arg(count));
    TextFromRight(2, money(total));
    NewLine(1.5);
    Text(20, u"Herav moms: "_s);
    TextFromRight(2, money(vat));
    NewLine(1.5);
    Text(20, u"Total utpris inkl. mva "_s);
    TextFromRight(2, money(total + vat));
  }
  SetFontStyle(false, false, false);
  NewLine(1);
}

// ---------------------------------------------------------------- simple lists

void PrintSimpleList(const QString& title, const QString& head1, const QString& head2, int col2,
                     const QList<SimpleListRow>& rows) {
  ListStarted();
  Engine().AutoNewLine = true;
  int onPage = 0;
  const auto heads = [&] {
    PageHeader(title, true);
    SetFontStyle(true, false, true);
    Text(2, head1);
    Text(col2, head2);
    NewLine(1);
    SetFontStyle(false, false, false);
    onPage = 0;
    NewLine(0.75);  // the gap rule counts the heads as a row 0
  };
  heads();
  // Each row asks for 2 lines of room, otherwise a new page with its heads comes first.
  WalkRows(static_cast<int>(rows.size()), 2, heads, [&](int i) {
    Text(2, rows[i].first);
    Text(col2, rows[i].second);
    NewLine(1);
    // onPage counts rows since the last heads, so the 0.75-line gap follows every fifth row of a
    // page.
    if (++onPage % 5 == 0) NewLine(0.75);
  });
}

}  // namespace

// The source holds a pointer to the dataset's connection, taken as it is now, together with its
// filter and order.
ListSource SourceOf(const db::Dataset& table) { return {&table.connection(), table.filter(), table.order()}; }

// A zero total gives 0 instead of dividing by zero; total 200 and cost 150 give 25.
double ProfitPercent(double total, double cost) { return total == 0 ? 0 : (total - cost) / total * 100; }

bool ReadOrderListRows(const ListSource& source, bool invoices, QList<OrderListRow>* rows, QString* error) {
  const QString table = invoices ? u"invoice"_s : u"orders"_s;
  db::Result r;
  // Invoices have no start date or persons, so NULL stands in their place and both tables give the
  // same column positions; the table name is quoted with backquotes.
  if (!ReadListRows(source,
                u"ordernumber, orderdate, %1, deliverydate, "
                "(SELECT companyname FROM company WHERE company.id=%2.companyid), subject, status, %3, ordertotal, "
                "ordercost, orderVAT"_s.arg(invoices ? u"NULL"_s : u"startdate"_s, table,
                                            invoices ? u"NULL"_s : u"persons"_s),
                u"`"_s + table + u"`"_s, &r, error))
    return false;
  rows->clear();
  rows->reserve(r.rowCount());
  for (int i = 0; i < r.rowCount(); ++i) {
    const auto& v = r.row(i);
    // Columns by position: 0 number, 1 order date, 2 start date, 3 delivery date, 4 company, 5
    // subject, 6 status, 7 persons, 8 total, 9 cost, 10 VAT.
    rows->append({v[0].toString(), dateText(v[1]), dateText(v[2]), dateText(v[3]), v[4].toString(), v[5].toString(),
                  v[6].toString(), v[7].toString(), v[8].toDouble(), v[9].toDouble(), v[10].toDouble()});
  }
  return true;
}

void PrepareOrderListPrintout(OrderListKind kind, QList<OrderListRow> rows) {
  PrintEngine& e = Engine();
  e.PrintTitle = kind == OrderListKind::Production ? u"Produksjonsliste"_s
                 : kind == OrderListKind::Invoices ? u"Fakturaliste"_s
                                                   : u"Ordreliste"_s;
  // The lists need the width of a landscape sheet (on a portrait one the invoice list's
  // status would run into its amounts).
  e.LandscapeOnce = true;
  // The rows move into the lambda, so each run of ReportProc prints the same captured rows.
  e.ReportProc = [kind, rows = std::move(rows)] { PrintOrderList(kind, rows); };
}

QList<SimpleListRow> SimpleListRowsOf(db::Dataset& list, const QString& first, const QString& second) {
  QList<SimpleListRow> rows;
  // A dataset that is not open gives an empty list.
  if (!list.isOpen()) return rows;
  // The two field indexes are looked up once and every row is read by them as text.
  const int a = list.fieldIndex(first), b = list.fieldIndex(second);
  for (int i = 0; i < list.rowCount(); ++i) rows.append({list.valueAt(i, a).toString(), list.valueAt(i, b).toString()});
  return rows;
}

bool ReadDocumentListRows(const ListSource& source, QList<SimpleListRow>* rows, QString* error) {
  return readTwoColumns(source, u"id, subject"_s, u"document"_s, rows, error);
}

bool ReadProjectListRows(const ListSource& source, QList<SimpleListRow>* rows, QString* error) {
  return readTwoColumns(source, u"projectnumber, projectname"_s, u"project"_s, rows, error);
}

void PrepareDocumentListPrintout(QList<SimpleListRow> rows) {
  Engine().PrintTitle = u"Dokumentliste"_s;
  Engine().ReportProc = [rows = std::move(rows)] { PrintSimpleList(u"Dokumentliste"_s, u"ID"_s, u"Navn"_s, 15, rows); };
}

void PrepareProjectListPrintout(QList<SimpleListRow> rows) {
  Engine().PrintTitle = u"Prosjektliste"_s;
  Engine().ReportProc = [rows = std::move(rows)] {
    PrintSimpleList(u"Prosjektliste"_s, u"Prosjektnr."_s, u"Tekst"_s, 20, rows);
  };
}

// ---------------------------------------------------------------- ledger

bool ReadAccountListRows(const ListSource& source, QList<AccountListRow>* rows, QString* error) {
  db::Result r;
  // The columns give, in order, account, name, sum, budget, last year's sum and VAT type.
  if (!ReadListRows(source, u"account, accountname, sum, budget, lastyearsum, vattype"_s, u"accounts"_s, &r, error))
    return false;
  rows->clear();
  for (int i = 0; i < r.rowCount(); ++i) {
    const auto& v = r.row(i);
    rows->append({v[0].toInt(), v[1].toString(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(), v[5].toInt()});
  }
  return true;
}

bool ReadEntryListRows(const ListSource& source, QList<EntryListRow>* rows, QString* error) {
  db::Result r;
  // The company name comes from a subquery for each entry.
  if (!ReadListRows(source,
                u"entryno, entrydate, to_account, from_account, "
                "(SELECT companyname FROM company WHERE company.id=entries.companyid), entrytext, sum, vatsum, vatcode"_s,
                u"entries"_s, &r, error))
    return false;
  rows->clear();
  rows->reserve(r.rowCount());
  for (int i = 0; i < r.rowCount(); ++i) {
    const auto& v = r.row(i);
    rows->append({v[0].toInt(), v[1].toDate(), v[2].toInt(), v[3].toInt(), v[4].toString(), v[5].toString(),
                  v[6].toDouble(), v[7].toDouble(), v[8].toInt()});
  }
  return true;
}

namespace {

QString amount12(double v) { return FormatThousands(12, 2, v); }

void EntryHeads(bool balance) {
  // Only the balance list's heads set the third style flag; they swap the code and VAT columns for
  // balance and interest.
  SetFontStyle(true, false, balance);
  Text(2, u"Postering"_s);
  Text(19, u"Dato"_s);
  Text(40, u"Inn"_s);
  Text(49, u"Ut"_s);
  Text(59, u"Firma"_s);
  TextRight(130, u"Sum"_s);
  if (balance) {
    TextRight(155, u"Saldo"_s);
    TextRight(175, u"1% rente"_s);
  } else {
    TextRight(145, u"Kode"_s);
    TextRight(170, u"MVA"_s);
    TextRight(190, u"Inkl. MVA"_s);
    Text(195, u"Tekst"_s);
  }
  NewLine(1);
  SetFontStyle(false, false, false);
}

// The total page count once the first page is full: the later pages hold as many rows.
void CountPages(int rowsInAll, int rowsOnFirstPage) {
  PrintEngine& e = Engine();
  // Set only once, at the first page break, from the rows that fitted on page 1: 230 rows at 50 a
  // page give (230 + 49) / 50 = 5 pages.
  if (e.PageCount == 0 && rowsOnFirstPage > 0) e.PageCount = (rowsInAll + rowsOnFirstPage - 1) / rowsOnFirstPage;
}

void PrintPostingList(const QList<EntryListRow>& rows) {
  ListStarted();
  PageHeader(u"Posteringsliste"_s, true);
  Engine().AutoNewLine = true;
  EntryHeads(false);
  int onPage = 0;
  const int n = static_cast<int>(rows.size());
  WalkRows(
      n, 2,
      [&] {
        // Runs before onPage is reset, so it sees the row count of the page just filled.
        CountPages(n, onPage);
        PageHeader(u"Posteringsliste"_s, true);
        EntryHeads(false);
        onPage = 0;
      },
      [&](int i) {
        const EntryListRow& r = rows[i];
        Text(2, QString::number(r.entryNo));
        Text(19, r.date.toString(u"dd.MM.yyyy"_s));
        Text(40, QString::number(r.toAccount));
        Text(49, QString::number(r.fromAccount));
        Text(59, FitText(r.company, 50));
        TextRight(130, amount12(r.sum));
        TextRight(145, QString::number(r.vatCode));
        TextRight(170, amount12(r.vatSum));
        TextRight(190, amount12(r.sum + r.vatSum));
        Text(195, r.text);
        NewLine(1);
        ++onPage;
      });
}


void PrintChartOfAccounts(const QList<AccountListRow>& rows) {
  ListStarted();
  PageHeader(u"Kontoplan"_s, true);
  Engine().AutoNewLine = true;
  // A fixed-pitch font keeps the fixed-width amounts in columns.
  SetFont(u"Courier"_s, Engine().Font.pointSize());
  const auto heads = [] {
    Text(1, u"Nr."_s);
    Text(15, u"Tekst"_s);
    TextFromRight(80, u"Sum"_s);
    TextFromRight(50, u"Budsjett"_s);
    TextFromRight(20, u"Forrige år"_s);
    NewLine(1);
  };
  heads();
  int onPage = 0;
  bool printedAny = false;
  for (const AccountListRow& r : rows) {
    // Accounts with zero sum, budget and last year's sum are not printed.
    if (r.sum != 0 || r.budget != 0 || r.lastYearSum != 0) {
      // The break comes before a row that does not fit, so the heads never end a page.
      if (printedAny && PageFull(2)) {
        NewPage();
        heads();
        onPage = 0;
      }
      Text(1, QString::number(r.account));
      Text(15, FitText(r.name, 60));
      TextFromRight(80, amount12(r.sum));
      TextFromRight(50, amount12(r.budget));
      TextFromRight(20, FormatThousands(15, 2, r.lastYearSum));
      NewLine(1);
      ++onPage;
      printedAny = true;
    }
    // The gap rule runs for every account, printed or not.
    if (onPage % 5 == 0) NewLine(0.75);
  }
}

double signedAmount(int account, const EntryListRow& r) {
  // An entry adds its sum including VAT when it goes to the account and subtracts it otherwise:
  // sum 100 with VAT 25 gives +125 or −125.
  return r.toAccount == account ? r.sum + r.vatSum : -(r.sum + r.vatSum);
}

void PrintBalanceList(int account, const QList<EntryListRow>& rows, const QString& from, const QString& to,
                      const QDateTime& printed) {
  ListStarted();
  const QString title = u"Saldoliste konto "_s + QString::number(account);
  // The range is worked out over all rows before printing, since every page's heads show it.
  const BalanceRange range = BalanceRangeOf(account, rows);
  // One year's 1 % spread over 365 days: a balance of 36500 earns 1 a day.
  constexpr double kDailyRate = 0.01 / 365;
  Engine().AutoNewLine = true;
  int onPage = 0;
  const auto heads = [&] {
    PageHeader(title, true);
    ListLine(u"Posteringer for perioden "_s + SwapDateOrder(from) + u" til "_s + SwapDateOrder(to) + u", utskrift "_s +
             printed.toString(u"dd.MM.yyyy hh:mm:ss"_s));
    ListLine(u"Saldo fra "_s + money(range.lowest) + u" til "_s + money(range.highest) + u", variasjon "_s +
             money(range.highest - range.lowest));
    NewLine(2);
    EntryHeads(true);
    onPage = 0;
  };
  heads();
  double balance = 0, interest = 0, previousBalance = 0;
  QDate previousDate;
  const int n = static_cast<int>(rows.size());
  WalkRows(
      n, 2,
      [&] {
        CountPages(n, onPage);
        heads();
      },
      [&](int i) {
        const EntryListRow& r = rows[i];
        const double amount = signedAmount(account, r);
        balance += amount;
        Text(2, QString::number(r.entryNo));
        Text(19, r.date.toString(u"dd.MM.yyyy"_s));
        Text(40, QString::number(r.toAccount));
        Text(49, QString::number(r.fromAccount));
        Text(59, FitText(r.company, 50));
        TextRight(130, amount12(amount));
        TextRight(155, amount12(balance));
        // The interest adds the previous balance's daily share for every day up to this entry,
        // while the column shows one day's share; 36500 held for 10 days adds 10 and shows 1.00.
        if (i > 0) {
          interest += previousDate.daysTo(r.date) * previousBalance * kDailyRate;
          TextRight(175, amount12(previousBalance * kDailyRate));
        }
        NewLine(1);
        ++onPage;
        previousDate = r.date;
        previousBalance = balance;
      });
  // The total interest lands in the interest column of the line after the last row.
  if (!ListCancelled()) TextRight(175, amount12(interest));
}

// A zero budget gives 0 %.
QString percent(double sum, double budget) { return FormatThousands(100, 1, budget == 0 ? 0 : sum / budget * 100); }

void PrintResultReport(const QList<AccountListRow>& rows, const QString& from, const QString& to, const QString& year,
                       const QDateTime& printed) {
  ListStarted();
  PageHeader(u"Regnskap"_s, true);
  const int size = Engine().Font.pointSize();
  // The period line is printed in Arial; the table below switches to Courier at the same size.
  SetFont(u"Arial"_s, size);
  Engine().AutoNewLine = true;
  ListLine(u"REGNSKAP I PERIODEN FRA "_s + SwapDateOrder(from) + u" TIL "_s + SwapDateOrder(to) + u"  VALGT ÅR:"_s + year +
           u"  UTSKRIFT:"_s + printed.toString(u"dd.MM.yyyy hh:mm:ss"_s));
  NewLine(2);
  SetFont(u"Courier"_s, size);
  const auto heads = [] {
    SetFontStyle(true, false, true);
    Text(0, u"Nr."_s);
    Text(10, u"Tekst"_s);
    TextRight(95, u"sum"_s);
    TextRight(135, u"budsjett"_s);
    TextRight(150, u"%"_s);
    NewLine(1);
    SetFontStyle(false, false, false);
  };
  heads();
  QList<AccountListRow> sorted = rows;
  // stable_sort keeps rows with equal account numbers in their input order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const AccountListRow& a, const AccountListRow& b) { return a.account < b.account; });
  double v4 = 0, v1 = 0, resultSum = 0, resultBudget = 0, assets = 0, debts = 0;
  // Prints the non-zero accounts in g's number range and a bold total line, and returns the
  // group's sum and budget; zero-sum accounts still count in the budget and VAT sums.
  const auto group = [&](const ResultGroup& g) {
    double s = 0, bu = 0;
    SetBold(false);
    for (const AccountListRow& r : sorted) {
      if (r.account < g.from || r.account > g.to) continue;
      s += r.sum;
      bu += r.budget;
      // The sums of VAT types 4 and 1 are gathered across all groups for the VAT lines at the end.
      if (r.vatType == 4) v4 += r.sum;
      if (r.vatType == 1) v1 += r.sum;
      if (r.sum == 0) continue;
      // An account row asks for 2 lines of room, the total line after the rows for 3.
      if (PageFull(2)) {
        NewPage();
        heads();
      }
      Text(0, QString::number(r.account));
      Text(10, FitText(r.name, 60));
      TextRight(95, money(r.sum));
      TextRight(135, money(r.budget));
      TextRight(150, percent(r.sum, r.budget));
      NewLine(1);
    }
    if (PageFull(3)) {
      NewPage();
      heads();
    }
    SetBold(true);
    Text(10, QString::fromUtf8(g.label));
    TextRight(95, money(s));
    TextRight(135, money(bu));
    TextRight(150, percent(s, bu));
    NewLine(2);
    return std::pair{s, bu};
  };
  const QList<ResultGroup>& groups = ResultGroups();
  // The first four of ResultGroups make up the result.
  for (int i = 0; i < 4; ++i) {
    const auto [s, bu] = group(groups[i]);
    resultSum += s;
    resultBudget += bu;
  }
  // Four lines are asked for so the result line and the gap after it stay together.
  if (PageFull(4)) {
    NewPage();
    heads();
  }
  SetBold(true);
  Text(10, u"RESULTAT"_s);
  TextRight(95, money(resultSum));
  TextRight(135, FormatThousands(15, 2, resultBudget));
  TextRight(150, percent(resultSum, resultBudget));
  NewLine(3);
  // The groups at positions 4 and 5 print after the result; only their sums are kept, as assets
  // and debts.
  assets = group(groups[4]).first;
  debts = group(groups[5]).first;
  // out is a quarter of v4 and in a quarter of v1: v4 = 1000 gives out = 250; due adds the two.
  const double out = v4 * 1.25 - v4, in = v1 * 1.25 - v1, due = out + in;
  // Six lines are asked for so the VAT lines and the equity line share a page.
  if (PageFull(6)) {
    NewPage();
    heads();
  }
  SetBold(false);
  Text(0, u"2700"_s);
  Text(10, u"Utgående MVA"_s);
  TextRight(95, FormatThousands(100, 1, out));
  NewLine(1);
  Text(0, u"2710"_s);
  Text(10, u"Inngående MVA"_s);
  TextRight(95, FormatThousands(100, 1, in));
  NewLine(1);
  Text(10, u"Skyldig MVA"_s);
  TextRight(95, FormatThousands(100, 1, due));
  NewLine(2);
  SetBold(true);
  Text(10, u"EGENKAPITAL"_s);
  // Equity is assets less debts less the VAT due.
  TextRight(95, amount12(assets - debts - due));
  SetBold(false);
}

}  // namespace

void PrepareChartOfAccountsPrintout(QList<AccountListRow> rows) {
  Engine().PrintTitle = u"Kontoplan"_s;
  Engine().ReportProc = [rows = std::move(rows)] { PrintChartOfAccounts(rows); };
}

void PreparePostingListPrintout(QList<EntryListRow> rows) {
  Engine().PrintTitle = u"Posteringsliste"_s;
  // Its columns reach 195 mm and beyond: a landscape sheet.
  Engine().LandscapeOnce = true;
  Engine().ReportProc = [rows = std::move(rows)] { PrintPostingList(rows); };
}

BalanceRange BalanceRangeOf(int account, const QList<EntryListRow>& rows) {
  BalanceRange range;
  double balance = 0;
  for (int i = 0; i < rows.size(); ++i) {
    balance += signedAmount(account, rows[i]);
    // The first row's balance starts both bounds; running balances 100, −50, 30 give lowest −50
    // and highest 100, and no rows leave the BalanceRange defaults.
    range.lowest = i == 0 ? balance : std::min(range.lowest, balance);
    range.highest = i == 0 ? balance : std::max(range.highest, balance);
  }
  return range;
}

void PrepareBalanceListPrintout(int account, QList<EntryListRow> rows, const QString& periodFrom,
                                const QString& periodTo, const QDateTime& printed) {
  Engine().PrintTitle = u"Saldoliste konto "_s + QString::number(account);
  Engine().LandscapeOnce = true;
  // [=] copies the account, the period texts and the print time into the lambda next to the moved
  // rows.
  Engine().ReportProc = [=, rows = std::move(rows)] { PrintBalanceList(account, rows, periodFrom, periodTo, printed); };
}

const QList<ResultGroup>& ResultGroups() {
  // The two cost groups share out 5000-8999 without overlap.
  static const QList<ResultGroup> groups = {
      {"salg", 3000, 3999},           {"varekjøp", 4000, 4999}, {"andre kostnader", 5000, 7999},
      {"finanskostnader", 8000, 8999}, {"eiendeler", 1000, 1999}, {"gjeld", 2000, 2999},
  };
  return groups;
}

void PrepareResultReportPrintout(QList<AccountListRow> rows, const QString& periodFrom, const QString& periodTo,
                                 const QString& year, const QDateTime& printed) {
  // Started as "Resultatregnskap"; its page header says "Regnskap".
  Engine().PrintTitle = u"Resultatregnskap"_s;
  Engine().ReportProc = [=, rows = std::move(rows)] { PrintResultReport(rows, periodFrom, periodTo, year, printed); };
}

}  // namespace bedrivo::print
