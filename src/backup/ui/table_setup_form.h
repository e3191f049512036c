#pragma once
// Two maintenance windows of the database: the table setup ("Tabelloppsett": the tables a
// workstation leaves closed at login, "NO_" + key in section "FIRMA_SQL") and the
// parameter window ("Parametere": the company's rows of the settings server's
// `userparameters`, edited in place, with the upload and two filters).
#include <QDialog>

#include <memory>

class QListWidget;
class QTableView;
class QToolButton;

namespace bedrivo::db {
class Dataset;
class DatasetModel;
}  // namespace bedrivo::db

namespace bedrivo::ui {
class SettingsServerForm;
}

namespace bedrivo::backup::ui {

class TableSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit TableSetupForm(QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  // Writes every line's choice (the window does it when it closes).
  void store();

 protected:
  void done(int result) override;

 private:
  QListWidget* list_ = nullptr;
};

// The filter texts of the parameter window (values escaped).
QString ParameterOwnFilter(const QString& company, const QString& user);
QString ParameterSearchFilter(const QString& text, const QString& company);
QString ParameterCompanyFilter(const QString& company);

class ParameterForm : public QDialog {
  Q_OBJECT
 public:
  explicit ParameterForm(QWidget* parent = nullptr);
  ~ParameterForm() override;
  // False when the settings server could not be reached (the grid stays empty).
  bool connected() const;
  db::Dataset* table() const { return table_.get(); }
  QTableView* grid() const { return grid_; }
  // The three heading images.
  bool upload();
  bool askFilter();
  void showAll();

 protected:
  void done(int result) override;

 private:
  std::unique_ptr<bedrivo::ui::SettingsServerForm> server_;
  std::unique_ptr<db::Dataset> table_;
  db::DatasetModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
};

}  // namespace bedrivo::backup::ui
