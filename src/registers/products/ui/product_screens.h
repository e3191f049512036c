#pragma once
// The product register's windows, created once at start and hidden when closed: the
// product list and record, the technical screen, the selections, the package list, the
// add dialog of pick mode and the two small dialogs. Made, they offer themselves to the main
// window as the screens "ProductList" ("&Vareregister") and "ProductGroupList"
// ("Vareutvalg"), and to the line screens as the product register (a line's product, pick
// mode, a new product from a line), until they go.
#include <QObject>
#include <functional>
#include <memory>

namespace bedrivo::db {
class DatabaseModule;
}
namespace bedrivo::sales::ui {
class ItemsAddForm;
class PackageListForm;
}  // namespace bedrivo::sales::ui

namespace bedrivo::products::ui {

class ProductDataForm;
class ProductGroupListForm;
class ProductListForm;
class ProductTecDataForm;
class ProductCountForm;
class ProductStatusForm;
class StockListForm;

class ProductScreens : public QObject {
  Q_OBJECT
 public:
  explicit ProductScreens(db::DatabaseModule& dm, QObject* parent = nullptr);
  ~ProductScreens() override;

  ProductListForm* list() const { return list_.get(); }
  ProductDataForm* record() const { return record_.get(); }
  ProductTecDataForm* technical() const { return technical_.get(); }
  ProductGroupListForm* selections() const { return selections_.get(); }
  sales::ui::PackageListForm* packageList() const { return package_.get(); }
  sales::ui::ItemsAddForm* addForm() const { return add_.get(); }
  StockListForm* stockList() const { return stock_.get(); }
  ProductStatusForm* statusForm() const { return status_.get(); }
  ProductCountForm* consumptionForm() const { return count_.get(); }
  // The product list's "Velg leverandør ..." (the vendor chooser lives with the companies).
  void setVendorChooser(std::function<int()> choose);

 public Q_SLOTS:
  void ShowProductList();
  void ShowSelections();
  // A product by code: its record screen, or the list positioned on it. The list's filter
  // is cleared when the product is not in it. False when the register has no such code.
  bool ShowProduct(const QString& code, bool recordScreen);
  // The list in pick mode, fetching into the current document (or the open package list).
  void PickProducts();
  void ShowPackageList();
  // "Varelager" on the main window: the stock list.
  // The withdrawal list ("VAREUTTAK") of the line query under the job title.
  void PrintWithdrawalList(const QString& title);
  void ShowStockList();
  // "Endre varelager" (modal); the lists' captions follow the table chosen.
  void ShowLocationSelect();
  void ShowStockStatus();
  void ShowConsumption();
  void ShowTerminal();

 private:
  db::DatabaseModule& dm_;
  std::unique_ptr<ProductListForm> list_;
  std::unique_ptr<ProductDataForm> record_;
  std::unique_ptr<ProductTecDataForm> technical_;
  std::unique_ptr<ProductGroupListForm> selections_;
  std::unique_ptr<sales::ui::PackageListForm> package_;
  std::unique_ptr<sales::ui::ItemsAddForm> add_;
  std::unique_ptr<StockListForm> stock_;
  std::unique_ptr<ProductStatusForm> status_;
  std::unique_ptr<ProductCountForm> count_;
};

}  // namespace bedrivo::products::ui
