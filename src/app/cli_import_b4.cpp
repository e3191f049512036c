// bedrivo-cli import-b4: the previous generation's export files of a folder into the
// registers, through the same core functions as the database tools' import window.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "tools/b4import/b4_import.h"

#include <QDir>
#include <QFileInfo>

namespace bedrivo::cli {
namespace {

// The usage message for wrong arguments; it comes with kUsage, while a missing folder or a folder
// without export files gives kFailed.
const char kUsageText[] =
    "Bruk: bedrivo-cli import-b4 MAPPE [--only FIL,FIL...] [--keep-products] [--keep-items]\n"
    "                                  [--prefix TEKST] [--suffix TEKST]";

int importB4(const Args& a) {
  const QString folder = a.positional.value(1);
  // Only the command word and the folder are accepted as positionals, so a second folder or none
  // at all is wrong usage.
  if (folder.isEmpty() || a.positional.size() != 2) {
    Err(QString::fromUtf8(kUsageText));
    return kUsage;
  }
  if (!QFileInfo(folder).isDir()) {
    Err(QStringLiteral("Finner ikke mappen ") + folder);
    return kFailed;
  }
  QList<b4import::B4Kind> kinds;
  // With --only, each comma-separated name is trimmed and must name a known export file. Empty
  // parts from doubled commas are skipped, and the first unknown name stops with kUsage. Without
  // --only, the kinds are those found in the folder.
  if (a.has(QStringLiteral("--only"))) {
    for (const QString& name : a.value(QStringLiteral("--only")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      b4import::B4Kind k;
      if (!b4import::B4KindOfFile(name.trimmed(), &k)) {
        Err(QStringLiteral("Ukjent eksportfil: ") + name);
        return kUsage;
      }
      kinds << k;
    }
  } else {
    kinds = b4import::B4KindsInFolder(folder);
  }
  // An --only list made of commas alone also ends here, because skipping empty parts leaves
  // nothing.
  if (kinds.isEmpty()) {
    Err(QStringLiteral("Ingen eksportfiler fra Bedrivo 4 i ") + folder);
    return kFailed;
  }
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  QStringList tables;
  for (b4import::B4Kind k : kinds) tables << b4import::B4TableName(dm, k);
  // These five kinds also need write rights on the contact table before the import starts.
  if (kinds.contains(b4import::B4Kind::Companies) || kinds.contains(b4import::B4Kind::Orders) ||
      kinds.contains(b4import::B4Kind::Offers) || kinds.contains(b4import::B4Kind::Invoices) ||
      kinds.contains(b4import::B4Kind::PurchaseOrders))
    tables << QStringLiteral("contact");
  // Several kinds may share a table, and contact may already be in the list, so each table is
  // checked only once.
  tables.removeDuplicates();
  if (!Allowed(tables, QLatin1Char('W'), QStringLiteral("import"))) return kFailed;

  b4import::B4Options o;
  // The whole folder is "Importér Alt"; single files are the window's single buttons, which
  // add lines and products to what is there.
  const bool whole = !a.has(QStringLiteral("--only"));
  // Lines and products are emptied only on a whole-folder run, and each --keep flag turns off its
  // own part. A run with --only never empties either of them.
  o.emptyItems = whole && !a.has(QStringLiteral("--keep-items"));
  o.emptyProducts = whole && !a.has(QStringLiteral("--keep-products"));
  o.productPrefix = a.value(QStringLiteral("--prefix"));
  o.productSuffix = a.value(QStringLiteral("--suffix"));
  // The callback writes a progress line to stderr only when the file changes or the percent enters
  // a new block of ten. For example, 38 then 45 prints, but 45 then 47 does not. A file with total
  // 0 counts as 100.
  b4import::B4Kind shown = kinds.first();
  int lastPercent = -1;
  const b4import::B4RunResult run = b4import::ImportB4Folder(
      dm, folder, kinds, o, [&](b4import::B4Kind k, qint64 done, qint64 total, int lines, int rejected) {
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (k != shown || percent / 10 != lastPercent / 10) {
          Err(QStringLiteral("%1: %2 % (%3 linjer, %4 avvist)")
                  .arg(b4import::B4FileName(k))
                  .arg(percent)
                  .arg(lines)
                  .arg(rejected));
          shown = k;
          lastPercent = percent;
        }
        return true;
      });
  // The summary is printed even when run.ok is false, and only the exit code tells the two apart.
  Out(b4import::B4Summary(run));
  return run.ok ? kOk : kFailed;
}

// Runs at static initialisation and registers the options of this command that take a value. The
// int itself is never read.
const int registered = [] {
  AddValueOptions({QStringLiteral("--only"), QStringLiteral("--prefix"), QStringLiteral("--suffix")});
  return 0;
}();

}  // namespace

BEDRIVO_CLI_COMMAND({QStringLiteral("import-b4"),
                     QStringLiteral("  import-b4 MAPPE [--only FIL,FIL...] [--keep-products] [--keep-items]\n"
                                    "            [--prefix TEKST] [--suffix TEKST]\n"
                                    "      eksportfilene fra Bedrivo 4 i mappen inn i registrene, hver fil i\n"
                                    "      sin transaksjon (tabellen tømmes først; varelinjer og produkter bare\n"
                                    "      uten --only, og ikke med --keep-items/--keep-products); fremdrift på\n"
                                    "      stderr, sammendrag på stdout\n"),
                     importB4});

}  // namespace bedrivo::cli
