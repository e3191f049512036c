// Lines and products on a company-sized database: 1,000 lines added to one order through
// the line rules and summed, then delivered, and RecalculateAllProducts over every product
// -- beside the mariadb client running the equivalent statements.
//
//   build/bench/lines/bench_lines --database bench_large [--socket PATH] [--lines 1000]
//       [--runs 3] [--client mariadb] [--keep]
//
// The database is the large demo database (bedrivo-cli demo-data --size large). Each run
// adds its lines to a new order of its own and removes them (with the order) afterwards
// unless --keep is given; the recalculation writes every product row on both sides.
#include "../bench_common.h"
#include "db/database_module.h"
#include "db/open_table.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "registers/products/product_rules.h"
#include "registers/products/recalculate_products.h"
#include "registers/register_list.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/delivery.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/line_query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace bedrivo;

namespace {

struct Options : bench::ServerOptions {
  int lines = 1000;
  int runs = 3;
  bool keep = false;
};

void say(const QString& s) { bench::Say(s); }

[[noreturn]] void die(const QString& s) {
  std::fprintf(stderr, "%s\n", s.toUtf8().constData());
  std::exit(1);
}

db::ConnectionParams params(const Options& o) { return o.Params(); }

// The client runs a script in one process, output to /dev/null; wall time in ms.
double clientRun(const Options& o, const QString& script) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("script.sql"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) die(QStringLiteral("cannot write ") + path);
  f.write(script.toUtf8());
  f.close();
  const double ms = bench::ClientRunFile(o, path);
  if (ms < 0) std::exit(1);
  return ms;
}

struct Product {
  QString code, text, piece, ean;
  double price, weight, cost;
};

qint64 newOrder(db::Connection& c, int run, const QString& who) {
  if (!c.execParams(QStringLiteral("INSERT INTO orders (ordernumber, subject, companyid, status, vatcode) "
                                   "SELECT ?, ?, MIN(id), 'Ikke startet', 0 FROM company"),
                    {QStringLiteral("BENCH-%1-%2").arg(who).arg(run), QStringLiteral("bench_lines")}))
    die(c.lastError());
  return static_cast<qint64>(c.lastInsertId());
}

void dropOrder(db::Connection& c, qint64 order) {
  c.execParams(QStringLiteral("DELETE FROM items WHERE orderid=?"), {order});
  c.execParams(QStringLiteral("DELETE FROM orders WHERE id=?"), {order});
}

// The client's side of adding and summing: one INSERT per line as the line rules would
// write it, and the totals in one query.
QString clientLinesScript(const QList<Product>& products, qint64 order, int userId, int groupId) {
  QString s;
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  for (const Product& p : products) {
    s += QStringLiteral("INSERT INTO items (user,usergroup,rwx_all,date,VATcode,itemremain,itemdelivered,usertag,"
                        "orderid,poid,offerid,invoiceid,projectid,subprojectid,assetid,productcode,producttext,"
                        "price,piece,EAN,weight,cost,itemcount,mark,sum,sumcost) VALUES (%1,%2,0,'%3',0,1,0,0,%4,0,0,"
                        "0,0,0,0,%5,%6,%7,%8,%9,%10,%11,1,'',%7,%11);\n")
             .arg(userId)
             .arg(groupId)
             .arg(today)
             .arg(order)
             .arg(db::SqlText(p.code), db::SqlText(p.text), db::SqlNumber(p.price), db::SqlText(p.piece),
                  db::SqlText(p.ean), db::SqlNumber(p.weight), db::SqlNumber(p.cost));
  }
  s += QStringLiteral("SELECT SUM(`sum`), SUM(sumcost), SUM(itemcount*weight), "
                      "SUM(`sum`/100*ELT(VATcode+1,25,15,12,8,0)) FROM items WHERE orderid=%1;\n")
           .arg(order);
  return s;
}

