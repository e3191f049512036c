#pragma once
// "Hent vare" (ItemsAddForm): products into the current document's lines (or into the
// open package list) by code, by bar code, or — from the product list — the current
// product with a quantity.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace bedrivo::db {
class DatabaseModule;
}
namespace bedrivo::sales {
struct ProductForLine;
}

namespace bedrivo::sales::ui {

class ItemsAddForm : public QDialog {
  Q_OBJECT
 public:
  enum class Mode {
    Product,  // the product list's current product; only the quantity and mark are typed
    Code,     // codes typed or scanned one after another; the dialog stays open
  };
  explicit ItemsAddForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  // Prepares the fields for the mode (the setting "ItemsSkipCount" restored) and shows
  // the dialog modally.
  int run(Mode mode);
  void prepare(Mode mode);

  QLineEdit* codeEdit() const { return code_; }
  QLineEdit* quantityEdit() const { return quantity_; }
  QComboBox* markBox() const { return mark_; }
  QCheckBox* skipCountBox() const { return skipCount_; }
  QLabel* notFoundMarker() const { return marker_; }
  Mode mode() const { return mode_; }

  // The section marks offered: the lines of "FIRMA.TXV" in the settings folder.
  static QStringList StandardMarks();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void done(int r) override;

 private:
  void codeEntered();
  void quantityEntered();
  // The product into the package list when one is open, otherwise into the lines.
  bool add(const ProductForLine& product, double quantity);

  db::DatabaseModule& dm_;
  Mode mode_ = Mode::Code;
  QLineEdit* code_ = nullptr;
  QLineEdit* quantity_ = nullptr;
  QComboBox* mark_ = nullptr;
  QCheckBox* skipCount_ = nullptr;
  QLabel* marker_ = nullptr;
};

}  // namespace bedrivo::sales::ui
