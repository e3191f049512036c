#pragma once
// The product selections: the list "Varegrupper og utvalg" (ProductGroupListForm) and the
// record "Vareutvalgsdata" (ProductGroupDataForm). Applying a selection filters the open
// product list; with no product list open the selection's record screen opens instead.
#include "shell/ui/list_form.h"
#include "shell/ui/record_form.h"

#include <functional>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::products::ui {

class ProductGroupDataForm : public bedrivo::ui::RecordForm {
  Q_OBJECT
 public:
  explicit ProductGroupDataForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

 private:
  void chooseFile(const QString& field);
};

class ProductGroupListForm : public bedrivo::ui::ListForm {
  Q_OBJECT
 public:
  explicit ProductGroupListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  QAction* documentationAction() const { return documentation_; }
  QAction* pictureAction() const { return picture_; }
  void updateCommands() override;

  // Set by the product screens: whether a product list is open, and applying the current
  // selection to it.
  std::function<bool()> productListOpen;
  std::function<void()> applySelection;

 public Q_SLOTS:
  // Double click or Enter.
  void chooseSelection();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QAction* documentation_ = nullptr;
  QAction* picture_ = nullptr;
};

}  // namespace bedrivo::products::ui
