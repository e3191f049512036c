#pragma once
// A clean program state per test: $APPDATA in a temporary folder, a fresh settings store,
// log, context and start-up options, no dialog provider.
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "foundation/startup.h"
#include "foundation/workstation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bedrivo::test {

class FoundationEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    savedAppData_ = qgetenv("APPDATA");
    savedCwd_ = QDir::currentPath();
    qputenv("APPDATA", QFile::encodeName(dir_.path()));
    ResetState();
  }
  void TearDown() override {
    ResetState();
    QDir::setCurrent(savedCwd_);
    qputenv("APPDATA", savedAppData_);
  }
  static void ResetState() {
    ResetSettingsStore();
    ResetLog();
    ResetAppContext();
    SetStartupOptions(StartupOptions());
    SetWorkstationUser(QString());
    SetDialogProvider(nullptr);
  }

  QString appData() const { return dir_.path(); }
  QString etcFolder() const { return dir_.path() + QStringLiteral("/Kvistel/etc/"); }
  QString mainFile() const { return etcFolder() + QStringLiteral("kvistel.ini"); }

  // Opens the main settings file in the default settings folder, optionally with a
  // starting text, and sets the layout.
  void OpenMain(bool nimbaConfig, const QString& text = QString()) {
    QDir().mkpath(etcFolder());
    if (!text.isNull()) WriteFile(mainFile(), text);
    Settings().SetSettingsFolder(etcFolder());
    OpenSettingsFile(mainFile());
    Settings().SetNimbaConfig(nimbaConfig);
  }

  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
  }
  static void WriteFile(const QString& path, const QString& text) { WriteFile(path, text.toUtf8()); }
  static QString ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
  }
  // Log lines without their time stamps.
  static QStringList LogMessages() {
    QStringList out;
    for (const QString& l : LogLines()) out << l.mid(20);
    return out;
  }

  QTemporaryDir dir_;
  QByteArray savedAppData_;
  QString savedCwd_;
};

}  // namespace bedrivo::test

// Readable output of Qt strings in assertions.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[';
  for (const QString& s : l) *os << '"' << s.toStdString() << "\", ";
  *os << ']';
}
QT_END_NAMESPACE
