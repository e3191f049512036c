#pragma once
// The file backup of the workstation's folders ("Kvistel Sikkerhetskopi"): nine sources,
// two target folders, jobs copied with the folder-copy program (rsync unless the setting
// "BackupProgram" names another), either at once (in parallel, each job's exit code logged
// when it ends) or written into the command file "backup.sh" that is then run.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace bedrivo::backup {

enum class BackupSource { Profile, LocalSettings, Documents, Pictures, AppData, ProgramData, Data, Etc, Xml };
inline constexpr int kBackupSourceCount = 9;

struct BackupSourceInfo {
  BackupSource source;
  const char* caption;  // the check box of the backup window
  const char* key;      // its setting in section "BACKUP"
};
// In the window's order.
const std::array<BackupSourceInfo, kBackupSourceCount>& BackupSources();

using BackupChoices = std::array<bool, kBackupSourceCount>;
inline bool Ticked(const BackupChoices& c, BackupSource s) { return c[static_cast<int>(s)]; }

// The last choices (section "BACKUP"); with none ticked, "Kvistel programdata".
BackupChoices ReadBackupChoices();
void WriteBackupChoices(const BackupChoices& choices);
// Whether a box may be changed, given the others (a disabled box keeps its tick).
bool BackupSourceEnabled(const BackupChoices& choices, BackupSource source);

// The folders the jobs copy from: the home folder, ~/.config, documents, pictures,
// APPDATA, the program's data root and its data, etc and xml folders.
struct SourceFolders {
  std::array<QString, kBackupSourceCount> path;
};
SourceFolders CurrentSourceFolders();

// "backup_folder" (the program-data target) and "windows_backup_folder" (section "FOLDERS").
struct BackupTargets {
  QString program;
  QString windows;
};
BackupTargets ReadBackupTargets();
void WriteBackupTargets(const BackupTargets& targets);

struct FolderJob {
  BackupSource source;
  QString caption;
  QString from;     // ends in "/": the folder's contents are copied
  QString to;       // ends in "/"
  QString refusal;  // why the job cannot run; empty when it can
};

// The jobs of the ticked boxes in order and precedence: the profile alone when ticked;
// else "Lokale instillinger", "Mine dokumenter", "Mine bilder", then "Programdata", else
// "Kvistel programdata", else "XML", "Datamappe", "Konfigurasjon". A job is refused when
// its target is empty or its target folder does not exist, when the source is missing, and
// when source and target are the same folder or one lies inside the other.
QList<FolderJob> PlanFolderJobs(const BackupChoices& choices, const BackupTargets& targets,
                                const SourceFolders& sources);

// The copy program: the setting "BackupProgram" (section "STANDARD"), default "rsync",
// resolved to a path; empty when it is not installed.
QString FolderCopyProgram();
// The program's arguments for one job.
QStringList FolderCopyArguments(const FolderJob& job);
// A command line as a POSIX shell reads it (each word single-quoted where needed).
QString ShellCommandLine(const QString& program, const QStringList& arguments);

// The command file: "#!/bin/sh", then three lines per job that can run: a comment naming
// the job, "cd" into the program's folder, the command line. Written with mode 0700.
bool WriteBackupScript(const QString& path, const QList<FolderJob>& jobs, const QString& program,
                       const QString& programFolder, QString* why = nullptr);

struct FolderJobResult {
  QString caption;
  int exitCode = -1;  // -1: did not start, was refused or was stopped
  QString message;    // the refusal, or the end of the program's error output
};

struct FolderRunOptions {
  // Write the command file (FolderPath("tmp") + "backup.sh") and run it instead of the jobs.
  bool commandFile = false;
  QString programFolder;  // the "cd" of the command file; the program's folder by default
  // Called while the copies run with (jobs ended, jobs started); false stops them.
  std::function<bool(int, int)> progress;
};

// "Start": logs, starts the jobs that can run in parallel (or the command file) and waits
// for them. One result per planned job (the command file gives one result of its own).
// Returns false when the copy program is missing (nothing runs), when a job was refused or
// failed, or when the run was stopped.
bool RunFolderBackup(const QList<FolderJob>& jobs, const FolderRunOptions& options,
                     QList<FolderJobResult>* results, QString* why = nullptr);

}  // namespace bedrivo::backup
