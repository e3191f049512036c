#pragma once
// The list printouts of the registers and the ledger: "Ordreliste", "Produksjonsliste",
// "Fakturaliste", "Dokumentliste", "Prosjektliste", "Kontoplan", "Posteringsliste",
// "Saldoliste konto <n>" and "Regnskap".
//
// Each reads its rows once with one query over the list's table, under the filter and
// order its list screen has set (a ListSource), and never moves nor re-filters the shared
// table: nothing has to be put back afterwards. Prepare* sets the engine's job title and
// paint procedure (then PrintNow, the preview or a surface).
//
// Page breaks come before a row that would not fit (never after the last row), so no row
// lands below the bottom margin and no page holds only its heads.
#include "print/list_progress.h"

#include <QDate>
#include <QList>
#include <QString>

namespace bedrivo::db {
class Connection;
class Dataset;
class Result;
}  // namespace bedrivo::db

namespace bedrivo::print {

// Where a list's rows come from: a table under a condition and an order (both may be
// empty). The texts are SQL the program built (the list screen's filter), never typed.
struct ListSource {
  db::Connection* connection = nullptr;
  QString filter;
  QString order;
};
// The view of a list screen's table.
ListSource SourceOf(const db::Dataset& table);
// SELECT columns FROM table under the source's filter and order, read whole.
bool ReadListRows(const ListSource& source, const QString& columns, const QString& table, db::Result* rows,
                  QString* error);

// ---- orders and invoices

struct OrderListRow {
  QString number, orderDate, startDate, deliveryDate, company, subject, status, persons;
  double total = 0, cost = 0, vat = 0;
};
enum class OrderListKind { Orders, OrdersWithTotals, Production, Invoices };

// The rows of `orders` (or `invoice` with invoices) in the source's filter and order.
bool ReadOrderListRows(const ListSource& source, bool invoices, QList<OrderListRow>* rows, QString* error);
// The job title ("Ordreliste", "Produksjonsliste", "Fakturaliste") and paint procedure.
// The order and production lists are landscape (LandscapeOnce).
void PrepareOrderListPrintout(OrderListKind kind, QList<OrderListRow> rows);
// The profit line's percentage: 0 when the total is 0.
double ProfitPercent(double total, double cost);

// ---- documents and projects

struct SimpleListRow {
  QString first, second;
};
// Two columns of a list's rows as its dataset holds them (queries whose filter is part of
// their SQL, such as the document list).
QList<SimpleListRow> SimpleListRowsOf(db::Dataset& list, const QString& first, const QString& second);
bool ReadDocumentListRows(const ListSource& source, QList<SimpleListRow>* rows, QString* error);
bool ReadProjectListRows(const ListSource& source, QList<SimpleListRow>* rows, QString* error);
void PrepareDocumentListPrintout(QList<SimpleListRow> rows);
void PrepareProjectListPrintout(QList<SimpleListRow> rows);

// ---- ledger

struct AccountListRow {
  int account = 0;
  QString name;
  double sum = 0, budget = 0, lastYearSum = 0;
  int vatType = 0;
};
struct EntryListRow {
  int entryNo = 0;
  QDate date;
  int toAccount = 0, fromAccount = 0;
  QString company, text;
  double sum = 0, vatSum = 0;
  int vatCode = 0;
};
bool ReadAccountListRows(const ListSource& source, QList<AccountListRow>* rows, QString* error);
bool ReadEntryListRows(const ListSource& source, QList<EntryListRow>* rows, QString* error);

void PrepareChartOfAccountsPrintout(QList<AccountListRow> rows);
void PreparePostingListPrintout(QList<EntryListRow> rows);

// The balance list of one account over the entries given (already those of the account in
// the report period, by date). Lowest and highest balance as they are (0 and 0 without
// entries). periodFrom/periodTo are the report period's YYYY.MM.DD texts.
struct BalanceRange {
  double lowest = 0, highest = 0;
};
BalanceRange BalanceRangeOf(int account, const QList<EntryListRow>& rows);
void PrepareBalanceListPrintout(int account, QList<EntryListRow> rows, const QString& periodFrom, const QString& periodTo,
                                const QDateTime& printed);

// The result report over the accounts given (any order: each group walks them by
// account number). Groups: sales 3000-3999, purchases 4000-4999, other costs 5000-7999,
// financial costs 8000-8999, assets 1000-1999, debts 2000-2999.
struct ResultGroup {
  const char* label;
  int from, to;  // account numbers, both included
};
const QList<ResultGroup>& ResultGroups();
void PrepareResultReportPrintout(QList<AccountListRow> rows, const QString& periodFrom, const QString& periodTo,
                                 const QString& year, const QDateTime& printed);

}  // namespace bedrivo::print
