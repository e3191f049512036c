#pragma once
// The state every register test starts from: $APPDATA in a temporary folder, a fresh
// settings store with the import and export folders there, scripted answers for every
// question and message, and the real postal code register in the import folder.
#include "foundation/app_context.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/scripted_answers.h"
#include "foundation/settings_store.h"
#include "registers/crm/crm_context.h"
#include "registers/crm/reference_files.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace bedrivo::test {

// The shared reference data of the project (postnummer.txt and its README): beside the
// checkout, or named by $BEDRIVO_SHARED_DIR.
inline QString SharedReferenceFile(const QString& name) {
  QStringList roots;
  if (!qEnvironmentVariableIsEmpty("BEDRIVO_SHARED_DIR")) roots << qEnvironmentVariable("BEDRIVO_SHARED_DIR");
  roots << SourcePath(QStringLiteral("../shared")) << SourcePath(QStringLiteral("../../shared"));
  for (const QString& r : roots) {
    const QString path = QDir(r).filePath(QStringLiteral("reference/") + name);
    if (QFile::exists(path)) return QDir::cleanPath(path);
  }
  return QString();
}

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

class CrmEnv {
 public:
  void setUp() {
    ASSERT_TRUE(dir_.isValid());
    savedAppData_ = qgetenv("APPDATA");
    qputenv("APPDATA", QFile::encodeName(dir_.path()));
    ResetSettingsStore();
    ResetLog();
    SetLogToFile(true);
    ResetAppContext();
    crm::ResetCrmContext();
    crm::ResetReferenceDownloads();
    crm::SetShippedReferenceFiles(true);
    QDir().mkpath(importFolder());
    QDir().mkpath(exportFolder());
    SetFolderPath(QStringLiteral("import"), importFolder());
    SetFolderPath(QStringLiteral("export"), exportFolder());
    answers = std::make_unique<ScriptedAnswers>();
  }
  void tearDown() {
    answers.reset();
    crm::SetShippedReferenceFiles(true);
    crm::ResetReferenceDownloads();
    crm::ResetCrmContext();
    ResetAppContext();
    ResetSettingsStore();
    ResetLog();
    qputenv("APPDATA", savedAppData_);
  }
  QString importFolder() const { return dir_.path() + QStringLiteral("/import/"); }
  QString exportFolder() const { return dir_.path() + QStringLiteral("/export/"); }
  QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

  // The real postal code register, as shipped with the project (UTF-8, CR LF).
  void installPostalCodes() {
    const QString source = SharedReferenceFile(QStringLiteral("postnummer.txt"));
    ASSERT_FALSE(source.isEmpty()) << "reference/postnummer.txt of the project's shared data not found";
    QFile::remove(importFolder() + QStringLiteral("postnummer.txt"));
    ASSERT_TRUE(QFile::copy(source, importFolder() + QStringLiteral("postnummer.txt")));
  }

  std::unique_ptr<ScriptedAnswers> answers;

 private:
  QTemporaryDir dir_;
  QByteArray savedAppData_;
};

}  // namespace bedrivo::test
