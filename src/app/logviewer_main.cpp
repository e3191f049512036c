// bedrivo-logviewer: the log viewer as a program of its own. An address ("http://...") as
// the first argument is fetched from the log server; otherwise the last argument that names
// an existing file is shown, else the newest file the viewer showed, else the program's log.
#include "foundation/startup.h"
#include "shell/ui/widget_dialogs.h"
#include "comm/ui/http_download_form.h"
#include "comm/ui/mail_forms.h"
#include "tools/ui/log_form.h"

#include <QApplication>
#include <QFileInfo>

using namespace bedrivo;

namespace {
struct ShutdownAtExit {
  ~ShutdownAtExit() { RunShutdown(); }
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("bedrivo-logviewer"));
  QApplication::setApplicationVersion(QStringLiteral(BEDRIVO_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("no.bedrivo.Bedrivo"));
  // The settings and the log are the desktop program's: the viewer's own lines and its
  // "Tøm" go to the same log file.
  RunStartupSequence(app.arguments(), QCoreApplication::applicationDirPath() + QStringLiteral("/bedrivo"));
  ShutdownAtExit shutdown;
  ui::InstallWidgetDialogs();
  comm::ui::InstallDownloadWindow();
  comm::ui::InstallMailWindows();

  tools::ui::LoggForm viewer;
  const QStringList args = app.arguments().mid(1);
  if (!args.isEmpty() && args.first().contains(QLatin1String("http://"))) {
    viewer.show();
    viewer.fetch(args.first());
  } else {
    QString path;
    for (const QString& a : args)
      if (QFileInfo(a).isFile()) path = QFileInfo(a).absoluteFilePath();
    if (path.isEmpty()) viewer.showViewer();
    else viewer.showFile(path);
  }
  return app.exec();
}
