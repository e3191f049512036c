/*
 * A modal vendor chooser built on CompanyMiniQuery. chooseVendor resets the choice, opens the
 * vendor counts, builds the two-column model on the first call only, and runs the dialog. A double
 * click stores that row's vendor id and accepts. Closing the dialog any other way returns -1.
 */
#include "registers/crm/ui/company_select_form.h"

#include "db/database_module.h"
#include "db/dataset_model.h"
#include "registers/crm/company_register.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace bedrivo::crm::ui {

CompanySelectForm::CompanySelectForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(QStringLiteral("CompanySelectForm"));
  setWindowTitle(QStringLiteral("Velg leverandør"));
  auto* layout = new QVBoxLayout(this);
  grid_ = new QTableView(this);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(grid_);
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // The id comes from VendorIdOfRow for the clicked row, not from the model's cells.
    chosen_ = VendorIdOfRow(dm_, index.row());
    accept();
  });
  resize(470, 500);
}

int CompanySelectForm::chooseVendor() {
  chosen_ = -1;
  // If the counts cannot be opened, the dialog is not shown.
  if (!OpenVendorCounts(dm_)) return -1;
  if (!model_) {
    model_ = new db::DatasetModel(&dm_.CompanyMiniQuery(), this);
    db::Dataset& q = dm_.CompanyMiniQuery();
    // The count column is the query's third.
    const QString count = q.fields().size() > 2 ? q.fields()[2].name : QStringLiteral("COUNT(*)");
    model_->setColumns({{QStringLiteral("companyname"), QStringLiteral("Firmanavn")}, {count, QStringLiteral("Antall")}});
    grid_->setModel(model_);
    grid_->setColumnWidth(0, 350);
    grid_->setColumnWidth(1, 80);
  }
  exec();
  return chosen_;
}

}  // namespace bedrivo::crm::ui
