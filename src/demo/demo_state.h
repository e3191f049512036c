#pragma once
// The demo data while it is being made: what each register needs to know of the others
// (ids, names, prices, dates) and the writers that send the rows. Ids are given by the
// generator, so links are known before anything is written.
#include "demo/demo_data.h"
#include "demo/demo_random.h"
#include "demo/table_writer.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace bedrivo::demo {

double Round2(double v);
double Round3(double v);
// Due date from a date and the terms text ("14 dager" gives 14 days, "Kontant" and
// "Omgående" the same day).
QDate DueDate(const QDate& date, const QString& terms);
// "KRISTIANSAND S" -> "Kristiansand S".
QString TownName(const QString& upper);

struct DemoSizes {
  int staff, companies, products, projects, offers, orders, directInvoices, purchaseOrders;
  int calendarRows, postings, spanDays;
  int orderLines, invoiceLines, offerLines, poLines;  // mean lines per document
};
DemoSizes SizesFor(DemoSize size);

struct Staff {
  int id;
  QString realname, initials, department, title;
  enum Role { Leader, Sales, Technician, ProjectLead, Purchasing, Office } role;
};

struct Company {
  int id;
  QString name, street, postalcode, town, phone, email;
  bool customer = false, vendor = false;
  int firstContact = 0, contactCount = 0;
  int mycontact = 0;
  int discount = 0;         // percent on every sales line
  int vatcode = 0;          // 4 for customers outside VAT
  QString payment;          // terms on their documents
  int supplierGroup = -1;   // product group a supplier delivers
  QString address() const;  // name, street, code and town on CR LF lines
};

struct Product {
  QString code, text, unit, ean;
  int group = -1;  // -1 for work and services
  double cost = 0, discount = 0, freight = 0, realCost = 0, addpercent = 0, price = 0, weight = 0;
  bool locked = false;
  int vatcode = 0;
  int vendor = 0, vendor2 = 0;
  bool stocked = false;
  double minstock = 0, maxstock = 0, instock = 0;
  // Filled from the documents' lines.
  double insale = 0, inorder = 0;
  QDate lastSale, firstReceipt, lastReceipt;
};

struct Project {
  int id;
  QString number, name, location;
  int company = 0, contact = 0, leader = 0, status = 10;
  QDate start, end;
  int firstSub = 0, subCount = 0;
  QString persons;
};

struct SubProject {
  int id, project;
  QString number, name;
};

enum class DocKind { Offer, Order, Invoice, PurchaseOrder };

// An offer, order, invoice or purchase order, planned first and given its lines later.
struct Doc {
  explicit Doc(DocKind k) : kind(k) {}
  DocKind kind;
  int id = 0;
  int number = 0;
  QDate date, deliveryDate, startDate;
  int company = 0, contact = 0, userid = 0, project = 0, subproject = 0;
  const char* status = "";
  int vatcode = 0;
  int discount = 0;
  QString payment, subject, department, transport, deliveryCondition, customerOrder, persons, note;
  quint64 seed = 0;
  int lineCount = 0;
  bool credit = false;
  bool sections = false;
  int sourceOffer = -1;  // an order made from this offer (index into offers)
  int invoice = -1;      // an order's invoice (index into invoices)
  int order = -1;        // the order of an invoice or a purchase order (index into orders)
  // Invoices.
  QDate dueDate, paidDate, reminder1, reminder2;
  bool payd = false;
  // Totals of the lines.
  double sum = 0, cost = 0, vat = 0, weight = 0;
};

struct CalendarRow {
  QDateTime from, to, deadline;
  QDate created;
  QString subject, location, persons, category;
  int userid = 0, creator = 0;
  double hours = 0, hours50 = 0, hours100 = 0;
  int project = 0, subproject = 0, order = 0, company = 0, contact = 0;
  int timetype = 0, timetype2 = 0, eventType = 0, status = 0, readOrder = 0;
  int allday = 0, priority = 0, percent = 0, outdoor = 0;
  int rwxAll = 5;
};

struct Posting {
  QDate date;
  double sum = 0;
  int from = 0, to = 0;
  QString text;
  int vatcode = 0;
  int company = 0, project = 0, subproject = 0;
  QString department, invoiceNo;
};

struct Account {
  int number;
  const char* name;
  int vatcode, vattype;
  bool bank;
};

struct DemoState {
  DemoState(db::Connection& c, const DemoOptions& o, std::function<void(const QString&)> p);

  db::Connection& c;
  DemoOptions options;
  QDate today;
  DemoSizes sizes;
  DemoRandom random;
  std::function<void(const QString&)> progress;
  QString error;
  LoadMethod method = LoadMethod::Insert;

  int owner = 1;        // `user` of every row
  int ownerGroup = 100;  // `usergroup` of every row
  int usersBefore = 0, groupsBefore = 0;  // highest ids before the load
  QStringList filledTables;

  std::vector<Staff> staff;
  std::vector<Company> companies;  // [0] is the own company; id = index + 1
  std::vector<int> customers, suppliers;
  std::vector<std::vector<int>> suppliersByGroup;
  std::vector<Product> products;   // regular goods first, then work and services
  int regularProducts = 0;
  std::vector<std::vector<int>> productsByVendor;  // company index -> product indexes
  std::vector<Project> projects;
  std::vector<SubProject> subprojects;
  std::vector<Doc> offers, orders, invoices, purchaseOrders;
  std::vector<CalendarRow> calendar;
  std::vector<Posting> postings;
  QSet<QDate> holidays;

  const Company& company(int id) const { return companies[id - 1]; }
  const Staff& staffById(int id) const { return staff[id - usersBefore - 1]; }
  std::vector<int> staffWithRole(Staff::Role role) const;
  int workProduct() const;  // "ARBEID", the code of normal work lines

  // A weekday (not a public holiday) between the two dates.
  QDate workday(DemoRandom& r, const QDate& from, const QDate& to) const;

  std::unique_ptr<TableWriter> writer(const QString& table);
  // Writes the rest, reports the table on the progress line and remembers it for a clean-up.
  bool finish(TableWriter& w, const QElapsedTimer& started);
  bool fail(const QString& text);
  // The header columns of demo_tables.cpp, in that order.
  void header(TableWriter& w, qint64 id, int rwxAll = 5, const QString& note = QString(), int usertag = 0,
              int favorite = 0, const QDate& created = QDate(), int creator = 0) const;
};

// Public holidays of a year (fixed days and those that follow Easter), with their names.
std::vector<std::pair<QDate, const char*>> HolidaysOf(int year);

// The steps, in the order they run.
bool MakeStaff(DemoState& st);
bool MakeCompanies(DemoState& st);
void PlanProducts(DemoState& st);
void PlanProjects(DemoState& st);
void MakeHolidays(DemoState& st);
void PlanDocuments(DemoState& st);
bool WriteDocumentLines(DemoState& st);  // items, hours of orders, stock, postings of documents
bool WriteDocuments(DemoState& st);
bool WriteProducts(DemoState& st);
bool WriteProjects(DemoState& st);
bool WriteCalendar(DemoState& st);
bool WriteLedger(DemoState& st);
bool WriteQuality(DemoState& st);  // deviations, equipment, certificates

}  // namespace bedrivo::demo
