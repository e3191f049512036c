#pragma once
// The documents' print dialogs: "Ordreutskrift" (the order printout with its heading and
// choices), "Ordrelevering" (packing slip or picking list), the offer's and the purchase
// order's. Each prints the current document of its table through the page engine.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales::ui {

class OrderPrintForm : public QDialog {
  Q_OBJECT
 public:
  explicit OrderPrintForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QComboBox* headingBox() const { return heading_; }
  QCheckBox* check(const QString& text) const;

 public Q_SLOTS:
  // "Skriv ut": the options into the engine, then PrintNow. True when printed.
  bool print();

 private:
  db::DatabaseModule& dm_;
  QComboBox* heading_ = nullptr;
  QList<QCheckBox*> checks_;
};

// "Utskrift av tilbud": heading, choices and the standard text, which is read from
// "OfferStandardText.txt" when the dialog opens and written back when it closes (only when
// changed; a failure is shown).
class OfferPrintForm : public QDialog {
  Q_OBJECT
 public:
  explicit OfferPrintForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QComboBox* headingBox() const { return heading_; }
  QCheckBox* check(const QString& text) const;
  QPlainTextEdit* standardTextBox() const { return text_; }
  void done(int result) override;

 public Q_SLOTS:
  bool print();

 private:
  db::DatabaseModule& dm_;
  QComboBox* heading_ = nullptr;
  QList<QCheckBox*> checks_;
  QPlainTextEdit* text_ = nullptr;
  QString readText_;
};

// "Utskrift innkjøp": heading, prices, code prefix and the address order confirmations go to.
class PurchaseOrderPrintForm : public QDialog {
  Q_OBJECT
 public:
  explicit PurchaseOrderPrintForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QComboBox* headingBox() const { return heading_; }
  QCheckBox* check(const QString& text) const;
  QLineEdit* confirmMailBox() const { return confirmMail_; }

 public Q_SLOTS:
  bool print();

 private:
  db::DatabaseModule& dm_;
  QComboBox* heading_ = nullptr;
  QList<QCheckBox*> checks_;
  QLineEdit* confirmMail_ = nullptr;
};

class OrderDeliveryPrintForm : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { PackingSlip, PickingList };
  OrderDeliveryPrintForm(db::DatabaseModule& dm, Kind preselect, QWidget* parent = nullptr);
  QComboBox* kindBox() const { return kind_; }
  QList<QRadioButton*> scopeButtons() const { return scope_; }

 public Q_SLOTS:
  bool print();

 private:
  db::DatabaseModule& dm_;
  QComboBox* kind_ = nullptr;
  QList<QRadioButton*> scope_;
  QCheckBox *skipNoPrice_ = nullptr, *large_ = nullptr;
};

}  // namespace bedrivo::sales::ui
