// Opening the registers on a small and a large database in one run: the login, then for
// each register what its list does when it shows (the default filter and order, the row
// count for the grid, the first rows read), "Gå til" a row near the end, and the jump to
// the last row; then the line items' consumption summary (ProductCountQuery) over all lines
// and over the last year. Medians of --runs passes, the two databases alternately.
//
//   build/bench/open_registers/bench_open_registers --small bench_small --large bench_large
//       [--socket PATH] [--runs 5]
//
// Both are demo databases (bedrivo-cli demo-data --size small|large). The socket defaults
// to BEDRIVO_BENCH_SOCKET; the user is root without a password (the private server).
#include "../bench_common.h"
#include "db/database_module.h"
#include "db/dataset.h"
#include "db/login.h"
#include "db/open_table.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "registers/register_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace bedrivo;

namespace {

constexpr int kFirstRows = 40;  // about a screenful of a list

struct Register {
  const char* name;     // component, or "ItemsList"
  const char* goToColumn;
};
const Register kRegisters[] = {
    {"CompanyTable", "companyname"}, {"ContactQuery", "realname"},   {"ProductTable", "productcode"},
    {"OrderTable", "id"},            {"InvoiceTable", "id"},         {"OfferTable", "id"},
    {"POTable", "id"},               {"CalendarTable", "time_from"}, {"ProjectTable", "startdate"},
    {"EntriesTable", "entryno"},     {"AccountTable", "account"},    {"AssetTable", "assetnumber"},
    {"ItemsList", "date"},
};

// The catalogue's ProductCountQuery, and the same over a year (what a consumption list shows).
struct Summary {
  const char* step;
  const char* where;
};
const Summary kSummaries[] = {
    {"ProductCountQuery all", "orderid>0"},
    {"ProductCountQuery year", "orderid>0 AND date>=NOW() - INTERVAL 1 YEAR"},
};

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

double median(QList<double> v) {
  if (v.isEmpty()) return 0;
  std::sort(v.begin(), v.end());
  const qsizetype n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void readRows(db::Dataset& d, int from, int count) {
  const int fields = static_cast<int>(d.fields().size());
  for (int r = from; r < from + count; ++r)
    for (int f = 0; f < fields; ++f) (void)d.valueAt(r, f);
}

db::LoginFields loginFields(const bench::ServerOptions& o, const QString& database) {
  db::LoginFields f;
  f.user = o.user;
  f.password = o.password;
  f.server = o.socket;
  f.database = database;
  return f;
}

// One pass over one database: figures by step name ("login", "ProductTable open", ...).
// The go-to values are taken on the first pass (untimed) and reused.
bool pass(const bench::ServerOptions& o, const QString& database, QMap<QString, QString>* goTo,
          QMap<QString, QList<double>>* out) {
  ResetAppContext();
  db::DatabaseModule dm;
  registers::InstallRegisters(dm);
  db::Login login(dm);
  QElapsedTimer t;
  t.start();
  if (!login.Run(loginFields(o, database))) {
    std::fprintf(stderr, "login to %s failed\n", database.toUtf8().constData());
    return false;
  }
  (*out)[QStringLiteral("login")] << msSince(t);
  db::Dataset items(dm.connection(), QStringLiteral("ItemsList"));
  items.setSql(QStringLiteral("select * from items order by date,mark"));
  items.setRightsKey(QStringLiteral("items"));
  for (const Register& reg : kRegisters) {
    const QString name = QString::fromLatin1(reg.name);
    db::Dataset* d = name == QLatin1String("ItemsList") ? &items : dm.component(name);
    if (!d) return false;
    // The list shows: the table re-read with the user's rights, the grid's row count, a screen of rows.
    t.restart();
    if (!db::OpenTable(*d, true)) {
      std::fprintf(stderr, "%s: %s\n", reg.name, d->lastError().toUtf8().constData());
      return false;
    }
    const int rows = d->rowCount();
    readRows(*d, 0, std::min(rows, kFirstRows));
    (*out)[name + QStringLiteral(" open")] << msSince(t);
    if (rows == 0) continue;
    const QString column = QString::fromLatin1(reg.goToColumn);
    if (!goTo->contains(name)) goTo->insert(name, d->valueAt(rows - std::max(1, rows / 20), column).toString());
    const QVariant late = goTo->value(name);
    const QString condition = column + QStringLiteral(">=") + db::SqlText(late.toString());
    // "Gå til": the first row from the typed value on, and the screen of rows around it.
    t.restart();
    d->locateWhere(condition);
    readRows(*d, std::max(0, d->recNo() - kFirstRows / 2), std::min(kFirstRows, rows - std::max(0, d->recNo() - kFirstRows / 2)));
    (*out)[name + QStringLiteral(" go to")] << msSince(t);
    // The end of the list and its last screen.
    t.restart();
    d->last();
    readRows(*d, std::max(0, rows - kFirstRows), std::min(rows, kFirstRows));
    (*out)[name + QStringLiteral(" end")] << msSince(t);
  }
  return true;
}

// The consumption summary over the line items, read whole: all lines, and the last year's.
// Timed in passes of their own: reading a million lines pushes the registers' pages out of
// the server's buffer pool.
bool summaries(const bench::ServerOptions& o, const QString& database, QMap<QString, QList<double>>* out) {
  ResetAppContext();
  db::DatabaseModule dm;
  registers::InstallRegisters(dm);
  db::Login login(dm);
  if (!login.Run(loginFields(o, database))) return false;
  QElapsedTimer t;
  for (const auto& [step, where] : kSummaries) {
    db::Dataset summary(dm.connection(), QStringLiteral("ProductCountQuery"));
    summary.setSql(QStringLiteral("select productcode,COUNT(*), sum(itemcount) AS antall, producttext from items "
                                  "WHERE %1 GROUP by productcode ORDER by antall DESC").arg(QLatin1String(where)));
    t.restart();
    if (!summary.open()) {
      std::fprintf(stderr, "%s: %s\n", step, summary.lastError().toUtf8().constData());
      return false;
    }
    readRows(summary, 0, std::min(summary.rowCount(), kFirstRows));
    (*out)[QString::fromLatin1(step)] << msSince(t);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  qputenv("APPDATA", home.path().toUtf8());
  bench::ServerOptions o;
  QString small = QStringLiteral("bench_small"), large = QStringLiteral("bench_large");
  int runs = 5;
  const QStringList a = app.arguments();
  for (int i = 1; i < a.size(); ++i) {
    const QString& k = a[i];
    const QString v = i + 1 < a.size() ? a[i + 1] : QString();
    if (o.TakeOption(k, v, i)) continue;
    if (k == QLatin1String("--small")) small = v, ++i;
    else if (k == QLatin1String("--large")) large = v, ++i;
    else if (k == QLatin1String("--runs")) runs = std::max(1, v.toInt()), ++i;
    else {
      std::fprintf(stderr, "usage: %s [--small DB] [--large DB] [--socket PATH] [--runs N]\n", argv[0]);
      return 2;
    }
  }
  QMap<QString, QString> goSmall, goLarge;
  QMap<QString, QList<double>> figSmall, figLarge, warm;
  // A warm-up pass of each (the server's caches, the go-to values).
  if (!pass(o, small, &goSmall, &warm) || !pass(o, large, &goLarge, &warm)) return 1;
  for (int r = 0; r < runs; ++r)
    if (!pass(o, small, &goSmall, &figSmall) || !pass(o, large, &goLarge, &figLarge)) return 1;
  for (int r = 0; r < runs; ++r)
    if (!summaries(o, small, &figSmall) || !summaries(o, large, &figLarge)) return 1;

  bench::Say(QStringLiteral("open_registers: %1 against %2, medians of %3 runs (ms)").arg(small, large).arg(runs));
  bench::Say(QStringLiteral("  %1 %2 %3 %4  %5").arg(QStringLiteral("step"), -26).arg(QStringLiteral("small"), 8)
                 .arg(QStringLiteral("large"), 8).arg(QStringLiteral("ratio"), 6).arg(QStringLiteral("target")));
  int met = 0, total = 0;
  QStringList order = {QStringLiteral("login")};
  for (const Register& reg : kRegisters)
    for (const char* step : {" open", " go to", " end"}) order << QString::fromLatin1(reg.name) + QLatin1String(step);
  for (const Summary& summary : kSummaries) order << QString::fromLatin1(summary.step);
  for (const QString& step : order) {
    if (!figSmall.contains(step) || !figLarge.contains(step)) continue;
    const double s = median(figSmall.value(step)), l = median(figLarge.value(step));
    const double ratio = s > 0 ? l / s : 0;
    const bool isLogin = step == QLatin1String("login");
    const bool isSummary = step.startsWith(QLatin1String("ProductCountQuery"));
    const bool ok = isLogin     ? ratio <= 1.5
                    : isSummary ? l < (step.endsWith(QLatin1String("year")) ? 1000 : 10000)
                                : l < 150 && ratio <= 2;
    ++total;
    met += ok;
    bench::Say(QStringLiteral("  %1 %2 %3 %4  %5").arg(step, -26).arg(s, 8, 'f', 1).arg(l, 8, 'f', 1).arg(ratio, 6, 'f', 2)
                   .arg(ok ? QStringLiteral("met") : QStringLiteral("NOT met")));
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  bench::Say(QStringLiteral("targets met: %1 of %2 (login at most 1.5x; each step under 150 ms "
                            "and at most 2x; the summary in under 1 s for a year, 10 s for all lines)")
                 .arg(met).arg(total));
  bench::Say(QStringLiteral("peak memory: %1 MB").arg(u.ru_maxrss / 1024.0, 0, 'f', 1));
  return 0;
}
