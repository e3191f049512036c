#pragma once
// The shop's windows, made once and kept for the run: "Cashier" (Kasse), "Shop" (Kvistel
// Butikk), and the setups "CashierSetup" (Kasseoppsett) and "ReceiptPrinterSetup".
#include <QPointer>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::shop::ui {

class CashierForm;
class ShopForm;

class ShopScreens {
 public:
  explicit ShopScreens(db::DatabaseModule& dm);
  ~ShopScreens();
  ShopScreens(const ShopScreens&) = delete;
  ShopScreens& operator=(const ShopScreens&) = delete;

  CashierForm* cashier() const;
  ShopForm* shop() const;

 private:
  QPointer<CashierForm> cashier_;
  QPointer<ShopForm> shop_;
};

}  // namespace bedrivo::shop::ui
