#pragma once
// The user-access screen "Brukertilgang" over the staff table's current row: the rights
// matrix (one row per rights key, columns "Les", "Skriv", "Slett", "Ny", "Admin",
// "Favoritt"), the account panel with "Opprett bruker på server", and the raw texts
// "INIFIL:" and "Tabelltilgang:". The matrix and the rights text are one: a tick rewrites
// the text at once, and a text typed by hand ticks the boxes it grants.
#include "access/rights_matrix.h"
#include "shell/ui/record_form.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::access::ui {

class UserAccessForm : public bedrivo::ui::RecordForm {
  Q_OBJECT
 public:
  UserAccessForm(db::DatabaseModule& module, db::Dataset& users, QWidget* parent = nullptr);

  QTableWidget* matrix() const { return matrix_; }
  QLabel* heading() const { return heading_; }
  QComboBox* groupChoice() const { return group_; }
  QPushButton* createAccountButton() const { return createAccount_; }
  QAction* setTableAction() const { return setTable_; }
  // The box of a rights key and letter ("orders", 'W').
  QTableWidgetItem* box(const QString& key, QChar letter) const;
  RightsMatrix ticked() const;

 public Q_SLOTS:
  void showAccess();
  // "Sett tilgangstabell": the text rebuilt from the matrix (the row goes into editing).
  bool setRightsTable();
  // "Opprett bruker på server" with the panel's user name and password; then the row is
  // saved if it is being edited.
  bool createServerAccount();

 private:
  void loadMatrix();
  void loadGroups();
  QString rightsText() const;

  db::DatabaseModule& module_;
  QTableWidget* matrix_ = nullptr;
  QLabel* heading_ = nullptr;
  QComboBox* group_ = nullptr;
  QPushButton* createAccount_ = nullptr;
  QAction* setTable_ = nullptr;
  bool loadingMatrix_ = false;
};

}  // namespace bedrivo::access::ui
