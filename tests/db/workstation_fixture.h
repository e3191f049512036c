#pragma once
// A workstation for one test: an empty settings folder with its main settings file, the log
// on and empty, the run-wide values at their start state. Everything is put back afterwards.
#include "foundation/app_context.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "foundation/workstation.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace bedrivo::test {

class Workstation {
 public:
  explicit Workstation(const QString& user = QStringLiteral("kari")) {
    ResetSettingsStore();
    ResetLog();
    SetLogToFile(true);
    ResetAppContext();
    SetWorkstationUser(user);
    Settings().SetSettingsFolder(dir_.path());
    Settings().OpenSettingsFile(mainFile());
  }
  ~Workstation() {
    ResetSettingsStore();
    ResetLog();
    ResetAppContext();
    SetWorkstationUser(QString());
  }
  Workstation(const Workstation&) = delete;
  Workstation& operator=(const Workstation&) = delete;

  QString folder() const { return dir_.path() + QLatin1Char('/'); }
  QString mainFile() const { return folder() + QStringLiteral("kvistel.ini"); }
  static void Set(const QString& section, const QString& key, const QString& value) {
    WriteSectionString(section, key, value);
  }
  static QString Get(const QString& section, const QString& key) { return ReadSectionString(section, key); }
  static QString FileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // Log lines without their time stamps.
  static QStringList Messages() {
    QStringList out;
    for (const QString& line : LogLines()) out << line.mid(20);
    return out;
  }
  static bool Logged(const QString& message) { return Messages().contains(message); }
  static int CountStartingWith(const QString& prefix) {
    int n = 0;
    for (const QString& m : Messages()) n += m.startsWith(prefix) ? 1 : 0;
    return n;
  }
  static void ClearLog() { ResetLog(); SetLogToFile(true); }

 private:
  QTemporaryDir dir_;
};

}  // namespace bedrivo::test
