/*
 * Finds the import folder's reference files and gets a missing one, first by copying the program's
 * resource copy and then by downloading it. Both ways write a ".new" file beside the target and
 * rename it into place, so the target is replaced only once the new file is complete. Two
 * file-scope values steer this: gTried holds the names whose download was tried this run, and
 * gShipped switches the resource copies off for tests.
 */
#include "registers/crm/reference_files.h"

#include "comm/download_server.h"
#include "foundation/ask.h"
#include "foundation/folders.h"
#include "foundation/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

// The resource of the build step lives in its own static library; this pulls it in.
static void InitReferenceResources() { Q_INIT_RESOURCE(bedrivo_reference_data); }

namespace bedrivo::crm {

namespace {

QSet<QString> gTried;
bool gShipped = true;

QString ShippedPath(const QString& fileName) {
  // The function-local static runs the resource registration once, on the first call, before any
  // resource path is used.
  static const bool init = (InitReferenceResources(), true);
  Q_UNUSED(init);
  return QStringLiteral(":/reference/") + fileName;
}

void Tell(const QString& text) { ShowFailure(text); }

}  // namespace

QString ReferenceFolder() { return NormalizeFolder(FolderPath(QStringLiteral("import"))); }
QString PostalCodeFilePath() { return ReferenceFolder() + QLatin1String(kPostalCodeFileName); }
QString CountryFilePath() { return ReferenceFolder() + QLatin1String(kCountryFileName); }

QString FlagPicturePath(int numericCountryCode) {
  const QString name = comm::FlagFileName(numericCountryCode);
  return name.isEmpty() ? QString() : ReferenceFolder() + name;
}

bool HasShippedFile(const QString& fileName) { return gShipped && QFile::exists(ShippedPath(fileName)); }

bool InstallShippedFile(const QString& fileName) {
  if (!HasShippedFile(fileName)) return false;
  const QString target = ReferenceFolder() + fileName;
  QDir().mkpath(ReferenceFolder());
  // A leftover ".new" is removed first, since QFile::copy does not overwrite an existing file; for
  // the same reason the target is removed before the rename.
  QFile::remove(target + QStringLiteral(".new"));
  // Resource files are read-only; the copy in the import folder is the user's to edit.
  if (!QFile::copy(ShippedPath(fileName), target + QStringLiteral(".new")) ||
      !QFile::setPermissions(target + QStringLiteral(".new"),
                             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)) {
    QFile::remove(target + QStringLiteral(".new"));
    WriteLog(QStringLiteral("FEIL: kan ikke kopiere ") + fileName + QStringLiteral(" til ") + ReferenceFolder());
    return false;
  }
  QFile::remove(target);
  if (!QFile::rename(target + QStringLiteral(".new"), target)) {
    WriteLog(QStringLiteral("FEIL: kan ikke gi filen navnet ") + target);
    return false;
  }
  WriteLog(QStringLiteral("Installerer ") + target);
  return true;
}

bool DownloadReferenceFile(const QString& serverPath, const QString& fileName) {
  const QString folder = ReferenceFolder();
  if (!QDir().mkpath(folder)) {
    Tell(QStringLiteral("Kan ikke opprette mappen ") + folder);
    return false;
  }
  const QString target = folder + fileName;
  const QString staging = target + QStringLiteral(".new");
  QFile::remove(staging);
  // Any result but 1 from the download counts as failure: the staging file is removed and the old
  // target stays.
  if (comm::DownloadServerFile(comm::DownloadServerAddress(), serverPath, staging) != 1) {
    QFile::remove(staging);
    return false;
  }
  // A 2xx answer without content is no reference file: the one in place stays.
  if (QFileInfo(staging).size() <= 0) {
    QFile::remove(staging);
    Tell(QStringLiteral("Feil i nedlasting av: ") + fileName + QStringLiteral(" (tom fil)"));
    return false;
  }
  QFile::remove(target);
  if (!QFile::rename(staging, target)) {
    QFile::remove(staging);
    Tell(QStringLiteral("Kan ikke gi filen navnet ") + target);
    return false;
  }
  return true;
}

// Each name is downloaded at most once per run. It is marked as tried before the attempt, so a
// success and a failure both count. An existing file or a resource copy needs no server.
bool EnsureReferenceFile(const QString& serverPath, const QString& fileName) {
  const QString target = ReferenceFolder() + fileName;
  if (QFileInfo(target).isFile()) return true;
  if (InstallShippedFile(fileName)) return true;
  if (gTried.contains(fileName)) return false;
  gTried.insert(fileName);
  return DownloadReferenceFile(serverPath, fileName);
}

void ResetReferenceDownloads() { gTried.clear(); }
void SetShippedReferenceFiles(bool enabled) { gShipped = enabled; }

}  // namespace bedrivo::crm