QString bareRecalculation(int userId, int groupId) {
  // The two statements as the register has always sent them.
  return QStringLiteral(
             "UPDATE product SET user=%1, usergroup=%2, real_cost=cost-((cost/100)*discount)+freight+direct_cost, "
             "price=cost WHERE (addsum=0 OR addsum IS NULL) AND (addpercent=0 OR addpercent IS NULL) AND usertag<>1;\n"
             "UPDATE product SET user=%1, usergroup=%2, real_cost=cost-((cost/100)*discount)+freight+direct_cost, "
             "price=real_cost+addsum+((real_cost/100)*addpercent) WHERE (addsum>0 OR addpercent>0) AND usertag<>1;\n")
      .arg(userId)
      .arg(groupId);
}

struct ProgramTimes {
  double add = 0, sum = 0, deliver = 0;
};

// The program's side: a data module as the desktop program has it after login, an order
// shown, the lines added by code as the add-by-code dialog does, summed and delivered.
ProgramTimes programLines(const Options& o, const QList<Product>& products, qint64 order) {
  ProgramTimes t;
  db::DatabaseModule dm;
  registers::InstallRegisters(dm);
  if (!dm.Connect(params(o))) die(dm.connection().lastError());
  for (db::Dataset* qs : dm.lookupQueries())
    if (!qs->open()) die(qs->name() + QStringLiteral(": ") + qs->lastError());
  db::Dataset& orders = dm.OrderTable();
  orders.setFilter(QStringLiteral("id=") + QString::number(order));
  if (!db::OpenTable(orders) || !orders.locate(order)) die(QStringLiteral("the order does not open"));
  App().ClearDocumentContext();
  App().doc.CurrentOrderId = static_cast<int>(order);
  if (!sales::SetItemsFilter(dm, sales::DocumentLineFilter(sales::DocumentKind::Order, order)))
    die(QStringLiteral("the line query does not open"));

  // The codes are looked up together, as a list of codes read in is, and the lines go in
  // together through the line rules.
  QElapsedTimer timer;
  timer.start();
  QStringList codes;
  for (const Product& p : products) codes << p.code;
  const QHash<QString, sales::ProductForLine> found = sales::FindProductsByCodes(dm, codes);
  QList<sales::ProductQuantity> lines;
  for (const QString& code : codes) {
    const auto it = found.constFind(code);
    if (it == found.constEnd()) die(QStringLiteral("product gone: ") + code);
    lines.append({*it, 1});
  }
  if (sales::AddProductLines(dm, lines) != lines.size()) die(QStringLiteral("lines not added"));
  t.add = timer.nsecsElapsed() / 1e6;
  timer.restart();
  if (!sales::SumDocumentLines(dm, sales::DocumentKind::Order)) die(QStringLiteral("sum failed"));
  t.sum = timer.nsecsElapsed() / 1e6;
  if (dm.ItemsQuery().rowCount() != products.size()) die(QStringLiteral("wrong line count after the sum"));
  timer.restart();
  if (!sales::DeliverLines(dm, true)) die(QStringLiteral("delivery failed"));
  t.deliver = timer.nsecsElapsed() / 1e6;
  return t;
}

