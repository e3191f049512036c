/*
 * Builds a column of tool buttons and wires each to a handler. Each button is enabled from the
 * connection state, the "users" admin right and whether its target screen is registered. The SQL
 * and settings actions are public methods that check the module and the right again, so they can
 * be called without the buttons. Every failure ends in a message titled "FEIL" and a false result.
 */
#include "shell/ui/setup_adv_form.h"

#include "db/database_module.h"
#include "db/rights.h"
#include "db/settings_in_database.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "shell/screen_registry.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bedrivo::ui {

SetupAdvForm::SetupAdvForm(db::DatabaseModule* module, QWidget* parent) : QDialog(parent), module_(module) {
  setObjectName(QStringLiteral("SetupAdvForm"));
  setWindowTitle(QStringLiteral("Databaseverktøy"));
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  auto* heading = new QLabel(QStringLiteral("Databaseverktøy"), this);
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  heading->setFont(f);
  head->addWidget(heading, 1);
  layout->addLayout(head);

  const bool connected = module_ && module_->connection().isOpen();
  const bool admin = db::CanAdmin(QStringLiteral("users"));
  // Every button is built here; autoDefault off keeps Enter in the dialog from pressing the first
  // button.
  auto add = [this, layout](const QString& caption, bool enabled, const QString& tip, std::function<void()> action) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    b->setMinimumHeight(34);
    b->setEnabled(enabled);
    b->setToolTip(tip);
    connect(b, &QPushButton::clicked, this, action);
    layout->addWidget(b);
    return b;
  };
  // A screen button is enabled only when its key is registered; otherwise it is disabled and shows
  // the comes-later tip.
  auto screen = [&add](const QString& caption, const QString& key) {
    const bool built = shell::HasScreen(key);
    return add(caption, built, built ? QString() : shell::ComesLaterText(), [key] { shell::OpenScreen(key); });
  };

  add(QStringLiteral("Koble til database"), true, QString(), [this] {
    // accept() closes the dialog first, so listeners of reconnectRequested run with this window
    // already hidden.
    accept();
    Q_EMIT reconnectRequested();
  });
  add(QStringLiteral("Kjør SQL"), connected && admin, QString(), [this] {
    const QString sql = AskText(QStringLiteral("Utfør SQL:"));
    // Empty or whitespace-only text runs nothing.
    if (!sql.trimmed().isEmpty()) runSql(sql);
  });
  add(QStringLiteral("Kjør SQL fra fil"), connected && admin, QString(), [this] {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Kjør SQL fra fil"), QString(),
                                                      QStringLiteral("SQL-filer (*.sql);;Alle filer (*)"));
    if (!path.isEmpty()) runSqlFile(path);
  });
  screen(QStringLiteral("Importer fra Bedrivo 4"), QStringLiteral("Bedrivo4Import"));
  // The dumps, for an administrator of the staff register on a connected database.
  for (QPushButton* b : {screen(QStringLiteral("Backup av alle hele databasen og brukere"), QStringLiteral("BackupAll")),
                         screen(QStringLiteral("Backup av tabell"), QStringLiteral("BackupTable"))})
    b->setEnabled(b->isEnabled() && connected && admin);
  add(QStringLiteral("Hent konfigurasjonsfil (kvistel.ini) fra server"), connected, QString(), [this] { storeSettings(); });
  screen(QStringLiteral("Rediger parametertabell"), QStringLiteral("ParameterTable"));
  QPushButton* backupSetup = screen(QStringLiteral("Oppsett av sikkerhetskopi"), QStringLiteral("BackupSetup"));
  // The button moves from the column into the heading row, where the heading's stretch of 1 pushes
  // it to the right edge.
  layout->removeWidget(backupSetup);
  head->addWidget(backupSetup);
}

// Searches all child buttons, nested ones included, and returns the first whose text equals the
// caption exactly, or null.
QPushButton* SetupAdvForm::button(const QString& caption) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

bool SetupAdvForm::runSql(const QString& sql) {
  // The module and the right are checked again here because the method can be called without the
  // disabled button.
  if (!module_ || !db::CanAdmin(QStringLiteral("users"))) return false;
  if (module_->ExecuteSql(sql)) return true;
  ShowMessage(QStringLiteral("FEIL"), QStringLiteral("SQL-feil: ") + module_->SQLCommand().lastError());
  return false;
}

bool SetupAdvForm::runSqlFile(const QString& path) {
  if (!module_ || !db::CanAdmin(QStringLiteral("users"))) return false;
  // An unreadable path is logged and shown before the module is asked to run it.
  if (!QFileInfo(path).isReadable()) {
    WriteLog(QStringLiteral("SQL-Script ERROR: ") + path);
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Kan ikke lese filen ") + path);
    return false;
  }
  if (module_->RunSqlScript(path)) return true;
  const db::SqlCommand& cmd = module_->SQLCommand();
  QString text = QStringLiteral("Feil i ") + path;
  if (cmd.failedStatement() > 0)
    text += QStringLiteral(", setning ") + QString::number(cmd.failedStatement()) + QStringLiteral(" (linje ") +
            QString::number(cmd.failedLine()) + QStringLiteral(")");
  if (!cmd.lastError().isEmpty()) text += QStringLiteral(": ") + cmd.lastError();
  ShowMessage(QStringLiteral("FEIL"), text);
  return false;
}

bool SetupAdvForm::storeSettings() {
  if (!module_) return false;
  // Stores the settings through the module's connection; on failure the returned error text is
  // shown.
  const db::StoredSettings s = db::StoreSettingsInDatabase(module_->connection());
  if (!s.ok) {
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Kan ikke lagre innstillingene i databasen: ") + s.error);
    return false;
  }
  return true;
}

}  // namespace bedrivo::ui
