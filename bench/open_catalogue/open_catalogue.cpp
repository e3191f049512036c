// Opening the catalogue: connect, open every table, query and lookup query of the data
// module with its default filter and order, and move through the first rows of each
// reading every field -- beside the mariadb client running the same SELECTs to /dev/null.
//
//   build/bench/open_catalogue/bench_open_catalogue --database bench_large [--socket PATH]
//       [--rows 200] [--runs 3] [--client mariadb] [--detail]
//
// The database is a demo database: bedrivo-cli demo-data --size large --database bench_large.
// The socket defaults to BEDRIVO_BENCH_SOCKET; the user is root without a password (the
// private server), or --user/--password.
#include "../bench_common.h"
#include "db/database_module.h"
#include "foundation/app_context.h"
#include "registers/register_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace bedrivo;

namespace {

struct Options : bench::ServerOptions {
  int rows = 200;
  int runs = 3;
  bool detail = false;
  // Summaries group into temporary tables; in memory they do not depend on the server's
  // temporary folder (shared /tmp on a development machine). Both sides get the same.
  QString sessionSql = QStringLiteral("SET SESSION tmp_table_size=1073741824, max_heap_table_size=1073741824");
};

void say(const QString& s) { bench::Say(s); }

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct Timing {
  QString name;
  int rows = 0;
  bool paged = false;
  double ms = 0;
};

// One pass of the program's side: a fresh connection and data module, every component
// opened and walked. False when something failed to open.
bool programPass(const Options& o, QList<Timing>* timings, double* totalMs) {
  QElapsedTimer all;
  all.start();
  db::DatabaseModule dm;
  registers::InstallRegisters(dm);
  if (!dm.Connect(o.Params())) {
    std::fprintf(stderr, "connect: %s\n", dm.connection().lastError().toUtf8().constData());
    return false;
  }
  if (!o.sessionSql.isEmpty() && !dm.connection().exec(o.sessionSql)) {
    std::fprintf(stderr, "%s: %s\n", o.sessionSql.toUtf8().constData(), dm.connection().lastError().toUtf8().constData());
    return false;
  }
  bool ok = true;
  timings->clear();
  for (const QList<db::Dataset*>* list : {&dm.lookupQueries(), &dm.tables(), &dm.queries()}) {
    for (db::Dataset* d : *list) {
      QElapsedTimer t;
      t.start();
      if (!d->open()) {
        std::fprintf(stderr, "%s: %s\n", d->name().toUtf8().constData(), d->lastError().toUtf8().constData());
        ok = false;
        continue;
      }
      const int fields = static_cast<int>(d->fields().size());
      qint64 touched = 0;
      for (int n = 0; n < o.rows && !d->eof(); ++n) {
        for (int f = 0; f < fields; ++f) touched += d->value(f).isNull() ? 0 : 1;
        d->next();
      }
      (void)touched;
      timings->append({d->name(), d->rowCount(), d->isPaged(), t.nsecsElapsed() / 1e6});
    }
  }
  *totalMs = all.nsecsElapsed() / 1e6;
  return ok;
}

// The client reading the same SELECTs in one process, output to /dev/null.
double clientRun(const Options& o, const QString& scriptPath) { return bench::ClientRunFile(o, scriptPath); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options o;
  const QStringList a = app.arguments();
  for (int i = 1; i < a.size(); ++i) {
    const QString& k = a[i];
    const QString v = i + 1 < a.size() ? a[i + 1] : QString();
    if (o.TakeOption(k, v, i)) continue;
    if (k == QLatin1String("--rows")) o.rows = v.toInt(), ++i;
    else if (k == QLatin1String("--runs")) o.runs = std::max(1, v.toInt()), ++i;
    else if (k == QLatin1String("--detail")) o.detail = true;
    else if (k == QLatin1String("--server-defaults")) o.sessionSql.clear();
    else {
      std::fprintf(stderr, "usage: %s [--database NAME] [--socket PATH] [--user U] [--password P] [--rows N] "
                           "[--runs N] [--client PATH] [--detail] [--server-defaults]\n", argv[0]);
      return 2;
    }
  }
  ResetAppContext();
  App().user.AdministratorMode = true;

  // A first pass warms the server and tells which components are summaries (read whole).
  QList<Timing> timings;
  double ms = 0;
  if (!programPass(o, &timings, &ms)) return 1;
  QSet<QString> summaries;
  for (const Timing& t : timings)
    if (!t.paged) summaries.insert(t.name);

  // The same default SELECTs for the client: all of them, and all but the summaries.
  db::DatabaseModule catalogue;
  registers::InstallRegisters(catalogue);
  QTemporaryDir dir;
  const QString allScript = dir.filePath(QStringLiteral("all.sql")), plainScript = dir.filePath(QStringLiteral("plain.sql"));
  QStringList all, plain;
  if (!o.sessionSql.isEmpty()) {
    all << o.sessionSql + QLatin1Char(';');
    plain << o.sessionSql + QLatin1Char(';');
  }
  for (const QList<db::Dataset*>* list : {&catalogue.lookupQueries(), &catalogue.tables(), &catalogue.queries()}) {
    for (db::Dataset* d : *list) {
      all << d->selectText() + QLatin1Char(';');
      if (!summaries.contains(d->name())) plain << d->selectText() + QLatin1Char(';');
    }
  }
  for (const auto& [path, lines] : {std::pair{allScript, all}, std::pair{plainScript, plain}}) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(lines.join(QLatin1Char('\n')).toUtf8());
  }

