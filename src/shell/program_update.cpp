/*
 * Runs the program update. It finds the download server, writes the settings to disk, makes sure
 * the update tool in the program folder is current, starts it with the program's path, and then
 * closes the settings. Each failure shows a message and returns its own UpdateResult, stopping at
 * the first one.
 */
#include "shell/program_update.h"

#include "comm/download_server.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"

namespace bedrivo::shell {

QString UpdateToolPath(const QString& programFolder) {
  QString folder = programFolder;
  // The slash is added only when missing, so "/opt/app" and "/opt/app/" both give
  // "/opt/app/kvupdate".
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + QStringLiteral("kvupdate");
}

UpdateResult UpdateProgram(const QString& programPath, const QString& programFolder, const ProgramStarter& start) {
  const QString base = comm::DownloadServerAddress();
  if (base.isEmpty()) {
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Det er ikke satt opp noen nedlastingsserver."));
    return UpdateResult::NoServer;
  }
  // The tool may read the settings: they are on disk before it runs.
  FlushSettings();
  const QString tool = UpdateToolPath(programFolder);
  const comm::UpdateToolStatus st = comm::EnsureUpdateTool(base, tool, true);
  if (!st.usable) {
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Kan ikke hente oppdateringsprogrammet."));
    return UpdateResult::NoTool;
  }
  // On a failed start the settings stay open, so the program can keep running after the message.
  if (!start(tool, {programPath})) {
    WriteLog(QStringLiteral("FEIL: kan ikke starte ") + tool);
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Kan ikke starte ") + tool);
    return UpdateResult::StartFailed;
  }
  WriteLog(QStringLiteral("OPPDATERING: startet ") + tool + QStringLiteral(", avslutter programmet"));
  Settings().CloseSettings();
  return UpdateResult::Started;
}

}  // namespace bedrivo::shell
