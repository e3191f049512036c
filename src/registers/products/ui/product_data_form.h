#pragma once
// The product record screen "Varedata [id]" (ProductDataForm): the register's fields, the
// EAN-128 symbol of the EAN drawn beside them, the EAN button, "PAKKE" with its package
// button, and the technical screen and documents from the menu.
#include "shell/ui/record_form.h"

#include <functional>

class QLabel;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::products::ui {

class ProductDataForm : public bedrivo::ui::RecordForm {
  Q_OBJECT
 public:
  explicit ProductDataForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  QLabel* symbolLabel() const { return symbol_; }
  QAction* packageAction() const { return package_; }
  QAction* technicalAction() const { return technical_; }
  void updateButtons() override;
  // The supplier choices from the company lookup (read again when it has changed).
  void loadSuppliers();

  std::function<void()> showPackageList;  // "Pakkelinjer" and the package button
  std::function<void()> showTechnical;    // "Teknisk informasjon"

 public Q_SLOTS:
  // Draws the symbol of the EAN shown (nothing when it is empty or cannot be encoded).
  void drawSymbol();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  db::DatabaseModule& dm_;
  QLabel* symbol_ = nullptr;
  QAction* package_ = nullptr;
  QAction* technical_ = nullptr;
  int suppliersFor_ = -1;
};

}  // namespace bedrivo::products::ui
