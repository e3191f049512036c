#include "foundation/temp_files.h"

#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

namespace bedrivo {

namespace {

QString Canonical(const QString& path) {
  QString c = QFileInfo(path).canonicalFilePath();
  while (c.size() > 1 && c.endsWith(QLatin1Char('/'))) c.chop(1);
  return c;
}

bool StrictlyInside(const QString& inner, const QString& outer) {
  return !inner.isEmpty() && !outer.isEmpty() && inner.startsWith(outer + QLatin1Char('/'));
}

// Shared temporary folders of the system: never emptied, nor anything that contains them.
QStringList SystemTempFolders() {
  QStringList out;
  for (const QString& p : {QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), qEnvironmentVariable("TMPDIR"),
                           qEnvironmentVariable("TEMP"), qEnvironmentVariable("TMP"), QDir::tempPath()}) {
    const QString c = Canonical(p);
    if (!c.isEmpty() && !out.contains(c)) out << c;
  }
  return out;
}

void EmptyInside(const QString& folder) {
  const bool verbose = VerboseLogging();
  QDir dir(folder);
  const auto entries =
      dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& fi : entries) {
    const QString path = fi.absoluteFilePath();
    if (fi.isSymLink() || !fi.isDir()) {
      // A link is removed itself; what it points to is not ours to delete.
      if (!fi.isSymLink() && !fi.isWritable())
        QFile::setPermissions(path, fi.permissions() | QFileDevice::WriteOwner);
      if (verbose) WriteLog(QStringLiteral("Sletter ") + path);
      if (!QFile::remove(path)) WriteLog(QStringLiteral("FEIL: kan ikke slette filen ") + path);
      continue;
    }
    if (verbose) WriteLog(QStringLiteral("Sletter mappen ") + path + QLatin1Char('/'));
    QFile::setPermissions(path, fi.permissions() | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOwner);
    EmptyInside(path);
    if (!QDir().rmdir(path)) WriteLog(QStringLiteral("FEIL: kan ikke slette mappen ") + path);
  }
}

}  // namespace

bool IsProgramOwnedFolder(const QString& folder) {
  const QString c = Canonical(folder);
  if (c.isEmpty()) return false;
  for (const QString& sys : SystemTempFolders())
    if (c == sys || StrictlyInside(sys, c)) return false;
  if (StrictlyInside(c, Canonical(KvistelBaseFolder()))) return true;
  // The settings folder counts only when it is a folder of its own, not the home folder
  // (a kvistel.ini found in the current directory) or one of its parents.
  const QString settings = Canonical(Settings().SettingsFolder());
  const QString home = Canonical(QDir::homePath());
  if (settings.isEmpty() || settings == home || StrictlyInside(home, settings) || settings == QLatin1String("/"))
    return false;
  return StrictlyInside(c, settings);
}

void EmptyFolder(const QString& folder) {
  const QString path = NormalizeFolder(folder);
  if (path.size() <= 6) return;
  const QFileInfo fi(path.left(path.size() - 1));
  if (!fi.exists() || !fi.isDir() || fi.isSymLink()) return;
  const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (gui) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  if (VerboseLogging()) WriteLog(QStringLiteral("Sletter mappen ") + path);
  EmptyInside(fi.absoluteFilePath());
  if (gui) QGuiApplication::restoreOverrideCursor();
}

void CleanTemporaryFiles(bool includeSystem) {
  WriteLog(QStringLiteral("Sletter midlertidige filer opprettet av Kvistel programmer"));
  const QString tmp = FolderPath(QStringLiteral("tmp"));
  if (tmp.size() > 3 && tmp.toUpper().contains(QLatin1String("TMP"))) {
    if (IsProgramOwnedFolder(tmp)) EmptyFolder(tmp);
    else WriteLog(QStringLiteral("ADVARSEL: ") + tmp + QStringLiteral(" er ikke programmets egen mappe og blir ikke tømt"));
  }
  // The system's temporary and spool folders are shared with every other program here;
  // they are left alone.
  Q_UNUSED(includeSystem);
}

}  // namespace bedrivo
