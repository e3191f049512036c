#pragma once
// "SIST ÅPNET": the last record of each register, and the order and purchase-order lists.
#include <QDialog>

class QPushButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::ui {

class WindowForm : public QDialog {
  Q_OBJECT
 public:
  explicit WindowForm(db::DatabaseModule* module, QWidget* parent = nullptr);
  // The entry buttons in the order shown.
  QList<QPushButton*> entries() const { return entries_; }

 private:
  void choose(int index);
  db::DatabaseModule* module_;
  QList<QPushButton*> entries_;
};

}  // namespace bedrivo::ui
