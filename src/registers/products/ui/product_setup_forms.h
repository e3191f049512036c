#pragma once
// The product register's small dialogs: "Innstillinger vareregister" (ProductSetupForm,
// the krone rounding settings) and "Prisjustering på vekt" (ProductPriceWeightForm).
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::products::ui {

// "Krone avrunding (opp)" and "Avrund 4 kroner", loaded from "KroneAvrunding" and
// "Krone4Avrunding" on show and stored on close. They govern the price rule from the next
// program start.
class ProductSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProductSetupForm(QWidget* parent = nullptr);
  QCheckBox* kroneBox() const { return krone_; }
  QCheckBox* krone4Box() const { return krone4_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  QCheckBox* krone_ = nullptr;
  QCheckBox* krone4_ = nullptr;
};

class ProductPriceWeightForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProductPriceWeightForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QLineEdit* groupEdit() const { return group_; }
  QLineEdit* kiloPriceEdit() const { return kilo_; }
  QPushButton* updateButton() const { return update_; }

 public Q_SLOTS:
  // "Oppdater priser".
  bool updatePrices();

 private:
  db::DatabaseModule& dm_;
  QLineEdit* group_ = nullptr;
  QLineEdit* kilo_ = nullptr;
  QPushButton* update_ = nullptr;
};

}  // namespace bedrivo::products::ui
