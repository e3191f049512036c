#pragma once
// The supplier files and the bulk price update: "Prisoppdatering"
// (ProductPriceUpdateForm), "Importer prisliste" (ProductImportForm), "Importer rabattliste"
// (ProductImportDiscountForm), and the supplier picker they share.
#include "registers/products/price_import.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::products::ui {

// "Velg leverandør": the companies by name, narrowed by typing; a double click or "Velg"
// picks. The chosen company's id (0 when none was picked) and name.
class SupplierPicker : public QDialog {
  Q_OBJECT
 public:
  explicit SupplierPicker(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QLineEdit* searchBox() const { return search_; }
  QListWidget* list() const { return list_; }
  int chosenId() const { return id_; }
  QString chosenName() const { return name_; }
  void fill(const QString& text);

 private:
  void pick();
  db::DatabaseModule& dm_;
  QLineEdit* search_ = nullptr;
  QListWidget* list_ = nullptr;
  int id_ = 0;
  QString name_;
};

// A supplier field: the name shown read-only and "..." that opens the picker.
class SupplierField : public QWidget {
  Q_OBJECT
 public:
  SupplierField(db::DatabaseModule& dm, QWidget* parent = nullptr);
  int supplierId() const { return id_; }
  void setSupplier(int id, const QString& name);
  QLineEdit* nameEdit() const { return name_; }
  QPushButton* pickButton() const { return pick_; }
 Q_SIGNALS:
  void picked();

 private:
  db::DatabaseModule& dm_;
  QLineEdit* name_ = nullptr;
  QPushButton* pick_ = nullptr;
  int id_ = 0;
};

class ProductPriceUpdateForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProductPriceUpdateForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  PriceUpdate update() const;
  QCheckBox* box(int i) const { return boxes_.value(i); }
  QLineEdit* value(int i) const { return values_.value(i); }
  QCheckBox* groupBox() const { return byGroup_; }
  QLineEdit* groupEdit() const { return group_; }
  QCheckBox* vendorBox() const { return byVendor_; }
  SupplierField* supplier() const { return supplier_; }
  // "Oppdater priser": false (told) when nothing was sent.
  bool updatePrices();

 protected:
  void done(int r) override;

 private:
  db::DatabaseModule& dm_;
  QList<QCheckBox*> boxes_;
  QList<QLineEdit*> values_;
  QCheckBox *byGroup_ = nullptr, *byVendor_ = nullptr;
  QLineEdit* group_ = nullptr;
  SupplierField* supplier_ = nullptr;
};

class ProductImportForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProductImportForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QLineEdit* fileEdit() const { return file_; }
  SupplierField* supplier() const { return supplier_; }
  QSpinBox* position(int field, bool length) const { return (length ? lengths_ : positions_).value(field); }
  QLineEdit* preview(int field) const { return previews_.value(field); }
  QRadioButton* choice(int i) const { return choices_.value(i); }
  QCheckBox* updateTextBox() const { return updateText_; }
  QCheckBox* fixDosBox() const { return fixDos_; }
  PriceImportOptions options() const;
  // The first line's fields in the five preview fields.
  bool showPreview();
  // "Importer" (dryRun: "Test"): with a progress bar and "Avbryt"; ends with the summary.
  bool runImport(bool dryRun);
  const ImportSummary& lastSummary() const { return summary_; }

 protected:
  void done(int r) override;

 private:
  db::DatabaseModule& dm_;
  QLineEdit* file_ = nullptr;
  SupplierField* supplier_ = nullptr;
  QList<QSpinBox*> positions_, lengths_;
  QList<QLineEdit*> previews_;
  QList<QRadioButton*> choices_;
  QCheckBox *updateText_ = nullptr, *fixDos_ = nullptr;
  ImportSummary summary_;
};

class ProductImportDiscountForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProductImportDiscountForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QLineEdit* fileEdit() const { return file_; }
  QSpinBox* position(int field, bool length) const { return (length ? lengths_ : positions_).value(field); }
  QCheckBox* intervalBox() const { return interval_; }
  DiscountLayout layout() const;
  bool runImport();
  const ImportSummary& lastSummary() const { return summary_; }

 protected:
  void done(int r) override;

 private:
  db::DatabaseModule& dm_;
  QLineEdit* file_ = nullptr;
  QList<QSpinBox*> positions_, lengths_;
  QCheckBox* interval_ = nullptr;
  ImportSummary summary_;
};

}  // namespace bedrivo::products::ui
