/*
 * Creates the cashier and shop forms once, wires each form's request to switch to the other, and
 * registers four screen names with the shell. Every path that shows one of the two forms closes
 * the other first. The two setup dialogs are made fresh and run modally on each opening. The
 * destructor unregisters all four keys before deleting the forms, so no registered lambda can run
 * after this object is gone.
 */
#include "shop/ui/shop_screens.h"

#include "shell/screen_registry.h"
#include "shop/ui/cashier_form.h"
#include "shop/ui/shop_dialogs.h"
#include "shop/ui/shop_form.h"

namespace bedrivo::shop::ui {

namespace {
// Each key registered in the constructor; the destructor unregisters exactly these, so the list
// must match the registrations.
const char* const kKeys[] = {"Cashier", "Shop", "CashierSetup", "ReceiptPrinterSetup"};

void showOnTop(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}
}  // namespace

ShopScreens::ShopScreens(db::DatabaseModule& dm) {
  cashier_ = new CashierForm(dm);
  shop_ = new ShopForm(dm);
  // One of the two screens at a time: both point the line query at their sale.
  QObject::connect(cashier_, &CashierForm::openShop, shop_, [this] {
    cashier_->close();
    showOnTop(shop_);
  });
  QObject::connect(shop_, &ShopForm::openCashier, cashier_, [this] {
    shop_->close();
    showOnTop(cashier_);
  });
  shell::RegisterScreen(QStringLiteral("Cashier"), [this] {
    if (shop_->isVisible()) shop_->close();
    showOnTop(cashier_);
  });
  shell::RegisterScreen(QStringLiteral("Shop"), [this] {
    if (cashier_->isVisible()) cashier_->close();
    showOnTop(shop_);
  });
  shell::RegisterScreen(QStringLiteral("CashierSetup"), [] {
    CashierSetupForm f;
    f.exec();
  });
  shell::RegisterScreen(QStringLiteral("ReceiptPrinterSetup"), [] {
    ReceiptPrinterSetupForm f;
    f.exec();
  });
}

CashierForm* ShopScreens::cashier() const { return cashier_; }
ShopForm* ShopScreens::shop() const { return shop_; }

// The forms are made without a parent, so this object deletes them. QPointer::data() is null for a
// form already deleted, and deleting null does nothing.
ShopScreens::~ShopScreens() {
  for (const char* k : kKeys) shell::UnregisterScreen(QString::fromLatin1(k));
  delete cashier_.data();
  delete shop_.data();
}

}  // namespace bedrivo::shop::ui
