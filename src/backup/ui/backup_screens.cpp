/*
 * Registers the backup screens by key with the shell on construction and removes them on
 * destruction. The two dump screens check the "users" admin right and pick a file in the backup
 * folder. Both then go through run(), which drives DumpDatabase or DumpTable under a cancellable
 * progress dialog and reports the outcome. The other four keys open their forms modally.
 */
#include "backup/ui/backup_screens.h"

#include "backup/database_dump.h"
#include "backup/ui/folder_backup_form.h"
#include "backup/ui/table_setup_form.h"
#include "db/database_module.h"
#include "db/rights.h"
#include "foundation/ask.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "shell/screen_registry.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>

namespace bedrivo::backup::ui {

// These lambdas capture `this`, so the destructor must remove the same keys before the object goes
// away.
BackupScreens::BackupScreens(db::DatabaseModule& dm, QObject* parent) : QObject(parent), dm_(dm) {
  shell::RegisterScreen(QStringLiteral("BackupAll"), [this] { BackupAll(); });
  shell::RegisterScreen(QStringLiteral("BackupTable"), [this] { BackupTable(); });
  // The maintenance windows open modally over the window that asked for them.
  shell::RegisterScreen(QStringLiteral("Backup"), [] {
    SystemBackupForm form(QApplication::activeWindow());
    form.exec();
  });
  shell::RegisterScreen(QStringLiteral("BackupSetup"), [] {
    BackupSetupForm form(QApplication::activeWindow());
    form.exec();
  });
  shell::RegisterScreen(QStringLiteral("TableSetup"), [] {
    TableSetupForm form(QApplication::activeWindow());
    form.exec();
  });
  shell::RegisterScreen(QStringLiteral("ParameterTable"), [] {
    ParameterForm form(QApplication::activeWindow());
    form.exec();
  });
}

BackupScreens::~BackupScreens() {
  // This key list must match the keys registered in the constructor.
  for (const char* key : {"BackupAll", "BackupTable", "Backup", "BackupSetup", "TableSetup", "ParameterTable"}) shell::UnregisterScreen(QString::fromLatin1(key));
}

bool BackupScreens::run(const QString& table, const QString& file) {
  // Cleared first so that lastFile() is empty after a failed run.
  last_.clear();
  // The range 0..1 is only a placeholder until the first callback sets the table count. Dumps
  // shorter than 300 ms never show the dialog.
  QProgressDialog progress(QStringLiteral("Sikkerhetskopierer ..."), QStringLiteral("Avbryt"), 0, 1,
                           QApplication::activeWindow());
  progress.setWindowTitle(QStringLiteral("Sikkerhetskopi"));
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(300);
  DumpOptions o;
  o.progress = [&progress](int done, int total) {
    progress.setMaximum(total);
    progress.setValue(done);
    progress.setLabelText(QStringLiteral("Sikkerhetskopierer: %1 av %2 tabeller").arg(done).arg(total));
    // Processing events lets a click on "Avbryt" register. wasCanceled() then returns true and
    // cancels the dump.
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  };
  QString why;
  DumpResult done;
  const db::ConnectionParams& params = dm_.connection().params();
  const bool ok = table.isEmpty() ? DumpDatabase(params, file, o, &done, &why) : DumpTable(params, table, file, o, &done, &why);
  // The dialog is closed before any message box opens.
  progress.reset();
  if (!ok) {
    ShowFailure(QStringLiteral("Sikkerhetskopien ble ikke laget: ") + why);
    return false;
  }
  last_ = file;
  qint64 rows = 0;
  // Adds up the rows written across all tables, for example 3 tables with 10, 0 and 5 rows give
  // 15.
  for (qint64 n : done.rows) rows += n;
  WriteLog(QStringLiteral("SQL-BACKUP: ferdig, %1 tabeller, %2 rader").arg(done.tables).arg(rows));
  QString text = QStringLiteral("Sikkerhetskopien er lagret i %1 (%2 tabeller, %3 rader").arg(file).arg(done.tables).arg(rows);
  // Only a full dump reports accounts: their count when accountsNote is empty, otherwise the note
  // saying why they are missing.
  if (table.isEmpty())
    text += done.accountsNote.isEmpty() ? QStringLiteral(", %1 brukerkontoer).").arg(done.accounts)
                                        : QStringLiteral(").\nBrukerkontoene er ikke med: ") + done.accountsNote;
  else
    text += QStringLiteral(").");
  ShowMessage(QStringLiteral("Sikkerhetskopi"), text);
  return true;
}

bool BackupScreens::BackupAll() {
  if (!db::CanAdmin(QStringLiteral("users"))) return false;
  // Always the same file name, so each full dump replaces the previous one.
  const QString file = QDir(FolderPath(QStringLiteral("backup"))).absoluteFilePath(QStringLiteral("backup.sql"));
  WriteLog(QStringLiteral("SQL-BACKUP: Full backup av database ") + dm_.databaseName() + QStringLiteral(" til ") + file);
  return run(QString(), file);
}

bool BackupScreens::BackupTable() {
  if (!db::CanAdmin(QStringLiteral("users"))) return false;
  // The last table name is offered as the default answer, and an empty answer cancels.
  const QString name = AskText(QStringLiteral("Tabellnavn"), SettingText(QStringLiteral("Last_Backup_Table"))).trimmed();
  if (name.isEmpty()) return false;
  WriteSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("Last_Backup_Table"), name);
  // The name is checked against the database's own tables before it names a file.
  const QString file = QDir(FolderPath(QStringLiteral("backup"))).absoluteFilePath(name + QStringLiteral(".sql"));
  WriteLog(QStringLiteral("SQL-BACKUP: Backup av tabellen ") + name + QStringLiteral(" til ") + file);
  // Names containing a path separator or starting with "." are rejected with the same message as
  // an unknown table. DumpTable checks all other names against the table list.
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.'))) {
    ShowFailure(QStringLiteral("Sikkerhetskopien ble ikke laget: Tabellen «%1» finnes ikke i databasen").arg(name));
    return false;
  }
  return run(name, file);
}

}  // namespace bedrivo::backup::ui
