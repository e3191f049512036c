#pragma once
// Runs one of the project's programs (bedrivo-cli) to its end, as a script would.
#include <QString>
#include <QStringList>

namespace bedrivo::test {

struct ProgramRun {
  int exit = -1;  // -1: crashed or did not finish
  QString out;    // standard output, trimmed
  QString err;    // standard error, trimmed
};

// At most two minutes. appData becomes the program's APPDATA (its settings folder) and,
// when workingFolder is given, the program starts there.
ProgramRun RunProgram(const QString& program, const QStringList& args, const QString& appData,
                      const QString& workingFolder = QString());

}  // namespace bedrivo::test
