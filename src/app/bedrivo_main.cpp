// bedrivo: the desktop program.
#include "db/connection.h"
#include "db/embedded_database.h"
#include "db/local_server.h"
#include "demo/demo_data.h"
#include "foundation/log.h"
#include "foundation/platform_paths.h"
#include "foundation/startup.h"
#include "shell/ui/widget_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace bedrivo;

namespace {

// SIGTERM (logout, shutdown) and SIGINT end the program the normal way, so the settings
// and the log are written back. The handler only writes to a socket; the event loop
// quits when it reads it.
int g_signalFds[2] = {-1, -1};

void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_signalFds[0], &c, 1);
}

void QuitOnSignals(QApplication& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
    notifier->setEnabled(false);
    char c;
    [[maybe_unused]] const ssize_t n = ::read(g_signalFds[1], &c, 1);
    WriteLog(QStringLiteral("Avslutter etter signal fra systemet"));
    QApplication::closeAllWindows();
    QApplication::quit();
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

// The settings and the log are written back however main() is left.
struct ShutdownAtExit {
  ~ShutdownAtExit() { RunShutdown(); }
};

}  // namespace

int main(int argc, char** argv) {
  MarkStartupStage(QStringLiteral("Felles"), true);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("bedrivo"));
  QApplication::setApplicationVersion(QStringLiteral(BEDRIVO_VERSION));
  QuitOnSignals(app);

  RunStartupSequence(app.arguments(), QCoreApplication::applicationFilePath());
  ShutdownAtExit shutdown;
  ui::InstallWidgetDialogs();
  MarkStartupStage(QStringLiteral("Felles"), false);

  // No database server configured yet: the private server in the user's data folder.
  db::LocalServer server(LocalServerFolder());
  db::ConnectionParams params;
  QString error;
  const auto demo = [](db::Connection& c, QString* e) {
    return demo::LoadDemoData(c, demo::DemoSize::Small, nullptr, e);
  };
  if (!db::EnsureEmbeddedDatabase(server, demo, &params, &error)) {
    QMessageBox::critical(nullptr, QStringLiteral("FEIL"), error);
    return 1;
  }
  db::Connection conn;
  if (!conn.open(params)) {
    QMessageBox::critical(nullptr, QStringLiteral("FEIL"), QStringLiteral("Kan ikke koble til ") + conn.lastError());
    if (server.ownsProcess()) server.stop();
    return 1;
  }

  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Bedrivo 6"));
  auto* central = new QWidget(&w);
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(new QLabel(QStringLiteral("Bedrivo 6 — koblet til databasen %1 som %2")
                                   .arg(params.database, params.user), central));
  w.setCentralWidget(central);
  w.resize(900, 600);
  WriteLog(QStringLiteral("Viser hovedmeny"));
  w.show();
  const int rc = app.exec();
  conn.close();
  if (server.ownsProcess()) server.stop();
  return rc;
}
