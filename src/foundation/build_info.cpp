#include "foundation/build_info.h"

namespace bedrivo {

// Joins the build-time version and commit into one display text, leaving out the commit part when
// it is empty.
QString VersionText() {
  const QString commit = BuildCommit();
  if (commit.isEmpty()) return ProgramVersion();
  return ProgramVersion() + QStringLiteral(" (commit ") + commit + QLatin1Char(')');
}

}  // namespace bedrivo
