/*
 * Lays out a fixed table of setup buttons in a three-column grid. Each button opens its screen
 * through the screen registry. A button is disabled with the comes-later tip when its screen is
 * not registered. It is hidden when its admin key is set and the user lacks that right.
 */
#include "shell/ui/setup_form.h"

#include "db/rights.h"
#include "shell/screen_registry.h"

#include <QGridLayout>
#include <QPushButton>

namespace bedrivo::ui {

namespace {

struct SetupButton {
  const char* caption;
  const char* screen;
  // Null means every user sees the button.
  const char* adminKey;  // shown only with CanAdmin(key)
};

const SetupButton kButtons[] = {
    {"Mapper", "FolderSetup", nullptr},
    {"Epost", "MailSetup", nullptr},
    {"Nettleser", "BrowserSetup", nullptr},
    {"WEB-mappe", "WebFolderSetup", nullptr},
    {"Bedrivo oppsett", "CompanySetup", nullptr},
    {"Håndterminal", "HandheldSetup", "product"},
    {"Kvitteringsskriver", "ReceiptPrinterSetup", nullptr},
    {"Kasse", "CashierSetup", nullptr},
    {"Passord", "PasswordChange", nullptr},
    {"Oppstart", "StartupOptions", nullptr},
    {"Sikkerhetskopi", "BackupSetup", nullptr},
    {"Dokumentimport", "DocumentImportSetup", nullptr},
    {"Tabelloppsett", "TableSetup", nullptr},
    {"Grupper", "GroupList", "users"},
    {"Skrivebord", "DesktopSetup", nullptr},
    {"Arbeid", "WorkSetup", nullptr},
    {"Utskrift", "PrintSetup", nullptr},
};

}  // namespace

SetupForm::SetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SetupForm"));
  setWindowTitle(QStringLiteral("Innstillinger"));
  auto* grid = new QGridLayout(this);
  int n = 0;
  for (const SetupButton& def : kButtons) {
    auto* b = new QPushButton(QString::fromUtf8(def.caption), this);
    b->setObjectName(QString::fromLatin1(def.screen));
    b->setMinimumSize(160, 40);
    // Hidden buttons stay children of the dialog, so button() can still find them, but they take
    // no grid cell.
    if (def.adminKey && !db::CanAdmin(QString::fromLatin1(def.adminKey))) {
      b->hide();
      continue;
    }
    const QString screen = QString::fromLatin1(def.screen);
    const bool built = shell::HasScreen(screen);
    b->setEnabled(built);
    if (!built) b->setToolTip(shell::ComesLaterText());
    connect(b, &QPushButton::clicked, this, [screen] { shell::OpenScreen(screen); });
    // n counts only placed buttons, so the grid has no gaps: the seventh placed button, with n =
    // 6, goes to row 2, column 0.
    grid->addWidget(b, n / 3, n % 3);
    ++n;
  }
}

QPushButton* SetupForm::button(const QString& caption) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

}  // namespace bedrivo::ui
