// bedrivo-cli backup: dumps of the business database and their restore, on the functions
// the database tools use, logged in as the staff user (administrator of the staff register).
#include "app/cli_common.h"
#include "backup/database_dump.h"
#include "backup/folder_backup.h"
#include "foundation/settings_store.h"
#include "db/database_module.h"

#include <QTextStream>

namespace bedrivo::cli {
namespace {

// The same text serves as the usage message and as the help registered for the command.
const char* const kBackupHelp =
    "  backup full FIL [--compress] --database NAVN      hele databasen (alle tabeller og visninger) i ett\n"
    "      øyeblikksbilde; FIL.part til den er ferdig, så en feil beholder den forrige kopien\n"
    "  backup table TABELL FIL --database NAVN             én tabell\n"
    "  backup restore FIL --database NAVN [--replace] [--with-accounts]\n"
    "      les inn i en tom eller ny database (--replace: erstatter en database med data);\n"
    "      radantallene kontrolleres etterpå; --with-accounts lager brukerkontoene fra kopien\n"
    "      (de som mangler) med rettigheter til databasen det leses inn i\n"
    "      full og table: innlogging som ansatt med administratorrett i personalregisteret;\n"
    "      restore: serverkontoen (--user, ellers root på den private serveren)\n"
    "  backup folders [--list]                             mappekopiene som er valgt i sikkerhetskopivinduet\n"
    "      (rsync, eller kommandofilen backup.sh når «Generer kommandofil» er på); --list viser\n"
    "      bare jobbene og hvorfor en jobb ikke kan kjøres\n";

int Usage() {
  Err(QStringLiteral("Bruk:\n") + QString::fromUtf8(kBackupHelp));
  return kUsage;
}

// Each call overwrites the same stderr line through "\r", for example "3 av 12 tabeller". It
// returns true on every call.
bool ShowProgress(int done, int total) {
  QTextStream(stderr) << QStringLiteral("\r%1 av %2 tabeller").arg(done).arg(total) << Qt::flush;
  return true;
}

// The workstation's folder copies, as "Start" in the backup window runs them.
int FolderBackup(const Args& a) {
  // No database login is made here: the jobs come from the workstation's backup choices, targets
  // and source folders, read after the settings are opened.
  OpenCliSettings(a);
  const QList<backup::FolderJob> jobs =
      backup::PlanFolderJobs(backup::ReadBackupChoices(), backup::ReadBackupTargets(), backup::CurrentSourceFolders());
  // With --list, each job is printed with its refusal reason, if any, and the command returns kOk
  // without running anything.
  if (a.has(QStringLiteral("--list"))) {
    for (const backup::FolderJob& j : jobs)
      Out(j.caption + QLatin1Char('\t') + j.from + QStringLiteral(" -> ") + j.to +
          (j.refusal.isEmpty() ? QString() : QStringLiteral("\tAVVIST: ") + j.refusal));
    return kOk;
  }
  backup::FolderRunOptions o;
  o.commandFile = SettingBool(QStringLiteral("GenerateBackupBatFile"));
  QList<backup::FolderJobResult> results;
  QString why;
  const bool ok = backup::RunFolderBackup(jobs, o, &results, &why);
  // Results are printed even when the run as a whole fails. A nonzero exit code without a message
  // shows as "kode N".
  for (const backup::FolderJobResult& r : results)
    Out(r.caption + QStringLiteral(": ") + (r.exitCode == 0 ? QStringLiteral("ferdig") : QStringLiteral("FEIL ") + (r.message.isEmpty() ? QStringLiteral("kode %1").arg(r.exitCode) : r.message)));
  if (!ok) {
    Err(QStringLiteral("FEIL: ") + why);
    return kFailed;
  }
  return kOk;
}

// The counts include the action word: folders takes 2 positionals, full 3, table 4 and restore 3.
// Anything else gets the usage text.
int cmdBackup(const Args& a) {
  const QString action = a.positional.value(1);
  if (action == QLatin1String("folders") && a.positional.size() == 2) return FolderBackup(a);
  const bool full = action == QLatin1String("full") && a.positional.size() == 3;
  const bool table = action == QLatin1String("table") && a.positional.size() == 4;
  const bool restore = action == QLatin1String("restore") && a.positional.size() == 3;
  if (!full && !table && !restore) return Usage();
  QString why;
  if (restore) {
    // The target may be new or empty, with no staff register to log in to: the server
    // account given (root of the private server unless --user) decides, as for
    // "database create".
    db::Connection c;
    if (!AdminConnection(a, c, false)) return kFailed;
    backup::RestoreOptions o;
    o.replace = a.has(QStringLiteral("--replace"));
    o.accounts = a.has(QStringLiteral("--with-accounts"));
    const QString target = a.value(QStringLiteral("--database"));
    // --database is checked only after the admin connection has been made.
    if (target.isEmpty()) {
      Err(QStringLiteral("--database NAVN mangler"));
      return kUsage;
    }
    if (!backup::RestoreDump(c.params(), a.positional.value(2), target, o, &why)) {
      Err(QStringLiteral("FEIL: ") + why);
      return kFailed;
    }
    Out(QStringLiteral("Lest inn i %1, radantallene stemmer").arg(target) +
        (o.accounts ? QStringLiteral("; brukerkontoene er laget og har rettigheter til %1").arg(target) : QString()));
    return kOk;
  }
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  // Dumps require the 'A' right on the users table.
  if (!Allowed({QStringLiteral("users")}, QLatin1Char('A'), QStringLiteral("sikkerhetskopi"))) return kFailed;
  const db::ConnectionParams& params = dm.connection().params();
  backup::DumpOptions o;
  o.compress = a.has(QStringLiteral("--compress"));
  o.progress = ShowProgress;
  backup::DumpResult done;
  // "backup full FIL" has its file at 2, while "backup table TABELL FIL" has its table at 2 and
  // its file at 3.
  const QString file = a.positional.value(full ? 2 : 3);
  const bool ok = full ? backup::DumpDatabase(params, file, o, &done, &why)
                       : backup::DumpTable(params, a.positional.value(2), file, o, &done, &why);
  // Ends the "\r" progress line, whether or not the dump succeeded.
  QTextStream(stderr) << '\n';
  if (!ok) {
    Err(QStringLiteral("FEIL: ") + why);
    return kFailed;
  }
  // Sums the row counts of all tables: for example, {10, 0, 5} gives 15.
  qint64 rows = 0;
  for (qint64 n : done.rows) rows += n;
  // Only a full dump reports user accounts, either as a count or as the note explaining why they
  // are left out.
  Out(QStringLiteral("%1: %2 tabeller, %3 rader").arg(file).arg(done.tables).arg(rows) +
      (full ? (done.accountsNote.isEmpty() ? QStringLiteral(", %1 brukerkontoer").arg(done.accounts)
                                           : QStringLiteral("; brukerkontoene er ikke med: ") + done.accountsNote)
            : QString()));
  return kOk;
}

}  // namespace

BEDRIVO_CLI_COMMAND({QStringLiteral("backup"), QString::fromUtf8(kBackupHelp), cmdBackup});

}  // namespace bedrivo::cli