  say(QStringLiteral("open_catalogue: database %1, %2 components (%3 summaries read whole), first %4 rows each, "
                     "best of %5 runs")
          .arg(o.database).arg(timings.size()).arg(summaries.size()).arg(o.rows).arg(o.runs));
  double best = -1, bestPlain = -1, bestClient = -1, bestClientPlain = -1;
  QList<Timing> bestTimings;
  for (int r = 0; r < o.runs; ++r) {
    const double c = clientRun(o, allScript), cp = clientRun(o, plainScript);
    if (c < 0 || cp < 0) return 1;
    if (!programPass(o, &timings, &ms)) return 1;
    double summaryMs = 0;
    for (const Timing& t : timings)
      if (summaries.contains(t.name)) summaryMs += t.ms;
    if (best < 0 || ms < best) {
      best = ms;
      bestTimings = timings;
    }
    auto keepMin = [](double& m, double v) { m = m < 0 ? v : std::min(m, v); };
    keepMin(bestPlain, ms - summaryMs);
    keepMin(bestClient, c);
    keepMin(bestClientPlain, cp);
    say(QStringLiteral("  run %1: program %2 ms (%3 without summaries), client %4 ms (%5 without summaries)")
            .arg(r + 1).arg(ms, 0, 'f', 1).arg(ms - summaryMs, 0, 'f', 1).arg(c, 0, 'f', 1).arg(cp, 0, 'f', 1));
  }
  if (o.detail) {
    say(QStringLiteral("  %1 %2 %3 %4").arg(QStringLiteral("component"), -20).arg(QStringLiteral("rows"), 9)
            .arg(QStringLiteral("read"), 6).arg(QStringLiteral("ms"), 9));
    for (const Timing& t : bestTimings)
      say(QStringLiteral("  %1 %2 %3 %4").arg(t.name, -20).arg(t.rows, 9)
              .arg(t.paged ? QStringLiteral("by id") : QStringLiteral("whole"), 6).arg(t.ms, 9, 'f', 1));
  }
  const long peak = peakKb();
  say(QStringLiteral("everything:        program %1 ms, client %2 ms, ratio %3 (target at most 0.3)")
          .arg(best, 0, 'f', 1).arg(bestClient, 0, 'f', 1).arg(best / bestClient, 0, 'f', 3));
  say(QStringLiteral("without summaries: program %1 ms, client %2 ms, ratio %3")
          .arg(bestPlain, 0, 'f', 1).arg(bestClientPlain, 0, 'f', 1).arg(bestPlain / bestClientPlain, 0, 'f', 3));
  say(QStringLiteral("peak memory: %1 MB (target under 300 MB)").arg(peak / 1024.0, 0, 'f', 1));
  return 0;
}
