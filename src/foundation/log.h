#pragma once
// The program's log: lines kept in memory during the run and saved to the log file at exit
// (appended, so another running instance's lines are kept). Messages starting "ERROR:" or
// "FEIL:", "WARNING:" or "ADVARSEL:", and "HINT:" are counted for the exit summary.
#include <QString>
#include <QStringList>

namespace bedrivo {

// Adds a time-stamped line ("DD.MM.YYYY HH:MM:SS message") when logging is on.
void WriteLog(const QString& message);
// The same, with the status: -1 when logging is off, else 0 (in direct-append mode the
// file result: 0 written, else the I/O error number).
int WriteLogStatus(const QString& message);

// Empties the log and rewrites the log file with the single line
// "<time stamp> LOGGFIL TØMT (TextFile.ClearLog)."; resets the error count. Works whether
// logging is on or off.
void ClearLog();

// Switches. Logging is off until the start-up options or the setting "LogToFile" turn it on.
void SetLogToFile(bool on);
bool LogToFile();
void SetVerboseLogging(bool on);
bool VerboseLogging();
// Direct-append: every line goes to the file at once (the setting "DirectLogging").
void SetDirectLogging(bool on);
bool DirectLogging();
// Echo of every line to stderr (the command-line program).
void SetLogEcho(bool on);

// Log file. The path is fixed at start-up; LoadLogFile reads earlier runs' lines.
void SetLogFilePath(const QString& path);
QString LogFilePath();
void LoadLogFile();
// At exit: when logging is on, adds StartupTimingText and appends this run's new lines to
// the file. The in-memory lines are then dropped. Returns false when the file write failed.
bool SaveLogAtExit();

// State for display and the exit summary.
QStringList LogLines();
QString LastLogLine();
int LogErrorCount();
int LogWarningCount();
int LogHintCount();
// Failures outside WriteLog that count as errors (text-file operations).
void CountLogError();

// Start-up timing: "LOGSTRING: " followed by " <stage>_Start: <time>" / " <stage>_Stop: <time>".
QString StartupTimingText();
void MarkStartupStage(const QString& stage, bool start);

// The time stamp format of a log line.
QString LogTimeStamp();

// Back to the start state (tests): no lines, counts 0, logging off, no file.
void ResetLog();

}  // namespace bedrivo
