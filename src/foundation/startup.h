#pragma once
// Start-up and shutdown of the settings store and the log, before the first window and
// after the last one.
#include <QString>
#include <QStringList>

namespace bedrivo {

// Command-line options (any position, compared exactly).
struct StartupOptions {
  bool debug = false;      // "--debug"
  bool install = false;    // "-install"
  QString ip;              // "-ip" value
  QString caption;         // "--caption" value (built-in browser window)
  QString user;            // "--user" value
  QString screen;          // "--screen" value: a screen to open once the main window shows
  bool hasIp = false;
};

StartupOptions ParseStartupOptions(const QStringList& arguments);
// The options of this run (set by RunStartupSequence).
const StartupOptions& CurrentStartupOptions();
void SetStartupOptions(const StartupOptions& options);

// Decides the settings folder from the current directory and APPDATA; creates the default
// folder when needed. Returns the main file's absolute path.
QString DecideMainSettingsFile(const QString& currentDirectory);

// The whole start-up sequence: options, settings file with its stamp, log file, folder
// tree, log options, temporary files, start lines, price rounding flags.
// programPath: the program's own file (its name gives the log file's name).
void RunStartupSequence(const QStringList& arguments, const QString& programPath);

// After the last window: settings written back, shutdown lines, log saved.
void RunShutdown();

}  // namespace bedrivo
