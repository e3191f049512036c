// bedrivo: the desktop program.
#include "access/ui/staff_screens.h"
#include "backup/ui/backup_screens.h"
#include "registers/calendar/ui/calendar_screens.h"
#include "registers/crm/ui/crm_screens.h"
#include "registers/projects/ui/project_screens.h"
#include "registers/documents/ui/document_screens.h"
#include "registers/quality/ui/quality_screens.h"
#include "comm/ui/http_download_form.h"
#include "comm/ui/mail_forms.h"
#include "db/connection.h"
#include "db/database_module.h"
#include "db/embedded_database.h"
#include "db/local_server.h"
#include "db/schema_upgrade.h"
#include "db/login.h"
#include "demo/demo_data.h"
#include "registers/ledger/entries.h"
#include "registers/ledger/ui/ledger_screens.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/platform_paths.h"
#include "foundation/program_end.h"
#include "foundation/settings_store.h"
#include "foundation/startup.h"
#include "print/ui/print_screens.h"
#include "registers/products/ui/product_screens.h"
#include "registers/register_list.h"
#include "registers/sales/ui/crm_links.h"
#include "registers/sales/ui/document_screens.h"
#include "registers/sales/ui/invoice_forms.h"
#include "registers/sales/ui/line_screens.h"
#include "registers/time/ui/time_screens.h"
#include "registers/web/ui/web_screens.h"
#include "shell/main_buttons.h"
#include "shell/screen_registry.h"
#include "shell/ui/database_connect_form.h"
#include "shell/ui/guide_help.h"
#include "shell/ui/main_form.h"
#include "shell/ui/main_form_list_host.h"
#include "shell/ui/widget_dialogs.h"
#include "shop/ui/shop_screens.h"
#include "tools/ui/tool_screens.h"
#include "tools/b4import/ui/b4_import_form.h"

#include <QApplication>
#include <QIcon>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace bedrivo;

namespace {

// SIGTERM (logout, shutdown) and SIGINT end the program the normal way, so the settings
// and the log are written back and the private database server is stopped. The handler
// only writes to a socket; whichever event loop runs (the main window's, the login
// window's or a message box's) reads it, and every loop is left: QCoreApplication::exit
// ends nested loops too, and once the end is requested no new question opens.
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
    RequestProgramEnd();
    QApplication::closeAllWindows();
    QApplication::exit(0);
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

// The private server this run started is stopped however main() is left: a cancelled
// or failed login, "Avslutt", a signal. One left over from an earlier run or started by
// another instance is left alone.
class StopServerAtExit {
 public:
  explicit StopServerAtExit(db::LocalServer& server) : server_(server) {}
  ~StopServerAtExit() {
    if (!server_.ownsProcess()) return;
    if (!server_.stop()) WriteLog(QStringLiteral("FEIL: ") + server_.lastError());
  }

 private:
  db::LocalServer& server_;
};

}  // namespace

