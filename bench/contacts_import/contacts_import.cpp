// The vCard import of the contact register at office and company sizes: a file of N cards
// (each with a company out of N/10, created on the way) into a fresh database, through the
// same core function as the import screen and `bedrivo-cli contacts import`.
//
//   build/bench/contacts_import/bench_contacts_import [--socket PATH] [--cards 2000,20000]
//
// Without --socket (or BEDRIVO_BENCH_SOCKET) it starts a private server of its own. It
// prints the wall time of each import and the peak memory of the process after it.
#include "../bench_common.h"
#include "db/database_module.h"
#include "db/embedded_database.h"
#include "db/local_server.h"
#include "foundation/app_context.h"
#include "registers/crm/contact_files.h"
#include "registers/register_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <algorithm>
#include <memory>

using namespace bedrivo;

namespace {

constexpr const char* kDatabase = "bench_contacts";

long peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

QByteArray cards(int n) {
  QByteArray out;
  for (int i = 0; i < n; ++i) {
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    out += "FN:Kontakt Nummer " + QByteArray::number(i) + " Ødegård\r\n";
    out += "N:Ødegård;Kontakt;;;\r\n";
    out += "ORG:Firma " + QByteArray::number(i % std::max(1, n / 10)) + " AS;Salg\r\n";
    out += "TITLE:Rådgiver\r\nEMAIL;TYPE=INTERNET,WORK:kontakt" + QByteArray::number(i) + "@firma.no\r\n";
    out += "TEL;TYPE=WORK:22 33 44 55\r\nTEL;TYPE=CELL:99 88 77 66\r\n";
    out += "NOTE:En merknad om kontakten\\, med komma og æøå\r\nEND:VCARD\r\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::ServerOptions o;
  o.database = QLatin1String(kDatabase);
  QList<int> sizes = {2000, 20000};
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (o.TakeOption(args[i], args.value(i + 1), i)) continue;
    if (args[i] == QLatin1String("--cards")) {
      sizes.clear();
      for (const QString& n : args.value(++i).split(QLatin1Char(','))) sizes << n.toInt();
    }
  }
  QTemporaryDir work;
  std::unique_ptr<db::LocalServer> server;
  if (!bench::EnsureServer(o, work.filePath(QStringLiteral("srv")), server)) return 1;
  App().user.AdministratorMode = true;
  App().user.CurrentUserId = 1;
  App().user.CurrentGroupId = 100;
  bench::Say(QStringLiteral("vCard-import, kontakter og firmaer opprettes (toppminne før: %1 MB)").arg(peakMegabytes()));
  for (int n : sizes) {
    if (!bench::FreshBusinessDatabase(o, QLatin1String(kDatabase))) return 1;
    const QString file = work.filePath(QStringLiteral("kontakter%1.vcf").arg(n));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(cards(n));
    f.close();
    db::DatabaseModule dm;
    registers::InstallRegisters(dm);
    if (!dm.Connect(o.Params())) {
      std::fprintf(stderr, "%s\n", dm.connection().lastError().toUtf8().constData());
      return 1;
    }
    QElapsedTimer t;
    t.start();
    const crm::ContactFileResult r = crm::ImportContactsVCard(dm, file, true);
    const double seconds = t.nsecsElapsed() / 1e9;
    if (!r.ok || r.contacts != n) {
      std::fprintf(stderr, "import failed: %d of %d, %s\n", r.contacts, n, r.error.toUtf8().constData());
      return 1;
    }
    bench::Say(QStringLiteral("  %1 kort (%2 MB fil): %3 s, %4 firmaer opprettet, toppminne %5 MB")
                   .arg(n)
                   .arg(QFileInfo(file).size() / 1e6, 0, 'f', 1)
                   .arg(seconds, 0, 'f', 2)
                   .arg(r.companiesCreated)
                   .arg(peakMegabytes()));
    bench::DropDatabase(o, QLatin1String(kDatabase));
  }
  return 0;
}
