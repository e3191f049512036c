#pragma once
// The vendor chooser (CompanySelectForm): the vendors of the products with the number of
// products of each; a double click chooses.
#include <QDialog>

class QTableView;

namespace bedrivo::db {
class DatabaseModule;
class DatasetModel;
}  // namespace bedrivo::db

namespace bedrivo::crm::ui {

class CompanySelectForm : public QDialog {
  Q_OBJECT
 public:
  explicit CompanySelectForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QTableView* grid() const { return grid_; }
  // Opens the query and shows the chooser modally: the chosen vendor's id, or -1.
  int chooseVendor();
  int chosen() const { return chosen_; }

 private:
  db::DatabaseModule& dm_;
  QTableView* grid_;
  db::DatasetModel* model_ = nullptr;
  int chosen_ = -1;
};

}  // namespace bedrivo::crm::ui