int main(int argc, char** argv) {
  // 1. Early stages: the log, the settings store and its start-up sequence.
  MarkStartupStage(QStringLiteral("Felles"), true);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("bedrivo"));
  QApplication::setApplicationVersion(QStringLiteral(BEDRIVO_VERSION));
  // The menu entry's name and icon also for windows of a program run from its build folder.
  QGuiApplication::setDesktopFileName(QStringLiteral("no.bedrivo.Bedrivo"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("bedrivo"), QIcon(QStringLiteral(":/icons/bedrivo-256.png"))));
  QuitOnSignals(app);
  RunStartupSequence(app.arguments(), QCoreApplication::applicationFilePath());
  ShutdownAtExit shutdown;
  ui::InstallWidgetDialogs();
  ui::InstallGuideHelp();
  comm::ui::InstallDownloadWindow();
  comm::ui::InstallMailWindows();
  shell::RegisterScreen(QStringLiteral("MailSetup"), [] { comm::ui::ShowMailSetup(); });
  MarkStartupStage(QStringLiteral("Felles"), false);

  // 2. The application title.
  QApplication::setApplicationDisplayName(QStringLiteral("Bedrivo 6"));

  // A fresh installation has no database server: an empty server name means the private
  // server in the user's data folder, made with the business database and admin/admin.
  db::LocalServer server(LocalServerFolder());
  StopServerAtExit stopServer(server);
  const auto embedded = [&server](db::ConnectionParams& params, QString* why) {
    db::ConnectionParams local;
    const auto demo = [](db::Connection& c, QString* e) {
      demo::DemoOptions options;
      options.tempFolder = ProgramTempFolder();  // never the shared temporary folder
      if (!demo::LoadDemoData(c, options, nullptr, e)) return false;
      // The new company posts to the standard chart accounts the demo data has.
      ledger::WriteStandardPostingAccounts();
      return true;
    };
    if (!db::EnsureEmbeddedDatabase(server, demo, &local, why)) return false;
    params.host.clear();
    params.port = 0;
    params.socket = local.socket;
    return true;
  };
  const auto loginSetup = [&embedded](db::Login& login) { login.setEmbeddedServer(embedded); };

  // 3. The main window first: it only reads the last-record numbers.
  ui::MainForm6 main;
  // 4. The data module; the login happens as it is made.
  db::DatabaseModule module;
  // The registers' tables and record rules go in before the login opens the tables.
  registers::InstallRegisters(module);
  main.setModule(&module);
  main.setLoginSetup(loginSetup);
  bool cancelled = false;
  {
    ui::DatabaseConnectForm login(module);
    loginSetup(login.login());
    if (ReadSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("autologon")).toInt() != 0) {
      login.runAutologon();
    } else {
      login.exec();
      cancelled = login.cancelled();
    }
  }
  // A signal during the login ends the program as "&Avbryt" does.
  if (ProgramEndRequested()) cancelled = true;
  // A database of an older schema: the administrator may bring it up to date now.
  if (!cancelled) db::OfferDatabaseUpgrade(module.connection());
  // 5. Other windows are made once and live until exit; lists dock into the main window.
  ui::MainFormListHost listHost(&main);
  ui::SetListHost(&listHost);
  access::ui::StaffScreens staff(module);
  crm::ui::CrmScreens crm(module);
  backup::ui::BackupScreens backupScreens(module);
  projects::ui::ProjectScreens projectScreens(module);
  quality::ui::QualityScreens quality(module);
  documents::ui::DocumentScreens archive(module);
  products::ui::ProductScreens products(module);
  sales::ui::LineScreens lines(module);
  sales::ui::DocumentScreens documents(module);
  sales::ui::LinkCrmScreens(module, documents, crm);
  products.setVendorChooser([&crm] { return crm.ChooseVendor(); });
  timereg::ui::TimeScreens timeScreens(module);
  calendar::ui::CalendarScreens calendarScreens(module);
  ledger::ui::LedgerScreens ledger(module);
  projectScreens.showAccounts = [&ledger](qint64 id, const QString& heading) { ledger.ShowProjectAccounts(id, heading); };
  // The posting an approval made, on the posting's record screen.
  documents.invoiceData()->showEntry = [&ledger](qint64 entryId) { ledger.ShowEntry(entryId); };
  print::ui::RegisterPrintScreens();
  tools::ui::ToolScreens tools;
  b4import::ui::B4ImportScreens b4Import(module);
  shop::ui::ShopScreens shopScreens(module);
  web::ui::WebScreens webScreens(module);
  int rc = 0;
  if (cancelled) {
    // "&Avbryt": the program ends without showing the main window.
    main.setCancelled(true);
  } else {
    // 6. The main window shows; the program runs until it closes.
    main.show();
    // "--screen KEY" opens that screen at once (the guide's pictures are taken that way), by
    // its main-window button where it has one, since a button may prepare the screen first.
    const QString screen = CurrentStartupOptions().screen;
    if (!screen.isEmpty()) {
      QTimer::singleShot(0, &main, [&main, screen] {
        for (const shell::MainButton& def : shell::RegisterButtons()) {
          QPushButton* b = def.screen == screen ? main.button(def.name) : nullptr;
          if (b && b->isVisible() && b->isEnabled()) return b->click();
        }
        shell::OpenScreen(screen);
      });
    }
    // A signal while the windows were being made has already been read.
    if (!ProgramEndRequested()) rc = app.exec();
  }
  ui::SetListHost(nullptr);
  module.connection().close();
  return rc;
}
