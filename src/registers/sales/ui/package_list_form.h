#pragma once
// The package list ("Pakkeliste", PackageListForm): the component rows of one package
// product, edited in the grid, with the product list in pick mode fetching components and
// the cost roll-up into the package product.
#include "shell/ui/list_form.h"

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales::ui {

class PackageListForm : public bedrivo::ui::ListForm {
  Q_OBJECT
 public:
  explicit PackageListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  QAction* productsAction() const { return products_; }
  QAction* pasteAction() const { return paste_; }
  QAction* rollUpAction() const { return rollUp_; }
  void updateCommands() override;

  // Shows the package of a product: "Pakkeliste: <code> <text>", its rows, pick mode on.
  void showPackage(qint64 productId, const QString& code, const QString& text);

 private:
  db::DatabaseModule& dm_;
  QAction* products_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* rollUp_ = nullptr;
};

}  // namespace bedrivo::sales::ui
