// bedrivo: the desktop program.
#include "db/connection.h"
#include "db/embedded_database.h"
#include "db/local_server.h"
#include "demo/demo_data.h"
#include "foundation/platform_paths.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QVBoxLayout>

using namespace bedrivo;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("bedrivo"));
  QApplication::setApplicationVersion(QStringLiteral(BEDRIVO_VERSION));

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
  w.show();
  const int rc = app.exec();
  conn.close();
  if (server.ownsProcess()) server.stop();
  return rc;
}
