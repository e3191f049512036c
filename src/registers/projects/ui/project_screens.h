#pragma once
// The project windows: the project list and record, the subprojects of the current project,
// the costing ("Kalkulasjon prosjekt") and the goods withdrawal ("Vareuttak på prosjekt").
// Created once and hidden when closed; the main window's "&Prosjekt" and "Vareuttak" open
// them through the screen keys "ProjectList" and "Withdrawal".
#include "registers/reports/ui/report_windows.h"

#include <QDialog>
#include <QObject>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace bedrivo::db {
class DatabaseModule;
}
namespace bedrivo::ui {
class ListForm;
class RecordForm;
}  // namespace bedrivo::ui

namespace bedrivo::projects::ui {

// "Kalkulasjon prosjekt <nr>": calculated and registered hours and cost of the project and
// its subprojects for the report period.
class ProjectCalcForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProjectCalcForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  // Shows the project's costing, recalculated.
  bool showProject(int projectId);
  QLineEdit* calcHoursBox() const { return calcHours_; }
  QLineEdit* calcCostBox() const { return calcCost_; }
  QLabel* accHoursLabel() const { return accHours_; }
  QLabel* accCostLabel() const { return accCost_; }
  QCheckBox* withOrdersBox() const { return withOrders_; }
  QCheckBox* withPurchasesBox() const { return withPurchases_; }
  QTableWidget* subprojectGrid() const { return grid_; }
  QPushButton* periodButton() const { return period_; }

 public Q_SLOTS:
  bool recalculate();
  // "Lagre": the calculated hours and cost of the project; false (told) on a bad number.
  bool saveCalculated();
  void choosePeriod();

 private:
  void subprojectEdited(int row, int column);

  db::DatabaseModule& dm_;
  int projectId_ = 0;
  QLineEdit *calcHours_ = nullptr, *calcCost_ = nullptr;
  QLabel *accHours_ = nullptr, *accCost_ = nullptr;
  QCheckBox *withOrders_ = nullptr, *withPurchases_ = nullptr;
  QPushButton* period_ = nullptr;
  QTableWidget* grid_ = nullptr;
  bool filling_ = false;
};

// "Vareuttak på prosjekt": goods taken out of stock onto a project or subproject, and the
// project's free lines moved to an order.
class ItemsProjectForm : public QWidget {
  Q_OBJECT
 public:
  explicit ItemsProjectForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QTableWidget* projectGrid() const { return projects_; }
  QTableWidget* subprojectGrid() const { return subprojects_; }
  QTableWidget* lineGrid() const { return lines_; }
  QTableWidget* orderGrid() const { return orders_; }
  QLineEdit* codeBox() const { return code_; }
  QLineEdit* quantityBox() const { return quantity_; }
  QPushButton* withdrawButton() const { return withdraw_; }
  QPushButton* transferButton() const { return transfer_; }
  int projectId() const { return projectId_; }
  int subprojectId() const { return subprojectId_; }

 public Q_SLOTS:
  void showWithdrawal();
  // The projects, subprojects, lines and orders read again.
  void reload();
  void chooseProject(int row);
  void chooseSubproject(int row);
  // "Ta ut": the product and quantity typed onto the chosen project; false (told) when refused.
  bool withdrawTyped();
  // "Overfør til ordre".
  bool transferToOrder();

 private:
  void readLines();
  void updateButtons();

  db::DatabaseModule& dm_;
  QTableWidget *projects_ = nullptr, *subprojects_ = nullptr, *lines_ = nullptr, *orders_ = nullptr;
  QLineEdit *code_ = nullptr, *quantity_ = nullptr;
  QPushButton *withdraw_ = nullptr, *transfer_ = nullptr;
  int projectId_ = 0, subprojectId_ = 0;
};

class ProjectScreens : public QObject {
  Q_OBJECT
 public:
  explicit ProjectScreens(db::DatabaseModule& dm, QObject* parent = nullptr);
  ~ProjectScreens() override;

  bedrivo::ui::ListForm* projectList() const { return list_.get(); }
  bedrivo::ui::RecordForm* projectRecord() const;
  bedrivo::ui::ListForm* subprojectList() const { return subList_.get(); }
  ProjectCalcForm* costing() const { return calc_.get(); }
  ItemsProjectForm* withdrawal() const { return withdrawal_.get(); }
  reports::ui::ProjectPrintForm* projectPrint() const { return print_.get(); }
  // "Kontoplan for prosjektet": the ledger's account plan for the project (set by the
  // program; the entry is disabled without it).
  std::function<void(qint64 projectId, const QString& heading)> showAccounts;

 public Q_SLOTS:
  void ShowProjectList();
  // The subprojects of the current project ("Prosjektdeler").
  void ShowSubprojects();
  // "Kalkulasjon" of the current project.
  void ShowCosting();
  void ShowWithdrawal();
  void ShowAccounts();
  // "Prosjektutskrift" of the current project: the project report's print dialog.
  void ShowProjectPrint();

 private:
  db::DatabaseModule& dm_;
  std::unique_ptr<bedrivo::ui::ListForm> list_, subList_;
  std::unique_ptr<ProjectCalcForm> calc_;
  std::unique_ptr<ItemsProjectForm> withdrawal_;
  std::unique_ptr<reports::ui::ProjectPrintForm> print_;
  int projectBefore_ = 0;  // CurrentProjectId before the record screen took it
  bool holdsProject_ = false;
};

}  // namespace bedrivo::projects::ui
