#pragma once
// "Last ned siste versjon av programmet": the update tool of the program folder is brought up
// to date from the maker's download server and started with the program's path; the
// program then ends. The settings are written back and closed only when the tool starts.
#include <QString>
#include <QStringList>
#include <functional>

namespace bedrivo::shell {

enum class UpdateResult {
  NoServer,      // no download server set up: "Det er ikke satt opp noen nedlastingsserver."
  NoTool,        // no complete tool to start: "Kan ikke hente oppdateringsprogrammet."
  StartFailed,   // the tool would not start: "Kan ikke starte " + tool
  Started,       // the tool runs; the settings are closed and the program must end
};

// The update tool's file in the program folder.
QString UpdateToolPath(const QString& programFolder);

// Starts a program detached; true when it started.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

// Checks the tool (always asking the server), starts it with programPath, closes the
// settings after a successful start. Messages (title "FEIL") on every failure.
UpdateResult UpdateProgram(const QString& programPath, const QString& programFolder, const ProgramStarter& start);

}  // namespace bedrivo::shell
