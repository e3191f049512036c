#pragma once
// The product register's print dialogs: "Utskrift vareliste" (the product lists of the
// list as it is filtered and ordered) and "Etikett" (product labels).
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::products::ui {

class ProductPrintForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProductPrintForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QRadioButton* mode(int index) const { return modes_.value(index - 1); }
  QCheckBox* check(const QString& text) const;

 public Q_SLOTS:
  // "&Utskrift": the settings stored, then the list printed. True when printed.
  bool print();

 private:
  db::DatabaseModule& dm_;
  QList<QRadioButton*> modes_;
  QList<QCheckBox*> checks_;
};

class ProductLabelPrintForm : public QDialog {
  Q_OBJECT
 public:
  explicit ProductLabelPrintForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QCheckBox* check(const QString& text) const;
  QSpinBox* countBox() const { return count_; }
  QComboBox* printerBox() const { return printer_; }

 public Q_SLOTS:
  // "Utskrift": the labels of the current product, or of the whole list with "Skriv ut
  // utvalget" (then unticked). The number printed; -1 when nothing was read.
  int print();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void store();
  db::DatabaseModule& dm_;
  QList<QCheckBox*> checks_;
  QList<QLineEdit*> numbers_;
  QSpinBox* count_ = nullptr;
  QComboBox* printer_ = nullptr;
  QWidget* settingsPanel_ = nullptr;
};

}  // namespace bedrivo::products::ui
