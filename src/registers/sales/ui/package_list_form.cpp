/*
 * Shows the component rows of one package product in a list form, with commands to pick products,
 * paste rows and roll the cost up into the package product. showPackage opens the rows and turns
 * product pick mode on, and closing the form closes the list and turns pick mode off.
 */
#include "registers/sales/ui/package_list_form.h"

#include "db/database_module.h"
#include "db/rights.h"
#include "foundation/app_context.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/package_list.h"
#include "registers/sales/sales_register.h"
#include "registers/sales/ui/line_hooks.h"
#include "shell/ui/header_band.h"

#include <QAction>

namespace bedrivo::sales::ui {

PackageListForm::PackageListForm(db::DatabaseModule& dm, QWidget* parent)
    : ListForm(PackageRegister(), dm.PackageTable(), parent), dm_(dm) {
  mayWrite = [] { return db::CanWrite(QStringLiteral("package")); };
  products_ = new QAction(QStringLiteral("Vareregister"), this);
  connect(products_, &QAction::triggered, this, [] {
    // Does nothing when no product picker hook is set.
    if (LineHooks().pickProducts) LineHooks().pickProducts();
  });
  addCommand(products_, QStringLiteral("Vareregister"));
  paste_ = new QAction(QStringLiteral("Lim inn"), this);
  connect(paste_, &QAction::triggered, this, [this] { PastePackageRows(dm_); });
  addCommand(paste_, QStringLiteral("Lim inn"));
  rollUp_ = new QAction(QStringLiteral("Oppdater"), this);
  connect(rollUp_, &QAction::triggered, this, [this] {
    // The roll-up for the package product in App().doc runs only after the current row has been
    // left successfully.
    if (leaveRow()) RollUpPackageCost(dm_, App().doc.PackageProductId);
  });
  addCommand(rollUp_, QStringLiteral("Oppdater kostpris"));
  onClose = [] {
    ClosePackageList();
    ProductPickMode() = false;
  };
  updateCommands();
}

void PackageListForm::updateCommands() {
  ListForm::updateCommands();
  if (!rollUp_) return;  // still being built
  // The roll-up is shown only with admin right on "package"; paste is enabled only while the
  // dataset is not read-only.
  rollUp_->setVisible(db::CanAdmin(QStringLiteral("package")));
  paste_->setEnabled(!dataset().isReadOnly());
}

void PackageListForm::showPackage(qint64 productId, const QString& code, const QString& text) {
  // If the current row cannot be left, the package already shown stays unchanged.
  if (!leaveRow()) return;
  OpenPackageList(dm_, productId);
  ProductPickMode() = true;
  showList();
  // Example: code "1001" with text "Kit" gives the caption "Pakkeliste: 1001 Kit".
  headerBand()->setCaption(QStringLiteral("Pakkeliste: ") + code + QLatin1Char(' ') + text);
}

}  // namespace bedrivo::sales::ui
