/*
 * Hands a path or address to the system. URLs with an allowed scheme, and file: URLs inside the
 * program's own folders, go to the desktop URL handler. Executables are started detached with the
 * parameters split into arguments, other existing files go to the desktop handler, and a bare name
 * is looked up on PATH. Each call is logged first, over-long texts are refused, and a wait cursor
 * is shown during the attempt when a GUI application exists.
 */
#include "foundation/start_program.h"

#include "foundation/log.h"
#include "foundation/temp_files.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace bedrivo {

namespace {
// Path and folder get two characters less than parameters, so a 254-character path is refused.
constexpr int kMaxShellText = 255;

// Gives false when there is no QGuiApplication, so console tools never reach QDesktopServices.
bool OpenUrl(const QUrl& url) {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr && QDesktopServices::openUrl(url);
}
}  // namespace

bool StartProgram(const QString& path, const QString& parameters, const QString& folder) {
  WriteLog(QStringLiteral("STARTPROG: program=") + path + QStringLiteral(" parameter=") + parameters +
           QStringLiteral(" fra=") + folder);
  // The texts the desktop once took were limited; longer ones are refused rather than cut,
  // since a cut path or address would open something else.
  if (path.size() + 2 > kMaxShellText || parameters.size() > kMaxShellText || folder.size() + 2 > kMaxShellText) {
    WriteLog(QStringLiteral("FEIL: STARTPROG: for lang tekst, ikke startet: ") + path.left(80));
    return false;
  }
  // A blank path is refused before the wait cursor is set, so there is nothing to restore.
  if (path.trimmed().isEmpty()) return false;
  const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (gui) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  bool started = false;
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
  const auto m = scheme.match(path);
  // A scheme must be longer than one letter, so "C:/x.pdf" is taken as a file path, not as an
  // address.
  if (m.hasMatch() && m.captured(1).size() > 1) {
    const QString s = m.captured(1).toLower();
    const QUrl url(path);
    if (s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("ftp") ||
        s == QLatin1String("mailto")) {
      started = OpenUrl(url);
    } else if (s == QLatin1String("file") && url.isLocalFile() &&
               IsProgramOwnedFolder(QFileInfo(url.toLocalFile()).absolutePath())) {
      started = OpenUrl(url);
    } else {
      // Any other scheme, or a file URL outside the program's folders, is logged and not opened.
      WriteLog(QStringLiteral("FEIL: STARTPROG: adressen åpnes ikke: ") + path);
    }
  } else {
    QFileInfo fi(path);
    // A relative path is resolved against folder when one is given.
    if (fi.isRelative() && !folder.isEmpty()) fi = QFileInfo(folder + QLatin1Char('/') + path);
    // Quoted parameters stay one argument: "\"a b\" c" gives ["a b", "c"].
    const QStringList args = QProcess::splitCommand(parameters);
    if (fi.isFile() && fi.isExecutable()) {
      started = QProcess::startDetached(fi.absoluteFilePath(), args, folder);
    } else if (fi.exists()) {
      started = OpenUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
    } else if (!path.contains(QLatin1Char('/'))) {
      // A bare program name: looked up on PATH.
      const QString exe = QStandardPaths::findExecutable(path);
      if (!exe.isEmpty()) started = QProcess::startDetached(exe, args, folder);
    }
  }
  // There is no return between setting and restoring the cursor, so the override never stays.
  if (gui) QGuiApplication::restoreOverrideCursor();
  return started;
}

}  // namespace bedrivo
