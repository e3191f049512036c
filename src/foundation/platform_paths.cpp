#include "foundation/platform_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace bedrivo {

QString AppDataFolder() {
  QString dir = qEnvironmentVariable("APPDATA");
  if (dir.isEmpty()) dir = qEnvironmentVariable("XDG_DATA_HOME");
  if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share");
  while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  return dir;
}

QString LocalServerFolder() { return AppDataFolder() + QStringLiteral("/Kvistel/mariadb"); }

}  // namespace bedrivo
