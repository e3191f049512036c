/*
 * Plans, checks and runs the workstation folder backup. The ticked choices and the two target
 * folders are stored as settings. PlanFolderJobs turns them, with the current source folders, into
 * ordered jobs that each carry a refusal or none. RunFolderBackup then starts the copy program
 * once per runnable job, in parallel, or once on a generated shell script. It polls every process
 * until all have ended, and the caller's progress callback can kill those still running. Refused
 * jobs never run, but they still appear in the results and in the failure text.
 */
#include "backup/folder_backup.h"

#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

namespace bedrivo::backup {

namespace {

using S = BackupSource;

// Settings sections: the ticked boxes are read from "BACKUP" and the two target folders from
// "FOLDERS".
const QString kBackupSection = QStringLiteral("BACKUP");
const QString kFolders = QStringLiteral("FOLDERS");

// Each per-source array here (kTargets, BackupSources, BackupChoices, SourceFolders::path) is
// indexed by the enum value, so its entries must follow the enum's order.
int Index(S s) { return static_cast<int>(s); }

// The sub-folder of each source under its target; the profile and the program's data root
// go into the target itself.
struct TargetOf {
  // True sends the source to the Windows target (BackupTargets::windows), false to the
  // program-data target.
  bool windows;
  const char* sub;
};
// For example, Documents goes to the Windows target plus "Mine dokumenter/", while ProgramData
// goes into the program target itself.
const std::array<TargetOf, kBackupSourceCount> kTargets = {{
    {true, ""},
    {true, "Lokale instillinger"},
    {true, "Mine dokumenter"},
    {true, "Mine bilder"},
    {true, "Programdata"},
    {false, ""},
    {false, "data"},
    {false, "etc"},
    {false, "xml"},
}};

// The trailing slash matters in two places: Refusal's prefix tests depend on it, and for the copy
// program it means the folder's contents. An empty path stays empty.
QString WithSlash(const QString& path) {
  if (path.isEmpty() || path.endsWith(QLatin1Char('/'))) return path;
  return path + QLatin1Char('/');
}

// The real path of a folder; for one that does not exist yet, its existing parent's real
// path with the rest appended (so links cannot hide a nesting).
QString RealFolder(const QString& path) {
  // The path is walked upward until a part of it exists. For "/mnt/b/Mine bilder", where only
  // /mnt/b exists and is a link to /data/b, the result is "/data/b/Mine bilder/".
  QString rest;
  QString p = QDir::cleanPath(QDir(path).absolutePath());
  while (!p.isEmpty()) {
    const QString real = QFileInfo(p).canonicalFilePath();
    if (!real.isEmpty()) return WithSlash(QDir::cleanPath(real + rest));
    const int cut = p.lastIndexOf(QLatin1Char('/'));
    // A single top-level part (cut at 0) or a path without a slash stops the walk, and the cleaned
    // input is returned unresolved.
    if (cut <= 0) break;
    rest = p.mid(cut) + rest;
    p = p.left(cut);
  }
  return WithSlash(QDir::cleanPath(path));
}

// The checks run in this order: empty target, missing target, missing source, then the same or
// nested folders compared by their resolved paths. The first match is returned, and an empty
// string means the job may run.
QString Refusal(const QString& from, const QString& base, const QString& to) {
  if (base.trimmed().isEmpty()) return QStringLiteral("Målmappen er ikke valgt i oppsettet.");
  if (!QFileInfo(base).isDir()) return QStringLiteral("Målmappen finnes ikke: ") + base;
  if (from.trimmed().isEmpty() || !QFileInfo(from).isDir()) return QStringLiteral("Kildemappen finnes ikke: ") + from;
  const QString a = RealFolder(from);
  const QString b = RealFolder(to);
  if (a == b) return QStringLiteral("Kilde og mål er samme mappe: ") + a;
  // Both paths end in "/", so "/a/b/" is not taken as lying inside "/a/bc/".
  if (b.startsWith(a)) return QStringLiteral("Målmappen ligger i kildemappen: ") + b;
  if (a.startsWith(b)) return QStringLiteral("Kildemappen ligger i målmappen: ") + a;
  return QString();
}

// Keeps the last 400 bytes of the trimmed error output, the part most likely to hold the final
// message.
QString ErrorTail(QByteArray text) {
  text = text.trimmed();
  if (text.size() > 400) text = text.right(400);
  return QString::fromLocal8Bit(text);
}

}  // namespace

// The index of each entry must equal its source's enum value, because PlanFolderJobs reads
// captions by that index.
const std::array<BackupSourceInfo, kBackupSourceCount>& BackupSources() {
  static const std::array<BackupSourceInfo, kBackupSourceCount> sources = {{
      {S::Profile, "Windows brukerprofil", "backup_profile"},
      {S::LocalSettings, "Lokale instillinger", "backup_lokaleinstillinger"},
      {S::Documents, "Mine dokumenter", "backup_minedokumenter"},
      {S::Pictures, "Mine bilder", "backup_minebilder"},
      {S::AppData, "Programdata", "backup_programdata"},
      {S::ProgramData, "Kvistel programdata", "backup_kvistelprogram"},
      {S::Data, "Datamappe", "backup_data"},
      {S::Etc, "Konfigurasjon", "backup_etc"},
      {S::Xml, "XML", "backup_xml"},
  }};
  return sources;
}

BackupChoices ReadBackupChoices() {
  BackupChoices c{};
  bool any = false;
  for (const BackupSourceInfo& s : BackupSources()) {
    const QString v = ReadSectionString(kBackupSection, QString::fromLatin1(s.key)).trimmed();
    // A value counts as ticked when it is "true" in any case or any non-zero integer. Empty or
    // unknown text counts as unticked.
    const bool on = v.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || v.toInt() != 0;
    c[Index(s.source)] = on;
    any = any || on;
  }
  // With nothing ticked, for example on first use, only "Kvistel programdata" is chosen.
  if (!any) c[Index(S::ProgramData)] = true;
  return c;
}

void WriteBackupChoices(const BackupChoices& choices) {
  // Writes "1" or "0", which ReadBackupChoices reads back through toInt.
  for (const BackupSourceInfo& s : BackupSources())
    WriteSectionString(kBackupSection, QString::fromLatin1(s.key), choices[Index(s.source)] ? QStringLiteral("1") : QStringLiteral("0"));
}

// A ticked profile locks every other box. A ticked Documents locks Pictures, and a ticked AppData
// locks ProgramData, Data, Etc and Xml. A ticked ProgramData also locks the last three.
bool BackupSourceEnabled(const BackupChoices& c, BackupSource source) {
  const bool profile = Ticked(c, S::Profile);
  switch (source) {
    case S::Profile: return true;
    case S::Documents:
    case S::LocalSettings:
    case S::AppData: return !profile;
    case S::Pictures: return !profile && !Ticked(c, S::Documents);
    case S::ProgramData: return !profile && !Ticked(c, S::AppData);
    case S::Data:
    case S::Etc:
    case S::Xml: return !profile && !Ticked(c, S::AppData) && !Ticked(c, S::ProgramData);
  }
  // Reached only for a value outside the enum.
  return false;
}

SourceFolders CurrentSourceFolders() {
  SourceFolders f;
  f.path[Index(S::Profile)] = WithSlash(QDir::homePath());
  f.path[Index(S::LocalSettings)] = WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  f.path[Index(S::Documents)] = WithSlash(DocumentsFolder());
  f.path[Index(S::Pictures)] = WithSlash(PicturesFolder());
  // When APPDATA is unset, as it usually is outside Windows, the generic data location is used
  // instead.
  QString appData = qEnvironmentVariable("APPDATA");
  if (appData.isEmpty()) appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  f.path[Index(S::AppData)] = WithSlash(appData);
  // These paths get their trailing slash later, in PlanFolderJobs.
  f.path[Index(S::ProgramData)] = FolderPath(QString());
  f.path[Index(S::Data)] = FolderPath(QStringLiteral("data"));
  f.path[Index(S::Etc)] = FolderPath(QStringLiteral("etc"));
  f.path[Index(S::Xml)] = FolderPath(QStringLiteral("xml"));
  return f;
}

BackupTargets ReadBackupTargets() {
  // The brace order follows the struct: the program target first, then the Windows target.
  return {NormalizeFolder(ReadSectionString(kFolders, QStringLiteral("backup_folder")).trimmed()),
          NormalizeFolder(ReadSectionString(kFolders, QStringLiteral("windows_backup_folder")).trimmed())};
}

void WriteBackupTargets(const BackupTargets& t) {
  WriteSectionString(kFolders, QStringLiteral("backup_folder"), NormalizeFolder(t.program.trimmed()));
  WriteSectionString(kFolders, QStringLiteral("windows_backup_folder"), NormalizeFolder(t.windows.trimmed()));
}

QList<FolderJob> PlanFolderJobs(const BackupChoices& c, const BackupTargets& targets, const SourceFolders& sources) {
  QList<S> order;
  // The precedence here repeats BackupSourceEnabled. A box that stays ticked while disabled is
  // therefore left out, not copied twice.
  if (Ticked(c, S::Profile)) {
    order = {S::Profile};
  } else {
    for (S s : {S::LocalSettings, S::Documents, S::Pictures})
      if (Ticked(c, s)) order << s;
    // AppData covers the program data, and ProgramData covers Xml, Data and Etc, so each broader
    // choice replaces the narrower ones.
    if (Ticked(c, S::AppData)) order << S::AppData;
    else if (Ticked(c, S::ProgramData)) order << S::ProgramData;
    else
      for (S s : {S::Xml, S::Data, S::Etc})
        if (Ticked(c, s)) order << s;
  }
  QList<FolderJob> jobs;
  for (S s : order) {
    const TargetOf& t = kTargets[Index(s)];
    // Normalized again because the targets may come straight from the setup window, not from
    // ReadBackupTargets.
    const QString base = NormalizeFolder(t.windows ? targets.windows : targets.program);
    FolderJob job;
    job.source = s;
    job.caption = QString::fromUtf8(BackupSources()[Index(s)].caption);
    job.from = WithSlash(sources.path[Index(s)]);
    // An empty target leaves `to` empty. Refusal rejects that case before it compares any paths.
    job.to = base.isEmpty() ? QString() : WithSlash(base + QString::fromLatin1(t.sub));
    // The refusal is computed now, from the folders as they are at planning time.
    job.refusal = Refusal(job.from, base, job.to);
    jobs << job;
  }
  return jobs;
}

QString FolderCopyProgram() {
  QString name = SettingText(QStringLiteral("BackupProgram")).trimmed();
  if (name.isEmpty()) name = QStringLiteral("rsync");
  // A name with a slash is taken as a path and must be an executable file. Any other name is
  // searched on PATH. In both cases the result is empty when nothing is found.
  if (name.contains(QLatin1Char('/'))) {
    const QFileInfo f(name);
    return f.isFile() && f.isExecutable() ? f.absoluteFilePath() : QString();
  }
  return QStandardPaths::findExecutable(name);
}

// The "--" ends option parsing, so a folder whose name starts with "-" is not read as an option.
QStringList FolderCopyArguments(const FolderJob& job) {
  // Archive mode keeps times, links and modes; files gone from the source stay in the copy,
  // so a wrong or empty source never empties a backup.
  return {QStringLiteral("-a"), QStringLiteral("--"), job.from, job.to};
}

QString ShellCommandLine(const QString& program, const QStringList& arguments) {
  // Words made only of the listed characters stay bare. Every other word, including an empty one,
  // is wrapped in single quotes.
  auto quote = [](const QString& w) {
    static const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+=:,@");
    bool safe = !w.isEmpty();
    for (QChar ch : w) safe = safe && plain.contains(ch);
    if (safe) return w;
    QString q = w;
    // Inside single quotes a quote cannot be escaped, so it closes the quote, adds an escaped
    // quote and reopens: it's becomes 'it'\''s'.
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
  };
  QStringList words{quote(program)};
  for (const QString& a : arguments) words << quote(a);
  return words.join(QLatin1Char(' '));
}

bool WriteBackupScript(const QString& path, const QList<FolderJob>& jobs, const QString& program,
                       const QString& programFolder, QString* why) {
  // QSaveFile writes to a temporary file and replaces the script only on commit, so a failed write
  // leaves any earlier script in place.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (why) *why = QStringLiteral("Feil under oppretting av ny fil: ") + path + QStringLiteral(" (") + file.errorString() + QLatin1Char(')');
    return false;
  }
  QString text = QStringLiteral("#!/bin/sh\n");
  for (const FolderJob& job : jobs) {
    // Refused jobs are left out. With none runnable, the script holds only the "#!/bin/sh" line.
    if (!job.refusal.isEmpty()) continue;
    QString caption = job.caption;
    // A line break in a caption would end the shell comment and turn the rest into a command.
    caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text += QStringLiteral("# ") + caption + QLatin1Char('\n');
    // The cd is repeated before each job, so every job starts from the same folder.
    text += QStringLiteral("cd ") + ShellCommandLine(programFolder, {}) + QLatin1Char('\n');
    text += ShellCommandLine(program, FolderCopyArguments(job)) + QLatin1Char('\n');
  }
  file.write(text.toUtf8());
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (!file.commit()) {
    if (why) *why = QStringLiteral("Feil under oppretting av ny fil: ") + path + QStringLiteral(" (") + file.errorString() + QLatin1Char(')');
    return false;
  }
  return true;
}

