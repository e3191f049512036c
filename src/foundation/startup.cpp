/*
 * Starts and stops the settings store and the log around the program's windows. It parses
 * command-line options into a process-wide StartupOptions, picks the folder of the main settings
 * file, and opens and stamps that file. From its STANDARD section it configures the log, the
 * folder tree, temporary-file cleanup and two rounding flags, then writes the file back. The order
 * is fixed: the settings folder is set before the file is opened, the layout flag is read before
 * the log path is chosen, and the log path is set before the log options are applied and the log
 * is loaded.
 */
#include "foundation/startup.h"

#include "foundation/app_context.h"
#include "foundation/file_functions.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/platform_paths.h"
#include "foundation/settings_store.h"
#include "foundation/temp_files.h"
#include "foundation/workstation.h"

#include <QDir>
#include <QFileInfo>

namespace bedrivo {

namespace {
// Function-local static, created on first use and shared by CurrentStartupOptions and
// SetStartupOptions.
StartupOptions& Options() {
  static StartupOptions options;
  return options;
}
}  // namespace

StartupOptions ParseStartupOptions(const QStringList& arguments) {
  StartupOptions o;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // An option that takes a value consumes the next argument and skips it. As the last argument
    // it is ignored, so ["-ip"] leaves hasIp false. Unknown arguments are skipped.
    const bool hasValue = i + 1 < arguments.size();
    if (a == QLatin1String("--debug")) o.debug = true;
    else if (a == QLatin1String("-install")) o.install = true;
    else if (a == QLatin1String("-ip") && hasValue) {
      o.ip = arguments[++i];
      o.hasIp = true;
    } else if (a == QLatin1String("--caption") && hasValue) o.caption = arguments[++i];
    else if (a == QLatin1String("--user") && hasValue) o.user = arguments[++i];
    else if (a == QLatin1String("--screen") && hasValue) o.screen = arguments[++i];
  }
  return o;
}

const StartupOptions& CurrentStartupOptions() { return Options(); }
void SetStartupOptions(const StartupOptions& options) { Options() = options; }

QString DecideMainSettingsFile(const QString& currentDirectory) {
  const QString defaultFolder = AppDataFolder() + QStringLiteral("/Kvistel/etc/");
  QString folder;
  // A main settings file in the current directory wins: started in /home/x with the file present,
  // the folder is "/home/x/".
  if (QFileInfo::exists(QDir(currentDirectory).filePath(QString::fromLatin1(kMainSettingsFileName))))
    folder = QDir(currentDirectory).absolutePath() + QLatin1Char('/');
  else
    folder = defaultFolder;
  // If the chosen folder is not a directory, the default folder is used and created.
  if (!QFileInfo(folder).isDir()) {
    folder = defaultFolder;
    QDir().mkpath(folder);
  }
  const QString mainFile = QFileInfo(folder + QString::fromLatin1(kMainSettingsFileName)).absoluteFilePath();
  // Set before the file is opened; UseUserSettings does nothing while the settings folder is
  // empty.
  Settings().SetSettingsFolder(QFileInfo(mainFile).absolutePath());
  return mainFile;
}

void RunStartupSequence(const QStringList& arguments, const QString& programPath) {
  MarkStartupStage(QStringLiteral("kv_reg"), true);
  const StartupOptions options = ParseStartupOptions(arguments);
  SetStartupOptions(options);
  // Enables file logging early; the LogToFile setting read below replaces it, while verbose
  // logging stays on.
  if (options.debug || options.install) {
    SetLogToFile(true);
    SetVerboseLogging(true);
  }

  SettingsStore& st = Settings();
  const QString mainFile = DecideMainSettingsFile(QDir::currentPath());
  st.OpenSettingsFile(mainFile);
  // Typed reads below go to STANDARD.
  st.ResetSection();
  SetFolderPath(QStringLiteral("etc"), st.SettingsFolder());
  // Read right after stamping, so a brand-new file gives true.
  st.SetNimbaConfig(st.ReadBool(QStringLiteral("NimbaConfig")));

  // The log file is named after the program. In the self-contained layout it sits in the
  // settings folder: the program's own folder is not writable for users here.
  const QString logName = ChangeExtension(QFileInfo(programPath).fileName(), QStringLiteral("log"));
  SetLogFilePath((st.NimbaConfig() ? st.SettingsFolder() : KvistelBaseFolder() + QStringLiteral("log/")) + logName);

  // The folder tree is built when the base data folder is missing outside the self-contained
  // layout, or always with -install.
  if ((!st.NimbaConfig() && !QFileInfo(KvistelBaseFolder() + QStringLiteral("data")).isDir()) || options.install)
    CreateFolderTree();

  const bool logToFile = st.ReadBool(QStringLiteral("LogToFile"));
  SetLogToFile(logToFile);
  SetDirectLogging(st.ReadBool(QStringLiteral("DirectLogging")));
  // The log is cleared before it is loaded, so the old content is not read back.
  if (st.ReadBool(QStringLiteral("ClearLogFileOnStartup"))) ClearLog();
  LoadLogFile();
  if (st.ReadBool(QStringLiteral("DeleteTemporaryFiles")))
    CleanTemporaryFiles(st.ReadBool(QStringLiteral("DeleteSystemTemporaryFiles")));
  LogFolder();
  // Verbose logging from the settings applies only when logging to file.
  if (!VerboseLogging()) SetVerboseLogging(st.ReadBool(QStringLiteral("VerboseLogging")) && logToFile);
  if (logToFile) {
    WriteLog(QStringLiteral("START: ") + programPath);
    WriteLog(QStringLiteral("INIFIL: ") + mainFile);
    WriteLog(QStringLiteral("BRUKER: ") + WorkstationUser());
    if (VerboseLogging()) WriteLog(LoginLine());
  }
  App().rules.KroneAvrunding = st.ReadBool(QStringLiteral("KroneAvrunding"));
  App().rules.Krone4Avrunding = st.ReadBool(QStringLiteral("Krone4Avrunding"));
  st.ResetSection();
  // The file exists on disk from the first start on, not only after a clean exit.
  st.FlushMain();
  MarkStartupStage(QStringLiteral("kv_reg"), false);
}

void RunShutdown() {
  // Settings are shut down first, so the shutdown lines written there end up in the log saved
  // next.
  Settings().Shutdown();
  SaveLogAtExit();
}

}  // namespace bedrivo
