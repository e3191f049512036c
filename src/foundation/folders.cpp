/*
 * Resolves and registers the program's named folders in the FOLDERS section of the main settings
 * file, in one of two layouts. The self-contained one (NimbaConfig) only reads the settings. The
 * per-user one, under the Kvistel folder in AppData, creates missing folders and writes back any
 * folder not yet configured. Keys use "/" with a fallback lookup under the old "\" form, and
 * stored paths gain a trailing "/". CreateFolderTree builds the standard tree and registers each
 * folder it manages to make.
 */
#include "foundation/folders.h"

#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/platform_paths.h"
#include "foundation/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace bedrivo {

namespace {

const QString kFolders = QStringLiteral("FOLDERS");

// Folder names may come in the old form with "\" ("data\docs"); keys use "/".
QString KeyFor(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return n + QStringLiteral("_folder");
}

// With the settings closed nothing is read and the name counts as unconfigured. A name given as
// "data/docs" is also looked up under "data\docs_folder", the key form of older settings.
QString StoredFolder(const QString& name) {
  SettingsStore& s = Settings();
  if (s.SettingsClosed()) return QString();
  QString v = s.MainFile().Value(kFolders, KeyFor(name));
  if (v.isEmpty() && name.contains(QLatin1Char('/'))) {
    QString old = name;
    old.replace(QLatin1Char('/'), QLatin1Char('\\'));
    v = s.MainFile().Value(kFolders, old + QStringLiteral("_folder"));
  }
  return v;
}

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString NormalizedName(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return n;
}

}  // namespace

QString NormalizeFolder(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!p.isEmpty() && !p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
  return p;
}

QString KvistelBaseFolder() { return AppDataFolder() + QStringLiteral("/Kvistel/"); }

QString ProgramTempFolder() {
  const QString path = KvistelBaseFolder() + QStringLiteral("tmp/");
  if (!QFileInfo(path).isDir()) {
    // Only a folder created here gets owner-only rights; an existing one keeps its mode.
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  return path;
}

void SetFolderPath(const QString& name, const QString& path) {
  SettingsStore& s = Settings();
  if (s.SettingsClosed()) return;
  s.MainFile().SetValue(kFolders, KeyFor(name), NormalizeFolder(path));
  // While the per-user file is open the main file is re-read from disk on the way back.
  if (s.UsingUserFile()) s.FlushMain();
}

QString FolderPath(const QString& name) {
  SettingsStore& s = Settings();
  const QString stored = NormalizeFolder(StoredFolder(name));
  // In the self-contained layout nothing is created or registered; a missing configured folder is
  // replaced by a fallback instead.
  if (s.NimbaConfig()) {
    if (FolderExists(stored)) return stored;
    if (name.compare(QLatin1String("tmp"), Qt::CaseInsensitive) == 0) return ProgramTempFolder();
    return s.SettingsFolder();
  }
  const QString base = KvistelBaseFolder();
  if (name.isEmpty()) return base;
  const QString fallback = base + NormalizedName(name) + QLatin1Char('/');
  QString path = stored.isEmpty() ? fallback : stored;
  const QString logName = QStringLiteral("kv_reg.kvistelpath(") + name + QStringLiteral("): Lager mappen ");
  if (!FolderExists(path)) {
    // A missing "bin" under the base folder keeps its place. Any other missing folder is replaced
    // for this call by base + name + "/", which is then created. Example: "data/docs" stored as
    // "/mnt/x/docs/" while /mnt/x is absent yields APPDATA/Kvistel/data/docs/.
    if (name == QLatin1String("bin") && path.startsWith(base)) {
      WriteLog(logName + path);
    } else {
      path = fallback;
      WriteLog(logName + path + QStringLiteral(" på grunn av feil"));
    }
    QDir().mkpath(path);
  }
  // A configured folder that is missing right now (an unmounted share) stays configured;
  // only a folder that was not configured at all is registered.
  if (stored.isEmpty()) {
    // FlushMain is called here in every case, not only while the per-user file is open as inside
    // SetFolderPath.
    SetFolderPath(name, path);
    s.FlushMain();
  }
  return path;
}

QString LogFolder() {
  SettingsStore& s = Settings();
  if (s.NimbaConfig()) return s.SettingsFolder();
  const QString path = FolderPath(QStringLiteral("log"));
  // A log folder that could not be made usable is replaced by base + "log/", which is registered
  // and created.
  if (FolderExists(path)) return path;
  const QString fallback = KvistelBaseFolder() + QStringLiteral("log/");
  SetFolderPath(QStringLiteral("log"), fallback);
  QDir().mkpath(fallback);
  return fallback;
}

void CreateFolderTree() {
  const QString programFolder =
      QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  SetFolderPath(QStringLiteral("doc"), DocumentationFolder(programFolder));
  const QString base = KvistelBaseFolder();
  QDir().mkpath(base);
  // Each parent comes before its children ("export", then "export/html", then
  // "export/html/varer"), since ::mkdir makes one level and fails when the parent is missing.
  static const char* const kNames[] = {
      "archive",     "backup",      "data",        "data/hexpoint", "data/pcalc",  "data/ff2",
      "data/docs",   "data/tfm",    "etc",         "export",        "export/xml",  "export/pdf",
      "export/csv",  "export/html", "export/html/varer", "import",  "images",      "spool",
      "tmp",         "xml",         "log",         "maler",         "maler/docs",  "maler/ff2",
  };
  for (const char* n : kNames) {
    const QString name = QString::fromLatin1(n);
    const QString path = base + name;
    if (!QFileInfo(path).isDir()) {
      const QByteArray native = QFile::encodeName(path);
      // A folder that cannot be made is logged with errno and left unregistered; the loop goes on
      // with the next name.
      if (::mkdir(native.constData(), 0777) == 0) {
        WriteLog(QStringLiteral("Oppretter mappen ") + path);
      } else {
        WriteLog(QStringLiteral("FEIL: [mkdirsafe:") + QString::number(errno) +
                 QStringLiteral("] kan ikke opprette mappen ") + path);
        continue;
      }
    }
    SetFolderPath(name, path);
  }
}

namespace {
// Candidates are tried in order; an empty location from QStandardPaths is not a folder and is
// skipped.
QString UserFolderOr(const QStringList& candidates) {
  for (const QString& c : candidates)
    if (FolderExists(c)) return NormalizeFolder(c);
  return NormalizeFolder(ReadString(QStringLiteral("MineDokumenter"), QStringLiteral("./")));
}
}  // namespace

QString DocumentsFolder() {
  const QString home = QDir::homePath();
  return UserFolderOr({QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       home + QStringLiteral("/Mine Dokumenter")});
}

QString PicturesFolder() {
  const QString home = QDir::homePath();
  return UserFolderOr({QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                       home + QStringLiteral("/Mine Dokumenter/Mine Bilder")});
}

QString DefaultPdfFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Bedrivo/PDF/");
}

QString ChooseFolder(const QString& startFolder) {
  QString result = startFolder;
  // No dialog provider, a cancelled dialog or an empty choice all keep the start folder.
  if (DialogProvider* p = CurrentDialogProvider())
    if (const auto chosen = p->ChooseFolder(QStringLiteral("Valg mappe"), startFolder); chosen && !chosen->isEmpty())
      result = *chosen;
  return NormalizeFolder(result);
}

}  // namespace bedrivo
