/*
 * Finds the per-user data folder from environment variables, falling back to a folder under home.
 * It also builds the embedded server's folder beneath it and the documentation folder relative to
 * the program's folder.
 */
#include "foundation/platform_paths.h"

#include <QDir>
#include <QFileInfo>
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

QString DocumentationFolder(const QString& programFolder) {
  const QDir program(programFolder);
  // "../doc" of /usr/bin would be /usr/doc, which no installed system has.
  const QString installed = QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/doc/bedrivo")));
  if (QFileInfo(installed).isDir()) return installed + QLatin1Char('/');
  return QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../doc"))) + QLatin1Char('/');
}

}  // namespace bedrivo