double programRecalculation(const Options& o, int userId, int groupId) {
  db::DatabaseModule dm;
  registers::InstallRegisters(dm);
  if (!dm.Connect(params(o))) die(dm.connection().lastError());
  App().user.CurrentUserId = userId;
  App().user.CurrentGroupId = groupId;
  // The product list is open with its start filter, as when the user picks the command.
  if (!db::OpenTable(dm.ProductTable())) die(QStringLiteral("the product table does not open"));
  QElapsedTimer timer;
  timer.start();
  if (!products::RecalculateAllProducts(dm)) die(QStringLiteral("recalculation failed"));
  return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options o;
  const QStringList a = app.arguments();
  for (int i = 1; i < a.size(); ++i) {
    const QString& k = a[i];
    const QString v = i + 1 < a.size() ? a[i + 1] : QString();
    if (o.TakeOption(k, v, i)) continue;
    if (k == QLatin1String("--lines")) o.lines = std::max(1, v.toInt()), ++i;
    else if (k == QLatin1String("--runs")) o.runs = std::max(1, v.toInt()), ++i;
    else if (k == QLatin1String("--keep")) o.keep = true;
    else {
      std::fprintf(stderr, "usage: %s [--database NAME] [--socket PATH] [--user U] [--password P] [--lines N] "
                           "[--runs N] [--client PATH] [--keep]\n", argv[0]);
      return 2;
    }
  }
  ResetAppContext();
  App().user.AdministratorMode = true;
  App().user.CurrentUserId = 1;
  App().user.CurrentGroupId = 1;

  db::Connection c;
  if (!c.open(params(o))) die(c.lastError());
  db::Result r;
  if (!c.query(QStringLiteral("SELECT productcode,producttext,piece,EAN,price,weight,real_cost FROM product "
                              "WHERE recalc_id<>1 AND productcode<>'' ORDER BY RAND(7) LIMIT %1")
                   .arg(o.lines),
               r))
    die(c.lastError());
  QList<Product> products;
  for (int i = 0; i < r.rowCount(); ++i)
    products << Product{r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(),
                        r.value(i, 3).toString(), r.value(i, 4).toDouble(), r.value(i, 5).toDouble(),
                        r.value(i, 6).toDouble()};
  db::Result count;
  c.query(QStringLiteral("SELECT COUNT(*) FROM product"), count);
  say(QStringLiteral("bench_lines: database %1, %2 lines per run, %3 products, best of %4 runs")
          .arg(o.database).arg(products.size()).arg(count.value(0, 0).toLongLong()).arg(o.runs));

  double bestAddSum = -1, bestClientLines = -1, bestDeliver = -1, bestRecalc = -1, bestClientRecalc = -1;
  const auto keepMin = [](double& m, double v) { m = m < 0 ? v : std::min(m, v); };
  for (int run = 1; run <= o.runs; ++run) {
    const qint64 clientOrder = newOrder(c, run, QStringLiteral("C"));
    const double cl = clientRun(o, clientLinesScript(products, clientOrder, 1, 1));
    const qint64 programOrder = newOrder(c, run, QStringLiteral("P"));
    const ProgramTimes pt = programLines(o, products, programOrder);
    if (!o.keep) {
      dropOrder(c, clientOrder);
      dropOrder(c, programOrder);
    }
    // Every run writes every product row: the user written differs from the last run's.
    const double cr = clientRun(o, bareRecalculation(1000 + run, 1));
    const double pr = programRecalculation(o, 2000 + run, 1);
    keepMin(bestAddSum, pt.add + pt.sum);
    keepMin(bestClientLines, cl);
    keepMin(bestDeliver, pt.deliver);
    keepMin(bestRecalc, pr);
    keepMin(bestClientRecalc, cr);
    say(QStringLiteral("  run %1: lines added %2 ms + summed %3 ms (client %4 ms), delivered %5 ms; "
                       "recalculation %6 ms (client %7 ms)")
            .arg(run)
            .arg(pt.add, 0, 'f', 1)
            .arg(pt.sum, 0, 'f', 1)
            .arg(cl, 0, 'f', 1)
            .arg(pt.deliver, 0, 'f', 1)
            .arg(pr, 0, 'f', 1)
            .arg(cr, 0, 'f', 1));
  }
  // Stock moved by the deliveries goes back.
  if (!o.keep) {
    for (const Product& p : products)
      c.execParams(QStringLiteral("UPDATE product SET instock=instock+?, insale=insale+? WHERE productcode=?"),
                   {o.runs, o.runs, p.code});
  }
  say(QStringLiteral("lines added and summed: program %1 ms, client %2 ms, ratio %3 (target at most 3)")
          .arg(bestAddSum, 0, 'f', 1).arg(bestClientLines, 0, 'f', 1).arg(bestAddSum / bestClientLines, 0, 'f', 2));
  say(QStringLiteral("lines delivered:        program %1 ms").arg(bestDeliver, 0, 'f', 1));
  say(QStringLiteral("recalculation:          program %1 ms, client %2 ms, ratio %3 (target at most 2)")
          .arg(bestRecalc, 0, 'f', 1).arg(bestClientRecalc, 0, 'f', 1).arg(bestRecalc / bestClientRecalc, 0, 'f', 2));
  return 0;
}
