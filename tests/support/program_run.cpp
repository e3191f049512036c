/*
 * Starts a program with APPDATA overridden, waits for it and returns its exit code and trimmed
 * output as UTF-8 text.
 */
#include "support/program_run.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace bedrivo::test {

ProgramRun RunProgram(const QString& program, const QStringList& args, const QString& appData,
                      const QString& workingFolder) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("APPDATA"), appData);
  p.setProcessEnvironment(env);
  if (!workingFolder.isEmpty()) p.setWorkingDirectory(workingFolder);
  p.start(program, args);
  ProgramRun r;
  // After two minutes the process is killed and reaped. The result keeps exit -1 and empty output,
  // and the error says it did not finish.
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    r.err = program + QStringLiteral(" did not finish");
    return r;
  }
  // A crash gives -1, whatever exit code Qt reports.
  r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
  return r;
}

}  // namespace bedrivo::test