bool RunFolderBackup(const QList<FolderJob>& jobs, const FolderRunOptions& options, QList<FolderJobResult>* results,
                     QString* why) {
  QList<FolderJobResult> out;
  // Without the copy program nothing is started, and the results are cleared rather than left
  // half-filled.
  const QString program = FolderCopyProgram();
  if (program.isEmpty()) {
    const QString name = SettingText(QStringLiteral("BackupProgram")).trimmed();
    const QString text = QStringLiteral("Finner ikke kopiprogrammet «%1».").arg(name.isEmpty() ? QStringLiteral("rsync") : name);
    WriteLog(QStringLiteral("FEIL: ") + text);
    if (why) *why = text;
    if (results) results->clear();
    return false;
  }
  // Used as the working folder of every process and as the script's cd target.
  const QString folder = options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options.programFolder;
  bool allGood = true;
  QStringList refused;
  // A refused job makes the whole run fail, but it does not stop the other jobs.
  for (const FolderJob& job : jobs) {
    if (job.refusal.isEmpty()) continue;
    WriteLog(QStringLiteral("FEIL: ") + job.caption + QStringLiteral(": ") + job.refusal);
    refused << job.caption + QStringLiteral(": ") + job.refusal;
    allGood = false;
  }

  // `out` stores an index rather than a reference, since appending to the QList can move its
  // elements. The unique_ptr keeps each QProcess in place while the vector grows.
  struct Running {
    int result;  // index into out
    std::unique_ptr<QProcess> process;
  };
  std::vector<Running> running;
  // start() returns without waiting. A failed start only shows later, through error() in the wait
  // loop.
  auto start = [&](const QString& caption, const QString& prog, const QStringList& args) {
    FolderJobResult r;
    r.caption = caption;
    out << r;
    auto p = std::make_unique<QProcess>();
    p->setWorkingDirectory(folder);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    // Standard output is discarded, while standard error stays buffered for ErrorTail.
    p->setStandardOutputFile(QProcess::nullDevice());
    p->start(prog, args);
    running.push_back({static_cast<int>(out.size() - 1), std::move(p)});
  };

  // In command-file mode the script gets one result of its own, "Kommandofil", and the jobs have
  // no separate exit codes.
  if (options.commandFile) {
    const QString script = QDir(FolderPath(QStringLiteral("tmp"))).absoluteFilePath(QStringLiteral("backup.sh"));
    WriteLog(QStringLiteral("Opprettet midlertidig kommandofil: ") + script);
    QString failure;
    WriteLog(QStringLiteral("Starter sikkerhetskopiering."));
    for (const FolderJob& job : jobs) {
      if (!job.refusal.isEmpty()) continue;
      const QString line = ShellCommandLine(program, FolderCopyArguments(job));
      WriteLog(line);
      WriteLog(line);
    }
    if (!WriteBackupScript(script, jobs, program, folder, &failure)) {
      WriteLog(failure);
      if (why) *why = failure;
      // Nothing has been started at this point, so `out` is still empty.
      if (results) *results = out;
      return false;
    }
    // The script is run by /bin/sh explicitly, so its own permissions do not matter for this run.
    start(QStringLiteral("Kommandofil"), QStringLiteral("/bin/sh"), {script});
  } else {
    WriteLog(QStringLiteral("Starter sikkerhetskopiering."));
    for (const FolderJob& job : jobs) {
      if (!job.refusal.isEmpty()) continue;
      const QStringList args = FolderCopyArguments(job);
      WriteLog(ShellCommandLine(program, args));
      start(job.caption, program, args);
    }
  }

  // Wait for every copy, logging each as it ends; the caller may stop them.
  int ended = 0;
  bool stopped = false;
  std::vector<bool> done(running.size(), false);
  // Each pass gives every unfinished process up to 50 ms to end, then calls progress(ended,
  // started). The loop runs until all have ended, and with no processes it never runs.
  while (ended < static_cast<int>(running.size())) {
    for (size_t i = 0; i < running.size(); ++i) {
      if (done[i]) continue;
      QProcess& p = *running[i].process;
      // A process that is still running is skipped for this pass. One that has ended, or never
      // started, is collected below.
      if (p.state() != QProcess::NotRunning && !p.waitForFinished(50)) continue;
      FolderJobResult& r = out[running[i].result];
      // A process that failed to start keeps exitCode -1 and therefore counts as failed.
      if (p.error() == QProcess::FailedToStart) {
        r.message = QStringLiteral("Kunne ikke starte ") + program + QStringLiteral(": ") + p.errorString();
      } else if (p.exitStatus() == QProcess::CrashExit) {
        // Processes killed after a stop end as CrashExit, keep exitCode -1 and get "Avbrutt".
        r.message = stopped ? QStringLiteral("Avbrutt") : QStringLiteral("Programmet stoppet: ") + ErrorTail(p.readAllStandardError());
      } else {
        r.exitCode = p.exitCode();
        if (r.exitCode != 0) r.message = ErrorTail(p.readAllStandardError());
      }
      WriteLog(QStringLiteral("Sikkerhetskopi ") + r.caption + QStringLiteral(" avsluttet med kode ") + QString::number(r.exitCode) +
               (r.message.isEmpty() ? QString() : QStringLiteral(": ") + r.message));
      // Any exit code other than 0 counts as a failure, including the -1 of a process that failed
      // to start or crashed.
      if (r.exitCode != 0) allGood = false;
      done[i] = true;
      ++ended;
    }
    // The callback is no longer asked after it has returned false once. Every process still
    // running is then killed, and the loop goes on until each one reports its end.
    if (!stopped && options.progress && !options.progress(ended, static_cast<int>(running.size()))) {
      stopped = true;
      allGood = false;
      WriteLog(QStringLiteral("Sikkerhetskopiering avbrutt."));
      for (size_t i = 0; i < running.size(); ++i)
        if (!done[i]) running[i].process->kill();
    }
  }
  // Reports the final count one last time; the return value is ignored here.
  if (options.progress) options.progress(ended, static_cast<int>(running.size()));
  WriteLog(QStringLiteral("Sikkerhetskopiering ferdig."));
  if (why) {
    // Refused jobs are listed first, then each started one with a non-zero code, using its message
    // or "kode N". A stop replaces the whole list with one line.
    QStringList failed = refused;
    for (const FolderJobResult& r : out)
      if (r.exitCode != 0) failed << r.caption + QStringLiteral(": ") + (r.message.isEmpty() ? QStringLiteral("kode %1").arg(r.exitCode) : r.message);
    *why = stopped ? QStringLiteral("Sikkerhetskopieringen ble avbrutt.") : failed.join(QLatin1Char('\n'));
  }
  if (results) {
    // The refused jobs first carry their refusal; the started ones their exit.
    QList<FolderJobResult> all;
    // Refused jobs come first, with exitCode -1 and their refusal as the message. The started ones
    // follow in start order.
    for (const FolderJob& job : jobs)
      if (!job.refusal.isEmpty()) all << FolderJobResult{job.caption, -1, job.refusal};
    all << out;
    *results = all;
  }
  // True with no jobs at all, or when every planned job ran and exited with 0 and nothing was
  // stopped.
  return allGood;
}

}  // namespace bedrivo::backup
